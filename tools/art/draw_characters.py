"""Player, enemies, hostage and cage."""

import math
from svglib import INK, C, Svg, Circle, Ellipse, Poly, Path, Rect, Group, f
import rig
from draw_items import blob
from rig import pose, run_pose, Look

PLAYER = Look("p_shirt", "p_pants", head="bandana", band="p_band")
# The other playable characters: same rig and poses, each its own outline and colours.
RUNNER = Look("p2_shirt", "p2_pants", head="ponytail", band="p2_hair", belt="e_brown", girth=0.86, sleeve="skin")
MAJOR = Look("p3_shirt", "e_black", head="beret", band="e_black", girth=1.22, vest="e_black", boots="boot")
PLAYABLE = [("", PLAYER), ("runner_", RUNNER), ("major_", MAJOR)]

# Character frames: 128 x 144 px, feet 4 px above the bottom edge.
CW, CH, FOOT = 128, 144, 4
PIV = (0.5, FOOT / CH)
# Lying frames are wide and low.
DW, DH = 176, 72


def frame(draw_fn, w=CW, h=CH, foot=FOOT, ox=None):
    svg = Svg(w, h, (0.5, foot / h))
    draw_fn(svg, w / 2 if ox is None else ox, h - foot)
    return svg


def tall_frame(draw_fn):
    """Frames with room above the head (a crate held high)."""
    return frame(draw_fn, h=168)


def lying(look, held=None, p=None, face="dead"):
    """A character flat on its back, head to the left (knocked backwards)."""
    p = p or pose(fl=(10, 2), bl=(-4, -2), fa=(60, 20), ba=(-30, -10), face=face, tilt=8)
    p["hip"] = rig.ANKLE + rig.THIGH + rig.SHIN

    def fn(svg, ox, oy):
        # rig feet at (ox + 64, oy - 16); rotated a quarter turn so the head points left
        fx, fy = ox + 62, oy - 26
        svg.begin(f"translate({f(fx)},{f(fy)}) rotate(-90)")
        rig.draw(svg, 0, 0, p, look, held=held)
        svg.end()
    return frame(fn, DW, DH, 4)


def player_frames():
    """Every playable character's frames on one sheet, each character's names under its prefix."""
    out = {}
    for prefix, look in PLAYABLE:
        out.update({prefix + name: svg for name, svg in character_frames(look).items()})
    return out


def character_frames(look):
    out = {}
    idle = [pose(fl=(6, 2), bl=(-6, -2), fa=(35, 95), ba=(-8, 12)),
            pose(fl=(6, 2), bl=(-6, -2), fa=(35, 98), ba=(-6, 14), tilt=3)]
    idle[1]["hip"] -= 2
    for i, p in enumerate(idle):
        out[f"idle_{i}"] = frame(lambda s, x, y, p=p: rig.draw(s, x, y, p, look))
    for i in range(6):
        p = run_pose(i / 6)
        out[f"run_{i}"] = frame(lambda s, x, y, p=p: rig.draw(s, x, y, p, look))
    jump = pose(fl=(60, -10), bl=(-10, -60), fa=(40, 95), ba=(-120, -150), lean=5, hip=64)
    out["jump_0"] = frame(lambda s, x, y: rig.draw(s, x, y, jump, look))
    fall = pose(fl=(15, 5), bl=(-20, 10), fa=(40, 95), ba=(-130, -100), lean=-3, hip=60, mouth="open")
    out["fall_0"] = frame(lambda s, x, y: rig.draw(s, x, y, fall, look))
    for i in range(2):
        # hands reach up the rungs in front of the face, one leg up, one leg down
        k = 1 if i == 0 else -1
        cl = pose(fl=(45, -5) if k > 0 else (8, -4), bl=(8, -4) if k > 0 else (45, -5),
                  fa=(118, 168) if k > 0 else (92, 150), ba=(92, 150) if k > 0 else (118, 168),
                  lean=4, hip=60 + 6 * k)
        out[f"climb_{i}"] = frame(lambda s, x, y, cl=cl: rig.draw(s, x, y, cl, look, back=ladder_hint))
    for i in range(2):
        k = 1 if i == 0 else -1
        sw = pose(fl=(-55 + 12 * k, -70 + 10 * k), bl=(-55 - 12 * k, -70 - 10 * k),
                  fa=(150 + 40 * k, 110 + 40 * k), ba=(150 - 40 * k, 110 - 40 * k), lean=68, hip=46, hx=-6, tilt=-45)
        out[f"swim_{i}"] = frame(lambda s, x, y, sw=sw: rig.draw(s, x, y, sw, look, back=bubbles if i else None))
    hurt = pose(fl=(20, 5), bl=(-15, -30), fa=(130, 170), ba=(-140, -170), lean=-16, tilt=-12, face="hurt")
    out["hurt_0"] = frame(lambda s, x, y: rig.draw(s, x, y, hurt, look))
    out["dead_0"] = lying(look)
    return out


