"""Weapons and projectiles, effects, and the interface sheet."""

import math
from svglib import INK, OL, C, Svg, Circle, Ellipse, Poly, Path, Rect, Group, f, star_points, polar


def grip_pivot(w, h, gx, gy):
    """Weapons turn about the hand: the grip point as a normalised pivot (y from the bottom)."""
    return (round(gx / w, 4), round(1 - gy / h, 4))


# ---------------------------------------------------------------- weapons

def pistol():
    svg = Svg(44, 28, grip_pivot(44, 28, 11, 20))
    svg.shaded(Path("M8,13 L17,13 L15,26 L5,26 Z"), C["gun_s"], INK, off=(-1, 0), ol=3)
    svg.flat(Path("M16,14 q2,6 8,4 l0,-4 Z"), "none", ol=2)
    svg.shaded(Rect(4, 5, 36, 9, 2), C["gun_l"], C["gun"], off=(0, -3), ol=3)
    svg.add(Path("M26,7 L26,12 M30,7 L30,12 M34,7 L34,12")(stroke=INK, sw=1.5))
    svg.flat(Rect(36, 3, 3, 3), C["gun"], ol=1.5)
    return svg


def long_gun(w, h, grip, stock_col, body_col, barrel_len, mag=None, scope=False, wood_front=False, double=False):
    svg = Svg(w, h, grip_pivot(w, h, *grip))
    gx, gy = grip
    by = gy - 8          # body top
    # stock
    svg.shaded(Path(f"M{gx - 6},{by + 1} L{gx - 22},{by + 2} L{4},{by + 6} L{4},{by + 16} L{gx - 12},{by + 11} "
                    f"L{gx - 4},{by + 10} Z"), C[stock_col], C[stock_col + "_s"], off=(0, -3), ol=3)
    # grip
    svg.flat(Path(f"M{gx - 4},{by + 8} L{gx + 4},{by + 8} L{gx + 2},{gy + 8} L{gx - 5},{gy + 8} Z"), C["gun_s"], ol=3)
    # magazine
    if mag == "straight":
        svg.flat(Rect(gx + 12, by + 8, 7, 12, 1), C["gun_s"], ol=3)
    elif mag == "curved":
        svg.flat(Path(f"M{gx + 11},{by + 8} l8,0 q2,10 6,15 l-7,3 q-6,-7 -7,-18 Z"), C["gun_s"], ol=3)
    # barrel(s)
    bx = gx + 20
    if double:
        svg.flat(Rect(bx, by, barrel_len, 4), C["gun_l"], ol=3)
        svg.flat(Rect(bx, by + 4, barrel_len, 4), C["gun"], ol=3)
    else:
        svg.flat(Rect(bx, by + 1, barrel_len, 5), C["gun_l"], ol=3)
        svg.flat(Rect(bx + barrel_len - 2, by - 1, 5, 9, 1), C["gun"], ol=3)
    # body
    svg.shaded(Rect(gx - 8, by - 2, 34, 11, 2), C[body_col], C[body_col + "_s"], off=(0, -3), ol=3)
    if wood_front:
        svg.shaded(Rect(gx + 28, by + 5, 22, 7, 2), C["wood"], C["wood_s"], off=(0, -2), ol=3)
    if scope:
        svg.flat(Rect(gx + 2, by - 7, 4, 5), C["gun"], ol=2)
        svg.flat(Rect(gx + 16, by - 7, 4, 5), C["gun"], ol=2)
        svg.shaded(Rect(gx - 4, by - 13, 30, 7, 3), C["gun"], C["gun_s"], off=(0, -2), ol=3)
        svg.flat(Rect(gx + 24, by - 14, 6, 9, 2), C["cyan"], ol=2)
    else:
        svg.flat(Rect(gx + 4, by - 5, 8, 3, 1), C["gun"], ol=2)
    return svg


