"""Encodes pictures the way the engine reads them: GIF (one palette image at
(0, 0) covering its screen; a transparent index for binary alpha), JPEG (opaque
RGB) and grey GIF alpha masks of exactly the image's size."""

import io

from PIL import Image

from . import draw
from .manifest import BINARY, GRADED, OPAQUE

IMAGE_FOLDER = "Images"
TRANSPARENT_INDEX = 255


def gif_bytes(img, transparency=None):
    buf = io.BytesIO()
    if transparency is None:
        img.save(buf, "GIF", optimize=False)
    else:
        img.save(buf, "GIF", optimize=False, transparency=transparency)
    return buf.getvalue()


def jpeg_bytes(rgb):
    buf = io.BytesIO()
    rgb.save(buf, "JPEG", quality=90, optimize=False, progressive=False)
    return buf.getvalue()


def palette_image(rgb, colors):
    return rgb.quantize(colors=colors, method=Image.Quantize.MEDIANCUT,
                        dither=Image.Dither.FLOYDSTEINBERG)


def opaque_gif(rgba):
    return gif_bytes(palette_image(rgba.convert("RGB"), 256))


def binary_gif(rgba):
    """A palette GIF whose last index is transparent where alpha is below half."""
    alpha = rgba.getchannel("A")
    visible = alpha.point(lambda v: 255 if v >= 128 else 0)
    colours = draw.bleed(rgba).convert("RGB")
    p = palette_image(colours, TRANSPARENT_INDEX)
    palette = p.getpalette()[:3 * TRANSPARENT_INDEX]
    palette += [0, 0, 0] * (TRANSPARENT_INDEX - len(palette) // 3)
    palette += list(colours.resize((1, 1), Image.BOX).getpixel((0, 0)))
    p.putpalette(palette)
    p.paste(TRANSPARENT_INDEX, mask=visible.point(lambda v: 255 - v))
    return gif_bytes(p, TRANSPARENT_INDEX)


def mask_gif(alpha):
    """A grey GIF: the engine takes (r + g + b) / 3 of each entry as the alpha."""
    return gif_bytes(alpha.convert("L"))


def encode(spec, rgba):
    """The files of one listed image, by their path in the data folder."""
    if rgba.size != spec.size:
        raise ValueError("%s painted at %s, listed at %s" % (spec.name, rgba.size, spec.size))
    files = {}
    base = "%s/%s" % (IMAGE_FOLDER, spec.file)
    if spec.fmt == "jpg":
        if spec.alpha == BINARY:
            raise ValueError("%s: a JPEG has no transparent colour" % spec.name)
        files[base + ".jpg"] = jpeg_bytes(draw.bleed(rgba).convert("RGB"))
    elif spec.alpha == BINARY:
        files[base + ".gif"] = binary_gif(rgba)
    else:
        files[base + ".gif"] = opaque_gif(draw.bleed(rgba) if spec.alpha == GRADED else rgba)
    if spec.alpha == GRADED:
        files["%s/%s.gif" % (IMAGE_FOLDER, spec.mask_file)] = mask_gif(rgba.getchannel("A"))
    elif spec.alpha == OPAQUE and rgba.getchannel("A").getextrema()[0] < 255:
        raise ValueError("%s is listed opaque but has transparent pixels" % spec.name)
    return files
