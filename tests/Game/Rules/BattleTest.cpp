/*
 * Checks how a city and a barbarian horde fight, from the arithmetic of a single round up to the
 * events and phases of a running game. The first tests drive an sBattle directly: Fight prepares
 * it, ResolveRound takes the random number as an argument, and the result is read from its rolls,
 * log and sides. The later ones enter a battle phase through StartBattleAt or Reach, advance the
 * game with Update and read the event log. State that the entry reads, such as the city's
 * population and the technologies, has to be set before the phase is entered.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RulesFixture.h"

namespace
{
// Reads the first logCount entries only, because that count, not the size of the log, tells how
// many belong to the round.
std::vector<std::string> LogNames(const sBattle& battle)
{
    std::vector<std::string> names;
    for (int i = 0; i < battle.logCount; ++i)
        names.push_back(battle.log[i].name);
    return names;
}

// Two sides of the given health, everything else default.
sBattle Fight(float defenders, float barbarians)
{
    // Reset comes first: it puts both sides back to their defaults, so a health set before it
    // would be lost.
    sBattle battle;
    battle.Reset(3, 4);
    battle.defenders.health = defenders;
    battle.barbarians.health = barbarians;
    battle.BeginRound();
    return battle;
}

TEST(BattleRoundTest, OneDrawDecidesBothExchangesByTheTotals)
{
    // Equal sides of 100: both totals are 25 + 200 + 100, so a side hits when its random is below half.
    const struct
    {
        // The barbarians' roll is the random times 65536, rounded down and capped at 65535:
        // 0.49999 gives 32767, and 1.0 would give 65536 without the cap. The defenders get what is
        // left to 65535. At 0.5 the rolls are 32768 for the barbarians and 32767 for the
        // defenders, so only the latter is below the half of 32767.5 and only the defenders hit.
        float random;
        int roll;
        bool defendersHit;
        bool barbariansHit;
    } cases[] = {
        {0.0f, 0, false, true},
        {0.5f, 32768, true, false},
        {0.49999f, 32767, false, true},
        {0.99999f, 65535, true, false},
        {1.0f, 65535, true, false},
    };
    for (const auto& c : cases) {
        sBattle battle = Fight(100.0f, 100.0f);
        battle.ResolveRound(c.random);
        EXPECT_EQ(battle.rolls[BATTLE_BARBARIANS].random, c.roll) << c.random;
        EXPECT_EQ(battle.rolls[BATTLE_DEFENDERS].random + battle.rolls[BATTLE_BARBARIANS].random, 65535);
        for (const sBattleRoll& roll : battle.rolls) {
            EXPECT_EQ(roll.attackTotal, 325);
            EXPECT_EQ(roll.defenceTotal, 325);
        }
        ASSERT_EQ(battle.logCount, 2);
        // The defenders strike first, and an entry's side is the one struck, so log[0] holds their
        // blow under BATTLE_BARBARIANS.
        EXPECT_STREQ(battle.log[0].name, c.defendersHit ? "TakeWeaponDamage" : "DeflectWeaponDamage") << c.random;
        EXPECT_EQ(battle.log[0].side, BATTLE_BARBARIANS);
        EXPECT_STREQ(battle.log[1].name, c.barbariansHit ? "TakeWeaponDamage" : "DeflectWeaponDamage") << c.random;
        EXPECT_EQ(battle.log[1].side, BATTLE_DEFENDERS);
        // A hit costs twice the health it took, a deflection gives one back.
        EXPECT_EQ(battle.defenders.stamina, c.defendersHit ? 194.0f : 201.0f);
        // A hit with the default weapon takes 3 health, which costs the attacker 200 - 2 x 3 =
        // 194. The attacker whose blow is deflected ends at 201.
        EXPECT_EQ(battle.barbarians.stamina, c.barbariansHit ? 194.0f : 201.0f);
        EXPECT_EQ(battle.defenders.health, c.barbariansHit ? 97.0f : 100.0f);
        EXPECT_EQ(battle.barbarians.health, c.defendersHit ? 97.0f : 100.0f);
    }
}

TEST(BattleRoundTest, TheHitTestHoldsForHugeArmies)
{
    // 65535 x (A + B) overflows 32 bits here.
    sBattle battle = Fight(2000000.0f, 10.0f);
    // The barbarians' roll is 6553, which leaves 58982 for the defenders. Their attack of 25 + 200
    // + 2000000 meets a defence of 25 + 200 + 10 = 235, so they hit below about 65527. The product
    // 58982 x 2000460 is near 1.2e11, so a 32-bit calculation would spoil the comparison.
    battle.ResolveRound(0.1f);
    EXPECT_EQ(battle.rolls[BATTLE_DEFENDERS].random, 58982);
    EXPECT_EQ(battle.rolls[BATTLE_DEFENDERS].attackTotal, 2000225);
    EXPECT_STREQ(battle.log[0].name, "TakeWeaponDamage");
}

TEST(BattleRoundTest, ArmourAbsorbsFirstAndTheLogCountsWholeHealth)
{
    sBattle battle = Fight(10.0f, 100.0f);
    // Of the 3 weapon damage the armour takes 2 and is used up; the remaining 1 comes off the
    // health, 10 to 9. The log's amount is this loss of health and its value the health left.
    battle.defenders.armor = 2.0f;
    battle.ResolveRound(0.0f);  // only the barbarians hit
    EXPECT_EQ(battle.defenders.armor, 0.0f);
    EXPECT_EQ(battle.defenders.health, 9.0f);
    ASSERT_EQ(battle.logCount, 2);
    EXPECT_EQ(battle.log[1].amount, -1);
    EXPECT_EQ(battle.log[1].value, 9);
    // Only the health taken costs the attacker stamina.
    EXPECT_EQ(battle.barbarians.stamina, 198.0f);
}

TEST(BattleRoundTest, NegativeStaminaCountsAsNoneInTheRolls)
{
    sBattle battle = Fight(50.0f, 50.0f);
    // The totals treat -40 as 0: 25 + 0 + 50 = 75. Added as it stands, it would give 35.
    battle.defenders.stamina = -40.0f;
    battle.ResolveRound(0.0f);
    EXPECT_EQ(battle.rolls[BATTLE_DEFENDERS].attackTotal, 75);
    EXPECT_EQ(battle.rolls[BATTLE_DEFENDERS].defenceTotal, 75);
}

TEST(BattleRoundTest, OpeningDamageStrikesOnceAndAutomaticDamageNeedsAFullStore)
{
    sBattle battle = Fight(100.0f, 100.0f);
    battle.defenders.openingDamage = 30.0f;
    // Each round adds the rate to the store, which strikes once it holds 25: 12.5 after the first
    // round, 25 and released in the second.
    battle.defenders.automaticRate = 12.5f;
    battle.barbarians.armor = 5.0f;
    // A random of 0 makes the barbarians hit and the defenders miss, so the defenders' stamina
    // changes only by deflections and by the cost of their automatic damage.
    battle.ResolveRound(0.0f);
    EXPECT_EQ(LogNames(battle), (std::vector<std::string>{"TakeOpeningDamage", "DeflectWeaponDamage",
                                                          "TakeWeaponDamage"}));
    EXPECT_EQ(battle.log[0].amount, -25);  // 5 went to the armour
    EXPECT_EQ(battle.log[0].value, 75);
    EXPECT_EQ(battle.defenders.openingDamage, 0.0f);
    EXPECT_EQ(battle.defenders.automaticStore, 12.5f);
    // The opening damage counts before the rolls.
    EXPECT_EQ(battle.rolls[BATTLE_BARBARIANS].attackTotal, 300);

    // The log starts afresh with each round, so the names below are those of the second round
    // alone. The automatic damage comes between the two weapon exchanges.
    battle.ResolveRound(0.0f);
    EXPECT_EQ(LogNames(battle), (std::vector<std::string>{"DeflectWeaponDamage", "TakeAutomaticDamage",
                                                          "TakeWeaponDamage"}));
    EXPECT_EQ(battle.log[1].amount, -25);
    EXPECT_EQ(battle.defenders.automaticStore, 0.0f);
    // Deflected twice (+1 each), then 25 health taken by the automatic damage.
    EXPECT_EQ(battle.defenders.stamina, 177.0f);
}

TEST(BattleRoundTest, AutomaticDamageThatOnlyReachesArmourIsNotLogged)
{
    sBattle battle = Fight(100.0f, 100.0f);
    // A rate of 25 fills the store in one round. The armour swallows the whole strike, 30 - 25 =
    // 5, and as no health is lost there is neither a log entry nor a stamina cost; the 201 comes
    // from the deflection.
    battle.defenders.automaticRate = 25.0f;
    battle.barbarians.armor = 30.0f;
    battle.ResolveRound(0.0f);
    EXPECT_EQ(LogNames(battle), (std::vector<std::string>{"DeflectWeaponDamage", "TakeWeaponDamage"}));
    EXPECT_EQ(battle.barbarians.armor, 5.0f);
    EXPECT_EQ(battle.defenders.stamina, 201.0f);
}

TEST(BattleRoundTest, ResetAndDefeatedSides)
{
    sBattle battle = Fight(0.5f, 3.0f);
    // A side is defeated once its health is below 1, not only at 0, which is why 0.5 and 0.99 both
    // count. The results are bits, so both sides can be reported at once.
    EXPECT_EQ(battle.GetDefeatedSides(), DEFEATED_DEFENDERS);
    battle.barbarians.health = 0.99f;
    EXPECT_EQ(battle.GetDefeatedSides(), DEFEATED_DEFENDERS | DEFEATED_BARBARIANS);
    battle.logCount = 3;
    battle.Reset(7, 8);
    EXPECT_EQ(battle.tileX, 7);
    EXPECT_EQ(battle.tileY, 8);
    EXPECT_EQ(battle.logCount, 0);
    EXPECT_EQ(battle.defenders.stamina, 200.0f);
    EXPECT_EQ(battle.barbarians.weaponDamage, 3.0f);
    // Reset leaves both sides without the health to stand, so a battle has to be given its armies
    // before it is fought.
    EXPECT_EQ(battle.GetDefeatedSides(), DEFEATED_DEFENDERS | DEFEATED_BARBARIANS);
}

TEST(BattleBonusTest, TechnologiesApplyInTheirOrderWithTheHealthOfTheMoment)
{
    sBattleSide side;
    side.health = 100.0f;
    // The mask sets twelve technology bits. Several bonuses depend on health, so the order
    // matters: were the 20 health of the pike added first, the others would be worked out from 120
    // instead of 100.
    cZarunGame::ApplyBattleBonuses(side, 0xFFF);
    EXPECT_FLOAT_EQ(side.defense, 25.0f + 75.0f + 40.0f);   // helmet, armour
    EXPECT_FLOAT_EQ(side.attack, 25.0f + 35.0f + 60.0f);    // bow, crossbow
    EXPECT_FLOAT_EQ(side.weaponDamage, 4.0f);               // the barbarians' sword
    EXPECT_FLOAT_EQ(side.automaticRate, 2.0f);              // catapult, ballista
    EXPECT_FLOAT_EQ(side.openingDamage, 30.0f);             // trap, spike
    EXPECT_FLOAT_EQ(side.health, 120.0f);                   // the pike comes last
    sBattleSide bowOnly;
    bowOnly.health = 50.0f;
    cZarunGame::ApplyBattleBonuses(bowOnly, 1 << TECH_BOW);
    // The bow adds 30 at 50 health, against 35 at 100 in the case above.
    EXPECT_FLOAT_EQ(bowOnly.attack, 55.0f);
    EXPECT_FLOAT_EQ(bowOnly.defense, 25.0f);
}

// Fixture for battles inside a running game, with a city of 40 at (5, 5) and an obelisk at (9, 9).
// The test variant is put in charge of the level, so a test's events have a handler to go to.
class BattleTest : public RulesTest
{
protected:
    BattleTest()
    {
        Level().levelVariant = &variant;
        City(5, 5, 40.0f);
        Map().PlaceLandmark(9, 9, LANDMARK_OBELISK);
    }

    // Makes a revealed city. The tile's value is its population, which becomes the defenders'
    // health when a battle starts and is written back after a round.
    sTile& City(int x, int y, float population)
    {
        Map().PlaceLandmark(x, y, LANDMARK_CITY);
        Tile(x, y).flags |= TILE_REVEALED;
        Tile(x, y).value = population;
        return Tile(x, y);
    }
    sBattle& Battle() { return *game->GetBattle(); }
    // The assault's hand-over: a horde at the city, then the battle's entry.
    void StartBattleAt(int x, int y, int horde)
    {
        Level().hordeSize = horde;
        // Resetting after the health is set would wipe the horde, and entering the phase before it
        // would start the battle without one.
        Battle().Reset(x, y);
        Battle().barbarians.health = static_cast<float>(horde);
        EnterPhase(PHASE_BATTLE);
    }

    cTestVariant variant{"BattleTestVariant"};
};

TEST_F(BattleTest, AStartingBattleTakesTheCityItsWeaponsAndTheTechnologies)
{
    Map().AddCityItem(5, 5, ITEM_SWORD);
    Map().AddCityItem(5, 5, ITEM_HAMMER);
    // Counts the found items from the front of the city's list, so the sword arms the defenders (3
    // to 4) and the hammer adds nothing.
    Tile(5, 5).itemsFound = 1;  // the hammer is still hidden
    Level().techs = 1 << TECH_HELMET;
    // This bit is the sword of the barbarians, which raises their weapon damage from 3 to 4.
    Level().barbarianTechs = 1 << 11;
    const int from = LogSize();
    StartBattleAt(5, 5, 100);
    EXPECT_EQ(LoggedNames(from), (std::vector<std::string>{"StartBattle"}));
    EXPECT_EQ(Battle().defenders.health, 40.0f);
    EXPECT_EQ(Battle().defenders.weaponDamage, 4.0f);
    // The helmet's bonus follows the city's health of 40: 25 + 45, where 100 health would give 25
    // + 75.
    EXPECT_EQ(Battle().defenders.defense, 70.0f);
    EXPECT_EQ(Battle().barbarians.weaponDamage, 4.0f);
    // The sum of both armies as they start, 40 + 100.
    EXPECT_EQ(Battle().totalAtStart, 140);
    EXPECT_EQ(Battle().defendersAtStart.health, 40.0f);
    EXPECT_FALSE(Battle().firstStrikeDone);
}

TEST_F(BattleTest, AnUnthwartedSaboteurTurnsTheOpeningDamageAgainstTheCity)
{
    Map().AddCityItem(5, 5, ITEM_SABOTEUR);
    Level().techs = 1 << TECH_TRAP;
    StartBattleAt(5, 5, 100);
    EXPECT_EQ(Logged("SabotageCity").size(), 1u);
    // The trap gives the defenders nothing here; the opening damage stands on the barbarians' side
    // instead.
    EXPECT_EQ(Battle().defenders.openingDamage, 0.0f);
    EXPECT_EQ(Battle().barbarians.openingDamage, 40.0f);
    Battle().defenders.armor = 5.0f;
    // One number is enough, because a round decides both exchanges with a single draw.
    random.Queue({0.5f});
    game->Update(0.01f);
    EXPECT_STREQ(Battle().log[0].name, "TakeOpeningDamage");
    EXPECT_EQ(Battle().log[0].side, BATTLE_DEFENDERS);
    // The city's armour takes 5 of the 40, and the other 35 leave 5 of its 40 health.
    EXPECT_EQ(Battle().log[0].amount, -35);
    EXPECT_EQ(Battle().log[0].value, 5);
}

TEST_F(BattleTest, AThwartedSaboteurDoesNothing)
{
    Map().AddCityItem(5, 5, ITEM_SABOTEUR);
    // The flag has to be set before the battle starts, as the sabotage takes place on entry.
    Tile(5, 5).flags |= TILE_SABOTEUR_THWARTED;
    StartBattleAt(5, 5, 100);
    EXPECT_TRUE(Logged("SabotageCity").empty());
    EXPECT_EQ(Battle().barbarians.openingDamage, 0.0f);
}

TEST_F(BattleTest, TheRoundTimerPlaysARoundWheneverItRunsOut)
{
    StartBattleAt(5, 5, 100);
    const int from = LogSize();
    random.Queue({0.0f});  // the barbarians hit
    // The timer starts at 0, so the first frame already runs it out and plays a round.
    game->Update(0.01f);
    EXPECT_EQ(LoggedNames(from), (std::vector<std::string>{"FirstStrike", "EndBattleRoundBarbarians",
                                                           "EndBattleRoundDefenders"}));
    const sGameEvent defenders = Logged("EndBattleRoundDefenders", from).at(0);
    EXPECT_EQ(defenders.amount, -3);
    EXPECT_EQ(defenders.value, 37);
    // The round's losses go back to the map and the level: the city drops to 37, while the horde
    // stays at 100 because the defenders missed.
    EXPECT_EQ(Tile(5, 5).value, 37.0f);
    EXPECT_EQ(Level().hordeSize, 100);
    // The smaller army sets the pace: 40 / (37 + 200) seconds, less the frame's overshoot.
    const float expected = static_cast<float>(-0.01f + 40.00000059604645 / (37.0 + 200.0));
    EXPECT_FLOAT_EQ(game->GetBattleTimer(), expected);
    const int afterRound = LogSize();
    // The wait is about 0.159 s. Half of it plays nothing; the full wait on top then runs the
    // timer out once, and the first strike is not announced again.
    game->Update(expected / 2.0f);
    EXPECT_EQ(LogSize(), afterRound);
    game->Update(expected);
    EXPECT_EQ(Logged("EndBattleRoundDefenders", afterRound).size(), 1u);
    EXPECT_TRUE(Logged("FirstStrike", afterRound).empty());
}

TEST_F(BattleTest, ANewGameResetsTheRoundTimer)
{
    StartBattleAt(5, 5, 100);
    game->Update(0.01f);
    EXPECT_GT(game->GetBattleTimer(), 0.0f);
    // Time left over from an earlier battle would otherwise delay the first round of the next.
    game->ResetBattleTimer();
    EXPECT_EQ(game->GetBattleTimer(), 0.0f);
}

TEST_F(BattleTest, BothSidesFallingAreSeenInTheNextRoundSackFirst)
{
    Tile(5, 5).value = 2.0f;
    StartBattleAt(5, 5, 2);
    // Both sides have 2 health and no armour, so these strikes fell them in the same round.
    Battle().defenders.openingDamage = 5.0f;
    Battle().barbarians.openingDamage = 5.0f;
    random.Queue({0.0f});
    game->Update(0.01f);
    EXPECT_EQ(Battle().GetDefeatedSides(), DEFEATED_DEFENDERS | DEFEATED_BARBARIANS);
    // The round that fells them does not end the battle; the defeat is noticed when the timer next
    // runs out.
    EXPECT_EQ(game->GetRequestedPhase(), PHASE_BATTLE);
    const int from = LogSize();
    game->Update(1.0f);
    EXPECT_EQ(LoggedNames(from), (std::vector<std::string>{"SackCity", "DefeatBarbarianHorde"}));
    // The loss reported is the population the battle started with, not the nothing that is left of
    // it.
    EXPECT_EQ(Logged("SackCity", from).at(0).amount, -2);
    EXPECT_EQ(game->GetRequestedPhase(), PHASE_ASSAULT);
    EXPECT_EQ(Level().citiesSacked, 1);
    const auto items = Map().CityItemsBegin(5, 5);
    // Stops the test before the end iterator could be dereferenced.
    ASSERT_NE(items, Map().CityItemsEnd(5, 5));
    EXPECT_EQ(items->kind, ITEM_SPOILS);
    EXPECT_EQ(items->sequence, -1);
}

TEST_F(BattleTest, ASackThatLeavesTooFewCitiesLosesTheAdvisor)
{
    City(2, 2, 30.0f);
    Map().AddCityItem(2, 2, ITEM_ADVISOR);
    Tile(2, 2).itemsFound = 1;
    // The advisor's city still stands after the sack, but one city is fewer than the two to keep,
    // and that alone ends the candidacy.
    Level().advisorCandidate = ADVISOR_SCOUT;
    Level().citiesToKeep = 2;
    EXPECT_TRUE(game->CanAdvisorJoin());
    // Below 1 the city counts as defeated from the start. The check comes before any blow, so the
    // log holds no end of a round.
    Tile(5, 5).value = 0.5f;
    StartBattleAt(5, 5, 10);
    const int from = LogSize();
    game->Update(0.01f);
    EXPECT_EQ(LoggedNames(from), (std::vector<std::string>{"FirstStrike", "SackCity", "LoseNextAdvisor"}));
    EXPECT_EQ(Level().advisorCandidate, ADVISOR_NONE);
}

// Fixture for the last stand at the obelisk, where power and not an army meets the horde. Reach
// sets the horde, the scarab power and the obelisk flags before it enters the phase, and Strike
// then runs frames of 0.01 s.
class ObeliskBattleTest : public BattleTest
{
protected:
    void Strike(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
            game->Update(0.01f);
    }
    void Reach(int horde, int scarab, bool obeliskFound)
    {
        Level().hordeSize = horde;
        game->GetProgress()->scarabPower = scarab;
        if (obeliskFound)
            Level().levelFlags |= LEVEL_OBELISK_FOUND | LEVEL_OBELISK_GLYPH;
        EnterPhase(PHASE_OBELISK_BATTLE);
    }
};

TEST_F(ObeliskBattleTest, TheObeliskStrikesOnceThenTheScarabUntilTheHordeIsGone)
{
    // The obelisk takes 50 of the 120 in its own frame; the scarab then removes the other 70, one
    // power for each barbarian, and keeps 100 - 70 = 30.
    Reach(120, 100, true);
    EXPECT_EQ(Battle().tileX, 9);
    const int from = LogSize();
    Strike();
    Strike();
    EXPECT_EQ(LoggedNames(from), (std::vector<std::string>{"SmiteBarbariansWithObelisk", "ContinueObeliskBattle",
                                                           "SmiteBarbariansWithScarab"}));
    const sGameEvent obelisk = Logged("SmiteBarbariansWithObelisk", from).at(0);
    EXPECT_EQ(obelisk.x, 9);
    EXPECT_EQ(obelisk.amount, -50);
    EXPECT_EQ(obelisk.value, 70);
    EXPECT_EQ(Logged("SmiteBarbariansWithScarab", from).at(0).amount, -70);
    // The glyph is lost even though the horde is beaten.
    EXPECT_EQ(Level().levelFlags & (LEVEL_OBELISK_GLYPH | LEVEL_OBELISK_POWER_SPENT), LEVEL_OBELISK_POWER_SPENT);
    EXPECT_EQ(game->GetProgress()->scarabPower, 30);
    EXPECT_EQ(Level().outcome, OUTCOME_WON);
    EXPECT_EQ(game->GetRequestedPhase(), PHASE_LEVEL_END);
    EXPECT_EQ(Battle().barbarians.health, 0.0f);
}

TEST_F(ObeliskBattleTest, TooLittleScarabPowerLosesTheLevel)
{
    // Without the obelisk the scarab strikes in the first frame. All 30 power is spent, and the 20
    // barbarians left decide the level.
    Reach(50, 30, false);
    Strike();
    EXPECT_EQ(Level().hordeSize, 20);
    EXPECT_EQ(Level().outcome, OUTCOME_LOST);
    EXPECT_EQ(game->GetRequestedPhase(), PHASE_LEVEL_END);
}

TEST_F(ObeliskBattleTest, TheLastPowerThatEndsTheHordeWinsTheLevel)
{
    // Horde and power reach 0 in the same blow, so the beaten horde has to be judged before the
    // empty scarab.
    Reach(50, 50, false);
    Strike();
    EXPECT_EQ(game->GetProgress()->scarabPower, 0);
    EXPECT_EQ(Level().outcome, OUTCOME_WON);
}

TEST_F(ObeliskBattleTest, ABeatenHordeWithBarbariansLeftLetsTheNextOneCome)
{
    // With more barbarians to come, beating this horde returns the game to the assault instead of
    // winning the level. The obelisk's 50 is more than the 40 here, so there is nothing to
    // continue.
    Level().barbariansLeft = 300;
    Reach(40, 100, true);
    Strike();
    EXPECT_EQ(Level().outcome, OUTCOME_RUNNING);
    EXPECT_EQ(game->GetRequestedPhase(), PHASE_ASSAULT);
    EXPECT_EQ(Logged("ContinueObeliskBattle").size(), 0u);
}
}  // namespace
