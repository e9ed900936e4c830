"""The two bosses, their projectiles and the reinforced wall of the second boss's level.

Both bosses are drawn on the shared rig at 1.5 times a soldier's size, facing right like every
character (their templates mirror them to face the player)."""

from svglib import INK, C, Svg, Circle, Ellipse, Poly, Path, Rect, f
import rig
from draw_items import blob
from rig import pose, Look

BOSS_SCALE = 1.5
# Boss frames: 256 x 256 px, the feet 6 px above the bottom, the pivot at the feet.
BW, BH, BFOOT = 256, 256, 6

MEGAGUN = Look("e_red", "e_black", head="bald", vest="e_black", face="angry", girth=1.35, scale=BOSS_SCALE,
               belt="e_brown", sleeve="skin")
MEGAROCKET = Look("e_olive", "e_khaki", head="helmet_goggles", vest="e_black", face="angry", girth=1.2,
                  scale=BOSS_SCALE)


def boss_frame(draw_fn, ox=None, w=BW, h=BH, foot=BFOOT):
    """The pivot is at the feet, `ox` px from the left edge (the frame's centre unless given)."""
    ox = w / 2 if ox is None else ox
    svg = Svg(w, h, (ox / w, foot / h))
    draw_fn(svg, ox, h - foot)
    return svg


def gunner_frame(draw_fn):
    """Room in front for the long gun and its muzzle flash."""
    return boss_frame(draw_fn, ox=120, w=352)


def flying_frame(draw_fn):
    """Room below the feet for the jet flames."""
    return boss_frame(draw_fn, h=320, foot=70)


# ---- Megagun Man ----

def megagun(cv, j, spin=0, flash=False):
    """A six-barrel gun held low at the hip with both hands, its drum magazine below."""
    svg = cv.svg
    hand = cv.p(j["fa"][2])
    x, y = hand[0] - 30, hand[1] - 10
    # the ammunition belt from the drum over the shoulder
    sh = cv.p(j["shoulder"])
    svg.line([(x + 6, y + 20), (sh[0] - 14, sh[1] + 6)], 6, C["gold_s"], ol=2)
    # drum and body
    svg.shaded(Circle(x + 6, y + 22, 12), C["gun"], C["gun_s"], off=(-3, -3), ol=3)
    svg.shaded(Rect(x - 6, y - 6, 40, 22, 5), C["gun"], C["gun_s"], off=(-3, -3), ol=3)
    svg.flat(Rect(x + 10, y - 12, 14, 7, 2), C["gun_l"], ol=2)          # handle on top
    # the barrel cluster: three visible barrels, shifted with the spin
    for k in range(3):
        yy = y - 2 + ((k * 6 + spin) % 16)
        svg.flat(Rect(x + 34, yy, 40, 5, 2), C["steel"] if k != 1 else C["steel_l"], ol=2)
    svg.flat(Rect(x + 32, y - 4, 6, 24, 2), C["gun_s"], ol=2)           # barrel collars
    svg.flat(Rect(x + 60, y - 4, 6, 24, 2), C["gun_s"], ol=2)
    if flash:
        mx, my = x + 76, y + 8
        svg.flat(Poly([(mx, my - 12), (mx + 14, my - 5), (mx + 30, my), (mx + 14, my + 5), (mx, my + 12),
                       (mx + 6, my)]), C["fire_o"], ol=2)
        svg.add(Poly([(mx + 2, my - 6), (mx + 18, my), (mx + 2, my + 6), (mx + 6, my)])(fill=C["fire_y"]))


def bandolier(cv, j):
    a = cv.p(rig.add(j["shoulder"], (-10, 6)))
    b = cv.p(rig.add(j["hip"], (18, 6)))
    cv.svg.line([a, b], 7, C["e_brown"], ol=2)
    for t in (0.25, 0.45, 0.65, 0.85):
        x, y = a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t
        cv.svg.flat(Rect(x - 2, y - 5, 4, 9, 1), C["gold"], ol=1.5)


def megagun_bomb_in_hand(cv, j):
    h = cv.p(j["ba"][2])
    bomb_shape(cv.svg, h[0], h[1] - 8, 9)


