"""A simple side-view character rig shared by the player, the enemies and the hostage.

Poses are angles in degrees measured from straight down, positive towards the facing side (right).
Lengths are in pixels at 64 px per unit; the rig stands about 2 units (128 px) tall with its feet at
the local origin, y up. `draw` turns it into the canvas's y-down coordinates.
"""

import math
from svglib import INK, OL, C, Svg, Circle, Ellipse, Poly, Path, Rect, Group, f

THIGH, SHIN, UPPER, FORE = 28, 26, 20, 19
ANKLE = 6          # ankle height above the sole
TORSO = 38
HEAD_R = 16


def vec(deg, length):
    a = math.radians(deg)
    return (math.sin(a) * length, -math.cos(a) * length)   # y-up: 0 deg points down


def add(p, q, k=1.0):
    return (p[0] + q[0] * k, p[1] + q[1] * k)


class Look:
    """Colours and gear of one character."""

    def __init__(self, shirt, pants, skin="skin", boots="boot", head="bandana", band="p_band",
                 belt="e_black", scale=1.0, vest=None, face="normal", sleeve=None, girth=1.0, belly=False):
        self.shirt, self.pants, self.skin, self.boots = shirt, pants, skin, boots
        self.head, self.band, self.belt, self.scale, self.vest = head, band, belt, scale, vest
        self.face = face
        # sleeve: colour over the upper arm (the shirt's unless set; the skin's for bare arms);
        # girth widens the torso; belly adds a round gut in the shirt's colour over the belt
        self.sleeve, self.girth, self.belly = sleeve or shirt, girth, belly


def leg_extent(thigh, shin):
    return THIGH * math.cos(math.radians(thigh)) + SHIN * math.cos(math.radians(shin))


def standing_hip(pose):
    """Hip height that puts the lower foot on the ground."""
    return max(leg_extent(*pose["fl"]), leg_extent(*pose["bl"])) + ANKLE


class Pose(dict):
    pass


def pose(**kw):
    p = Pose(fl=(0, 0), bl=(0, 0), fa=(10, 40), ba=(-10, 10), lean=0, tilt=0, hip=None, hx=0,
             face=None, mouth="line")
    p.update(kw)
    if p["hip"] is None:
        p["hip"] = standing_hip(p)
    return p


def joints(p, s=1.0):
    hip = (p["hx"], p["hip"])
    lean = p["lean"]
    up = (math.sin(math.radians(lean)), math.cos(math.radians(lean)))
    neck = add(hip, up, TORSO * s)
    shoulder = add(hip, up, (TORSO - 6) * s)
    head = add(neck, (math.sin(math.radians(lean + p["tilt"])), math.cos(math.radians(lean + p["tilt"]))),
               (HEAD_R - 2) * s)

    def leg(a):
        knee = add(hip, vec(a[0], THIGH))
        ankle = add(knee, vec(a[1], SHIN))
        return [hip, knee, ankle], a[1]

    def arm(a):
        elbow = add(shoulder, vec(a[0], UPPER * s))
        hand = add(elbow, vec(a[1], FORE * s))
        return [shoulder, elbow, hand]

    return dict(hip=hip, neck=neck, shoulder=shoulder, head=head, up=up,
                fl=leg(p["fl"]), bl=leg(p["bl"]), fa=arm(p["fa"]), ba=arm(p["ba"]))


class Canvas:
    """Maps rig coordinates (feet at origin, y up) onto an Svg."""

    def __init__(self, svg, ox, oy):
        self.svg, self.ox, self.oy = svg, ox, oy

    def p(self, q):
        return (self.ox + q[0], self.oy - q[1])

    def ps(self, qs):
        return [self.p(q) for q in qs]


def draw_leg(cv, leg, pants, boots, shade):
    pts, shin_deg = leg
    sfx = "_s" if shade else ""
    cv.svg.line(cv.ps(pts), 13, C[pants + sfx])
    ankle = pts[2]
    a = math.radians(shin_deg)
    fwd = (math.cos(a), math.sin(a))
    heel = add(ankle, fwd, -4)
    toe = add(ankle, fwd, 9)
    cv.svg.line(cv.ps([add(heel, (0, -1)), add(toe, (0, -1))]), 10, C[boots + sfx])