def minigun():
    W, H = 104, 44
    svg = Svg(W, H, grip_pivot(W, H, 30, 32))
    svg.line([(18, 22), (18, 8), (44, 8), (44, 18)], 4, C["gun"], ol=3)          # carry handle
    for i, y in enumerate((17, 23, 29)):
        svg.flat(Rect(48, y - 3, 50, 6, 2), C["gun_l"] if i != 1 else C["steel"], ol=3)
    svg.flat(Rect(58, 13, 6, 20, 2), C["gun"], ol=3)
    svg.flat(Rect(86, 13, 6, 20, 2), C["gun"], ol=3)
    svg.shaded(Rect(8, 14, 44, 22, 4), C["gun"], C["gun_s"], off=(0, -4))
    svg.flat(Path("M26,35 L34,35 L33,43 L25,43 Z"), C["gun_s"], ol=3)
    # belt
    svg.line([(14, 36), (10, 42)], 5, C["gold_s"], ol=2)
    svg.add(Rect(12, 18, 10, 6, 2)(fill=C["e_red"], stroke=INK, sw=2))
    return svg


def rocket_launcher():
    W, H = 100, 34
    svg = Svg(W, H, grip_pivot(W, H, 44, 28))
    svg.flat(Path("M40,18 L48,18 L47,31 L40,31 Z"), C["gun_s"], ol=3)
    svg.flat(Path("M58,18 L64,18 L63,29 L58,29 Z"), C["gun_s"], ol=3)
    svg.shaded(Rect(8, 6, 82, 14, 4), C["e_olive"], C["e_olive_s"], off=(0, -4))
    svg.flat(Path("M2,4 L12,7 L12,19 L2,22 Z"), C["e_helmet"], ol=3)
    svg.flat(Path("M86,4 L97,3 L97,23 L86,22 Z"), C["e_helmet"], ol=3)
    svg.add(Rect(30, 8, 6, 10)(fill=C["yellow"]))
    svg.flat(Rect(54, 1, 10, 6, 2), C["gun"], ol=2)
    return svg


def grenade_launcher():
    W, H = 80, 36
    svg = Svg(W, H, grip_pivot(W, H, 24, 28))
    svg.shaded(Path("M20,14 L6,16 L4,28 L20,22 Z"), C["gun"], C["gun_s"], off=(0, -2), ol=3)
    svg.flat(Path("M20,20 L28,20 L26,34 L19,34 Z"), C["gun_s"], ol=3)
    svg.flat(Rect(44, 8, 30, 12, 3), C["gun_l"], ol=3)
    svg.flat(Rect(70, 6, 8, 16, 2), C["gun"], ol=3)
    svg.shaded(Rect(26, 4, 22, 22, 6), C["e_olive"], C["e_olive_s"], off=(0, -4))
    for y in (10, 15, 20):
        svg.add(Path(f"M28,{y} L46,{y}")(stroke=INK, sw=1.5))
    svg.flat(Rect(18, 10, 10, 10, 2), C["gun"], ol=3)
    return svg


def knife():
    W, H = 44, 14
    svg = Svg(W, H, grip_pivot(W, H, 9, 7))
    svg.shaded(Path("M16,3 L36,3 Q42,4 42,7 L36,11 L16,11 Z"), C["steel_l"], C["steel"], off=(0, -3), ol=3)
    svg.add(Path("M18,6 L36,6")(stroke=C["white"], sw=1.5))
    svg.flat(Rect(14, 1, 4, 12, 1), C["gun"], ol=2)
    svg.shaded(Rect(2, 4, 13, 7, 3), C["wood_d"], C["wood_d"], off=(0, 0), ol=3)
    return svg


