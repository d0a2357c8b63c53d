"""Small drawing toolkit over Pillow: seeded noise, colour ramps, supersampled
shapes, shading from height maps, shadows, glows and text.

Every random choice is drawn from a generator seeded by the caller's key, so a
picture depends on nothing but its name and parameters.
"""

import functools
import hashlib
import math
import random

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont, ImageOps

from . import manifest

# The palette of the whole game: sand, ochre, lapis, gold and Nile blue.
SAND = (224, 192, 134)
SAND_LIGHT = (241, 220, 170)
SAND_DARK = (188, 148, 92)
OCHRE = (198, 128, 54)
OCHRE_DARK = (132, 78, 32)
LAPIS = (36, 66, 148)
LAPIS_DARK = (20, 36, 92)
LAPIS_LIGHT = (86, 126, 206)
GOLD = (230, 184, 62)
GOLD_LIGHT = (255, 228, 132)
GOLD_DARK = (150, 104, 28)
NILE = (38, 118, 168)
NILE_LIGHT = (96, 172, 212)
NILE_DEEP = (18, 66, 116)
STONE = (178, 162, 136)
STONE_LIGHT = (214, 202, 178)
STONE_DARK = (108, 94, 78)
PAPYRUS = (238, 222, 180)
PAPYRUS_DARK = (196, 168, 116)
INK = (52, 30, 10)
GREEN = (98, 148, 62)
GREEN_DARK = (46, 92, 40)
TURQUOISE = (52, 168, 158)
RED = (176, 42, 30)
BLOOD = (124, 16, 18)
BLOOD_LIGHT = (180, 40, 36)
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)

SS = 4  # supersampling factor for shapes


def rng(*key):
    digest = hashlib.sha256("/".join(str(k) for k in key).encode()).digest()
    return random.Random(int.from_bytes(digest[:8], "little"))