def ladder_hint(cv, j):
    pass


def bubbles(cv, j):
    h = cv.p(j["head"])
    for dx, dy, r in ((22, -16, 4), (28, -28, 3), (24, -38, 2)):
        cv.svg.flat(Circle(h[0] + dx, h[1] + dy, r), C["water_l"], ol=2)


# ---------------------------------------------------------------- enemy gear

def rifle(cv, j, length=62, recoil=0):
    """A rifle held at the front hand, stock against the shoulder."""
    hand = cv.p(j["fa"][2])
    x, y = hand[0] - 36 - recoil, hand[1] - 8
    svg = cv.svg
    L = length
    svg.shaded(Path(f"M{f(x)},{f(y)} L{f(x + L)},{f(y)} L{f(x + L)},{f(y + 8)} L{f(x + 40)},{f(y + 8)} "
                    f"L{f(x + 38)},{f(y + 17)} L{f(x + 31)},{f(y + 17)} L{f(x + 29)},{f(y + 9)} L{f(x + 12)},{f(y + 10)} "
                    f"L{f(x - 2)},{f(y + 18)} L{f(x - 6)},{f(y + 5)} Z"), C["gun"], C["gun_s"], off=(-2, -2), ol=3)
    svg.flat(Path(f"M{f(x + 44)},{f(y + 7)} l6,0 l3,12 l-6,1 Z"), C["gun_s"], ol=3)      # magazine
    svg.flat(Rect(x + L, y + 2, 9, 4), C["gun_l"], ol=3)                                # muzzle
    svg.flat(Rect(x + 18, y - 4, 12, 4, 1), C["gun_l"], ol=2)                           # sight


def knife_in_hand(cv, j, ang=0):
    h = cv.p(j["fa"][2])
    svg = cv.svg
    svg.begin(f"rotate({f(float(ang))} {f(h[0])} {f(h[1])})")
    svg.flat(Path(f"M{f(h[0] + 4)},{f(h[1] - 3)} L{f(h[0] + 26)},{f(h[1] - 3)} L{f(h[0] + 20)},{f(h[1] + 3)} "
                  f"L{f(h[0] + 4)},{f(h[1] + 3)} Z"), C["steel_l"], ol=3)
    svg.flat(Rect(h[0] - 8, h[1] - 3, 12, 6, 2), C["wood_d"], ol=3)
    svg.end()


def shield(cv, j, tilt=0):
    hand = cv.p(j["fa"][2])
    x, y = hand[0] - 4, hand[1]
    svg = cv.svg
    svg.begin(f"rotate({f(float(tilt))} {f(x)} {f(y)})")
    shape = Rect(x - 6, y - 50, 18, 96, 6)
    svg.shaded(shape, C["steel"], C["steel_s"], off=(-4, -3), ol=4,
               inner=Rect(x - 6, y - 34, 18, 10)(fill=C["ui_s"]))
    svg.add(Rect(x - 3, y - 32, 14, 5, 2)(fill=C["cyan_l"], opacity=0.8))
    for yy in (y - 14, y + 10, y + 32):
        svg.add(Circle(x + 3, yy, 1.8)(fill=INK))
    svg.end()


def pistol_in_hand(cv, j):
    h = cv.p(j["fa"][2])
    cv.svg.flat(Path(f"M{f(h[0] - 3)},{f(h[1] - 8)} L{f(h[0] + 16)},{f(h[1] - 8)} L{f(h[0] + 16)},{f(h[1] - 2)} "
                     f"L{f(h[0] + 3)},{f(h[1] - 2)} L{f(h[0] + 3)},{f(h[1] + 6)} L{f(h[0] - 3)},{f(h[1] + 6)} Z"),
                C["gun"], ol=3)