def blaster(kind):
    W, H = 80, 36
    svg = Svg(W, H, grip_pivot(W, H, 24, 28))
    col = {"currency": "cash", "infinite": "cyan", "special": "quork"}[kind]
    svg.flat(Path("M20,20 L28,20 L26,34 L19,34 Z"), C["gun_s"], ol=3)
    if kind == "currency":
        # coin hopper on top
        svg.shaded(Path("M30,2 L46,2 L42,10 L34,10 Z"), C["gold"], C["gold_s"], off=(0, -2), ol=3)
        svg.flat(Path("M56,8 L74,2 L74,28 L56,22 Z"), C["gold"], ol=3)          # funnel muzzle
    elif kind == "infinite":
        svg.flat(Rect(56, 9, 20, 12, 5), C["gun"], ol=3)
        svg.add(Rect(66, 11, 8, 8, 3)(fill=C["cyan_l"]))
    else:
        for x in (58, 66, 74):
            svg.flat(Ellipse(x, 15, 4, 11), C["quork"], ol=3)
    svg.shaded(Rect(8, 8, 52, 16, 7), C[col], C[col + "_s"], off=(0, -4))
    svg.flat(Rect(2, 10, 10, 12, 4), C["gun"], ol=3)
    if kind == "currency":
        svg.add(f'<text x="33" y="21" font-family="DejaVu Sans" font-weight="bold" font-size="13" fill="{C["gold_l"]}" '
                f'stroke="{INK}" stroke-width="1">$</text>')
    elif kind == "infinite":
        svg.add(Path("M30,16 c4,-6 8,-6 10,0 c2,6 6,6 10,0 c-4,-6 -8,-6 -10,0 c-2,6 -6,6 -10,0 Z")(
            fill="none", stroke=C["cyan_l"], sw=2.5))
    else:
        svg.add(Circle(34, 16, 5)(fill=C["quork_l"], stroke=INK, sw=2))
        svg.add(Path("M44,12 L52,12 M44,19 L52,19")(stroke=C["quork_l"], sw=2))
    return svg


def flamethrower():
    W, H = 92, 40
    svg = Svg(W, H, grip_pivot(W, H, 30, 28))
    svg.shaded(Rect(6, 22, 34, 14, 7), C["barrel"], C["barrel_s"], off=(0, -3))     # fuel tank
    svg.line([(10, 24), (20, 18)], 3, C["gun"], ol=2)
    svg.flat(Path("M26,20 L34,20 L32,34 L25,34 Z"), C["gun_s"], ol=3)
    svg.flat(Rect(54, 10, 26, 8, 2), C["gun_l"], ol=3)
    svg.flat(Path("M78,8 L88,5 L88,23 L78,20 Z"), C["gun"], ol=3)
    svg.shaded(Rect(12, 6, 46, 15, 5), C["gun"], C["gun_s"], off=(0, -3))
    svg.flat(Path("M82,28 q4,-6 1,-11 q5,3 4,8 q2,-2 2,-4 q3,6 -3,9 Z"), C["fire_o"], ol=2)   # pilot light
    svg.add(Rect(20, 9, 8, 6, 2)(fill=C["yellow"]))
    return svg


def bullet():
    svg = Svg(16, 8, CENTRE)
    svg.add(Rect(0, 2.5, 8, 3, 1.5)(fill=C["fire_y"], opacity=0.6))
    svg.flat(Path("M4,1.5 L10,1.5 Q15,1.5 15,4 Q15,6.5 10,6.5 L4,6.5 Z"), C["gold"], ol=2)
    return svg


CENTRE = (0.5, 0.5)


def pellet():
    svg = Svg(8, 8, CENTRE)
    svg.flat(Circle(4, 4, 2.6), C["steel_l"], ol=2)
    return svg


def rocket():
    svg = Svg(32, 14, CENTRE)
    svg.flat(Poly([(2, 2), (8, 5), (8, 9), (2, 12)]), C["e_red"], ol=2)
    svg.shaded(Path("M6,4 L22,4 Q30,4 30,7 Q30,10 22,10 L6,10 Z"), C["e_olive"], C["e_olive_s"], off=(0, -2), ol=2.5)
    svg.add(Rect(20, 4, 3, 6)(fill=C["yellow"]))
    return svg


