"""The table of every name the game reads from its data folder.

This module is the one source of truth: the generator writes exactly what is
listed here, the resource list is built from it, and the self-check and the
engine's completeness test read it back (the build also writes it out as
manifest.json).  Painters, sounds, scripts and texts are looked up by the keys
given here.
"""

from dataclasses import dataclass, field

INIT = "Init"
LOADING = "LoadingThread"

# Direction bits and the names the tile map gives every 4-bit mask.
N, S, E, W = 1, 2, 4, 8
MASKS = ["C", "N", "S", "NS", "E", "NE", "SE", "NSE",
         "W", "NW", "SW", "NSW", "EW", "NEW", "SEW", "NSEW"]


def mask_bits(name):
    return MASKS.index(name)


# A Nile water tile whose four sides are all water names its land corners in a
# folded way: each suffix below is what the map gives for the listed land
# corners (the first, simplest case where several give the same suffix).
NILE_CORNER_LAND = {
    "SW": ("NE",), "NW": ("SE",), "NE": ("SW",), "SE": ("NW",),
    "N": ("NE", "SE"), "E": ("NE", "NW"), "S": ("SW", "NW"),
}

# --- images -------------------------------------------------------------

OPAQUE, BINARY, GRADED = "opaque", "binary", "graded"


@dataclass
class ImageSpec:
    name: str
    size: tuple
    art: str
    alpha: str = BINARY
    group: str = LOADING
    fmt: str = "gif"
    attrs: dict = field(default_factory=dict)
    params: dict = field(default_factory=dict)

    @property
    def file(self):
        return self.name

    @property
    def mask_file(self):
        # The resource manager looks a listed image's mask up with the suffix "_".
        return self.name + "_" if self.alpha == GRADED else None


IMAGES = []


def image(name, w, h, art, alpha=BINARY, group=LOADING, fmt="gif", attrs=None, **params):
    IMAGES.append(ImageSpec(name, (w, h), art, alpha, group, fmt,
                            {k: str(v) for k, v in (attrs or {}).items()}, params))


CELL = 51  # one map cell of the 10 x 10 map in the 510 x 510 map region

# Splashes, the loading screen and the arrow cursor are used before loading ends.
image("vendor_splash", 800, 600, "splash", OPAQUE, INIT, "jpg", title="Lexivane", motto="presents")
image("developer_splash", 800, 600, "splash", OPAQUE, INIT, "jpg",
      title="Vorbelandix Software", motto="a game of sand and stone")
image("publisher_splash", 800, 600, "splash", OPAQUE, INIT, "jpg",
      title="Kelvarin", motto="published by")
image("main_menu_left", 400, 600, "main_menu_piece", OPAQUE, INIT, "jpg",
      attrs={"x": 0, "y": 0}, left=262)
image("main_menu_right", 400, 600, "main_menu_piece", OPAQUE, INIT, "jpg",
      attrs={"x": 400, "y": 0}, left=662)
image("loading", 440, 280, "loading_picture", OPAQUE, INIT, attrs={"x": 180, "y": 170})
image("loading_title", 420, 96, "title_text", GRADED, INIT, attrs={"x": 190, "y": 44},
      text="ZARUN", px=78)
image("loading_subtitle", 400, 36, "title_text", GRADED, INIT, attrs={"x": 200, "y": 128},
      text="Sands of the Scarab King", px=24, style="subtitle")
image("loading_bar_frame", 424, 32, "bar_frame", BINARY, INIT, attrs={"x": 188, "y": 478})
image("loading_bar", 404, 14, "bar_fill", OPAQUE, INIT, attrs={"x": 198, "y": 487})

CURSORS = [  # name, shape, hot spot
    ("cursor_arrow", "arrow", 1, 1),
    ("cursor_wait", "wait", 1, 1),
    ("cursor_no", "no", 16, 16),
    ("cursor_road", "road", 3, 28),
    ("cursor_search", "search", 12, 12),
    ("cursor_mine", "mine", 4, 4),
    ("cursor_gather", "gather", 4, 4),
]
for _name, _shape, _hx, _hy in CURSORS:
    image(_name, 32, 32, "cursor", BINARY, INIT if _name == "cursor_arrow" else LOADING,
          attrs={"hotx": _hx, "hoty": _hy}, shape=_shape)

# --- map tiles ----------------------------------------------------------

image("desert", 512, 512, "desert", OPAQUE, fmt="jpg")
image("desert_plain", 512, 512, "desert", OPAQUE, fmt="jpg", plain=True)
for _m in MASKS:
    image("tile_zarun_" + _m, CELL, CELL, "zarun", GRADED, border=_m)
    image("tile_zarun_glow_" + _m, CELL, CELL, "zarun_glow", GRADED, border=_m)
    image("tile_zarun_obelisk_" + _m, CELL, CELL, "zarun", GRADED, border=_m, obelisk=True)
    image("tile_zarun_obelisk_glow_" + _m, CELL, CELL, "zarun_glow", GRADED, border=_m,
          obelisk=True)
    image("tile_mountain_" + _m, CELL, CELL, "mountain", BINARY, joins=_m)
    image("tile_mines_" + _m, CELL, CELL, "mine_entrance", BINARY, joins=_m)
    image("tile_road_" + _m, CELL, CELL, "road", BINARY, joins=_m)
    # Water tiles: the suffix names the sides where the neighbour is land.
    image("tile_nile_" + _m, CELL, CELL, "water", OPAQUE, banks=_m)
    image("tile_nile_obelisk_" + _m, CELL, CELL, "water", OPAQUE, banks=_m, obelisk=True)
    image("tile_nile_glow_" + _m, CELL, CELL, "water_glow", GRADED, banks=_m)
    image("tile_nile_obelisk_glow_" + _m, CELL, CELL, "water_glow", GRADED, banks=_m,
          obelisk=True)
    image("tile_zarun_%s_blood" % _m, CELL, CELL, "water", OPAQUE, banks=_m, blood=True)
    image("tile_zarun_glow_%s_blood" % _m, CELL, CELL, "water_glow", GRADED, banks=_m,
          blood=True)
    image("tile_zarun_obelisk_%s_blood" % _m, CELL, CELL, "water", OPAQUE, banks=_m,
          obelisk=True, blood=True)
    image("tile_zarun_obelisk_glow_%s_blood" % _m, CELL, CELL, "water_glow", GRADED,
          banks=_m, obelisk=True, blood=True)
