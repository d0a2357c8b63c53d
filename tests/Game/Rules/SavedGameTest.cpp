/*
 * Checks that a game saved to memory comes back as it was, and that a damaged copy is refused
 * without touching the running game. The tests set up or play a game, take its bytes through
 * Saved, in some cases patch words at fixed offsets, and feed the result to Load through an
 * in-memory stream. Because the offsets are written out here, a field that moves breaks the tests
 * even while Save and Load still agree with each other. The current game and the random streams
 * are reached through globals, so a test that builds another game must point the globals at it
 * before loading.
 */
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "RandomPolicy.h"
#include "Game/Rules/GameBounds.h"
#include "RulesFixture.h"
#include "Util/FileStream.h"

namespace
{
// Keeps what is written, up to a limit that makes later writes short.
class cMemoryOutput : public IOutputStream
{
public:
    explicit cMemoryOutput(std::size_t limit = SIZE_MAX) : m_limit(limit) {}
    std::size_t Write(const void* data, std::size_t count) override
    {
        // The buffer does not grow past the limit here, so the subtraction cannot wrap. With a
        // limit of 7, an 8-byte write keeps 7 bytes and the next write keeps none.
        const std::size_t n = std::min(count, m_limit - bytes.size());
        const auto* p = static_cast<const std::uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + n);
        // A count smaller than the one asked for is the only sign of a full stream, so Save has to
        // compare it to notice the failure.
        return n;
    }
    std::vector<std::uint8_t> bytes;

private:
    std::size_t m_limit;
};

// Hands out its own copy of the bytes and gives a short count at the end, which is how a truncated
// file looks to Load.
class cMemoryInput : public IInputStream
{
public:
    explicit cMemoryInput(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    std::size_t Read(void* buffer, std::size_t count) override
    {
        const std::size_t n = std::min(count, m_bytes.size() - m_position);
        // The case of an empty file has an empty vector, whose data pointer may be null, and
        // memcpy must not be given a null pointer even for zero bytes.
        if (n > 0)
            std::memcpy(buffer, m_bytes.data() + m_position, n);
        m_position += n;
        return n;
    }

private:
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_position = 0;
};

// Puts four bytes together lowest first, whatever the byte order of the host: 00 00 20 41 gives
// 0x41200000. The top byte is made unsigned before its shift, since as a promoted int a value of
// 0x80 or more would reach the sign bit.
std::uint32_t U32At(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    return bytes[offset] | (bytes[offset + 1] << 8) | (bytes[offset + 2] << 16) |
           (static_cast<std::uint32_t>(bytes[offset + 3]) << 24);
}

// The inverse of U32At: 100000 is 0x000186A0 and is stored as A0 86 01 00. The caller must leave
// four bytes after the offset, since nothing is checked here.
void PutU32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Stores the bit pattern, not a converted number, so NaN and infinity reach the file as such and
// 10.0 becomes 0x41200000.
void PutF32(std::vector<std::uint8_t>& bytes, std::size_t offset, float value)
{
    PutU32(bytes, offset, std::bit_cast<std::uint32_t>(value));
}

// The body follows an 8-byte header: a four-byte magic number, a two-byte body size and a two-byte
// version.
constexpr std::size_t kBody = 8;
// The settings fill the 88 bytes before this, which is 22 words of four bytes.
constexpr std::size_t kProgress = kBody + 88;
// Each of the two progress records takes 288 bytes, or 72 words: 88 + 288 = 376 here, and 376 +
// 288 = 664 for the outcome.
constexpr std::size_t kAdvisorProgress = kBody + 376;
constexpr std::size_t kOutcome = kBody + 664;
// The name has the rest of the 924-byte body, 924 - 668 = 256 bytes, so at most 255 characters and
// the closing zero.
constexpr std::size_t kName = kBody + 668;

class SavedGameTest : public RulesTest
{
protected:
    // Runs anew for each test with the same static object, so a pointer to the variant stays good
    // after a single fixture is gone.
    SavedGameTest() { RegisterGameVariant(&variant); }