def grenade():
    svg = Svg(16, 16, CENTRE)
    svg.shaded(Ellipse(8, 9.5, 5.5, 5.5), C["e_olive"], C["e_olive_s"], off=(-1.5, -1.5), ol=2.5)
    svg.flat(Rect(6, 2, 5, 3, 1), C["gun_l"], ol=2)
    svg.add(Path("M11,3 q4,1 3,5")(stroke=INK, sw=1.5))
    return svg


def flame_puff():
    svg = Svg(32, 32, CENTRE)
    blob(svg, [(16, 17, 11), (11, 12, 6), (21, 12, 6)], C["fire_o"], C["fire_r"], ol=3)
    svg.add(Circle(15, 18, 5)(fill=C["fire_y"]))
    return svg


def weapons():
    return {
        "pistol": pistol(),
        "semiauto_rifle": long_gun(80, 28, (30, 20), "wood", "gun", 28, mag="straight"),
        "fullauto_rifle": long_gun(80, 32, (28, 20), "gun", "gun", 26, mag="curved"),
        "shotgun": long_gun(84, 24, (26, 16), "wood", "gun", 34, wood_front=True, double=True),
        "minigun": minigun(),
        "sniper_rifle": long_gun(104, 30, (34, 22), "e_olive", "e_olive", 48, mag="straight", scope=True),
        "rocket_launcher": rocket_launcher(),
        "grenade_launcher": grenade_launcher(),
        "knife": knife(),
        "currency_blaster": blaster("currency"),
        "infinite_blaster": blaster("infinite"),
        "special_weapon": blaster("special"),
        "flamethrower": flamethrower(),
        "bullet": bullet(),
        "pellet": pellet(),
        "rocket": rocket(),
        "grenade": grenade(),
        "flame_puff": flame_puff(),
    }


# ---------------------------------------------------------------- effects

def blob(svg, circles, fill, shade, ol=OL, off=(-5, -5), opacity=None):
    """A cloud made of circles with one outline around the union."""
    op = f' opacity="{opacity}"' if opacity is not None else ""
    svg.add(f"<g{op}>")
    if ol:
        for x, y, r in circles:
            svg.add(Circle(x, y, r + ol / 2)(fill=INK))
    cid = svg.uid()
    svg.defs.append(f'<clipPath id="{cid}">' + "".join(Circle(x, y, r)(fill="#000") for x, y, r in circles) + "</clipPath>")
    for x, y, r in circles:
        svg.add(Circle(x, y, r)(fill=shade))
    svg.add(f'<g clip-path="url(#{cid})">' + "".join(Circle(x + off[0], y + off[1], r)(fill=fill) for x, y, r in circles)
            + "</g>")
    svg.add("</g>")


def ring(cx, cy, r, n, rr, phase=0):
    return [(cx + r * math.cos(2 * math.pi * i / n + phase), cy + r * math.sin(2 * math.pi * i / n + phase), rr)
            for i in range(n)]


