"""Sandbox pieces, props, the desert world's tiles and its background layers."""

import math
import random
from svglib import INK, OL, C, Svg, Circle, Ellipse, Poly, Path, Rect, Group, f, star_points
from draw_characters import crate_shape

# Desert palette (sand, ochre, terracotta); see palette.md.
D = {
    "sand": "#efcf8e", "sand_s": "#d9ac62", "sand_l": "#f8e4b4",
    "ochre": "#c98f3d", "ochre_s": "#a06e2a",
    "terra": "#b8573a", "terra_s": "#8c3f28", "terra_l": "#d27a55",
    "cactus": "#6f9a4a", "cactus_s": "#4f7434",
    "sky_top": "#7fb3da", "sky_mid": "#bcd6df", "sky_low": "#f5dba6",
    "far": "#d9a37e", "far_s": "#c48a6a",
    "mid": "#dcaa62", "mid_s": "#c38d48",
}

CENTRE = (0.5, 0.5)
BOTTOM = (0.5, 0.0)


def bottom_pivot(h, foot=0):
    return (0.5, foot / h)


# ---------------------------------------------------------------- sandbox

def crate(size=64, height=None):
    height = size if height is None else height
    svg = Svg(size, height, CENTRE)
    crate_shape(svg, 2, 2, size - 4, h=height - 4)
    return svg


def coin_frames(prefix="coin", size=32, color="gold"):
    out = {}
    widths = [1.0, 0.62, 0.14, 0.62]
    for i, k in enumerate(widths):
        svg = Svg(size, size, CENTRE)
        c = size / 2
        r = size / 2 - 3
        rx = max(r * k, 2.5)
        if k < 0.3:
            svg.flat(Rect(c - rx, c - r, 2 * rx, 2 * r, rx), C[color + "_s"], ol=3)
        else:
            svg.shaded(Ellipse(c, c, rx, r), C[color], C[color + "_s"], off=(-2 if i != 3 else 2, -2), ol=3)
            svg.add(Ellipse(c, c, rx * 0.55, r * 0.55)(fill="none", stroke=C[color + "_s"], sw=2))
            svg.add(Ellipse(c - rx * 0.25, c - r * 0.3, max(rx * 0.15, 1), r * 0.22)(fill=C["gold_l"]))
        out[f"{prefix}_{i}"] = svg
    return out


def sandbox():
    out = {"crate": crate()}
    g = Svg(64, 64, CENTRE)
    g.add(Rect(0, 0, 64, 64)(fill="#7d8794"))
    # brick courses repeat every 32 px across, so the tile joins itself left and right
    for row, y in enumerate((14, 39)):
        g.add(Rect(0, y, 64, 2)(fill="#5e6773"))
        for x in ((0, 32) if row == 0 else (16, 48)):
            g.add(Rect(x, y, 2, 25 if y == 14 else 25)(fill="#5e6773"))
    g.add(Rect(0, 0, 64, 12)(fill="#8fd17a"))
    g.add(Rect(0, 9, 64, 3)(fill="#5fa64e"))
    g.add(Rect(0, 0, 64, 2.5)(fill=INK))
    g.add(Rect(0, 11, 64, 2.5)(fill=INK))
    out["ground"] = g
    t = Svg(64, 64, CENTRE)
    t.add(Rect(0, 0, 64, 64)(fill="#38d0ff", opacity=0.22))
    t.add(Rect(2, 2, 60, 60)(fill="none", stroke="#38d0ff", sw=3, extra='stroke-dasharray="8 6" opacity="0.9"'))
    t.add(Path("M24,32 L40,32 M32,24 L32,40")(stroke="#38d0ff", sw=3, opacity=0.8))
    out["trigger_zone"] = t
    out.update(coin_frames())
    return out


# ---------------------------------------------------------------- props

