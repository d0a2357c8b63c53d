"""Level scripts: the eight campaign scenarios and the variant sets their
levels name.  Each scenario first teaches its rule variants one at a time and
then tests them together; its last level repeats until the game is won.

Texts are ASCII; a line break in a message is written as a backslash and n.

On the 10 x 10 map a level asks for at most two mountain ranges: a third fits
in about one attempt of four, a fourth almost never, and a level whose map
cannot be made starts on a map with fewer ranges than it asked for.  The
mountain levels differ in their mines and their mountain cities instead.
"""

from xml.sax.saxutils import quoteattr

from .manifest import REGISTERED_VARIANTS, SCRIPTS


def level(variant=None, title="", message="", again="", map=None, params=None, **attributes):
    """One level.  message is shown at the first start, again at every later one."""
    messages = {}
    if message:
        messages[1] = message
    if again:
        messages[0] = again
    return dict(variant=variant, title=title, messages=messages, map=map or {}, params=params or {},
                attributes=attributes)


CONTENT = {
    "high_mountains": dict(
        title="The High Mountains", abstract="Open the mines and hold the mountain passes.",
        params={"glyphs_needed": 5},
        events={"AcquireTech": "The mountain smiths have forged a new weapon for your troops."},
        levels=[
            level(title="The Foothills", map={"mountains": 2, "mines_max": 3},
                  message="The mountains rise ahead of us, Pharaoh.\\n\\nTheir mines hold the metal for "
                          "our weapons. Put followers to work in them early."),
            level("MountainCity", "Cities on the Ridges", default_message=1, map={"mountains": 2},
                  message="Some of our people live high on the ridges.\\n\\nTheir cities are hard to reach, "
                          "but they are large and strong."),
            level(title="The Deep Mines", need_glyph=1, map={"mountains": 2, "mines_max": 6, "hammers": 1},
                  message="The deepest mines lie in these mountains.\\n\\nWe must win the glyph of this "
                          "land before we go on.",
                  again="Try again, Pharaoh. The glyph of the deep mines is still not ours."),
            level("MountainCity", "The Stone Cities", mountain_cities=2, map={"mountains": 2, "spears": 1},
                  message="Two mountain cities guard the passes here."),
            level("MountainCity", "The Roof of the World", mountain_cities=3,
                  map={"mountains": 2, "swords": 1},
                  message="This is the highest land of all. Win its glyphs and the mountains are yours.",
                  again="The roof of the world still waits for you."),
        ]),
    "cities": dict(
        title="City of the Pharaoh", abstract="Guard the capital and break the barbarian fort.",
        params={"glyphs_needed": 5},
        events={"SackCity": "A city has fallen! Its people cry out for revenge."},
        levels=[
            level("CapitalCity", "The Capital", default_message=1,
                  message="Your capital is the jewel of the land.\\n\\nIf the barbarians sack it, its "
                          "people will flee into the desert. Defend it well."),
            level("BarbarianFort", "The Fort in the Sand", default_message=1,
                  message="The barbarians have built a fort.\\n\\nThey gather there and march out from "
                          "every cairn around it."),
            level("frontier_raids", "The Frontier"),
            level("CapitalAndFort", "Capital and Fort", repeat_count=2, default_message=1,
                  message="Now both stand in one land: your capital and their fort."),
            level("frontier_raids", "The Long War"),
        ]),
    "up_the_nile": dict(
        title="Up the Nile", abstract="Follow the great river to its source.",
        params={"glyphs_needed": 5},
        events={"FoundObelisk": "The obelisk of the river! Its glyph is ours if we hold this land."},
        levels=[
            level("Nile", "The Delta", north=1, south=1,
                  message="The river runs from north to south.\\n\\nIts water cannot be crossed, so build "
                          "your roads along its banks."),
            level("Island", "The Island", default_message=1,
                  message="The zarun here is an island ringed by water."),
            level("Nile", "The Crossing", east=1, west=1,
                  message="Here the river runs from east to west."),
            level("CentralZarun", "The Sacred Field", default_message=1,
                  message="All the zarun of this land lies in one great field."),
            level("Nile", "The Source", north=1, south=1, east=1, west=1,
                  message="At its source the river splits into four arms.\\n\\nWin here and the Nile is "
                          "yours.",
                  again="The source of the river still waits."),
        ]),
    "jungle": dict(
        title="The Green Jungle", abstract="Clear the forests where the raiders hide.",
        params={"glyphs_needed": 5},
        levels=[
            level(title="The Edge of the Forest", map={"forests": 3},
                  message="Forests cover this land.\\n\\nClearing a forest costs a turn, but its timber "
                          "helps your miners."),
            level("ArmedBarbarians", "Hunters in the Trees", bow=1, map={"forests": 5},
                  message="The raiders of the jungle carry bows."),
            level("ArmedBarbarians", "The Iron Raiders", helmet=1, spike=1, map={"forests": 4},
                  message="These raiders wear helmets and set spikes before our gates."),
            level("ArmedBarbarians", "The Heart of the Jungle", bow=1, crossbow=1, armor=1,
                  map={"forests": 6, "spears": 1},
                  message="The strongest raiders of all wait in the heart of the jungle.",
                  again="The heart of the jungle still holds out."),
        ]),
    "heretic": dict(
        title="The Heretic King", abstract="The gods are angry. Beware the falling stars.",
        params={"glyphs_needed": 5},
        events={"MeteorStrike": "A burning stone falls from the sky!"},
        levels=[
            level("Meteor", "The First Omen", turn_60=1, turn_30=1,
                  message="The heretic king has angered the gods.\\n\\nStones will fall from the sky when "
                          "60 and 30 turns are left."),
            level("AngryGods", "The Angry Gods", default_message=1,
                  message="Now every technology we master draws the anger of the gods."),
            level("Meteor", "The Rain of Stones", default_message=1),
            level("AngryGods", "Twice Cursed", meteors_per_tech=2,
                  message="Each new technology now brings two burning stones."),
            level("wrath_of_the_gods", "The Wrath of the Gods"),
        ]),
    "cursed": dict(
        title="The Cursed Valley", abstract="Darkness falls and locusts eat the fields.",
        params={"glyphs_needed": 5},
        levels=[
            level("DarknessPlague", "The Long Night", default_message=1,
                  message="Darkness creeps over the land we have seen.\\n\\nRemember where your cities "
                          "lie."),
            level("LocustPlague", "The Swarm", default_message=1,
                  message="The locusts eat the fields, and with them our signs of the cities."),
            level("DarknessPlague", "The Shadowed Valley", map={"hints": 4}),
            level("LocustPlague", "The Hungry Fields", map={"cities_min": 5}),
            level("DarknessPlague", "The End of the Curse",
                  message="Lift the curse: win the glyphs of this dark valley.",
                  again="The curse still lies on the valley."),
        ]),
    "plagues": dict(
        title="The Seven Plagues", abstract="Endure every plague the heavens send.",
        params={"glyphs_needed": 7},
        levels=[
            level("BloodPlague", "The River of Blood", default_message=1),
            level("FirstBornPlague", "The Firstborn", default_message=1),
            level("LivestockPlague", "The Dying Herds", default_message=1),
            level("BoilsPlague", "The Boils", default_message=1),
            level("DarknessPlague", "The Darkness", default_message=1),
            level("LocustPlague", "The Locusts", default_message=1),
            level("Plague", "The Vermin", sprite=2, default_message=1),
            level("plague_years", "The Years of Plague"),
        ]),
    "random": dict(
        root="variant_set", title="The Wheel of Fortune",
        abstract="Every level a new trial, chosen by chance.",
        params={"glyphs_needed": 6},
        levels=[
            level(title="Open Desert", chances=2, again="The wheel has chosen a plain desert."),
            level("Nile", "The River", chances=1, north=1, south=1, default_message=1),
            level("Island", "The Island", chances=1, default_message=1),
            level("MountainCity", "The Ridges", chances=1, default_message=1),
            level("CapitalCity", "The Capital", chances=1, default_message=1),
            level("BarbarianFort", "The Fort", chances=1, default_message=1),
            level("ArmedBarbarians", "Armed Raiders", chances=1, bow=1, helmet=1, default_message=1),
            level("Meteor", "Falling Stars", chances=1, default_message=1),
            level("AngryGods", "Angry Gods", chances=1, default_message=1),
            level("DarknessPlague", "Darkness", chances=1, default_message=1),
            level("LocustPlague", "Locusts", chances=1, default_message=1),
            level("Plague", "Vermin", chances=1, sprite=0, default_message=1),
        ]),
    "frontier_raids": dict(
        root="variant_set", title="Frontier Raids", abstract="Raiders come from every side.",
        levels=[
            level("ArmedBarbarians", "Raiders with Bows", chances=2, bow=1, helmet=1, default_message=1),
            level("BarbarianFort", "A New Fort", chances=1, default_message=1),
            level("CapitalAndFort", "The Capital Besieged", chances=1, default_message=1),
            level("ArmedBarbarians", "The Heavy Raiders", chances=1, crossbow=1, armor=1, pike=1,
                  default_message=1),
        ]),
    "plague_years": dict(
        root="variant_set", title="Years of Plague", abstract="Each year brings a new plague.",
        levels=[level(v, title, chances=1, default_message=1) for v, title in (
            ("BloodPlague", "Blood"), ("FirstBornPlague", "The Firstborn"), ("LivestockPlague", "The Herds"),
            ("BoilsPlague", "Boils"), ("DarknessPlague", "Darkness"), ("LocustPlague", "Locusts"),
            ("Plague", "Vermin"))]),
    "wrath_of_the_gods": dict(
        root="variant_set", title="Wrath of the Gods", abstract="The sky itself is against you.",
        levels=[
            level("Meteor", "Falling Stars", chances=2, default_message=1),
            level("AngryGods", "The Angry Gods", chances=2, meteors_per_tech=2, default_message=1),
            level(title="A Quiet Sky", chances=1, again="For once the sky is quiet."),
        ]),
}