def explosion_frames():
    out = {}
    c = 64
    # 0: flash
    s = Svg(128, 128, CENTRE)
    s.flat(Poly(star_points(c, c, 34, 14, 8, rot=-90)), C["fire_y"], ol=3)
    s.add(Circle(c, c, 12)(fill=C["white"]))
    out["explosion_0"] = s
    # 1: fireball
    s = Svg(128, 128, CENTRE)
    blob(s, [(c, c, 28)] + ring(c, c, 26, 7, 14), C["fire_o"], C["fire_r"])
    blob(s, [(c - 3, c - 3, 16)] + ring(c - 3, c - 3, 12, 5, 8, 0.5), C["fire_y"], C["fire_o"], ol=0)
    s.add(Circle(c - 6, c - 6, 7)(fill=C["white"]))
    out["explosion_1"] = s
    # 2: full blast
    s = Svg(128, 128, CENTRE)
    blob(s, [(c, c, 34)] + ring(c, c, 36, 8, 18, 0.3), C["fire_o"], C["fire_r"])
    blob(s, [(c - 4, c - 2, 22)] + ring(c - 4, c - 2, 18, 6, 10), C["fire_y"], C["fire_o"], ol=0)
    out["explosion_2"] = s
    # 3: fire turning to smoke
    s = Svg(128, 128, CENTRE)
    blob(s, ring(c, c - 4, 38, 8, 17, 0.1) + [(c, c - 4, 30)], C["smoke_l"], C["smoke"])
    blob(s, [(c, c + 4, 24)] + ring(c, c + 4, 20, 6, 12, 0.4), C["fire_o"], C["fire_r"], ol=3)
    s.add(Circle(c - 4, c + 2, 9)(fill=C["fire_y"]))
    out["explosion_3"] = s
    # 4: smoke with embers
    s = Svg(128, 128, CENTRE)
    blob(s, ring(c, c - 10, 36, 7, 18, 0.6) + [(c, c - 10, 26)], C["smoke"], C["smoke_s"])
    for x, y, r in ((c - 10, c + 6, 5), (c + 12, c - 2, 4), (c + 2, c + 14, 3)):
        s.add(Circle(x, y, r)(fill=C["fire_o"], stroke=INK, sw=2))
    out["explosion_4"] = s
    # 5: thinning smoke
    s = Svg(128, 128, CENTRE)
    blob(s, ring(c, c - 14, 30, 7, 15, 0.9) + [(c, c - 14, 18)], C["smoke_l"], C["smoke"], ol=3, opacity=0.55)
    out["explosion_5"] = s
    return out


def muzzle_flash(i):
    W, H = 40, 28
    svg = Svg(W, H, (0.0, 0.5))
    if i == 0:
        p = [(2, 8), (16, 6), (14, 1), (28, 9), (38, 14), (28, 19), (14, 27), (16, 22), (2, 20)]
    else:
        p = [(2, 10), (10, 4), (20, 9), (34, 6), (26, 14), (34, 22), (20, 19), (10, 24), (2, 18)]
    svg.flat(Poly(p), C["fire_o"], ol=3)
    inner = [(4, 11), (14, 10), (22, 14), (14, 18), (4, 17)]
    svg.add(Poly(inner)(fill=C["fire_y"]))
    svg.add(Ellipse(8, 14, 5, 3)(fill=C["white"]))
    return svg


def effects():
    out = explosion_frames()
    out["muzzle_flash_0"] = muzzle_flash(0)
    out["muzzle_flash_1"] = muzzle_flash(1)
    s = Svg(24, 24, CENTRE)
    s.flat(Poly(star_points(12, 12, 11, 3.5, 4, rot=-90)), C["fire_y"], ol=2.5)
    s.add(Circle(12, 12, 2.5)(fill=C["white"]))
    out["impact_spark"] = s
    # A boss's warning: a tall "!" whose origin lies 0.75 units below it, so that the mark, placed at
    # the height of the boss's head, is drawn clear above it.
    s = Svg(32, 80, (0.5, -0.6))
    s.shaded(Poly([(5, 3), (27, 3), (20, 55), (12, 55)]), C["fire_y"], C["fire_o"], off=(-3, -3), ol=3)
    s.shaded(Circle(16, 68, 8.5), C["fire_y"], C["fire_o"], off=(-2, -2), ol=3)
    out["warning_mark"] = s
    # An ordinary enemy's warning: the same "!" at about two thirds of the size, its origin 0.6 units
    # below it, so that a mark placed at the enemy's eyes or a little lower is drawn clear above its head.
    s = Svg(24, 56, (0.5, -0.7))
    s.shaded(Poly([(3.5, 2.5), (20.5, 2.5), (15, 38), (9, 38)]), C["fire_y"], C["fire_o"], off=(-2, -2), ol=2.5)
    s.shaded(Circle(12, 47, 6.5), C["fire_y"], C["fire_o"], off=(-1.5, -1.5), ol=2.5)
    out["notice_mark"] = s
    s = Svg(12, 16, CENTRE)
    s.shaded(Path("M6,1 Q10,8 10,11 A4,4 0 0 1 2,11 Q2,8 6,1 Z"), C["blood"], C["blood_s"], off=(-1.5, -1.5), ol=2)
    out["blood_drop"] = s
    s = Svg(48, 48, CENTRE)
    blob(s, [(24, 26, 14), (14, 22, 9), (34, 22, 9), (24, 14, 9)], C["smoke_l"], C["smoke"], ol=3, off=(-3, -3))
    out["smoke_puff"] = s
    s = Svg(16, 8, CENTRE)
    s.shaded(Poly([(1, 3), (12, 1), (15, 4), (9, 7), (2, 6)]), C["wood"], C["wood_s"], off=(0, -2), ol=2)
    out["wood_splinter"] = s
    return out