def oil_barrel(damaged=False):
    # a standing drum as tall as a player's chest, so a shot from the hip of a player beside it hits it
    W, H = 56, 90
    svg = Svg(W, H, CENTRE)
    cx = W / 2
    x0, x1, y0, y1 = 5, W - 5, 6, H - 4
    body = Path(f"M{x0},{y0} L{x1},{y0} L{x1},{y1} Q{cx},{y1 + 3} {x0},{y1} Z") if not damaged else \
        Path(f"M{x0},{y0} L{x1},{y0 + 2} L{x1 - 2},{y1} Q{cx},{y1 + 3} {x0},{y1} L{x0 + 3},50 L{x0},40 Z")
    inner = ""
    for y in (26, 62):
        inner += Rect(0, y, W, 4)(fill=C["barrel_s"])
    # hazard label
    ly = 46
    inner += Poly([(cx, ly - 9), (cx + 9, ly), (cx, ly + 9), (cx - 9, ly)])(fill=C["yellow"], stroke=INK, sw=2)
    inner += Path(f"M{cx},{ly - 6} q5,4 1,9 q-4,-1 -2,-5 q-3,2 -2,5 q-4,-4 3,-9 Z")(fill=INK)
    if damaged:
        inner += Path("M6,12 q8,6 4,16 q10,-2 12,-14 Z")(fill="#2b1f1f", opacity=0.55)
        inner += Path(f"M{W - 20},64 q8,4 12,-2 l0,18 q-10,2 -14,-4 Z")(fill="#2b1f1f", opacity=0.5)
    svg.shaded(body, C["barrel"], C["barrel_s"], off=(-6, 0), inner=inner)
    svg.shaded(Ellipse(cx, y0, (x1 - x0) / 2, 4), C["barrel"], C["barrel_s"], off=(0, 1), ol=3)
    svg.add(Circle(cx + 9, y0, 2)(fill=INK))
    if damaged:
        # bullet holes and a leak
        for (x, y) in ((15, 20), (cx + 12, 40)):
            svg.add(Circle(x, y, 2.6)(fill=INK))
        lx = cx + 12
        svg.flat(Path(f"M{lx},41 q2,10 0,20 q-2,5 2,8 q3,-3 1,-9 q-2,-8 -1,-19 Z"), "#2b1f1f", ol=0)
        svg.flat(Ellipse(lx + 2, y1, 8, 2.5), "#2b1f1f", ol=0)
    return svg


def generator():
    # the housing stands chest high on a player, so a shot from a player beside it hits it
    W, H = 96, 112
    svg = Svg(W, H, bottom_pivot(H, 2))
    # skids
    svg.flat(Rect(6, 100, 84, 10, 3), C["gun"], ol=3)
    # housing
    inner = Rect(4, 20, 90, 10)(fill=C["yellow_s"])
    svg.shaded(Rect(8, 20, 80, 82, 5), C["yellow"], C["yellow_s"], off=(-5, -4), inner=inner)
    # vents
    for i in range(5):
        svg.add(Rect(16 + i * 8, 40, 4, 48, 2)(fill=C["gun"], stroke=INK, sw=2))
    # panel with a bolt sign
    svg.shaded(Rect(60, 44, 22, 30, 3), C["steel"], C["steel_s"], off=(-2, -2), ol=3)
    svg.flat(Poly([(73, 49), (65, 60), (71, 60), (68, 69), (77, 57), (71, 57)]), C["yellow"], ol=2)
    # exhaust and fuel cap
    svg.flat(Rect(18, 6, 8, 16, 2), C["gun"], ol=3)
    svg.flat(Rect(15, 4, 14, 5, 2), C["gun_l"], ol=3)
    svg.flat(Rect(66, 13, 12, 8, 2), C["e_red"], ol=3)
    return svg


