"""The resource list: every font, image and sound of the manifest by group,
in the elements the engine reads ("Resources", "SetDefaults", "Font", "Image",
"Sound").  File names carry no extension: the loaders add their own."""

from xml.sax.saxutils import quoteattr

from . import manifest
from .fonts import FONT_FOLDER
from .imagefile import IMAGE_FOLDER
from .sounds import SOUND_FOLDER

GROUPS = [manifest.INIT, manifest.LOADING]


def element(tag, attributes):
    return "    <%s%s/>" % (tag, "".join(" %s=%s" % (k, quoteattr(str(v))) for k, v in attributes.items()))


def font_entry(spec):
    return element("Font", {"name": spec.name, "file": spec.file})


def image_entry(spec):
    return element("Image", dict({"name": spec.name, "file": spec.file}, **spec.attrs))


def sound_entry(spec):
    attributes = {"name": spec.name, "file": spec.file, "kind": spec.kind, "loop": spec.loop}
    if spec.volume != "1":
        attributes["volume"] = spec.volume
    return element("Sound", attributes)


def xml():
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<ResourceList>"]
    kinds = [(FONT_FOLDER, manifest.FONTS, font_entry), (IMAGE_FOLDER, manifest.IMAGES, image_entry),
             (SOUND_FOLDER, manifest.SOUNDS, sound_entry)]
    for group in GROUPS:
        lines.append('  <Resources group="%s">' % group)
        for folder, specs, entry in kinds:
            chosen = [s for s in specs if s.group == group]
            if chosen:
                lines.append(element("SetDefaults", {"path": folder}))
                lines.extend(entry(s) for s in chosen)
        lines.append("  </Resources>")
    lines.append("</ResourceList>")
    return ("\n".join(lines) + "\n").encode("ascii")
