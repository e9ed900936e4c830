"""The jungle world's tiles, vegetation, props and background layers.

The sheet carries every name of the desert sheet at the same size and pivot, so a level built on the
desert pieces swaps "Sprites/Desert/<x>" for "Sprites/Jungle/<x>" and nothing else; the desert's
cactus names hold a tall leafy plant and a fern clump here.
"""

import math
import random
from svglib import INK, C, Svg, Circle, Ellipse, Poly, Path, Rect, Group, f
from draw_world import periodic, bottom_pivot, CENTRE

# Jungle palette (greens, bark, mud); see palette.md.
J = {
    "leaf": "#4f9a3c", "leaf_s": "#357028", "leaf_l": "#8bbf4a",
    "deep": "#24502a", "deep_s": "#173a1d",
    "bark": "#6b4a2e", "bark_s": "#4a321e",
    "mud": "#7a6a3a", "mud_s": "#5a4d29",
    "stone": "#8a8f7a", "stone_s": "#686d5b", "stone_l": "#aab09a",
    "thatch": "#c9a85a", "thatch_s": "#9c7f3c",
    "rope": "#d8c08a", "rope_s": "#a88f5a",
    "river": "#3a9a8c", "river_s": "#2a7068", "river_l": "#b4eadc",
    "sky_top": "#9fd4c0", "sky_mid": "#c4e6c8", "sky_low": "#e4f2c8",
    "far": "#a6d2b8", "far_s": "#98c7ac", "far_l": "#badcc6",
    "mid": "#86b998", "mid_s": "#76aa89", "mid_trunk": "#6f9c80",
    "flower": "#e0508a", "flower_s": "#a83466",
}


# ---------------------------------------------------------------- ground

def mud_details(y_top):
    """Earth fill details for a 64 px wide strip: stones and roots that stay inside the tile."""
    out = ""
    for y in (y_top + 16, y_top + 40):
        if y < 62:
            out += Path(f"M0,{y} C16,{y - 3} 32,{y + 3} 48,{y} S64,{y}")(stroke=J["mud_s"], sw=3)
    for (x, y, r) in ((13, y_top + 27, 4.5), (48, y_top + 42, 4)):
        if y - r > 0 and y + r < 63:
            out += Ellipse(x, y, r * 1.5, r)(fill=J["mud_s"])
            out += Ellipse(x - r * 0.3, y - r * 0.35, r * 0.8, r * 0.4)(fill=J["stone_s"])
    for (x, y, r) in ((42, y_top + 10, 2.5), (27, y_top + 48, 2.5)):
        if y - r > 0 and y + r < 63:
            out += Ellipse(x, y, r * 1.4, r)(fill=J["mud_s"])
    # a root thread that leaves and enters at the same height on both edges
    out += Path(f"M0,{y_top + 34} C10,{y_top + 30} 18,{y_top + 38} 30,{y_top + 35}")(stroke=J["bark_s"], sw=2)
    return out


GRASS_EDGE = "C52,25 46,15 32,20 C20,25 12,15 0,20"


def grass_blades(y):
    """Blades poking up above the top line; they stay inside the tile (no seam)."""
    out = ""
    for x in (6, 19, 30, 45, 57):
        out += Path(f"M{x - 3},{y + 4} L{x},{y - 3} L{x + 3},{y + 4} Z")(fill=J["leaf_l"])
    return out


def ground_top():
    svg = Svg(64, 64, CENTRE)
    svg.add(Rect(0, 0, 64, 64)(fill=J["mud"]))
    svg.add(mud_details(18))
    # moss crust with a wavy lower edge and hanging tufts; repeats every 64 px
    svg.add(Path("M0,0 L64,0 L64,20 " + GRASS_EDGE + " Z")(fill=J["leaf"]))
    svg.add(Path("M0,16 C12,12 20,21 32,16 C46,11 52,21 64,16 L64,20 " + GRASS_EDGE + " Z")(fill=J["leaf_s"]))
    for x in (10, 38, 54):
        svg.add(Path(f"M{x - 4},19 Q{x},30 {x + 4},19 Z")(fill=J["leaf_s"], stroke=INK, sw=1.5))
    svg.add(Path("M0,20 C12,15 20,25 32,20 C46,15 52,25 64,20")(stroke=INK, sw=2.5))
    svg.add(Rect(0, 5, 64, 3)(fill=J["leaf_l"]))
    svg.add(Rect(0, 0, 64, 3)(fill=INK))
    return svg


