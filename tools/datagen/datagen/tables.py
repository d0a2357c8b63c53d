"""The CSV text tables, written the way the engine's reader splits them: every
message in double quotes (it may hold commas and real line breaks, never a
double quote), flags as "yes" or nothing (any non-empty cell counts as set)."""

from . import manifest
from .texts import TABLES

MAX_CELL = 1023


def check(name, message, meta):
    if '"' in message or '"' in meta:
        raise ValueError("%s: a double quote would end the quoted cell" % name)
    if len(message) > MAX_CELL or message != message.lstrip(" \t"):
        raise ValueError("%s: message too long or starts with a blank" % name)
    if "," in meta or "\n" in meta:
        raise ValueError("%s: meta must be one plain cell" % name)


def csv(path):
    rows = TABLES[path]
    required = manifest.TEXT_TABLES[path]
    missing = [n for n in required if n not in rows]
    if missing:
        raise ValueError("%s lacks rows %s" % (path, missing))
    lines = [",".join(manifest.TEXT_COLUMNS)]
    for name in sorted(rows, key=lambda n: (n not in required, required.index(n) if n in required else 0, n)):
        message, modal, repeat, meta = rows[name]
        check(name, message, meta)
        cells = [name, '"%s"' % message, "yes" if modal else "", "yes" if repeat else "", meta]
        while cells[-1] == "":
            cells.pop()
        lines.append(",".join(cells))
    return ("\n".join(lines) + "\n").encode("latin-1")
