"""Map tiles: the desert, zarun land, mountains, mines, roads, water, fields,
camps, forests, cities and landmarks of the 51 x 51 map cells.

Tiles that join their neighbours (zarun land, mountains, roads, water) take
their texture from one seamless 51 x 51 pattern per material, and shape every
joined side the same way, so that any two neighbours meet without a seam.
"""

import math

from PIL import Image, ImageChops, ImageDraw, ImageFilter

from . import draw as d
from .manifest import CELL, MASKS, E, N, S, W
from .paint import painter

SIDES = {"N": N, "S": S, "E": E, "W": W}


def sides_of(mask_name):
    bits = MASKS.index(mask_name)
    return {k for k, b in SIDES.items() if bits & b}


def smoothstep(e0, e1, x):
    t = min(1.0, max(0.0, (x - e0) / (e1 - e0)))
    return t * t * (3 - 2 * t)


def field(w, h, fn, mode="L"):
    img = Image.new(mode, (w, h))
    data = [fn(x, y) for y in range(h) for x in range(w)]
    if mode == "L":
        data = [max(0, min(255, int(v))) for v in data]
    img.putdata(data)
    return img


def side_distance(x, y, w, h, sides, radius=9.0):
    """Distance of a pixel centre to the nearest of the named tile sides, with
    rounded corners where two named sides meet."""
    px, py = x + 0.5, y + 0.5
    dist = {"N": py, "S": h - py, "E": w - px, "W": px}
    best = min((dist[s] for s in sides), default=1e9)
    for a, b in (("N", "E"), ("N", "W"), ("S", "E"), ("S", "W")):
        if a in sides and b in sides and dist[a] < radius and dist[b] < radius:
            r = radius - math.hypot(radius - dist[a], radius - dist[b])
            best = min(best, r)
    return best


# --- materials --------------------------------------------------------------

def sand(w=CELL, h=CELL, key="sand"):
    tex = d.texture(w, h, key, [(0.0, d.SAND_DARK), (0.5, d.SAND), (1.0, d.SAND_LIGHT)],
                    cell=9)
    grains = d.noise(w, h, 2, (key, "grain"), 1)
    return Image.blend(tex, d.ramp(grains, [(0, d.mix(d.SAND, d.SAND_DARK, .4)),
                                            (1, d.SAND_LIGHT)]).convert("RGBA"), 0.25)


def zarun_ground():
    tex = d.texture(CELL, CELL, "zarun-ground", [(0.0, (62, 98, 40)), (0.45, (104, 140, 56)),
                                                (0.8, (150, 160, 70)), (1.0, (206, 188, 92))],
                    cell=10)
    r = d.rng("zarun-flecks")
    px = tex.load()
    for _ in range(26):
        x, y = r.randrange(CELL), r.randrange(CELL)
        px[x, y] = d.with_alpha(d.GOLD_LIGHT)
    return tex


def water_surface(blood):
    deep, mid, light = ((70, 6, 8), d.BLOOD, d.BLOOD_LIGHT) if blood else \
        (d.NILE_DEEP, d.NILE, d.NILE_LIGHT)
    base = d.texture(CELL, CELL, "water", [(0, deep), (0.6, mid), (1, mid)], cell=12)
    ripples = d.noise(CELL, CELL, 4, "ripples", 2)
    highlights = ripples.point(lambda v: 150 if v > 215 else 0)
    shine = d.solid(CELL, CELL, light)
    shine.putalpha(highlights)
    return d.over(base, shine)


def edge_wobble(key):
    return d.noise(CELL, CELL, 6, key, 2)


# --- the desert background --------------------------------------------------

