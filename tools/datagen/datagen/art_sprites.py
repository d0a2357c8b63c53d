"""Sprites: the scarab king, figures, items, technologies, glyphs, letters,
portraits and the animated effects (frame strips and numbered frames)."""

import math

from PIL import Image, ImageFilter

from . import draw as d
from .paint import painter

# --- the scarab king ---------------------------------------------------------


def scarab_picture(size, key="scarab"):
    c = d.Canvas(size, size)
    s = size / 40.0
    body, shell, gold = (24, 60, 120, 255), (40, 96, 170, 255), d.with_alpha(d.GOLD)
    for side in (-1, 1):
        for k, y in enumerate((17, 22, 27)):
            c.line([(20 * s, y * s), ((20 + side * (12 + k)) * s, (y + 3 + k) * s),
                    ((20 + side * (15 + k)) * s, (y + 7 + k * 2) * s)], fill=(30, 20, 10, 255),
                   width=1.4 * s)
    c.ellipse((11 * s, 13 * s, 29 * s, 36 * s), fill=body)
    c.ellipse((12 * s, 15 * s, 28 * s, 35 * s), fill=shell)
    c.line([(20 * s, 16 * s), (20 * s, 35 * s)], fill=(16, 34, 80, 255), width=1.0 * s)
    c.ellipse((14 * s, 7 * s, 26 * s, 16 * s), fill=body)
    c.pieslice((14 * s, 4 * s, 26 * s, 14 * s), 180, 360, fill=gold)
    c.ellipse((8 * s, 1 * s, 32 * s, 9 * s), outline=gold, width=1.5 * s)
    c.ellipse((17 * s, 20 * s, 19 * s, 23 * s), fill=(160, 200, 255, 255))
    c.ellipse((21 * s, 20 * s, 23 * s, 23 * s), fill=(160, 200, 255, 255))
    pic = d.relief(c.finish(), 2.0, 1.0)
    return d.with_shadow(pic, (2, 2), 1.5, 0.5)


@painter("scarab")
def scarab(w, h, key):
    return scarab_picture(w)


def dust_cloud(size, t, key):
    """A puff of dust at progress t (0 small and dense, 1 wide and gone)."""
    c = d.Canvas(size, size)
    r = d.rng(key)
    fade = max(0.0, 1.0 - t) ** 0.7
    for _ in range(16):
        a = r.random() * 360
        dist = (0.08 + 0.3 * t) * size * r.random()
        x, y = d.polar(size / 2, size / 2, dist, a)
        rad = size * (0.14 + 0.16 * t) * (0.6 + 0.6 * r.random())
        col = d.mix((236, 214, 170), (150, 118, 80), r.random())
        c.ellipse((x - rad, y - rad, x + rad, y + rad), fill=d.with_alpha(col, int(235 * fade)))
    return c.finish().filter(ImageFilter.GaussianBlur(1.0))


@painter("poof")
def poof(w, h, key, direction):
    frames = w // h
    strip = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    king = scarab_picture(40)
    for i in range(frames):
        p = i / (frames - 1)
        cell = Image.new("RGBA", (h, h), (0, 0, 0, 0))
        if direction == "exit":
            # The king shrinks into the dust; the last frame is empty.
            if i < frames - 1:
                k = king.resize((max(1, int(40 * (1 - p))),) * 2, Image.LANCZOS)
                cell = d.over(d.centred(cell, k), dust_cloud(h, p, (key, i)))
        else:
            # The king appears out of the dust and stands alone in the last frame.
            cell = d.centred(cell, d.scale_alpha(king, p))
            if i < frames - 1:
                cell = d.over(cell, dust_cloud(h, p, (key, i)))
        strip.paste(cell, (i * h, 0))
    return strip


# --- small figures -------------------------------------------------------------------

FIGURES = {  # skin, cloth, head
    "minion": ((172, 110, 62), (236, 230, 210), (30, 24, 20)),
    "barbarian": ((196, 140, 100), (130, 40, 30), (120, 70, 30)),
    "miner": ((164, 104, 60), (150, 120, 80), (60, 44, 30)),
    "foreman": ((172, 110, 62), (40, 70, 140), (230, 220, 200)),
}