def crate_shape(svg, x, y, s, ol=4, h=None):
    """A wooden crate with its top-left corner at (x, y), side s (and height h when it stands taller)."""
    h = s if h is None else h
    k = s / 64
    body = Rect(x, y, s, h, 3 * k)
    plank = (f'<path d="M{f(x)},{f(y + h * 0.5)} L{f(x + s)},{f(y + h * 0.5)}" stroke="{C["wood_d"]}" '
             f'stroke-width="{f(2 * k)}"/>')
    svg.shaded(body, C["wood"], C["wood_s"], off=(-5 * k, -5 * k), ol=ol, inner=plank)
    b = 9 * k
    # frame and brace
    svg.add(f'<path d="M{f(x + b)},{f(y + h - b)} L{f(x + s - b)},{f(y + b)}" stroke="{INK}" '
            f'stroke-width="{f(13 * k)}" stroke-linecap="butt"/>')
    svg.add(f'<path d="M{f(x + b)},{f(y + h - b)} L{f(x + s - b)},{f(y + b)}" stroke="{C["wood_s"]}" '
            f'stroke-width="{f(7 * k)}" stroke-linecap="butt"/>')
    inner = Rect(x + b, y + b, s - 2 * b, h - 2 * b)
    svg.add(inner(fill="none", stroke=INK, sw=3 * k))
    for cx, cy in ((x + b / 2 + 1, y + b / 2 + 1), (x + s - b / 2 - 1, y + b / 2 + 1),
                   (x + b / 2 + 1, y + h - b / 2 - 1), (x + s - b / 2 - 1, y + h - b / 2 - 1)):
        svg.add(Circle(cx, cy, 1.6 * k + 0.6)(fill=INK))


def enemy_set(prefix, look, held=None, front=None, attack=None, attack_name="shoot", run=True, dead_held=None):
    out = {}
    base_fa = (35, 95)
    for i in range(2):
        p = pose(fl=(7, 2), bl=(-7, -3), fa=base_fa, ba=(20, 80), tilt=2 * i, face="angry")
        p["hip"] -= 2 * i
        out[f"{prefix}_idle_{i}"] = frame(lambda s, x, y, p=p: rig.draw(s, x, y, p, look, held=held, front=front))
    if run:
        for i in range(4):
            p = run_pose(i / 4 + 0.125)
            p["face"] = "angry"
            p["ba"] = (20, 80)
            out[f"{prefix}_run_{i}"] = frame(lambda s, x, y, p=p: rig.draw(s, x, y, p, look, held=held, front=front))
    if attack:
        for k, (p, h, fr) in enumerate(attack):
            out[f"{prefix}_{attack_name}_{k}"] = frame(lambda s, x, y, p=p, h=h, fr=fr: rig.draw(s, x, y, p, look, held=h, front=fr))
    out[f"{prefix}_dead_0"] = lying(look, held=dead_held)
    return out


def enemy_frames():
    """Every enemy kind in a look of its own: shirt colour, headgear and the gear it carries tell
    the kinds apart at a glance. Kinds whose weapon is a weapon object of its own (rifleman, knife
    man, shield man, fat man, sniper) hold empty hands where that weapon sits."""
    out = {}
    rifleman = Look("e_olive", "e_khaki", head="helmet", vest="e_helmet")
    out.update(enemy_set("rifleman", rifleman))

    knifeman = Look("e_red", "e_black", head="mask", belt="e_brown")
    stab = pose(fl=(30, 10), bl=(-25, -20), fa=(85, 90), ba=(-30, 10), lean=14, face="angry", mouth="open")
    out.update(enemy_set("knifeman", knifeman, attack=[(stab, None, None)], attack_name="attack"))

    out.update(shieldman_frames())
    out.update(crateman_frames())
    out.update(fatman_frames())
    out.update(fireman_frames())
    out.update(grenademan_frames())
    out.update(rocketman_frames())
    out.update(sniperman_frames())

    out.update(gunner_frames())
    out.update(hostage_frames())
    out.update(cage_frames())
    return out


def standing_set(prefix, look, idle_pose, held=None, front=None, back=None, task=(), task_name="task",
                 frame_fn=frame, dead_held=None):
    """Idle frames (a slight breath), the frames of the kind's attack and a dead frame for a
    stationary enemy."""
    out = {}
    for i in range(2):
        p = pose(**idle_pose)
        p["tilt"] = p.get("tilt", 0) + 2 * i
        p["hip"] -= 2 * i
        out[f"{prefix}_idle_{i}"] = frame_fn(lambda s, x, y, p=p: rig.draw(s, x, y, p, look, held=held, front=front,
                                                                           back=back))
    for k, (p, h, fr, bk) in enumerate(task):
        out[f"{prefix}_{task_name}_{k}"] = frame_fn(lambda s, x, y, p=p, h=h, fr=fr, bk=bk:
                                                    rig.draw(s, x, y, p, look, held=h, front=fr, back=bk))
    out[f"{prefix}_dead_0"] = lying(look, held=dead_held)
    return out