    // A game in its third level with an advisor and a scenario's settings.
    void PlayAWhile()
    {
        // This must come first, because it sets up settings and progress afresh and the values
        // below are laid over them.
        game->NewGame(GAME_TYPE_HARD, variant.GetName());
        sGameProgress& progress = *game->GetProgress();
        progress.scarabPower = 321;
        progress.glyphs = 2;
        // Two levels completed make the next one number 3, which is the value the loading test
        // expects in BeginLevel.
        progress.levelsCompleted = 2;
        progress.letters = 3;
        progress.advisorBits = 1 << ADVISOR_SCOUT;
        progress.advisor = ADVISOR_SCOUT;
        progress.scriptCounters[1] = 77;
        *game->GetAdvisorProgress() = progress;
        // The advisor's copy differs from the main record in this one field, 1 against 2, so a
        // save or load that mixes up the two records shows.
        game->GetAdvisorProgress()->glyphs = 1;
        game->GetSettings()->turnsPerLevel = 60;
        game->GetSettings()->populationGrowth = 0.004f;
        Level().outcome = OUTCOME_WON;
    }
    std::vector<std::uint8_t> Saved()
    {
        cMemoryOutput out;
        // An EXPECT is used because the ASSERT macros return without a value and so do not compile
        // in a function that returns one.
        EXPECT_EQ(game->Save(out), 0);
        return out.bytes;
    }

    static cTestVariant variant;
};
cTestVariant SavedGameTest::variant("SavedGameTestScenario");

TEST_F(SavedGameTest, TheGameBlockHoldsEachFieldAtItsOffset)
{
    PlayAWhile();
    const std::vector<std::uint8_t> bytes = Saved();
    // Header and body together: 8 + 924. It is an ASSERT because the reads below index into the
    // vector unchecked.
    ASSERT_EQ(bytes.size(), 932u);
    // After the four bytes of the magic number, 9C 03 is the body size 0x039C = 924 and 03 00 is
    // version 3, both low byte first.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 8),
              (std::vector<std::uint8_t>{0xA7, 0xE1, 0x72, 0x3D, 0x9C, 0x03, 0x03, 0x00}));
    EXPECT_EQ(U32At(bytes, kBody + 0), 10u);                 // map width
    EXPECT_EQ(U32At(bytes, kBody + 3 * 4), 12u);             // glyphs_needed
    EXPECT_EQ(U32At(bytes, kBody + 5 * 4), 60u);             // turns_per_level
    EXPECT_EQ(U32At(bytes, kBody + 18 * 4), 0x41200000u);    // gather_troops_time 10.0
    float growth = 0.0f;
    // The word is read as an integer and its bits copied into a float; a plain conversion would
    // turn the pattern into a huge number.
    const std::uint32_t growthBits = U32At(bytes, kBody + 20 * 4);
    std::memcpy(&growth, &growthBits, 4);
    EXPECT_EQ(growth, 0.004f);
    EXPECT_EQ(U32At(bytes, kProgress + 1 * 4), 321u);
    EXPECT_EQ(U32At(bytes, kProgress + 3 * 4), 2u);
    EXPECT_EQ(U32At(bytes, kProgress + 6 * 4), static_cast<std::uint32_t>(ADVISOR_SCOUT));
    EXPECT_EQ(U32At(bytes, kProgress + 7 * 4), static_cast<std::uint32_t>(GAME_TYPE_HARD));
    // The script counters begin at word 8, so counter 1, set to 77, lies in word 9.
    EXPECT_EQ(U32At(bytes, kProgress + 9 * 4), 77u);
    // Word 2 holds the glyphs. The 1 proves that the advisor's own record was written here and not
    // a second copy of the main one.
    EXPECT_EQ(U32At(bytes, kAdvisorProgress + 2 * 4), 1u);
    EXPECT_EQ(U32At(bytes, kOutcome), static_cast<std::uint32_t>(OUTCOME_WON));
    const std::string name(reinterpret_cast<const char*>(&bytes[kName]));
    EXPECT_EQ(name, "SavedGameTestScenario");
    // Starts at the name's closing zero, 21 bytes into the field, and runs to the end of the
    // block, so leftover memory behind the name would fail the test.
    for (std::size_t i = kName + name.size(); i < bytes.size(); ++i)
        ASSERT_EQ(bytes[i], 0) << i;
}