def mix(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def with_alpha(rgb, a=255):
    return tuple(rgb[:3]) + (a,)


@functools.lru_cache(maxsize=None)
def font(face, px):
    return ImageFont.truetype(manifest.DEJAVU + face, px)


# --- noise and colour -----------------------------------------------------

def _grid(w, h, cell, key, periodic):
    gw, gh = max(1, round(w / cell)), max(1, round(h / cell))
    r = rng(key)
    grid = Image.frombytes("L", (gw, gh), bytes(r.randrange(256) for _ in range(gw * gh)))
    if not periodic:
        return grid.resize((w, h), Image.BICUBIC)
    big = Image.new("L", (gw * 3, gh * 3))
    for i in range(3):
        for j in range(3):
            big.paste(grid, (i * gw, j * gh))
    return big.resize((w * 3, h * 3), Image.BICUBIC).crop((w, h, 2 * w, 2 * h))


def noise(w, h, cell, key, octaves=3, periodic=True, detail=0.4):
    """Grey value noise in 0..255; periodic noise tiles seamlessly at w x h."""
    acc = _grid(w, h, cell, (key, 0), periodic)
    for octave in range(1, octaves):
        size = max(1.0, cell / (2 ** octave))
        acc = Image.blend(acc, _grid(w, h, size, (key, octave), periodic), detail)
    return ImageOps.autocontrast(acc)


def periodic_blur(img, radius):
    """A Gaussian blur that wraps around the edges, so a seamless tile stays seamless."""
    w, h = img.size
    big = Image.new(img.mode, (w * 3, h * 3))
    for i in range(3):
        for j in range(3):
            big.paste(img, (i * w, j * h))
    return big.filter(ImageFilter.GaussianBlur(radius)).crop((w, h, 2 * w, 2 * h))


def ramp(gray, stops):
    """Maps a grey image to RGB through colour stops [(position 0..1, rgb), ...]."""
    luts = ([], [], [])
    for v in range(256):
        t = v / 255.0
        for i in range(len(stops) - 1):
            if t <= stops[i + 1][0] or i == len(stops) - 2:
                p0, c0 = stops[i]
                p1, c1 = stops[i + 1]
                c = mix(c0, c1, min(1.0, max(0.0, (t - p0) / max(1e-6, p1 - p0))))
                break
        for ch in range(3):
            luts[ch].append(c[ch])
    return Image.merge("RGB", [gray.point(lut) for lut in luts])


def solid(w, h, rgb, a=255):
    return Image.new("RGBA", (w, h), with_alpha(rgb, a))


def vertical_gradient(w, h, top, bottom):
    column = Image.linear_gradient("L").resize((w, h))
    return ramp(column, [(0.0, top), (1.0, bottom)])


def radial(w, h, inner=255, outer=0, power=1.0):
    """Grey radial falloff from the centre (inner) to the corners of the inscribed ellipse."""
    base = Image.radial_gradient("L").resize((w, h))  # 0 at the centre, 255 at radius 128
    lut = []
    for v in range(256):
        t = min(1.0, v / 255.0 * 2.0)
        lut.append(int(round(inner + (outer - inner) * (t ** power))))
    return base.point(lut)


def texture(w, h, key, stops, cell=8, octaves=3, periodic=True):
    return ramp(noise(w, h, cell, key, octaves, periodic), stops).convert("RGBA")


# --- shading ----------------------------------------------------------------

def shade(height, strength=2.0, light=(-1, -1)):
    """Lighting from a grey height map: 128 flat, brighter on slopes facing the light."""
    shifted = ImageChops.offset(height, -light[0], -light[1])
    return ImageChops.subtract(height, shifted, scale=1.0 / strength, offset=128)


def apply_shade(rgb, shading):
    mode = rgb.mode
    base = rgb.convert("RGB")
    lit = ImageChops.overlay(base, Image.merge("RGB", [shading] * 3))
    if mode == "RGBA":
        lit.putalpha(rgb.getchannel("A"))
    return lit


def relief(rgba, strength=2.5, blur=1.5):
    """Bevels a shape by its own alpha."""
    height = rgba.getchannel("A").filter(ImageFilter.GaussianBlur(blur))
    return apply_shade(rgba, shade(height, strength))


def darken(rgba, factor):
    out = ImageChops.multiply(rgba.convert("RGB"), solid(*rgba.size, (int(255 * factor),) * 3).convert("RGB"))
    out.putalpha(rgba.getchannel("A"))
    return out


def tint(rgba, rgb, amount):
    over = solid(*rgba.size, rgb).convert("RGB")
    out = Image.blend(rgba.convert("RGB"), over, amount)
    out.putalpha(rgba.getchannel("A"))
    return out


def grayscale(rgba, fade=0.0):
    g = ImageOps.grayscale(rgba.convert("RGB"))
    if fade:
        g = g.point(lambda v: int(v * (1 - fade) + 150 * fade))
    out = Image.merge("RGB", [g, g, g])
    out.putalpha(rgba.getchannel("A"))
    return out


def scale_alpha(rgba, factor):
    out = rgba.copy()
    out.putalpha(rgba.getchannel("A").point(lambda v: int(v * factor)))
    return out


# --- supersampled shapes ------------------------------------------------------

class Canvas:
    """An RGBA picture drawn at SS times its size and reduced on finish()."""

    def __init__(self, w, h, factor=SS, background=(0, 0, 0, 0)):
        self.w, self.h, self.f = w, h, factor
        self.img = Image.new("RGBA", (w * factor, h * factor), background)
        self.draw = ImageDraw.Draw(self.img)

    def p(self, *coords):
        return [c * self.f for c in coords]

    def pts(self, points):
        return [(x * self.f, y * self.f) for x, y in points]

    def polygon(self, points, fill, outline=None, width=1):
        self.draw.polygon(self.pts(points), fill=fill, outline=outline,
                          width=int(width * self.f) if outline else 0)

    def line(self, points, fill, width=1.0, joint="curve"):
        self.draw.line(self.pts(points), fill=fill, width=max(1, int(width * self.f)), joint=joint)

    def ellipse(self, box, fill=None, outline=None, width=1.0):
        self.draw.ellipse(self.p(*box), fill=fill, outline=outline,
                          width=max(1, int(width * self.f)))

    def rect(self, box, fill=None, outline=None, width=1.0, radius=0):
        if radius:
            self.draw.rounded_rectangle(self.p(*box), radius=radius * self.f, fill=fill,
                                        outline=outline, width=max(1, int(width * self.f)))
        else:
            self.draw.rectangle(self.p(*box), fill=fill, outline=outline,
                                width=max(1, int(width * self.f)) if outline else 0)

    def arc(self, box, start, end, fill, width=1.0):
        self.draw.arc(self.p(*box), start, end, fill=fill, width=max(1, int(width * self.f)))

    def pieslice(self, box, start, end, fill):
        self.draw.pieslice(self.p(*box), start, end, fill=fill)

    def text(self, xy, s, face, px, fill, anchor="mm", stroke=0, stroke_fill=None):
        at, f = (xy[0] * self.f, xy[1] * self.f), font(face, int(px * self.f))
        box = self.draw.textbbox(at, s, font=f, anchor=anchor, stroke_width=int(stroke * self.f))
        require_inside(s, box, self.img.size)
        self.draw.text(at, s, font=f, fill=fill, anchor=anchor, stroke_width=int(stroke * self.f),
                       stroke_fill=stroke_fill)

    def paste(self, rgba, xy):
        big = rgba.resize((rgba.width * self.f, rgba.height * self.f), Image.BICUBIC)
        self.img.alpha_composite(big, (int(xy[0] * self.f), int(xy[1] * self.f)))

    def finish(self):
        return downsample(self.img, (self.w, self.h))


def downsample(rgba, size):
    return rgba.convert("RGBa").resize(size, Image.LANCZOS).convert("RGBA")


def shape_mask(w, h, painter, factor=SS):
    """A grey coverage mask at w x h from a painter drawing white on a Canvas."""
    c = Canvas(w, h, factor)
    painter(c)
    return c.finish().getchannel("A")


def fill_shape(mask, fill):
    """An RGBA picture of `fill` (an RGB(A) image or colour) cut out by a grey mask."""
    if isinstance(fill, tuple):
        fill = solid(mask.width, mask.height, fill)
    out = fill.convert("RGBA").copy()
    out.putalpha(ImageChops.multiply(out.getchannel("A"), mask))
    return out


# --- compositing ----------------------------------------------------------------

def over(base, top, xy=(0, 0)):
    out = base.copy()
    out.alpha_composite(top, (int(xy[0]), int(xy[1])))
    return out


def shadow(rgba, offset=(2, 2), blur=2.0, opacity=0.5, color=(0, 0, 0)):
    a = rgba.getchannel("A").filter(ImageFilter.GaussianBlur(blur)).point(
        lambda v: int(v * opacity))
    s = solid(rgba.width, rgba.height, color)
    s.putalpha(ImageChops.offset(a, *offset))
    return s


def with_shadow(rgba, offset=(2, 2), blur=2.0, opacity=0.5):
    out = shadow(rgba, offset, blur, opacity)
    out.alpha_composite(rgba)
    return out


def outlined(rgba, color=(40, 24, 8), width=1):
    a = rgba.getchannel("A").filter(ImageFilter.MaxFilter(2 * width + 1))
    out = solid(rgba.width, rgba.height, color)
    out.putalpha(a)
    out.alpha_composite(rgba)
    return out


def glow(mask, radius, color, strength=1.0):
    a = mask.filter(ImageFilter.GaussianBlur(radius)).point(lambda v: min(255, int(v * strength)))
    out = solid(mask.width, mask.height, color)
    out.putalpha(a)
    return out


def haloed(rgba, radius, color, strength=1.0):
    """The picture over a glow of its own shape."""
    return over(glow(rgba.getchannel("A"), radius, color, strength), rgba)


def binarize(rgba, threshold=128):
    out = rgba.copy()
    out.putalpha(rgba.getchannel("A").point(lambda v: 255 if v >= threshold else 0))
    return out


def text_image(text, face, px, fill, stroke=0, stroke_fill=None, shadow_px=0, pad=4):
    f = font(face, px)
    l, t, r, b = f.getbbox(text, stroke_width=stroke)
    w, h = r - l + 2 * pad + shadow_px, b - t + 2 * pad + shadow_px
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    if shadow_px:
        d.text((pad - l + shadow_px, pad - t + shadow_px), text, font=f, fill=(0, 0, 0, 150),
               stroke_width=stroke, stroke_fill=(0, 0, 0, 150))
    d.text((pad - l, pad - t), text, font=f, fill=fill, stroke_width=stroke,
           stroke_fill=stroke_fill)
    return img


class TextCutError(ValueError):
    """A text of a picture would not be shown whole."""


def require_inside(text, box, size):
    l, t, r, b = box
    if l < 0 or t < 0 or r > size[0] or b > size[1]:
        raise TextCutError("%r (%d, %d, %d, %d) does not fit a %d x %d picture"
                           % (text, l, t, r, b, size[0], size[1]))


MIN_TEXT_PX = 7


def fit_text_px(text, face, max_w, max_h, px):
    """The largest pixel size not above px at which the text fits the box;
    TextCutError when even the smallest legible size does not."""
    while px >= MIN_TEXT_PX:
        l, t, r, b = font(face, px).getbbox(text)
        if r - l <= max_w and b - t <= max_h:
            return px
        px -= 1
    raise TextCutError("%r does not fit %d x %d" % (text, max_w, max_h))


def centred(base, top, cx=None, cy=None):
    cx = base.width / 2 if cx is None else cx
    cy = base.height / 2 if cy is None else cy
    return over(base, top, (round(cx - top.width / 2), round(cy - top.height / 2)))


def centred_text(base, text, top, cx=None, cy=None):
    """centred() for a picture of a text: TextCutError when its ink would fall
    outside the base."""
    cx = base.width / 2 if cx is None else cx
    cy = base.height / 2 if cy is None else cy
    x, y = round(cx - top.width / 2), round(cy - top.height / 2)
    ink = top.getchannel("A").point(lambda v: 255 if v >= 64 else 0).getbbox()
    if ink:
        require_inside(text, (x + ink[0], y + ink[1], x + ink[2], y + ink[3]), base.size)
    return over(base, top, (x, y))


def bleed(rgba, radius=3):
    """Fills the colour of transparent pixels from their neighbours, so that
    filtered or blended edges show no dark fringe."""
    premult = rgba.convert("RGBa").filter(ImageFilter.GaussianBlur(radius))
    spread = premult.convert("RGBA")
    spread.putalpha(255)
    out = spread.copy()
    out.alpha_composite(rgba)
    out.putalpha(rgba.getchannel("A"))
    return out


def polar(cx, cy, r, degrees):
    a = math.radians(degrees)
    return (cx + r * math.cos(a), cy + r * math.sin(a))


def star(cx, cy, r_out, r_in, points=5, rotation=-90):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        pts.append(polar(cx, cy, r, rotation + i * 180.0 / points))
    return pts
