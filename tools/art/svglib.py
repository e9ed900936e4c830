"""Small helpers for writing the house-style SVG sources: bold ink outline, flat fill, one shade.

Every drawing is an `Svg` of a fixed pixel size (64 px = one world unit). Its pivot (normalised,
y from the bottom) is written on the root element as data-pivot so that the sheet packer can read
it back from the source file.
"""

import math

# Ink used for every outline, and the default outline width in pixels.
INK = "#1e1a24"
OL = 4

# Shared colours (the world palettes live beside them in palette.md).
C = {
    "white": "#f4f1e8", "white_s": "#cfc9bb",
    "skin": "#f1b98c", "skin_s": "#c98a62",
    "hair": "#3b2a22",
    # player
    "p_shirt": "#2f78c4", "p_shirt_s": "#205592",
    "p_pants": "#3a3d52", "p_pants_s": "#272937",
    "p_band": "#e0412f", "p_band_s": "#a82a1f",
    # the second playable character: amber jacket, teal trousers, copper hair
    "p2_shirt": "#e8892c", "p2_shirt_s": "#b4621a",
    "p2_pants": "#2f6f6a", "p2_pants_s": "#1f4c49",
    "p2_hair": "#b5542a", "p2_hair_s": "#83391b",
    # the third: a purple commando in a black beret
    "p3_shirt": "#7c4bc4", "p3_shirt_s": "#56318f",
    "boot": "#5a3a26", "boot_s": "#3d2618",
    # enemies
    "e_olive": "#6f7f3a", "e_olive_s": "#4f5c28",
    "e_khaki": "#a39a6a", "e_khaki_s": "#7b734c",
    "e_helmet": "#4d5a2a", "e_helmet_s": "#36401d",
    "e_red": "#c43a2a", "e_red_s": "#8e2619",
    "e_black": "#34323b", "e_black_s": "#24222a",
    "e_brown": "#8a5a36", "e_brown_s": "#643f24",
    # hostage
    "h_shirt": "#e9e2cf", "h_shirt_s": "#bfb59b",
    "h_pants": "#7d8b9a", "h_pants_s": "#5c6875",
    # metal and wood
    "gun": "#3c4049", "gun_s": "#2a2d34", "gun_l": "#5b616d",
    "steel": "#8a96a3", "steel_s": "#66707c", "steel_l": "#c5ced6",
    "wood": "#c48a4a", "wood_s": "#93612f", "wood_d": "#6e4524",
    "barrel": "#c9372c", "barrel_s": "#962419",
    "yellow": "#f2c230", "yellow_s": "#c99716",
    "green": "#4cc25a", "green_s": "#2f8f3d",
    "gold": "#f5c542", "gold_s": "#c9952a", "gold_l": "#fff0a8",
    "cash": "#5dbb63", "cash_s": "#3d8a44",
    "quork": "#9b5de5", "quork_s": "#6c3bb0", "quork_l": "#d7b8ff",
    "cyan": "#3fd0e0", "cyan_s": "#2591a8", "cyan_l": "#bff6ff",
    "fire_y": "#ffe066", "fire_o": "#ff9a2e", "fire_r": "#e6452b",
    "smoke": "#6b6470", "smoke_s": "#4a4550", "smoke_l": "#948c98",
    "blood": "#c0282d", "blood_s": "#861a1f",
    "water": "#3b8fd6", "water_s": "#2a6aa8", "water_l": "#a9dcff",
    "ui": "#3a4e6e", "ui_s": "#2a3852", "ui_l": "#5f7aa3",
}


def f(v):
    """Number as short text."""
    if isinstance(v, float):
        s = f"{v:.2f}".rstrip("0").rstrip(".")
        return "0" if s in ("-0", "") else s
    return str(v)


def exact(v):
    """Pivot values keep four decimals so a foot line lands on its pixel."""
    s = f"{float(v):.4f}".rstrip("0").rstrip(".")
    return s or "0"


def sty(fill=None, stroke=None, sw=None, opacity=None, cap="round", extra=""):
    out = [f'fill="{fill or "none"}"']
    if stroke:
        out.append(f'stroke="{stroke}" stroke-width="{f(sw if sw is not None else OL)}" '
                   f'stroke-linejoin="round" stroke-linecap="{cap}"')
    if opacity is not None:
        out.append(f'opacity="{f(opacity)}"')
    if extra:
        out.append(extra)
    return " ".join(out)