TEST_F(SavedGameTest, AShortWriteFails)
{
    // The limits cut the file at its edges: nothing at all, one byte short of the header, the
    // header without a body, and one byte short of the whole 932.
    for (const std::size_t limit : {0u, 7u, 8u, 931u}) {
        cMemoryOutput out(limit);
        EXPECT_EQ(game->Save(out), -1) << limit;
    }
}

TEST_F(SavedGameTest, LoadingRestoresTheGameAndStartsTheNextLevelAfresh)
{
    PlayAWhile();
    const std::vector<std::uint8_t> bytes = Saved();
    // These are copies by value, because the game that owns the records is destroyed a few lines
    // below.
    const sGameProgress progress = *game->GetProgress();
    const sGameProgress advisorProgress = *game->GetAdvisorProgress();
    const sGameSettings settings = *game->GetSettings();

    game = std::make_unique<cZarunGame>(GetDefaultGameSettings());
    // The assignment above destroyed the old game while the global still pointed at it, so the
    // global is redirected before anything can use it.
    GetGameGlobals().game = game.get();
    // Paused before loading, so that the check after it can tell whether Load left the pause count
    // alone.
    game->Pause();
    cMemoryInput in(bytes);
    ASSERT_EQ(game->Load(in), 0);
    // Compares raw bytes, so starting the next level during Load must not change a single word of
    // the progress either.
    EXPECT_EQ(std::memcmp(game->GetProgress(), &progress, sizeof progress), 0);
    EXPECT_EQ(std::memcmp(game->GetAdvisorProgress(), &advisorProgress, sizeof advisorProgress), 0);
    EXPECT_EQ(std::memcmp(game->GetSettings(), &settings, sizeof settings), 0);
    EXPECT_EQ(game->GetGameVariant(), &variant);
    EXPECT_EQ(game->GetGameOverState(), GAME_RUNNING);
    EXPECT_TRUE(game->IsPaused());  // the pause count is the caller's
    const std::vector<std::string> names = LoggedNames();
    ASSERT_GE(names.size(), 2u);
    // The order matters: a scenario answers ContinueGame by setting its parameters again, and they
    // have to be in place when BeginLevel follows.
    EXPECT_EQ(names[0], "ContinueGame");
    EXPECT_EQ(names[1], "BeginLevel");
    EXPECT_EQ(Logged("BeginLevel").at(0).value, 3);
    // The outcome is written, not read: the new level runs.
    EXPECT_EQ(Level().outcome, OUTCOME_RUNNING);
    // The 60 turns come from the loaded settings, which shows that they were restored before the
    // level was built.
    EXPECT_EQ(Level().turnsLeft, 60);
}

TEST_F(SavedGameTest, AGameWithoutAVariantLoadsWithout)
{
    game->NewGame(GAME_TYPE_TUTORIAL, nullptr);
    std::vector<std::uint8_t> bytes = Saved();
    EXPECT_EQ(bytes[kName], 0);
    // A game with a variant is started first, so the null found after loading is the work of Load
    // and not a leftover.
    game->NewGame(GAME_TYPE_EASY, variant.GetName());
    cMemoryInput in(bytes);
    ASSERT_EQ(game->Load(in), 0);
    EXPECT_EQ(game->GetGameVariant(), nullptr);

    // An unknown name loads too, without a variant.
    const char unknown[] = "NoSuchScenario_2";
    // The size of the array includes the closing zero, so the name is terminated inside the field.
    std::memcpy(&bytes[kName], unknown, sizeof unknown);
    cMemoryInput unknownIn(bytes);
    game->NewGame(GAME_TYPE_EASY, variant.GetName());
    EXPECT_EQ(game->Load(unknownIn), 0);
    EXPECT_EQ(game->GetGameVariant(), nullptr);
}

TEST_F(SavedGameTest, TheLoadedVariantHearsTheContinueGameEvent)
{
    cTestVariant oldLevelVariant("SavedGameTestOldLevel");
    game->NewGame(GAME_TYPE_EASY, variant.GetName());
    const std::vector<std::uint8_t> bytes = Saved();
    // The level being left has its own variant in charge. If Load raised ContinueGame while that
    // level still stood, the old variant would hear the event in place of the loaded one.
    Level().levelVariant = &oldLevelVariant;
    // Starting the game may already have recorded events, and the check below looks at the first
    // one.
    variant.handled.clear();
    cMemoryInput in(bytes);
    ASSERT_EQ(game->Load(in), 0);
    ASSERT_FALSE(variant.handled.empty());
    EXPECT_EQ(variant.handled.front(), InternName("ContinueGame"));
    EXPECT_TRUE(oldLevelVariant.handled.empty());
}

