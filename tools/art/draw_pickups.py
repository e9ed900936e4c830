"""Power-up icons and the simple collectibles: the Pickups sheet.

Every power-up is a round badge: the ring tells the family (orange: changes your bullets, blue: changes
you, purple: changes the enemies or the world), the glyph inside tells the kind.
"""

from svglib import INK, C, Svg, Circle, Ellipse, Poly, Path, Rect, star_points, polar

S = 40          # icon size in pixels
CX = CY = 20
RING = {"bullet": ("fire_o", "fire_r"), "player": ("p_shirt", "p_shirt_s"), "world": ("quork", "quork_s")}


def badge(family):
    svg = Svg(S, S)
    base, shade = RING[family]
    svg.shaded(Circle(CX, CY, 17), C[base], C[shade], off=(-2, -2), ol=3)
    svg.flat(Circle(CX, CY, 12.5), C["white"], ol=2)
    return svg


def bullet(svg, x, y, length=14, angle=0, color="gold", scale=1.0):
    """A cartridge pointing right from (x, y) before rotation about its centre."""
    w, h = length * scale, 6 * scale
    svg.begin(f"rotate({angle} {x + w / 2} {y})")
    svg.flat(Path(f"M{x},{y - h / 2} h{w * 0.6} q{w * 0.4},0 {w * 0.4},{h / 2} q0,{h / 2} -{w * 0.4},{h / 2} "
                  f"h-{w * 0.6} Z"), C[color], ol=2)
    svg.add(Rect(x, y - h / 2, w * 0.25, h)(fill=C[color + "_s"] if color + "_s" in C else C["gold_s"],
                                           stroke=INK, sw=1.5))
    svg.end()


def heart(svg, cx, cy, r, color="blood"):
    svg.flat(Path(f"M{cx},{cy + r} C{cx - 2 * r},{cy - 0.2 * r} {cx - r},{cy - 1.4 * r} {cx},{cy - 0.5 * r} "
                  f"C{cx + r},{cy - 1.4 * r} {cx + 2 * r},{cy - 0.2 * r} {cx},{cy + r} Z"), C[color], ol=2)


def bolt(svg, cx, cy, s=1.0, color="yellow"):
    p = [(cx + 2 * s, cy - 9 * s), (cx - 5 * s, cy + 1 * s), (cx, cy + 1 * s), (cx - 2 * s, cy + 9 * s),
         (cx + 5 * s, cy - 1 * s), (cx, cy - 1 * s)]
    svg.flat(Poly(p), C[color], ol=2)


def arrow(svg, x0, y0, x1, y1, color="ink", w=2.5):
    col = INK if color == "ink" else C[color]
    svg.add(Path(f"M{x0},{y0} L{x1},{y1}")(stroke=col, sw=w))
    import math
    a = math.atan2(y1 - y0, x1 - x0)
    for da in (2.5, -2.5):
        hx, hy = x1 - 4 * math.cos(a + da / 5), y1 - 4 * math.sin(a + da / 5)
        svg.add(Path(f"M{x1},{y1} L{hx:.1f},{hy:.1f}")(stroke=col, sw=w))


def clock(svg, cx, cy, r):
    svg.flat(Circle(cx, cy, r), C["white"], ol=2)
    svg.add(Path(f"M{cx},{cy} L{cx},{cy - r * 0.7} M{cx},{cy} L{cx + r * 0.5},{cy}")(stroke=INK, sw=1.8))


def skull(svg, cx, cy, s=1.0):
    svg.flat(Path(f"M{cx - 6 * s},{cy + 2 * s} q-1,-10 {6 * s},-10 q{7 * s},0 {6 * s},10 l-2,1 v4 h-8 v-4 Z"),
             C["white"], ol=2)
    svg.add(Circle(cx - 2.5 * s, cy - 1 * s, 1.8 * s)(fill=INK), Circle(cx + 2.5 * s, cy - 1 * s, 1.8 * s)(fill=INK))


