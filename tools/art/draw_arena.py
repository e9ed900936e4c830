"""The arenas' pieces: the transport helicopter (two rotor frames), the enemies' parachute, sandbag
walls and the wooden scaffold platforms of the desert arena."""

from svglib import INK, C, Svg, Circle, Ellipse, Poly, Path, Rect

CENTRE = (0.5, 0.5)

# desert arena colours: the desert palette's sand and terracotta, a khaki army helicopter
A = {
    "hull": "#8d8a55", "hull_s": "#67653b", "hull_l": "#aeab74",
    "glass": "#9fd3e6", "glass_s": "#6aa9c2",
    "sand": "#d9b978", "sand_s": "#b8955a",
    "canopy": "#e9e2cf", "canopy_s": "#bfb59b",
    "stripe": "#c43a2a", "stripe_s": "#8e2619",
}


def helicopter(frame):
    """About 5 units long, 2.5 tall, facing right; the rotor blur changes between the two frames."""
    W, H = 320, 168
    svg = Svg(W, H, CENTRE)
    # tail boom and tail fin
    svg.shaded(Poly([(20, 62), (150, 70), (150, 94), (26, 80)]), A["hull"], A["hull_s"], off=(0, -4))
    svg.shaded(Poly([(8, 34), (30, 34), (44, 72), (22, 82)]), A["hull"], A["hull_s"], off=(-3, -3))
    svg.add(Rect(20, 66, 30, 6)(fill=A["stripe"]))
    # tail rotor: a disc seen edge-on, blurred
    r = 20 if frame == 0 else 14
    svg.flat(Ellipse(22, 48, 5, r), C["gun_l"], ol=3, opacity=0.85)
    svg.flat(Circle(22, 48, 5), C["gun"], ol=3)
    # skids
    svg.line([(120, 150), (270, 150), (286, 140)], 6, C["gun"], ol=3)
    svg.line([(150, 128), (144, 150)], 5, C["gun"], ol=3)
    svg.line([(238, 128), (244, 150)], 5, C["gun"], ol=3)
    # cabin
    body = Path("M120,64 L250,60 Q300,64 304,100 Q300,132 250,134 L132,134 Q112,130 112,100 Z")
    inner = Rect(112, 112, 200, 26)(fill=A["hull_s"])
    inner += Rect(150, 76, 64, 44, 4)(fill=INK, opacity=0.85)  # the open side door
    inner += Rect(150, 116, 64, 4)(fill=C["gun"])
    svg.shaded(body, A["hull"], A["hull_s"], off=(-6, -6), inner=inner)
    # canopy glass
    glass = Path("M250,68 Q292,70 298,100 L250,100 Z")
    svg.shaded(glass, A["glass"], A["glass_s"], off=(-3, -3), ol=3)
    svg.add(Path("M258,74 Q280,78 288,94")(fill="none", stroke="#ffffff", sw=3, opacity=0.7))
    # star marking and the exhaust
    svg.flat(Circle(232, 118, 7), C["white"], ol=2)
    svg.flat(Rect(176, 50, 44, 14, 4), C["gun"], ol=3)
    # main rotor: mast, hub and a blur of blades
    svg.flat(Rect(192, 34, 10, 18), C["gun"], ol=3)
    span = 150 if frame == 0 else 118
    svg.flat(Rect(197 - span, 26, 2 * span, 8, 4), C["gun_l"], ol=3, opacity=0.8)
    if frame == 1:
        svg.flat(Rect(197 - 60, 24, 120, 12, 6), C["gun"], ol=3)
    svg.flat(Ellipse(197, 30, 12, 7), C["gun_s"], ol=3)
    return svg


def parachute():
    """A canopy about 2.4 units wide with its lines down to the load's shoulders (the pivot is at
    the load's origin, the canopy about 2.5 units above its feet)."""
    W, H = 160, 240
    svg = Svg(W, H, (0.5, 0.0))
    # lines to the harness at about 1.6 units above the feet
    for x in (14, 52, 108, 146):
        svg.add(Path(f"M{x},62 L80,134")(fill="none", stroke=INK, sw=2.5))
    dome = Path("M6,64 Q10,8 80,6 Q150,8 154,64 Q136,54 117,64 Q98,54 80,64 Q62,54 43,64 Q24,54 6,64 Z")
    inner = ""
    for i, x in enumerate((6, 43, 80, 117)):
        if i % 2 == 0:
            inner += Poly([(x, 70), (80, 0), (x + 37, 70)])(fill=A["stripe"])
    svg.shaded(dome, A["canopy"], A["canopy_s"], off=(-6, -4), inner=inner)
    svg.add(Path("M80,8 L80,62")(fill="none", stroke=INK, sw=2, opacity=0.5))
    return svg


def sandbags():
    """A wall of sandbags 3 units long, 1 unit high; tiles side by side."""
    W, H = 192, 64
    svg = Svg(W, H, CENTRE)
    rows = [(40, 0), (14, 24)]
    for y, shift in rows:
        for i in range(-1, 5):
            x = i * 48 + shift
            svg.shaded(Rect(x + 2, y, 46, 24, 11), A["sand"], A["sand_s"], off=(-3, -4), ol=3)
            svg.add(Path(f"M{x + 12},{y + 12} L{x + 38},{y + 12}")(fill="none", stroke=A["sand_s"], sw=2))
    return svg


def scaffold():
    """A wooden platform 4 units wide with its legs reaching 3 units down."""
    W, H = 256, 224
    svg = Svg(W, H, (0.5, 1 - 16 / H))
    for x in (24, 128, 232):
        svg.flat(Rect(x - 7, 24, 14, 198), C["wood_s"], ol=3)
    # cross braces
    for x0, x1 in ((24, 128), (128, 232)):
        svg.line([(x0, 40), (x1, 200)], 6, C["wood_d"], ol=2)
        svg.line([(x1, 40), (x0, 200)], 6, C["wood_d"], ol=2)
    inner = ""
    for x in range(0, W, 32):
        inner += Rect(x, 4, 2, 24)(fill=C["wood_s"])
    svg.shaded(Rect(2, 4, W - 4, 26, 3), C["wood"], C["wood_s"], off=(0, -5), inner=inner)
    return svg


def sheet():
    return {
        "helicopter_0": helicopter(0),
        "helicopter_1": helicopter(1),
        "parachute": parachute(),
        "sandbags": sandbags(),
        "scaffold": scaffold(),
    }