TEST_F(SavedGameTest, EveryDamagedFileIsRefusedAndChangesNothing)
{
    PlayAWhile();
    const std::vector<std::uint8_t> good = Saved();
    using Damage = std::function<void(std::vector<std::uint8_t>&)>;
    // Each entry damages a fresh copy of a good file in one respect, so a refusal can be put down
    // to that damage. The body size case, for example, changes 0x039C to 0x039B, which is 923.
    // Strings copied into the name bring their closing zero with them.
    const struct
    {
        const char* what;
        Damage damage;
    } cases[] = {
        {"931 bytes", [](auto& b) { b.pop_back(); }},
        {"7 bytes", [](auto& b) { b.resize(7); }},
        {"empty", [](auto& b) { b.clear(); }},
        {"magic", [](auto& b) { b[0] ^= 1; }},
        {"body size 923", [](auto& b) { b[4] = 0x9B; }},
        {"version 2", [](auto& b) { b[6] = 2; }},
        {"game type 5", [](auto& b) { PutU32(b, kProgress + 7 * 4, 5); }},
        {"game type -1", [](auto& b) { PutU32(b, kProgress + 7 * 4, 0xFFFFFFFF); }},
        {"advisor 7", [](auto& b) { PutU32(b, kProgress + 6 * 4, 7); }},
        {"6 letters", [](auto& b) { PutU32(b, kProgress + 4 * 4, 6); }},
        {"negative letters", [](auto& b) { PutU32(b, kProgress + 4 * 4, 0xFFFFFFFF); }},
        {"map width 0", [](auto& b) { PutU32(b, kBody, 0); }},
        {"map 1 x 1, too small for a level that can end", [](auto& b) { PutU32(b, kBody, 1); PutU32(b, kBody + 4, 1); }},
        {"map height 100000", [](auto& b) { PutU32(b, kBody + 4, 100000); }},
        {"unterminated name", [](auto& b) { std::fill(b.begin() + kName, b.end(), 'a'); }},
        {"path in the name", [](auto& b) { std::memcpy(&b[kName], "../x", 5); }},
        {"space in the name", [](auto& b) { std::memcpy(&b[kName], "a b", 4); }},
        {"dot in the name", [](auto& b) { std::memcpy(&b[kName], "a.xml", 6); }},
        // Numbers beyond what the rules compute with.
        {"population growth -1.7e38", [](auto& b) { PutF32(b, kBody + 20 * 4, -1.7e38f); }},
        {"population limit 7e31", [](auto& b) { PutF32(b, kBody + 19 * 4, 7e31f); }},
        {"gather time NaN", [](auto& b) { PutF32(b, kBody + 18 * 4, std::numeric_limits<float>::quiet_NaN()); }},
        {"gather time infinite", [](auto& b) { PutF32(b, kBody + 18 * 4, std::numeric_limits<float>::infinity()); }},
        {"initial scarab power 2e9", [](auto& b) { PutU32(b, kBody + 9 * 4, 2000000000); }},
        {"turns per level 2^31-1", [](auto& b) { PutU32(b, kBody + 5 * 4, INT_MAX); }},
        {"negative road cost", [](auto& b) { PutU32(b, kBody + 7 * 4, 0xFFFFFFFF); }},
        {"negative scarab power", [](auto& b) { PutU32(b, kProgress + 1 * 4, 0x80000000); }},
        {"levels completed 2^31-1", [](auto& b) { PutU32(b, kProgress + 3 * 4, INT_MAX); }},
        {"negative script counter", [](auto& b) { PutU32(b, kProgress + 8 * 4, 0xFFFFFFFF); }},
        {"advisor copy of game type 9", [](auto& b) { PutU32(b, kAdvisorProgress + 7 * 4, 9); }},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> bytes = good;
        c.damage(bytes);
        // The running game differs from the saved one in type and has no variant, so anything
        // taken over from the file before the refusal would show in the comparisons.
        game->NewGame(GAME_TYPE_NORMAL, nullptr);
        const sGameProgress progress = *game->GetProgress();
        const sGameSettings settings = *game->GetSettings();
        // The address is compared afterwards: a level rebuilt by a failed load would normally sit
        // in another object, even with equal contents.
        const sLevelState* level = game->GetLevelState();
        // An unchanged log size shows that no event was raised before the file was refused.
        const int logSize = LogSize();
        cMemoryInput in(bytes);
        EXPECT_EQ(game->Load(in), -1) << c.what;
        EXPECT_EQ(std::memcmp(game->GetProgress(), &progress, sizeof progress), 0) << c.what;
        EXPECT_EQ(std::memcmp(game->GetSettings(), &settings, sizeof settings), 0) << c.what;
        EXPECT_EQ(game->GetLevelState(), level) << c.what;
        EXPECT_EQ(LogSize(), logSize) << c.what;
        EXPECT_EQ(game->GetGameVariant(), nullptr) << c.what;
    }
}