def icons():
    out = {}

    def icon(name, family):
        svg = badge(family)
        out[name] = svg
        return svg

    # ---- bullets
    s = icon("bloody_bullets", "bullet")
    bullet(s, 10, 21, 16)
    s.flat(Path("M27,10 q3,5 0,7 q-3,-2 0,-7 Z"), C["blood"], ol=1.5)
    s = icon("bullethead", "bullet")
    bullet(s, 9, 25, 14)
    bullet(s, 17, 15, 12, angle=-90)
    s = icon("bullet_speed", "bullet")
    bullet(s, 15, 20, 14)
    s.add(Path("M7,16 h6 M5,20 h8 M7,24 h6")(stroke=INK, sw=2))
    s = icon("c4_bullet", "bullet")
    s.flat(Poly(star_points(20, 20, 10, 5, n=8)), C["fire_y"], ol=2)
    bullet(s, 12, 20, 14, color="barrel")
    s = icon("double_damage", "bullet")
    bullet(s, 9, 20, 12)
    s.add(Path("M24,15 l6,10 M30,15 l-6,10")(stroke=C["e_red"], sw=3))
    s = icon("double_percentage_shot", "bullet")
    bullet(s, 10, 16, 14)
    bullet(s, 10, 25, 14, color="steel")
    s.add(Path("M27,22 l5,6")(stroke=INK, sw=1.5), Circle(27.5, 23, 1.3)(fill=INK), Circle(31.5, 27, 1.3)(fill=INK))
    s = icon("double_shot", "bullet")
    bullet(s, 12, 16, 16)
    bullet(s, 12, 25, 16)
    s = icon("evolution", "bullet")
    bullet(s, 8, 22, 7, scale=0.7)
    bullet(s, 15, 21, 9, scale=0.9)
    bullet(s, 22, 20, 11, scale=1.2)
    s = icon("fat_bullets", "bullet")
    s.add(Path("M9,14 q8,-2 14,9")(stroke=INK, sw=1.5, extra='stroke-dasharray="2,2"'))
    s.flat(Circle(24, 25, 5), C["gun_l"], ol=2)
    s = icon("ghost_bullets", "bullet")
    s.flat(Rect(18, 11, 4, 18), C["terracotta"] if "terracotta" in C else C["wood"], ol=2)
    bullet(s, 8, 20, 12, color="cyan")
    bullet(s, 22, 20, 10, color="cyan")
    s = icon("magic_mirror", "bullet")
    s.flat(Rect(18, 10, 4, 20, 2), C["cyan_l"], ol=2)
    bullet(s, 22, 20, 10)
    bullet(s, 8, 20, 10, angle=180)
    s = icon("percent_instakill", "bullet")
    skull(s, 20, 21)
    s = icon("piercing_bullet", "bullet")
    for x in (13, 20, 27):
        s.flat(Rect(x - 1.5, 13, 3, 14), C["e_olive"], ol=1.5)
    bullet(s, 8, 20, 24, color="steel", scale=0.8)
    s = icon("poison_bullets", "bullet")
    s.flat(Path("M20,9 q8,10 6,14 a6.5,6.5 0 0 1 -12,0 q-2,-4 6,-14 Z"), C["green"], ol=2)
    s.add(Circle(18, 21, 1.7)(fill=C["white"]))
    s = icon("stone_bullet", "bullet")
    s.flat(Path("M11,24 l3,-8 l8,-3 l7,4 l1,8 l-7,4 l-9,-1 Z"), C["smoke_l"], ol=2)
    s.add(Path("M17,19 l4,2 M22,24 l3,-2")(stroke=C["smoke_s"], sw=1.5))
    s = icon("the_spiral", "bullet")
    s.add(Path("M20,20 m0,-1 a1,1 0 1 1 -1,2 a3,3 0 1 1 4,-3 a5,5 0 1 1 -7,5 a7.5,7.5 0 1 1 11,-8")
          (stroke=C["fire_r"], sw=2.5))
    s = icon("the_stair", "bullet")
    s.add(Path("M9,28 h6 v-5 h6 v-5 h6 v-5 h5")(stroke=INK, sw=2.5))
    bullet(s, 10, 25, 7, scale=0.7)
    bullet(s, 22, 15, 7, scale=0.7)
    s = icon("the_wave", "bullet")
    s.add(Path("M7,20 q3.25,-8 6.5,0 t6.5,0 t6.5,0 t6.5,0")(stroke=C["water"], sw=3))
    s = icon("tripple_shot", "bullet")
    bullet(s, 12, 13, 14)
    bullet(s, 14, 20, 14)
    bullet(s, 12, 27, 14)

    # ---- the player
    s = icon("ammo_refill", "player")
    for x in (12, 18, 24):
        bullet(s, x, 20, 14, angle=-90, scale=0.9)
    s = icon("barbed_wire_immune", "player")
    s.add(Path("M8,22 l24,-4")(stroke=C["steel_s"], sw=2))
    s.add(Path("M13,18 l3,6 M16,18 l-3,6 M25,16 l3,6 M28,16 l-3,6")(stroke=INK, sw=1.5))
    s.flat(Path("M20,9 l8,3 v6 q0,7 -8,11 q-8,-4 -8,-11 v-6 Z"), C["green"], opacity=0.85, ol=2)
    s = icon("cactus_vest", "player")
    s.flat(Path("M13,12 l4,-2 q3,3 6,0 l4,2 l0,17 h-14 Z"), C["cactus"] if "cactus" in C else C["green_s"], ol=2)
    s.add(Path("M15,16 l-3,-1 M25,16 l3,-1 M15,22 l-3,0 M25,22 l3,0 M20,25 l0,3")(stroke=INK, sw=1.5))
    s = icon("fin_boots", "player")
    s.flat(Path("M14,10 h7 v12 l10,4 v4 h-19 Z"), C["cyan"], ol=2)
    s.add(Path("M12,30 l-3,2 M31,30 l3,2")(stroke=INK, sw=2))
    s = icon("haste", "player")
    s.flat(Path("M15,11 h7 v11 l8,3 v4 h-17 Z"), C["p_band"], ol=2)
    s.add(Path("M5,15 h6 M4,20 h7 M6,25 h5")(stroke=INK, sw=2))
    s = icon("hp_on_kill", "player")
    skull(s, 15, 22, 0.8)
    heart(s, 27, 18, 5)
    s = icon("immune_percentage", "player")
    s.flat(Path("M20,9 l9,3 v7 q0,7 -9,12 q-9,-5 -9,-12 v-7 Z"), C["steel"], ol=2)
    s.add(Path("M16,23 l8,-8")(stroke=INK, sw=1.5), Circle(16.5, 16.5, 1.6)(fill=INK), Circle(23.5, 22.5, 1.6)(fill=INK))
    s = icon("improve_stats", "player")
    s.add(Path("M20,30 v-18")(stroke=C["green_s"], sw=4))
    s.flat(Poly([(12, 18), (20, 9), (28, 18)]), C["green"], ol=2)
    s = icon("thorn_aura", "player")
    s.flat(Poly(star_points(20, 20, 11, 7, n=12)), C["e_red"], ol=2)
    s.flat(Circle(20, 20, 5), C["p_shirt"], ol=1.5)
    s = icon("jetpack", "player")
    s.flat(Rect(12, 10, 7, 14, 2), C["steel"], ol=2)
    s.flat(Rect(21, 10, 7, 14, 2), C["steel"], ol=2)
    s.flat(Path("M13,25 q2.5,7 5,0 Z M22,25 q2.5,7 5,0 Z"), C["fire_o"], ol=1.5)
    s = icon("pay_to_win", "player")
    s.flat(Circle(20, 20, 9), C["gold"], ol=2)
    s.add(f'<text x="20" y="25" font-family="DejaVu Sans" font-weight="bold" font-size="14" '
          f'text-anchor="middle" fill="{C["gold_s"]}">$</text>')
    s = icon("rage", "player")
    s.flat(Path("M11,28 q-2,-9 5,-15 q0,5 3,6 q1,-6 6,-10 q-1,6 3,9 q3,4 0,10 Z"), C["fire_r"], ol=2)
    s.flat(Path("M16,28 q0,-5 4,-7 q4,3 3,7 Z"), C["fire_y"], ol=1.5)
    s = icon("shrink", "player")
    arrow(s, 9, 9, 16, 16)
    arrow(s, 31, 31, 24, 24)
    s.flat(Rect(17, 17, 6, 6, 1), C["p_shirt"], ol=1.5)
    s = icon("supply_drop", "player")
    s.flat(Rect(12, 16, 16, 13, 2), C["wood"], ol=2)
    s.add(Path("M12,22 h16 M20,16 v13")(stroke=C["wood_d"], sw=1.5))
    s.add(Path("M14,16 l6,-7 l6,7")(stroke=INK, sw=1.5))
    s = icon("stubbi", "player")
    s.flat(Path("M12,26 l6,-14 h5 l5,14 Z"), C["e_brown"], ol=2)
    s.add(Path("M14,22 h12")(stroke=C["wood_d"], sw=1.5))

    # ---- the enemies and the world
    s = icon("change_enemy_stats", "world")
    s.flat(Path("M11,21 q0,-10 9,-10 q9,0 9,10 Z"), C["e_helmet"], ol=2)
    arrow(s, 20, 22, 20, 31, color="e_red")
    s = icon("chest", "world")
    s.flat(Rect(10, 17, 20, 12, 2), C["wood"], ol=2)
    s.flat(Path("M10,18 q0,-8 10,-8 q10,0 10,8 Z"), C["wood_s"], ol=2)
    s.flat(Rect(18, 18, 4, 5, 1), C["gold"], ol=1.5)
    s = icon("flashbang", "world")
    s.flat(Poly(star_points(20, 20, 11, 5, n=10)), C["fire_y"], ol=2)
    s.flat(Circle(20, 20, 4), C["white"], ol=1.5)
    s = icon("the_glitch", "world")
    for i, col in enumerate(("cyan", "quork", "e_red", "green")):
        s.add(Rect(10 + (i % 2) * 3, 11 + i * 5, 17 - (i % 3) * 3, 4)(fill=C[col]))
    s = icon("time_dialation", "world")
    clock(s, 20, 20, 9)
    s.add(Path("M10,30 q10,5 20,0")(stroke=C["quork_s"], sw=2))
    return out


