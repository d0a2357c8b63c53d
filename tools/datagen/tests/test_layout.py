"""Lays the generated pictures out as the front end's screens place them (the
rectangles of the menu and parchment tables) and checks that buttons shown
together never overlap where they take the mouse, and that no title or text
is covered by an opaque picture drawn over it."""

import io
import math
import unittest

from PIL import Image, ImageChops

from test_datagen import IMAGES, Font, read

from datagen import draw

STATES = ("up", "over", "down", "disabled")
HIT_THRESHOLD = 127  # the lesson and scenario buttons; alpha above it takes the mouse

# Parchments: a 460 x 460 area centred at (520, 287) (its frame reaches
# beyond); the title sits on the area's top edge, the picture 2 pixels below
# it, moved by the parchment's offset.
PARCHMENT_CENTRE = (520, 287)
PARCHMENT_SIZE = (460, 460)
TITLE_FRAME_CELL = 20
TITLE_FRAME_HEIGHT = 60
TEXT_INSET = 20
LESSONS = [(474, 96), (508, 114), (475, 132), (509, 150), (474, 168), (509, 186), (475, 204),
           (508, 222), (473, 242), (509, 258), (473, 278)]
SCENARIOS = [(288, 102), (345, 121), (430, 100), (495, 93), (572, 140), (555, 273), (425, 244),
             (299, 260)]
LAST_BUTTON_TOP = 485  # "playnow" and "playcampaign", the text's anchor
ILLUSTRATION_OFFSET = {"tutorial": -3, "easy": -3, "normal": -3, "hard": -3, "insane": -51}
MENU_BUTTONS = [("button_classic", (844, 68, 150, 95)), ("button_campaign", (838, 168, 164, 105)),
                ("button_high_scores", (830, 276, 175, 105)), ("button_options", (828, 384, 184, 78)),
                ("button_quit", (820, 467, 200, 78)), ("button_tutorial", (45, 70, 148, 72)),
                ("button_easy", (40, 144, 160, 75)), ("button_normal", (35, 222, 170, 80)),
                ("button_hard", (31, 305, 179, 75)), ("button_insane", (29, 384, 185, 77)),
                ("button_back", (23, 468, 198, 80))]


def picture(name):
    spec = IMAGES[name]
    img = Image.open(io.BytesIO(read("Images", "%s.%s" % (spec.file, spec.fmt)))).convert("RGBA")
    if spec.mask_file:
        img.putalpha(Image.open(io.BytesIO(read("Images", spec.mask_file + ".gif"))).convert("L"))
    return img


class Screen:
    """An 800 x 600 coverage map: which pixels an opaque part of a picture holds."""

    def __init__(self):
        self.size = (1100, 700)  # room for the menu panel's full width

    def placed(self, alpha, left, top, threshold):
        """The pixels of a picture at (left, top) whose alpha is above threshold."""
        layer = Image.new("L", self.size, 0)
        layer.paste(alpha.point(lambda v: 255 if v > threshold else 0), (int(left), int(top)))
        return layer

    def box(self, x0, y0, x1, y1):
        layer = Image.new("L", self.size, 0)
        layer.paste(255, (math.floor(x0), math.floor(y0), math.ceil(x1), math.ceil(y1)))
        return layer


def overlap(a, b):
    return ImageChops.multiply(a, b).getbbox()


def button_masks(screen, base, rects, threshold):
    """Each button's hit area over all its states, centred on its rectangle as the button sizes itself."""
    masks = []
    for i, (x, y, w, h) in enumerate(rects):
        union = None
        for state in STATES:
            alpha = picture(base(i, state)).getchannel("A")
            union = alpha if union is None else ImageChops.lighter(union, alpha)
        masks.append(screen.placed(union, x + w / 2 - union.width / 2, y + h / 2 - union.height / 2, threshold))
    return masks


