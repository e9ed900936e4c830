"""The Quork Arena: a night stadium of steel and purple light. The floor and walls are riveted steel
plates with the quorkCoin purple as their light strips; the stands, floodlights and crowd barrier of the
backgrounds stay dark and cool so that every enemy reads in front of them.

Tiles repeat every 64 px; props pivot at their foot, the floating platform at its centre.
"""

import math

from svglib import C, INK, Circle, Path, Poly, Rect, Svg, f, polar

CENTRE = (0.5, 0.5)

Q = {
    "steel": "#59607a", "steel_s": "#434860", "steel_l": "#8a92b0",
    "dark": "#2b2838", "dark_s": "#1f1c2a",
    "glow": "#b98cff", "glow_s": "#8a5cd6", "glow_l": "#e6d6ff",
    "sky_top": "#120f24", "sky_mid": "#2c1f4f", "sky_low": "#5a3c86",
    "stand": "#2a2442", "stand_s": "#211c36", "stand_l": "#3a3258",
    "barrier": "#3d3658", "barrier_s": "#2f2946",
}


def _rivets(svg, xs, y, r=2.5):
    for x in xs:
        svg.add(Circle(x, y, r)(fill=Q["steel_l"]))
        svg.add(Circle(x + 0.8, y + 0.8, r * 0.6)(fill=Q["steel_s"]))


def floor_top():
    svg = Svg(64, 64, CENTRE)
    svg.add(Rect(0, 0, 64, 64)(fill=Q["steel"]))
    svg.add(Rect(0, 40, 64, 24)(fill=Q["steel_s"]))
    svg.add(Rect(0, 0, 64, 6)(fill=Q["glow"]))
    svg.add(Rect(0, 6, 64, 3)(fill=Q["glow_s"]))
    svg.add(Rect(0, 0, 64, 2)(fill=Q["glow_l"]))
    svg.add(Rect(0, 9, 64, 2.5)(fill=INK))
    svg.add(Rect(31, 11, 2, 53)(fill=Q["dark_s"], opacity=0.6))
    _rivets(svg, (8, 56), 20)
    _rivets(svg, (8, 56), 52)
    return svg


def floor_fill():
    svg = Svg(64, 64, CENTRE)
    svg.add(Rect(0, 0, 64, 64)(fill=Q["dark"]))
    svg.add(Rect(0, 0, 64, 2)(fill=Q["dark_s"]))
    svg.add(Rect(0, 32, 64, 2)(fill=Q["dark_s"]))
    svg.add(Rect(15, 2, 2, 30)(fill=Q["dark_s"]))
    svg.add(Rect(47, 34, 2, 30)(fill=Q["dark_s"]))
    svg.add(Rect(36, 14, 10, 3, 1.5)(fill=Q["glow_s"], opacity=0.5))
    return svg


def wall():
    svg = Svg(64, 64, CENTRE)
    svg.add(Rect(0, 0, 64, 64)(fill=Q["steel_s"]))
    svg.add(Rect(4, 4, 56, 56, 4)(fill=Q["steel"]))
    svg.add(Rect(4, 44, 56, 16, 4)(fill=Q["steel_s"], opacity=0.7))
    svg.add(Rect(28, 8, 8, 48, 3)(fill=Q["glow_s"]))
    svg.add(Rect(30, 10, 4, 44, 2)(fill=Q["glow"]))
    _rivets(svg, (12, 52), 12)
    _rivets(svg, (12, 52), 52)
    return svg


def platform():
    """A floating steel deck, 4 x 0.5 units, with a light strip along its top."""
    svg = Svg(256, 40, CENTRE)
    deck = Path("M4,6 L252,6 L246,30 L10,30 Z")
    svg.shaded(deck, Q["steel"], Q["steel_s"], off=(-3, -3))
    svg.add(Rect(8, 8, 240, 5)(fill=Q["glow"]))
    svg.add(Rect(8, 8, 240, 2)(fill=Q["glow_l"]))
    for x in (40, 128, 216):
        svg.add(Rect(x - 10, 30, 20, 6, 2)(fill=Q["glow_s"], stroke=INK, sw=2))
    return svg


def pylon():
    """An energy pylon at the arena's edge: a steel mast with a glowing orb."""
    svg = Svg(64, 192, (0.5, 0.0))
    svg.shaded(Poly([(22, 188), (42, 188), (38, 60), (26, 60)]), Q["steel"], Q["steel_s"], off=(-3, -3))
    svg.shaded(Rect(12, 172, 40, 16, 3), Q["dark"], Q["dark_s"], off=(-2, -2))
    for y in (90, 120, 150):
        svg.add(Rect(26, y, 12, 4)(fill=Q["glow_s"]))
    svg.add(Circle(32, 38, 28)(fill=Q["glow"], opacity=0.25))
    svg.shaded(Circle(32, 38, 18), Q["glow"], Q["glow_s"], off=(-3, -3))
    svg.add(Circle(26, 32, 6)(fill=Q["glow_l"]))
    return svg