for _s, _land in NILE_CORNER_LAND.items():
    image("tile_nile_corner_" + _s, CELL, CELL, "water", OPAQUE, corners=_land)
    image("tile_nile_obelisk_corner_" + _s, CELL, CELL, "water", OPAQUE, corners=_land,
          obelisk=True)
    image("tile_nile_glow_corner_" + _s, CELL, CELL, "water_glow", GRADED, corners=_land)
    image("tile_nile_obelisk_glow_corner_" + _s, CELL, CELL, "water_glow", GRADED,
          corners=_land, obelisk=True)

image("tile_pass_NS", CELL, CELL, "mountain_pass", OPAQUE, joins="NS")
image("tile_pass_EW", CELL, CELL, "mountain_pass", OPAQUE, joins="EW")
image("tile_mountain_ruined", CELL, CELL, "ruined_mountain", OPAQUE)
image("tile_crater", CELL, CELL, "crater", OPAQUE)
image("tile_field1", CELL, CELL, "field", BINARY, density=1)
image("tile_field2", CELL, CELL, "field", BINARY, density=2)
for _v in range(10):
    image("camps%02d" % _v, CELL, CELL, "camp", BINARY, followers=_v)
image("forest", CELL, CELL, "forest", BINARY, sparse=False, cleared=False)
image("sparse_forest", CELL, CELL, "forest", BINARY, sparse=True, cleared=False)
image("forest_down", CELL, CELL, "forest", BINARY, sparse=False, cleared=True)
image("sparse_forest_down", CELL, CELL, "forest", BINARY, sparse=True, cleared=True)
for _c in range(11):
    image("tile_city_%02d" % _c, CELL, CELL, "city", BINARY, size_class=_c)
image("obelisk", CELL, CELL, "landmark_icon", BINARY, kind="obelisk")
image("mine", CELL, CELL, "landmark_icon", BINARY, kind="mine")
image("city", CELL, CELL, "landmark_icon", BINARY, kind="city")
image("barb_start", CELL, CELL, "cairn", BINARY)
image("player_start", CELL, CELL, "entrance", BINARY)
image("village", CELL, CELL, "village", BINARY)
image("hint", CELL, CELL, "hint", GRADED)
image("barb_fort", CELL, CELL, "fort", BINARY)
image("capital", CELL, CELL, "city", BINARY, size_class=10, capital=True)

# --- HUD, panels and in-game buttons -----------------------------------

image("frame", 800, 600, "hud_frame", GRADED)
image("king_backdrop", 800, 600, "king_backdrop", GRADED)
image("treasure_slot_left", 59, 44, "treasure_slot", BINARY, part="left")
image("treasure_slot_middle", 49, 44, "treasure_slot", BINARY, part="middle")
image("treasure_slot_right", 59, 44, "treasure_slot", BINARY, part="right")
image("rubble_strip", 512, 32, "rubble_strip", OPAQUE)
image("solid_rock", 434, 21, "solid_rock", OPAQUE)
image("tech_marker", 5, 8, "tech_marker", BINARY)
image("storm", 512, 512, "storm", OPAQUE, fmt="jpg")
image("panel_back", 216, 122, "panel_back", OPAQUE)
image("reticule_illegal", CELL, CELL, "reticule", BINARY, kind="illegal")
image("reticule_free", CELL, CELL, "reticule", BINARY, kind="free")
image("reticule_potent", CELL, CELL, "reticule", BINARY, kind="potent")
for _st in ("up", "over", "down", "disabled"):
    image("menu_button_" + _st, 100, 50, "stone_button", BINARY, text="Menu", state=_st)
image("level_complete", 360, 400, "level_panel", GRADED, mood="complete")
image("victory", 360, 400, "level_panel", GRADED, mood="victory")
image("defeat", 360, 400, "level_panel", GRADED, mood="defeat")
image("panel_small", 216, 32, "info_panel", BINARY)
image("panel_big", 216, 58, "info_panel", BINARY)
image("popup_frame", 72, 72, "tile_frame", GRADED, attrs={"cols": 3, "rows": 3},
      style="papyrus", shadow=True)
image("pulsing_frame", 512, 512, "pulsing_frame", GRADED)
image("vcr_back", 159, 58, "vcr_back", BINARY)
for _st in ("up", "over", "down"):
    image("vcr_pause_" + _st, 37, 36, "vcr_button", BINARY, symbol="pause", state=_st)
    image("vcr_play_" + _st, 55, 36, "vcr_button", BINARY, symbol="play", state=_st)
    image("vcr_ff_" + _st, 41, 36, "vcr_button", BINARY, symbol="ff", state=_st)