// Every bounded word at one end of its range, the others as saved.
std::vector<std::uint8_t> AtRangeEnds(std::vector<std::uint8_t> bytes, bool high)
{
    auto end = [high](const sNumberRange& range) { return high ? range.high : range.low; };
    // The map size, the turns and the gathering time stay: larger ones only make the level longer.
    for (int i = 2; i < kGameSettingsWordCount; ++i) {
        if (i == 5 || i == 18)
            continue;
        const double value = end(GetSettingsRange(i));
        // The word is written in the form its field has, since float bits in an integer field
        // would be some unrelated number. The step through a signed integer is needed because
        // converting a negative double straight to unsigned is undefined; -1 becomes 0xFFFFFFFF
        // this way.
        if (GetGameSettingsWord(i).intField)
            PutU32(bytes, kBody + 4 * i, static_cast<std::uint32_t>(static_cast<std::int32_t>(value)));
        else
            PutF32(bytes, kBody + 4 * i, static_cast<float>(value));
    }
    // The glyphs won stay too: at the top, the next glyph would end the game.
    for (const std::size_t progress : {kProgress, kAdvisorProgress})
        for (int i = 0; i < 72; ++i)
            if (i != 2)
                PutU32(bytes, progress + 4 * i, static_cast<std::uint32_t>(static_cast<std::int32_t>(end(GetProgressRange(i)))));
    return bytes;
}

// The sanitizers watch: a game at either end of every range loads, and its levels are played, with
// their battles, and advanced without an overflow.
TEST_F(SavedGameTest, AGameAtEitherEndOfEveryRangeLoadsAndPlays)
{
    PlayAWhile();
    const std::vector<std::uint8_t> good = Saved();
    for (const bool high : {false, true}) {
        cMemoryInput in(AtRangeEnds(good, high));
        ASSERT_EQ(game->Load(in), 0) << high;
        // A fixed seed makes the moves the same on every run, so a failure can be repeated.
        cMTRandomNumberStream player(7);
        for (int level = 0; level < 2 && game->GetGameOverState() == GAME_RUNNING; ++level) {
            RandomPolicy::PlayLevel(*game, player, 0.5f, 2000);
            game->AdvanceLevel();
            // AdvanceLevel only prepares the change; the next level begins in this update.
            game->Update(0.5f);
        }
        // A sum that ran over the top of the integer range would most likely show up as a negative
        // amount.
        EXPECT_GE(game->GetProgress()->scarabPower, 0) << high;
    }
}

TEST_F(SavedGameTest, ANameOfTheLongestLengthIsAccepted)
{
    std::vector<std::uint8_t> bytes = Saved();
    // 255 letters and a zero in the last byte fill the 256-byte field exactly. One letter more
    // would leave the name unterminated, which Load refuses.
    std::fill(bytes.begin() + kName, bytes.begin() + kName + 255, 'Z');
    bytes[kName + 255] = 0;
    cMemoryInput in(bytes);
    EXPECT_EQ(game->Load(in), 0);
}

