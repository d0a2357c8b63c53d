"""The wording of the four text tables.  Each table maps a row name to
(message, modal, repeat, meta); the names the game asks for are listed in the
manifest, and every row here must be one of them.

Messages hold real line breaks, no double quotes and at most 1023 characters;
"MAP_Camp" is a printf format with one %d."""

from .manifest import ADVISOR_NAMES, REGISTERED_VARIANTS, SCRIPTS


def row(message, modal=False, repeat=False, meta=""):
    return (message.strip("\n"), modal, repeat, meta)


# --- Portrayal.csv --------------------------------------------------------------

ADVISOR_JOIN = {
    "pilgrim": "Mother Sepabee has joined your cause!\n\nThe pilgrims who follow her bring 20 "
               "followers at the start of every level, and she raises a village where the desert is rich.",
    "alchemist": "The Alchemist has joined your cause!\n\nHis arts make every technology cheaper to mine, "
                 "he opens an extra mine in the mountains, and every mine you uncover gives 5 followers.",
    "scout": "The Scout has joined your cause!\n\nShe marks every mine with a hint, shows you every "
             "mountain at the start of a level, and always knows which tiles you can explore next.",
    "general": "The General has joined your cause!\n\nEvery city fights with one more weapon, and a horde "
               "that enters at a cairn you have found is seen at once, giving you more time to gather troops.",
    "architect": "The Architect has joined your cause!\n\nThe first city of every level is shown to you, "
                 "cities grow larger and faster, there is one more city to find, and the first city does "
                 "not draw the barbarians.",
    "engineer": "The Engineer has joined your cause!\n\nRoads cost only one follower, and every mine is "
                "connected to a road from the start of a level.",
}
ADVISOR_SUMMARY = {
    "pilgrim": "Mother Sepabee: 20 more followers every level, and a new village.",
    "alchemist": "The Alchemist: cheaper technologies, an extra mine, 5 followers from every mine.",
    "scout": "The Scout: mines are marked, mountains are shown, and explorable tiles are known.",
    "general": "The General: one more weapon in every city, and an early warning at known cairns.",
    "architect": "The Architect: the first city is shown, cities grow larger and faster, one more city.",
    "engineer": "The Engineer: roads cost one follower, and every mine has a road.",
}

VARIANT_TEXTS = {
    "AngryGods": "The gods are angry!\n\nEvery time you master a technology, a burning stone falls from the "
                 "sky and smashes a tile of the map. Mine wisely.",
    "ArmedBarbarians": "These barbarians carry weapons of their own.\n\nTheir bows, helmets and traps make them "
                       "far stronger in battle. Gather more troops than usual.",
    "BarbarianFort": "The barbarians have built a fort in the desert.\n\nThey gather behind its walls and march "
                     "out from every cairn the fort stands on.",
    "BonusLevel": "A bonus level!\n\nThe land is full of zarun, and each zarun tile gives scarab power. Only a "
                  "few cities stand here, and only ten barbarians come.",
    "CapitalAndFort": "Your capital stands, and so does the barbarian fort.\n\nIf the capital falls, its people "
                      "flee into the desert. Defend it at all costs.",
    "CapitalCity": "This land has a capital city.\n\nIt is the greatest of your cities. If the barbarians sack "
                   "it, its people flee in panic.",
    "CentralZarun": "The zarun lies in one great field at the heart of the land.\n\nFind it, and the obelisk "
                    "that stands within it.",
    "DarknessPlague": "A plague of darkness!\n\nEvery turn a little more of the land you have seen sinks back "
                      "into shadow. Remember where your cities lie.",
    "FirstBornPlague": "A plague on the firstborn!\n\nThe cities grow more slowly while the plague lasts.",
    "Island": "The zarun land is an island ringed by water.\n\nWater cannot be crossed, so plan your roads "
              "around the shore.",
    "LivestockPlague": "A plague on the herds!\n\nThe followers you find in the desert are fewer while the "
                       "plague lasts.",
    "LocustPlague": "A plague of locusts!\n\nThe swarm eats the fields, and a field it has eaten no longer shows "
                    "where the cities lie.",
    "Meteor": "Stones are falling from the sky!\n\nEvery ten turns a meteor strikes the land. It can smash a "
              "mountain flat, or burn a city.",
    "MountainCity": "Cities stand high on the mountain ridges here.\n\nThey are hard to reach, but they hold "
                    "many people.",
    "Nile": "The great river flows through this land.\n\nIts water cannot be crossed, but the zarun along its "
            "banks is rich.",
    "Plague": "Vermin swarm over the cities!\n\nFlies and frogs drive the people out of the cities they infest.",
    "BloodPlague": "The river has turned to blood!\n\nThe zarun water gives no scarab power while the plague "
                   "lasts.",
    "BoilsPlague": "A plague of boils!\n\nYour advisor falls ill and cannot help you in this level.",
    "high_mountains": "The mountain kingdoms call for you.\n\nOpen the mines, forge the weapons of the smiths, "
                      "and hold the passes against the raiders.",
    "cities": "Defend the cities of the Pharaoh.\n\nThe barbarians have a fort of their own now.",
    "up_the_nile": "Follow the river.\n\nThe Nile guards you and blocks you at once.",
    "jungle": "The forests are thick here.\n\nClear them for timber and watch for armed raiders.",
    "heretic": "The heretic king has angered the gods.\n\nWatch the sky.",
    "cursed": "This valley is cursed.\n\nDarkness and locusts will test your memory of the land.",
    "plagues": "The plagues come one after another.\n\nEndure them all.",
    "random": "The wheel of fortune turns.\n\nNo one knows what this land holds.",
    "frontier_raids": "The frontier burns.\n\nRaiders come from every side.",
    "plague_years": "The years of plague go on.\n\nEach level brings a new one.",
    "wrath_of_the_gods": "The gods have not forgiven.\n\nWatch the sky.",
}