@painter("desert")
def desert(w, h, key, plain=False):
    base = d.texture(w, h, key, [(0.0, d.SAND_DARK), (0.5, d.SAND), (1.0, d.SAND_LIGHT)],
                     cell=80, octaves=4, periodic=False)
    height = d.noise(w, h, 110, (key, "dunes"), 3, periodic=False)
    ripples = Image.new("L", (w, h), 128)
    dr = ImageDraw.Draw(ripples)
    r = d.rng(key, "ripples")
    spacing = 11 if plain else 7
    for y0 in range(-30, h + 30, spacing):
        phase = r.random() * 6.28
        amp = 3 + r.random() * 4
        pts = [(x, y0 + amp * math.sin(x / 37.0 + phase) + 5 * math.sin(x / 91.0 + phase * 2))
               for x in range(-8, w + 9, 8)]
        dr.line(pts, fill=170, width=2)
        dr.line([(x, y + 2) for x, y in pts], fill=96, width=1)
    ripples = ripples.filter(ImageFilter.GaussianBlur(0.8))
    height = Image.blend(height, ripples, 0.25 if plain else 0.45)
    out = d.apply_shade(base, d.shade(height.filter(ImageFilter.GaussianBlur(1.2)), 3.0))
    dr = ImageDraw.Draw(out)
    for _ in range(260 if not plain else 120):
        x, y = r.randrange(w), r.randrange(h)
        c = d.mix(d.SAND_DARK, d.OCHRE_DARK, r.random() * 0.6)
        dr.point((x, y), fill=d.with_alpha(c))
    if plain:
        for _ in range(70):
            x, y = r.randrange(4, w - 4), r.randrange(4, h - 4)
            for k in range(3):
                dx = (k - 1) * 2
                dr.line([(x, y), (x + dx, y - 3 - r.randrange(3))],
                        fill=d.with_alpha(d.mix(d.GREEN_DARK, d.SAND_DARK, 0.3)), width=1)
    return out


# --- zarun land ---------------------------------------------------------------

def zarun_coverage(sides):
    wobble = edge_wobble("zarun-edge").load()
    return field(CELL, CELL, lambda x, y: 255 * smoothstep(
        1.0, 6.0, side_distance(x, y, CELL, CELL, sides) + (wobble[x, y] - 128) / 64.0))


def zarun_tile(border):
    sides = sides_of(border)
    ground = zarun_ground()
    dist = field(CELL, CELL, lambda x, y: min(255, 20 * side_distance(x, y, CELL, CELL, sides)))
    # A golden bank along the open sides.
    rim = dist.point(lambda v: int(200 * math.exp(-((v / 20.0 - 5.0) / 1.8) ** 2)))
    bank = d.solid(CELL, CELL, d.mix(d.GOLD_DARK, d.OCHRE, 0.4))
    bank.putalpha(rim)
    out = d.over(ground, bank)
    out.putalpha(zarun_coverage(sides))
    return out


def obelisk_shape(c, cx, base_y, height, water=False):
    """Draws an obelisk standing on (cx, base_y) into a Canvas."""
    half_base, half_top = height * 0.17, height * 0.11
    top_y = base_y - height
    tip_y = top_y - height * 0.16
    if water:
        c.rect((cx - half_base - 5, base_y - 3, cx + half_base + 5, base_y + 3),
               fill=d.with_alpha(d.STONE_DARK), radius=1)
    shaft = [(cx - half_base, base_y), (cx + half_base, base_y),
             (cx + half_top, top_y), (cx - half_top, top_y)]
    c.polygon([(x + 3, y + 1) for x, y in shaft], fill=(0, 0, 0, 70))
    c.polygon(shaft, fill=d.with_alpha(d.STONE_LIGHT))
    c.polygon([(cx, base_y), (cx + half_base, base_y), (cx + half_top, top_y), (cx, top_y)],
              fill=d.with_alpha(d.STONE))
    c.polygon([(cx - half_top, top_y), (cx + half_top, top_y), (cx, tip_y)],
              fill=d.with_alpha(d.GOLD))
    c.polygon([(cx, top_y), (cx + half_top, top_y), (cx, tip_y)], fill=d.with_alpha(d.GOLD_DARK))
    for k in range(4):
        y = top_y + height * (0.18 + 0.19 * k)
        c.line([(cx - half_top * 0.5, y), (cx + half_top * 0.3, y)], fill=d.with_alpha(d.INK),
               width=0.8)
        c.ellipse((cx - 1, y + 2.5, cx + 1, y + 4.5), fill=d.with_alpha(d.LAPIS))


@painter("zarun")
def zarun(w, h, key, border, obelisk=False):
    out = zarun_tile(border)
    if obelisk:
        c = d.Canvas(w, h)
        obelisk_shape(c, 25.5, 46, 34)
        out = d.over(out, c.finish())
    return out


def glow_colour():
    return (255, 238, 160)


