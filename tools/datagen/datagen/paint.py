"""The registry of painters: one function per kind of picture, found by the
"art" key of a listed image and called with its size, name and parameters."""

PAINTERS = {}


def painter(key):
    def register(function):
        if key in PAINTERS:
            raise ValueError("painter %s registered twice" % key)
        PAINTERS[key] = function
        return function
    return register


def paint(spec):
    w, h = spec.size
    return PAINTERS[spec.art](w, h, spec.name, **spec.params)


# The painters register themselves as their modules load.
from . import art_sprites, art_tiles, art_ui  # noqa: E402

ART_MODULES = (art_sprites, art_tiles, art_ui)