PORTRAYAL = {}
for _id, _name in ADVISOR_NAMES.items():
    PORTRAYAL["GainAdvisor" + _id] = row(ADVISOR_JOIN[_id], True, True, "#%s_portrait" % _id)
    PORTRAYAL["LastLevelAdvisor" + _id] = row(
        "%s has served you well, and will retire after this level.\n\nFind a new advisor in the cities "
        "if you can." % _name, False, True, "#%s_portrait" % _id)
    PORTRAYAL["AdvisorSummary" + _id] = row(ADVISOR_SUMMARY[_id])
PORTRAYAL["BonusLevel"] = row(VARIANT_TEXTS["BonusLevel"], True, True, "#vizier_portrait")
for _v in REGISTERED_VARIANTS + list(SCRIPTS):
    PORTRAYAL["Variant_" + _v] = row(VARIANT_TEXTS[_v], True, True)
PORTRAYAL.update({
    "ThwartSaboteur": row("You have unmasked a saboteur!\n\nThe spy flees back to the barbarians before "
                          "doing any harm."),
    "FindSaboteurTooLate": row("A saboteur is hiding in this city, but you found him too late.\n\nWhen the "
                               "barbarians attack, he will open the gates for them."),
    "GatherTroopsScout": row("More than one horde is coming this level.\n\nGather troops quickly: the next "
                             "horde is already on its way."),
    "GatherTroops": row("The barbarians are coming!\n\nClick your cities to send troops into them before the "
                        "clock runs out. Each city keeps ten people; the rest can be moved along the roads."),
})

# --- Hints.csv -----------------------------------------------------------------

