"""The program's icon (resource 101): a gold scarab on a lapis disc, with a
transparent surround, stored beside the resource list as a 32-bit BMP (the
format the window system reads for an icon; the resource pack never takes it)."""

import io

from PIL import Image, ImageDraw

from . import draw

ICON_PATH = "Properties/icon101.bmp"
SIZE = 32
SUPERSAMPLE = 4


def picture():
    s = SIZE * SUPERSAMPLE
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.ellipse((0, 0, s - 1, s - 1), fill=draw.with_alpha(draw.LAPIS), outline=draw.with_alpha(draw.GOLD),
              width=s // 16)
    gold = draw.with_alpha(draw.GOLD)
    d.ellipse((s * 0.34, s * 0.36, s * 0.66, s * 0.80), fill=gold)       # body
    d.ellipse((s * 0.40, s * 0.20, s * 0.60, s * 0.38), fill=gold)       # head
    d.line((s * 0.50, s * 0.40, s * 0.50, s * 0.78), fill=draw.with_alpha(draw.GOLD_DARK), width=s // 32)
    for side in (-1, 1):
        x = s * 0.5 + side * s * 0.16
        d.line((x, s * 0.46, x + side * s * 0.16, s * 0.34), fill=gold, width=s // 24)
        d.line((x, s * 0.62, x + side * s * 0.18, s * 0.66), fill=gold, width=s // 24)
    return img.resize((SIZE, SIZE), Image.LANCZOS)


def files():
    """The icon's file by its path in the data folder."""
    buf = io.BytesIO()
    picture().save(buf, "BMP")
    return {ICON_PATH: buf.getvalue()}
