"""The arena pieces of the menus: the emblems of the two arenas on the world map and in the arena
panel, the lock and tick of the milestone rows, and the trophy of the arena-complete screen.

Emblems are interface pieces: centre pivot, 4 px ink outline, one shade from the top left.
"""

from svglib import C, INK, Circle, Path, Poly, Rect, Svg, polar, star_points

CENTRE = (0.5, 0.5)


def _shield(svg, fill, shade):
    shape = Path("M48,8 L84,20 L82,52 C80,72 66,84 48,92 C30,84 16,72 14,52 L12,20 Z")
    svg.shaded(shape, fill, shade, off=(-5, -5))


def desert_emblem():
    """Crossed rifles over a sun on a sand shield."""
    svg = Svg(96, 100, CENTRE)
    _shield(svg, "#efcf8e", "#d9ac62")
    svg.shaded(Circle(48, 42, 14), C["fire_o"], "#c9701e", off=(-3, -3))
    for sign in (-1, 1):
        a = (48 - sign * 26, 74)
        b = (48 + sign * 24, 22)
        svg.line([a, b], 7, C["wood"], ol=3)
        svg.line([((a[0] + b[0]) / 2 + sign * 6, 48 - 10), b], 5, C["gun"], ol=3)
    svg.add(Path("M24,20 L72,20")(stroke="#f8e4b4", sw=3))
    return svg


def quork_emblem():
    """The quork "Q" in a purple star on a steel shield."""
    svg = Svg(96, 100, CENTRE)
    _shield(svg, C["steel"], C["steel_s"])
    svg.shaded(Poly(star_points(48, 48, 30, 14)), C["quork"], C["quork_s"], off=(-4, -4))
    svg.add(f'<text x="48" y="57" text-anchor="middle" font-family="DejaVu Sans" font-weight="bold" font-size="26" '
            f'fill="{C["quork_l"]}" stroke="{INK}" stroke-width="1.5">Q</text>')
    svg.add(Path("M24,20 L72,20")(stroke=C["steel_l"], sw=3))
    return svg


def lock():
    svg = Svg(48, 56, CENTRE)
    svg.add(Path("M14,26 L14,18 C14,6 34,6 34,18 L34,26")(stroke=INK, sw=10))
    svg.add(Path("M14,26 L14,18 C14,6 34,6 34,18 L34,26")(stroke=C["steel"], sw=4))
    svg.shaded(Rect(6, 24, 36, 28, 5), C["yellow"], C["yellow_s"], off=(-3, -3))
    svg.add(Circle(24, 36, 4)(fill=INK))
    svg.add(Rect(22, 36, 4, 9)(fill=INK))
    return svg


def tick():
    svg = Svg(56, 56, CENTRE)
    svg.shaded(Circle(28, 28, 24), C["green"], C["green_s"], off=(-3, -3))
    svg.line([(16, 29), (25, 38), (41, 19)], 6, C["white"], ol=3)
    return svg


def trophy():
    svg = Svg(96, 104, CENTRE)
    cup = Path("M22,10 L74,10 L72,40 C70,58 58,66 48,66 C38,66 26,58 24,40 Z")
    for sign in (-1, 1):
        x = 48 + sign * 30
        svg.add(Path(f"M{x - sign * 6},18 C{x + sign * 16},18 {x + sign * 14},44 {x - sign * 8},46")(stroke=INK, sw=10))
        svg.add(Path(f"M{x - sign * 6},18 C{x + sign * 16},18 {x + sign * 14},44 {x - sign * 8},46")(stroke=C["gold_s"], sw=4))
    svg.shaded(Rect(40, 62, 16, 20), C["gold"], C["gold_s"], off=(-3, -3))
    svg.shaded(Rect(26, 80, 44, 16, 4), C["wood"], C["wood_s"], off=(-3, -3))
    svg.shaded(cup, C["gold"], C["gold_s"], off=(-5, -5))
    svg.add(Path("M32,18 L32,36")(stroke=C["gold_l"], sw=5))
    px, py = polar(48, 34, 0, 0)
    svg.shaded(Poly(star_points(px, py, 12, 5)), C["gold_l"], C["gold_s"], off=(-2, -2), ol=3)
    return svg


def sheet():
    return {
        "arena_desert": desert_emblem(),
        "arena_quork": quork_emblem(),
        "lock": lock(),
        "tick": tick(),
        "trophy": trophy(),
    }