def ground_fill():
    svg = Svg(64, 64, CENTRE)
    svg.add(Rect(0, 0, 64, 64)(fill=J["mud"]))
    svg.add(mud_details(-4))
    svg.add(Path("M0,56 C16,53 32,59 48,56 S64,56 64,56")(stroke=J["mud_s"], sw=3))
    return svg


def slope(up=True):
    svg = Svg(64, 64, CENTRE)
    body = "M0,64 L64,0 L64,64 Z" if up else "M0,0 L64,64 L0,64 Z"
    cid = svg.uid()
    svg.defs.append(f'<clipPath id="{cid}"><path d="{body}"/></clipPath>')
    inner = Rect(0, 0, 64, 64)(fill=J["mud"]) + mud_details(18)
    if up:
        crust = "M-4,68 L68,-4 L68,18 L18,68 Z"
        shade = "M14,68 L68,14 L68,20 L20,68 Z"
        top = "M0,64 L64,0"
        light = "M6,66 L66,6"
    else:
        crust = "M-4,-4 L68,68 L46,68 L-4,18 Z"
        shade = "M-4,14 L50,68 L44,68 L-4,20 Z"
        top = "M0,0 L64,64"
        light = "M-2,6 L58,66"
    inner += Path(crust)(fill=J["leaf"]) + Path(shade)(fill=J["leaf_s"]) + Path(light)(stroke=J["leaf_l"], sw=3)
    svg.add(f'<g clip-path="url(#{cid})">{inner}</g>')
    svg.add(Path(top)(stroke=INK, sw=5, cap="square"))
    return svg


def stone_block():
    """A mossy stone block of old ruins; tiles both ways."""
    svg = Svg(64, 64, CENTRE)
    svg.add(Rect(0, 0, 64, 64)(fill=J["stone_s"]))
    for (x, y, w, h) in ((2, 2, 60, 28), (-30, 34, 60, 28), (34, 34, 60, 28)):
        svg.add(Rect(x, y, w, h, 3)(fill=J["stone"]))
        svg.add(Rect(x, y, w - 5, 4, 2)(fill=J["stone_l"]))
    for (x, y) in ((14, 14), (46, 48), (8, 50)):
        svg.add(Ellipse(x, y, 6, 3)(fill=J["leaf_s"]))
    svg.add(Path("M0,0 H64 M0,32 H64 M32,32 V64 M0,0 V32")(stroke=INK, sw=3))
    return svg


def stone_top():
    """The stone block with a moss crust, the top row of a stone wall or ledge."""
    svg = stone_block()
    svg.add(Path("M0,0 L64,0 L64,12 C52,16 44,8 32,12 C20,16 12,8 0,12 Z")(fill=J["leaf"]))
    svg.add(Path("M0,12 C12,8 20,16 32,12 C44,8 52,16 64,12")(stroke=INK, sw=2.5))
    svg.add(Rect(0, 4, 64, 2.5)(fill=J["leaf_l"]))
    svg.add(Rect(0, 0, 64, 3)(fill=INK))
    return svg


# ---------------------------------------------------------------- rocks

def rock(w, h, seed):
    """Grey stone with a cap of moss; same size and foot as the desert rocks."""
    svg = Svg(w, h, (0.5, 2 / h))
    rnd = random.Random(seed)
    n = 9
    pts = []
    for i in range(n + 1):
        a = math.pi + math.pi * i / n
        rx, ry = (w / 2 - 4) * rnd.uniform(0.85, 1.0), (h - 8) * rnd.uniform(0.75, 1.0)
        pts.append((w / 2 + rx * math.cos(a), h - 3 + ry * math.sin(a)))
    pts[0] = (4, h - 3)
    pts[-1] = (w - 4, h - 3)
    inner = Path(f"M{w * 0.55},{h * 0.25} L{w * 0.62},{h} L{w + 4},{h} L{w + 4},0 Z")(fill=J["stone_s"])
    inner += Path(f"M{w * 0.2},{h * 0.6} L{w * 0.42},{h * 0.5}")(stroke=J["stone_s"], sw=3)
    # moss over the top
    moss = f"M0,{h * 0.42} C{w * 0.25},{h * 0.3} {w * 0.45},{h * 0.5} {w * 0.7},{h * 0.36} C{w * 0.85},{h * 0.3} {w},{h * 0.4} {w},{h * 0.4} L{w},0 L0,0 Z"
    inner += Path(moss)(fill=J["leaf"])
    inner += Path(f"M{w * 0.6},{h * 0.4} C{w * 0.75},{h * 0.3} {w},{h * 0.42} {w},{h * 0.42} L{w},0 L{w * 0.6},0 Z")(fill=J["leaf_s"])
    svg.shaded(Poly(pts), J["stone"], J["stone_s"], off=(-4, -4), inner=inner)
    svg.add(Path(f"M{w * 0.22},{h * 0.3} L{w * 0.38},{h * 0.22}")(stroke=J["leaf_l"], sw=3))
    return svg