@painter("zarun_glow")
def zarun_glow(w, h, key, border, obelisk=False):
    sides = sides_of(border)
    cover = zarun_coverage(sides).load()
    sparkle = d.noise(w, h, 3, "glow-sparkle", 2).load()

    def alpha(x, y):
        dist = side_distance(x, y, w, h, sides)
        rim = 190 * math.exp(-((dist - 4.0) / 2.5) ** 2) if dist < 1e8 else 0
        inner = 70 + (60 if sparkle[x, y] > 225 else 0)
        return (inner + rim) * cover[x, y] / 255.0

    out = d.solid(w, h, glow_colour())
    out.putalpha(field(w, h, alpha))
    if obelisk:
        out = d.over(out, obelisk_glow(w, h))
    return out


def obelisk_glow(w, h, water=False):
    c = d.Canvas(w, h)
    obelisk_shape(c, 25.5, 46, 34, water)
    silhouette = c.finish().getchannel("A")
    return d.glow(silhouette, 2.5, (255, 250, 200), 1.6)


# --- water (the Nile, the island ring and the blood plague) --------------------

CORNER_POINTS = {"NE": (CELL, 0), "SE": (CELL, CELL), "SW": (0, CELL), "NW": (0, 0)}


def water_coverage(banks, corners):
    """255 where water lies: land strips on the bank sides, land discs in the corners."""
    sides = sides_of(banks) if banks else set()
    wobble = edge_wobble("bank-edge").load()

    def cover(x, y):
        dist = side_distance(x, y, CELL, CELL, sides, radius=12) - 8.0
        for corner in corners:
            cx, cy = CORNER_POINTS[corner]
            dist = min(dist, math.hypot(x + 0.5 - cx, y + 0.5 - cy) - 14.0)
        return 255 * smoothstep(-1.5, 1.5, dist + (wobble[x, y] - 128) / 80.0)

    return field(CELL, CELL, cover)


@painter("water")
def water(w, h, key, banks="", corners=(), obelisk=False, blood=False):
    coverage = water_coverage(banks, corners)
    land = zarun_ground()
    wet = coverage.filter(ImageFilter.MaxFilter(5))
    shore = d.solid(w, h, (92, 72, 40) if not blood else (84, 40, 26))
    shore.putalpha(ImageChops.subtract(wet, coverage).point(lambda v: int(v * 0.7)))
    out = d.over(land, shore)
    surface = water_surface(blood)
    surface.putalpha(coverage)
    out = d.over(out, surface)
    if obelisk:
        c = d.Canvas(w, h)
        obelisk_shape(c, 25.5, 44, 31, water=True)
        out = d.over(out, c.finish())
    out.putalpha(255)
    return out


@painter("water_glow")
def water_glow(w, h, key, banks="", corners=(), obelisk=False, blood=False):
    coverage = water_coverage(banks, corners)
    sparkle = d.noise(w, h, 3, "water-sparkle", 2)
    alpha = ImageChops.multiply(coverage, sparkle.point(lambda v: 60 + (120 if v > 200 else 0)))
    out = d.solid(w, h, (255, 200, 190) if blood else (210, 240, 255))
    out.putalpha(alpha)
    if obelisk:
        out = d.over(out, obelisk_glow(w, h, water=True))
    return out


# --- mountains, passes and mines --------------------------------------------------

RIDGE_ENDS = {"N": (25.5, -4), "S": (25.5, CELL + 4), "E": (CELL + 4, 27), "W": (-4, 27)}


def segment_distance(px, py, ax, ay, bx, by):
    vx, vy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy)))
    return math.hypot(px - ax - t * vx, py - ay - t * vy)


PAD = 4  # pixels of the neighbours' edges that the shading looks at