def pts(points):
    return " ".join(f"{f(x)},{f(y)}" for x, y in points)


# Shape factories: each returns a function taking style keywords, so one geometry can be drawn as
# fill, as clip and as outline.
def Rect(x, y, w, h, rx=0):
    return lambda **s: (f'<rect x="{f(x)}" y="{f(y)}" width="{f(w)}" height="{f(h)}" rx="{f(rx)}" '
                        f'{sty(**s)}/>')


def Circle(cx, cy, r):
    return lambda **s: f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}" {sty(**s)}/>'


def Ellipse(cx, cy, rx, ry):
    return lambda **s: f'<ellipse cx="{f(cx)}" cy="{f(cy)}" rx="{f(rx)}" ry="{f(ry)}" {sty(**s)}/>'


def Poly(points):
    return lambda **s: f'<polygon points="{pts(points)}" {sty(**s)}/>'


def Path(d):
    return lambda **s: f'<path d="{d}" {sty(**s)}/>'


def Group(shapes, transform=""):
    """Several shapes treated as one silhouette."""
    t = f' transform="{transform}"' if transform else ""
    return lambda **s: f"<g{t}>" + "".join(sh(**s) for sh in shapes) + "</g>"


class Svg:
    def __init__(self, w, h, pivot=(0.5, 0.5)):
        self.w, self.h, self.pivot = w, h, pivot
        self.defs, self.body, self.n = [], [], 0

    def uid(self, prefix="c"):
        self.n += 1
        return f"{prefix}{self.n}"

    def add(self, *elems):
        self.body.extend(elems)
        return self

    def flat(self, shape, fill, ol=OL, opacity=None):
        """Flat fill with an ink outline."""
        if ol:
            self.add(shape(fill=fill, stroke=INK, sw=ol, opacity=opacity))
        else:
            self.add(shape(fill=fill, opacity=opacity))

    def shaded(self, shape, fill, shade, off=(-4, -4), ol=OL, inner=None):
        """Fill in the shade colour, the base colour shifted towards the light (top left) over it,
        clipped to the shape, then the outline: a rim of shade on the bottom right."""
        cid = self.uid()
        self.defs.append(f'<clipPath id="{cid}">{shape(fill="#000")}</clipPath>')
        self.add(shape(fill=shade))
        self.add(f'<g clip-path="url(#{cid})"><g transform="translate({f(off[0])},{f(off[1])})">'
                 f'{shape(fill=fill)}</g>{inner or ""}</g>')
        if ol:
            self.add(shape(fill="none", stroke=INK, sw=ol))

    def clip(self, shape, inner):
        """Extra detail drawn only inside a shape."""
        cid = self.uid()
        self.defs.append(f'<clipPath id="{cid}">{shape(fill="#000")}</clipPath>')
        self.add(f'<g clip-path="url(#{cid})">{inner}</g>')

    def line(self, points, width, color, ol=OL, cap="round"):
        """A thick stroke with an ink outline (limbs, straps, wires)."""
        p = pts(points)
        if ol:
            self.add(f'<polyline points="{p}" fill="none" stroke="{INK}" stroke-width="{f(width + 2 * ol)}" '
                     f'stroke-linejoin="round" stroke-linecap="{cap}"/>')
        self.add(f'<polyline points="{p}" fill="none" stroke="{color}" stroke-width="{f(width)}" '
                 f'stroke-linejoin="round" stroke-linecap="{cap}"/>')

    def begin(self, transform):
        self.add(f'<g transform="{transform}">')

    def end(self):
        self.add("</g>")

    def text(self):
        px, py = self.pivot
        head = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.w}" height="{self.h}" '
                f'viewBox="0 0 {self.w} {self.h}" data-pivot="{exact(px)},{exact(py)}">\n')
        defs = ("<defs>\n" + "\n".join(self.defs) + "\n</defs>\n") if self.defs else ""
        return head + defs + "\n".join(self.body) + "\n</svg>\n"


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    out = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / n)
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def polar(cx, cy, r, deg):
    a = math.radians(deg)
    return (cx + r * math.cos(a), cy + r * math.sin(a))