# ---------------------------------------------------------------- vegetation

def blob(svg, shapes, base, shade, off, inner=None, ol=4):
    """Several shapes as one silhouette: a single outline round their union, one fill and one shade."""
    svg.add(Group(shapes)(fill=INK, stroke=INK, sw=ol * 2))
    svg.shaded(Group(shapes), base, shade, off=off, ol=0, inner=inner)


def leaf_shape(x0, y0, ang, length, width, droop=0.0, ox=0.0):
    """A pointed leaf from (x0, y0) along the angle (degrees, 0 = right, -90 = up), bent by droop."""
    a = math.radians(ang)
    ux, uy = math.cos(a), math.sin(a)
    nx, ny = -uy, ux
    tip = (x0 + ux * length, y0 + uy * length + droop * length)
    mid = (x0 + ux * length * 0.5, y0 + uy * length * 0.5 + droop * length * 0.35)
    c1 = (mid[0] + nx * width, mid[1] + ny * width)
    c2 = (mid[0] - nx * width, mid[1] - ny * width)
    d = (f"M{f(x0)},{f(y0)} Q{f(c1[0])},{f(c1[1])} {f(tip[0])},{f(tip[1])} "
         f"Q{f(c2[0])},{f(c2[1])} {f(x0)},{f(y0)} Z")
    return Path(d), mid, tip


def leaves(svg, specs, base, shade, ol=3, rib=True):
    """Leaves with one outline each, drawn in order (later ones in front)."""
    for (x0, y0, ang, length, width, droop, far) in specs:
        sh, mid, tip = leaf_shape(x0, y0, ang, length, width, droop)
        if far:
            svg.flat(sh, shade, ol=ol)
        else:
            svg.shaded(sh, base, shade, off=(-3, -4), ol=ol)
        if rib:
            svg.add(Path(f"M{f(x0)},{f(y0)} Q{f(mid[0])},{f(mid[1])} {f(tip[0])},{f(tip[1])}")(
                stroke=J["leaf_s"] if not far else J["deep"], sw=2))


def tall_plant():
    """The jungle's 'cactus_tall': a young banana plant, 1 x 2 units."""
    W, H = 64, 128
    svg = Svg(W, H, (0.5, 2 / H))
    cx = 32
    # stem
    svg.shaded(Path(f"M{cx - 6},{H - 2} L{cx - 4},50 L{cx + 4},50 L{cx + 7},{H - 2} Z"), J["leaf_s"], J["deep"],
               off=(-3, 0), ol=3)
    leaves(svg, [
        (cx, 56, -150, 32, 12, 0.35, True),
        (cx, 54, -30, 32, 12, 0.4, True),
        (cx, 52, -122, 42, 14, 0.15, False),
        (cx, 50, -58, 42, 14, 0.1, False),
        (cx, 48, -92, 44, 13, 0.0, False),
    ], J["leaf"], J["leaf_s"])
    # small leaves at the foot
    leaves(svg, [(cx - 2, H - 4, -160, 22, 6, 0.3, False), (cx + 2, H - 4, -20, 22, 6, 0.3, False)],
           J["leaf"], J["leaf_s"])
    return svg


def fern_clump(w, h, n=7, seed=5):
    svg = Svg(w, h, (0.5, 2 / h))
    rnd = random.Random(seed)
    cx, base = w / 2, h - 3
    specs = []
    for i in range(n):
        t = i / (n - 1)
        ang = -170 + 160 * t + rnd.uniform(-6, 6)
        length = (h - 10) * (0.7 + 0.3 * math.sin(math.pi * t)) if abs(ang + 90) < 50 else w * 0.48
        specs.append((cx, base, ang, length, 7, 0.25 * abs(math.cos(math.radians(ang))), i in (0, n - 1)))
    # outer fronds first, the upright ones in front
    specs.sort(key=lambda s: -abs(s[2] + 90))
    for (x0, y0, ang, length, width, droop, far) in specs:
        sh, mid, tip = leaf_shape(x0, y0, ang, length, width, droop)
        if far:
            svg.flat(sh, J["leaf_s"], ol=3)
        else:
            svg.shaded(sh, J["leaf"], J["leaf_s"], off=(-2, -3), ol=3)
        # leaflet notches along the rib
        for k in range(1, 5):
            px = x0 + (tip[0] - x0) * k / 5
            py = y0 + (tip[1] - y0) * k / 5 + (mid[1] - (y0 + tip[1]) / 2) * 0.8 * math.sin(math.pi * k / 5)
            svg.add(Circle(px, py, 1.6)(fill=J["deep"] if not far else J["deep_s"]))
    return svg