def mountain_height(joins, scale=2, notch=None):
    """Height field 0..1 (an 'F' image at scale x the cell, with PAD cell pixels
    around it) of a craggy peak with ridges running out through the joined sides."""
    sides = sides_of(joins)
    n = CELL * scale
    pad = PAD * scale
    rough = d.noise(n, n, 6 * scale, "rock-rough", 3, detail=0.5).load()
    fine = d.noise(n, n, 2 * scale, "rock-fine", 2).load()
    cx, cy = 25.5, 28.0
    r = d.rng("peaks", joins)
    peaks = [(cx + r.uniform(-8, 8), cy + r.uniform(-7, 4), r.uniform(11, 15), r.uniform(0.72, 0.84))
             for _ in range(3)] + [(cx, cy - 2, 21.0 if sides else 24.0, 0.82 if sides else 1.0)]

    def height(x, y):
        px, py = (x - pad + 0.5) / scale, (y - pad + 0.5) / scale
        hgt = 0.0
        if 0 <= px < CELL and 0 <= py < CELL:
            for qx, qy, qr, qh in peaks:
                hgt = max(hgt, qh * max(0.0, 1.0 - math.hypot(px - qx, (py - qy) * 1.1) / qr))
        for s in sides:
            ex, ey = RIDGE_ENDS[s]
            dist = segment_distance(px, py, cx, cy, ex, ey)
            hgt = max(hgt, 0.74 * max(0.0, 1.0 - dist / 24.0))
        if notch:
            # A pass: the range is cut down along the crossing direction.
            off = abs(py - cy) if notch == "EW" else abs(px - cx)
            hgt = min(hgt, 0.1 + 0.045 * off)
        nx, ny = (x - pad) % n, (y - pad) % n
        crag = 1.0 - abs(rough[nx, ny] / 127.5 - 1.0)
        return hgt * (0.88 + 0.2 * crag) + 0.05 * (fine[nx, ny] / 255.0 - 0.5) * min(1.0, hgt * 4)

    size = n + 2 * pad
    img = Image.new("F", (size, size))
    img.putdata([height(x, y) for y in range(size) for x in range(size)])
    return img


def rock_picture(height, alpha_floor=0.2, scale=2):
    """Colours a height field as sunlit sandstone; alpha from the height."""
    grey = height.point(lambda v: v * 255).convert("L")
    colour = d.ramp(grey, [(0.0, (96, 62, 38)), (0.3, (146, 100, 62)),
                           (0.65, (186, 146, 102)), (1.0, (226, 202, 162))])
    lit = d.apply_shade(colour, d.shade(grey.filter(ImageFilter.GaussianBlur(1.4)), 14.0))
    lit = lit.convert("RGBA")
    floor = alpha_floor * 255
    lit.putalpha(grey.point(lambda v: max(0, min(255, int((v - floor + 8) * 16)))))
    pad = PAD * scale
    lit = lit.crop((pad, pad, lit.width - pad, lit.height - pad))
    return d.downsample(lit, (CELL, CELL))


@painter("mountain")
def mountain(w, h, key, joins):
    return rock_picture(mountain_height(joins))


@painter("mountain_pass")
def mountain_pass(w, h, key, joins):
    crossing = "EW" if joins == "NS" else "NS"
    rock = rock_picture(mountain_height(joins, notch=crossing), alpha_floor=0.16)
    out = d.over(sand(), rock)
    c = d.Canvas(w, h)
    path = [(0, 27), (51, 27)] if crossing == "EW" else [(25.5, 0), (25.5, 51)]
    c.line(path, fill=(150, 112, 70, 160), width=6)
    c.line(path, fill=(214, 182, 128, 200), width=3)
    return d.over(out, c.finish())


@painter("ruined_mountain")
def ruined_mountain(w, h, key):
    out = sand(key="ruin-sand")
    c = d.Canvas(w, h)
    r = d.rng(key)
    for _ in range(16):
        x, y = 8 + r.random() * 35, 14 + r.random() * 30
        s = 3 + r.random() * 6
        pts = [d.polar(x, y, s * (0.7 + 0.5 * r.random()), a) for a in range(0, 360, 60)]
        c.polygon(pts, fill=d.with_alpha(d.mix((164, 104, 54), (220, 180, 130), r.random())))
    rubble = d.relief(c.finish(), 3.0, 1.0)
    return d.over(out, d.with_shadow(rubble, (1, 1), 1.0, 0.4))


@painter("crater")
def crater(w, h, key):
    out = sand(key="crater-sand")
    scorch = d.solid(w, h, (60, 40, 24))
    scorch.putalpha(d.radial(w, h, 190, 0, 0.8))
    out = d.over(out, scorch)
    c = d.Canvas(w, h)
    c.ellipse((11, 14, 40, 39), fill=(70, 46, 28, 255))
    c.ellipse((14, 17, 38, 37), fill=(40, 26, 16, 255))
    c.arc((11, 14, 40, 39), 180, 300, fill=(214, 176, 120, 255), width=2)
    out = d.over(out, c.finish())
    out.putalpha(255)
    return out