# ---------------------------------------------------------------- interface

def icon_arrow(cx, cy, direction):
    if direction == "left":
        p = [(cx - 26, cy), (cx + 2, cy - 26), (cx + 2, cy - 11), (cx + 24, cy - 11), (cx + 24, cy + 11),
             (cx + 2, cy + 11), (cx + 2, cy + 26)]
    elif direction == "right":
        p = [(cx + 26, cy), (cx - 2, cy - 26), (cx - 2, cy - 11), (cx - 24, cy - 11), (cx - 24, cy + 11),
             (cx - 2, cy + 11), (cx - 2, cy + 26)]
    else:
        p = [(cx, cy - 28), (cx + 26, cy), (cx + 11, cy), (cx + 11, cy + 24), (cx - 11, cy + 24),
             (cx - 11, cy), (cx - 26, cy)]
    return Poly(p)(fill=C["white"], stroke=INK, sw=4)


def icon(kind, cx, cy):
    w = C["white"]
    if kind in ("left", "right", "jump"):
        return icon_arrow(cx, cy, "up" if kind == "jump" else kind)
    if kind == "shoot":
        s = Circle(cx, cy, 22)(fill="none", stroke=INK, sw=12) + Circle(cx, cy, 22)(fill="none", stroke=w, sw=5)
        for a in (0, 90, 180, 270):
            x0, y0 = polar(cx, cy, 12, a)
            x1, y1 = polar(cx, cy, 32, a)
            s += Path(f"M{f(x0)},{f(y0)} L{f(x1)},{f(y1)}")(stroke=INK, sw=12)
            s += Path(f"M{f(x0)},{f(y0)} L{f(x1)},{f(y1)}")(stroke=w, sw=5)
        return s + Circle(cx, cy, 5)(fill=C["e_red"], stroke=INK, sw=3)
    if kind == "item":
        return (Ellipse(cx, cy + 6, 20, 21)(fill=w, stroke=INK, sw=4) + Rect(cx - 8, cy - 24, 16, 10, 2)(fill=w, stroke=INK, sw=4)
                + Path(f"M{cx + 8},{cy - 20} q14,0 14,16")(stroke=INK, sw=4)
                + Path(f"M{cx - 12},{cy} L{cx + 12},{cy} M{cx - 14},{cy + 12} L{cx + 14},{cy + 12}")(stroke=INK, sw=3))
    if kind == "switch":
        s = ""
        for rot in (0, 180):
            d = (f"M{cx - 24},{cy - 4} A24,24 0 0 1 {cx + 18},{cy - 16}")
            head = Poly([(cx + 10, cy - 28), (cx + 30, cy - 20), (cx + 16, cy - 4)])
            g = f'<g transform="rotate({rot} {cx} {cy})">'
            s += g + Path(d)(stroke=INK, sw=13) + Path(d)(stroke=w, sw=6) + head(fill=w, stroke=INK, sw=4) + "</g>"
        return s
    if kind == "pause":
        return Rect(cx - 20, cy - 24, 14, 48, 3)(fill=w, stroke=INK, sw=4) + Rect(cx + 6, cy - 24, 14, 48, 3)(fill=w, stroke=INK, sw=4)
    raise ValueError(kind)


