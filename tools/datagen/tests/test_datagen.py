"""Checks the generated data folder against the manifest, reading every file
the way the engine reads it: GIF blocks, JPEG markers, WAV headers, font
metrics tokens, CSV cells and script elements.

The folder is ZARUN_DATA_DIR (the build's game folder) when set, else a fresh
run into a temporary folder; a second run must give the same bytes."""

import io
import json
import os
import re
import shutil
import struct
import sys
import tempfile
import unittest
import wave
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))

from PIL import Image  # noqa: E402

from datagen import build, icons, manifest, pack, texts  # noqa: E402

_RUNS = {}
_TEMPORARY = []


def generated(key):
    """The data folder: 'main' is the build's (or a fresh run), 'fresh' always a new run."""
    if key not in _RUNS:
        given = os.environ.get("ZARUN_DATA_DIR")
        if key == "main" and given and os.path.isfile(os.path.join(given, build.FILE_LIST)):
            _RUNS[key] = given
        else:
            folder = tempfile.mkdtemp(prefix="datagen-%s-" % key)
            _TEMPORARY.append(folder)
            build.generate(folder)
            _RUNS[key] = folder
    return _RUNS[key]


def tearDownModule():
    for folder in _TEMPORARY:
        shutil.rmtree(folder, ignore_errors=True)


def data_path(*parts):
    return os.path.join(generated("main"), *parts)


def read(*parts):
    with open(data_path(*parts), "rb") as f:
        return f.read()


def listed_files(folder):
    with open(os.path.join(folder, build.FILE_LIST), encoding="utf-8") as f:
        return sorted(line for line in f.read().split("\n") if line)


IMAGES = {spec.name: spec for spec in manifest.IMAGES}
FONTS = {spec.name: spec for spec in manifest.FONTS}
LANDMARK_WORDS = ["*None*", "obelisk", "mine", "city", "cairn", "entrance", "ruin", "village",
                  "hint", "storm"]


# --- readers, written from the file formats ---------------------------------------

def gif_structure(data):
    """Logical screen, first image descriptor, transparency and LZW code size of a GIF."""
    if data[:2] != b"GI" or data[:6] not in (b"GIF87a", b"GIF89a"):
        raise ValueError("not a GIF")
    width, height, packed = struct.unpack("<HHB", data[6:11])
    pos = 13
    if packed & 0x80:
        pos += 3 * 2 ** ((packed & 7) + 1)
    transparent = None
    while pos < len(data):
        block = data[pos]
        if block == 0x21:
            label = data[pos + 1]
            if label == 0xF9:
                flags, _, index = struct.unpack("<BHB", data[pos + 3:pos + 7])
                transparent = index if flags & 1 else None
            pos += 2
            while data[pos]:
                pos += data[pos] + 1
            pos += 1
        elif block == 0x2C:
            left, top, w, h, ipacked = struct.unpack("<HHHHB", data[pos + 1:pos + 10])
            pos += 10
            if ipacked & 0x80:
                pos += 3 * 2 ** ((ipacked & 7) + 1)
            return dict(screen=(width, height), origin=(left, top), size=(w, h),
                        transparent=transparent, lzw=data[pos])
        else:
            raise ValueError("unexpected GIF block 0x%02x" % block)
    raise ValueError("GIF without an image")


def jpeg_components(data):
    if data[:2] != b"\xff\xd8" or data[-2:] != b"\xff\xd9":
        raise ValueError("not a JPEG")
    return Image.open(io.BytesIO(data)).mode


def tokens(data):
    """Whitespace-separated tokens as the C stream extraction sees them."""
    return data.split()


def read_metrics(data):
    """The font metrics as the engine reads them: six numbers, n entries, kerning."""
    toks = tokens(data)
    head = [int(t) for t in toks[:6]]
    n = head[5]
    entries, k = [], 6
    for _ in range(n):
        char = toks[k]
        if len(char) != 1:
            raise ValueError("glyph token %r is not one character" % char)
        entries.append((char[0], int(toks[k + 1]), int(toks[k + 2])))
        k += 3
    kerning = None
    if head[3] == 2:
        values = [int(t) for t in toks[k:k + n * n]]
        kerning = [values[i * n:(i + 1) * n] for i in range(n)]
        k += n * n
    if k != len(toks):
        raise ValueError("trailing tokens in the metrics")
    return dict(offset=head[0], height=head[1], spacing=head[2], mode=head[3], space=head[4],
                entries=entries, kerning=kerning)