@painter("mine_entrance")
def mine_entrance(w, h, key, joins):
    c = d.Canvas(w, h)
    cx, top = 25.5, 22
    c.polygon([(cx - 9, 44), (cx + 9, 44), (cx + 8, top + 6), (cx - 8, top + 6)],
              fill=d.with_alpha((30, 20, 14)))
    c.pieslice((cx - 8, top, cx + 8, top + 12), 180, 360, fill=d.with_alpha((30, 20, 14)))
    timber = d.with_alpha((122, 80, 40))
    c.rect((cx - 10, top + 5, cx - 7, 45), fill=timber)
    c.rect((cx + 7, top + 5, cx + 10, 45), fill=timber)
    c.rect((cx - 11, top + 3, cx + 11, top + 7), fill=d.with_alpha((146, 98, 50)))
    c.line([(cx - 4, 44), (cx - 6, 50)], fill=d.with_alpha((90, 90, 96)), width=1.2)
    c.line([(cx + 4, 44), (cx + 6, 50)], fill=d.with_alpha((90, 90, 96)), width=1.2)
    r = d.rng("ore")
    for _ in range(7):
        x, y = cx + 11 + r.random() * 8, 40 + r.random() * 6
        c.ellipse((x - 1.6, y - 1.6, x + 1.6, y + 1.6),
                  fill=d.with_alpha(d.GOLD if r.random() < 0.5 else d.STONE_DARK))
    return d.with_shadow(c.finish(), (1, 1), 1.0, 0.5)


# --- roads --------------------------------------------------------------------------

ROAD_ARMS = {"N": (18.5, -1, 32.5, 25.5), "S": (18.5, 25.5, 32.5, 52),
             "E": (25.5, 20, 52, 34), "W": (-1, 20, 25.5, 34)}


@painter("road")
def road(w, h, key, joins):
    sides = sides_of(joins)

    def shape(c):
        if sides:
            c.rect((18.5, 20, 32.5, 34), fill=(255, 255, 255, 255), radius=3)
        else:
            c.ellipse((13, 14, 38, 38), fill=(255, 255, 255, 255))
        for s in sides:
            c.rect(ROAD_ARMS[s], fill=(255, 255, 255, 255))

    mask = d.shape_mask(w, h, shape)
    slabs = d.texture(w, h, "road-stone", [(0, (170, 140, 100)), (0.5, (206, 180, 136)),
                                           (1, (226, 206, 166))], cell=4, octaves=2)
    grout = d.noise(w, h, 3, "road-grout", 1).point(lambda v: 255 if v < 60 else 0)
    slabs = d.over(slabs, d.fill_shape(grout, (130, 104, 72)))
    kerb = ImageChops.subtract(mask, mask.filter(ImageFilter.MinFilter(5)))
    slabs = d.over(slabs, d.fill_shape(kerb, (120, 92, 60)))
    return d.binarize(d.fill_shape(mask, slabs))


# --- fields, camps and forests ------------------------------------------------------------

@painter("field")
def crop_field(w, h, key, density):
    def shape(c):
        c.rect((3, 4, 48, 47), fill=(255, 255, 255, 255), radius=6)
    mask = d.shape_mask(w, h, shape)
    c = d.Canvas(w, h)
    soil = (150, 110, 60) if density == 1 else (128, 96, 50)
    c.rect((0, 0, w, h), fill=d.with_alpha(soil))
    crop = [(150, 170, 70), (110, 150, 54)] if density == 1 else [(96, 150, 56), (70, 128, 44)]
    for i, y in enumerate(range(6, 47, 4 if density == 2 else 5)):
        c.line([(4, y), (47, y - 2)], fill=d.with_alpha(crop[i % 2]), width=2.4)
    if density == 2:
        c.line([(25, 4), (26, 47)], fill=d.with_alpha(d.NILE_LIGHT), width=1.6)
    pic = c.finish()
    return d.binarize(d.fill_shape(mask, pic))


def tent(c, x, y, s, colour):
    c.polygon([(x - s, y), (x + s, y), (x, y - s * 1.2)], fill=d.with_alpha(colour))
    c.polygon([(x, y), (x + s, y), (x, y - s * 1.2)], fill=d.with_alpha(d.mix(colour, d.BLACK, 0.25)))
    c.line([(x, y - s * 1.2), (x, y - s * 1.5)], fill=d.with_alpha(d.INK), width=0.6)