def shieldman_frames():
    """A riot shield as tall as the man, a gun port at the height where his rifle pokes through and a
    visor at eye level."""
    look = Look("ui", "e_black", head="helmet", vest="e_black")
    fa, ba = (35, 95), (50, 100)

    def big_shield(cv, j):
        svg = cv.svg
        x0 = cv.ox + 27
        top, bot = cv.oy - 122, cv.oy - 4
        shape = Path(f"M{f(x0)},{f(top + 8)} Q{f(x0 + 8)},{f(top)} {f(x0 + 18)},{f(top + 4)} L{f(x0 + 18)},{f(bot)} "
                     f"L{f(x0)},{f(bot)} Z")
        svg.shaded(shape, C["steel"], C["steel_s"], off=(-4, -3), ol=4,
                   inner=Rect(x0, cv.oy - 100, 18, 5)(fill=C["ui_s"]) + Rect(x0, cv.oy - 30, 18, 5)(fill=C["ui_s"]))
        # visor and gun port
        svg.flat(Rect(x0 + 3, top + 10, 12, 12, 3), C["cyan_l"], ol=2, opacity=None)
        svg.add(Rect(x0 + 5, top + 12, 4, 6, 1)(fill=C["white"], opacity=0.8))
        svg.flat(Rect(x0 + 2, cv.oy - 76, 14, 16, 3), C["gun_s"], ol=2)
        for yy in (cv.oy - 50, cv.oy - 14):
            svg.add(Circle(x0 + 9, yy, 1.8)(fill=INK))
    out = {}
    for i in range(2):
        p = pose(fl=(7, 2), bl=(-7, -3), fa=fa, ba=ba, tilt=2 * i, face="angry")
        p["hip"] -= 2 * i
        out[f"shieldman_idle_{i}"] = frame(lambda s, x, y, p=p: rig.draw(s, x, y, p, look, front=big_shield))
    for i in range(4):
        p = run_pose(i / 4 + 0.125, lean=4)
        p["fa"], p["ba"], p["face"] = fa, ba, "angry"
        out[f"shieldman_run_{i}"] = frame(lambda s, x, y, p=p: rig.draw(s, x, y, p, look, front=big_shield))
    out["shieldman_dead_0"] = lying(look)
    return out


def crateman_frames():
    brute = Look("e_brown", "e_olive", head="cap", band="e_olive", vest=None, scale=1.08)

    def crate_over(cv, j):
        h = cv.p(j["fa"][2])
        crate_shape(cv.svg, h[0] - 22, h[1] - 36, 42, ol=3)

    def crate_behind(cv, j):
        h = cv.p(j["fa"][2])
        crate_shape(cv.svg, h[0] - 24, h[1] - 26, 42, ol=3)
    res = {}
    for i in range(2):
        p = pose(fl=(9, 3), bl=(-9, -3), fa=(30, 70), ba=(40, 80), tilt=2 * i, face="angry")
        p["hip"] -= 2 * i
        res[f"crate_thrower_idle_{i}"] = tall_frame(lambda s, x, y, p=p: rig.draw(s, x, y, p, brute, held=crate_over))
    for i in range(4):
        p = run_pose(i / 4 + 0.125, lean=2)
        p["fa"], p["ba"], p["face"] = (30, 70), (40, 80), "angry"
        res[f"crate_thrower_run_{i}"] = tall_frame(lambda s, x, y, p=p: rig.draw(s, x, y, p, brute, held=crate_over))
    wind = pose(fl=(20, 10), bl=(-20, -10), fa=(-160, -120), ba=(-150, -110), lean=-12, face="angry")
    res["crate_thrower_throw_0"] = tall_frame(lambda s, x, y: rig.draw(s, x, y, wind, brute, back=crate_behind))
    rel = pose(fl=(30, 10), bl=(-28, -15), fa=(110, 120), ba=(100, 110), lean=16, face="angry", mouth="open")
    res["crate_thrower_throw_1"] = tall_frame(lambda s, x, y: rig.draw(s, x, y, rel, brute))
    res["crate_thrower_dead_0"] = lying(brute)
    return res