def banner():
    """A hanging banner with the quork star, pivot at its top."""
    svg = Svg(96, 160, (0.5, 1.0))
    svg.add(Rect(4, 4, 88, 8, 3)(fill=Q["steel"], stroke=INK, sw=3))
    cloth = Path("M12,12 L84,12 L84,140 L48,124 L12,140 Z")
    svg.shaded(cloth, C["quork"], C["quork_s"], off=(-4, -4))
    pts = []
    for i in range(10):
        r = 24 if i % 2 == 0 else 11
        pts.append(polar(48, 64, r, -90 + i * 36))
    svg.shaded(Poly(pts), C["gold"], C["gold_s"], off=(-2, -2), ol=3)
    svg.add(f'<text x="48" y="71" text-anchor="middle" font-family="DejaVu Sans" font-weight="bold" font-size="18" '
            f'fill="{C["quork_s"]}">Q</text>')
    return svg


def sheet():
    return {
        "floor_top": floor_top(),
        "floor_fill": floor_fill(),
        "wall": wall(),
        "platform": platform(),
        "pylon": pylon(),
        "banner": banner(),
    }


def _periodic(width, base, waves):
    return [(x, base + sum(a * math.sin(2 * math.pi * k * x / width + ph) for a, k, ph in waves)) for x in range(0, width + 1, 8)]


def backgrounds():
    out = {}
    sky = Svg(64, 512, CENTRE)
    sky.defs.append(f'<linearGradient id="s" x1="0" y1="0" x2="0" y2="1">'
                    f'<stop offset="0" stop-color="{Q["sky_top"]}"/><stop offset="0.55" stop-color="{Q["sky_mid"]}"/>'
                    f'<stop offset="1" stop-color="{Q["sky_low"]}"/></linearGradient>')
    sky.add('<rect x="0" y="0" width="64" height="512" fill="url(#s)"/>')
    out["sky_quork"] = sky

    # the far stands: tiers of seats under a roof line, floodlight masts with their beams
    W, H = 1024, 384
    far = Svg(W, H, (0.5, 0.0))
    far.add(Path(f"M0,384 L0,150 L{W},150 L{W},384 Z")(fill=Q["stand"]))
    for i, y in enumerate(range(170, 384, 26)):
        far.add(Rect(0, y, W, 12)(fill=Q["stand_s"] if i % 2 else Q["stand_l"], opacity=0.8))
    # a crowd of small heads along the tiers, repeating every 1024 px
    for row, y in enumerate(range(166, 370, 26)):
        for x in range(6 + (row % 2) * 9, W, 18):
            shade = Q["stand_l"] if (x * 7 + row * 13) % 5 else Q["glow_s"]
            far.add(Circle(x, y, 5)(fill=shade, opacity=0.9))
    far.add(Rect(0, 142, W, 10)(fill=Q["dark"]))
    for x in (128, 640):
        far.add(Poly([(x - 60, 40), (x + 60, 40), (x + 160, 384), (x - 160, 384)])(fill=Q["glow_l"], opacity=0.07))
        far.add(Rect(x - 5, 40, 10, 110)(fill=Q["dark"]))
        far.add(Rect(x - 28, 26, 56, 18, 3)(fill=Q["dark_s"]))
        for k in range(4):
            far.add(Circle(x - 20 + k * 13, 35, 5)(fill=Q["glow_l"]))
    out["quork_far"] = far

    # the crowd barrier in front: a low wall of panels with a light strip and posts
    W, H = 1024, 256
    mid = Svg(W, H, (0.5, 0.0))
    mid.add(Rect(0, 120, W, 136)(fill=Q["barrier"]))
    mid.add(Rect(0, 200, W, 56)(fill=Q["barrier_s"]))
    mid.add(Rect(0, 120, W, 8)(fill=Q["glow_s"]))
    mid.add(Rect(0, 122, W, 3)(fill=Q["glow"]))
    for x in range(0, W, 128):
        mid.add(Rect(x + 2, 110, 12, 146)(fill=Q["dark"]))
        mid.add(Rect(x + 40, 150, 60, 30, 4)(fill=Q["barrier_s"]))
        mid.add(f'<text x="{f(x + 70)}" y="{f(172)}" text-anchor="middle" font-family="DejaVu Sans" font-weight="bold" '
                f'font-size="22" fill="{Q["glow_s"]}">Q</text>')
    out["quork_mid"] = mid
    return out