def fern():
    return fern_clump(96, 64, 9, 7)


def bush():
    W, H = 128, 72
    svg = Svg(W, H, (0.5, 2 / H))
    blobs = [(26, 48, 22), (52, 34, 28), (84, 36, 26), (106, 50, 20), (66, 54, 24)]
    shapes = [Circle(x, y, r) for x, y, r in blobs] + [Rect(8, 48, 112, 20, 10)]
    inner = ""
    for (x, y, r) in blobs:
        inner += Path(f"M{x - r * 0.5},{y - r * 0.2} q{r * 0.25},{-r * 0.35} {r * 0.5},0")(stroke=J["leaf_l"], sw=3)
    blob(svg, shapes, J["leaf"], J["leaf_s"], (-6, -6), inner)
    for (x, y) in ((40, 30), (92, 44), (62, 58)):
        svg.flat(Circle(x, y, 4), J["flower"], ol=2)
        svg.add(Circle(x, y, 1.5)(fill=C["yellow"]))
    return svg


def palm_tree():
    W, H = 256, 384
    svg = Svg(W, H, (0.5, 2 / H))
    # trunk bends right as it rises; ringed segments
    base_x, top_x, top_y = 118, 146, 92
    segs = 11
    pts_l, pts_r = [], []
    for i in range(segs + 1):
        t = i / segs
        y = H - 2 - (H - 2 - top_y) * t
        x = base_x + (top_x - base_x) * t * t
        w = 15 - 6 * t
        pts_l.append((x - w, y))
        pts_r.append((x + w, y))
    trunk = Poly(pts_l + list(reversed(pts_r)))
    inner = ""
    for i in range(1, segs):
        (xl, yl), (xr, yr) = pts_l[i], pts_r[i]
        inner += Path(f"M{f(xl)},{f(yl)} Q{f((xl + xr) / 2)},{f(yl + 5)} {f(xr)},{f(yr)}")(stroke=J["bark_s"], sw=3)
    svg.shaded(trunk, J["bark"], J["bark_s"], off=(-6, 0), inner=inner)
    # fronds around the crown, far ones in the shade colour
    cx, cy = top_x, top_y
    far = [(-165, 96, 0.35), (-15, 96, 0.35), (-110, 70, 0.1)]
    near = [(-145, 110, 0.45), (-35, 110, 0.45), (-75, 84, 0.15), (180, 96, 0.7), (0, 100, 0.7)]
    for ang, ln, dr in far:
        sh, mid, tip = leaf_shape(cx, cy, ang, ln, 18, dr)
        svg.flat(sh, J["leaf_s"], ol=4)
        svg.add(Path(f"M{f(cx)},{f(cy)} Q{f(mid[0])},{f(mid[1])} {f(tip[0])},{f(tip[1])}")(stroke=J["deep"], sw=2.5))
    # coconuts
    for (x, y) in ((cx - 9, cy + 10), (cx + 7, cy + 12), (cx - 1, cy + 18)):
        svg.shaded(Circle(x, y, 8), J["bark"], J["bark_s"], off=(-2, -2), ol=3)
    for ang, ln, dr in near:
        sh, mid, tip = leaf_shape(cx, cy, ang, ln, 20, dr)
        inner = ""
        # cuts in the frond
        for k in range(2, 7):
            px = cx + (tip[0] - cx) * k / 8
            py = cy + (tip[1] - cy) * k / 8 + (mid[1] - (cy + tip[1]) / 2) * 0.9 * math.sin(math.pi * k / 8)
            inner += Path(f"M{f(px)},{f(py)} l{f(6 * math.cos(math.radians(ang + 60)))},{f(14)}")(
                stroke=J["leaf_s"], sw=2.5)
        svg.shaded(sh, J["leaf"], J["leaf_s"], off=(-3, -5), ol=4, inner=inner)
        svg.add(Path(f"M{f(cx)},{f(cy)} Q{f(mid[0])},{f(mid[1])} {f(tip[0])},{f(tip[1])}")(stroke=J["leaf_s"], sw=2.5))
    return svg