def wide_frame(draw_fn):
    """A frame for a broad body or long gear: 160 px wide, the feet still at its centre."""
    return frame(draw_fn, w=160)


def fatman_frames():
    """A big round man in a vest, bare arms and a bald head, holding his rifle low at the hip."""
    look = Look("white", "e_olive", head="bald", sleeve="skin", girth=1.45, belly=True, scale=1.1, belt="e_brown")

    def straps(cv, j):
        # an ammunition belt across the chest
        a = cv.p(rig.add(j["shoulder"], (-12, 4)))
        b = cv.p(rig.add(j["hip"], (22, 8)))
        cv.svg.line([a, b], 7, C["e_brown"], ol=2)
        for t in (0.3, 0.5, 0.7):
            x, y = a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t
            cv.svg.flat(Rect(x - 2, y - 5, 4, 8, 1), C["gold"], ol=1.5)
    idle = dict(fl=(18, 8), bl=(-18, -8), fa=(55, 60), ba=(65, 80), face="angry")
    return standing_set("fatman", look, idle, held=straps, frame_fn=wide_frame)


def tank(cv, j):
    """Two fuel bottles strapped on the back."""
    svg = cv.svg
    sh, hip = cv.p(j["shoulder"]), cv.p(j["hip"])
    x = sh[0] - 30
    for k, dx in enumerate((0, 9)):
        body = Rect(x + dx, sh[1] - 6, 14, hip[1] - sh[1] + 10, 7)
        svg.shaded(body, C["barrel"], C["barrel_s"], off=(-3, -3), ol=3)
        svg.flat(Rect(x + dx + 4, sh[1] - 12, 6, 7, 1), C["steel"], ol=2)
    svg.add(Rect(x + 2, sh[1] + 10, 21, 5)(fill=C["yellow"], stroke=INK, sw=2))


def flamer(cv, j, burst=0):
    """The hose from the bottles to a nozzle held in both hands, a pilot flame at its tip; burst > 0
    draws a gout of fire."""
    svg = cv.svg
    h = cv.p(j["fa"][2])
    hip = cv.p(j["hip"])
    tip = (h[0] + 30, h[1] - 9)
    svg.add(f'<path d="M{f(hip[0] - 24)},{f(hip[1] + 4)} C{f(hip[0] - 20)},{f(hip[1] + 30)} {f(h[0] - 30)},{f(h[1] + 30)} '
            f'{f(h[0] - 12)},{f(h[1] + 3)}" fill="none" stroke="{INK}" stroke-width="9" stroke-linecap="round"/>')
    svg.add(f'<path d="M{f(hip[0] - 24)},{f(hip[1] + 4)} C{f(hip[0] - 20)},{f(hip[1] + 30)} {f(h[0] - 30)},{f(h[1] + 30)} '
            f'{f(h[0] - 12)},{f(h[1] + 3)}" fill="none" stroke="{C["e_black"]}" stroke-width="4" stroke-linecap="round"/>')
    ang = -17
    svg.begin(f"rotate({ang} {f(h[0])} {f(h[1])})")
    svg.shaded(Rect(h[0] - 16, h[1] - 6, 30, 11, 3), C["barrel"], C["barrel_s"], off=(-2, -2), ol=3)
    svg.flat(Rect(h[0] + 12, h[1] - 4, 20, 7, 2), C["steel"], ol=3)
    svg.flat(Rect(h[0] + 30, h[1] - 6, 6, 11, 2), C["gun"], ol=3)
    fx, fy = h[0] + 37, h[1]
    if burst:
        blob(svg, [(fx + 12, fy, 9), (fx + 24, fy - 3, 11), (fx + 36, fy - 6, 9)], C["fire_y"], C["fire_o"], ol=2,
             off=(-3, -3))
    else:
        svg.flat(Path(f"M{f(fx)},{f(fy - 3)} Q{f(fx + 9)},{f(fy - 8)} {f(fx + 12)},{f(fy)} Q{f(fx + 6)},{f(fy + 4)} "
                      f"{f(fx)},{f(fy + 3)} Z"), C["fire_o"], ol=2)
    svg.end()