def barbed_wire():
    W, H = 64, 32
    svg = Svg(W, H, (0.5, 0.0))
    # coils repeat every 32 px; neighbours outside the tile are drawn too so the edges match
    for cx in (-16, 16, 48, 80):
        svg.add(Ellipse(cx, 17, 19, 12)(fill="none", stroke=INK, sw=5))
    for cx in (-16, 16, 48, 80):
        svg.add(Ellipse(cx, 17, 19, 12)(fill="none", stroke=C["steel"], sw=2))
    svg.add(Rect(-2, 28, 68, 3)(fill=INK))
    for x in (0, 16, 32, 48, 64):
        for y in (5, 29):
            svg.add(Path(f"M{x - 3},{y - 3} L{x + 3},{y + 3} M{x + 3},{y - 3} L{x - 3},{y + 3}")(stroke=INK, sw=2.5))
            svg.add(Path(f"M{x - 3},{y - 3} L{x + 3},{y + 3} M{x + 3},{y - 3} L{x - 3},{y + 3}")(stroke=C["steel_l"], sw=1))
    return svg


def medipack():
    svg = Svg(40, 32, CENTRE)
    svg.flat(Rect(14, 2, 12, 6, 2), C["white_s"], ol=3)
    svg.shaded(Rect(3, 6, 34, 23, 4), C["white"], C["white_s"], off=(-3, -3))
    svg.flat(Path("M17,10 h6 v5 h5 v6 h-5 v5 h-6 v-5 h-5 v-6 h5 Z"), C["e_red"], ol=2)
    return svg


def heal_area():
    svg = Svg(128, 128, CENTRE)
    svg.defs.append('<radialGradient id="g"><stop offset="0" stop-color="#7dff8a" stop-opacity="0.65"/>'
                    '<stop offset="0.6" stop-color="#4cc25a" stop-opacity="0.35"/>'
                    '<stop offset="1" stop-color="#4cc25a" stop-opacity="0"/></radialGradient>')
    svg.add('<circle cx="64" cy="64" r="64" fill="url(#g)"/>')
    for (x, y, s) in ((44, 48, 1.0), (82, 40, 0.7), (72, 80, 0.9), (40, 84, 0.6)):
        d = (f"M{x - 3 * s},{y - 9 * s} h{6 * s} v{6 * s} h{6 * s} v{6 * s} h{-6 * s} v{6 * s} h{-6 * s} "
             f"v{-6 * s} h{-6 * s} v{-6 * s} h{6 * s} Z")
        svg.add(Path(d)(fill="#d8ffd9", opacity=0.85))
    return svg


def ladder():
    svg = Svg(48, 64, CENTRE)
    for y in (16, 48):
        svg.add(Rect(8, y - 4, 32, 8)(fill=C["wood"], stroke=INK, sw=3))
        svg.add(Rect(9, y + 1, 30, 2)(fill=C["wood_s"]))
    for x in (8, 40):
        svg.add(Rect(x - 5, -4, 10, 72)(fill=C["wood_s"], stroke=INK, sw=3))
        svg.add(Rect(x - 3.5, -4, 4, 72)(fill=C["wood"]))
    return svg


def water_surface():
    svg = Svg(64, 32, (0.5, 0.0))
    pts = [(x, 8 + 3 * math.sin(2 * math.pi * x / 64)) for x in range(0, 65, 4)]
    d = "M0,32 " + " ".join(f"L{x},{f(y)}" for x, y in pts) + " L64,32 Z"
    svg.add(Path(d)(fill=C["water_s"], opacity=0.6))
    band = "M0,20 " + " ".join(f"L{x},{f(y)}" for x, y in pts) + " L64,20 Z"
    svg.add(Path(band)(fill=C["water_l"], opacity=0.3))
    crest = " ".join(f"{x},{f(y)}" for x, y in pts)
    svg.add(f'<polyline points="{crest}" fill="none" stroke="{C["water_l"]}" stroke-width="4" opacity="0.9"/>')
    svg.add(f'<polyline points="{" ".join(f"{x},{f(y + 5)}" for x, y in pts)}" fill="none" '
            f'stroke="{C["water_l"]}" stroke-width="2" opacity="0.35"/>')
    return svg