def jungle_tree():
    """A broad tree with buttress roots and a heavy crown, 4 x 5 units."""
    W, H = 256, 320
    svg = Svg(W, H, (0.5, 2 / H))
    cx = 128
    trunk = Path(f"M{cx - 46},{H - 2} Q{cx - 22},{H - 20} {cx - 18},{H - 60} L{cx - 14},120 L{cx + 14},120 "
                 f"L{cx + 18},{H - 60} Q{cx + 24},{H - 20} {cx + 52},{H - 2} Z")
    inner = Path(f"M{cx - 6},{H - 10} L{cx - 4},140 M{cx + 30},{H - 6} Q{cx + 12},{H - 30} {cx + 8},{H - 70}")(
        stroke=J["bark_s"], sw=3)
    svg.shaded(trunk, J["bark"], J["bark_s"], off=(-8, 0), inner=inner)
    # a branch into the crown
    svg.line([(cx + 4, 150), (cx + 48, 118), (cx + 62, 96)], 10, J["bark"], ol=4)
    blobs = [(70, 110, 52), (128, 76, 64), (190, 104, 54), (100, 150, 42), (162, 150, 44), (128, 130, 50)]
    inner = ""
    for (x, y, r) in blobs:
        inner += Path(f"M{x - r * 0.55},{y - r * 0.25} q{r * 0.3},{-r * 0.4} {r * 0.6},-{r * 0.05}")(
            stroke=J["leaf_l"], sw=4)
    blob(svg, [Circle(x, y, r) for x, y, r in blobs], J["leaf"], J["leaf_s"], (-10, -10), inner)
    return svg


def vine():
    """A vine hanging from its top (pivot at the top), 1 x 3 units."""
    W, H = 64, 192
    svg = Svg(W, H, (0.5, 1.0))
    pts = [(32 + 7 * math.sin(y / 26.0), y) for y in range(0, H - 6, 6)]
    svg.line(pts, 4, J["leaf_s"], ol=2)
    for i, (x, y) in enumerate(pts[2::4]):
        side = -1 if i % 2 else 1
        sh, _, _ = leaf_shape(x, y, 90 - side * 60, 18, 6, 0.0)
        svg.shaded(sh, J["leaf"], J["leaf_s"], off=(-2, -2), ol=2)
    x, y = pts[-1]
    sh, _, _ = leaf_shape(x, y - 2, 90, 14, 5)
    svg.shaded(sh, J["leaf"], J["leaf_s"], off=(-2, -2), ol=2)
    return svg


def vine_tile():
    """A vine strand that tiles top to bottom (for a vine of any length, drawn tiled)."""
    W, H = 32, 64
    svg = Svg(W, H, CENTRE)
    pts = [(16 + 5 * math.sin(2 * math.pi * y / 64), y) for y in range(-4, 69, 4)]
    svg.line(pts, 4, J["leaf_s"], ol=2)
    for (y, side) in ((14, 1), (46, -1)):
        x = 16 + 5 * math.sin(2 * math.pi * y / 64)
        sh, _, _ = leaf_shape(x, y, 90 - side * 60, 14, 5)
        svg.shaded(sh, J["leaf"], J["leaf_s"], off=(-2, -2), ol=2)
    return svg


def grass_tuft():
    """A tuft of grass to stand on the ground's top edge (bottom pivot)."""
    W, H = 64, 32
    svg = Svg(W, H, (0.5, 2 / H))
    for (x, lean, hh, far) in ((10, -6, 18, True), (22, -3, 26, False), (32, 2, 29, False), (42, 5, 24, False),
                                (54, 8, 17, True)):
        sh = Path(f"M{x - 4},{H - 2} Q{x + lean * 0.3},{H - hh * 0.6} {x + lean},{H - 2 - hh} "
                  f"Q{x + lean * 0.2 + 2},{H - hh * 0.5} {x + 4},{H - 2} Z")
        svg.flat(sh, J["leaf_s"] if far else J["leaf"], ol=2)
    return svg


def log():
    """A fallen log, 2 units long (bottom pivot)."""
    W, H = 128, 48
    svg = Svg(W, H, (0.5, 2 / H))
    body = Rect(6, 8, 104, 38, 18)
    inner = Path("M20,20 H70 M36,32 H96")(stroke=J["bark_s"], sw=3)
    inner += Path("M12,12 C30,4 60,16 90,8 L100,8 L100,16 C70,22 40,12 12,18 Z")(fill=J["leaf"])
    svg.shaded(body, J["bark"], J["bark_s"], off=(-4, -4), inner=inner)
    svg.shaded(Ellipse(108, 27, 12, 19), "#b08a5a", "#8a6a40", off=(-2, -2))
    svg.add(Ellipse(108, 27, 6, 10)(fill="none", stroke="#8a6a40", sw=2))
    return svg


