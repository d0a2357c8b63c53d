// Every campaign of the data set played without a screen by the careless player, from its first level to
// the end of the game, so that a level that can never end is caught.

#include <gtest/gtest.h>

#include "DataSetFixture.h"
#include "Game/Rules/ProgressVariantNames.h"
#include "Objects/ObjectDB.h"
#include "PlayableLevel.h"
#include "RandomPolicy.h"

namespace
{
constexpr int kCampaigns = 8;
constexpr int kLevelBudget = 200000;  // updates of 0.05 s
// At easy the careless player wins its way through 20 to 50 levels of a campaign before the game ends.
constexpr int kMostLevels = 200;

class CampaignPlaythroughTest : public DataSetTest
{
protected:
    ~CampaignPlaythroughTest() override
    {
        GetObjectDB()->DeleteAllObjects();
        GetObjectDB()->PurgeObjects(nullptr);
    }

    // Plays levels until the game is over; each must start playable and end within its budget.
    void PlayCampaign(std::uint32_t seed)
    {
        cMTRandomNumberStream player(seed);
        for (int levels = 1; levels <= kMostLevels; ++levels) {
            SCOPED_TRACE(testing::Message() << "level " << levels << " \"" << LevelTitle() << "\"");
            ASSERT_TRUE(PlayableLevel::EnterExplorePhase(*game));
            ASSERT_EQ(PlayableLevel::Broken(*game, true), "");
            RandomPolicy::PlayLevel(*game, player, 0.05f, kLevelBudget);
            ASSERT_TRUE(RandomPolicy::IsLevelOver(*game)) << "the level never ended";
            if (game->GetGameOverState() != GAME_RUNNING)
                return;
            game->AdvanceLevel();
        }
        FAIL() << "the game went on for " << kMostLevels << " levels";
    }

    std::string LevelTitle() const
    {
        const sScriptLevel* level = game->GetLevelState()->scriptLevel;
        return level ? level->title : "";
    }
};

TEST_F(CampaignPlaythroughTest, EveryCampaignPlaysFromItsFirstLevelToItsEndAtEasyAndInsane)
{
    for (int campaign = 1; campaign <= kCampaigns; ++campaign)
        for (const int type : {GAME_TYPE_EASY, GAME_TYPE_INSANE}) {
            const char* name = GetProgressVariantName(campaign);
            SCOPED_TRACE(testing::Message() << name << ", game type " << type);
            const std::uint32_t seed = static_cast<std::uint32_t>(campaign * 10 + type);
            cMTRandomNumberStream rules(seed);
            GetGameGlobals().randomStreams[0] = &rules;
            game->NewGame(type, name);
            PlayCampaign(seed);
            GetGameGlobals().randomStreams[0] = &random;
        }
}
} // namespace
