#!/usr/bin/env python3
"""Adds a level node to the world map of content/scenes/Menu.json, or rewrites the node of that name.

A node is the level's record (`LevelInfo` and its objectives, main objective first), its button, the
dotted path that leads to it from the node it follows, its picture with the star flag and number, and its
name. The rest of the file is left as it is, byte for byte.

usage: tools/map_node.py --node Level7 --id 7 --required 6 --level Jungle3 --title "Temple Ruins" \
           --world 1 --number 3 --at 2140,-110 \
           --objective ObjectiveKillAllEnemies:150 --objective ObjectiveTime:200:amountSeconds=240

  --node      object name of the node under /LevelSelect/Worldmap/Content/Levels (default "Level<id>")
  --id        the level's id; --required the id of the level it follows (-1 for none)
  --level     the level's scene name; --title the name shown on the map and in the level panel
  --world     world id (0 desert, 1 jungle, ...); --number the number shown on the node
  --at        the node's place on the map, x from the map's left edge, y from its middle (pixels)
  --from      where its path starts (default: the node of the required level)
  --objective Type:reward[:field=value...], once per objective, the main one first; a value that
              reads as a number is written as one, true and false as booleans, anything else as text
"""

import argparse
import json
import math
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MENU = os.path.join(ROOT, "content", "scenes", "Menu.json")
LEVELS = "/LevelSelect/Worldmap/Content/Levels"


# ---------------------------------------------------------------- text spans of the JSON file

def skip_ws(s, i):
    while i < len(s) and s[i] in " \t\r\n":
        i += 1
    return i


def value_end(s, i):
    """Index just past the JSON value that starts at i."""
    c = s[i]
    if c == '"':
        i += 1
        while s[i] != '"':
            i += 2 if s[i] == "\\" else 1
        return i + 1
    if c in "[{":
        depth = 0
        while True:
            c = s[i]
            if c == '"':
                i = value_end(s, i)
                continue
            if c in "[{":
                depth += 1
            elif c in "]}":
                depth -= 1
                if depth == 0:
                    return i + 1
            i += 1
    m = re.compile(r"[^,\]}\s]+").match(s, i)
    return m.end()


def members(s, i):
    """(key, value start, value end) of the object that starts at i."""
    out = []
    i = skip_ws(s, i + 1)
    while s[i] != "}":
        k_end = value_end(s, i)
        key = json.loads(s[i:k_end])
        i = skip_ws(s, k_end)
        assert s[i] == ":"
        v = skip_ws(s, i + 1)
        v_end = value_end(s, v)
        out.append((key, v, v_end))
        i = skip_ws(s, v_end)
        if s[i] == ",":
            i = skip_ws(s, i + 1)
    return out


def elements(s, i):
    """(start, end) of each element of the array that starts at i."""
    out = []
    i = skip_ws(s, i + 1)
    while s[i] != "]":
        e = value_end(s, i)
        out.append((i, e))
        i = skip_ws(s, e)
        if s[i] == ",":
            i = skip_ws(s, i + 1)
    return out


def child_span(s, obj_start, name):
    """The object named `name` among the children of the object at obj_start, and that children array."""
    m = {k: (a, b) for k, a, b in members(s, obj_start)}
    arr = m["children"][0]
    for a, b in elements(s, arr):
        if json.loads(s[a:b]).get("name") == name:
            return (a, b), arr
    return None, arr


def find_levels(s):
    """Start of the "Levels" object, walking from the scene's root objects."""
    top = {k: (a, b) for k, a, b in members(s, skip_ws(s, 0))}
    names = LEVELS.strip("/").split("/")
    node = None
    for a, b in elements(s, top["objects"][0]):
        if json.loads(s[a:b]).get("name") == names[0]:
            node = a
    for name in names[1:]:
        (node, _), _ = child_span(s, node, name)
    return node


# ---------------------------------------------------------------- writing in the file's style