CAMP_SPOTS = [(25, 30), (14, 22), (36, 21), (15, 40), (37, 40), (25, 14), (7, 31), (44, 31),
              (26, 46)]


@painter("camp")
def camp(w, h, key, followers):
    c = d.Canvas(w, h)
    if followers:
        r = d.rng(key)
        cx, cy = 25.5, 30
        c.ellipse((cx - 2, cy + 5, cx + 2, cy + 8), fill=d.with_alpha((90, 60, 30)))
        c.polygon([(cx - 1.5, cy + 6.5), (cx + 1.5, cy + 6.5), (cx, cy + 2)],
                  fill=d.with_alpha((250, 150, 40)))
        for i in range(followers):
            x, y = CAMP_SPOTS[i]
            colour = [d.PAPYRUS, (210, 190, 150), (226, 204, 160), d.STONE_LIGHT][r.randrange(4)]
            tent(c, x, y, 4.2, colour)
    return d.with_shadow(c.finish(), (1, 1), 0.6, 0.45) if followers else c.finish()


def palm(c, x, y, size, r):
    lean = (r.random() - 0.5) * size * 0.5
    top = (x + lean, y - size)
    c.line([(x, y), ((x + top[0]) / 2 + lean * 0.3, (y + top[1]) / 2), top],
           fill=d.with_alpha((110, 72, 36)), width=size * 0.16)
    for k in range(7):
        a = -90 + (k - 3) * 42 + r.random() * 10
        tip = d.polar(top[0], top[1], size * 0.6, a)
        mid = d.polar(top[0], top[1], size * 0.34, a - 12)
        c.line([top, mid, (tip[0], tip[1] + size * 0.18)],
               fill=d.with_alpha(d.mix(d.GREEN_DARK, d.GREEN, r.random())), width=size * 0.13)
    c.ellipse((top[0] - 1.2, top[1] - 0.5, top[0] + 1.2, top[1] + 2),
              fill=d.with_alpha((120, 70, 30)))


def stump(c, x, y, r):
    c.ellipse((x - 2.5, y - 1.6, x + 2.5, y + 1.6), fill=d.with_alpha((134, 92, 50)))
    c.ellipse((x - 1.6, y - 1.1, x + 1.6, y + 1.1), fill=d.with_alpha((196, 158, 100)))
    a = r.random() * 180
    ex, ey = d.polar(x, y, 10, a)
    c.line([(x + 3, y + 2), (ex + 3, ey + 2)], fill=d.with_alpha((116, 78, 40)), width=2)


@painter("forest")
def forest(w, h, key, sparse, cleared):
    c = d.Canvas(w, h)
    r = d.rng("forest-layout", sparse)
    spots = [(12, 22), (30, 16), (42, 28), (20, 36), (36, 44), (8, 44), (26, 30)]
    spots = spots[:3] if sparse else spots
    for x, y in sorted(spots, key=lambda p: p[1]):
        if cleared:
            stump(c, x, y, r)
        else:
            palm(c, x, y, 15 + r.random() * 5, r)
    return d.with_shadow(c.finish(), (2, 1), 1.0, 0.45)


# --- cities ---------------------------------------------------------------------------------

HOUSE_SLOTS = [(25, 30, 9), (14, 23, 7), (36, 22, 8), (16, 38, 8), (35, 38, 7), (25, 16, 7),
               (7, 31, 6), (44, 31, 6), (26, 45, 6), (9, 16, 5), (42, 12, 6)]
HOUSE_COLOURS = [(226, 206, 168), (210, 180, 130), (236, 224, 196), (200, 160, 110)]


def house(c, x, y, s, colour, roof=None):
    """A flat-roofed mud-brick house in an oblique view: front, side and roof."""
    depth = s * 0.45
    c.rect((x - s / 2, y - s * 0.7, x + s / 2, y), fill=d.with_alpha(colour))
    c.polygon([(x + s / 2, y), (x + s / 2 + depth, y - depth), (x + s / 2 + depth, y - s * 0.7 - depth),
               (x + s / 2, y - s * 0.7)], fill=d.with_alpha(d.mix(colour, d.BLACK, 0.3)))
    c.polygon([(x - s / 2, y - s * 0.7), (x + s / 2, y - s * 0.7),
               (x + s / 2 + depth, y - s * 0.7 - depth), (x - s / 2 + depth, y - s * 0.7 - depth)],
              fill=d.with_alpha(roof or d.mix(colour, d.WHITE, 0.3)))
    c.rect((x - s * 0.12, y - s * 0.35, x + s * 0.12, y), fill=d.with_alpha((70, 44, 24)))