def draw_arm(cv, arm, sleeve, skin, shade, fist=True):
    sfx = "_s" if shade else ""
    sh, el, ha = arm
    cv.svg.line(cv.ps([sh, el, ha]), 10, C[skin + sfx])
    # sleeve over the upper arm
    mid = add(sh, ((el[0] - sh[0]) * 0.55, (el[1] - sh[1]) * 0.55))
    cv.svg.line(cv.ps([sh, mid]), 12, C[sleeve + sfx])
    if fist:
        cv.svg.flat(Circle(*cv.p(ha), 6), C[skin + sfx], ol=3)


def draw_torso(cv, j, look, s):
    hip, neck, up = j["hip"], j["neck"], j["up"]
    side = (up[1], -up[0])        # towards the front
    w_b, w_t = 13 * s * look.girth, 16 * s * look.girth
    bot = add(hip, up, -4)
    top = add(neck, up, 2)
    quad = [add(bot, side, -w_b), add(bot, side, w_b + 1), add(top, side, w_t), add(top, side, -w_t)]
    shape = Poly(cv.ps(quad))
    if look.belly:
        # one round body: shoulders over a big gut that bulges forward over the belt
        c = cv.p(add(add(hip, up, 15), side, 6))
        rx, ry = w_b + 12, 25
        tb, tf = cv.p(add(top, side, -w_t * 0.9)), cv.p(add(top, side, w_t * 0.85))
        ex, ey = c[0] + rx * math.cos(math.radians(-50)), c[1] + ry * math.sin(math.radians(-50))
        shape = Path(f"M{f(tb[0])},{f(tb[1])} L{f(c[0] - rx)},{f(c[1])} A{f(rx)},{f(ry)} 0 1 0 {f(ex)},{f(ey)} "
                     f"L{f(tf[0])},{f(tf[1])} Z")
    extra = ""
    # belt
    b0, b1 = add(hip, up, 2), add(hip, up, 8)
    bw = 20 * look.girth
    belt = [add(b0, side, -bw), add(b0, side, bw), add(b1, side, bw), add(b1, side, -bw)]
    extra += Poly(cv.ps(belt))(fill=C[look.belt])
    if look.vest:
        v0, v1 = add(hip, up, 10), add(neck, up, -3)
        vest = [add(v0, side, -16), add(v0, side, 16), add(v1, side, 16), add(v1, side, -16)]
        extra += Poly(cv.ps(vest))(fill=C[look.vest])
        # pouches
        for k in (-6, 6):
            c = cv.p(add(add(v0, up, 8), side, k))
            extra += Rect(c[0] - 4, c[1] - 5, 8, 9, 2)(fill=C[look.vest + "_s"], stroke=INK, sw=2)
    cv.svg.shaded(shape, C[look.shirt], C[look.shirt + "_s"], off=(-5, -3), inner=extra)
    if look.belly:
        # the navel
        c = cv.p(add(add(hip, up, 12), side, w_b + 10))
        cv.svg.add(Path(f"M{f(c[0])},{f(c[1])} q3,2 0,4")(fill="none", stroke=INK, sw=2))