def fireman_frames():
    """A yellow fire suit, a hood with a visor and a filter, fuel bottles on the back and a flame
    nozzle in the hands."""
    look = Look("yellow", "e_black", head="hood", band="yellow", vest="e_black", belt="e_black", face="angry")
    idle = dict(fl=(9, 3), bl=(-9, -3), fa=(40, 95), ba=(55, 110), face="angry")
    shoot = pose(fl=(18, 6), bl=(-16, -8), fa=(45, 100), ba=(60, 115), lean=-5, face="angry")
    return standing_set("fireman", look, idle, held=flamer, back=tank,
                        task=[(shoot, lambda cv, j: flamer(cv, j, burst=1), None, tank)],
                        frame_fn=lambda fn: frame(fn, w=224))


def grenade(svg, x, y, r=6, ol=2):
    svg.shaded(Ellipse(x, y, r, r * 1.15), C["e_helmet"], C["e_helmet_s"], off=(-2, -2), ol=ol)
    svg.flat(Rect(x - 2.5, y - r * 1.15 - 4, 5, 5, 1), C["steel"], ol=1.5)
    svg.line([(x + 1, y - r * 1.15 - 2), (x + r * 0.9, y - r * 0.4)], 1.5, C["steel_l"], ol=1)


def grenademan_frames():
    """A red beret, a khaki shirt with a belt of grenades across the chest and round the waist, one
    grenade in the hand; he winds up over his head to throw."""
    look = Look("e_khaki", "e_olive", head="beret", band="e_red", belt="e_helmet", face="angry")

    def belt(cv, j):
        svg = cv.svg
        a = cv.p(rig.add(j["shoulder"], (-12, 4)))
        b = cv.p(rig.add(j["hip"], (14, 10)))
        svg.line([a, b], 6, C["e_helmet"], ol=2)
        for t in (0.25, 0.5, 0.75):
            grenade(svg, a[0] + (b[0] - a[0]) * t + 2, a[1] + (b[1] - a[1]) * t + 2, 6)
        hip = cv.p(j["hip"])
        for dx in (-14, -2, 10):
            grenade(svg, hip[0] + dx, hip[1] - 1, 5.5)

    def in_hand(cv, j):
        h = cv.p(j["fa"][2])
        grenade(cv.svg, h[0] + 4, h[1] - 8, 8, ol=2.5)

    def held(cv, j):
        belt(cv, j)

    idle = dict(fl=(9, 3), bl=(-9, -3), fa=(20, 150), ba=(-8, 12), face="angry")
    wind = pose(fl=(20, 8), bl=(-22, -12), fa=(-150, -110), ba=(60, 90), lean=-10, face="angry")
    wind2 = pose(fl=(24, 10), bl=(-24, -14), fa=(-170, -140), ba=(70, 95), lean=-14, face="angry", mouth="open")
    return standing_set("grenademan", look, idle, held=held, front=in_hand,
                        task=[(wind, held, in_hand, None), (wind2, held, in_hand, None)], task_name="throw")


def rocketman_frames():
    """Black shirt, a black helmet with goggles and a long rocket tube on the shoulder, its warhead
    showing; after the shot the tube is empty and smokes at both ends."""
    look = Look("e_black", "e_khaki", head="helmet_goggles", vest="e_olive", face="angry")

    def tube(cv, j, loaded=True):
        svg = cv.svg
        sh = cv.p(j["shoulder"])
        y = sh[1] - 9
        x0, x1 = sh[0] - 40, sh[0] + 34
        if loaded:
            # the warhead sticks out of the front
            svg.shaded(Path(f"M{f(x1 - 2)},{f(y - 8)} L{f(x1 + 8)},{f(y - 8)} Q{f(x1 + 22)},{f(y)} {f(x1 + 8)},{f(y + 8)} "
                            f"L{f(x1 - 2)},{f(y + 8)} Z"), C["e_red"], C["e_red_s"], off=(-2, -2), ol=3)
        svg.shaded(Rect(x0, y - 10, x1 - x0, 20, 4), C["e_olive"], C["e_olive_s"], off=(-3, -3), ol=3,
                   inner=Rect(x0 + 18, y - 10, 8, 20)(fill=C["yellow"]))
        svg.flat(Rect(x0 - 4, y - 12, 8, 24, 2), C["gun"], ol=3)
        svg.flat(Rect(x1 - 4, y - 12, 8, 24, 2), C["gun"], ol=3)
        # grip and sight
        svg.flat(Rect(sh[0] + 8, y + 8, 7, 13, 2), C["gun"], ol=3)
        svg.flat(Rect(sh[0] + 2, y - 20, 10, 9, 2), C["gun_l"], ol=2)
        if not loaded:
            blob(svg, [(x0 - 12, y - 2, 9), (x0 - 22, y - 8, 7), (x1 + 10, y - 2, 6)], C["smoke_l"], C["smoke"], ol=2,
                 off=(-2, -2))

    def loaded(cv, j):
        tube(cv, j, True)

    def empty(cv, j):
        tube(cv, j, False)
    idle = dict(fl=(9, 3), bl=(-9, -3), fa=(50, 165), ba=(60, 150), face="angry")
    fire = pose(fl=(16, 6), bl=(-14, -8), fa=(50, 165), ba=(60, 150), lean=-6, face="angry", mouth="open")
    return standing_set("rocketman", look, idle, held=None, front=loaded,
                        task=[(fire, None, empty, None)], frame_fn=wide_frame)