def temple(c, x, y):
    c.rect((x - 9, y - 3, x + 9, y), fill=d.with_alpha(d.STONE))
    for k in range(5):
        cx = x - 7.5 + k * 3.75
        c.rect((cx - 0.9, y - 11, cx + 0.9, y - 3), fill=d.with_alpha(d.STONE_LIGHT))
    c.polygon([(x - 10, y - 11), (x + 10, y - 11), (x, y - 16)], fill=d.with_alpha(d.GOLD))


def ruin(c, r):
    for x, y, s in HOUSE_SLOTS[:6]:
        c.rect((x - s / 2, y - s * 0.25 - r.random() * 2, x + s / 2 - r.random() * 3, y),
               fill=d.with_alpha((150, 126, 96)))
        c.rect((x - s / 2 + 1, y - 1, x + 1, y), fill=d.with_alpha((90, 70, 50)))


@painter("city")
def city(w, h, key, size_class, capital=False):
    c = d.Canvas(w, h)
    r = d.rng("city-colours")
    colours = [HOUSE_COLOURS[r.randrange(4)] for _ in HOUSE_SLOTS]
    if size_class == 0:
        ruin(c, d.rng(key))
        return d.with_shadow(c.finish(), (1, 1), 0.8, 0.4)
    houses = min(len(HOUSE_SLOTS), size_class + 1)
    if size_class >= 9:
        c.ellipse((2, 6, 49, 50), outline=d.with_alpha((170, 130, 84)), width=2.2)
    slots = sorted(HOUSE_SLOTS[:houses], key=lambda s: s[1])
    for i, (x, y, s) in enumerate(slots):
        grow = 1.0 + 0.04 * size_class
        if size_class >= 6 and (x, y) == (25, 30):
            temple(c, x, y + 2)
            continue
        house(c, x, y, s * grow, colours[i], d.GOLD if size_class >= 8 and i % 4 == 0 else None)
    if capital:
        c.polygon([(25.5, 4), (30, 14), (21, 14)], fill=d.with_alpha(d.GOLD))
        c.line([(25.5, 4), (25.5, -1)], fill=d.with_alpha(d.INK), width=0.8)
        c.polygon([(25.5, -1), (32, 1), (25.5, 3)], fill=d.with_alpha(d.LAPIS_LIGHT))
    return d.with_shadow(c.finish(), (1, 1), 0.8, 0.45)


# --- landmarks --------------------------------------------------------------------------------

@painter("landmark_icon")
def landmark_icon(w, h, key, kind):
    if kind == "obelisk":
        c = d.Canvas(w, h)
        obelisk_shape(c, 25.5, 46, 34)
        return c.finish()
    if kind == "mine":
        return mine_entrance(w, h, key, "C")
    return city(w, h, key, 3)


@painter("cairn")
def cairn(w, h, key):
    c = d.Canvas(w, h)
    r = d.rng(key)
    stones = [(25, 42, 9), (18, 40, 6), (32, 40, 6), (22, 34, 6), (29, 34, 6), (25, 27, 5.5),
              (25, 21, 4)]
    for x, y, s in stones:
        col = d.mix(d.STONE_DARK, d.STONE_LIGHT, 0.3 + 0.5 * r.random())
        c.ellipse((x - s, y - s * 0.7, x + s, y + s * 0.7), fill=d.with_alpha(col))
    c.line([(33, 38), (36, 8)], fill=d.with_alpha((90, 60, 30)), width=1.4)
    c.polygon([(36, 8), (47, 12), (36, 17)], fill=d.with_alpha(d.RED))
    c.ellipse((22.5, 19, 27.5, 23.5), fill=d.with_alpha((236, 228, 210)))
    return d.with_shadow(d.relief(c.finish(), 2.0, 1.0), (2, 1), 1.0, 0.45)


