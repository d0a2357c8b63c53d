"""Bitmap fonts: a metrics text file in the program folder and a one-row glyph
strip (white glyphs whose coverage is the "_mask" companion), rendered from
the DejaVu faces through FreeType.

Metrics file: letterOffsetVertical, letterHeight, spacing, mode, space width,
n, then n entries (character, x in the strip, width) and, in mode 2, the n x n
kerning table (row: the character, column: the one that follows)."""

from PIL import Image, ImageDraw

from . import draw as d
from .imagefile import gif_bytes, mask_gif

FONT_FOLDER = "Fonts"
GLYPH_GAP = 1


def glyph_boxes(f, chars):
    return {c: f.getbbox(c) for c in chars}


def layout(spec):
    """Character cells: (character, x offset in the cell at which it is drawn, cell width),
    the spacing and the vertical extent (top, bottom) of the strip."""
    f = d.font(spec.face, spec.px)
    boxes = glyph_boxes(f, spec.chars)
    ascent, descent = f.getmetrics()
    if spec.mode == 0:
        # Digits and signs: a tight strip, every glyph centred in one fixed cell.
        top = min(b[1] for b in boxes.values()) - 1
        bottom = max(b[3] for b in boxes.values()) + 1
        cell = max(max(b[2] - b[0] for b in boxes.values()), round(f.getlength("0")))
        cells = [(c, (cell - (boxes[c][2] - boxes[c][0])) // 2 - boxes[c][0], cell) for c in spec.chars]
        return cells, cell, (top, bottom)
    top = min(0, min(b[1] for b in boxes.values()))
    bottom = max(ascent + descent, max(b[3] for b in boxes.values()))
    cells = []
    for c in spec.chars:
        l, _, r, _ = boxes[c]
        left = min(0, l)
        right = max(round(f.getlength(c)), r)
        cells.append((c, -left, right - left))
    return cells, spec.spacing, (top, bottom)


def kerning(spec, cells, spacing):
    """Pair corrections so that the advance of a before b matches the face's own layout."""
    f = d.font(spec.face, spec.px)
    length = {c: f.getlength(c) for c, _, _ in cells}
    rows = []
    for a, _, width in cells:
        row = []
        for b, _, _ in cells:
            k = round(f.getlength(a + b) - length[b]) - width - spacing
            row.append(max(-128, min(127, k)))
        rows.append(row)
    return rows


def render(spec):
    """The font's files by their path in the data folder."""
    f = d.font(spec.face, spec.px)
    cells, spacing, (top, bottom) = layout(spec)
    height = bottom - top
    strip_w = sum(w for _, _, w in cells) + GLYPH_GAP * (len(cells) - 1)
    coverage = Image.new("L", (strip_w, height), 0)
    dr = ImageDraw.Draw(coverage)
    entries, x = [], 0
    for c, offset, width in cells:
        dr.text((x + offset, -top), c, font=f, fill=255)
        entries.append((c, x, width))
        x += width + GLYPH_GAP
    space = round(f.getlength(" ")) if spec.mode else spacing
    lines = ["0 %d %d %d %d %d" % (height, spacing, spec.mode, space, len(entries))]
    lines += ["%s %d %d" % entry for entry in entries]
    if spec.mode == 2:
        lines += [" ".join(str(k) for k in row) for row in kerning(spec, cells, spacing)]
    metrics = ("\n".join(lines) + "\n").encode("latin-1")
    white = Image.new("L", coverage.size, 255)
    return {
        spec.file + ".txt": metrics,
        "%s/%s.gif" % (FONT_FOLDER, spec.file): gif_bytes(white),
        "%s/%s_mask.gif" % (FONT_FOLDER, spec.file): mask_gif(coverage),
    }