def stump():
    W, H = 64, 48
    svg = Svg(W, H, (0.5, 2 / H))
    body = Path("M8,46 Q14,36 14,14 L50,14 Q50,36 58,46 Z")
    svg.shaded(body, J["bark"], J["bark_s"], off=(-5, 0), inner=Path("M26,20 V40 M40,18 V42")(stroke=J["bark_s"], sw=3))
    svg.shaded(Ellipse(32, 14, 18, 7), "#b08a5a", "#8a6a40", off=(-2, -1), ol=3)
    svg.add(Ellipse(32, 14, 9, 3.5)(fill="none", stroke="#8a6a40", sw=2))
    return svg


# ---------------------------------------------------------------- wood: hut, platform, bridge

def plank_platform():
    """A wooden plank walkway that tiles left to right (1 x 0.5 units, centre pivot)."""
    W, H = 64, 32
    svg = Svg(W, H, CENTRE)
    svg.add(Rect(0, 4, 64, 16)(fill=C["wood"]))
    svg.add(Rect(0, 15, 64, 5)(fill=C["wood_s"]))
    svg.add(Rect(0, 7, 64, 2.5)(fill="#dcaa6e"))
    svg.add(Rect(0, 20, 64, 9)(fill=C["wood_d"]))
    for x in (0, 32):
        svg.add(Rect(x - 1.5, 4, 3, 16)(fill=INK))
        svg.add(Circle(x + 6, 12, 1.8)(fill=INK))
        svg.add(Circle(x + 26, 12, 1.8)(fill=INK))
    svg.add(Rect(0, 2, 64, 3.5)(fill=INK))
    svg.add(Rect(0, 19, 64, 2.5)(fill=INK))
    svg.add(Rect(0, 28, 64, 3)(fill=INK))
    return svg


def plank_post():
    """A post to hold up a platform or bridge end (bottom pivot), 0.5 x 2 units."""
    W, H = 32, 128
    svg = Svg(W, H, (0.5, 2 / H))
    svg.shaded(Rect(7, 4, 18, H - 6, 3), C["wood"], C["wood_s"], off=(-4, 0), inner=Path("M12,20 V60 M14,80 V110")(
        stroke=C["wood_s"], sw=2))
    svg.line([(6, 18), (26, 24)], 4, J["rope"], ol=2)
    svg.line([(6, 26), (26, 32)], 4, J["rope"], ol=2)
    return svg


def bridge():
    """A piece of rope bridge that tiles left to right: slats hung from two ropes (1 x 1 units)."""
    W, H = 64, 64
    svg = Svg(W, H, CENTRE)
    # hand rope and its hangers
    svg.add(Path("M0,10 Q32,16 64,10")(stroke=INK, sw=6))
    svg.add(Path("M0,10 Q32,16 64,10")(stroke=J["rope"], sw=3))
    for x in (16, 48):
        y = 10 + 6 * (1 - ((x - 32) / 32) ** 2) * 0.75
        svg.add(Path(f"M{x},{f(y)} L{x},46")(stroke=INK, sw=4))
        svg.add(Path(f"M{x},{f(y)} L{x},46")(stroke=J["rope_s"], sw=2))
    # slats with gaps, the foot rope through them
    for x in (0, 16, 32, 48):
        svg.shaded(Rect(x + 2, 44, 12, 12, 2), C["wood"], C["wood_s"], off=(-2, -3), ol=3)
    svg.add(Rect(0, 54, 64, 3)(fill=INK))
    svg.add(Rect(0, 54.5, 64, 1.5)(fill=J["rope_s"]))
    return svg