def water_body():
    svg = Svg(64, 64, CENTRE)
    svg.add(Rect(0, 0, 64, 64)(fill=C["water_s"], opacity=0.6))
    for (x, y, r) in ((14, 20, 2), (44, 40, 3), (30, 54, 1.5)):
        svg.add(Circle(x, y, r)(fill=C["water_l"], opacity=0.35))
    return svg


def moving_platform():
    W, H = 192, 32
    svg = Svg(W, H, CENTRE)
    inner = ""
    # hazard stripes on both ends
    for x0 in (0, W - 28):
        for k in range(-1, 4):
            x = x0 + k * 10
            inner += Poly([(x, 30), (x + 6, 30), (x + 16, 2), (x + 10, 2)])(fill=C["yellow"])
    svg.shaded(Rect(2, 4, W - 4, 24, 4), C["steel"], C["steel_s"], off=(0, -5), inner=inner)
    svg.add(Rect(30, 9, W - 60, 4, 2)(fill=C["steel_l"]))
    for x in range(40, W - 30, 28):
        svg.add(Circle(x, 20, 2.5)(fill=INK))
    return svg


def spikes():
    W, H = 64, 32
    svg = Svg(W, H, (0.5, 0.0))
    for i in range(4):
        x = 8 + i * 16
        svg.shaded(Poly([(x - 8, 26), (x, 3), (x + 8, 26)]), C["steel_l"], C["steel"], off=(-3, 0), ol=3)
    svg.add(Rect(-4, 24, W + 8, 7)(fill=C["gun"], stroke=INK, sw=3))
    return svg


def props():
    return {
        "crate": crate(64, 90),
        "oil_barrel": oil_barrel(),
        "oil_barrel_damaged": oil_barrel(True),
        "generator": generator(),
        "barbed_wire": barbed_wire(),
        "medipack": medipack(),
        "heal_area": heal_area(),
        "ladder": ladder(),
        "water_surface": water_surface(),
        "water_body": water_body(),
        "moving_platform": moving_platform(),
        "spikes": spikes(),
    }


# ---------------------------------------------------------------- desert

def strata(y_top, rnd):
    """Ochre fill details for a 64 px wide strip, repeating left to right."""
    out = ""
    for y in (y_top + 14, y_top + 36):
        if y < 64:
            out += Path(f"M0,{y} C16,{y - 3} 32,{y + 3} 48,{y} S64,{y}")(stroke=D["ochre_s"], sw=3)
    for (x, y, r) in ((12, y_top + 24, 3), (40, y_top + 8, 2.5), (52, y_top + 28, 3.5), (26, y_top + 44, 2.5)):
        if y + r < 64:
            out += Ellipse(x, y, r * 1.4, r)(fill=D["ochre_s"])
    return out


def ground_top():
    svg = Svg(64, 64, CENTRE)
    svg.add(Rect(0, 0, 64, 64)(fill=D["ochre"]))
    svg.add(strata(18, None))
    # sand crust: wavy bottom edge that repeats every 64 px
    svg.add(Path("M0,0 L64,0 L64,20 C52,24 44,16 32,20 C20,24 12,16 0,20 Z")(fill=D["sand"]))
    svg.add(Path("M0,17 C12,13 20,21 32,17 C44,13 52,21 64,17 L64,20 C52,24 44,16 32,20 C20,24 12,16 0,20 Z")(fill=D["sand_s"]))
    svg.add(Path("M0,20 C12,16 20,24 32,20 C44,16 52,24 64,20")(stroke=INK, sw=2.5))
    svg.add(Rect(0, 6, 64, 3)(fill=D["sand_l"]))
    svg.add(Rect(0, 0, 64, 3)(fill=INK))
    return svg


def ground_fill():
    svg = Svg(64, 64, CENTRE)
    svg.add(Rect(0, 0, 64, 64)(fill=D["ochre"]))
    svg.add(strata(-6, None))
    svg.add(Path("M0,52 C16,49 32,55 48,52 S64,52 64,52")(stroke=D["ochre_s"], sw=3))
    return svg