class ParchmentLayout(unittest.TestCase):
    def setUp(self):
        self.screen = Screen()
        self.top = PARCHMENT_CENTRE[1] - PARCHMENT_SIZE[1] / 2
        self.pen = self.top + TITLE_FRAME_HEIGHT + 2

    def title(self, text):
        """The title's opaque body: the rows of its frame that show, as wide as its cells."""
        font = Font("Abaddon18")
        cells = math.ceil(font.measure(text) / TITLE_FRAME_CELL) + 2
        half = cells * TITLE_FRAME_CELL / 2
        cx = PARCHMENT_CENTRE[0]
        rows = picture("parchment_title_frame").getchannel("A").point(lambda v: 255 if v > 127 else 0).getbbox()
        return self.screen.box(cx - half, self.top + rows[1], cx + half, self.top + rows[3])

    def text_box(self, lines):
        height = Font("Papyrus14").metrics["height"]  # at least the height of "X"
        cx, half = PARCHMENT_CENTRE[0], (PARCHMENT_SIZE[0] - TEXT_INSET) / 2
        first = LAST_BUTTON_TOP - (lines + 0.1) * height
        return self.screen.box(cx - half, first, cx + half, LAST_BUTTON_TOP)

    def assert_apart(self, masks, what):
        for i in range(len(masks)):
            for j in range(i + 1, len(masks)):
                self.assertIsNone(overlap(masks[i], masks[j]), "%s %d and %d overlap" % (what, i, j))

    def assert_buttons_clear(self, what, base, rects, title, lines):
        """Buttons with hit masks: apart from each other, and off the title and the text below them."""
        masks = button_masks(self.screen, base, rects, HIT_THRESHOLD)
        self.assert_apart(masks, what)
        title_box, text_box = self.title(title), self.text_box(lines)
        for i, mask in enumerate(masks):
            self.assertIsNone(overlap(mask, title_box), "%s %d cover the title" % (what, i))
            self.assertIsNone(overlap(mask, text_box), "%s %d cover the text" % (what, i))

    def test_lesson_buttons(self):
        self.assert_buttons_clear("lesson buttons", lambda i, st: "tutorial%02d_%s" % (i, st),
                                  [(x, y, 50, 50) for x, y in LESSONS], "Classic Zarun", 2)

    def test_scenario_buttons(self):
        self.assert_buttons_clear("scenario buttons", lambda i, st: "campaign%d_%s" % (i, st),
                                  [(x, y, 100, 50) for x, y in SCENARIOS], "Pharaohs Challenge", 3)

    def test_pictures_leave_the_titles_clear(self):
        title = self.title("Classic Zarun")
        for kind, dy in ILLUSTRATION_OFFSET.items():
            img = picture(kind + "_illustration")
            left = PARCHMENT_CENTRE[0] - img.width / 2
            mask = self.screen.placed(img.getchannel("A"), left, self.pen + dy, 127)
            self.assertIsNone(overlap(mask, title), kind)
        campaign_map = picture("campaign_back")
        mask = self.screen.placed(campaign_map.getchannel("A"), SCENARIOS[0][0] - 30, SCENARIOS[0][1] - 36, 127)
        self.assertIsNone(overlap(mask, self.title("Pharaohs Challenge")), "the campaign map")


class MenuLayout(unittest.TestCase):
    def test_menu_buttons_lie_apart(self):
        # No hit mask: each button takes the mouse over its whole picture, one cell of its sheet.
        screen = Screen()
        boxes = []
        for name, (x, y, w, h) in MENU_BUTTONS:
            img = picture(name)
            cw, ch = img.width // 3, img.height
            left, top = x + w / 2 - cw / 2, y + h / 2 - ch / 2
            boxes.append((name, screen.box(left, top, left + cw, top + ch)))
        for i in range(len(boxes)):
            for j in range(i + 1, len(boxes)):
                self.assertIsNone(overlap(boxes[i][1], boxes[j][1]), "%s and %s" % (boxes[i][0], boxes[j][0]))


def luminance(rgb):
    """Relative luminance of an sRGB colour, 0 to 1."""
    def linear(c):
        c /= 255.0
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(c) for c in rgb[:3])
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


class MenuDescriptions(unittest.TestCase):
    # The descriptions are light blue, set in the middle of {125, 50, 240, 500} on the resting menu,
    # whose picture then starts 262 pixels left of the screen.
    TEXT = (123, 188, 230)
    BLOCK = (125 + 262, 230, 125 + 262 + 240, 370)  # the lines of the longest description
    MIN_CONTRAST = 3.0

    def test_the_ground_under_the_descriptions_makes_them_readable(self):
        ground = picture("main_menu").crop(self.BLOCK).convert("RGB")
        lightest = max(luminance(p) for p in ground.resize((24, 14), Image.BOX).getdata())
        contrast = (luminance(self.TEXT) + 0.05) / (lightest + 0.05)
        self.assertGreaterEqual(contrast, self.MIN_CONTRAST)


class TextFitting(unittest.TestCase):
    """The painters measure every text they set: one that would be cut stops the generator."""

    def test_a_text_too_long_for_its_box_is_refused(self):
        with self.assertRaises(draw.TextCutError):
            draw.fit_text_px("Vorbelandix Software", "DejaVuSerif-Bold.ttf", 60, 20, 58)
        self.assertLessEqual(draw.fit_text_px("Vorbelandix Software", "DejaVuSerif-Bold.ttf", 700, 80, 58), 58)

    def test_a_text_set_past_the_edge_is_refused(self):
        base = Image.new("RGBA", (100, 40))
        text = draw.text_image("Software", "DejaVuSerif-Bold.ttf", 20, (255, 255, 255, 255))
        cases = [((50, 20), False), ((95, 20), True), ((50, 38), True), ((5, 20), True)]
        for (cx, cy), cut in cases:
            with self.subTest(at=(cx, cy)):
                if cut:
                    with self.assertRaises(draw.TextCutError):
                        draw.centred_text(base, "Software", text, cx, cy)
                else:
                    draw.centred_text(base, "Software", text, cx, cy)
        canvas = draw.Canvas(40, 20)
        with self.assertRaises(draw.TextCutError):
            canvas.text((20, 10), "Software", "DejaVuSerif-Bold.ttf", 20, (255, 255, 255, 255))


if __name__ == "__main__":
    unittest.main()