def bomb_shape(svg, x, y, r):
    svg.shaded(Circle(x, y, r), C["e_black"], C["e_black_s"], off=(-2, -2), ol=2)
    svg.add(Rect(x - r * 0.9, y - 2, r * 1.8, 4)(fill=C["e_red"]))
    svg.flat(Rect(x - 2, y - r - 5, 4, 5, 1), C["steel"], ol=1.5)
    svg.add(Circle(x + 1, y - r - 7, 2.5)(fill=C["fire_y"]))


def megagun_frames():
    out = {}
    look = MEGAGUN
    hold = dict(fl=(14, 6), bl=(-14, -6), fa=(15, 30), ba=(30, 45), face="angry")
    for i in range(2):
        p = pose(**hold)
        p["tilt"] = 2 * i
        p["hip"] -= 2 * i
        out[f"megagun_idle_{i}"] = gunner_frame(lambda s, x, y, p=p: rig.draw(
            s, x, y, p, look, held=bandolier, front=lambda cv, j: megagun(cv, j)))
    for i in range(2):
        p = pose(**dict(hold, lean=-5, mouth="open"))
        p["hx"] = -2 * i
        out[f"megagun_shoot_{i}"] = gunner_frame(lambda s, x, y, p=p, i=i: rig.draw(
            s, x, y, p, look, held=bandolier, front=lambda cv, j: megagun(cv, j, spin=8 * i, flash=True)))
    # the throw: the free arm swung back and up with a bomb, then forward
    wind = pose(fl=(18, 8), bl=(-18, -8), fa=(15, 30), ba=(-150, -170), lean=-8, face="angry", mouth="open")
    out["megagun_throw_0"] = gunner_frame(lambda s, x, y: rig.draw(
        s, x, y, wind, look, held=bandolier, front=lambda cv, j: (megagun(cv, j), megagun_bomb_in_hand(cv, j)),
        arms_behind=False))
    release = pose(fl=(18, 8), bl=(-18, -8), fa=(15, 30), ba=(100, 120), lean=8, face="angry", mouth="open")
    out["megagun_throw_1"] = gunner_frame(lambda s, x, y: rig.draw(
        s, x, y, release, look, held=bandolier, front=lambda cv, j: megagun(cv, j)))
    # the bomb it throws
    svg = Svg(32, 36, (0.5, 0.45))
    bomb_shape(svg, 16, 20, 10)
    out["megagun_bomb"] = svg
    return out


# ---- Megarocket Man ----

def jetpack(cv, j, flame=0):
    """Twin rocket bottles on the back; flying, they blow long flames downwards."""
    svg = cv.svg
    sh = cv.p(j["shoulder"])
    hip = cv.p(j["hip"])
    x = sh[0] - 34
    for k, dx in enumerate((0, 12)):
        shape = Rect(x + dx, sh[1] - 4, 14, hip[1] - sh[1] + 8, 6)
        svg.shaded(shape, C["steel"], C["steel_s"], off=(-3, -3), ol=3)
        svg.flat(Rect(x + dx + 2, hip[1] + 2, 10, 7, 2), C["gun"], ol=2)   # nozzle
        if flame:
            fx, fy = x + dx + 7, hip[1] + 10
            L = 26 + 10 * ((flame + k) % 2)
            svg.flat(Path(f"M{f(fx - 6)},{f(fy)} Q{f(fx)},{f(fy + L)} {f(fx + 6)},{f(fy)} Z"), C["fire_o"], ol=2)
            svg.add(Path(f"M{f(fx - 3)},{f(fy)} Q{f(fx)},{f(fy + L * 0.6)} {f(fx + 3)},{f(fy)} Z")(fill=C["fire_y"]))
    svg.flat(Rect(x + 4, sh[1] + 8, 20, 8, 2), C["e_red"], ol=2)        # the strap across both