def slope(up=True):
    svg = Svg(64, 64, CENTRE)
    body = "M0,64 L64,0 L64,64 Z" if up else "M0,0 L64,64 L0,64 Z"
    cid = svg.uid()
    svg.defs.append(f'<clipPath id="{cid}"><path d="{body}"/></clipPath>')
    inner = Rect(0, 0, 64, 64)(fill=D["ochre"]) + strata(18, None)
    # crust band along the diagonal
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
    inner += Path(crust)(fill=D["sand"]) + Path(shade)(fill=D["sand_s"]) + Path(light)(stroke=D["sand_l"], sw=3)
    svg.add(f'<g clip-path="url(#{cid})">{inner}</g>')
    svg.add(Path(top)(stroke=INK, sw=5, cap="square"))
    return svg


def rock(w, h, seed):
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
    inner = Path(f"M{w * 0.55},{h * 0.25} L{w * 0.62},{h} L{w + 4},{h} L{w + 4},0 Z")(fill=D["terra_s"])
    inner += Path(f"M{w * 0.2},{h * 0.55} L{w * 0.42},{h * 0.45}")(stroke=D["terra_s"], sw=3)
    svg.shaded(Poly(pts), D["terra"], D["terra_s"], off=(-4, -4), inner=inner)
    svg.add(Path(f"M{w * 0.25},{h * 0.35} L{w * 0.4},{h * 0.25}")(stroke=D["terra_l"], sw=3))
    return svg


def cactus(h, arms):
    w = 64 if arms == 2 else 56
    svg = Svg(w, h, (0.5, 2 / h))
    cx = w / 2
    shapes = [Rect(cx - 9, 8, 18, h - 10, 9)]
    if arms >= 1:
        shapes.append(Path(f"M{cx - 6},{h * 0.62} L{cx - 18},{h * 0.62} Q{cx - 24},{h * 0.62} {cx - 24},{h * 0.52} "
                           f"L{cx - 24},{h * 0.3} Q{cx - 24},{h * 0.24} {cx - 18},{h * 0.24} Q{cx - 13},{h * 0.24} "
                           f"{cx - 13},{h * 0.3} L{cx - 13},{h * 0.5} L{cx - 6},{h * 0.5} Z"))
    if arms >= 2:
        shapes.append(Path(f"M{cx + 6},{h * 0.48} L{cx + 18},{h * 0.48} Q{cx + 24},{h * 0.48} {cx + 24},{h * 0.38} "
                           f"L{cx + 24},{h * 0.2} Q{cx + 24},{h * 0.14} {cx + 18},{h * 0.14} Q{cx + 13},{h * 0.14} "
                           f"{cx + 13},{h * 0.2} L{cx + 13},{h * 0.37} L{cx + 6},{h * 0.37} Z"))
    for sh in shapes:
        svg.add(sh(fill="none", stroke=INK, sw=OL * 2))
    for sh in shapes:
        svg.add(sh(fill=D["cactus"]))
    # one shade on the right of the trunk, ribs
    svg.add(Rect(cx + 1, 10, 7, h - 14, 4)(fill=D["cactus_s"]))
    svg.add(Path(f"M{cx - 3},14 L{cx - 3},{h - 6}")(stroke=D["cactus_s"], sw=2))
    for i in range(6):
        y = 16 + i * (h - 28) / 5
        svg.add(Path(f"M{cx - 11},{y} l-3,-2 M{cx + 11},{y + 6} l3,-2")(stroke=INK, sw=1.5))
    return svg


def desert():
    return {
        "ground_top": ground_top(),
        "ground_fill": ground_fill(),
        "slope_up": slope(True),
        "slope_down": slope(False),
        "rock_small": rock(48, 32, 3),
        "rock_large": rock(96, 64, 11),
        "cactus_tall": cactus(128, 2),
        "cactus_small": cactus(72, 1),
    }


# ---------------------------------------------------------------- backgrounds

