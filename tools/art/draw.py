#!/usr/bin/env python3
"""Writes the SVG sources under tools/art/svg/<Sheet>/<name>.svg from the drawing modules.

The drawings are code so that outline width, palette and the character rig stay the same across
every frame. A sheet folder written here is replaced whole; a sheet drawn by hand in an editor
belongs in a folder this script does not own (see OWNED below).

usage: python3 tools/art/draw.py
"""

import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import draw_arena  # noqa: E402
import draw_arena_menu  # noqa: E402
import draw_bosses  # noqa: E402
import draw_characters  # noqa: E402
import draw_items  # noqa: E402
import draw_jungle  # noqa: E402
import draw_pickups  # noqa: E402
import draw_quork_arena  # noqa: E402
import draw_world  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "svg")


def sheets():
    enemies = draw_characters.enemy_frames()
    return {
        "Sandbox": draw_world.sandbox(),
        "Player": draw_characters.player_frames(),
        "Weapons": draw_items.weapons(),
        "Enemies": enemies,
        "Props": draw_world.props(),
        "Effects": draw_items.effects(),
        "Desert": draw_world.desert(),
        "Jungle": draw_jungle.sheet(),
        "Arena": draw_arena.sheet(),
        "Backgrounds": {**draw_world.backgrounds(), **draw_jungle.backgrounds(), **draw_quork_arena.backgrounds()},
        "UI": draw_items.ui(),
        "Pickups": draw_pickups.sheet(),
        "Bosses": draw_bosses.sheet(),
        "ArenaMenu": draw_arena_menu.sheet(),
        "QuorkArena": draw_quork_arena.sheet(),
    }


OWNED = ["Sandbox", "Player", "Weapons", "Enemies", "Props", "Effects", "Desert", "Jungle", "Backgrounds", "UI", "Pickups", "Bosses",
         "ArenaMenu", "Arena", "QuorkArena"]


def main():
    all_sheets = sheets()
    for sheet in OWNED:
        path = os.path.join(OUT, sheet)
        if os.path.isdir(path):
            shutil.rmtree(path)
        os.makedirs(path)
        for name, svg in sorted(all_sheets[sheet].items()):
            with open(os.path.join(path, name + ".svg"), "w", encoding="utf-8") as fh:
                fh.write(svg.text())
        print(f"{sheet}: {len(all_sheets[sheet])} drawings")


if __name__ == "__main__":
    main()
