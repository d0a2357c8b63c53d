"""A contact sheet of every generated picture with its name, for review; the
pictures are decoded from the written files, masks applied."""

import io

from PIL import Image, ImageDraw

from . import manifest
from .imagefile import IMAGE_FOLDER

CELL_W, CELL_H, THUMB = 136, 150, 128
COLUMNS = 12


def decoded(files, spec):
    base = "%s/%s" % (IMAGE_FOLDER, spec.file)
    data = files.get(base + ".gif") or files[base + ".jpg"]
    img = Image.open(io.BytesIO(data)).convert("RGBA")
    if spec.mask_file:
        mask = Image.open(io.BytesIO(files["%s/%s.gif" % (IMAGE_FOLDER, spec.mask_file)])).convert("L")
        img.putalpha(mask)
    return img


def write(files, path):
    specs = manifest.IMAGES
    rows = (len(specs) + COLUMNS - 1) // COLUMNS
    sheet = Image.new("RGBA", (COLUMNS * CELL_W, rows * CELL_H), (48, 44, 40, 255))
    draw = ImageDraw.Draw(sheet)
    for k, spec in enumerate(specs):
        img = decoded(files, spec)
        img.thumbnail((THUMB, THUMB), Image.LANCZOS)
        x, y = (k % COLUMNS) * CELL_W + 4, (k // COLUMNS) * CELL_H + 4
        back = Image.new("RGBA", img.size, (120, 110, 100, 255))
        back.alpha_composite(img)
        sheet.paste(back, (x, y))
        draw.text((x, y + THUMB + 4), spec.name[:22], fill=(255, 255, 255, 255))
    sheet.save(path, "PNG")