HINTS = [
    "Cities only grow when a road joins them to another city.",
    "Fields in the desert show that a city is near. Two cities close together make darker fields.",
    "Search a city more than once: each search may turn up another treasure.",
    "A city with nothing left to find gives scarab power when you search it again.",
    "Every zarun tile you uncover gives scarab power, and more the more zarun you have found.",
    "Uncovering the last zarun tile of a level doubles the scarab power you gained from zarun.",
    "The obelisk stands on zarun land. Find it to win the glyph of the level.",
    "Click the obelisk to ask it for a gift: extra turns, mining work, scarab power or a letter.",
    "Put followers into a mine to mine technologies. Every mine with miners adds a bonus as well.",
    "Technologies come in order: bow, helmet, spikes, catapult, armour, crossbow, ballista, trap and pike.",
    "Mining the map technology reveals five of the best hidden tiles.",
    "Clearing a forest costs a turn but gives your miners a head start.",
    "A saboteur found late cannot be stopped. Search your cities early.",
    "Lamps give scarab power at the end of a level, but only if their city survives.",
    "A jewel adds 1000 points to your final score if its city survives.",
    "Swords, spears and hammers found in a city make its defenders stronger.",
    "Troops move only along roads. A city with no roads must defend itself.",
    "Every city keeps ten people when it sends troops to another.",
    "The gathering clock starts with your first move. Plan before you click.",
    "Hold Shift and click a revealed tile to move the scarab king there for free.",
    "An eye in the storm marks a hidden tile. One eye of every level marks a city.",
    "Villages give followers each time you visit them, a little fewer every time.",
    "The barbarians enter at the cairns. Keep your strongest cities close to them.",
    "When a horde has no city left to attack, it marches on the obelisk.",
    "At the obelisk your scarab power strikes the barbarians. If it runs out, the level is lost.",
    "An advisor hidden in a city joins you only if enough of your cities survive.",
    "Advisors serve for a few levels and then retire. Look for the next one in time.",
    "Five letters of the zarun word open a bonus level full of zarun.",
    "Mountains cannot be crossed, except through their passes.",
    "Use the speed buttons to pause the battle or to hurry it along.",
]
assert len(HINTS) >= 1
HINT_TABLE = {"Hint_%d" % i: row(text) for i, text in enumerate(HINTS, 1)}

# --- Tutorial.csv ----------------------------------------------------------------

LESSONS = {
    "Roads": ("Lesson One: Roads",
              "Cities grow only when roads join them together.\n\nThere is no storm in this land: you can "
              "see all of it. Join all its cities together by road. Click a tile next to a city or a road to "
              "build on it; each road tile costs followers."),
    "Storm": ("Lesson Two: The Storm",
              "A sandstorm hides one edge of this land, and the cairn where the barbarians will enter lies "
              "under it. Click a tile at the edge of the storm to explore it; each exploration costs one "
              "turn.\n\nFind the cairn, then join all your cities together by road."),
    "Followers": ("Lesson Three: Followers",
                  "The desert is full of people who will follow you. Exploring a tile gathers the followers "
                  "camped there, and the number shows how many you found.\n\nYour cities are shown, but the "
                  "storm hides the rest. Gather followers, find the cairn, join your cities by road and keep "
                  "at least one city alive."),
    "Fields": ("Lesson Four: Fields",
               "Fields grow around cities. When you uncover a field, a city is close by; darker fields lie "
               "between two cities.\n\nUse the fields to find every city before the barbarians arrive. A city "
               "you never find becomes a ruin."),
    "Zarun": ("Lesson Five: The Zarun",
              "The green zarun land holds the power of the scarab. Every zarun tile you uncover gives scarab "
              "power, and the obelisk stands somewhere on the zarun.\n\nFind the obelisk, and stop the "
              "barbarians at your cities before they reach it: then its glyph is yours."),
    "Mountains": ("Lesson Six: Mountains",
                  "Mountains cannot be crossed, but they hold mines. Click a mine to put up to ten followers "
                  "to work in it.\n\nThe miners dig out technologies that make your troops stronger. Acquire "
                  "at least one technology in this level."),
    "Treasures": ("Lesson Seven: Treasures",
                  "The cities of this land hide weapons: three swords, two spears and a war hammer. Click a "
                  "city to search it; every search finds its next treasure.\n\nFind every treasure before "
                  "the barbarians come."),
    "Advisors": ("Lesson Eight: Advisors",
                 "Wise advisors hide in the cities. If you find one and enough of your cities survive the "
                 "barbarians, the advisor joins your cause.\n\nSearch the cities fully and win the Engineer "
                 "for yourself."),
    "PostAdvisor": ("Lesson Nine: Your Advisor",
                    "Your advisor now serves you. Watch the panel on the left to see what the advisor does "
                    "for you in every level."),
    "ScarabPower": ("Lesson Ten: Scarab Power",
                    "Scarab power is your last defence. When the barbarians reach the obelisk, it strikes "
                    "them down with your scarab power.\n\nIf your scarab power runs out, the level is lost. "
                    "Uncover every zarun tile to gather as much power as you can."),
    "MultiHorde": ("Lesson Eleven: Many Hordes",
                   "When many barbarians come, they come in several hordes, one after another.\n\nGather "
                   "troops again for every horde."),
    "MultiCairn": ("Lesson Twelve: Many Cairns",
                   "This time the hordes enter from two cairns, one after the other.\n\nFind both cairns "
                   "before the barbarians come, and defend the cities near them."),
    "Graduation": ("Your Final Lesson",
                   "You have learned all the ways of the desert. Play this level as you would play a real "
                   "game, and show the vizier what you have learned."),
    "Hints": ("The Journey Goes On",
              "The vizier will still give you a hint now and then. Good luck, Pharaoh."),
}