def dump(v, indent, width=120):
    one = json.dumps(v, ensure_ascii=False, separators=(", ", ": "))
    flat = lambda x: not isinstance(x, (dict, list)) or isinstance(x, list) and not any(
        isinstance(e, (dict, list)) for e in x)
    if flat(v) or isinstance(v, dict) and len(v) <= 4 and all(flat(x) for x in v.values()) and \
            len(one) + indent <= width:
        return one
    pad = " " * (indent + 1)
    if isinstance(v, list):
        return "[\n" + ",\n".join(pad + dump(x, indent + 1, width) for x in v) + "\n" + " " * indent + "]"
    return "{\n" + ",\n".join(pad + json.dumps(k) + ": " + dump(x, indent + 1, width) for k, x in v.items()) + \
        "\n" + " " * indent + "}"


def rect(pos, size, anchor=(0.5, 0.5), amin=None, amax=None):
    return {"type": "RectTransform", "anchorMin": list(amin or anchor), "anchorMax": list(amax or anchor),
            "pivot": [0.5, 0.5], "anchoredPosition": list(pos), "sizeDelta": list(size)}


def num(v):
    v = round(v, 1)
    return int(v) if v == int(v) else v


def parse_value(text):
    if text in ("true", "false"):
        return text == "true"
    try:
        return int(text)
    except ValueError:
        pass
    try:
        return float(text)
    except ValueError:
        return text


def objective(spec):
    parts = spec.split(":")
    out = {"type": parts[0], "reward": int(parts[1])}
    for p in parts[2:]:
        k, v = p.split("=", 1)
        out[k] = parse_value(v)
    return out


def dots(here, there):
    """Dots from just outside this node towards the node it follows, about 25 px apart."""
    dx, dy = there[0] - here[0], there[1] - here[1]
    dist = math.hypot(dx, dy)
    margin = 57
    n = max(2, int((dist - 2 * margin) / 25) + 1)
    span = dist - 2 * margin
    out = []
    for k in range(n):
        t = (margin + span * k / (n - 1)) / dist
        out.append((num(dx * t), num(dy * t)))
    return out


def node(a, path_from):
    path = f"{LEVELS}/{a.node}"
    click = [{"target": path, "component": "ButtonHandler", "operation": "setLevelHighlighted"}] + [
        {"target": path, "component": "ButtonHandler", "operation": "enableObject", "argument": "Object",
         "objectArgument": o} for o in ("/LevelSelect/LevelInfoBlocker", "/LevelSelect/LevelInfoWindow")]
    outline = {"type": "Outline", "effectColor": [0, 0, 0, 0.8]}
    dot_objs = [{"name": f"Dot{i + 1}", "components": [
        rect(p, (18, 18)),
        {"type": "Image", "color": [1, 0, 0, 1], "raycastTarget": False, "sprite": "Sprites/Map/map_dot"}]}
        for i, p in enumerate(dots(a.at, path_from) if path_from else [])]
    stars = [{"name": f"Star{i + 1}", "components": [
        rect((-34 + 34 * i, 0), (32, 32)),
        {"type": "Image", "color": [1, 1, 1, 1], "raycastTarget": False, "sprite": "Sprites/UI/star_empty"}]}
        for i in range(3)]
    return {
        "name": a.node,
        "components": [
            rect(a.at, (120, 120), (0, 0.5)),
            {"type": "LevelInfo", "ID": a.id, "requiredID": a.required, "levelName": a.level,
             "ingameLevelName": a.title, "unlocked": a.required == -1, "worldID": a.world},
        ] + [objective(o) for o in a.objective] + [
            {"type": "Image", "color": [1, 1, 1, 0]},
            {"type": "Button", "onClick": click},
            {"type": "ButtonHandler"},
        ],
        "children": [
            {"name": "Path", "components": [rect((0, 0), (10, 10)), {"type": "PathToLevels"}], "children": dot_objs},
            {"name": "Image", "components": [
                rect((0, 0), (110, 110)),
                {"type": "Image", "color": [1, 0, 0, 1], "raycastTarget": False, "sprite": "Sprites/Map/map_node"}],
             "children": [
                {"name": "Flag", "components": [
                    rect((0, 26), (110, 36), (0.5, 1)),
                    {"type": "FlagStarApply", "starOn": "Sprites/UI/star", "starOff": "Sprites/UI/star_empty"}],
                 "children": stars},
                {"name": "Number", "components": [
                    rect((0, 0), (0, 0), amin=(0, 0), amax=(1, 1)),
                    {"type": "Text", "text": str(a.number), "fontSize": 54, "alignment": "MiddleCenter",
                     "color": [1, 1, 1, 1], "raycastTarget": False}, outline]},
            ]},
            {"name": "Name", "components": [
                rect((0, -30), (300, 36), (0.5, 0)),
                {"type": "Text", "text": a.title, "fontSize": 26, "alignment": "MiddleCenter", "color": [1, 1, 1, 1],
                 "raycastTarget": False}, outline]},
        ],
    }