@painter("entrance")
def entrance(w, h, key):
    c = d.Canvas(w, h)
    c.rect((11, 18, 16, 46), fill=d.with_alpha(d.STONE))
    c.rect((35, 18, 40, 46), fill=d.with_alpha(d.STONE))
    c.rect((8, 13, 43, 19), fill=d.with_alpha(d.STONE_LIGHT))
    c.rect((8, 11, 43, 13), fill=d.with_alpha(d.GOLD))
    c.line([(25.5, 13), (25.5, 2)], fill=d.with_alpha(d.INK), width=0.9)
    c.polygon([(25.5, 2), (35, 4.5), (25.5, 8)], fill=d.with_alpha(d.LAPIS_LIGHT))
    c.ellipse((21, 22, 30, 31), fill=d.with_alpha(d.LAPIS))
    c.ellipse((23.5, 24.5, 27.5, 28.5), fill=d.with_alpha(d.GOLD_LIGHT))
    return d.with_shadow(d.relief(c.finish(), 2.0, 1.0), (2, 1), 1.0, 0.45)


@painter("village")
def village(w, h, key):
    c = d.Canvas(w, h)
    r = d.rng(key)
    palm(c, 41, 24, 16, r)
    for x, y, s in ((16, 28, 8), (30, 36, 9), (15, 44, 7)):
        c.ellipse((x - s, y - s * 0.55, x + s, y + s * 0.45), fill=d.with_alpha((188, 150, 96)))
        c.pieslice((x - s, y - s * 1.2, x + s, y + s * 0.6), 180, 360,
                   fill=d.with_alpha((214, 186, 132)))
        c.rect((x - 1.5, y - 3, x + 1.5, y + 1), fill=d.with_alpha((80, 52, 28)))
    return d.with_shadow(c.finish(), (1, 1), 0.8, 0.45)


def eye_of_horus(c, cx, cy, s, colour):
    c.arc((cx - s, cy - s * 0.55, cx + s, cy + s * 0.55), 180, 360, fill=colour, width=s * 0.16)
    c.arc((cx - s, cy - s * 0.55, cx + s, cy + s * 0.55), 0, 180, fill=colour, width=s * 0.12)
    c.ellipse((cx - s * 0.3, cy - s * 0.3, cx + s * 0.3, cy + s * 0.3), fill=colour)
    c.line([(cx - s * 0.9, cy - s * 0.85), (cx + s * 0.9, cy - s * 0.75)], fill=colour,
           width=s * 0.13)
    c.line([(cx - s * 0.1, cy + s * 0.45), (cx - s * 0.3, cy + s * 1.0),
            (cx - s * 0.05, cy + s * 1.2)], fill=colour, width=s * 0.13)
    c.line([(cx + s * 0.3, cy + s * 0.45), (cx + s * 0.7, cy + s * 1.05)], fill=colour,
           width=s * 0.12)


@painter("hint")
def hint(w, h, key):
    c = d.Canvas(w, h)
    eye_of_horus(c, 25.5, 22, 13, (255, 236, 150, 255))
    mark = c.finish()
    halo = d.glow(mark.getchannel("A"), 4, (255, 220, 120), 1.2)
    return d.over(halo, mark)


@painter("fort")
def fort(w, h, key):
    c = d.Canvas(w, h)
    wood, dark = (140, 92, 50), (96, 60, 30)
    c.ellipse((6, 16, 45, 46), fill=d.with_alpha((118, 92, 60)))
    for k in range(15):
        a = 180 + k * 12
        x, y = d.polar(25.5, 31, 19, a)
        c.polygon([(x - 2, y + 6), (x + 2, y + 6), (x + 2, y - 3), (x, y - 6), (x - 2, y - 3)],
                  fill=d.with_alpha(wood if k % 2 else dark))
    for x in (9, 42):
        c.rect((x - 4, 14, x + 4, 34), fill=d.with_alpha(dark))
        c.polygon([(x - 5, 14), (x + 5, 14), (x, 8)], fill=d.with_alpha(d.RED))
    c.rect((20, 30, 31, 42), fill=d.with_alpha((60, 40, 22)))
    c.line([(25.5, 20), (25.5, 4)], fill=d.with_alpha(d.INK), width=0.9)
    c.polygon([(25.5, 4), (35, 6.5), (25.5, 10)], fill=d.with_alpha(d.RED))
    return d.with_shadow(c.finish(), (1, 1), 0.8, 0.45)
