// The generated data set's level scripts, read through the game's script reader from the data folder.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "DataSetFixture.h"
#include "Game/Rules/GameVariant.h"
#include "Game/Rules/ProgressVariantNames.h"

namespace
{
using DataSetScriptsTest = DataSetTest;

TEST_F(DataSetScriptsTest, EveryScriptLoadsWithItsTextsAndLevelsOfKnownVariants)
{
    const std::set<const char*> variantSets = ScriptNames("variant_set");
    ASSERT_FALSE(manifest.scripts.empty());
    ForEachScript([&](const std::string& root, const char* name, const sScript* script) {
        SCOPED_TRACE(name);
        ASSERT_NE(script, nullptr);
        EXPECT_FALSE(script->title.empty());
        EXPECT_FALSE(script->abstract.empty());
        ASSERT_GT(script->GetLevelCount(), 0);
        for (int index = 0; index < script->GetLevelCount(); ++index) {
            const char* variant = script->GetLevel(index)->variant;
            if (variant == nullptr)
                continue;  // a level of the classic rules
            // A scenario's level may name a variant set; a set's levels name variants only.
            const bool known =
                FindGameVariant(variant) != nullptr || (root == "scenario" && variantSets.count(variant) != 0);
            EXPECT_TRUE(known) << "level " << index << ": " << variant;
        }
    });
}

TEST_F(DataSetScriptsTest, EveryCampaignScenarioHasAScript)
{
    for (int index = 1; index <= 8; ++index) {
        const char* name = GetProgressVariantName(index);
        ASSERT_NE(name, nullptr) << index;
        EXPECT_TRUE(LoadScriptedScenario(name) != nullptr || LoadScriptedVariantSet(name) != nullptr) << name;
    }
}
}