def figure(who, dig=0):
    c = d.Canvas(12, 16, 8)
    skin, cloth, head = FIGURES[who]
    sk, cl, hd = d.with_alpha(skin), d.with_alpha(cloth), d.with_alpha(head)
    c.line([(5, 10), (4, 15.5)], fill=sk, width=1.4)
    c.line([(7, 10), (8, 15.5)], fill=sk, width=1.4)
    c.polygon([(3.5, 6), (8.5, 6), (9, 11.5), (3, 11.5)], fill=cl)
    c.ellipse((4, 1.5, 8, 5.5), fill=sk)
    c.pieslice((3.6, 1, 8.4, 5), 180, 360, fill=hd)
    if who == "minion":
        c.line([(9.5, 2), (9.5, 13)], fill=d.with_alpha((110, 74, 40)), width=0.8)
        c.polygon([(9.5, 0.5), (10.5, 2.5), (8.5, 2.5)], fill=d.with_alpha(d.STONE_LIGHT))
    elif who == "barbarian":
        c.line([(9, 4), (10.5, 11)], fill=d.with_alpha((90, 60, 30)), width=0.9)
        c.polygon([(9.5, 3), (12, 4.5), (10, 6.5)], fill=d.with_alpha((190, 190, 200)))
        c.line([(3, 2.5), (2, 1)], fill=d.with_alpha(d.STONE_LIGHT), width=0.7)
        c.line([(9, 2.5), (10, 1)], fill=d.with_alpha(d.STONE_LIGHT), width=0.7)
    elif who in ("miner", "foreman"):
        angle = [-40, 10, 50, 10][(dig - 1) % 4] if dig else -30
        hx, hy = 8.5, 7
        tx, ty = d.polar(hx, hy, 6, angle - 60)
        c.line([(hx, hy), (tx, ty)], fill=d.with_alpha((110, 74, 40)), width=0.9)
        px, py = d.polar(tx, ty, 2.2, angle + 30)
        qx, qy = d.polar(tx, ty, 2.2, angle - 150)
        c.line([(px, py), (qx, qy)], fill=d.with_alpha((170, 170, 180)), width=1.0)
    return d.binarize(d.outlined(c.finish(), (40, 26, 12), 1), 100)


@painter("figure")
def figure_painter(w, h, key, who, dig=0):
    return figure(who, dig)


