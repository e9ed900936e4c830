"""Player, enemies, hostage and cage."""

import math
from svglib import INK, C, Svg, Circle, Ellipse, Poly, Path, Rect, Group, f
import rig
from draw_items import blob
from rig import pose, run_pose, Look

PLAYER = Look("p_shirt", "p_pants", head="bandana", band="p_band")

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
    out = {}
    look = PLAYER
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


def crate_shape(svg, x, y, s, ol=4):
    """A wooden crate with its top-left corner at (x, y) and side s."""
    k = s / 64
    body = Rect(x, y, s, s, 3 * k)
    plank = (f'<path d="M{f(x)},{f(y + s * 0.5)} L{f(x + s)},{f(y + s * 0.5)}" stroke="{C["wood_d"]}" '
             f'stroke-width="{f(2 * k)}"/>')
    svg.shaded(body, C["wood"], C["wood_s"], off=(-5 * k, -5 * k), ol=ol, inner=plank)
    b = 9 * k
    # frame and brace
    svg.add(f'<path d="M{f(x + b)},{f(y + s - b)} L{f(x + s - b)},{f(y + b)}" stroke="{INK}" '
            f'stroke-width="{f(13 * k)}" stroke-linecap="butt"/>')
    svg.add(f'<path d="M{f(x + b)},{f(y + s - b)} L{f(x + s - b)},{f(y + b)}" stroke="{C["wood_s"]}" '
            f'stroke-width="{f(7 * k)}" stroke-linecap="butt"/>')
    inner = Rect(x + b, y + b, s - 2 * b, s - 2 * b)
    svg.add(inner(fill="none", stroke=INK, sw=3 * k))
    for cx, cy in ((x + b / 2 + 1, y + b / 2 + 1), (x + s - b / 2 - 1, y + b / 2 + 1),
                   (x + b / 2 + 1, y + s - b / 2 - 1), (x + s - b / 2 - 1, y + s - b / 2 - 1)):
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
    out = {}
    rifleman = Look("e_olive", "e_khaki", head="helmet", vest="e_helmet")
    shoot = pose(fl=(14, 4), bl=(-14, -6), fa=(55, 92), ba=(40, 85), lean=-4, face="angry", mouth="open")

    def flash(cv, j):
        h = cv.p(j["fa"][2])
        x, y = h[0] + 38, h[1] - 4
        cv.svg.flat(Poly([(x, y - 6), (x + 10, y - 10), (x + 8, y - 3), (x + 20, y), (x + 8, y + 3), (x + 10, y + 9),
                          (x, y + 5)]), C["fire_y"], ol=2)
    out.update(enemy_set("rifleman", rifleman, held=rifle,
                         attack=[(shoot, lambda cv, j: rifle(cv, j, recoil=3), flash)]))

    knifeman = Look("e_red", "e_black", head="mask", belt="e_brown")
    stab = pose(fl=(30, 10), bl=(-25, -20), fa=(85, 90), ba=(-30, 10), lean=14, face="angry", mouth="open")
    out.update(enemy_set("knifeman", knifeman, held=None, front=knife_in_hand,
                         attack=[(stab, None, knife_in_hand)], attack_name="attack"))

    shieldman = Look("ui", "e_black", head="helmet", vest="e_black")
    peek = pose(fl=(14, 4), bl=(-14, -6), fa=(50, 80), ba=(70, 92), face="angry")

    def shield_front(cv, j):
        shield(cv, j)

    def shield_shoot_front(cv, j):
        # pistol over the shield's top edge
        h = cv.p(j["ba"][2])
        cv.svg.flat(Path(f"M{f(h[0] - 3)},{f(h[1] - 8)} L{f(h[0] + 16)},{f(h[1] - 8)} L{f(h[0] + 16)},{f(h[1] - 2)} "
                         f"L{f(h[0] + 3)},{f(h[1] - 2)} L{f(h[0] + 3)},{f(h[1] + 6)} L{f(h[0] - 3)},{f(h[1] + 6)} Z"),
                    C["gun"], ol=3)
        cv.svg.flat(Circle(*h, 6), C["skin"], ol=3)
        shield(cv, j)
    shieldman_pose_fa = (30, 50)
    res = {}
    for i in range(2):
        p = pose(fl=(7, 2), bl=(-7, -3), fa=shieldman_pose_fa, ba=(20, 60), tilt=2 * i, face="angry")
        p["hip"] -= 2 * i
        res[f"shieldman_idle_{i}"] = frame(lambda s, x, y, p=p: rig.draw(s, x, y, p, shieldman, front=shield_front))
    for i in range(4):
        p = run_pose(i / 4 + 0.125, lean=4)
        p["fa"], p["ba"], p["face"] = shieldman_pose_fa, (20, 60), "angry"
        res[f"shieldman_run_{i}"] = frame(lambda s, x, y, p=p: rig.draw(s, x, y, p, shieldman, front=shield_front))
    sp = pose(fl=(14, 4), bl=(-14, -6), fa=shieldman_pose_fa, ba=(120, 95), face="angry", mouth="open")
    res["shieldman_shoot_0"] = frame(lambda s, x, y: rig.draw(s, x, y, sp, shieldman, front=shield_shoot_front))
    res["shieldman_dead_0"] = lying(shieldman)
    out.update(res)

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
    out.update(res)

    out.update(gunner_frames())
    out.update(hostage_frames())
    out.update(cage_frames())
    return out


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