ADVISORS = ["pilgrim", "alchemist", "scout", "general", "architect", "engineer"]
ADVISOR_NAMES = {"pilgrim": "Mother Sepabee", "alchemist": "The Alchemist",
                 "scout": "The Scout", "general": "The General",
                 "architect": "The Architect", "engineer": "The Engineer"}
for _who in ["vizier"] + ADVISORS:
    image(_who, 28, 28, "portrait", BINARY, who=_who, framed=False)
    image(_who + "_portrait", 96 if _who == "vizier" else 54,
          96 if _who == "vizier" else 54, "portrait", OPAQUE, who=_who, framed=True)
for _who in ADVISORS:
    image(_who + "_wide", 64, 32, "portrait_wide", BINARY, who=_who)

# --- sprites --------------------------------------------------------------

image("scarab", 40, 40, "scarab", BINARY)
image("exit_poof", 6 * 64, 64, "poof", GRADED, attrs={"cols": 6, "rows": 1,
      "framedelay": 5, "anim": "once"}, direction="exit")
image("enter_poof", 6 * 64, 64, "poof", GRADED, attrs={"cols": 6, "rows": 1,
      "framedelay": 5, "anim": "once"}, direction="enter")
image("minion", 12, 16, "figure", BINARY, who="minion")
image("Barbarian", 12, 16, "figure", BINARY, who="barbarian")
image("miner_idle", 12, 16, "figure", BINARY, who="miner")
image("foreman_idle", 12, 16, "figure", BINARY, who="foreman")
for _i in range(1, 5):
    image("miner_dig%02d" % _i, 12, 16, "figure", BINARY, who="miner", dig=_i)
image("foreman_dig", 4 * 12, 16, "figure_strip", BINARY,
      attrs={"cols": 4, "rows": 1, "framedelay": 12, "anim": "loop"}, who="foreman")
image("barbarian_path", 16, 16, "path_marker", BINARY)
image("zarun_title", 179, 68, "zarun_title", GRADED)
for _i, _letter in enumerate("ZARUN", 1):
    image("glowing_letter%02d" % _i, 56, 70, "glowing_letter", GRADED, letter=_letter)
GLYPHS = 12
for _i in range(1, GLYPHS + 1):
    image("glyph_stone_%02d" % _i, 30, 44, "glyph", BINARY, index=_i, stone=True)
    image("glyph_%02d" % _i, 92, 135, "glyph", GRADED, index=_i, stone=False)
ITEMS = ["treasure_sword", "treasure_spear", "treasure_hammer", "treasure_lamp",
         "treasure_gem", "Advisor", "spy"]
for _item in ITEMS:
    image(_item, 32, 32, "item", BINARY, item=_item)
    image(_item + "_inset", 32, 32, "item_inset", BINARY, item=_item)
image("treasure_frame", 40, 40, "treasure_frame", GRADED, inner=(32, 32))
image("treasure_frame_advisor", 72, 40, "treasure_frame", GRADED, inner=(64, 32))
for _i in range(1, 6):
    image("lightning_%02d" % _i, 24, 48, "lightning", GRADED, index=_i)
image("sparkle", 4 * 16, 16, "sparkle", GRADED,
      attrs={"cols": 4, "rows": 1, "framedelay": 8, "anim": "loop"})
image("fire", 6 * 32, 40, "fire", GRADED,
      attrs={"cols": 6, "rows": 1, "framedelay": 8, "anim": "loop"})
# Frame lists: registered at load as the models "zap", "bang", "smoke", "miner_dig".
for _i in range(1, 7):
    image("zap%02d" % _i, 32, 32, "zap", GRADED, frame=_i, frames=6)
    image("bang%02d" % _i, 48, 48, "bang", GRADED, frame=_i, frames=6)
for _i in range(1, 9):
    image("smoke%02d" % _i, 48, 64, "smoke", GRADED, frame=_i, frames=8)
TECHS = ["tech_Bow", "tech_helmet", "tech_spikes", "tech_catapult", "tech_armor",
         "tech_crossbow", "tech_ballista", "tech_trap", "tech_pike", "tech_map", "tech_sword"]
for _t in TECHS:
    image(_t, 96, 96, "tech", BINARY, tech=_t[5:].lower())
for _i in range(1, 4):
    image("rubble_%02d" % _i, 6, 6, "rubble_chip", BINARY, index=_i)
image("plague_fly", 12, 10, "vermin", BINARY, kind="fly")
image("plague_frog", 16, 14, "vermin", BINARY, kind="frog")
image("meteor", 32, 32, "meteor", GRADED)

# --- front end ----------------------------------------------------------

image("main_menu", 1062, 600, "main_menu", OPAQUE, fmt="jpg")
image("highscores_back", 800, 600, "screen_back", OPAQUE, fmt="jpg", theme="sky")
image("highscores_title", 360, 64, "title_text", GRADED, text="High Scores", px=44)
image("credits_back", 800, 600, "screen_back", OPAQUE, fmt="jpg", theme="dusk")
image("credits_title", 300, 64, "title_text", GRADED, text="Credits", px=44)
image("story_panel01", 800, 600, "story", OPAQUE, fmt="jpg", number=1)
image("story_panel02", 800, 600, "story", OPAQUE, fmt="jpg", number=2)
GAME_TYPES = ["tutorial", "easy", "normal", "hard", "insane"]
for _t in GAME_TYPES:
    image(_t + "_illustration", 440, 368 if _t == "insane" else 320, "illustration",
          BINARY, kind=_t)