GOALS = {
    "Roads": "Goal: join all the cities together by road, and keep every city alive.",
    "Storm": "Goal: find the cairn, then join all the cities together by road.",
    "Followers": "Goal: find the cairn, join the cities by road and keep at least one city alive.",
    "Fields": "Goal: find every city before the barbarians come, and keep one alive.",
    "Zarun": "Goal: find the obelisk on the zarun land, and keep the barbarians from it.",
    "Mountains": "Goal: put followers into a mine and acquire a technology.",
    "Treasures": "Goal: search the cities until you have found every treasure.",
    "Advisors": "Goal: search every city fully and keep enough cities alive for the Engineer to join.",
    "PostAdvisor": "Goal: win this level with your advisor's help.",
    "ScarabPower": "Goal: uncover every zarun tile, then hold the obelisk.",
    "MultiHorde": "Goal: defeat every horde.",
    "MultiCairn": "Goal: find both cairns and keep a city alive.",
    "Graduation": "Goal: win this level on your own.",
    "Hints": "Goal: win the level.",
}

TUTORIAL = {}
for _lesson, _goal in GOALS.items():
    TUTORIAL["Goal_" + _lesson] = row(_goal, meta="goal")
for _lesson, (_title, _text) in LESSONS.items():
    TUTORIAL["PreIntro_" + _lesson] = row(_title + "\n\nThe vizier will guide you through this lesson.",
                                          True, False, "#vizier_portrait")
    TUTORIAL["Intro_" + _lesson] = row(_text, True)
# The first two lessons give the gathering all the time it needs, until one city holds the troops.
GATHER_IN_ONE_CITY = ("The barbarians are coming! They strike first at the city nearest their cairn.\n\n"
                      "Click that city again and again to bring all your troops into it. The barbarians wait "
                      "until it holds them all, then come ten seconds later.")
for _lesson in ("Roads", "Storm"):
    TUTORIAL["BarbariansApproach_" + _lesson] = row(GATHER_IN_ONE_CITY, True)
    TUTORIAL["GatherTroops_" + _lesson] = row("Goal: gather all your troops in the city nearest the cairn.",
                                              meta="goal")