def collectibles():
    out = {}
    cash = Svg(40, 28)
    cash.shaded(Rect(3, 5, 34, 18, 2), C["cash"], C["cash_s"], off=(-2, -2), ol=3)
    cash.flat(Ellipse(20, 14, 5, 6), C["cash_s"], ol=0)
    cash.add(f'<text x="20" y="19" font-family="DejaVu Sans" font-weight="bold" font-size="13" '
             f'text-anchor="middle" fill="{C["white"]}">$</text>')
    out["cash"] = cash
    hp = Svg(36, 34)
    hp.shaded(Path("M18,31 C0,19 3,3 18,10 C33,3 36,19 18,31 Z"), C["blood"], C["blood_s"], off=(-2, -2), ol=3)
    hp.add(Ellipse(11, 12, 3, 2)(fill=C["white"], opacity=0.7))
    out["health"] = hp
    ammo = Svg(40, 32)
    ammo.shaded(Rect(3, 10, 34, 19, 2), C["e_olive"], C["e_olive_s"], off=(-2, -2), ol=3)
    ammo.flat(Rect(3, 7, 34, 6, 1), C["e_helmet"], ol=3)
    for x in (10, 17, 24):
        ammo.flat(Path(f"M{x},9 v-6 q3,-3 6,0 v6 Z"), C["gold"], ol=2)
    ammo.add(Rect(14, 17, 12, 6, 1)(fill=C["yellow"], stroke=INK, sw=1.5))
    out["ammo"] = ammo
    stand = Svg(44, 20)
    stand.shaded(Path("M4,18 L8,6 L36,6 L40,18 Z"), C["steel"], C["steel_s"], off=(-2, -2), ol=3)
    stand.flat(Rect(6, 2, 32, 6, 2), C["ui_l"], ol=3)
    out["stand"] = stand
    pole = Svg(12, 148)
    pole.shaded(Rect(3, 2, 6, 146), C["steel"], C["steel_s"], off=(-2, 0), ol=2)
    out["pole"] = pole
    ring = Svg(150, 150)
    ring.add(Circle(75, 75, 66)(stroke=C["e_red"], sw=4, extra='stroke-dasharray="10,8"'))
    ring.add(Circle(75, 75, 70)(stroke=INK, sw=1.5, opacity=0.5))
    out["thorn_aura_ring"] = ring
    return out


def sheet():
    out = icons()
    out.update(collectibles())
    return out