image("campaign_back", 450, 300, "campaign_map", BINARY)
image("campaign_flag", 24, 32, "flag", BINARY)
image("edition", 200, 40, "title_text", GRADED, text="Sandstone Edition", px=20,
      style="subtitle")
image("slider_thumb", 20, 40, "slider_thumb", BINARY)
image("slider_frame", 200, 46, "slider_frame", BINARY)
image("dialog_frame", 120, 120, "tile_frame", GRADED, attrs={"cols": 3, "rows": 3},
      style="parchment", shadow=False)
BUTTON_STATES = ("up", "over", "down", "disabled")
for _i in range(11):
    for _st in BUTTON_STATES:
        image("tutorial%02d_%s" % (_i, _st), 50, 50, "lesson_stone", BINARY,
              number=_i + 1, state=_st)
CAMPAIGN = ["high_mountains", "cities", "up_the_nile", "jungle", "heretic", "cursed",
            "plagues", "random"]
for _i, _scen in enumerate(CAMPAIGN):
    for _st in BUTTON_STATES:
        image("campaign%d_%s" % (_i, _st), 100, 50, "campaign_marker", BINARY,
              number=_i + 1, scenario=_scen, state=_st)
for _dir, (_w, _h) in (("left", (40, 40)), ("right", (40, 40)),
                       ("up", (28, 36)), ("down", (28, 36))):
    for _st in BUTTON_STATES:
        image("arrow%s_%s" % (_dir, _st), _w, _h, "arrow_button", BINARY,
              direction=_dir, state=_st)

MENU_BUTTONS = [  # image, cell size, label
    ("button_classic", 150, 95, "Classic"),
    ("button_campaign", 164, 105, "Campaign"),
    ("button_high_scores", 175, 105, "High Scores"),
    ("button_options", 184, 78, "Options"),
    ("button_quit", 200, 78, "Quit"),
    ("button_tutorial", 148, 72, "Tutorial"),
    ("button_easy", 160, 75, "Easy"),
    ("button_normal", 170, 80, "Normal"),
    ("button_hard", 179, 75, "Hard"),
    ("button_insane", 185, 77, "Insane"),
    ("button_back", 198, 80, "Back"),
]
for _name, _w, _h, _label in MENU_BUTTONS:
    image(_name, 3 * _w, _h, "menu_button_sheet", BINARY, attrs={"cols": 3, "rows": 1},
          text=_label)
image("checkbox", 25, 50, "checkbox_sheet", BINARY, attrs={"cols": 1, "rows": 2})

# Text-button frames: 12 cells in one row, three per state (up, down, over, disabled).
TEXT_BUTTON_FRAMES = [  # image, cell width, cell height, style, text colour, font
    ("button_frame", 20, 40, "lapis", (255, 226, 150), None),
    ("sky_button_frame", 20, 42, "sky", (255, 255, 255), None),
    ("parchment_title_frame", 20, 60, "gold", (71, 27, 0), "Abaddon18"),
]
for _name, _cw, _ch, _style, _rgb, _font in TEXT_BUTTON_FRAMES:
    _attrs = {"cols": 12, "rows": 1, "text_r": _rgb[0], "text_g": _rgb[1], "text_b": _rgb[2],
              "text_a": 255}
    if _font:
        _attrs["text_font"] = _font
    image(_name, 12 * _cw, _ch, "text_button_frame", BINARY, attrs=_attrs, style=_style)

# Names the program registers as models or makes at run time: an image of the
# same name would shadow or block them, and "no_such_image" must draw nothing.
MUST_NOT_EXIST = [
    "Rectangle", "Box", "Empty", "zap", "bang", "smoke", "miner_dig", "no_such_image",
    "PopUpFrame", "PulseFrame", "InterfaceFrame", "DialogFrame", "SliderFrame",
    "MainMenuBackground", "story_panel03", "select_user", "options_title",
    "mute", "fullscreen", "custom_cursors", "tooltips", "Hardware_3d",
    "Composed Map", "Composed Zarun Glow", "Doubled Storm", "Zoom Image", "Badge",
    "classic_zarun", "continue_game_title",
] + ["%s_%s" % (base, st) for base in (
    "button_ok", "button_credits", "button_Cancel", "button_Yes", "button_No",
    "button_New", "button_Rename", "button_Copy", "button_Delete", "button_Leave",
    "button_Keep_Playing", "button_Submit", "button_sky_ok", "button_vx", "button_kv",
    "button_legal", "button_clear", "button_global", "button_local", "button_sky_submit",
    "playnow", "playcampaign", "continuegame", "newgame") for st in BUTTON_STATES]

# --- fonts ----------------------------------------------------------------

DEJAVU = "/usr/share/fonts/truetype/dejavu/"

PRINTABLE = "".join(chr(c) for c in range(33, 127))
# Latin-1 letters and signs a player may type; no-break space and soft hyphen
# are left out (the metrics reader skips white space, and neither draws).
LATIN1 = "".join(chr(c) for c in range(161, 256) if c != 173)
TEXT_CHARS = PRINTABLE + LATIN1
DIGITS = "0123456789-"  # the HUD counters and cell numbers


@dataclass
class FontSpec:
    name: str
    file: str
    face: str
    px: int
    mode: int          # 0 fixed width, 1 proportional, 2 proportional with kerning
    chars: str
    group: str = LOADING
    spacing: int = 0


