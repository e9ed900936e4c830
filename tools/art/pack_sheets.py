#!/usr/bin/env python3
"""Packs rendered sprite frames into sheets the renderer reads.

usage: pack_sheets.py RENDER_DIR SVG_DIR OUT_DIR

RENDER_DIR/<Sheet>/<name>.png are the frames rendered from SVG_DIR/<Sheet>/<name>.svg; the SVG root's
data-pivot attribute ("px,py", normalised, y from the bottom) gives the pivot, default 0.5,0.5.
Writes OUT_DIR/<Sheet>.png and OUT_DIR/<Sheet>.json:
  {"pixelsPerUnit": 64, "sprites": {"<name>": {"rect": [x, y, w, h], "pivot": [px, py]}}}
with rect in pixels, y from the top of the sheet. Each frame sits in a 2 px gutter filled with copies
of its own edge pixels, so tiles keep their edges under linear filtering.

Standard library only: reads the 8-bit RGBA PNGs that rsvg-convert writes and writes PNGs itself.
"""

import json
import os
import re
import struct
import sys
import zlib

PPU = 64
GUTTER = 2
MAX_W = 2048


def read_png(path):
    with open(path, "rb") as fh:
        data = fh.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    pos, idat, w = 8, [], None
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        pos += 12 + n
        if kind == b"IHDR":
            w, h, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or ctype not in (2, 6) or interlace != 0:
                raise ValueError(f"{path}: expected 8-bit RGB or RGBA, not interlaced")
            bpp = 4 if ctype == 6 else 3
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
    raw = zlib.decompress(b"".join(idat))
    stride = w * bpp
    rows, prev = [], bytearray(stride)
    for y in range(h):
        ft = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if ft == 1:
            for i in range(bpp, stride):
                line[i] = (line[i] + line[i - bpp]) & 255
        elif ft == 2:
            line = bytearray((a + b) & 255 for a, b in zip(line, prev))
        elif ft == 3:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 255
        elif ft == 4:
            for i in range(stride):
                a = line[i - bpp] if i >= bpp else 0
                b = prev[i]
                c = prev[i - bpp] if i >= bpp else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pr = a if (pa <= pb and pa <= pc) else (b if pb <= pc else c)
                line[i] = (line[i] + pr) & 255
        elif ft != 0:
            raise ValueError(f"{path}: bad filter {ft}")
        prev = line
        if bpp == 3:
            rgba = bytearray(w * 4)
            rgba[0::4], rgba[1::4], rgba[2::4] = line[0::3], line[1::3], line[2::3]
            rgba[3::4] = b"\xff" * w
            line = rgba
        rows.append(line)
    return w, h, rows


def write_png(path, w, h, rows):
    raw = b"".join(b"\x00" + bytes(r) for r in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff)
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    with open(path, "wb") as fh:
        fh.write(png)


def read_pivot(svg_path):
    with open(svg_path, encoding="utf-8") as fh:
        head = fh.read(2000)
    m = re.search(r'data-pivot="([-0-9.]+),([-0-9.]+)"', head)
    return [float(m.group(1)), float(m.group(2))] if m else [0.5, 0.5]


def natural_key(name):
    return [int(t) if t.isdigit() else t for t in re.split(r"(\d+)", name)]


def shelf_pack(items, width):
    """items: [(name, w, h)]; returns {name: (x, y)} and the used height. Tallest first, in rows."""
    order = sorted(items, key=lambda it: (-it[2], natural_key(it[0])))
    pos, x, y, row_h = {}, 0, 0, 0
    for name, w, h in order:
        cw, ch = w + 2 * GUTTER, h + 2 * GUTTER
        if x + cw > width:
            x, y, row_h = 0, y + row_h, 0
        pos[name] = (x + GUTTER, y + GUTTER)
        x += cw
        row_h = max(row_h, ch)
    return pos, y + row_h


def pack_sheet(sheet, render_dir, svg_dir, out_dir):
    frames = {}
    for fn in sorted(os.listdir(render_dir)):
        if fn.endswith(".png"):
            name = fn[:-4]
            frames[name] = read_png(os.path.join(render_dir, fn))
    if not frames:
        return
    area = sum((w + 2 * GUTTER) * (h + 2 * GUTTER) for w, h, _ in frames.values())
    widest = max(w for w, _, _ in frames.values()) + 2 * GUTTER
    width = 256
    while width < MAX_W and (width * width < area * 1.15 or width < widest):
        width *= 2
    pos, height = shelf_pack([(n, w, h) for n, (w, h, _) in frames.items()], width)
    rows = [bytearray(width * 4) for _ in range(height)]
    sprites = {}
    for name in sorted(frames, key=natural_key):
        w, h, src = frames[name]
        x0, y0 = pos[name]
        for yy in range(-GUTTER, h + GUTTER):
            line = src[min(max(yy, 0), h - 1)]
            left = bytes(line[0:4]) * GUTTER
            right = bytes(line[(w - 1) * 4:w * 4]) * GUTTER
            rows[y0 + yy][(x0 - GUTTER) * 4:(x0 + w + GUTTER) * 4] = left + bytes(line) + right
        sprites[name] = {"rect": [x0, y0, w, h], "pivot": read_pivot(os.path.join(svg_dir, name + ".svg"))}
    # a sliced sprite's border is set by hand in the sheet's JSON: it stays with the sprite's name
    old_path = os.path.join(out_dir, sheet + ".json")
    if os.path.exists(old_path):
        with open(old_path, encoding="utf-8") as fh:
            old = json.load(fh).get("sprites", {})
        for name, s in sprites.items():
            if "border" in old.get(name, {}):
                s["border"] = old[name]["border"]
    write_png(os.path.join(out_dir, sheet + ".png"), width, height, rows)
    with open(os.path.join(out_dir, sheet + ".json"), "w", encoding="utf-8") as fh:
        fh.write('{"pixelsPerUnit": %d, "sprites": {\n' % PPU)
        lines = []
        for name in sorted(sprites, key=natural_key):
            s = sprites[name]
            piv = ", ".join(f"{v:.4f}".rstrip("0").rstrip(".") if v else "0" for v in s["pivot"])
            border = f', "border": [{", ".join(map(str, s["border"]))}]' if "border" in s else ""
            lines.append(f'  "{name}": {{"rect": [{", ".join(map(str, s["rect"]))}], "pivot": [{piv}]{border}}}')
        fh.write(",\n".join(lines) + "\n}}\n")
    json.load(open(os.path.join(out_dir, sheet + ".json"), encoding="utf-8"))   # stays valid JSON
    print(f"{sheet}: {len(sprites)} sprites, {width}x{height}")


def main():
    render_root, svg_root, out_dir = sys.argv[1:4]
    sheets = sys.argv[4:] or sorted(os.listdir(render_root))
    os.makedirs(out_dir, exist_ok=True)
    for sheet in sheets:
        pack_sheet(sheet, os.path.join(render_root, sheet), os.path.join(svg_root, sheet), out_dir)


if __name__ == "__main__":
    main()