def wrapped_size(metrics, strip_width):
    """The size of the power-of-two image the engine lays the glyph strip out into."""
    lh, widths = metrics["height"], [w for _, _, w in metrics["entries"]]
    ww = wh = 64
    while ww <= 4096 and wh <= 4096:
        if (strip_width // ww) * lh <= wh:
            x, rows = 0, 0
            for width in widths:
                if x + width >= ww:
                    rows, x = rows + 1, 0
                x += width + 2
            if (lh + 2) * (rows + 1) <= wh:
                return ww, wh
        if ww < wh:
            ww *= 2
        else:
            wh *= 2
    return ww, wh


class Font:
    def __init__(self, name):
        spec = FONTS[name]
        self.metrics = read_metrics(read(spec.file + ".txt"))
        entries = self.metrics["entries"]
        self.width = {c: w for c, _, w in entries}
        self.index = {c: i for i, (c, _, _) in enumerate(entries)}

    def advance(self, c, nxt):
        m = self.metrics
        if m["mode"] == 0:
            return m["spacing"]
        base = m["space"] if c == 32 else self.width.get(c, 0)
        kern = 0
        if m["kerning"] and c in self.index and nxt in self.index:
            kern = m["kerning"][self.index[c]][self.index[nxt]]
        return base + m["spacing"] + kern

    def measure(self, text):
        data = text.encode("latin-1")
        return sum(self.advance(c, data[i + 1] if i + 1 < len(data) else 0) for i, c in enumerate(data))

    def lines(self, text, width):
        """Greedy word wrap: the number of lines the text takes at that width."""
        count = 0
        for paragraph in text.split("\n"):
            line = ""
            count += 1
            for word in paragraph.split(" "):
                trial = (line + " " + word) if line else word
                if self.measure(trial) > width and line:
                    count += 1
                    line = word
                else:
                    line = trial
        return count


def csv_rows(data):
    """Cells as the engine's CSV reader splits them (quoted cells run to the next quote)."""
    text = data.decode("latin-1")
    rows, i, n = [], 0, len(text)
    while i < n:
        row = []
        rows.append(row)
        if text[i] == "\n":
            i += 1
            continue
        while True:
            while i < n and text[i] in " \t":
                i += 1
            if i >= n:
                break
            if text[i] == '"':
                end = text.index('"', i + 1)
                row.append(text[i + 1:end][:1023])
                i = end + 1
                while i < n and text[i] not in ",\n":
                    i += 1
            else:
                end = i
                while end < n and text[end] not in ",\n":
                    end += 1
                row.append(text[i:end][:1023])
                i = end
            if i >= n or text[i] == "\n":
                i += 1
                break
            i += 1
            if i < n and text[i] == "\n":
                i += 1
                break
    if data.endswith(b"\n"):
        rows.append([])
    return rows


def table(path):
    rows = csv_rows(read(*path.split("/")))
    header = [h.lower() for h in rows[0]]
    named = {}
    for cells in rows[1:]:
        if not cells:
            continue
        cell = {col: (cells[k] if k < len(cells) else "") for k, col in enumerate(header)}
        named[cell["name"]] = cell
    return header, named


# --- the checks ------------------------------------------------------------------

class Completeness(unittest.TestCase):
    def test_every_listed_file_exists(self):
        missing = [p for p in listed_files(generated("main")) if not os.path.isfile(data_path(p))]
        self.assertEqual(missing, [])

    def test_images_fonts_sounds_scripts_and_tables_are_written(self):
        expected = {manifest.RESOURCE_LIST}
        for spec in manifest.IMAGES:
            expected.add("Images/%s.%s" % (spec.file, spec.fmt))
            if spec.mask_file:
                expected.add("Images/%s.gif" % spec.mask_file)
        for spec in manifest.FONTS:
            expected |= {spec.file + ".txt", "Fonts/%s.gif" % spec.file, "Fonts/%s_mask.gif" % spec.file}
        expected |= {"Sounds/%s.wav" % s.file for s in manifest.SOUNDS}
        expected |= {manifest.script_path(n) for n in manifest.SCRIPTS}
        expected |= set(manifest.TEXT_TABLES)
        expected.add(icons.ICON_PATH)
        self.assertEqual(set(listed_files(generated("main"))), expected)

    def test_names_that_must_not_resolve_are_absent(self):
        lowered = {name.lower() for name in manifest.MUST_NOT_EXIST}
        self.assertEqual([n for n in IMAGES if n.lower() in lowered], [])
        files = {os.path.splitext(os.path.basename(p))[0].lower() for p in listed_files(generated("main"))}
        self.assertEqual(sorted(files & lowered), [])

    def test_no_file_is_a_numbered_variant_of_another(self):
        # "<base>_<digits>.<ext>" would be taken as a newer version of "<base>.<ext>".
        by_ext = {}
        for path in listed_files(generated("main")):
            base, ext = os.path.splitext(os.path.basename(path))
            by_ext.setdefault(ext.lower(), set()).add(base.lower())
        clashes = []
        for bases in by_ext.values():
            for base in bases:
                m = re.fullmatch(r"(.*)_\d+", base)
                if m and m.group(1) in bases:
                    clashes.append(base)
        self.assertEqual(clashes, [])

    def test_file_names_differ_in_more_than_letter_case(self):
        # Loose files are found without regard to case.
        seen = {}
        for path in listed_files(generated("main")):
            key = os.path.basename(path).lower()
            self.assertNotIn(key, seen, "%s and %s" % (path, seen.get(key)))
            seen[key] = path

    def test_no_sound_is_named_like_an_event(self):
        # It would play at every such event.
        events = {e.lower() for e in manifest.GAME_EVENTS}
        self.assertEqual([s.name for s in manifest.SOUNDS if s.name.lower() in events], [])

    def test_sound_table_and_fallback_font_are_present(self):
        sounds = {s.name for s in manifest.SOUNDS}
        self.assertEqual(len(manifest.SOUND_TABLE), 82)
        self.assertEqual([n for n, _, _ in manifest.SOUND_TABLE if n not in sounds], [])
        self.assertTrue(os.path.isfile(data_path("arial10.txt")))
        self.assertTrue(os.path.isfile(data_path("Fonts", "arial10.gif")))


class Icon(unittest.TestCase):
    def test_the_icon_is_a_32_bit_bmp_with_a_transparent_surround(self):
        data = read(icons.ICON_PATH)
        self.assertEqual(data[:2], b"BM")
        offset, = struct.unpack_from("<I", data, 10)
        width, height, _, bits = struct.unpack_from("<iiHH", data, 18)
        self.assertEqual((width, abs(height), bits), (32, 32, 32))
        alphas = data[offset + 3::4]
        self.assertEqual(alphas[0], 0)  # a corner
        self.assertEqual(alphas[16 * 32 + 16], 255)  # the middle


class ManifestFile(unittest.TestCase):
    @unittest.skipUnless(os.environ.get("DATAGEN_MANIFEST"), "the build writes the manifest")
    def test_written_manifest_is_the_table_of_names(self):
        with open(os.environ["DATAGEN_MANIFEST"], encoding="utf-8") as f:
            written = json.load(f)
        self.assertEqual(written, json.loads(json.dumps(manifest.as_json())))
        self.assertEqual(len(written["images"]), len(manifest.IMAGES))


class ResourceList(unittest.TestCase):
    def setUp(self):
        self.root = ET.fromstring(read(*manifest.RESOURCE_LIST.split("/")))

    def entries(self):
        """Every declared entry with the group in force where it stands."""
        group, found = None, []
        for el in self.root.iter():
            if el.tag == "Resources":
                group = el.get("group", "")
            elif el.tag in ("Font", "Image", "Sound"):
                found.append((el.tag, el.attrib, group))
        return found

    def test_every_manifest_entry_is_declared_once_in_its_group(self):
        declared = {}
        for tag, attributes, group in self.entries():
            key = (tag, attributes["name"].lower())
            self.assertNotIn(key, declared, "declared twice: %s" % (key,))
            declared[key] = (attributes, group)
        kinds = [("Image", manifest.IMAGES), ("Font", manifest.FONTS), ("Sound", manifest.SOUNDS)]
        for tag, specs in kinds:
            for spec in specs:
                attributes, group = declared.pop((tag, spec.name.lower()))
                self.assertEqual(group, spec.group, spec.name)
                self.assertEqual(attributes["file"], spec.file)
        self.assertEqual(declared, {})

    def test_attributes_and_files(self):
        for tag, attributes, _ in self.entries():
            self.assertNotIn(".", attributes["file"], "file names carry no extension")
            self.assertNotIn("alias", attributes)
            if tag == "Image":
                spec = IMAGES[attributes["name"]]
                extra = {k: v for k, v in attributes.items() if k not in ("name", "file")}
                self.assertEqual(extra, spec.attrs, spec.name)
            if tag == "Sound":
                self.assertIn(attributes.get("kind", "effect"), ("effect", "ambient", "music"))
                self.assertNotEqual(attributes["name"], "*dummy_sound*")

    def test_grids(self):
        for spec in manifest.IMAGES:
            cols, rows = int(spec.attrs.get("cols", 1)), int(spec.attrs.get("rows", 1))
            self.assertEqual((spec.size[0] % cols, spec.size[1] % rows), (0, 0), spec.name)
            if spec.art in ("tile_frame",):
                self.assertGreaterEqual(min(cols, rows), 3, spec.name)
            if spec.art == "text_button_frame":
                self.assertEqual(cols, 12, spec.name)
        self.assertEqual(IMAGES["checkbox"].attrs, {"cols": "1", "rows": "2"})
        for name in ("exit_poof", "enter_poof"):
            self.assertEqual(IMAGES[name].attrs["anim"], "once")
        for name in ("fire", "sparkle", "foreman_dig"):
            self.assertEqual(IMAGES[name].attrs["anim"], "loop")


class Determinism(unittest.TestCase):
    def test_two_runs_give_the_same_bytes(self):
        first, second = generated("main"), generated("fresh")
        self.assertEqual(listed_files(first), listed_files(second))
        differing = []
        for path in listed_files(first):
            with open(os.path.join(first, path), "rb") as a, open(os.path.join(second, path), "rb") as b:
                if a.read() != b.read():
                    differing.append(path)
        self.assertEqual(differing, [])


class Images(unittest.TestCase):
    def decode(self, path):
        return Image.open(io.BytesIO(read(*path.split("/"))))

    def test_gif_layout_size_and_transparency(self):
        for spec in manifest.IMAGES:
            if spec.fmt != "gif":
                continue
            g = gif_structure(read("Images", spec.file + ".gif"))
            with self.subTest(spec.name):
                self.assertEqual(g["screen"], spec.size)
                self.assertEqual((g["origin"], g["size"]), ((0, 0), spec.size))
                self.assertLess(g["lzw"], 12)
                self.assertEqual(g["transparent"] is not None, spec.alpha == manifest.BINARY)

    def test_jpegs_are_opaque_grey_or_rgb(self):
        for spec in manifest.IMAGES:
            if spec.fmt == "jpg":
                data = read("Images", spec.file + ".jpg")
                self.assertIn(jpeg_components(data), ("L", "RGB"), spec.name)
                self.assertEqual(Image.open(io.BytesIO(data)).size, spec.size, spec.name)
                self.assertNotEqual(spec.alpha, manifest.BINARY, spec.name)

    def test_masks_match_their_images(self):
        for spec in manifest.IMAGES:
            if spec.mask_file:
                g = gif_structure(read("Images", spec.mask_file + ".gif"))
                self.assertEqual(g["size"], spec.size, spec.name)
                mask = self.decode("Images/%s.gif" % spec.mask_file).convert("L")
                self.assertEqual(mask.size, spec.size)

    def test_texture_limit(self):
        # Only the main-menu backdrop is wider than a texture; it is drawn as two pieces.
        for spec in manifest.IMAGES:
            if spec.name != "main_menu":
                self.assertLessEqual(max(spec.size), 1024, spec.name)

    def test_exact_sizes_the_game_relies_on(self):
        sizes = {"main_menu": (1062, 600), "frame": (800, 600), "storm": (512, 512),
                 "rubble_strip": (512, 32), "solid_rock": (434, 21), "pulsing_frame": (512, 512),
                 "desert": (512, 512), "panel_back": (216, 122)}
        for name, size in sizes.items():
            self.assertEqual(IMAGES[name].size, size)
        for spec in manifest.IMAGES:
            if spec.name.startswith(("tile_", "camps")):
                self.assertEqual(spec.size, (manifest.CELL, manifest.CELL), spec.name)

    def alpha(self, name):
        spec = IMAGES[name]
        img = self.decode("Images/%s.%s" % (spec.file, spec.fmt)).convert("RGBA")
        if spec.mask_file:
            img.putalpha(self.decode("Images/%s.gif" % spec.mask_file).convert("L"))
        return img.getchannel("A")

    def test_transparent_where_the_game_draws_behind(self):
        self.assertEqual(self.alpha("camps00").getextrema(), (0, 0))
        for name in ("frame", "king_backdrop"):
            a = self.alpha(name)
            for box in ((254, 27, 764, 537), (14, 419, 230, 541)):
                self.assertEqual(a.crop(box).getextrema(), (0, 0), name)

    def test_hit_masks_of_lesson_and_scenario_buttons(self):
        for name in ("tutorial00_up", "campaign0_up"):
            a = self.alpha(name)
            w, h = a.size
            self.assertEqual(a.getpixel((w // 2, h // 2)), 255, name)
            self.assertEqual(a.getpixel((0, 0)), 0, name)

    def test_storm_wraps_seamlessly_top_to_bottom(self):
        storm = self.decode("Images/storm.jpg").convert("L")
        w, h = storm.size
        top = [storm.getpixel((x, 0)) for x in range(0, w, 8)]
        bottom = [storm.getpixel((x, h - 1)) for x in range(0, w, 8)]
        inner = [storm.getpixel((x, h // 2)) for x in range(0, w, 8)]
        inner_next = [storm.getpixel((x, h // 2 + 1)) for x in range(0, w, 8)]
        seam = sum(abs(a - b) for a, b in zip(top, bottom))
        step = sum(abs(a - b) for a, b in zip(inner, inner_next))
        self.assertLess(seam, 3 * step + 8 * len(top))


class Sounds(unittest.TestCase):
    def test_wav_files_are_16_bit_pcm(self):
        for spec in manifest.SOUNDS:
            with wave.open(data_path("Sounds", spec.file + ".wav"), "rb") as w:
                with self.subTest(spec.name):
                    self.assertEqual(w.getcomptype(), "NONE")
                    self.assertEqual(w.getsampwidth(), 2)
                    self.assertIn(w.getnchannels(), (1, 2))
                    self.assertGreater(w.getnframes(), 0)

    def test_kinds_and_loops(self):
        by_name = {s.name: s for s in manifest.SOUNDS}
        self.assertEqual((by_name["fire_loop"].kind, by_name["fire_loop"].loop), ("ambient", 0))
        for name in ("music_intro", "music_game"):
            self.assertEqual(by_name[name].kind, "music")
        for name, _, _ in manifest.SOUND_TABLE:
            self.assertEqual((by_name[name].kind, by_name[name].loop), ("effect", 1), name)
        with wave.open(data_path("Sounds", by_name["levelscore_count"].file + ".wav"), "rb") as w:
            self.assertLess(w.getnframes() / w.getframerate(), 0.15)


class Fonts(unittest.TestCase):
    def test_metrics_match_their_glyph_strips(self):
        for spec in manifest.FONTS:
            with self.subTest(spec.name):
                m = read_metrics(read(spec.file + ".txt"))
                g = gif_structure(read("Fonts", spec.file + ".gif"))
                mask = gif_structure(read("Fonts", spec.file + "_mask.gif"))
                self.assertEqual(m["offset"], 0)
                self.assertEqual(m["height"], g["size"][1])
                self.assertEqual(mask["size"], g["size"])
                self.assertEqual(m["mode"], spec.mode)
                self.assertGreater(m["space"] + m["spacing"], 0)
                self.assertEqual(bytes(c for c, _, _ in m["entries"]), spec.chars.encode("latin-1"))
                for _, x, w in m["entries"]:
                    self.assertLessEqual(x + w, g["size"][0])
                    self.assertGreater(w, 0)  # a glyph of width 0 could not be typed
                self.assertEqual(m["kerning"] is not None, spec.mode == 2)

    def test_laid_out_strips_fit_one_texture(self):
        for spec in manifest.FONTS:
            m = read_metrics(read(spec.file + ".txt"))
            strip_width = gif_structure(read("Fonts", spec.file + ".gif"))["size"][0]
            self.assertLessEqual(max(wrapped_size(m, strip_width)), 1024, spec.name)

    def test_wrapped_layout_worked_example(self):
        # Ten glyphs 28 wide and 20 high are laid out at 64 x 128.
        m = dict(height=20, entries=[(65 + i, 28 * i, 28) for i in range(10)])
        self.assertEqual(wrapped_size(m, 280), (64, 128))

    def test_fonts_fit_where_the_game_draws_them(self):
        self.assertLessEqual(Font("Papyrus12").metrics["height"], 18)
        self.assertLessEqual(Font("Casablanca22").measure("8888"), 67)
        self.assertLessEqual(Font("Casablanca18").measure("888"), 44)
        self.assertLess(Font("Papyrus10").measure("M" * 20), 303)
        self.assertLessEqual(Font("Papyrus14").metrics["height"], 30)
        longest = "Score request failed because no category information has been received yet"
        self.assertLessEqual(Font("Papyrus20").measure(longest), 800)
        self.assertGreaterEqual(255 // Font("Papyrus20").metrics["height"], 9)


class Texts(unittest.TestCase):
    def test_rows_and_quoting(self):
        for path, required in manifest.TEXT_TABLES.items():
            header, named = table(path)
            self.assertEqual(header, [c.lower() for c in manifest.TEXT_COLUMNS])
            self.assertEqual([n for n in required if n not in named], [], path)
            for name, (message, modal, repeat, meta) in texts.TABLES[path].items():
                cell = named[name]
                self.assertEqual(cell["message"], message, name)
                self.assertEqual(bool(cell["modal"]), modal, name)
                self.assertEqual(bool(cell["repeat"]), repeat, name)
                self.assertEqual(cell["meta"], meta, name)

    def test_meta_pictures_name_images(self):
        for path in manifest.TEXT_TABLES:
            for name, cell in table(path)[1].items():
                meta = cell["meta"]
                if meta.startswith("#"):
                    picture = meta[1:].split()[0]
                    self.assertIn(picture, IMAGES, name)
                    self.assertEqual([w for w in LANDMARK_WORDS if w in meta], [], name)

    def test_rules_of_particular_rows(self):
        _, hints = table("Text/Hints.csv")
        numbers = sorted(int(n[5:]) for n in hints)
        self.assertEqual(numbers, list(range(1, len(numbers) + 1)))
        self.assertEqual([n for n, c in hints.items() if c["repeat"]], [])
        _, tips = table("Text/ToolTip.csv")
        camp = tips["MAP_Camp"]["message"]
        self.assertEqual(re.findall(r"%.", camp.replace("%%", "")), ["%d"])
        _, tutorial = table("Text/Tutorial.csv")
        self.assertFalse(tutorial["ScarabPower"]["repeat"])
        self.assertEqual([n for n in tutorial if n.startswith("ScarabPower_")], [])

    def test_texts_fit_their_panels_and_fonts(self):
        arial, papyrus = Font("Arial10"), Font("Papyrus12")
        _, portrayal = table("Text/Portrayal.csv")
        for advisor in manifest.ADVISORS:
            summary = portrayal["AdvisorSummary" + advisor]["message"]
            self.assertLessEqual(len(summary), 255)
            self.assertLessEqual(arial.lines(summary, 184) * arial.metrics["height"], 58, advisor)
        for path in manifest.TEXT_TABLES:
            for name, cell in table(path)[1].items():
                unknown = {c for c in cell["message"] if c not in " \n" and ord(c) not in papyrus.width}
                self.assertEqual(unknown, set(), name)


class Scripts(unittest.TestCase):
    def load(self, name):
        data = read(*manifest.script_path(name).split("/"))
        data.decode("ascii")
        return ET.fromstring(data)

    def test_roots_titles_and_levels(self):
        arial = Font("Arial10")
        for name, root_tag in manifest.SCRIPTS.items():
            with self.subTest(name):
                root = self.load(name)
                self.assertEqual(root.tag, root_tag)
                self.assertTrue(root.get("title"))
                self.assertLess(len(root.get("abstract", "")), 55)
                levels = root.findall("level")
                self.assertGreaterEqual(len(levels), 1)
                if root_tag == "variant_set":
                    self.assertTrue(any(int(lv.get("chances", "1")) > 0 for lv in levels))
                for lv in levels:
                    variant = lv.get("variant")
                    if variant:
                        self.assertTrue(variant in manifest.REGISTERED_VARIANTS
                                        or manifest.SCRIPTS.get(variant) == "variant_set", variant)
                    panel = "%s\n%s" % (root.get("title"), lv.get("title", ""))
                    self.assertLessEqual(arial.lines(panel, 184) * arial.metrics["height"], 32, panel)
                    for message in lv.findall("message"):
                        self.assertLessEqual(len(message.get("text").replace("\\n", "\n")), 1023)

    def test_event_messages_name_events(self):
        events = {e.lower() for e in manifest.GAME_EVENTS}
        for name in manifest.SCRIPTS:
            for message in self.load(name).findall("message"):
                self.assertIn(message.get("event").lower(), events, name)

    def test_campaign_order(self):
        self.assertEqual(manifest.CAMPAIGN, ["high_mountains", "cities", "up_the_nile", "jungle",
                                             "heretic", "cursed", "plagues", "random"])


def read_pack(data):
    """The items of a resource pack, read and checked as the engine reads it."""
    if len(data) < 24 or data[:16] != b"VOrbELanDIX-paCk" or data[16:20] != b"sb0X":
        raise ValueError("bad header")
    size = len(data)
    d_offset = struct.unpack("<I", data[20:24])[0]
    if data[-4:] != b"sb0X":
        raise ValueError("bad trailer")
    if d_offset == 0:
        d_offset = struct.unpack("<I", data[-8:-4])[0]
    if d_offset % 4 or d_offset < 8 or d_offset > size - 12:
        raise ValueError("bad directory offset")
    if data[d_offset:d_offset + 4] != b"sb0X":
        raise ValueError("bad directory tag")
    length = struct.unpack("<I", data[d_offset + 4:d_offset + 8])[0]
    if length % 4 or d_offset + length > size - 4:
        raise ValueError("bad directory length")
    directory, pos, items = data[d_offset + 8:d_offset + 8 + length], 0, {}
    while pos < length:
        offset, item_size, n = struct.unpack("<III", directory[pos:pos + 12])
        end = pos + 12 + n + (-n % 4)
        if end > length:
            raise ValueError("entry runs past the directory")
        items[directory[pos + 12:pos + 12 + n].decode("ascii")] = data[offset:offset + item_size]
        pos = end
    return items


class Pack(unittest.TestCase):
    def test_items_read_back_with_their_names_and_bytes(self):
        items = {"a.gif": b"GIF89a-one", "button_12.gif": b"x" * 7, "abc.jpg": b"\xff\xd8\xff\xd9"}
        self.assertEqual(read_pack(pack.build(items)), items)

    def test_an_empty_pack_is_valid(self):
        self.assertEqual(read_pack(pack.build({})), {})

    def test_pictures_move_into_the_pack_and_the_rest_stays_loose(self):
        files = {"Images/a.gif": b"1", "Images/a_.gif": b"2", "Fonts/f_mask.gif": b"3", "f.txt": b"4",
                 "Sounds/s.wav": b"5"}
        loose = build.packed(files)
        self.assertEqual(sorted(loose), sorted([pack.PACK_NAME, "Sounds/s.wav", "f.txt"]))
        self.assertEqual(read_pack(loose[pack.PACK_NAME]), {"a.gif": b"1", "a_.gif": b"2", "f_mask.gif": b"3"})


if __name__ == "__main__":
    unittest.main()