FONTS = [
    # The fallback font is opened by the file name "arial10".
    FontSpec("Arial10", "arial10", "DejaVuSans.ttf", 10, 1, TEXT_CHARS),
    FontSpec("Arial10B", "Arial10B", "DejaVuSans-Bold.ttf", 10, 1, TEXT_CHARS),
    FontSpec("Arial12B", "Arial12B", "DejaVuSans-Bold.ttf", 12, 1, TEXT_CHARS),
    FontSpec("Arial14B", "Arial14B", "DejaVuSans-Bold.ttf", 14, 1, TEXT_CHARS),
    FontSpec("Arial18B", "Arial18B", "DejaVuSans-Bold.ttf", 18, 1, TEXT_CHARS),
    FontSpec("Arial20", "Arial20", "DejaVuSans.ttf", 19, 1, TEXT_CHARS),
    FontSpec("Arial20B", "Arial20B", "DejaVuSans-Bold.ttf", 20, 1, TEXT_CHARS),
    FontSpec("Arial50B", "Arial50B", "DejaVuSans-Bold.ttf", 50, 0, DIGITS),
    FontSpec("Number16", "Number16", "DejaVuSansCondensed-Bold.ttf", 15, 0, DIGITS),
    FontSpec("Casablanca22", "Casablanca22", "DejaVuSerifCondensed-Bold.ttf", 22, 0, DIGITS),
    FontSpec("Casablanca18", "Casablanca18", "DejaVuSerifCondensed-Bold.ttf", 18, 0, DIGITS),
    FontSpec("Papyrus10", "Papyrus10", "DejaVuSerifCondensed.ttf", 12, 1, TEXT_CHARS),
    FontSpec("Papyrus12", "Papyrus12", "DejaVuSerifCondensed.ttf", 14, 1, TEXT_CHARS),
    FontSpec("Papyrus14", "Papyrus14", "DejaVuSerifCondensed.ttf", 16, 1, TEXT_CHARS),
    FontSpec("Papyrus18", "Papyrus18", "DejaVuSerifCondensed.ttf", 20, 1, TEXT_CHARS),
    FontSpec("Papyrus20", "Papyrus20", "DejaVuSerifCondensed-Bold.ttf", 20, 2, TEXT_CHARS),
    FontSpec("Abaddon18", "Abaddon18", "DejaVuSerifCondensed-BoldItalic.ttf", 21, 2,
             TEXT_CHARS),
    FontSpec("Abaddon27", "Abaddon27", "DejaVuSerifCondensed-BoldItalic.ttf", 30, 2,
             TEXT_CHARS),
]

# --- sounds -----------------------------------------------------------------

EFFECT, AMBIENT, MUSIC = "effect", "ambient", "music"


@dataclass
class SoundSpec:
    name: str
    synth: str
    params: dict
    kind: str = EFFECT
    loop: int = 1
    volume: str = "1"
    group: str = LOADING
    file: str = ""

    def __post_init__(self):
        self.file = self.file or self.name


SOUNDS = []


def sound(name, synth, kind=EFFECT, loop=1, group=LOADING, file="", volume="1", **params):
    SOUNDS.append(SoundSpec(name, synth, params, kind, loop, volume, group, file))