def sniperman_frames():
    """A leafy camouflage smock and a bush hat; the long rifle is a piece of its own that turns to aim,
    so the hands reach forward to where it lies."""
    look = Look("e_helmet", "e_olive", head="boonie", band="e_khaki", belt="e_brown", face="angry")

    def leaves(cv, j):
        svg = cv.svg
        sh, hip = j["shoulder"], j["hip"]
        for k, (dx, dy) in enumerate(((-12, -2), (-4, -14), (-14, -22), (6, -8), (-8, -30), (4, -24))):
            c = cv.p(rig.add(sh, (dx, dy)))
            col = C["e_olive"] if k % 2 else C["e_khaki"]
            svg.flat(Poly([(c[0] - 6, c[1] + 3), (c[0] - 1, c[1] - 6), (c[0] + 6, c[1] + 2), (c[0], c[1] + 5)]), col,
                     ol=2)
        c = cv.p(rig.add(hip, (-14, 6)))
        svg.flat(Poly([(c[0] - 6, c[1] + 3), (c[0] - 1, c[1] - 6), (c[0] + 6, c[1] + 2)]), C["e_olive"], ol=2)
    idle = dict(fl=(12, 3), bl=(-12, -4), fa=(67, 67), ba=(50, 95), face="angry")
    return standing_set("sniperman", look, idle, held=leaves)


def sandbags(svg, x0, y0, n=3, w=30, h=16):
    for row in range(2):
        for i in range(n - row):
            x = x0 + i * (w - 4) + row * (w / 2 - 2)
            y = y0 - row * (h - 3)
            svg.shaded(Ellipse(x + w / 2, y - h / 2, w / 2, h / 2), C["e_khaki"], C["e_khaki_s"], off=(-3, -3), ol=3)


def gunner_frames():
    out = {}
    look = Look("e_olive", "e_khaki", head="helmet")
    W, H = 144, 128

    def mg(svg, x, y, flash=False, broken=False):
        # tripod
        svg.line([(x - 6, y + 8), (x - 22, y + 40)], 4, C["gun_s"], ol=2)
        svg.line([(x + 2, y + 8), (x + 16, y + 40)], 4, C["gun_s"], ol=2)
        ang = 14 if broken else 0
        svg.begin(f"rotate({ang} {x} {y})")
        svg.shaded(Rect(x - 22, y - 10, 40, 18, 4), C["gun"], C["gun_s"], off=(-3, -3), ol=3)
        svg.flat(Rect(x + 18, y - 6, 34, 7, 2), C["gun_l"], ol=3)
        svg.flat(Rect(x + 50, y - 8, 8, 11, 2), C["gun"], ol=3)
        svg.flat(Rect(x - 14, y + 6, 14, 12, 2), C["e_helmet"], ol=3)     # ammo box
        svg.end()
        if flash:
            fx, fy = x + 60, y - 3
            svg.flat(Poly([(fx, fy - 8), (fx + 12, fy - 12), (fx + 9, fy - 3), (fx + 24, fy), (fx + 9, fy + 3),
                           (fx + 12, fy + 11), (fx, fy + 7)]), C["fire_y"], ol=2)

    def scene(kind):
        svg = Svg(W, H, (0.5, 4 / H))
        ground = H - 4
        if kind != "dead":
            p = pose(fl=(60, -20), bl=(50, -30), fa=(70, 95), ba=(60, 90), lean=20, face="angry",
                     mouth="open" if kind == "shoot" else "line")
            p["hip"] = 36
            rig.draw(svg, 44, ground, p, look)
            mg(svg, 72, ground - 60, flash=(kind == "shoot"))
        else:
            mg(svg, 72, ground - 56, broken=True)
            blob(svg, [(64, ground - 76, 10), (76, ground - 84, 8), (70, ground - 96, 6)], C["smoke_l"], C["smoke"],
                 ol=3, off=(-2, -2))
        sandbags(svg, 30, ground, n=4, w=32, h=18)
        return svg
    out["gunner_idle_0"] = scene("idle")
    out["gunner_shoot_0"] = scene("shoot")
    out["gunner_dead_0"] = scene("dead")
    return out