def draw_head(cv, j, look, p, s):
    c = cv.p(j["head"])
    r = HEAD_R * s
    face = p["face"] or look.face
    svg = cv.svg
    tilt = p["lean"] + p["tilt"]
    svg.begin(f"rotate({f(float(tilt))} {f(c[0])} {f(c[1])})")
    cx, cy = c
    # band tails fly behind the head
    if look.head == "bandana" and face != "dead":
        svg.line([(cx - r + 2, cy - 7), (cx - r - 9, cy - 3), (cx - r - 16, cy - 9)], 5, C[look.band], ol=3)
        svg.line([(cx - r + 2, cy - 6), (cx - r - 8, cy + 2), (cx - r - 13, cy + 1)], 5, C[look.band + "_s"], ol=3)
    if look.head == "ponytail" and face != "dead":
        # a tied tail of hair swinging behind the head, a band where it is tied
        svg.shaded(Path(f"M{f(cx - r + 3)},{f(cy - 9)} Q{f(cx - r - 16)},{f(cy - 12)} {f(cx - r - 18)},{f(cy + 6)} "
                        f"Q{f(cx - r - 19)},{f(cy + 16)} {f(cx - r - 12)},{f(cy + 20)} "
                        f"Q{f(cx - r - 8)},{f(cy + 6)} {f(cx - r + 4)},{f(cy + 1)} Z"),
                   C[look.band], C[look.band + "_s"], off=(-3, -3), ol=3)
        svg.flat(Rect(cx - r - 6, cy - 10, 7, 9, 2), C["cyan"], ol=2)
    inner = ""
    # hair / headgear drawn inside the head's clip
    if look.head == "ponytail":
        inner += Path(f"M{f(cx - r - 2)},{f(cy + 4)} Q{f(cx - r)},{f(cy - r - 4)} {f(cx + r * 0.6)},{f(cy - r - 2)} "
                      f"L{f(cx + r + 2)},{f(cy - 6)} Q{f(cx + 4)},{f(cy - 12)} {f(cx - 1)},{f(cy - 4)} "
                      f"L{f(cx - 5)},{f(cy + 6)} Z")(fill=C[look.band])
    if look.head in ("bandana", "hair", "cap"):
        inner += Path(f"M{f(cx - r - 2)},{f(cy + 2)} Q{f(cx - r)},{f(cy - r - 4)} {f(cx + r * 0.6)},{f(cy - r - 2)} "
                      f"L{f(cx + r + 2)},{f(cy - 8)} L{f(cx - 2)},{f(cy - 6)} L{f(cx - 6)},{f(cy + 4)} Z")(fill=C["hair"])
    if look.head == "bandana":
        inner += Rect(cx - r - 2, cy - 10, 2 * r + 4, 6)(fill=C[look.band])
    if look.head == "bald":    # stubble along the jaw
        inner += Path(f"M{f(cx - 4)},{f(cy + r)} Q{f(cx + r)},{f(cy + r + 2)} {f(cx + r + 2)},{f(cy + 2)} "
                      f"L{f(cx + r + 2)},{f(cy + r + 2)} L{f(cx - 4)},{f(cy + r + 2)} Z")(fill=C["skin_s"])
    if look.head == "hood":    # a fire hood over the whole head, a dark visor in front
        inner += Rect(cx - r - 2, cy - r - 2, 2 * r + 4, 2 * r + 4)(fill=C[look.band])
        inner += Rect(cx - r - 2, cy + 6, 2 * r + 4, r)(fill=C[look.band + "_s"])
    if look.head == "mask":    # a balaclava with an eye slot
        inner += Rect(cx - r - 2, cy - r - 2, 2 * r + 4, 2 * r + 4)(fill=C["e_black"])
        inner += Rect(cx - 2, cy - 5, r + 4, 8, 3)(fill=C[look.skin])
    svg.shaded(Circle(cx, cy, r), C[look.skin], C[look.skin + "_s"], off=(-3, -3), inner=inner)
    if look.head == "helmet":
        svg.shaded(Path(f"M{f(cx - r - 3)},{f(cy - 2)} A{f(r + 3)},{f(r + 2)} 0 0 1 {f(cx + r + 3)},{f(cy - 2)} "
                        f"L{f(cx + r + 7)},{f(cy - 1)} L{f(cx + r + 7)},{f(cy + 2)} L{f(cx - r - 3)},{f(cy + 2)} Z"),
                   C["e_helmet"], C["e_helmet_s"], off=(-3, -3), ol=3)
    if look.head == "helmet_goggles":
        svg.shaded(Path(f"M{f(cx - r - 3)},{f(cy - 2)} A{f(r + 3)},{f(r + 2)} 0 0 1 {f(cx + r + 3)},{f(cy - 2)} "
                        f"L{f(cx + r + 7)},{f(cy - 1)} L{f(cx + r + 7)},{f(cy + 2)} L{f(cx - r - 3)},{f(cy + 2)} Z"),
                   C["e_black"], C["e_black_s"], off=(-3, -3), ol=3)
        # goggles pushed up onto the helmet
        svg.line([(cx - r, cy - 8), (cx + r - 2, cy - 8)], 4, C["e_brown"], ol=2)
        svg.flat(Rect(cx + 1, cy - 14, 16, 10, 4), C["cyan_l"], ol=3)
        svg.add(Rect(cx + 4, cy - 12, 5, 3, 1)(fill=C["white"]))
    if look.head == "boonie":  # a wide-brimmed bush hat with a leafy band
        svg.shaded(Path(f"M{f(cx - r + 1)},{f(cy - 5)} Q{f(cx - r + 2)},{f(cy - r - 8)} {f(cx)},{f(cy - r - 8)} "
                        f"Q{f(cx + r - 2)},{f(cy - r - 8)} {f(cx + r - 1)},{f(cy - 5)} Z"),
                   C[look.band], C[look.band + "_s"], off=(-3, -3), ol=3)
        svg.shaded(Ellipse(cx + 1, cy - 5, r + 12, 4.5), C[look.band], C[look.band + "_s"], off=(-2, -2), ol=3)
        for dx in (-9, -2, 5):
            svg.flat(Poly([(cx + dx, cy - 9), (cx + dx + 3, cy - 17), (cx + dx + 6, cy - 9)]), C["e_olive"], ol=2)
    if look.head == "beret":   # a soft cap slanting to the back
        svg.shaded(Path(f"M{f(cx - r - 5)},{f(cy - 3)} Q{f(cx - r - 6)},{f(cy - r - 8)} {f(cx + 2)},{f(cy - r - 4)} "
                        f"Q{f(cx + r + 2)},{f(cy - r - 2)} {f(cx + r - 1)},{f(cy - 7)} Z"),
                   C[look.band], C[look.band + "_s"], off=(-3, -3), ol=3)
        svg.flat(Circle(cx + 6, cy - 11, 3), C["gold"], ol=2)
    if look.head == "cap":
        svg.flat(Path(f"M{f(cx - r + 1)},{f(cy - 4)} A{f(r)},{f(r)} 0 0 1 {f(cx + r - 1)},{f(cy - 4)} "
                      f"L{f(cx + r + 9)},{f(cy - 3)} L{f(cx + r + 9)},{f(cy)} L{f(cx - r + 1)},{f(cy)} Z"),
                 C[look.band], ol=3)
    # face: looks right
    ex, ey = cx + r * 0.45, cy - 1
    if face == "dead":
        for dx in (-3, 3):
            pass
        svg.add(f'<path d="M{f(ex - 4)},{f(ey - 4)} L{f(ex + 4)},{f(ey + 4)} M{f(ex + 4)},{f(ey - 4)} '
                f'L{f(ex - 4)},{f(ey + 4)}" stroke="{INK}" stroke-width="3" stroke-linecap="round"/>')
    elif face == "hurt":
        svg.add(f'<path d="M{f(ex - 5)},{f(ey - 3)} L{f(ex + 3)},{f(ey)} L{f(ex - 5)},{f(ey + 3)}" fill="none" '
                f'stroke="{INK}" stroke-width="3" stroke-linecap="round" stroke-linejoin="round"/>')
    elif face == "happy":
        svg.add(f'<path d="M{f(ex - 5)},{f(ey + 1)} Q{f(ex)},{f(ey - 6)} {f(ex + 5)},{f(ey + 1)}" fill="none" '
                f'stroke="{INK}" stroke-width="3" stroke-linecap="round"/>')
    elif look.head == "hood":
        svg.shaded(Rect(cx - 2, ey - 7, r + 5, 11, 4), C["gun"], C["gun_s"], off=(-2, -2), ol=3)
        svg.add(Rect(cx + 2, ey - 5, 6, 3, 1)(fill=C["fire_o"], opacity=0.9))
    elif face == "blind":
        svg.add(Rect(cx - r + 2, ey - 5, 2 * r - 1, 8, 2)(fill=C["white_s"], stroke=INK, sw=2))
    else:
        angry = face == "angry"
        svg.add(Ellipse(ex, ey, 4.5, 5.5)(fill=C["white"], stroke=INK, sw=2))
        svg.add(Circle(ex + 2, ey + (1 if angry else 0), 2.4)(fill=INK))
        if angry:
            svg.add(f'<path d="M{f(ex - 6)},{f(ey - 8)} L{f(ex + 6)},{f(ey - 4)}" stroke="{INK}" stroke-width="3" '
                    f'stroke-linecap="round"/>')
    mouth = p["mouth"]
    mx, my = cx + r * 0.55, cy + 8
    if look.head == "hood":    # a breathing filter instead of a mouth
        svg.shaded(Rect(mx - 5, my - 4, 12, 10, 3), C["steel"], C["steel_s"], off=(-2, -2), ol=3)
        svg.end()
        return
    if look.head == "bald" and face != "dead":
        svg.add(Path(f"M{f(mx - 9)},{f(my - 3)} Q{f(mx)},{f(my - 8)} {f(mx + 8)},{f(my - 3)} "
                     f"Q{f(mx + 2)},{f(my - 1)} {f(mx - 9)},{f(my - 3)} Z")(fill=C["hair"], stroke=INK, sw=2))
    if face == "happy" or mouth == "open":
        svg.add(Ellipse(mx, my, 4, 3.5)(fill="#7a2630", stroke=INK, sw=2))
    elif face in ("hurt", "dead"):
        svg.add(f'<path d="M{f(mx - 5)},{f(my + 1)} Q{f(mx)},{f(my - 4)} {f(mx + 5)},{f(my + 1)}" fill="none" '
                f'stroke="{INK}" stroke-width="2.5" stroke-linecap="round"/>')
    elif look.head != "mask":
        svg.add(f'<path d="M{f(mx - 4)},{f(my)} L{f(mx + 3)},{f(my - 1)}" stroke="{INK}" stroke-width="2.5" '
                f'stroke-linecap="round"/>')
    svg.end()