def rocket_pod(cv, j, fired=False):
    """A box of four rockets on the shoulder, pointing forward."""
    svg = cv.svg
    sh = cv.p(j["shoulder"])
    x, y = sh[0] - 30, sh[1] - 36
    svg.shaded(Rect(x, y, 44, 26, 4), C["e_olive"], C["e_olive_s"], off=(-3, -3), ol=3,
               inner=Rect(x, y + 10, 44, 5)(fill=C["yellow"]))
    for k in range(2):
        yy = y + 5 + k * 12
        if fired and k == 0:
            blob(svg, [(x + 52, yy + 1, 6), (x + 60, yy - 3, 5)], C["smoke_l"], C["smoke"], ol=2, off=(-2, -2))
        else:
            svg.flat(Path(f"M{f(x + 44)},{f(yy - 4)} L{f(x + 50)},{f(yy - 4)} Q{f(x + 58)},{f(yy)} {f(x + 50)},{f(yy + 4)} "
                          f"L{f(x + 44)},{f(yy + 4)} Z"), C["e_red"], ol=2)
    svg.flat(Rect(x + 10, y + 24, 8, 10, 2), C["gun"], ol=2)             # the mount


def megarocket_frames():
    out = {}
    look = MEGAROCKET
    stand = dict(fl=(12, 5), bl=(-12, -5), fa=(40, 120), ba=(30, 70), face="angry")
    for i in range(2):
        p = pose(**stand)
        p["tilt"] = 2 * i
        p["hip"] -= 2 * i
        out[f"megarocket_idle_{i}"] = boss_frame(lambda s, x, y, p=p: rig.draw(
            s, x, y, p, look, back=lambda cv, j: (jetpack(cv, j), rocket_pod(cv, j))))
    fire = pose(**dict(stand, lean=-8, mouth="open"))
    out["megarocket_shoot_0"] = boss_frame(lambda s, x, y: rig.draw(
        s, x, y, fire, look, back=lambda cv, j: (jetpack(cv, j), rocket_pod(cv, j, fired=True))))
    fly = dict(fl=(25, 5), bl=(-5, -25), fa=(60, 100), ba=(-20, 40), lean=12, face="angry", mouth="open")
    for i in range(2):
        p = pose(**fly)
        out[f"megarocket_fly_{i}"] = flying_frame(lambda s, x, y, p=p, i=i: rig.draw(
            s, x, y, p, look, back=lambda cv, j: (jetpack(cv, j, flame=1 + i), rocket_pod(cv, j))))
    # its rocket, flying to the left
    svg = Svg(48, 24, (0.5, 0.5))
    svg.shaded(Rect(12, 7, 26, 10, 4), C["steel"], C["steel_s"], off=(-2, -2), ol=2)
    svg.flat(Path("M12,7 L4,12 L12,17 Z"), C["e_red"], ol=2)
    svg.flat(Path("M34,7 L42,2 L42,10 Z"), C["e_olive"], ol=2)
    svg.flat(Path("M34,17 L42,22 L42,14 Z"), C["e_olive"], ol=2)
    svg.add(Circle(44, 12, 3)(fill=C["fire_o"]))
    out["megarocket_rocket"] = svg
    # its bomb, nose down, with tail fins
    svg = Svg(28, 44, (0.5, 0.5))
    svg.flat(Path("M6,6 L22,6 L18,14 L10,14 Z"), C["e_olive_s"], ol=2)
    svg.shaded(Ellipse(14, 26, 9, 14), C["e_olive"], C["e_olive_s"], off=(-2, -2), ol=2,
               inner=Rect(4, 20, 20, 4)(fill=C["yellow"]))
    out["megarocket_bomb"] = svg
    # the reinforced wall it breaks: steel plates, rivets and hazard stripes, 1 x 4 units
    svg = Svg(64, 256, (0.5, 0.0))
    for k in range(4):
        y0 = 4 + k * 62
        svg.shaded(Rect(6, y0, 52, 60, 4), C["steel"], C["steel_s"], off=(-4, -4), ol=4)
        for (rx, ry) in ((14, y0 + 8), (50, y0 + 8), (14, y0 + 52), (50, y0 + 52)):
            svg.add(Circle(rx, ry, 2.5)(fill=INK))
    for k in range(5):
        y0 = 112 + k * 8
        svg.add(Poly([(6, y0), (58, y0 + 10), (58, y0 + 14), (6, y0 + 4)])(fill=C["yellow"] if k % 2 else INK))
    out["reinforced_wall"] = svg
    return out


def sheet():
    out = {}
    out.update(megagun_frames())
    out.update(megarocket_frames())
    return out