def hostage_frames():
    out = {}
    look = Look("h_shirt", "h_pants", head="hair", boots="e_brown", face="blind")
    for i in range(2):
        # kneeling, hands tied behind the back
        p = pose(fl=(80, -10), bl=(10, -85), fa=(-25, 20), ba=(-35, 10), lean=-2 + 4 * i, tilt=-6 + 10 * i,
                 face="blind", mouth="open" if i else "line")
        p["hip"] = 36

        def rope(cv, j):
            h = cv.p(j["fa"][2])
            cv.svg.add(Rect(h[0] - 5, h[1] - 4, 10, 6, 2)(fill=C["wood"], stroke=INK, sw=2))
        out[f"hostage_idle_{i}"] = frame(lambda s, x, y, p=p: rig.draw(s, x, y, p, look, back=None,
                                                                       arms_behind=True))
    free = pose(fl=(8, 2), bl=(-8, -2), fa=(135, 160), ba=(-135, -160), face="happy")
    free["hip"] += 4
    glad = Look("h_shirt", "h_pants", head="hair", boots="e_brown")
    out["hostage_freed_0"] = frame(lambda s, x, y: rig.draw(s, x, y, free, glad))
    return out


def cage_frames():
    out = {}
    W, H = 112, 152
    ground = H - 4
    x0, x1, top = 10, W - 10, 10

    def frame_parts(svg, bent=False):
        # base and roof
        svg.shaded(Rect(x0 - 4, ground - 12, x1 - x0 + 8, 12, 3), C["steel"], C["steel_s"], off=(-3, -3))
        if not bent:
            svg.shaded(Rect(x0 - 4, top, x1 - x0 + 8, 12, 3), C["steel"], C["steel_s"], off=(-3, -3))

    closed = Svg(W, H, (0.5, 4 / H))
    closed.add(Rect(x0, top + 6, x1 - x0, ground - top - 12)(fill=INK, opacity=0.18))
    xs = [x0 + 6 + i * (x1 - x0 - 12) / 5 for i in range(6)]
    for x in xs:
        closed.line([(x, top + 8), (x, ground - 8)], 6, C["steel_l"], ol=3)
    closed.line([(x0 + 2, (top + ground) / 2), (x1 - 2, (top + ground) / 2)], 5, C["steel"], ol=3)
    frame_parts(closed)
    # padlock
    closed.flat(Path(f"M{W / 2 - 6},{(top + ground) / 2 + 4} v-6 a6,6 0 0 1 12,0 v6"), "none", ol=3)
    closed.shaded(Rect(W / 2 - 10, (top + ground) / 2 + 2, 20, 16, 3), C["gold"], C["gold_s"], off=(-2, -2), ol=3)
    out["cage_closed"] = closed

    broken = Svg(W, H, (0.5, 4 / H))
    for i, x in enumerate(xs):
        if i in (2, 3):
            continue
        lean = (-1 if i < 3 else 1) * (10 + 4 * abs(i - 2.5))
        broken.line([(x, ground - 8), (x + lean * 0.3, ground - 60), (x + lean, top + 30)], 6, C["steel_l"], ol=3)
    # snapped stubs and a fallen bar
    for x in (xs[2], xs[3]):
        broken.line([(x, ground - 8), (x + 2, ground - 28)], 6, C["steel_l"], ol=3)
    broken.line([(x0 + 10, ground - 18), (x1 - 4, ground - 6)], 6, C["steel"], ol=3)
    frame_parts(broken, bent=True)
    broken.begin(f"rotate(-9 {x0} {top + 30})")
    broken.shaded(Rect(x0 - 4, top + 24, x1 - x0 + 8, 12, 3), C["steel"], C["steel_s"], off=(-3, -3))
    broken.end()
    out["cage_broken"] = broken
    return out