def main(argv):
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--node")
    p.add_argument("--id", type=int, required=True)
    p.add_argument("--required", type=int, required=True)
    p.add_argument("--level", required=True)
    p.add_argument("--title", required=True)
    p.add_argument("--world", type=int, required=True)
    p.add_argument("--number", type=int, required=True)
    p.add_argument("--at", required=True)
    p.add_argument("--from", dest="from_")
    p.add_argument("--objective", action="append", required=True)
    p.add_argument("--menu", default=MENU)
    a = p.parse_args(argv)
    a.node = a.node or f"Level{a.id}"
    a.at = tuple(float(v) for v in a.at.split(","))
    a.at = (num(a.at[0]), num(a.at[1]))

    s = open(a.menu, encoding="utf-8").read()
    levels = find_levels(s)
    existing, arr = child_span(s, levels, a.node)
    path_from = None
    if a.from_:
        path_from = tuple(float(v) for v in a.from_.split(","))
    else:
        for x, y in elements(s, arr):
            o = json.loads(s[x:y])
            comps = o.get("components", [])
            info = next((c for c in comps if c.get("type") == "LevelInfo"), None)
            if info and info.get("ID") == a.required:
                path_from = tuple(next(c for c in comps if c["type"] == "RectTransform")["anchoredPosition"])
        if a.required != -1 and path_from is None:
            sys.exit(f"no node for the required level {a.required}; give --from X,Y")
    for x, y in elements(s, arr):
        o = json.loads(s[x:y])
        info = next((c for c in o.get("components", []) if c.get("type") == "LevelInfo"), None)
        if info and info.get("ID") == a.id and o.get("name") != a.node:
            sys.exit(f"the id {a.id} is taken by {o.get('name')}")

    # the node's indent is that of the array's elements
    first = elements(s, arr)[0][0]
    indent = first - s.rfind("\n", 0, first) - 1
    text = dump(node(a, path_from), indent)
    if existing:
        s = s[:existing[0]] + text + s[existing[1]:]
    else:
        # in order of id: before the first node with a higher one, else at the end
        after = None
        for x, y in elements(s, arr):
            info = next((c for c in json.loads(s[x:y]).get("components", []) if c.get("type") == "LevelInfo"), None)
            if info and info.get("ID", 0) > a.id:
                break
            after = y
        if after is None:
            at = elements(s, arr)[0][0]
            s = s[:at] + text + ",\n" + " " * indent + s[at:]
        else:
            s = s[:after] + ",\n" + " " * indent + text + s[after:]
    json.loads(s)
    with open(a.menu, "w", encoding="utf-8") as fh:
        fh.write(s)
    print(f"{'rewrote' if existing else 'added'} {a.node} ({a.level}) in {os.path.relpath(a.menu, ROOT)}")


if __name__ == "__main__":
    main(sys.argv[1:])