TUTORIAL.update({
    # No city stands on this land: the barbarians march straight on the obelisk.
    "BarbariansApproach_ScarabPower": row("The barbarians are coming, and no city stands in their way. Only "
                                          "the obelisk and your scarab power can stop them.", True),
    "GatherTroops_ScarabPower": row("Goal: hold the obelisk with your scarab power.", meta="goal"),
    "Battle_ScarabPower": row("The barbarians march on the obelisk.", True),
    "FirstTurn_Roads": row("Click a tile next to a city to build a road toward another city.", True),
    "FirstTurn": row("Click a tile at the edge of the storm to explore it.", True),
    "Goal": row("Goal: build roads between your cities and keep them alive when the barbarians come.",
                meta="goal"),
    "InvalidMove": row("That move is not possible. The sparkling tiles show where you can play now."),
    "CityPop": row("The number on a city shows how many people live there. Cities grow every five turns when "
                   "a road joins them to another city.", meta="city"),
    "Cairn": row("The barbarians will come from the cairn. The city nearest it is the first they attack.",
                 meta="cairn"),
    "GainTechGoal": row("Goal: put followers into a mine and acquire a technology.", meta="goal"),
    "HasMoreTreasures": row("This city still holds treasures. Click it again to search further."),
    "KeepSearching": row("You have found several treasures. Keep searching the cities."),
    "FoundTheTreasures": row("You have found every treasure of this land!"),
    "FindTheTreasures": row("Time is running out. Some treasures are still hidden in the cities."),
    "GetFollowers": row("Each tile you explore brings the followers who were camped there. Followers pay for "
                        "roads and work in the mines."),
    "ZarunLetters": row("You have won a letter of the zarun word! Gather all five letters to open a bonus "
                        "level.", True),
    "RevealField": row("A field! Fields grow around cities, so a city must be close by.", meta="event"),
    "DarkFields": row("Darker fields lie between two cities. Look around for both of them."),
    "FirstCity": row("You have found a city! Join it to the others with roads, so that it grows and its "
                     "troops can move.", meta="city"),
    "HasTreasure": row("This city has a treasure. Click the city to search it."),
    "RevealMountain": row("Mountains cannot be crossed. Look for mines in them."),
    "RevealMine": row("A mine! Click it to send up to ten followers to work in it.", meta="event"),
    "MineBonus": row("Every mine with miners adds a bonus of its own, so several small mines dig faster "
                     "than one big one."),
    "RevealZarun": row("Zarun land! Every zarun tile gives scarab power.", meta="event"),
    "ScarabPower": row("The number beside the scarab is your scarab power. At the end of a level it defends "
                       "the obelisk against the barbarians."),
    "AddMiners": row("Your miners are at work. The bar at the bottom shows how close the next technology is."),
    "AddMiners2": row("More miners dig faster. Each click on a mine sends up to ten more."),
    "ConnectCities": row("Your cities are joined by a road! Joined cities grow every five turns, and troops "
                         "can move between them.", True),
    "Battle": row("The barbarians attack! Each city on their path must fight. Your troops, weapons and "
                  "technologies decide the battle.", True),
    "ObeliskBattle": row("The barbarians have reached the obelisk. Its power and your scarab power strike "
                         "them down.", True),
    "AcquireTechBow": row("Your miners have dug out the bow. Your troops strike harder in battle."),
    "AcquireTechHelmet": row("Your miners have dug out the helmet. Your troops defend better in battle."),
    "AcquireTechSmallTrap": row("Your miners have dug out spikes. They wound the barbarians as the battle "
                                "begins."),
    "AcquireTechCatapult": row("Your miners have dug out the catapult. It hurls stones at the barbarians "
                               "throughout every battle."),
    "AcquireTechArmor": row("Your miners have dug out armour. Your troops defend even better."),
    "AcquireTechCrossbow": row("Your miners have dug out the crossbow. Your troops strike much harder."),
    "AcquireTechBallista": row("Your miners have dug out the ballista. It strikes the barbarians again and "
                               "again in every battle."),
    "AcquireTechTrap": row("Your miners have dug out the great trap. It wounds many barbarians as the battle "
                           "begins."),
    "AcquireTechPike": row("Your miners have dug out the pike. More of your people can fight."),
    "AcquireTechMap": row("Your miners have found a map! It reveals the most valuable hidden tiles."),
    "AcquireTechSword": row("The barbarians carry swords. Their blows hurt more."),
    "BuiltOneRoad": row("You have built a road. Keep building until it reaches another city.", True),
    "BuiltNextRoad": row("Roads cost followers, so plan the shortest way between your cities.", True),
    "FindTreasureSword": row("A sword! The defenders of this city will fight better.", True),
    "FindTreasureSpear": row("A spear! The defenders of this city will fight much better.", True),
    "FindTreasureHammer": row("A war hammer! The defenders of this city will fight best of all.", True),
    "NoTreasures": row("This city holds no treasures, but searching it gave you scarab power."),
    "NoMoreTreasures": row("This city has nothing more to find. Searching it again gives scarab power."),
    "BarbarianSackBonus": row("The barbarians have sacked a city and taken its treasures."),
    "Victory": row("Well done! You have completed this lesson.", True),
    "Defeat": row("This lesson was not completed. Try it once more.", True),
    "EarlyDefeat": row("The goal of this lesson can no longer be reached. Let us try it again.", True),
    "BarbariansApproach": row("The barbarians are coming! Click your cities to send troops into them before "
                              "the clock runs out.", True),
    "GatherTroops": row("Goal: click the cities on the barbarians' path to fill them with troops.", meta="goal"),
    "GatherPhaseInactivity": row("Hurry! Click a city to send troops into it.", repeat=True),
    "ExplorePhaseInactivity": row("Not sure what to do? The sparkling tiles are moves you can make.",
                                  repeat=True),
})