# The 82 sounds that the game plays by id, in id order.
SOUND_TABLE = [
    ("ankh_find", "chime", dict(pitch=660, partials="bell", length=0.9)),
    ("another_battle_random", "clash", dict(hits=5, length=1.2)),
    ("ball_scarab_hit", "zap_hit", dict(pitch=220)),
    ("ball_scarab_power", "whoosh", dict(rise=True, length=0.5)),
    ("ball_glyph_hit", "zap_hit", dict(pitch=150)),
    ("barbarian_warning_01", "horn", dict(notes=(196, 196), length=1.0)),
    ("barbarians_fighting5", "clash", dict(hits=3, length=0.8)),
    ("barbarians_being_hit1", "thud", dict(pitch=90, length=0.35)),
    ("barbarians_being_hit2", "thud", dict(pitch=120, length=0.35, grunt=True)),
    ("barbarians_being_hit3", "thud", dict(pitch=150, length=0.3, grunt=True)),
    ("battle_sounds", "crowd", dict(length=2.0, clash=True)),
    ("credits_back", "click", dict(pitch=900)),
    ("entire_zarun", "arpeggio", dict(root=440, steps=(0, 4, 7, 12), gap=0.09)),
    ("gain_adviser", "fanfare", dict(root=392, notes=(0, 4, 7), length=1.3)),
    ("gametype_select_easy", "chime", dict(pitch=523, partials="soft", length=0.6)),
    ("gametype_select_normal", "chime", dict(pitch=587, partials="soft", length=0.6)),
    ("gametype_select_hard", "drum", dict(pitch=70, length=0.7, chime=659)),
    ("gametype_select_insane", "drum", dict(pitch=55, length=0.9, chime=740)),
    ("glyph_power_destroy", "crumble", dict(length=1.1)),
    ("high_score_back", "click", dict(pitch=700)),
    ("lose_alt", "lament", dict(root=220, length=2.4)),
] + [("main_menu_button_over_%d" % i, "chime", dict(pitch=p, partials="glass", length=0.32))
     for i, p in enumerate((880, 988, 1047, 1175, 1319, 1397, 1568), 1)] + [
    ("main_menu_continue_game", "chime", dict(pitch=440, partials="bell", length=0.8)),
    ("main_menu_credits", "chime", dict(pitch=494, partials="bell", length=0.7)),
    ("main_menu_high_scores", "chime", dict(pitch=554, partials="bell", length=0.7)),
    ("main_menu_learn_to_play", "arpeggio", dict(root=392, steps=(0, 7, 12), gap=0.1)),
    ("main_menu_options", "click", dict(pitch=600, double=True)),
    ("main_menu_quit", "sand", dict(length=0.7, fall=True)),
    ("misc_a", "chime", dict(pitch=784, partials="glass", length=0.5)),
    ("misc_b", "pluck", dict(pitch=330, length=0.6)),
    ("misc_c", "sand", dict(length=0.5)),
    ("misc_d", "whoosh", dict(rise=False, length=0.8)),
    ("misc_e", "drum", dict(pitch=110, length=0.4)),
    ("misc_f", "pluck", dict(pitch=494, length=0.5)),
    ("misc_g", "chime", dict(pitch=392, partials="bell", length=1.0)),
    ("misc_h", "thud", dict(pitch=80, length=0.4)),
    ("misc_i", "zap_hit", dict(pitch=300)),
    ("zarys_word", "fanfare", dict(root=523, notes=(0, 4, 7, 12), length=1.8)),
    ("options_back", "click", dict(pitch=800)),
    ("options_checkbox", "click", dict(pitch=1200)),
    ("road_new", "sand", dict(length=0.35, tap=True)),
    ("scarab_power", "shimmer", dict(pitch=880, length=0.7)),
    ("barbarians_arrival", "horn", dict(notes=(147, 131, 110), length=1.6, drums=True)),
    ("barbarians_fighting", "clash", dict(hits=4, length=1.0)),
    ("barbarians_being_hit", "thud", dict(pitch=100, length=0.35)),
    ("barbarians_moving", "march", dict(length=1.6)),
    ("barbarians_pre_warning_03", "horn", dict(notes=(220,), length=0.8)),
    ("barbarians_warning", "horn", dict(notes=(175, 175), length=0.9)),
    ("game_lost", "lament", dict(root=196, length=2.0)),
    ("game_start", "fanfare", dict(root=440, notes=(0, 7, 12), length=1.2)),
    ("game_won", "fanfare", dict(root=392, notes=(0, 4, 7, 12, 16), length=2.4)),
    ("gametype_buttonover", "chime", dict(pitch=1175, partials="glass", length=0.25)),
    ("grid_city_destroyed_orig2", "crumble", dict(length=1.4, fire=True)),
    ("grid_city_discover", "crowd", dict(length=1.0, cheer=True)),
    ("grid_city_gems", "shimmer", dict(pitch=1319, length=0.6)),
    ("grid_follower_1", "pluck", dict(pitch=392, length=0.35)),
    ("grid_follower_2", "arpeggio", dict(root=392, steps=(0, 4), gap=0.07)),
    ("grid_follower_3", "arpeggio", dict(root=392, steps=(0, 4, 7), gap=0.07)),
    ("grid_follower_5", "arpeggio", dict(root=392, steps=(0, 4, 7, 12), gap=0.06)),
    ("grid_follower_9", "arpeggio", dict(root=392, steps=(0, 4, 7, 12, 16, 19), gap=0.05)),
    ("grid_follower_alchemist", "shimmer", dict(pitch=660, length=0.6)),
    ("grid_follower_book", "sand", dict(length=0.3, tap=True)),
    ("grid_follower_brother", "pluck", dict(pitch=262, length=0.5)),
    ("grid_follower_mother", "chime", dict(pitch=523, partials="soft", length=0.7)),
    ("grid_illegal_click", "buzz", dict(pitch=110, length=0.2)),
    ("grid_mine_deploy", "pick", dict(hits=2)),
    ("grid_mine_discover", "pick", dict(hits=3, echo=True)),
    ("grid_zarun_discover", "shimmer", dict(pitch=990, length=0.5)),
    ("grid_zarun_obelisk", "chime", dict(pitch=330, partials="bell", length=1.8)),
    ("grid_road_build", "sand", dict(length=0.4, tap=True)),
    ("main_menu_button_over", "chime", dict(pitch=1047, partials="glass", length=0.3)),
    ("interface_buttonover", "click", dict(pitch=1500, soft=True)),
    ("interface_buttonselect", "click", dict(pitch=1000, double=True)),
    ("interface_illegal_click", "buzz", dict(pitch=140, length=0.18)),
    ("levelscore_count", "click", dict(pitch=2000, length=0.05)),
    ("interface_tech_increase", "arpeggio", dict(root=523, steps=(0, 7), gap=0.08)),
]
SOUND_VOLUME_PERCENT = {6: 90, 7: 60, 10: 20, 47: 50, 58: 95}

for _id, (_name, _synth, _params) in enumerate(SOUND_TABLE):
    # Id 76's own file must not be a prefix of ids 21 to 27's files plus "_digits".
    sound(_name, _synth, file="main_menu_button_hover" if _id == 76 else "", **_params)