// A failed ASSERT in here leaves only this function, and the calling test goes on with its own
// checks.
void ExpectSameMap(const cTileMap& a, const cTileMap& b)
{
    ASSERT_EQ(a.GetWidth(), b.GetWidth());
    ASSERT_EQ(a.GetHeight(), b.GetHeight());
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
            EXPECT_EQ(std::memcmp(a.GetTile(x, y), b.GetTile(x, y), sizeof(sTile)), 0) << x << "," << y;
    for (int kind = 0; kind < LANDMARK_KIND_COUNT; ++kind)
        EXPECT_EQ(a.GetLandmarks(kind), b.GetLandmarks(kind)) << kind;
    ASSERT_EQ(a.GetCityItems().size(), b.GetCityItems().size());
    // Only the first iterator is tested against its end, so the equal sizes asserted above are
    // what keep the second one inside its list.
    for (auto i = a.GetCityItems().begin(), j = b.GetCityItems().begin(); i != a.GetCityItems().end(); ++i, ++j) {
        EXPECT_EQ(i->kind, j->kind);
        EXPECT_EQ(i->sequence, j->sequence);
    }
}

TEST_F(SavedGameTest, ALoadedCheckpointBuildsTheSameNextLevelAsGoingStraightOn)
{
    // The rules and the player draw from separate streams, so the player's choices do not shift
    // the numbers from which the next level is built.
    cMTRandomNumberStream rules(2024);
    GetGameGlobals().randomStreams[0] = &rules;
    cMTRandomNumberStream player(99);
    game->NewGame(GAME_TYPE_EASY, nullptr);
    // The checkpoint of a won level is taken after the advance, as the shell does.
    RandomPolicy::PlayLevel(*game, player, 0.05f, 100000);
    ASSERT_TRUE(RandomPolicy::IsLevelOver(*game));
    ASSERT_EQ(game->GetGameOverState(), GAME_RUNNING) << "the first level was lost";
    game->AdvanceLevel();
    const std::vector<std::uint8_t> checkpoint = Saved();
    // Copied at the same moment as the checkpoint and before the update below draws from the
    // stream. A copy taken later would build a different map.
    cMTRandomNumberStream rulesAtCheckpoint = rules;

    game->Update(0.05f);  // straight on into the next level
    // Makes sure that the next level has really begun; otherwise the comparison would be made
    // against the old one.
    ASSERT_EQ(Logged("BeginLevel").back().value, game->GetProgress()->levelsCompleted + 1);

    cZarunGame loaded(GetDefaultGameSettings());
    // Both globals are set before Load, because loading already builds the level and draws its
    // numbers.
    GetGameGlobals().game = &loaded;
    GetGameGlobals().randomStreams[0] = &rulesAtCheckpoint;
    cMemoryInput in(checkpoint);
    ASSERT_EQ(loaded.Load(in), 0);
    // Two maps without cities would agree on them too easily, so the test insists that there is
    // something to compare.
    ASSERT_FALSE(game->GetTileMap()->GetLandmarks(LANDMARK_CITY).empty());
    ExpectSameMap(*loaded.GetTileMap(), *game->GetTileMap());
    const sLevelState& a = *loaded.GetLevelState();
    const sLevelState& b = *game->GetLevelState();
    EXPECT_EQ(a.barbariansTotal, b.barbariansTotal);
    EXPECT_EQ(a.advisorCandidate, b.advisorCandidate);
    EXPECT_EQ(a.citiesToKeep, b.citiesToKeep);
    EXPECT_EQ(a.entryPoints.count, b.entryPoints.count);
    EXPECT_EQ(a.followers, b.followers);
    EXPECT_EQ(a.miningLeft, b.miningLeft);
    EXPECT_EQ(std::memcmp(&a.settings, &b.settings, sizeof a.settings), 0);
    EXPECT_EQ(std::memcmp(loaded.GetProgress(), game->GetProgress(), sizeof(sGameProgress)), 0);
    // Both go on drawing the same numbers.
    EXPECT_EQ(rulesAtCheckpoint.NextRaw(), rules.NextRaw());
    // The loaded game is a local object, so the global goes back to the fixture's game before it
    // is destroyed.
    GetGameGlobals().game = game.get();
}
}  // namespace
