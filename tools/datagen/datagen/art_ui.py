"""Screens, panels, frames, buttons and cursors of the front end and the HUD."""

import math

from PIL import Image, ImageChops, ImageDraw, ImageFilter

from . import draw as d
from . import manifest
from .paint import painter

SERIF = "DejaVuSerif-Bold.ttf"
SERIF_COND = "DejaVuSerifCondensed-Bold.ttf"
SERIF_ITALIC = "DejaVuSerifCondensed-BoldItalic.ttf"
SANS_BOLD = "DejaVuSans-Bold.ttf"

# --- materials ---------------------------------------------------------------


def sandstone(w, h, key, period=None):
    pw, ph = period or (w, h)
    tex = d.texture(pw, ph, (key, "stone"), [(0, (168, 138, 98)), (0.5, (200, 172, 128)),
                                             (1, (226, 204, 164))], cell=max(4, min(pw, ph) // 6))
    if period:
        tex = tile(tex, w, h)
    return tex


def parchment(w, h, key, period=None, dark=False):
    pw, ph = period or (w, h)
    light, mid = (d.mix(d.PAPYRUS, d.PAPYRUS_DARK, 0.55), d.PAPYRUS) if not dark else \
        ((160, 132, 100), (196, 170, 136))
    tex = d.texture(pw, ph, (key, "parchment"), [(0, light), (0.6, mid), (1, d.mix(mid, d.WHITE, .2))],
                    cell=max(4, min(pw, ph) // 3))
    fibres = d.noise(pw, ph, 2, (key, "fibres"), 1).resize((pw, ph))
    fibres = fibres.filter(ImageFilter.BoxBlur(1)).point(lambda v: 40 if v > 190 else 0)
    tex = d.over(tex, d.fill_shape(fibres, (120, 90, 50)))
    if period:
        tex = tile(tex, w, h)
    return tex


def lapis_stone(w, h, key, period=None):
    pw, ph = period or (w, h)
    tex = d.texture(pw, ph, (key, "lapis"), [(0, d.LAPIS_DARK), (0.6, d.LAPIS), (1, d.LAPIS_LIGHT)],
                    cell=max(4, min(pw, ph) // 4))
    r = d.rng(key, "flecks")
    px = tex.load()
    for _ in range(pw * ph // 60):
        px[r.randrange(pw), r.randrange(ph)] = d.with_alpha(d.GOLD_LIGHT)
    if period:
        tex = tile(tex, w, h)
    return tex


def tile(pattern, w, h):
    out = Image.new("RGBA", (w, h))
    for x in range(0, w, pattern.width):
        for y in range(0, h, pattern.height):
            out.paste(pattern, (x, y))
    return out


def bevel_box(img, box, colour, width=2):
    """Gold trim around a box: light on top and left, dark on bottom and right."""
    dr = ImageDraw.Draw(img)
    x0, y0, x1, y1 = box
    light, dark = d.mix(colour, d.WHITE, 0.45), d.mix(colour, d.BLACK, 0.4)
    for k in range(width):
        dr.line([(x0 - k - 1, y1 + k), (x0 - k - 1, y0 - k - 1), (x1 + k, y0 - k - 1)],
                fill=d.with_alpha(dark))
        dr.line([(x1 + k, y0 - k), (x1 + k, y1 + k), (x0 - k, y1 + k)], fill=d.with_alpha(light))
    dr.rectangle((x0 - width - 1, y0 - width - 1, x1 + width, y1 + width), outline=d.with_alpha(colour))


def cut(img, boxes):
    """Makes the given boxes fully transparent."""
    alpha = img.getchannel("A")
    dr = ImageDraw.Draw(alpha)
    for x0, y0, x1, y1 in boxes:
        dr.rectangle((x0, y0, x1 - 1, y1 - 1), fill=0)
    out = img.copy()
    out.putalpha(alpha)
    return out


# --- scenes -----------------------------------------------------------------------

SKIES = {
    "dusk": ((40, 36, 96), (238, 140, 70)),
    "day": ((70, 130, 210), (236, 214, 170)),
    "sky": ((30, 70, 150), (150, 190, 230)),
    "night": ((8, 12, 40), (50, 50, 110)),
    "storm": ((90, 70, 50), (190, 150, 100)),
    "fire": ((60, 10, 10), (230, 90, 30)),
}


def pyramid(dr, x, base, size, lit, shadow):
    dr.polygon([(x - size, base), (x, base - size * 0.62), (x + size, base)], fill=lit)
    dr.polygon([(x, base - size * 0.62), (x + size, base), (x + size * 0.1, base)], fill=shadow)


def palm_silhouette(dr, x, y, size, colour):
    top = (x + size * 0.15, y - size)
    dr.line([(x, y), (x + size * 0.08, y - size * 0.5), top], fill=colour, width=max(2, int(size * 0.07)))
    for a in (-170, -140, -110, -70, -40, -10, 20):
        tip = d.polar(top[0], top[1], size * 0.55, a)
        mid = d.polar(top[0], top[1], size * 0.3, a - 10)
        dr.line([top, mid, (tip[0], tip[1] + size * 0.15)], fill=colour, width=max(2, int(size * 0.06)))


def scene(w, h, key, sky="dusk", horizon=0.62, pyramids=(), palms=(), river=False, stars=False,
          sun=None, city=False, storm=False, fires=False, dunes=3):
    top, bottom = SKIES[sky]
    hy = int(h * horizon)
    img = d.vertical_gradient(w, hy, top, bottom).convert("RGBA")
    img = d.over(Image.new("RGBA", (w, h), d.with_alpha(bottom)), img)
    dr = ImageDraw.Draw(img)
    r = d.rng(key, "scene")
    if stars:
        for _ in range(w * hy // 900):
            x, y = r.randrange(w), r.randrange(hy)
            v = r.randrange(140, 255)
            dr.point((x, y), fill=(v, v, v, 255))
    if sun:
        sx, sy, sr, scol = sun
        glow = Image.new("RGBA", (w, h), (0, 0, 0, 0))
        gd = ImageDraw.Draw(glow)
        gd.ellipse((sx - sr * 1.6, sy - sr * 1.6, sx + sr * 1.6, sy + sr * 1.6), fill=d.with_alpha(scol, 70))
        img = d.over(img, glow.filter(ImageFilter.GaussianBlur(sr * 0.6)))
        dr = ImageDraw.Draw(img)
        dr.ellipse((sx - sr, sy - sr, sx + sr, sy + sr), fill=d.with_alpha(scol))
    far = d.mix(bottom, (80, 50, 40), 0.45)
    for x, size in pyramids:
        pyramid(dr, x, hy + 2, size, d.with_alpha(d.mix(far, d.SAND_LIGHT, 0.45)), d.with_alpha(far))
    if city:
        for k in range(14):
            bx = int(w * 0.55) + k * 18 + r.randrange(6)
            bh = r.randrange(12, 30)
            dr.rectangle((bx, hy - bh, bx + 14, hy + 2), fill=d.with_alpha(d.mix(far, d.BLACK, 0.2)))
    # Dunes, far to near.
    for k in range(dunes):
        t = (k + 1) / dunes
        base = hy + (h - hy) * (t * 0.7)
        colour = d.mix(d.mix(bottom, d.SAND, 0.6), d.SAND_DARK if sky != "night" else (40, 36, 60), t)
        phase = r.random() * 6.28
        pts = [(x, base + 14 * math.sin(x / (90.0 + 40 * k) + phase) - 10 * t)
               for x in range(-10, w + 20, 10)]
        dr.polygon(pts + [(w + 20, h), (-10, h)], fill=d.with_alpha(colour))
    if river:
        pts = []
        for y in range(hy, h + 10, 8):
            t = (y - hy) / max(1, h - hy)
            pts.append((w * 0.35 + math.sin(t * 4 + 1) * 60 * t, y, 6 + 90 * t))
        left = [(x - wd / 2, y) for x, y, wd in pts]
        right = [(x + wd / 2, y) for x, y, wd in reversed(pts)]
        dr.polygon(left + right, fill=d.with_alpha(d.mix(d.NILE, bottom, 0.25)))
    dark = (30, 22, 20) if sky in ("dusk", "night", "fire") else (70, 56, 36)
    for x, y, size in palms:
        palm_silhouette(dr, x, y, size, d.with_alpha(dark))
    if storm:
        cloud = d.noise(w // 4, h, 60, (key, "storm"), 3).resize((w, h))
        veil = d.solid(w, h, (196, 150, 96))
        veil.putalpha(cloud.point(lambda v: int(max(0, v - 60) * 0.8)))
        img = d.over(img, veil)
    if fires:
        glow = Image.new("RGBA", (w, h), (0, 0, 0, 0))
        gd = ImageDraw.Draw(glow)
        for k in range(6):
            fx, fy = r.randrange(w), hy + r.randrange(-10, 20)
            gd.ellipse((fx - 30, fy - 40, fx + 30, fy + 10), fill=(255, 120, 30, 160))
        img = d.over(img, glow.filter(ImageFilter.GaussianBlur(14)))
    return img


def vignette(img, strength=0.55):
    w, h = img.size
    shadow = d.solid(w, h, (0, 0, 0))
    shadow.putalpha(d.radial(w, h, 0, int(255 * strength), 2.2))
    return d.over(img, shadow)


def gold_text(text, face, px, glow=True, fill=d.GOLD_LIGHT, edge=d.GOLD_DARK):
    t = d.text_image(text, face, px, d.with_alpha(fill), stroke=max(1, px // 18),
                     stroke_fill=d.with_alpha(edge), pad=max(4, px // 4))
    t = d.relief(t, 2.0, max(0.8, px / 40))
    if glow:
        t = d.haloed(t, max(2, px // 10), (255, 210, 110), 0.7)
    return t


def paste_text(img, text, face, px, cx, cy, **kw):
    return d.centred_text(img, text, gold_text(text, face, px, **kw), cx, cy)


# --- splashes and the loading screen ---------------------------------------------------

@painter("splash")
def splash(w, h, key, title, motto):
    img = d.vertical_gradient(w, h, (6, 10, 30), (30, 40, 80)).convert("RGBA")
    img = vignette(img, 0.7)
    c = d.Canvas(200, 200)
    if key.startswith("vendor"):
        c.ellipse((20, 20, 180, 180), outline=d.with_alpha(d.GOLD), width=6)
        c.polygon(d.star(100, 100, 70, 28, 8), fill=d.with_alpha(d.GOLD_LIGHT))
    elif key.startswith("developer"):
        c.polygon([(20, 170), (100, 30), (180, 170)], fill=d.with_alpha(d.GOLD))
        c.polygon([(100, 30), (180, 170), (110, 170)], fill=d.with_alpha(d.GOLD_DARK))
        c.ellipse((86, 90, 114, 118), fill=d.with_alpha(d.LAPIS_LIGHT))
    else:
        from .art_tiles import eye_of_horus
        eye_of_horus(c, 100, 90, 70, d.with_alpha(d.GOLD_LIGHT))
    emblem = d.relief(c.finish(), 3.0, 2.0)
    img = d.centred(img, d.glow(emblem.getchannel("A"), 12, (255, 200, 90), 0.6), w / 2, 230)
    img = d.centred(img, emblem, w / 2, 230)
    img = paste_text(img, title, SERIF, d.fit_text_px(title, SERIF, 700, 80, 58), w / 2, 400)
    motto_img = d.text_image(motto, "DejaVuSerifCondensed-Italic.ttf", 26, (200, 200, 230, 255))
    img = d.centred_text(img, motto, motto_img, w / 2, 470)
    img.putalpha(255)
    return img


PILLAR = (812, 1046)  # behind the menu buttons (panel x 820 to 1020)


def menu_scene(key):
    w, h = 1062, 600
    img = scene(w, h, key, "dusk", 0.6, pyramids=[(470, 120), (640, 90), (560, 60), (880, 70)],
                palms=[(300, 520, 90), (340, 540, 70), (990, 560, 80)], river=True, stars=True,
                sun=(720, 300, 38, (255, 200, 110)))
    # The game-type column on the left and the carved pillar behind the menu buttons.
    left = sandstone(262, h, "menu-left")
    left = d.relief(left, 1.0)
    img.alpha_composite(left, (0, 0))
    dr = ImageDraw.Draw(img)
    for y in range(40, h - 20, 96):
        dr.rectangle((12, y, 250, y + 84), outline=d.with_alpha((150, 118, 80)), width=2)
    dr.rectangle((256, 0, 262, h), fill=d.with_alpha(d.GOLD))
    dr.rectangle((262, 0, 266, h), fill=d.with_alpha(d.GOLD_DARK))
    # The pillar starts right of the centred welcome line and the user's name,
    # which reach x 800 (screen 538) with a long name.
    pillar = sandstone(PILLAR[1] - PILLAR[0], h - 30, "menu-pillar")
    pillar = cut_corners(pillar, 24)
    pillar = d.relief(pillar, 2.0, 2.0)
    img.alpha_composite(d.shadow(pillar, (6, 6), 6, 0.6), (PILLAR[0], 15))
    img.alpha_composite(pillar, (PILLAR[0], 15))
    dr = ImageDraw.Draw(img)
    dr.rectangle((PILLAR[0] + 10, 25, PILLAR[1] - 10, 40), fill=d.with_alpha(d.LAPIS))
    dr.rectangle((PILLAR[0] + 10, h - 40, PILLAR[1] - 10, h - 25), fill=d.with_alpha(d.LAPIS))
    # A dark lapis tablet behind the button descriptions, whose light blue text
    # must read on it.
    tablet = lapis_stone(248, 380, "menu-tablet")
    tablet = d.over(tablet, d.scale_alpha(d.solid(248, 380, d.BLACK), 0.55))
    tablet = d.scale_alpha(cut_corners(tablet, 14), 0.85)
    bevel_box(tablet, (3, 3, 244, 376), d.GOLD_DARK, 1)
    img.alpha_composite(tablet, (383, 110))
    img.putalpha(255)
    return img


def cut_corners(img, radius):
    mask = Image.new("L", img.size, 0)
    ImageDraw.Draw(mask).rounded_rectangle((0, 0, img.width - 1, img.height - 1), radius, fill=255)
    out = img.copy()
    out.putalpha(ImageChops.multiply(img.getchannel("A"), mask))
    return out


@painter("main_menu")
def main_menu(w, h, key):
    return menu_scene("main_menu")


@painter("main_menu_piece")
def main_menu_piece(w, h, key, left):
    return menu_scene("main_menu").crop((left, 0, left + w, h))


@painter("loading_picture")
def loading_picture(w, h, key):
    img = scene(w, h, key, "day", 0.55, pyramids=[(150, 110), (300, 80), (240, 46)],
                palms=[(40, 270, 70), (400, 272, 60)], river=True, sun=(350, 70, 22, (255, 240, 200)))
    img = vignette(img, 0.35)
    frame = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    bevel_box(frame, (6, 6, w - 7, h - 7), d.GOLD, 5)
    img = d.over(img, frame)
    img.putalpha(255)
    return img


@painter("title_text")
def title_text(w, h, key, text, px, style="title"):
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    face = SERIF if style == "title" else SERIF_ITALIC
    px = d.fit_text_px(text, face, w - 16, h - 12, px)
    if style == "title":
        t = gold_text(text, face, px)
    else:
        t = gold_text(text, face, px, glow=False, fill=(250, 240, 210), edge=(80, 50, 20))
    return d.centred_text(img, text, t)


@painter("bar_frame")
def bar_frame(w, h, key):
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    band = sandstone(w, h, key)
    band = cut_corners(band, 8)
    img = d.over(img, d.relief(band, 2.0))
    img = cut(img, [(10, 9, w - 10, h - 9)])
    bevel_box(img, (10, 9, w - 11, h - 10), d.GOLD, 1)
    return d.binarize(img)


@painter("bar_fill")
def bar_fill(w, h, key):
    g = d.vertical_gradient(w, h, d.GOLD_LIGHT, d.GOLD_DARK).convert("RGBA")
    dr = ImageDraw.Draw(g)
    for x in range(0, w, 16):
        dr.line([(x, 0), (x + 8, h)], fill=d.with_alpha(d.mix(d.GOLD, d.WHITE, 0.3)), width=2)
    return g


# --- cursors --------------------------------------------------------------------------

def arrow_shape(c, x=1, y=1, s=1.0):
    pts = [(0, 0), (0, 19), (5, 15), (9, 23), (12, 22), (8, 14), (14, 14)]
    c.polygon([(x + px * s, y + py * s) for px, py in pts], fill=d.with_alpha(d.GOLD_LIGHT),
              outline=d.with_alpha(d.INK), width=1.4)


@painter("cursor")
def cursor(w, h, key, shape):
    c = d.Canvas(w, h)
    if shape in ("arrow", "wait"):
        arrow_shape(c)
        if shape == "wait":
            c.polygon([(17, 14), (29, 14), (23, 22)], fill=d.with_alpha(d.SAND_LIGHT), outline=d.with_alpha(d.INK), width=1.2)
            c.polygon([(17, 30), (29, 30), (23, 22)], fill=d.with_alpha(d.SAND_LIGHT), outline=d.with_alpha(d.INK), width=1.2)
            c.polygon([(19, 29), (27, 29), (23, 25)], fill=d.with_alpha(d.OCHRE))
            c.line([(16, 13), (30, 13)], fill=d.with_alpha(d.GOLD_DARK), width=2)
            c.line([(16, 31), (30, 31)], fill=d.with_alpha(d.GOLD_DARK), width=2)
    elif shape == "no":
        c.ellipse((4, 4, 28, 28), outline=d.with_alpha(d.INK), width=6)
        c.ellipse((4, 4, 28, 28), outline=d.with_alpha((220, 40, 30)), width=3.6)
        c.line([(8.5, 8.5), (23.5, 23.5)], fill=d.with_alpha(d.INK), width=6)
        c.line([(8.5, 8.5), (23.5, 23.5)], fill=d.with_alpha((220, 40, 30)), width=3.6)
    elif shape == "road":
        c.polygon([(3, 28), (14, 17), (18, 21), (7, 31)], fill=d.with_alpha((200, 176, 130)), outline=d.with_alpha(d.INK), width=1.2)
        c.line([(16, 19), (27, 8)], fill=d.with_alpha((120, 80, 40)), width=3)
        c.rect((24, 2, 31, 10), fill=d.with_alpha(d.STONE_LIGHT), outline=d.with_alpha(d.INK), width=1)
    elif shape == "search":
        c.ellipse((3, 3, 21, 21), fill=(200, 230, 255, 120), outline=d.with_alpha(d.INK), width=2.5)
        c.ellipse((4.5, 4.5, 19.5, 19.5), outline=d.with_alpha(d.GOLD), width=1.2)
        c.line([(18, 18), (29, 29)], fill=d.with_alpha(d.INK), width=5)
        c.line([(18.5, 18.5), (28.5, 28.5)], fill=d.with_alpha((130, 86, 44)), width=3)
    elif shape == "mine":
        c.line([(6, 28), (24, 8)], fill=d.with_alpha(d.INK), width=4.2)
        c.line([(6, 28), (24, 8)], fill=d.with_alpha((140, 92, 46)), width=2.6)
        c.arc((4, 0, 30, 24), 200, 330, fill=d.with_alpha(d.INK), width=5)
        c.arc((4, 0, 30, 24), 200, 330, fill=d.with_alpha((210, 212, 222)), width=3)
    else:  # gather
        c.line([(4, 4), (26, 28)], fill=d.with_alpha(d.INK), width=3.6)
        c.line([(4, 4), (26, 28)], fill=d.with_alpha((140, 92, 46)), width=2)
        c.polygon([(2, 2), (10, 4), (4, 10)], fill=d.with_alpha((210, 212, 222)), outline=d.with_alpha(d.INK), width=1)
        c.polygon([(14, 15), (28, 8), (27, 20)], fill=d.with_alpha(d.LAPIS_LIGHT), outline=d.with_alpha(d.INK), width=1)
    return d.binarize(c.finish())


# --- HUD ---------------------------------------------------------------------------------

MAP_REGION = (254, 27, 764, 537)
PANEL_REGION = (14, 419, 230, 541)
# The renderer draws the light counters and the tech bar over the frame with
# no backdrop of their own, and the 2D screen keeps its pixels from frame to
# frame: their windows are opaque black in the frame, so each frame's values
# land on a clean ground. The level line is dark text on a parchment plate.
COUNTERS = [(29, 363, 96, 390), (148, 363, 215, 390), (202, 70, 246, 95)]
WINDOW_GROUND = (14, 12, 16)
LEVEL_PLATE = (5, 76, 165, 130)
TECH_BAR = (295, 550, 739, 571)
PAINTING = (10, 136, 250, 345)
GLYPH_SLOTS = [(769, 495 - 44 * k, 799, 539 - 44 * k) for k in range(12)]


@painter("hud_frame")
def hud_frame(w, h, key):
    img = sandstone(w, h, "hud")
    hgt = d.noise(w, h, 30, "hud-height", 3)
    img = d.apply_shade(img, d.shade(hgt.filter(ImageFilter.GaussianBlur(2)), 1.5))
    dr = ImageDraw.Draw(img)
    # Lapis bands along the top and bottom strips and the right column.
    dr.rectangle((254, 4, 764, 21), fill=d.with_alpha(d.LAPIS))
    dr.rectangle((254, 541, 800, 546), fill=d.with_alpha(d.LAPIS_DARK))
    dr.rectangle((766, 0, 800, 600), fill=d.with_alpha(d.mix(d.LAPIS_DARK, d.BLACK, 0.2)))
    for x in range(262, 760, 24):
        dr.polygon([(x, 12), (x + 6, 6), (x + 12, 12), (x + 6, 18)], fill=d.with_alpha(d.GOLD))
    # Glyph niches.
    for x0, y0, x1, y1 in GLYPH_SLOTS:
        dr.rounded_rectangle((x0, y0 + 1, x1 - 1, y1 - 2), 6, fill=d.with_alpha((24, 20, 30)),
                             outline=d.with_alpha(d.GOLD_DARK), width=1)
    # The technology box and the menu-button recess.
    dr.ellipse((728, 543, 782, 597), fill=d.with_alpha((24, 20, 30)), outline=d.with_alpha(d.GOLD), width=3)
    dr.rounded_rectangle((62, 545, 169, 600), 10, fill=d.with_alpha(d.mix(d.STONE_DARK, d.BLACK, 0.3)))
    # Small icons beside the counters: hourglass (turns), people (followers), scarab (power).
    icon = d.Canvas(20, 26)
    icon.polygon([(2, 2), (18, 2), (10, 13)], fill=d.with_alpha(d.GOLD))
    icon.polygon([(2, 24), (18, 24), (10, 13)], fill=d.with_alpha(d.GOLD))
    img.alpha_composite(icon.finish(), (7, 363))
    icon = d.Canvas(22, 26)
    for x in (4, 11, 18):
        icon.ellipse((x - 3, 3, x + 3, 9), fill=d.with_alpha(d.GOLD))
        icon.polygon([(x - 4, 24), (x + 4, 24), (x + 3, 10), (x - 3, 10)], fill=d.with_alpha(d.GOLD))
    img.alpha_composite(icon.finish(), (124, 363))
    from .art_sprites import scarab_picture
    img.alpha_composite(scarab_picture(24), (178, 71))
    img = d.relief(img, 1.0)
    x0, y0, x1, y1 = LEVEL_PLATE
    img.alpha_composite(parchment(x1 - x0, y1 - y0, "level-plate"), (x0, y0))
    bevel_box(img, (x0, y0, x1 - 1, y1 - 1), d.GOLD, 2)
    dr = ImageDraw.Draw(img)
    for x0, y0, x1, y1 in COUNTERS + [TECH_BAR]:
        dr.rectangle((x0, y0, x1 - 1, y1 - 1), fill=d.with_alpha(WINDOW_GROUND))
    for box in [MAP_REGION, PANEL_REGION, TECH_BAR, PAINTING] + COUNTERS:
        bevel_box(img, (box[0], box[1], box[2] - 1, box[3] - 1), d.GOLD, 2)
    return cut(img, [MAP_REGION, PANEL_REGION, PAINTING])


@painter("king_backdrop")
def king_backdrop(w, h, key):
    # Opaque but for the map and the info panels, which are drawn after it: the
    # frame's windows never show the screen's clear colour or an old frame.
    img = d.solid(w, h, WINDOW_GROUND)
    img = cut(img, [MAP_REGION, PANEL_REGION])
    x0, y0, x1, y1 = PAINTING
    pw, ph = x1 - x0, y1 - y0
    mural = lapis_stone(pw, ph, "mural")
    c = d.Canvas(pw, ph)
    sun = (pw / 2, 64)
    c.ellipse((sun[0] - 34, sun[1] - 34, sun[0] + 34, sun[1] + 34), fill=d.with_alpha(d.GOLD))
    c.ellipse((sun[0] - 26, sun[1] - 26, sun[0] + 26, sun[1] + 26), fill=d.with_alpha((240, 120, 40)))
    for k in range(12):
        a = k * 30
        c.line([d.polar(sun[0], sun[1], 38, a), d.polar(sun[0], sun[1], 54, a)],
               fill=d.with_alpha(d.GOLD_LIGHT), width=3)
    c.polygon([(pw / 2 - 60, ph), (pw / 2 - 20, 110), (pw / 2 + 20, 110), (pw / 2 + 60, ph)],
              fill=d.with_alpha((30, 50, 110)))
    mural = d.over(mural, c.finish())
    mural = d.centred(mural, Image.new("RGBA", (1, 1)), 0, 0)
    from .art_sprites import head, scarab_picture
    king = d.Canvas(120, 120)
    head(king, "vizier", 4.0, 4, 4)
    mural = d.centred(mural, king.finish(), pw / 2, ph - 62)
    mural = d.centred(mural, scarab_picture(40), sun[0], sun[1])
    img.alpha_composite(vignette(mural, 0.5), (x0, y0))
    return img


@painter("treasure_slot")
def treasure_slot(w, h, key, part):
    img = sandstone(w, h, "slot", period=(49, 44))
    dr = ImageDraw.Draw(img)
    dr.rectangle((0, 34, w, 39), fill=d.with_alpha(d.LAPIS))
    dr.rectangle((0, 39, w, 41), fill=d.with_alpha(d.GOLD))
    slot_x = 24.5 if part == "middle" else (10 + 24.5 if part == "left" else 24.5)
    dr.ellipse((slot_x - 18, 1, slot_x + 18, 35), fill=d.with_alpha((60, 46, 36)),
               outline=d.with_alpha(d.GOLD_DARK), width=2)
    if part != "middle":
        mask = Image.new("L", (w, h), 0)
        md = ImageDraw.Draw(mask)
        if part == "left":
            md.rounded_rectangle((0, 0, w + 20, h - 1), 16, fill=255)
        else:
            md.rounded_rectangle((-20, 0, w - 1, h - 1), 16, fill=255)
        img.putalpha(mask)
    return d.binarize(d.relief(img, 1.5, 1.0))


@painter("rubble_strip")
def rubble_strip(w, h, key):
    base = d.texture(w, h, key, [(0, (70, 52, 40)), (0.5, (132, 104, 76)), (1, (190, 160, 120))], cell=5)
    hgt = d.noise(w, h, 5, (key, "h"), 2)
    img = d.apply_shade(base, d.shade(hgt, 5.0))
    img.putalpha(255)
    return img


@painter("solid_rock")
def solid_rock(w, h, key):
    base = d.texture(w, h, key, [(0, (40, 34, 36)), (0.5, (76, 66, 64)), (1, (110, 96, 88))], cell=7)
    dr = ImageDraw.Draw(base)
    for y in (5, 11, 16):
        dr.line([(0, y), (w, y + 1)], fill=(30, 26, 28, 255), width=1)
    base.putalpha(255)
    return base


@painter("tech_marker")
def tech_marker(w, h, key):
    c = d.Canvas(w, h, 8)
    c.polygon([(0, 0), (5, 0), (2.5, 8)], fill=d.with_alpha(d.GOLD_LIGHT))
    return d.binarize(c.finish())


@painter("storm")
def storm(w, h, key):
    # Periodic on both axes (the storm scrolls and wraps), drawn as drifting
    # billows of sand over long sideways veils.
    veils = d.noise(w // 2, h, 64, (key, "veils"), 2, detail=0.3).resize((w, h), Image.BICUBIC)
    billows = d.noise(w, h, 128, (key, "billows"), 3, detail=0.3)
    mixed = d.periodic_blur(Image.blend(veils, billows, 0.6), 2)
    img = d.ramp(mixed, [(0, (140, 104, 66)), (0.4, (186, 148, 100)), (0.75, (220, 190, 142)),
                         (1, (246, 228, 192))]).convert("RGBA")
    return img


@painter("panel_back")
def panel_back(w, h, key):
    img = lapis_stone(w, h, key)
    img = d.over(img, d.scale_alpha(d.solid(w, h, d.BLACK), 0.25))
    bevel_box(img, (2, 2, w - 3, h - 3), d.GOLD, 2)
    img.putalpha(255)
    return img


@painter("reticule")
def reticule(w, h, key, kind):
    colour = {"illegal": (220, 50, 40), "free": (240, 240, 240), "potent": d.GOLD_LIGHT}[kind]
    c = d.Canvas(w, h)
    for sx, sy in ((1, 1), (-1, 1), (1, -1), (-1, -1)):
        cx, cy = 25.5 - sx * 21, 25.5 - sy * 21
        for col, width in ((d.with_alpha(d.INK), 5), (d.with_alpha(colour), 2.6)):
            c.line([(cx, cy + sy * 11), (cx, cy), (cx + sx * 11, cy)], fill=col, width=width, joint=None)
    if kind == "illegal":
        c.line([(18, 18), (33, 33)], fill=d.with_alpha(colour), width=2.6)
        c.line([(33, 18), (18, 33)], fill=d.with_alpha(colour), width=2.6)
    return d.binarize(c.finish())


STATE_LOOK = {  # brightness, glow, offset
    "up": (1.0, 0.0, 0), "over": (1.18, 0.9, 0), "down": (0.8, 0.3, 1), "disabled": (0.6, 0.0, 0),
}


def lapis_button(w, h, key, text, state, radius=10, face=SERIF_COND, px=None):
    bright, glow, offset = STATE_LOOK[state]
    body = lapis_stone(w, h, "button")
    body = cut_corners(body, radius)
    edge = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    ImageDraw.Draw(edge).rounded_rectangle((1, 1, w - 2, h - 2), radius, outline=d.with_alpha(d.GOLD), width=3)
    body = d.relief(d.over(body, edge), 2.0, 1.2)
    if text:
        px = px or d.fit_text_px(text, face, w - 16, h - 14, int(h * 0.5))
        t = d.text_image(text, face, px, d.with_alpha(d.GOLD_LIGHT), stroke=1,
                         stroke_fill=d.with_alpha(d.LAPIS_DARK))
        body = d.centred_text(body, text, t, w / 2 + offset, h / 2 + offset)
    if state == "disabled":
        body = d.grayscale(body, 0.3)
    elif bright != 1.0:
        body = d.darken(body, bright) if bright < 1 else d.tint(body, (255, 240, 200), bright - 1)
    if glow:
        halo = d.glow(body.getchannel("A"), 3, (255, 220, 120), glow)
        body = d.over(halo, body)
    return d.binarize(body)


@painter("stone_button")
def stone_button(w, h, key, text, state):
    return lapis_button(w, h, key, text, state)


LEVEL_PANEL_EMBLEM_TOP = 78


@painter("level_panel")
def level_panel(w, h, key, mood):
    if mood == "victory":
        body = lapis_stone(w, h, key)
        trim = d.GOLD
    else:
        body = parchment(w, h, key, dark=(mood == "defeat"))
        trim = d.GOLD if mood == "complete" else (150, 60, 50)
    body = cut_corners(body, 22)
    dr = ImageDraw.Draw(body)
    dr.rounded_rectangle((8, 8, w - 9, h - 9), 16, outline=d.with_alpha(trim), width=4)
    dr.rounded_rectangle((16, 16, w - 17, h - 17), 12, outline=d.with_alpha(d.mix(trim, d.BLACK, 0.3)), width=1)
    c = d.Canvas(w, 70)
    if mood == "victory":
        for side in (-1, 1):
            for k in range(6):
                x, y = w / 2 + side * (30 + k * 14), 38 - k * 3
                c.ellipse((x - 7, y - 3, x + 7, y + 3), fill=d.with_alpha((90, 160, 70)))
        c.polygon(d.star(w / 2, 34, 18, 8, 5), fill=d.with_alpha(d.GOLD_LIGHT))
    elif mood == "complete":
        from .art_tiles import eye_of_horus
        eye_of_horus(c, w / 2, 34, 18, d.with_alpha(d.LAPIS))
    else:
        c.line([(w / 2 - 20, 20), (w / 2 + 20, 50)], fill=d.with_alpha((140, 40, 30)), width=5)
        c.line([(w / 2 + 20, 20), (w / 2 - 20, 50)], fill=d.with_alpha((140, 40, 30)), width=5)
    # The emblem stands below the band where end-of-level hints appear (over
    # the panel's top 90 pixels) and above the score page's headline.
    body.alpha_composite(c.finish(), (0, LEVEL_PANEL_EMBLEM_TOP))
    return d.with_shadow(d.relief(body, 1.5, 1.5), (4, 4), 4, 0.5)


@painter("info_panel")
def info_panel(w, h, key):
    body = parchment(w, h, key)
    body = cut_corners(body, 6)
    dr = ImageDraw.Draw(body)
    dr.rounded_rectangle((0, 0, w - 1, h - 1), 6, outline=d.with_alpha(d.GOLD_DARK), width=2)
    dr.rounded_rectangle((3, 3, w - 4, h - 4), 4, outline=d.with_alpha(d.GOLD), width=1)
    return d.binarize(body)


@painter("tile_frame")
def tile_frame(w, h, key, style, shadow):
    """A 3 x 3 sheet: the edge cells repeat along the sides and the centre cell
    fills the middle, so each is seamless along its repeat direction."""
    cw, ch = w // 3, h // 3
    if style == "papyrus":
        # The popup's frame is drawn in whole cells, up to most of a cell wider
        # and taller than its box on each side: the body starts 9 pixels into
        # the outer cells, so a popup at the screen's edge shows its border.
        base = parchment(w, h, key, period=(cw, ch))
        band, inset, shadow_px, margin = d.GOLD_DARK, 3, 4, 9
    else:
        base = parchment(w, h, key, period=(cw, ch))
        band, inset, shadow_px, margin = d.OCHRE_DARK, 10, 0, 0
    right, bottom = w - 1 - shadow_px - margin, h - 1 - shadow_px - margin
    mask = Image.new("L", (w, h), 0)
    ImageDraw.Draw(mask).rounded_rectangle((margin, margin, right, bottom), 10 if style == "papyrus" else 16,
                                           fill=255)
    body = base.copy()
    body.putalpha(mask)
    dr = ImageDraw.Draw(body)
    dr.rounded_rectangle((margin + inset, margin + inset, right - inset, bottom - inset), 8,
                         outline=d.with_alpha(band), width=3)
    if style != "papyrus":
        dr.rounded_rectangle((inset + 6, inset + 6, right - inset - 6, bottom - inset - 6), 6,
                             outline=d.with_alpha(d.GOLD), width=2)
        dr.rounded_rectangle((1, 1, right - 1, bottom - 1), 16, outline=d.with_alpha((110, 70, 30)), width=2)
        for x, y in ((inset + 3, inset + 3), (right - inset - 3, inset + 3), (inset + 3, bottom - inset - 3),
                     (right - inset - 3, bottom - inset - 3)):
            dr.ellipse((x - 5, y - 5, x + 5, y + 5), fill=d.with_alpha(d.LAPIS), outline=d.with_alpha(d.GOLD))
    out = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    if shadow_px:
        s = Image.new("L", (w, h), 0)
        ImageDraw.Draw(s).rounded_rectangle((margin + shadow_px, margin + shadow_px, w - 1 - margin, h - 1 - margin),
                                            10, fill=110)
        out = d.fill_shape(s.filter(ImageFilter.GaussianBlur(2)), (0, 0, 0))
    out.alpha_composite(body)
    return out


@painter("pulsing_frame")
def pulsing_frame(w, h, key):
    def alpha(x, y):
        edge = min(x + 0.5, y + 0.5, w - x - 0.5, h - y - 0.5)
        return 230 * max(0.0, 1.0 - edge / 60.0) ** 1.6
    from .art_tiles import field
    out = d.solid(w, h, (255, 90, 30))
    a = field(w // 4, h // 4, lambda x, y: alpha(x * 4 + 2, y * 4 + 2)).resize((w, h), Image.BICUBIC)
    out.putalpha(a)
    return out


@painter("vcr_back")
def vcr_back(w, h, key):
    body = cut_corners(sandstone(w, h, key), 12)
    dr = ImageDraw.Draw(body)
    dr.rounded_rectangle((1, 1, w - 2, h - 2), 12, outline=d.with_alpha(d.GOLD_DARK), width=2)
    dr.rounded_rectangle((8, 8, w - 9, h - 9), 8, fill=d.with_alpha((50, 40, 34)))
    return d.binarize(d.relief(body, 1.5))


@painter("vcr_button")
def vcr_button(w, h, key, symbol, state):
    body = lapis_button(w, h, key, "", state, radius=7)
    c = d.Canvas(w, h)
    col = d.with_alpha(d.GOLD_LIGHT if state != "down" else (255, 255, 255))
    cx, cy = w / 2, h / 2
    if symbol == "pause":
        c.rect((cx - 7, cy - 8, cx - 2, cy + 8), fill=col)
        c.rect((cx + 2, cy - 8, cx + 7, cy + 8), fill=col)
    elif symbol == "play":
        c.polygon([(cx - 7, cy - 9), (cx + 9, cy), (cx - 7, cy + 9)], fill=col)
    else:
        c.polygon([(cx - 12, cy - 8), (cx, cy), (cx - 12, cy + 8)], fill=col)
        c.polygon([(cx, cy - 8), (cx + 12, cy), (cx, cy + 8)], fill=col)
    return d.binarize(d.over(body, c.finish()))


# --- front-end screens ---------------------------------------------------------------------

@painter("screen_back")
def screen_back(w, h, key, theme):
    if theme == "sky":
        img = scene(w, h, key, "night", 0.5, pyramids=[(200, 140), (420, 100), (640, 120)],
                    palms=[(40, 590, 100), (760, 590, 90)], stars=True, sun=(620, 90, 26, (230, 230, 250)))
        panel = (40, 128, 760, 570)
    else:
        img = scene(w, h, key, "dusk", 0.55, pyramids=[(300, 120), (520, 90)],
                    palms=[(60, 590, 110), (740, 590, 100)], river=True, stars=True,
                    sun=(400, 320, 34, (255, 190, 100)))
        panel = (90, 118, 710, 540)
    veil = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    ImageDraw.Draw(veil).rounded_rectangle(panel, 20, fill=(10, 16, 40, 170))
    img = d.over(img, veil)
    bevel_box(img, (panel[0] + 4, panel[1] + 4, panel[2] - 4, panel[3] - 4), d.GOLD_DARK, 1)
    img.putalpha(255)
    return img


STORY = {
    1: dict(sky="dusk", pyramids=[(420, 170), (600, 120), (520, 80)], palms=[(80, 560, 140), (700, 580, 120)],
            river=True, sun=(560, 330, 46, (255, 200, 110)), city=True,
            caption="Long ago the Scarab King ruled the river lands in peace."),
    2: dict(sky="storm", pyramids=[(520, 110)], palms=[(120, 580, 110)], storm=True, fires=True,
            caption="Then the sands rose, and the barbarians came with the storm."),
}


@painter("story")
def story(w, h, key, number):
    params = dict(STORY[number])
    caption = params.pop("caption")
    img = vignette(scene(w, h, key, horizon=0.6, stars=number == 1, **params), 0.6)
    band = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    ImageDraw.Draw(band).rounded_rectangle((60, 500, 740, 572), 14, fill=(20, 14, 10, 170))
    img = d.over(img, band)
    t = d.text_image(caption, "DejaVuSerifCondensed-Italic.ttf",
                     d.fit_text_px(caption, "DejaVuSerifCondensed-Italic.ttf", 640, 40, 26),
                     d.with_alpha(d.PAPYRUS))
    img = d.centred_text(img, caption, t, w / 2, 536)
    img.putalpha(255)
    return img


ILLUSTRATIONS = {
    "tutorial": dict(sky="day", pyramids=[(360, 60)], palms=[(60, 300, 70)]),
    "easy": dict(sky="day", pyramids=[(300, 70)], palms=[(80, 300, 90), (380, 300, 80), (130, 310, 60)], river=True),
    "normal": dict(sky="dusk", pyramids=[(150, 90), (280, 120), (220, 50)], city=True, palms=[(400, 310, 70)]),
    "hard": dict(sky="storm", pyramids=[(300, 100)], storm=True, palms=[(70, 300, 80)]),
    "insane": dict(sky="fire", pyramids=[(200, 110), (330, 80)], fires=True, city=True),
}


# The parchment draws the insane picture 48 pixels higher than the others,
# over its title: that picture keeps its top band clear and shows the same
# 320-pixel scene below it.
ILLUSTRATION_TOP = {"insane": 48}


@painter("illustration")
def illustration(w, h, key, kind):
    top = ILLUSTRATION_TOP.get(kind, 0)
    img = scene(w, h - top, key, horizon=0.55,
                sun=None if kind in ("hard", "insane") else (340, 60, 20, (255, 230, 170)),
                **ILLUSTRATIONS[kind])
    img = vignette(img, 0.3)
    img = d.over(Image.new("RGBA", (w, h), (0, 0, 0, 0)), img, (0, top))
    mask = Image.new("L", (w, h), 0)
    md = ImageDraw.Draw(mask)
    md.rounded_rectangle((4, top + 4, w - 5, h - 5), 36, fill=255)
    img.putalpha(mask)
    if kind == "tutorial":
        # The winding path on which the lesson stones stand.
        c = d.Canvas(w, h)
        pts = [(216, 0)] + [(216 + (18 if k % 2 else -18), 18 * k + 5) for k in range(1, 11)] + [(216, 200)]
        c.line(pts, fill=(214, 186, 130, 255), width=14)
        c.line(pts, fill=(180, 146, 96, 255), width=3)
        img = d.over(img, c.finish())
    elif kind in ("hard", "insane"):
        c = d.Canvas(w, h)
        from .art_sprites import figure
        for k in range(7 if kind == "insane" else 4):
            img.alpha_composite(figure("barbarian").resize((24, 32), Image.NEAREST), (60 + k * 44, h - 90 - (k % 2) * 10))
    return d.binarize(img)


CAMPAIGN_SPOTS = [(80, 67), (137, 86), (222, 65), (287, 58), (364, 105), (347, 238), (217, 209), (91, 225)]


# The parchment places the map 36 pixels above the first scenario button,
# which puts its top rows over the title: that band stays clear.
CAMPAIGN_MAP_TOP = 40


@painter("campaign_map")
def campaign_map(w, h, key):
    body = parchment(w, h, key)
    mask = Image.new("L", (w, h), 0)
    ImageDraw.Draw(mask).rounded_rectangle((0, CAMPAIGN_MAP_TOP, w - 1, h - 1), 24, fill=255)
    body.putalpha(mask)
    c = d.Canvas(w, h)
    river = [(300, 0), (310, 60), (280, 130), (300, 200), (270, 300)]
    c.line(river, fill=d.with_alpha(d.NILE_LIGHT), width=9)
    c.line(river, fill=d.with_alpha(d.NILE), width=4)
    for x, y in ((40, 70), (60, 62), (95, 68)):
        c.polygon([(x - 14, y + 12), (x, y - 10), (x + 14, y + 12)], fill=d.with_alpha((150, 110, 70)))
    for x, y in ((250, 58), (262, 68), (240, 72)):
        c.ellipse((x - 6, y - 6, x + 6, y + 6), fill=d.with_alpha(d.GREEN_DARK))
    c.line(CAMPAIGN_SPOTS, fill=(150, 60, 40, 200), width=2.4)
    body = d.over(body, c.finish())
    edge = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    ImageDraw.Draw(edge).rounded_rectangle((2, CAMPAIGN_MAP_TOP + 2, w - 3, h - 3), 22,
                                           outline=d.with_alpha(d.OCHRE_DARK), width=3)
    body = d.over(body, edge)
    body.putalpha(ImageChops.multiply(body.getchannel("A"), mask))
    return d.binarize(body)


@painter("flag")
def flag(w, h, key):
    c = d.Canvas(w, h)
    c.line([(4, 2), (4, 31)], fill=d.with_alpha(d.GOLD_DARK), width=2.4)
    c.polygon([(5, 3), (22, 7), (17, 11), (22, 15), (5, 17)], fill=d.with_alpha(d.LAPIS_LIGHT))
    c.polygon(d.star(12, 10, 3.4, 1.4), fill=d.with_alpha(d.GOLD_LIGHT))
    return d.binarize(d.outlined(c.finish(), d.INK, 1))


@painter("slider_thumb")
def slider_thumb(w, h, key):
    c = d.Canvas(w, h)
    c.rect((2, 2, w - 3, h - 3), fill=d.with_alpha(d.GOLD), radius=6)
    c.rect((7, 8, w - 8, h - 9), fill=d.with_alpha(d.LAPIS), radius=3)
    return d.binarize(d.relief(c.finish(), 2.0, 1.0))


@painter("slider_frame")
def slider_frame(w, h, key):
    c = d.Canvas(w, h)
    c.rect((4, 15, w - 5, h - 16), fill=d.with_alpha((90, 60, 34)), radius=8)
    c.rect((8, 19, w - 9, h - 20), fill=d.with_alpha((50, 32, 20)), radius=5)
    c.rect((4, 15, w - 5, h - 16), outline=d.with_alpha(d.GOLD_DARK), width=1.5, radius=8)
    return d.binarize(d.relief(c.finish(), 1.5, 1.0))


def finish_button(c, state, blur=1.2):
    """A bevelled button picture; the hover state glows."""
    pic = d.relief(c.finish(), 2.0, blur)
    if state == "over":
        pic = d.haloed(pic, 2, (255, 230, 140), 0.9)
    return d.binarize(pic)


def state_colours(state):
    return {"up": (d.SAND, d.INK), "over": (d.GOLD_LIGHT, d.INK), "down": (d.LAPIS_LIGHT, d.WHITE),
            "disabled": ((150, 144, 136), (90, 86, 80))}[state]


# The lesson stones stand 36 pixels apart and the scenario markers 60, in
# button rectangles that overlap: each button is a round shape on transparent
# ground (its hit mask), small enough that no two shapes meet.
LESSON_STONE_RADIUS = 16
# Scenario markers: an oval set low in its rectangle, clear of the title above
# the map (scenario 3's button reaches 10 pixels into the title's rows).
CAMPAIGN_MARKER = (26, 18, 31)  # half width, half height, centre y


@painter("lesson_stone")
def lesson_stone(w, h, key, number, state):
    fill, ink = state_colours(state)
    c = d.Canvas(w, h)
    cx, cy, r = w / 2, h / 2, LESSON_STONE_RADIUS
    c.ellipse((cx - r, cy - r, cx + r, cy + r), fill=d.with_alpha(d.mix(fill, d.BLACK, 0.25)))
    c.ellipse((cx - r + 2, cy - r + 1, cx + r - 2, cy + r - 2), fill=d.with_alpha(fill))
    c.ellipse((cx - r, cy - r, cx + r, cy + r), outline=d.with_alpha(d.GOLD_DARK), width=2)
    c.text((cx, cy), str(number), SERIF, 15, d.with_alpha(ink))
    return finish_button(c, state)


MARKER_ICONS = ["mountain", "city", "river", "palm", "temple", "skull", "locust", "dice"]


def marker_icon(c, icon, x, y, ink):
    if icon == "mountain":
        c.polygon([(x - 10, y + 7), (x - 2, y - 8), (x + 6, y + 7)], fill=ink)
        c.polygon([(x - 2, y + 7), (x + 5, y - 4), (x + 11, y + 7)], fill=ink)
    elif icon == "city":
        for k, hh in enumerate((8, 13, 10)):
            c.rect((x - 10 + k * 7, y + 7 - hh, x - 5 + k * 7, y + 7), fill=ink)
    elif icon == "river":
        for dy in (-4, 2):
            c.line([(x - 10, y + dy), (x - 5, y + dy - 3), (x, y + dy), (x + 5, y + dy - 3), (x + 10, y + dy)],
                   fill=ink, width=2)
    elif icon == "palm":
        palm_local(c, x, y + 8, ink)
    elif icon == "temple":
        c.rect((x - 10, y + 4, x + 10, y + 7), fill=ink)
        for k in range(4):
            c.rect((x - 8 + k * 5, y - 4, x - 6 + k * 5, y + 4), fill=ink)
        c.polygon([(x - 11, y - 4), (x + 11, y - 4), (x, y - 9)], fill=ink)
    elif icon == "skull":
        c.ellipse((x - 7, y - 8, x + 7, y + 4), fill=ink)
        c.rect((x - 4, y + 2, x + 4, y + 7), fill=ink)
    elif icon == "locust":
        c.ellipse((x - 9, y - 3, x + 7, y + 3), fill=ink)
        c.line([(x - 2, y), (x - 8, y - 8)], fill=ink, width=1.5)
        c.line([(x + 2, y), (x + 9, y + 7)], fill=ink, width=1.5)
    else:
        c.rect((x - 8, y - 8, x + 8, y + 8), outline=ink, width=2, radius=3)
        for px, py in ((-4, -4), (4, 4), (0, 0)):
            c.ellipse((x + px - 1.5, y + py - 1.5, x + px + 1.5, y + py + 1.5), fill=ink)


def palm_local(c, x, y, ink):
    c.line([(x, y), (x + 1, y - 14)], fill=ink, width=2)
    for a in (-160, -120, -60, -20):
        c.line([(x + 1, y - 14), d.polar(x + 1, y - 12, 9, a)], fill=ink, width=2)


@painter("campaign_marker")
def campaign_marker(w, h, key, number, scenario, state):
    fill, ink = state_colours(state)
    c = d.Canvas(w, h)
    rx, ry, cy = CAMPAIGN_MARKER
    cx = w / 2
    c.ellipse((cx - rx, cy - ry, cx + rx, cy + ry), fill=d.with_alpha(d.mix(fill, d.BLACK, 0.25)))
    c.ellipse((cx - rx + 2, cy - ry + 1, cx + rx - 2, cy + ry - 2), fill=d.with_alpha(fill))
    c.ellipse((cx - rx, cy - ry, cx + rx, cy + ry), outline=d.with_alpha(d.GOLD_DARK), width=2)
    marker_icon(c, MARKER_ICONS[number - 1], cx - 8, cy, d.with_alpha(ink))
    c.text((cx + 14, cy), str(number), SERIF, 15, d.with_alpha(ink))
    return finish_button(c, state)


@painter("arrow_button")
def arrow_button(w, h, key, direction, state):
    fill, ink = state_colours(state)
    c = d.Canvas(w, h)
    c.ellipse((2, 2, w - 3, h - 3), fill=d.with_alpha(d.LAPIS if state != "disabled" else (90, 90, 100)))
    c.ellipse((2, 2, w - 3, h - 3), outline=d.with_alpha(d.GOLD), width=2)
    cx, cy, s = w / 2, h / 2, min(w, h) * 0.26
    pts = {"left": [(cx - s, cy), (cx + s * 0.8, cy - s), (cx + s * 0.8, cy + s)],
           "right": [(cx + s, cy), (cx - s * 0.8, cy - s), (cx - s * 0.8, cy + s)],
           "up": [(cx, cy - s), (cx - s, cy + s * 0.8), (cx + s, cy + s * 0.8)],
           "down": [(cx, cy + s), (cx - s, cy - s * 0.8), (cx + s, cy - s * 0.8)]}[direction]
    c.polygon(pts, fill=d.with_alpha(fill))
    return finish_button(c, state, 1.0)


@painter("menu_button_sheet")
def menu_button_sheet(w, h, key, text):
    cw = w // 3
    sheet = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    for i, state in enumerate(("up", "over", "down")):
        bright, glow, offset = STATE_LOOK[state]
        cell = Image.new("RGBA", (cw, h), (0, 0, 0, 0))
        tablet = cut_corners(sandstone(cw - 12, h - 12, "menu-tablet"), 14)
        edge = Image.new("RGBA", tablet.size, (0, 0, 0, 0))
        ImageDraw.Draw(edge).rounded_rectangle((1, 1, tablet.width - 2, tablet.height - 2), 14,
                                               outline=d.with_alpha(d.GOLD), width=3)
        tablet = d.relief(d.over(tablet, edge), 2.5, 1.5)
        px = d.fit_text_px(text, SERIF_COND, tablet.width - 20, tablet.height - 20, int(h * 0.36))
        t = d.text_image(text, SERIF_COND, px, d.with_alpha(d.INK if state != "over" else d.LAPIS_DARK),
                         stroke=1, stroke_fill=d.with_alpha(d.GOLD_LIGHT))
        tablet = d.centred_text(tablet, text, t)
        if state == "down":
            tablet = d.darken(tablet, bright)
        elif state == "over":
            tablet = d.tint(tablet, (255, 236, 170), 0.25)
        cell = d.over(cell, d.shadow(tablet, (3, 3), 2, 0.5), (6 + offset, 6 + offset))
        cell.alpha_composite(tablet, (6 + offset, 6 + offset))
        if glow:
            cell = d.haloed(cell, 4, (255, 220, 120), glow)
        sheet.paste(cell, (i * cw, 0))
    return d.binarize(sheet)


@painter("checkbox_sheet")
def checkbox_sheet(w, h, key):
    c = d.Canvas(w, h)
    c.rect((2, 2, 22, 22), fill=d.with_alpha(d.PAPYRUS), outline=d.with_alpha((71, 27, 0)), width=2, radius=3)
    c.line([(6, 37), (11, 43), (21, 29)], fill=d.with_alpha((150, 30, 20)), width=3.6)
    return d.binarize(c.finish())


TEXT_BUTTON_LOOK = {  # style: body colours by state up, down, over, disabled
    "lapis": [(d.LAPIS, d.GOLD), (d.LAPIS_DARK, d.GOLD_DARK), (d.LAPIS_LIGHT, d.GOLD_LIGHT),
              ((90, 90, 100), (150, 150, 150))],
    "sky": [((70, 130, 200), (230, 240, 255)), ((40, 90, 150), (180, 200, 230)),
            ((110, 170, 230), (255, 255, 255)), ((110, 120, 130), (170, 170, 170))],
    "gold": [(d.GOLD, d.GOLD_DARK), (d.GOLD_DARK, d.OCHRE_DARK), (d.GOLD_LIGHT, d.GOLD),
             ((170, 160, 130), (120, 110, 90))],
}


def text_button_body(h, style):
    """The rows of a text button's body: centred on the capitals of its text,
    which the program sets with their baseline a quarter of the cell below its
    centre (an eighth on 60-pixel cells), in the frame's own font; no taller
    than the text needs, as the parchment titles stand close above the lessons."""
    font_name = next(f for _, _, ch, st, _, f in manifest.TEXT_BUTTON_FRAMES if st == style) or "Arial20"
    spec = next(f for f in manifest.FONTS if f.name == font_name)
    baseline = h / 2 + h * (0.125 if h == 60 else 0.25)
    _, cap_top, _, cap_bottom = d.font(spec.face, spec.px).getbbox("X", anchor="ls")
    centre = baseline + (cap_top + cap_bottom) / 2
    half = min(int(min(centre, h - centre)) - 1, cap_bottom - cap_top + 2)
    return int(centre) - half, int(centre) + half


@painter("text_button_frame")
def text_button_frame(w, h, key, style):
    """Four states of three cells each: a left cap, a middle that repeats and a right cap."""
    cw = w // 12
    top, bottom = text_button_body(h, style)
    sheet = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    for s, (body, trim) in enumerate(TEXT_BUTTON_LOOK[style]):
        grad = d.vertical_gradient(cw * 3, h, d.mix(body, d.WHITE, 0.3), d.mix(body, d.BLACK, 0.3))
        mask = Image.new("L", (cw * 3, h), 0)
        radius = min(cw - 2, (bottom - top) // 2)
        ImageDraw.Draw(mask).rounded_rectangle((1, top, cw * 3 - 2, bottom), radius, fill=255)
        strip = grad.convert("RGBA")
        strip.putalpha(mask)
        edge = Image.new("RGBA", strip.size, (0, 0, 0, 0))
        ImageDraw.Draw(edge).rounded_rectangle((1, top, cw * 3 - 2, bottom), radius, outline=d.with_alpha(trim),
                                               width=2)
        strip = d.over(strip, edge)
        # The middle cell must repeat seamlessly: take it from one column of the strip.
        middle = strip.crop((cw * 3 // 2, 0, cw * 3 // 2 + 1, h)).resize((cw, h))
        strip.paste(middle, (cw, 0))
        sheet.paste(strip, (s * cw * 3, 0))
    return d.binarize(sheet)