def button(kind, pressed):
    svg = Svg(128, 128, CENTRE)
    base, shade = (C["ui"], C["ui_s"]) if not pressed else (C["ui_s"], C["ui_s"])
    if not pressed:
        svg.add(Circle(64, 66, 56)(fill=INK))
        svg.add(Circle(64, 66, 52)(fill=shade))
        cy = 60
        svg.shaded(Circle(64, cy, 52), C["ui_l"], base, off=(0, 4), ol=0)
        svg.add(Circle(64, cy, 54)(fill="none", stroke=INK, sw=4))
    else:
        cy = 66
        svg.add(Circle(64, cy, 56)(fill=INK))
        svg.add(Circle(64, cy, 52)(fill=base))
    # the item button's face stays plain: the display lays the equipped item's own picture over it
    if kind != "item":
        svg.add(icon(kind, 64, cy) if not pressed else f'<g opacity="0.8">{icon(kind, 64, cy)}</g>')
    return svg


def heart(kind):
    svg = Svg(48, 44, CENTRE)
    d = "M24,40 C14,32 4,25 4,14 A10,10 0 0 1 24,10 A10,10 0 0 1 44,14 C44,25 34,32 24,40 Z"
    shape = Path(d)
    if kind == "empty":
        svg.shaded(shape, "#5a4a5e", "#46384a", off=(-3, -3))
    elif kind == "full":
        svg.shaded(shape, C["e_red"], C["e_red_s"], off=(-4, -4), inner=Ellipse(15, 15, 5, 4)(fill="#ff9c8a"))
    else:
        inner = Rect(24, 0, 24, 44)(fill="#5a4a5e") + Ellipse(15, 15, 5, 4)(fill="#ff9c8a")
        svg.shaded(shape, C["e_red"], C["e_red_s"], off=(-4, -4), inner=inner)
        svg.add(Path("M24,10 L24,40")(stroke=INK, sw=3))
    return svg


def cash_icon():
    svg = Svg(48, 48, CENTRE)
    for i, y in enumerate((22, 16, 10)):
        svg.shaded(Rect(4, y, 40, 22, 3), C["cash"], C["cash_s"], off=(-2, -3), ol=3)
    svg.add(Ellipse(24, 21, 7, 7)(fill=C["cash_s"], stroke=INK, sw=2))
    svg.add(f'<text x="24" y="26" text-anchor="middle" font-family="DejaVu Sans" font-weight="bold" font-size="13" '
            f'fill="{C["white"]}">$</text>')
    return svg


def quork_coin():
    svg = Svg(48, 48, CENTRE)
    svg.shaded(Circle(24, 24, 20), C["quork"], C["quork_s"], off=(-3, -3))
    svg.add(Circle(24, 24, 13)(fill="none", stroke=C["quork_s"], sw=3))
    svg.add(f'<text x="24" y="31" text-anchor="middle" font-family="DejaVu Sans" font-weight="bold" font-size="20" '
            f'fill="{C["quork_l"]}" stroke="{INK}" stroke-width="1.2">Q</text>')
    svg.add(Ellipse(16, 14, 4, 3)(fill=C["quork_l"]))
    return svg


def panel():
    svg = Svg(96, 96, CENTRE)
    svg.add(Rect(2, 2, 92, 92, 16)(fill=C["ui_s"], stroke=INK, sw=4))
    svg.add(Rect(10, 10, 76, 76, 10)(fill=C["ui"]))
    svg.add(Path("M18,8 L78,8")(stroke=C["ui_l"], sw=3))
    return svg


