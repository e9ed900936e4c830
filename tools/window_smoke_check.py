#!/usr/bin/env python3
"""Checks what a window smoke run left behind (see tools/window_smoke.sh).

usage: window_smoke_check.py DUMP STDERR SCREENSHOT...

- nothing on the game's error output reads as an error, and the dump's log has no error either;
- the keys reached the game: the player ran right from its start and its rifle fired;
- every screenshot is a picture, not a blank or single-colour frame.
Exits 1 with one line per failure.
"""

import json
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "art"))
from pack_sheets import read_png  # noqa: E402

ERROR = re.compile(r"^(error|content error|quork):|runtime error|Sanitizer|Assertion|Segmentation", re.I)
START_X = 2.0         # Desert1's start position
RUN = 2.0             # at least this far right after the run key was held


def main(dump_path, stderr_path, shots):
    problems = []
    with open(stderr_path, encoding="utf-8", errors="replace") as fh:
        for line in fh:
            if ERROR.search(line.strip()):
                problems.append(f"error output: {line.strip()}")
    with open(dump_path, encoding="utf-8") as fh:
        dump = json.load(fh)
    for line in dump.get("log", []):
        if ERROR.search(line):
            problems.append(f"log: {line}")
    if dump.get("scene") != "Desert1":
        problems.append(f"the scene at exit is {dump.get('scene')!r}, not 'Desert1'")

    objects = {o["path"]: o for o in dump.get("objects", [])}
    player = next((o for o in objects.values() if o.get("tag") == "Player"), None)
    if player is None:
        problems.append("no player at exit")
    else:
        x = player["position"][0]
        if x < START_X + RUN:
            problems.append(f"the player is at x = {x:.2f}: the run key did not move it")
        fired = False
        for path, o in objects.items():
            if not path.startswith(player["path"] + "/"):
                continue
            for c in o.get("components", []):
                if c.get("type") == "WeaponBullet" and c.get("isAmmoWeapon") and c.get("ammo", 0) < c.get("maxAmmo", 0):
                    fired = True
        if not fired:
            problems.append("the player's rifle has all its ammunition: the shoot key did not fire it")

    for shot in shots:
        w, h, rows = read_png(shot)
        colours, counts = set(), {}
        for y in range(0, h, 4):
            row = rows[y]
            for x in range(0, w, 4):
                px = bytes(row[x * 4:x * 4 + 3])
                colours.add(px)
                counts[px] = counts.get(px, 0) + 1
        top = max(counts.values()) / sum(counts.values())
        if len(colours) < 64 or top > 0.6:
            problems.append(f"{shot}: looks blank ({len(colours)} colours, the commonest covers {top:.0%})")

    for p in problems:
        print(f"window smoke: {p}", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3:]))