@painter("figure_strip")
def figure_strip(w, h, key, who):
    strip = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    for i in range(w // 12):
        strip.paste(figure(who, i + 1), (i * 12, 0))
    return strip


@painter("path_marker")
def path_marker(w, h, key):
    c = d.Canvas(w, h)
    c.ellipse((3, 9, 7, 14), fill=(120, 30, 24, 230))
    c.ellipse((9, 3, 13, 8), fill=(120, 30, 24, 230))
    c.ellipse((4, 10, 6, 11.5), fill=(200, 80, 60, 255))
    c.ellipse((10, 4, 12, 5.5), fill=(200, 80, 60, 255))
    return c.finish()


# --- the zarun word -----------------------------------------------------------------------

LETTER_CENTRES = [(22, 14), (59, 16), (93, 14), (122, 14), (142, 18)]


@painter("zarun_title")
def zarun_title(w, h, key):
    c = d.Canvas(w, h)
    c.rect((2, 2, w - 3, h - 3), fill=d.with_alpha(d.STONE), radius=8)
    c.rect((2, 40, w - 3, h - 3), fill=d.with_alpha(d.LAPIS), radius=8)
    c.rect((2, 38, w - 3, 44), fill=d.with_alpha(d.GOLD))
    c.rect((2, 2, w - 3, h - 3), outline=d.with_alpha(d.GOLD_DARK), width=2, radius=8)
    for (x, y), letter in zip(LETTER_CENTRES, "ZARUN"):
        c.text((x, y + 2), letter, "DejaVuSerif-Bold.ttf", 18, (146, 128, 102, 255))
    c.text((w / 2, 55), "- the word of power -", "DejaVuSerifCondensed-Italic.ttf", 10,
           d.with_alpha(d.GOLD_LIGHT))
    return d.relief(c.finish(), 1.5, 1.0)


@painter("glowing_letter")
def glowing_letter(w, h, key, letter):
    c = d.Canvas(w, h)
    c.text((w / 2, h / 2 + 2), letter, "DejaVuSerif-Bold.ttf", 50, d.with_alpha(d.GOLD_LIGHT),
           stroke=2.5, stroke_fill=d.with_alpha(d.GOLD_DARK))
    mark = d.relief(c.finish(), 2.0, 1.2)
    return d.haloed(mark, 5, (255, 220, 110), 1.3)


# --- glyphs ------------------------------------------------------------------------------------

def glyph_symbol(c, index, cx, cy, s, colour, width):
    """Twelve carved signs, one per glyph of the game, drawn in a box of half-size s."""
    L = lambda pts: c.line([(cx + x * s, cy + y * s) for x, y in pts], fill=colour, width=width)
    if index == 1:  # ankh
        c.ellipse((cx - .35 * s, cy - s, cx + .35 * s, cy - .3 * s), outline=colour, width=width)
        L([(0, -.3), (0, 1)]); L([(-.6, -.15), (.6, -.15)])
    elif index == 2:  # eye
        c.arc((cx - .8 * s, cy - .45 * s, cx + .8 * s, cy + .45 * s), 180, 360, fill=colour, width=width)
        c.arc((cx - .8 * s, cy - .45 * s, cx + .8 * s, cy + .45 * s), 0, 180, fill=colour, width=width)
        c.ellipse((cx - .2 * s, cy - .2 * s, cx + .2 * s, cy + .2 * s), fill=colour)
        L([(-.1, .4), (-.3, 1)]); L([(-.8, -.7), (.8, -.6)])
    elif index == 3:  # scarab
        c.ellipse((cx - .45 * s, cy - .3 * s, cx + .45 * s, cy + .9 * s), outline=colour, width=width)
        c.ellipse((cx - .25 * s, cy - .7 * s, cx + .25 * s, cy - .3 * s), outline=colour, width=width)
        L([(-.45, .1), (-.9, -.2)]); L([(.45, .1), (.9, -.2)]); L([(-.45, .6), (-.9, .9)]); L([(.45, .6), (.9, .9)])
    elif index == 4:  # feather
        L([(0, 1), (0, -1)]); L([(0, -1), (.4, -.6), (.35, .6), (0, 1)])
    elif index == 5:  # reed
        L([(-.2, 1), (-.2, -.6), (.3, -1)]); L([(-.2, -.3), (.3, -.5)]); L([(-.2, .1), (.35, -.1)])
    elif index == 6:  # water
        for y in (-.5, 0, .5):
            L([(-.9, y), (-.6, y - .2), (-.3, y), (0, y - .2), (.3, y), (.6, y - .2), (.9, y)])
    elif index == 7:  # sun
        c.ellipse((cx - .55 * s, cy - .55 * s, cx + .55 * s, cy + .55 * s), outline=colour, width=width)
        c.ellipse((cx - .15 * s, cy - .15 * s, cx + .15 * s, cy + .15 * s), fill=colour)
        L([(-.9, .85), (.9, .85)])
    elif index == 8:  # bird
        L([(-.7, .6), (-.2, .1), (.5, .1), (.8, -.3), (.5, -.6), (.3, -.3)]); L([(-.2, .1), (.1, .9)]); L([(.3, .1), (.4, .9)])
    elif index == 9:  # lotus
        L([(0, 1), (0, 0)]); L([(0, 0), (-.6, -.8)]); L([(0, 0), (.6, -.8)]); L([(0, 0), (0, -1)])
        L([(-.6, -.8), (-.2, -.2)]); L([(.6, -.8), (.2, -.2)])
    elif index == 10:  # djed
        L([(0, 1), (0, -.6)])
        for y in (-.9, -.6, -.3):
            L([(-.6, y), (.6, y)])
    elif index == 11:  # sceptre
        L([(0, 1), (0, -.7), (.4, -1)]); L([(0, 1), (-.3, .7)]); L([(0, 1), (.3, .7)])
    else:  # snake
        L([(-.8, .8), (-.3, .4), (-.6, 0), (-.1, -.4), (-.4, -.8), (.3, -.9), (.6, -.7)])


def stela(c, w, h, colour):
    c.rect((2, h * 0.2, w - 3, h - 2), fill=colour)
    c.ellipse((2, 2, w - 3, h * 0.4), fill=colour)


@painter("glyph")
def glyph(w, h, key, index, stone):
    c = d.Canvas(w, h)
    stela(c, w, h, d.with_alpha(d.STONE_LIGHT if not stone else d.STONE))
    glyph_symbol(c, index, w / 2, h * 0.55, w * 0.3, d.with_alpha(d.LAPIS_DARK if stone else d.GOLD),
                 max(1.2, w / 18))
    pic = d.relief(c.finish(), 2.5, max(0.8, w / 40))
    if stone:
        return d.binarize(pic)
    return d.haloed(pic, 5, (255, 226, 140), 0.9)


# --- city items ------------------------------------------------------------------------------------

def item_shape(c, item, col=None):
    metal = col or d.with_alpha((206, 210, 222))
    wood = col or d.with_alpha((130, 86, 44))
    gold = col or d.with_alpha(d.GOLD)
    if item == "treasure_sword":
        c.polygon([(16, 3), (18.5, 6), (18, 22), (14, 22), (13.5, 6)], fill=metal)
        c.rect((9, 21, 23, 24), fill=gold)
        c.rect((14.5, 24, 17.5, 29), fill=wood)
        c.ellipse((13.5, 28, 18.5, 31), fill=gold)
    elif item == "treasure_spear":
        c.line([(8, 29), (24, 7)], fill=wood, width=2)
        c.polygon([(24, 7), (28, 2), (26.5, 10)], fill=metal)
        c.polygon([(22, 6), (28, 2), (25.5, 9)], fill=metal)
    elif item == "treasure_hammer":
        c.line([(10, 29), (20, 11)], fill=wood, width=2.4)
        c.polygon([(13, 9), (25, 3), (29, 11), (17, 17)], fill=metal)
    elif item == "treasure_lamp":
        c.ellipse((6, 14, 24, 25), fill=gold)
        c.polygon([(22, 17), (30, 13), (29, 16), (23, 21)], fill=gold)
        c.arc((1, 14, 10, 23), 90, 270, fill=gold, width=1.6)
        c.polygon([(29, 13), (30.5, 7), (28, 9.5), (27.5, 12)], fill=col or (255, 170, 40, 255))
        c.rect((11, 25, 19, 28), fill=gold)
    elif item == "treasure_gem":
        c.polygon([(16, 3), (27, 12), (16, 29), (5, 12)], fill=col or (40, 190, 170, 255))
        c.polygon([(16, 3), (21, 12), (16, 29), (11, 12)], fill=col or (120, 240, 220, 255))
        c.line([(5, 12), (27, 12)], fill=col or (20, 110, 100, 255), width=0.8)
    elif item == "Advisor":
        c.ellipse((9, 3, 23, 29), fill=gold)
        c.ellipse((11, 5, 21, 27), fill=col or d.with_alpha(d.LAPIS))
        c.text((16, 16), "?", "DejaVuSerif-Bold.ttf", 15, col or d.with_alpha(d.GOLD_LIGHT))
    else:  # spy
        c.pieslice((6, 5, 26, 30), 180, 360, fill=col or (50, 40, 40, 255))
        c.polygon([(6, 17), (26, 17), (24, 30), (8, 30)], fill=col or (50, 40, 40, 255))
        c.rect((10, 12, 22, 15), fill=col or (220, 60, 40, 255))
        c.line([(24, 18), (30, 26)], fill=metal, width=1.6)


@painter("item")
def item(w, h, key, item):
    c = d.Canvas(w, h)
    item_shape(c, item)
    return d.binarize(d.with_shadow(d.relief(c.finish(), 1.5, 0.8), (1, 1), 1.0, 0.6))


@painter("item_inset")
def item_inset(w, h, key, item):
    c = d.Canvas(w, h)
    item_shape(c, item, (70, 52, 34, 150))
    return d.binarize(c.finish(), 60)


@painter("treasure_frame")
def treasure_frame(w, h, key, inner):
    c = d.Canvas(w, h)
    iw, ih = inner
    x0, y0 = (w - iw) / 2, (h - ih) / 2
    c.rect((1, 1, w - 2, h - 2), outline=d.with_alpha(d.GOLD), width=3, radius=5)
    c.rect((x0 - 1, y0 - 1, x0 + iw, y0 + ih), outline=d.with_alpha(d.GOLD_LIGHT), width=1, radius=3)
    for x, y in ((3, 3), (w - 4, 3), (3, h - 4), (w - 4, h - 4)):
        c.ellipse((x - 2.5, y - 2.5, x + 2.5, y + 2.5), fill=d.with_alpha(d.LAPIS_LIGHT))
    frame = d.relief(c.finish(), 1.5, 0.8)
    return d.haloed(frame, 2, (255, 230, 150), 0.8)


# --- technologies -----------------------------------------------------------------------------------

def tech_shape(c, tech):
    wood, metal = d.with_alpha((140, 92, 46)), d.with_alpha((200, 204, 214))
    dark, gold, rope = d.with_alpha((70, 50, 30)), d.with_alpha(d.GOLD), d.with_alpha((220, 210, 180))
    if tech == "bow":
        c.arc((18, 10, 70, 86), 270, 90, fill=wood, width=6)
        c.line([(44, 12), (44, 84)], fill=rope, width=1.6)
        c.line([(20, 48), (78, 48)], fill=wood, width=3)
        c.polygon([(78, 48), (70, 43), (70, 53)], fill=metal)
    elif tech == "helmet":
        c.pieslice((18, 18, 78, 78), 180, 360, fill=metal)
        c.rect((18, 46, 78, 56), fill=metal)
        c.rect((30, 56, 40, 74), fill=metal)
        c.rect((56, 56, 66, 74), fill=metal)
        c.rect((18, 46, 78, 50), fill=gold)
        c.line([(48, 12), (48, 24)], fill=d.with_alpha(d.RED), width=6)
    elif tech == "spikes":
        for x in (22, 38, 54, 70):
            c.polygon([(x - 7, 74), (x + 7, 74), (x, 38)], fill=metal)
        c.rect((12, 72, 84, 80), fill=wood)
    elif tech == "catapult":
        c.rect((16, 66, 80, 74), fill=wood)
        c.ellipse((18, 68, 32, 82), fill=dark)
        c.ellipse((64, 68, 78, 82), fill=dark)
        c.line([(48, 68), (48, 44)], fill=wood, width=5)
        c.line([(30, 64), (74, 20)], fill=wood, width=5)
        c.ellipse((68, 12, 84, 28), fill=d.with_alpha(d.STONE))
    elif tech == "armor":
        c.polygon([(26, 18), (70, 18), (76, 40), (68, 80), (28, 80), (20, 40)], fill=metal)
        for y in (34, 46, 58, 70):
            c.line([(24, y), (72, y)], fill=gold, width=2)
        c.ellipse((40, 14, 56, 26), fill=d.with_alpha((60, 60, 70)))
    elif tech == "crossbow":
        c.line([(22, 34), (48, 24), (74, 34)], fill=wood, width=6)
        c.rect((44, 24, 52, 84), fill=wood)
        c.line([(22, 34), (48, 54), (74, 34)], fill=rope, width=1.5)
        c.polygon([(48, 8), (43, 20), (53, 20)], fill=metal)
    elif tech == "ballista":
        c.rect((14, 58, 82, 66), fill=wood)
        c.line([(24, 58), (34, 80)], fill=wood, width=5)
        c.line([(72, 58), (62, 80)], fill=wood, width=5)
        c.line([(12, 40), (48, 30), (84, 40)], fill=wood, width=6)
        c.line([(12, 40), (48, 56), (84, 40)], fill=rope, width=1.5)
        c.line([(48, 60), (48, 14)], fill=wood, width=3)
        c.polygon([(48, 6), (42, 18), (54, 18)], fill=metal)
    elif tech == "trap":
        c.ellipse((14, 44, 82, 80), fill=dark)
        for k in range(9):
            x = 20 + k * 7
            c.polygon([(x - 3, 64), (x + 3, 64), (x, 48 - (k % 2) * 6)], fill=metal)
        c.line([(14, 62), (82, 62)], fill=wood, width=4)
    elif tech == "pike":
        for k, x in enumerate((30, 48, 66)):
            c.line([(x - 8, 86), (x + 6, 18)], fill=wood, width=4)
            c.polygon([(x + 6, 6), (x + 1, 22), (x + 10, 22)], fill=metal)
    elif tech == "map":
        c.rect((18, 20, 78, 76), fill=d.with_alpha(d.PAPYRUS))
        c.ellipse((12, 14, 26, 82), fill=d.with_alpha(d.PAPYRUS_DARK))
        c.ellipse((70, 14, 84, 82), fill=d.with_alpha(d.PAPYRUS_DARK))
        c.line([(28, 62), (40, 44), (52, 52), (66, 32)], fill=d.with_alpha(d.RED), width=2)
        c.line([(30, 30), (38, 36), (34, 42)], fill=d.with_alpha(d.NILE), width=2)
        c.text((66, 32), "x", "DejaVuSans-Bold.ttf", 14, d.with_alpha(d.INK))
    else:  # sword
        c.polygon([(48, 6), (55, 16), (53, 62), (43, 62), (41, 16)], fill=metal)
        c.rect((28, 60, 68, 68), fill=gold)
        c.rect((44, 68, 52, 84), fill=wood)
        c.ellipse((42, 82, 54, 92), fill=gold)


@painter("tech")
def tech(w, h, key, tech):
    c = d.Canvas(w, h, 3)
    c.ellipse((3, 3, w - 4, h - 4), fill=d.with_alpha(d.LAPIS_DARK, 255))
    c.ellipse((3, 3, w - 4, h - 4), outline=d.with_alpha(d.GOLD), width=4)
    tech_shape(c, tech)
    return d.binarize(d.relief(c.finish(), 2.0, 1.2))


@painter("rubble_chip")
def rubble_chip(w, h, key, index):
    c = d.Canvas(w, h, 8)
    r = d.rng(key)
    pts = [d.polar(3, 3, 2.2 + r.random() * 0.8, a + r.random() * 30) for a in range(0, 360, 72)]
    c.polygon(pts, fill=d.with_alpha(d.mix(d.STONE_DARK, (150, 110, 70), r.random())))
    return c.finish()


# --- effects ----------------------------------------------------------------------------------------

@painter("sparkle")
def sparkle(w, h, key):
    strip = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    for i, size in enumerate((3, 6, 8, 5)):
        c = d.Canvas(h, h)
        c.polygon(d.star(8, 8, size, size * 0.25, 4, -90 + i * 10), fill=(255, 250, 220, 255))
        star = c.finish()
        cell = d.haloed(star, 1.5, (255, 230, 140), 1.4)
        strip.paste(cell, (i * h, 0))
    return strip


@painter("fire")
def fire(w, h, key):
    strip = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    for i in range(w // 32):
        r = d.rng(key, i)
        c = d.Canvas(32, h)
        for layer, (col, scale) in enumerate((((200, 40, 10), 1.0), ((250, 140, 20), 0.72),
                                              ((255, 230, 120), 0.42))):
            pts = [(16 - 12 * scale, 39)]
            for k in range(5):
                x = 16 - 12 * scale + k * 6 * scale
                tip = 39 - (18 + 16 * r.random()) * scale * (1.2 if k == 2 else 1.0)
                pts += [(x + 3 * scale, tip), (x + 6 * scale, 39 - 12 * scale)]
            pts.append((16 + 12 * scale, 39))
            c.polygon(pts, fill=d.with_alpha(col, 235))
        flame = c.finish().filter(ImageFilter.GaussianBlur(0.6))
        strip.paste(d.haloed(flame, 3, (255, 120, 20), 0.6),
                    (i * 32, 0))
    return strip


@painter("zap")
def zap(w, h, key, frame, frames):
    c = d.Canvas(w, h)
    t = frame / frames
    for k in range(3):
        a = t * 360 + k * 120
        x, y = d.polar(16, 16, 6, a)
        c.ellipse((x - 3.5, y - 3.5, x + 3.5, y + 3.5), fill=(170, 220, 255, 255))
    c.ellipse((10, 10, 22, 22), fill=(230, 245, 255, 255))
    core = c.finish()
    return d.haloed(core, 4, (90, 170, 255), 1.6)


@painter("bang")
def bang(w, h, key, frame, frames):
    t = (frame - 1) / (frames - 1)
    c = d.Canvas(w, h)
    r = d.rng(key)
    cx = cy = w / 2
    outer = 6 + 17 * t
    c.polygon(d.star(cx, cy, outer, outer * 0.55, 9, r.random() * 40),
              fill=d.with_alpha((255, 150 - int(80 * t), 30), int(255 * (1 - t * 0.7))))
    c.polygon(d.star(cx, cy, outer * 0.6, outer * 0.35, 7, r.random() * 40),
              fill=d.with_alpha((255, 240, 160), int(255 * (1 - t))))
    burst = c.finish()
    return d.haloed(burst, 3, (255, 110, 30), 0.8 * (1 - t * 0.5))


@painter("smoke")
def smoke(w, h, key, frame, frames):
    t = (frame - 1) / (frames - 1)
    c = d.Canvas(w, h)
    for k in range(9):
        rise = (k / 9.0 + t) % 1.0
        x = w / 2 + math.sin(rise * 6 + k) * 6 * rise
        y = h - 6 - rise * (h - 14)
        rad = 5 + rise * 12
        shade = int(90 + 60 * rise)
        c.ellipse((x - rad, y - rad, x + rad, y + rad),
                  fill=(shade, shade - 6, shade - 12, int(200 * (1 - rise) ** 0.7)))
    return c.finish().filter(ImageFilter.GaussianBlur(1.0))


@painter("lightning")
def lightning(w, h, key, index):
    r = d.rng(key)
    pts, x = [], w / 2 + r.uniform(-4, 4)
    for y in range(0, h + 1, 6):
        pts.append((x, y))
        x = min(w - 4, max(4, x + r.uniform(-6, 6)))
    c = d.Canvas(w, h)
    c.line(pts, fill=(255, 255, 240, 255), width=2.0)
    branch = pts[3]
    c.line([branch, (branch[0] + r.uniform(-8, 8), branch[1] + 10)], fill=(255, 255, 240, 255), width=1.2)
    bolt = c.finish()
    return d.haloed(bolt, 2.5, (150, 190, 255), 1.8)


@painter("meteor")
def meteor(w, h, key):
    c = d.Canvas(w, h)
    c.polygon([(30, 2), (21, 15), (14, 9)], fill=(255, 160, 40, 200))
    c.ellipse((4, 14, 20, 30), fill=(110, 70, 50, 255))
    c.ellipse((7, 17, 14, 24), fill=(160, 110, 80, 255))
    rock = c.finish()
    return d.haloed(rock, 3, (255, 120, 20), 1.4)


@painter("vermin")
def vermin(w, h, key, kind):
    c = d.Canvas(w, h, 8)
    if kind == "fly":
        c.ellipse((1, 1, 6, 5), fill=(220, 230, 240, 190))
        c.ellipse((6, 1, 11, 5), fill=(220, 230, 240, 190))
        c.ellipse((3.5, 3, 8.5, 9), fill=(30, 30, 30, 255))
    else:
        c.ellipse((2, 3, 14, 13), fill=(70, 130, 40, 255))
        c.ellipse((3, 1, 7, 5), fill=(90, 160, 50, 255))
        c.ellipse((9, 1, 13, 5), fill=(90, 160, 50, 255))
        c.ellipse((4, 2, 6, 4), fill=(20, 20, 20, 255))
        c.ellipse((10, 2, 12, 4), fill=(20, 20, 20, 255))
    return d.binarize(c.finish(), 100)


# --- portraits --------------------------------------------------------------------------------------

PEOPLE = {  # skin, headdress main, headdress stripes, background, emblem
    "vizier": ((176, 112, 66), d.LAPIS, d.GOLD, (70, 110, 170), "eye"),
    "pilgrim": ((190, 128, 80), (236, 232, 220), (180, 150, 90), (150, 120, 160), "staff"),
    "alchemist": ((160, 100, 60), (60, 110, 70), (200, 220, 120), (60, 120, 100), "flask"),
    "scout": ((168, 106, 60), (200, 160, 90), (120, 60, 30), (170, 140, 80), "feather"),
    "general": ((156, 96, 56), (40, 60, 140), (220, 190, 80), (150, 60, 50), "sword"),
    "architect": ((176, 116, 70), (40, 36, 34), (180, 150, 60), (120, 110, 140), "square"),
    "engineer": ((164, 104, 62), (120, 80, 40), (200, 170, 110), (110, 130, 90), "hammer"),
}


def head(c, who, s, ox=0.0, oy=0.0):
    """A head in profile facing right, in a box of 28 * s."""
    skin, main, stripe, _, _ = PEOPLE[who]
    P = lambda pts: [(ox + x * s, oy + y * s) for x, y in pts]
    sk = d.with_alpha(skin)
    c.polygon(P([(10, 26), (18, 26), (18, 20), (21, 18), (21, 16), (22.5, 14.5), (21, 13), (21, 9),
                 (19, 5), (12, 5), (9, 10), (9, 18)]), fill=sk)
    c.polygon(P([(17.5, 9.5), (20, 9.2), (19.5, 10.5)]), fill=d.with_alpha(d.WHITE))
    c.line(P([(16.8, 9.2), (20.3, 9.0)]), fill=d.with_alpha(d.INK), width=0.6 * s)
    c.ellipse(P([(18.3, 9.3), (19.3, 10.3)])[0] + P([(18.3, 9.3), (19.3, 10.3)])[1],
              fill=d.with_alpha(d.INK))
    c.line(P([(20.2, 16.2), (21.6, 16.3)]), fill=d.with_alpha((120, 50, 40)), width=0.7 * s)
    if who in ("vizier", "general"):
        c.polygon(P([(7, 3), (17, 1), (21, 5), (19, 7), (12, 7), (11, 14), (12, 22), (6, 24), (5, 12)]),
                  fill=d.with_alpha(main))
        for k in range(5):
            c.line(P([(6 + k * 0.5, 6 + k * 3.5), (11.5, 6 + k * 3.5)]), fill=d.with_alpha(stripe),
                   width=0.9 * s)
        if who == "general":
            c.ellipse(P([(14, 0), (18, 4)])[0] + P([(14, 0), (18, 4)])[1], fill=d.with_alpha(d.GOLD))
    elif who == "pilgrim":
        c.polygon(P([(6, 4), (16, 1), (21, 4), (20, 7), (12, 7), (11, 16), (14, 26), (4, 26)]),
                  fill=d.with_alpha(main))
        c.line(P([(7, 4), (20, 4)]), fill=d.with_alpha(stripe), width=1.2 * s)
    elif who == "alchemist":
        c.polygon(P([(5, 6), (14, 0), (21, 3), (22, 8), (18, 6), (12, 8), (11, 18), (13, 26), (4, 26)]),
                  fill=d.with_alpha(main))
    elif who == "scout":
        c.polygon(P([(8, 6), (20, 4), (21, 7), (9, 9)]), fill=d.with_alpha(stripe))
        c.polygon(P([(9, 4), (17, 3), (20, 5), (9, 7)]), fill=d.with_alpha((30, 24, 20)))
        c.polygon(P([(9, 6), (6, -2), (8, -2)]), fill=d.with_alpha(d.PAPYRUS))
        c.polygon(P([(9, 8), (12, 8), (11, 20), (8, 19)]), fill=d.with_alpha((30, 24, 20)))
    else:  # architect, engineer: a short wig
        c.polygon(P([(8, 5), (14, 2), (20, 3), (21, 7), (13, 7), (12, 16), (8, 18)]),
                  fill=d.with_alpha(main))
        c.line(P([(9, 7), (20, 6)]), fill=d.with_alpha(stripe), width=0.8 * s)
    c.rect(P([(10, 24)])[0] + P([(19, 28)])[0], fill=d.with_alpha(d.GOLD))
    c.rect(P([(10, 25.5)])[0] + P([(19, 26.2)])[0], fill=d.with_alpha(d.LAPIS))


def emblem(c, kind, x, y, s):
    col = d.with_alpha(d.GOLD_LIGHT)
    if kind == "eye":
        from .art_tiles import eye_of_horus
        eye_of_horus(c, x, y, 4 * s, col)
    elif kind == "staff":
        c.line([(x, y - 5 * s), (x, y + 6 * s)], fill=col, width=1.2 * s)
        c.arc((x - 2 * s, y - 7 * s, x + 2 * s, y - 3 * s), 180, 360, fill=col, width=1.2 * s)
    elif kind == "flask":
        c.ellipse((x - 3.5 * s, y - 1 * s, x + 3.5 * s, y + 6 * s), fill=col)
        c.rect((x - 1.2 * s, y - 5 * s, x + 1.2 * s, y), fill=col)
    elif kind == "feather":
        c.polygon([(x, y - 6 * s), (x + 2 * s, y), (x, y + 6 * s), (x - 1.2 * s, y)], fill=col)
    elif kind == "sword":
        c.line([(x, y - 6 * s), (x, y + 4 * s)], fill=col, width=1.4 * s)
        c.line([(x - 2.5 * s, y + 3 * s), (x + 2.5 * s, y + 3 * s)], fill=col, width=1.2 * s)
    elif kind == "square":
        c.line([(x - 4 * s, y - 5 * s), (x - 4 * s, y + 4 * s), (x + 4 * s, y + 4 * s)], fill=col,
               width=1.3 * s)
    else:
        c.line([(x - 3 * s, y + 5 * s), (x + 2 * s, y - 2 * s)], fill=col, width=1.3 * s)
        c.polygon([(x - 1 * s, y - 5 * s), (x + 5 * s, y - 2 * s), (x + 3 * s, y + 1 * s),
                   (x - 2 * s, y - 2 * s)], fill=col)


@painter("portrait")
def portrait(w, h, key, who, framed):
    c = d.Canvas(w, h)
    if framed:
        bg = PEOPLE[who][3]
        back = d.vertical_gradient(w, h, d.mix(bg, d.WHITE, 0.35), d.mix(bg, d.BLACK, 0.35))
        c.paste(back.convert("RGBA"), (0, 0))
        s = (h - 6) / 28.0
        head(c, who, s, (w - 28 * s) / 2 - s * 2, 4)
        emblem(c, PEOPLE[who][4], w - 7 * s, 9 * s, s * 0.7)
        c.rect((0.5, 0.5, w - 1, h - 1), outline=d.with_alpha(d.GOLD), width=max(2, w / 30))
        return c.finish()
    head(c, who, w / 28.0)
    return d.binarize(d.outlined(c.finish(), (40, 24, 10), 1))


@painter("portrait_wide")
def portrait_wide(w, h, key, who):
    c = d.Canvas(w, h)
    bg = PEOPLE[who][3]
    c.rect((1, 1, w - 2, h - 2), fill=d.with_alpha(d.mix(bg, d.BLACK, 0.2)), radius=10)
    c.rect((1, 1, w - 2, h - 2), outline=d.with_alpha(d.GOLD), width=2, radius=10)
    head(c, who, (h - 4) / 28.0, 4, 2)
    emblem(c, PEOPLE[who][4], 46, 16, 1.6)
    return d.binarize(c.finish())