assert set(CONTENT) == set(SCRIPTS)
assert not set(CONTENT) & set(REGISTERED_VARIANTS)


def root_of(name):
    return CONTENT[name].get("root", "scenario")


def attrs(mapping):
    return "".join(" %s=%s" % (k, quoteattr(str(v))) for k, v in mapping.items())


def xml(name):
    script = CONTENT[name]
    root = root_of(name)
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             "<%s%s>" % (root, attrs({"title": script["title"], "abstract": script["abstract"]}))]
    if script.get("params"):
        lines.append("  <game_params%s/>" % attrs(script["params"]))
    for event, text in script.get("events", {}).items():
        lines.append("  <message%s/>" % attrs({"event": event, "text": text}))
    for lv in script["levels"]:
        head = {}
        if lv["variant"]:
            head["variant"] = lv["variant"]
        if lv["title"]:
            head["title"] = lv["title"]
        head.update(lv["attributes"])
        lines.append("  <level%s>" % attrs(head))
        if lv["map"]:
            lines.append("    <map%s/>" % attrs(lv["map"]))
        if lv["params"]:
            lines.append("    <game_params%s/>" % attrs(lv["params"]))
        for rep, text in sorted(lv["messages"].items()):
            lines.append("    <message%s/>" % attrs({"repetition": rep, "text": text}))
        lines.append("  </level>")
    lines.append("</%s>" % root)
    text = "\n".join(lines) + "\n"
    return text.encode("ascii")