sound("music_intro", "music", MUSIC, loop=0, group=INIT, tune="intro", volume="0.8")
sound("music_game", "music", MUSIC, loop=0, tune="game", volume="0.7")
sound("fire_loop", "fire", AMBIENT, loop=0, length=4.0)
sound("meteor_fall", "whistle", length=1.0)
sound("meteor_hit", "explosion", length=1.3)
sound("level_win_glyph", "fanfare", root=440, notes=(0, 4, 7, 12), length=1.6)
sound("level_win_noglyph", "fanfare", root=392, notes=(0, 4, 7), length=1.2)
sound("lose_level", "lament", root=262, length=1.6)
for _item, _synth, _p in (
        ("treasure_sword", "clash", dict(hits=1, length=0.6)),
        ("treasure_spear", "whoosh", dict(rise=False, length=0.4)),
        ("treasure_hammer", "thud", dict(pitch=140, length=0.45)),
        ("treasure_lamp", "shimmer", dict(pitch=740, length=0.8)),
        ("treasure_gem", "shimmer", dict(pitch=1568, length=0.7)),
        ("Advisor", "chime", dict(pitch=587, partials="bell", length=1.0)),
        ("spy", "buzz", dict(pitch=98, length=0.5, sneaky=True))):
    sound("find_" + _item, _synth, **_p)
sound("illegal_click", "buzz", pitch=120, length=0.2)
sound("obelisk_bonus_turns", "arpeggio", root=330, steps=(0, 5, 10), gap=0.1)
sound("obelisk_bonus_tech", "pick", hits=3)
sound("grow_city", "crowd", length=0.7, cheer=True)
for _v, _pitch in (("a", 90), ("b", 105), ("c", 125)):
    sound("barbarians_fighting5" + _v, "thud", pitch=_pitch, length=0.4, grunt=True)
sound("glyph_bounce", "thud", pitch=180, length=0.25, stone=True)
sound("glyph_thud", "thud", pitch=110, length=0.5, stone=True)
for _t, _synth, _p in (
        ("tech_Bow", "twang", dict(pitch=196)), ("tech_helmet", "clash", dict(hits=1, length=0.4)),
        ("tech_spikes", "pick", dict(hits=2)), ("tech_catapult", "whoosh", dict(rise=False, length=0.7)),
        ("tech_armor", "clash", dict(hits=2, length=0.5)), ("tech_crossbow", "twang", dict(pitch=262)),
        ("tech_ballista", "twang", dict(pitch=131)), ("tech_trap", "thud", dict(pitch=70, length=0.5)),
        ("tech_pike", "whoosh", dict(rise=True, length=0.35))):
    sound(_t, _synth, **_p)

# A rising note for each zarun tile revealed, for the level sizes that occur
# outside the bonus level (9 to 16 tiles; 4 in the tutorial).
ZARUN_TOTALS = [4] + list(range(9, 17))
for _total in ZARUN_TOTALS:
    for _found in range(1, _total + 1):
        sound("zarun_size_%02d_click_%02d" % (_total, _found), "zarun_note",
              total=_total, found=_found)

# --- level scripts ----------------------------------------------------------

# Script name: root element.  The campaign scenarios by progress index 1 to 8,
# then the variant sets their levels name (the content is scripts.py).
VARIANT_SETS = ["frontier_raids", "plague_years", "wrath_of_the_gods"]
SCRIPTS = dict([(name, "scenario") for name in CAMPAIGN[:-1]] + [("random", "variant_set")]
               + [(name, "variant_set") for name in VARIANT_SETS])
REGISTERED_VARIANTS = [
    "AngryGods", "ArmedBarbarians", "BarbarianFort", "BloodPlague", "BoilsPlague",
    "BonusLevel", "CapitalAndFort", "CapitalCity", "CentralZarun", "DarknessPlague",
    "FirstBornPlague", "Island", "LivestockPlague", "LocustPlague", "Meteor",
    "MountainCity", "Nile", "Plague",
]

# The game's events: scenario messages name them, and a sound named like one
# would play at every such event.
GAME_EVENTS = [
    "NewGame", "ContinueGame", "BeginLevel", "StartLevelVariant", "ReadyToStartExplorePhase",
    "StartExplorePhase", "StartGatherPhase", "StartGatherTroopsClock", "TickGatherTroopsClock",
    "EndLevel", "LoseGame", "LeaveAdvisor", "WinLevel", "GainAdvisor", "GainScoreBonus",
    "WinObelisk", "WinGame", "DefeatBarbariansWithObelisk", "DefeatBarbariansWithoutObelisk",
    "AdvanceLevel", "BeginTurn", "InvalidMove", "FreeMove", "BuildRoad", "ClearForest",
    "AddMiners", "EnforceMapInvariants", "EndTurn", "RevealTile", "FindLandmark",
    "FindEntryPoint", "RevealMapTechTile", "FoundZarun", "FoundObelisk", "GainZarunLetter",
    "GainBonusTurns", "GainBonusTech", "GainFollowers", "GainSepabeeFollowers",
    "SpendFollowers", "GainScarabPower", "FindTreasure", "ThwartSaboteur",
    "FindSaboteurTooLate", "SabotageCity", "ComputeMiningRate", "WorkInMines", "AcquireTech",
    "StartMining", "NewCityConnection", "CityConnectionDestroyed", "CreateCityConnection",
    "PermitCityGrowth", "GrowCity", "SendTroops", "ReceiveTroops", "ComputeStartingBarbarians",
    "ForceMultiHorde", "ComputeBarbarianPath", "StartBarbarianAssault", "RevealCairn",
    "StartBattle", "FirstStrike", "EndBattleRoundBarbarians", "EndBattleRoundDefenders",
    "SackCity", "LoseNextAdvisor", "DefeatBarbarianHorde", "StartObeliskBattle",
    "SmiteBarbariansWithObelisk", "SmiteBarbariansWithScarab", "ContinueObeliskBattle",
    "MoveBarbarianHorde", "RetreatBarbarians", "LoseScarabPower", "ChooseCapitalCity",
    "CoverTileWithDarkness", "FirstBornGrowCity", "DecayField", "MeteorStrike", "InfectCity",
]