def star(filled=True):
    svg = Svg(64, 64, CENTRE)
    p = star_points(32, 34, 29, 13)
    if filled:
        svg.shaded(Poly(p), C["gold"], C["gold_s"], off=(-4, -4), inner=Poly(star_points(28, 28, 9, 4))(fill=C["gold_l"]))
    else:
        svg.shaded(Poly(p), "#6b6575", "#57515f", off=(-4, -4))
    return svg


def skull_badge(step):
    """The difficulty of one step: a skull on a round badge that darkens and gains horns as it climbs."""
    svg = Svg(96, 96, CENTRE)
    rims = [("#5fae4a", "#3f7f30"), ("#e0b030", "#a87e1c"), ("#e07a2a", "#a8531a"), ("#c43a2a", "#8e2619"), ("#7a2a8e", "#561c64")]
    fill, shade = rims[step - 1]
    svg.shaded(Circle(48, 50, 42), fill, shade, off=(-4, -4))
    if step >= 3:
        for side in (-1, 1):
            x = 48 + side * 22
            svg.shaded(Poly([(x - side * 6, 36), (x + side * 18, 6), (x + side * 10, 38)]), "#efe6d2", "#c9bca0", off=(0, -2), ol=3)
    svg.shaded(Path("M26,44 A22,22 0 0 1 70,44 L70,56 Q70,62 62,64 L62,72 L34,72 L34,64 Q26,62 26,56 Z"), "#efe6d2", "#c9bca0", off=(-3, -3), ol=3)
    svg.add(Ellipse(38, 50, 6, 7)(fill=INK), Ellipse(58, 50, 6, 7)(fill=INK))
    svg.add(Poly([(48, 56), (44, 63), (52, 63)])(fill=INK))
    svg.add(Path("M40,66 L40,72 M48,66 L48,72 M56,66 L56,72")(stroke=INK, sw=2))
    for i in range(step):
        x = 48 + (i - (step - 1) / 2) * 12
        svg.add(Circle(x, 86, 4)(fill=C["gold"], stroke=INK, sw=2))
    return svg


def shield_icon():
    svg = Svg(64, 64, CENTRE)
    d = "M32,4 L56,12 Q56,42 32,60 Q8,42 8,12 Z"
    svg.shaded(Path(d), C["steel"], C["steel_s"], off=(-4, -4), inner=Path("M32,12 L48,17 Q48,38 32,51 Z")(fill=C["steel_l"]))
    svg.add(Path("M32,10 L32,54")(stroke=INK, sw=2))
    return svg


def boot_icon():
    svg = Svg(64, 64, CENTRE)
    for i, y in enumerate((20, 30, 40)):
        svg.add(Path(f"M{4 + i * 2},{y} L{16 + i * 2},{y}")(stroke=C["white"], sw=4))
    d = "M24,6 L42,6 L42,36 Q58,38 60,50 L60,56 L22,56 Z"
    svg.shaded(Path(d), C["wood"], C["wood_s"], off=(-3, -3))
    svg.add(Rect(20, 54, 42, 6, 2)(fill=INK))
    svg.add(Path("M26,16 L40,16 M26,24 L40,24")(stroke=C["wood_s"], sw=3))
    return svg


def ui():
    out = {}
    for kind in ("left", "right", "jump", "shoot", "item", "switch", "pause"):
        out[f"button_{kind}"] = button(kind, False)
        out[f"button_{kind}_pressed"] = button(kind, True)
    for k in ("full", "half", "empty"):
        out[f"heart_{k}"] = heart(k)
    out["cash"] = cash_icon()
    out["quork_coin"] = quork_coin()
    out["panel"] = panel()
    out["star"] = star()
    out["star_empty"] = star(False)
    for step in range(1, 6):
        out[f"difficulty_{step}"] = skull_badge(step)
    out["stat_resistance"] = shield_icon()
    out["stat_physique"] = boot_icon()
    return out