def draw(svg, ox, oy, p, look, held=None, front=None, back=None, arms_behind=False):
    """Draw the rig with feet at canvas (ox, oy). held(cv, j) draws what the hands hold (between the
    body and the front arm); front(cv, j) draws over everything; back(cv, j) behind everything."""
    cv = Canvas(svg, ox, oy)
    s = look.scale
    if s != 1.0:
        svg.begin(f"translate({f(ox)},{f(oy)}) scale({f(s)}) translate({f(-ox)},{f(-oy)})")
    j = joints(p)
    if back:
        back(cv, j)
    draw_arm(cv, j["ba"], look.sleeve, look.skin, True)
    if arms_behind:
        draw_arm(cv, j["fa"], look.sleeve, look.skin, False)
    draw_leg(cv, j["bl"], look.pants, look.boots, True)
    draw_leg(cv, j["fl"], look.pants, look.boots, False)
    draw_torso(cv, j, look, 1.0)
    draw_head(cv, j, look, p, 1.0)
    if held:
        held(cv, j)
    if not arms_behind:
        draw_arm(cv, j["fa"], look.sleeve, look.skin, False)
    if front:
        front(cv, j)
    if s != 1.0:
        svg.end()
    return j


def run_pose(t, hold=True, lean=10):
    """One phase (0..1) of a run cycle. With hold, the front arm stays forward to carry a weapon."""
    w = 2 * math.pi * t
    a = 38 * math.sin(w)
    b = 38 * math.sin(w + math.pi)
    bend_f = 10 + 60 * max(0.0, math.cos(w))
    bend_b = 10 + 60 * max(0.0, math.cos(w + math.pi))
    arm = -40 * math.sin(w)
    kw = dict(fl=(a, a - bend_f), bl=(b, b - bend_b), lean=lean, ba=(arm - 10, arm + 50))
    if hold:
        kw["fa"] = (35, 95)
    else:
        kw["fa"] = (-arm - 10, -arm + 50)
    pz = pose(**kw)
    pz["hip"] += 2 * abs(math.sin(w))   # push-off lifts the body a little
    return pz