# --- text tables --------------------------------------------------------------

TUTORIAL_LESSONS = ["Roads", "Storm", "Followers", "Fields", "Zarun", "Mountains",
                    "Treasures", "Advisors", "PostAdvisor", "ScarabPower", "MultiHorde",
                    "MultiCairn", "Graduation", "Hints"]

PORTRAYAL_ROWS = (
    ["GainAdvisor" + a for a in ADVISORS]
    + ["LastLevelAdvisor" + a for a in ADVISORS]
    + ["AdvisorSummary" + a for a in ADVISORS]
    + ["BonusLevel", "ThwartSaboteur", "FindSaboteurTooLate", "GatherTroopsScout",
       "GatherTroops"]
    + ["Variant_" + v for v in REGISTERED_VARIANTS + list(SCRIPTS)]
)
HINT_COUNT = 30
HINT_ROWS = ["Hint_%d" % i for i in range(1, HINT_COUNT + 1)]
TUTORIAL_ROWS = (
    ["PreIntro_" + lesson for lesson in TUTORIAL_LESSONS]
    + ["Intro_" + lesson for lesson in TUTORIAL_LESSONS]
    + ["Goal_" + lesson for lesson in TUTORIAL_LESSONS]
    + ["BarbariansApproach_Roads", "BarbariansApproach_Storm", "GatherTroops_Roads",
       "GatherTroops_Storm", "FirstTurn_Roads", "BarbariansApproach_ScarabPower",
       "GatherTroops_ScarabPower", "Battle_ScarabPower"]
    + ["FirstTurn", "Goal", "InvalidMove", "CityPop", "Cairn", "GainTechGoal",
       "HasMoreTreasures", "KeepSearching", "FoundTheTreasures", "FindTheTreasures",
       "GetFollowers", "ZarunLetters", "RevealField", "DarkFields", "FirstCity",
       "HasTreasure", "RevealMountain", "RevealMine", "MineBonus", "RevealZarun",
       "ScarabPower", "AddMiners", "AddMiners2", "ConnectCities", "Battle", "ObeliskBattle",
       "AcquireTechBow", "AcquireTechHelmet", "AcquireTechSmallTrap", "AcquireTechCatapult",
       "AcquireTechArmor", "AcquireTechCrossbow", "AcquireTechBallista", "AcquireTechTrap",
       "AcquireTechPike", "AcquireTechMap", "AcquireTechSword", "BuiltOneRoad",
       "BuiltNextRoad", "FindTreasureSword", "FindTreasureSpear", "FindTreasureHammer",
       "NoTreasures", "NoMoreTreasures", "BarbarianSackBonus", "Victory", "Defeat",
       "EarlyDefeat", "BarbariansApproach", "GatherTroops", "GatherPhaseInactivity",
       "ExplorePhaseInactivity"]
)
TOOLTIP_ROWS = [
    "RECT_Level", "RECT_Turns", "RECT_Followers", "RECT_Scarab", "RECT_Tech_Miners",
    "RECT_Tech_NoMiners", "RECT_Glyph", "MAP_Obelisk", "MAP_Mine", "MAP_City",
    "MAP_BarbarianEntrance", "MAP_Ruin", "MAP_Village", "MAP_Hint", "MAP_ClickableStorm",
    "MAP_Storm", "MAP_Mountain", "MAP_Zarun", "MAP_DarkField", "MAP_Camp", "MAP_BuildRoad",
    "MAP_Road", "MAP_Field", "MAP_Scarab", "MAP_Desert",
    # Objects under the pointer, by the name of their model.
    "scarab", "treasure_sword", "treasure_spear", "treasure_hammer", "treasure_lamp",
    "treasure_gem", "Advisor", "spy", "zarun_title", "minion", "Barbarian",
] + ["glyph_stone_%02d" % i for i in range(1, GLYPHS + 1)] + [
    "glowing_letter%02d" % i for i in range(1, 6)] + TECHS[:10]

TEXT_TABLES = {  # path in the data folder: rows that must be present
    "Text/Portrayal.csv": PORTRAYAL_ROWS,
    "Text/Hints.csv": HINT_ROWS,
    "Text/Tutorial.csv": TUTORIAL_ROWS,
    "Text/ToolTip.csv": TOOLTIP_ROWS,
}
TEXT_COLUMNS = ["Name", "Message", "Modal", "Repeat", "Meta"]

RESOURCE_LIST = "Properties/resources.xml"


def script_path(name):
    return "Scripts/%s.xml" % name


def as_json():
    """The manifest as plain data, for the engine's completeness test."""
    return {
        "resource_list": RESOURCE_LIST,
        "images": [{"name": i.name, "file": i.file, "width": i.size[0], "height": i.size[1],
                    "format": i.fmt, "alpha": i.alpha, "mask": i.mask_file, "group": i.group,
                    "attributes": i.attrs} for i in IMAGES],
        "fonts": [{"name": f.name, "file": f.file, "mode": f.mode, "group": f.group,
                   "characters": f.chars} for f in FONTS],
        "sounds": [{"name": s.name, "file": s.file, "kind": s.kind, "loop": s.loop,
                    "volume": s.volume, "group": s.group} for s in SOUNDS],
        "sound_table": [name for name, _, _ in SOUND_TABLE],
        "scripts": {script_path(name): root for name, root in SCRIPTS.items()},
        "text_tables": TEXT_TABLES,
        "must_not_exist": MUST_NOT_EXIST,
    }