# --- ToolTip.csv -------------------------------------------------------------------

TOOLTIPS = {
    "RECT_Level": "The level you are playing, and how hard the game is.",
    "RECT_Turns": "Turns left before the barbarians arrive. Exploring, building and mining each cost a turn.",
    "RECT_Followers": "Your followers. They pay for roads, work in the mines and defend the cities.",
    "RECT_Scarab": "Your scarab power. It defends the obelisk at the end of the level.",
    "RECT_Tech_Miners": "Mining: the bar fills as your miners dig toward the next technology.",
    "RECT_Tech_NoMiners": "Nobody is mining. Click a mine to put followers to work in it.",
    "RECT_Glyph": "The glyphs you have won. Win all twelve to win the game.",
    "MAP_Obelisk": "The obelisk. Click it for a gift; the barbarians attack it last.",
    "MAP_Mine": "A mine. Click it to send up to ten followers to work in it.",
    "MAP_City": "A city. Click it to search it for treasures.",
    "MAP_BarbarianEntrance": "A cairn. The barbarians enter the land here.",
    "MAP_Ruin": "The ruin of a city that was never found.",
    "MAP_Village": "A village. Click it to gather the followers who live there.",
    "MAP_Hint": "The eye marks something hidden under the storm.",
    "MAP_ClickableStorm": "Click to explore this tile. It costs one turn.",
    "MAP_Storm": "The storm hides this tile. Explore the tiles next to it first.",
    "MAP_Mountain": "Mountains cannot be crossed.",
    "MAP_Zarun": "Zarun land. It gave you scarab power when you found it.",
    "MAP_DarkField": "A dark field lies between two cities.",
    "MAP_Camp": "A camp where you found %d followers.",
    "MAP_BuildRoad": "Click to build a road here.",
    "MAP_Road": "A road. Troops move between cities along roads.",
    "MAP_Field": "A field. A city is close by.",
    "MAP_Scarab": "The scarab king: your last move.",
    "MAP_Desert": "Empty desert.",
    "scarab": "The scarab king marks your last move.",
    "treasure_sword": "A sword hidden in one of the cities.",
    "treasure_spear": "A spear hidden in one of the cities.",
    "treasure_hammer": "A war hammer hidden in one of the cities.",
    "treasure_lamp": "A lamp of the gods hidden in one of the cities.",
    "treasure_gem": "A jewel of the Pharaohs hidden in one of the cities.",
    "Advisor": "An advisor is hiding in one of the cities.",
    "spy": "A saboteur is hiding in one of the cities.",
    "zarun_title": "The zarun word. Gather five letters to open a bonus level.",
    "minion": "Your people.",
    "Barbarian": "A barbarian horde.",
}
for _i in range(1, 13):
    TOOLTIPS["glyph_stone_%02d" % _i] = "Glyph %d of the twelve." % _i
for _i, _letter in enumerate("ZARUN", 1):
    TOOLTIPS["glowing_letter%02d" % _i] = "The letter %s of the zarun word." % _letter
TOOLTIPS.update({
    "tech_Bow": "The bow: your troops strike harder.",
    "tech_helmet": "The helmet: your troops defend better.",
    "tech_spikes": "Spikes: they wound the barbarians as a battle begins.",
    "tech_catapult": "The catapult: it hurls stones through every battle.",
    "tech_armor": "Armour: your troops defend even better.",
    "tech_crossbow": "The crossbow: your troops strike much harder.",
    "tech_ballista": "The ballista: it strikes again and again in every battle.",
    "tech_trap": "The great trap: it wounds many barbarians as a battle begins.",
    "tech_pike": "The pike: more of your people can fight.",
    "tech_map": "The map: it reveals the best hidden tiles.",
})
TOOLTIP_TABLE = {name: row(text) for name, text in TOOLTIPS.items()}

TABLES = {
    "Text/Portrayal.csv": PORTRAYAL,
    "Text/Hints.csv": HINT_TABLE,
    "Text/Tutorial.csv": TUTORIAL,
    "Text/ToolTip.csv": TOOLTIP_TABLE,
}