def periodic(width, base, waves, step=8):
    """Points of a curve that starts and ends at the same height (tileable)."""
    out = []
    for x in range(0, width + 1, step):
        y = base + sum(a * math.sin(2 * math.pi * k * x / width + ph) for a, k, ph in waves)
        out.append((x, y))
    return out


def backgrounds():
    out = {}
    sky = Svg(64, 512, CENTRE)
    sky.defs.append(f'<linearGradient id="s" x1="0" y1="0" x2="0" y2="1">'
                    f'<stop offset="0" stop-color="{D["sky_top"]}"/><stop offset="0.6" stop-color="{D["sky_mid"]}"/>'
                    f'<stop offset="1" stop-color="{D["sky_low"]}"/></linearGradient>')
    sky.add('<rect x="0" y="0" width="64" height="512" fill="url(#s)"/>')
    out["sky_desert"] = sky

    W, H = 1024, 384
    far = Svg(W, H, (0.5, 0.0))
    # low far dunes under the mesas
    base = periodic(W, 300, [(10, 1, 0.3), (6, 3, 1.1)])
    mesas = [(90, 150, 220, 60), (400, 110, 300, 90), (720, 190, 160, 50), (930, 140, 200, 70)]
    for cx, top, width, cap in mesas:
        for dx in (-W, 0, W):
            x = cx + dx
            body = [(x - width / 2, 320), (x - cap / 2 - 14, top + 18), (x - cap / 2, top), (x + cap / 2, top),
                    (x + cap / 2 + 16, top + 20), (x + width / 2, 320)]
            far.add(Poly(body)(fill=D["far"]))
            far.add(Poly([(x + cap / 2 - 6, top), (x + cap / 2, top), (x + cap / 2 + 16, top + 20),
                          (x + width / 2, 320), (x + width / 4, 320)])(fill=D["far_s"]))
            far.add(Rect(x - cap / 2, top + 12, cap, 5)(fill=D["far_s"], opacity=0.7))
    d = "M0,384 " + " ".join(f"L{x},{f(y)}" for x, y in base) + f" L{W},384 Z"
    far.add(Path(d)(fill="#e2b98e"))
    out["desert_far"] = far

    W, H = 1024, 256
    mid = Svg(W, H, (0.5, 0.0))
    top = periodic(W, 150, [(24, 1, 0.0), (14, 2, 1.7), (6, 5, 0.4)])
    d = "M0,256 " + " ".join(f"L{x},{f(y)}" for x, y in top) + f" L{W},256 Z"
    mid.add(Path(d)(fill=D["mid"]))
    shade = periodic(W, 175, [(24, 1, 0.0), (14, 2, 1.7), (6, 5, 0.4)])
    d2 = "M0,256 " + " ".join(f"L{x},{f(y)}" for x, y in shade) + f" L{W},256 Z"
    mid.add(Path(d2)(fill=D["mid_s"]))
    crest = " ".join(f"{x},{f(y)}" for x, y in top)
    mid.add(f'<polyline points="{crest}" fill="none" stroke="{D["ochre_s"]}" stroke-width="3"/>')

    def height_at(x):
        return 150 + sum(a * math.sin(2 * math.pi * k * x / W + ph) for a, k, ph in [(24, 1, 0.0), (14, 2, 1.7), (6, 5, 0.4)])
    for cx, hh in ((160, 46), (530, 60), (610, 34), (880, 52)):
        y = height_at(cx) + 6
        col = D["ochre_s"]
        mid.add(Rect(cx - 5, y - hh, 10, hh, 5)(fill=col))
        mid.add(Path(f"M{cx - 4},{y - hh * 0.5} h-9 v-{hh * 0.3} M{cx + 4},{y - hh * 0.65} h9 v-{hh * 0.25}")(
            stroke=col, sw=7))
    out["desert_mid"] = mid

    # the dunes' shaded sand without a crest, drawn below the dune layer wherever that layer rises
    fill = Svg(64, 64, (0.5, 0.5))
    fill.add(Rect(0, 0, 64, 64)(fill=D["mid_s"]))
    out["desert_mid_fill"] = fill
    return out