def hut():
    """A wooden hut on stilts with a thatched roof, 4 x 4.5 units (bottom pivot)."""
    W, H = 256, 288
    svg = Svg(W, H, (0.5, 2 / H))
    # stilts
    for x in (40, 110, 150, 214):
        svg.shaded(Rect(x - 7, 180, 14, H - 182, 2), C["wood"], C["wood_s"], off=(-3, 0), ol=3)
    svg.line([(40, 270), (110, 200)], 6, C["wood_s"], ol=3)
    svg.line([(150, 200), (214, 270)], 6, C["wood_s"], ol=3)
    # floor
    svg.shaded(Rect(20, 172, 216, 18, 3), C["wood"], C["wood_s"], off=(0, -4), ol=4)
    # plank walls
    wall = Rect(34, 92, 188, 82)
    inner = "".join(Path(f"M{x},92 V174")(stroke=C["wood_s"], sw=3) for x in range(56, 222, 22))
    svg.shaded(wall, C["wood"], C["wood_s"], off=(-6, -4), inner=inner)
    # door and window
    svg.flat(Rect(98, 112, 40, 62, 3), "#2a1d14", ol=4)
    svg.flat(Rect(160, 110, 40, 30, 3), "#2a1d14", ol=4)
    svg.add(Path("M180,110 V140 M160,125 H200")(stroke=C["wood_d"], sw=4))
    # thatched roof
    roof = Poly([(4, 106), (128, 20), (252, 106), (236, 114), (20, 114)])
    inner = ""
    for k in range(6):
        y = 40 + k * 14
        half = (y - 20) * 124 / 86
        inner += Path(f"M{f(128 - half)},{y} L{f(128 + half)},{y}")(stroke=J["thatch_s"], sw=3)
    for x in range(24, 240, 16):
        inner += Path(f"M{x},104 l4,10")(stroke=J["thatch_s"], sw=3)
    svg.shaded(roof, J["thatch"], J["thatch_s"], off=(-6, -6), inner=inner)
    svg.line([(118, 22), (138, 22)], 6, C["wood_d"], ol=3)
    # a vine over the corner
    svg.line([(230, 106), (226, 130), (232, 150)], 3, J["leaf_s"], ol=2)
    sh, _, _ = leaf_shape(232, 150, 100, 16, 6)
    svg.shaded(sh, J["leaf"], J["leaf_s"], off=(-2, -2), ol=2)
    return svg


# ---------------------------------------------------------------- water

def water_surface():
    """Jungle river surface strip; same size and pivot as the props' water surface."""
    svg = Svg(64, 32, (0.5, 0.0))
    pts = [(x, 8 + 3 * math.sin(2 * math.pi * x / 64)) for x in range(0, 65, 4)]
    d = "M0,32 " + " ".join(f"L{x},{f(y)}" for x, y in pts) + " L64,32 Z"
    svg.add(Path(d)(fill=J["river_s"], opacity=0.65))
    crest = " ".join(f"{x},{f(y)}" for x, y in pts)
    svg.add(f'<polyline points="{crest}" fill="none" stroke="{J["river_l"]}" stroke-width="4" opacity="0.9"/>')
    # a lily pad floating on the crest
    svg.add(Ellipse(44, 11, 9, 3)(fill=J["leaf"], stroke=INK, sw=1.5))
    svg.add(Path("M44,11 l6,-2")(stroke=J["river_s"], sw=1.5))
    return svg


def water_body():
    svg = Svg(64, 64, CENTRE)
    svg.add(Rect(0, 0, 64, 64)(fill=J["river_s"], opacity=0.7))
    for (x, y, r) in ((14, 20, 2), (44, 40, 3), (30, 54, 1.5)):
        svg.add(Circle(x, y, r)(fill=J["river_l"], opacity=0.35))
    svg.add(Path("M6,34 q6,-3 12,0 M38,12 q6,-3 12,0")(stroke=J["river_l"], sw=1.5, opacity=0.4))
    return svg


def sheet():
    return {
        # the desert sheet's names, same sizes and pivots
        "ground_top": ground_top(),
        "ground_fill": ground_fill(),
        "slope_up": slope(True),
        "slope_down": slope(False),
        "rock_small": rock(48, 32, 3),
        "rock_large": rock(96, 64, 11),
        "cactus_tall": tall_plant(),
        "cactus_small": fern_clump(56, 72, 7, 3),
        # jungle pieces
        "stone_block": stone_block(),
        "stone_top": stone_top(),
        "palm_tree": palm_tree(),
        "jungle_tree": jungle_tree(),
        "fern": fern(),
        "bush": bush(),
        "vine": vine(),
        "vine_tile": vine_tile(),
        "grass_tuft": grass_tuft(),
        "log": log(),
        "stump": stump(),
        "plank_platform": plank_platform(),
        "plank_post": plank_post(),
        "bridge": bridge(),
        "hut": hut(),
        "water_surface": water_surface(),
        "water_body": water_body(),
    }


# ---------------------------------------------------------------- backgrounds

def _crown_row(svg, W, base_fn, xs, col, col_s, r_range, seed):
    """A row of round tree crowns on trunks along a baseline, repeated at -W and +W so the layer tiles."""
    rnd = random.Random(seed)
    crowns = [(x, rnd.uniform(*r_range), rnd.uniform(-8, 8)) for x in xs]
    for dx in (-W, 0, W):
        for x, r, jy in crowns:
            X = x + dx
            y = base_fn(x) + jy
            svg.add(Rect(X - r * 0.12, y - r * 0.4, r * 0.24, r * 2.2)(fill=col_s))
            svg.add(Circle(X, y - r * 0.6, r)(fill=col))
            svg.add(Circle(X + r * 0.35, y - r * 0.35, r * 0.7)(fill=col_s))
            svg.add(Circle(X - r * 0.2, y - r * 0.75, r * 0.7)(fill=col))


def _palm_silhouette(svg, X, y, hh, col):
    top = (X + hh * 0.12, y - hh)
    svg.add(Path(f"M{f(X - 4)},{f(y)} Q{f(X + 2)},{f(y - hh * 0.5)} {f(top[0] - 2)},{f(top[1])} "
                 f"L{f(top[0] + 2)},{f(top[1])} Q{f(X + 8)},{f(y - hh * 0.5)} {f(X + 4)},{f(y)} Z")(fill=col))
    for ang in (-170, -140, -100, -60, -20, 10, 190):
        sh, _, _ = leaf_shape(top[0], top[1], ang, hh * 0.42, hh * 0.07, 0.35 if abs(ang + 90) > 60 else 0.1)
        svg.add(sh(fill=col))


def backgrounds():
    out = {}
    sky = Svg(64, 512, CENTRE)
    sky.defs.append(f'<linearGradient id="s" x1="0" y1="0" x2="0" y2="1">'
                    f'<stop offset="0" stop-color="{J["sky_top"]}"/><stop offset="0.6" stop-color="{J["sky_mid"]}"/>'
                    f'<stop offset="1" stop-color="{J["sky_low"]}"/></linearGradient>')
    sky.add('<rect x="0" y="0" width="64" height="512" fill="url(#s)"/>')
    out["sky_jungle"] = sky

    # the same sky fading in from the left, where the world map passes from another world into the jungle
    edge = Svg(64, 512, CENTRE)
    edge.defs.append(f'<linearGradient id="s" x1="0" y1="0" x2="0" y2="1">'
                     f'<stop offset="0" stop-color="{J["sky_top"]}"/><stop offset="0.6" stop-color="{J["sky_mid"]}"/>'
                     f'<stop offset="1" stop-color="{J["sky_low"]}"/></linearGradient>'
                     '<linearGradient id="a" x1="0" y1="0" x2="1" y2="0">'
                     '<stop offset="0" stop-color="#fff" stop-opacity="0"/>'
                     '<stop offset="1" stop-color="#fff" stop-opacity="1"/></linearGradient>'
                     '<mask id="m"><rect x="0" y="0" width="64" height="512" fill="url(#a)"/></mask>')
    edge.add('<rect x="0" y="0" width="64" height="512" fill="url(#s)" mask="url(#m)"/>')
    out["sky_jungle_edge"] = edge

    # far: misty mountains with a canopy line at their feet
    W, H = 1024, 384
    far = Svg(W, H, (0.5, 0.0))
    ridge = periodic(W, 170, [(40, 1, 0.6), (28, 3, 2.0), (12, 7, 0.9)])
    d = "M0,384 " + " ".join(f"L{x},{f(y)}" for x, y in ridge) + f" L{W},384 Z"
    far.add(Path(d)(fill=J["far_l"]))
    ridge2 = periodic(W, 235, [(26, 2, 1.3), (16, 5, 0.2)])
    d = "M0,384 " + " ".join(f"L{x},{f(y)}" for x, y in ridge2) + f" L{W},384 Z"
    far.add(Path(d)(fill=J["far"]))

    def canopy(x):
        return 300 + 8 * math.sin(2 * math.pi * 3 * x / W)
    _crown_row(far, W, canopy, range(0, W, 48), J["far"], J["far_s"], (26, 40), 21)
    far.add(Rect(0, 300, W, 84)(fill=J["far_s"]))
    out["jungle_far"] = far

    # mid: a darker tree line with palms standing out of it
    W, H = 1024, 256
    mid = Svg(W, H, (0.5, 0.0))

    def line(x):
        return 170 + 10 * math.sin(2 * math.pi * 2 * x / W + 0.7) + 5 * math.sin(2 * math.pi * 5 * x / W)
    for x, hh in ((90, 150), (420, 130), (610, 165), (880, 140)):
        for dx in (-W, 0, W):
            _palm_silhouette(mid, x + dx, line(x) + 10, hh, J["mid_trunk"])
    _crown_row(mid, W, line, range(0, W, 64), J["mid"], J["mid_s"], (34, 48), 33)
    mid.add(Rect(0, 180, W, 76)(fill=J["mid_s"]))
    out["jungle_mid"] = mid
    return out
