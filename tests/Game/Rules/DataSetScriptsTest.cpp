// The generated data set's level scripts, read through the game's script reader from the data folder.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "DataSetFixture.h"
#include "Game/Rules/GameBounds.h"
#include "Game/Rules/GameVariant.h"
#include "Game/Rules/ProgressVariantNames.h"
#include "Infrastructure/XMLParser.h"

namespace
{
using DataSetScriptsTest = DataSetTest;

// Loads each script and checks that its texts are filled in and that its levels name variants the
// game can find. A failed load arrives as null and ends the check of that script only, because the
// assertion returns from the lambda and not from the test.
TEST_F(DataSetScriptsTest, EveryScriptLoadsWithItsTextsAndLevelsOfKnownVariants)
{
    const std::set<const char*> variantSets = ScriptNames("variant_set");
    // An empty manifest would leave nothing to visit and let the test pass without checking a
    // script.
    ASSERT_FALSE(manifest.scripts.empty());
    // Scripts with the same root share one record, which the next load overwrites, so all checks
    // on it belong inside this call.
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

// Every number the shipped scripts give lies inside its range, so the game reads each as it is written.
TEST_F(DataSetScriptsTest, EveryNumberLiesInItsRange)
{
    // Expects rather than asserts, so one run lists all the numbers out of range.
    auto expectInRange = [](const sNumberRange& range, double value, const std::string& what) {
        EXPECT_TRUE(range.Contains(value)) << what << " = " << value;
    };
    int numbers = 0;
    for (const auto& [path, root] : manifest.scripts) {
        XMLParser parser;
        ASSERT_TRUE(parser.Open(path.c_str())) << path;
        for (; !parser.IsDone(); parser.Next()) {
            const sXMLElement& element = parser.GetElement();
            // Attributes belong to start elements; the parser's other events have none to check.
            if (element.type != XML_START_ELEMENT)
                continue;
            for (const auto& [key, value] : element.attributes) {
                const std::string what = path + ": " + element.name + " " + key;
                if (element.name == "map") {
                    // Each kind of element is converted by its own function, so the number checked
                    // is the one meant for that attribute and not merely its text.
                    expectInRange(GetMapKeyRange(key.c_str()), ConvertScriptInt(value.c_str()), what);
                } else if (element.name == "level" && key != "variant" && key != "title") {
                    // The variant and title of a level are text and have no range.
                    expectInRange(GetLevelAttributeRange(key.c_str()), ConvertScriptFlagInt(value.c_str()), what);
                } else if (element.name == "game_params") {
                    // Finds the setting whose key matches the attribute. The index of the word is
                    // also the index of its range, and its intField chooses between the integer
                    // and the float conversion. A word without a key is passed over before the
                    // comparison, which must not be given a null pointer.
                    for (int i = 0; i < kGameSettingsWordCount; ++i) {
                        const sGameSettingsWord& word = GetGameSettingsWord(i);
                        if (word.key != nullptr && key == word.key)
                            expectInRange(GetSettingsRange(i),
                                          word.intField ? ConvertScriptFlagInt(value.c_str())
                                                        : ConvertScriptFloat(value.c_str()),
                                          what);
                    }
                } else {
                    // Other elements and the text attributes go uncounted.
                    continue;
                }
                ++numbers;
            }
        }
        parser.Close();
    }
    // Shows that the loops above really met numeric attributes, as the test would otherwise pass
    // on scripts without any.
    EXPECT_GT(numbers, 0);
}

TEST_F(DataSetScriptsTest, EveryCampaignScenarioHasAScript)
{
    // Starts at 1, since index 0 has no scenario. A campaign may be either a scenario or a variant
    // set, and the second is tried only when the first does not load.
    for (int index = 1; index <= 8; ++index) {
        const char* name = GetProgressVariantName(index);
        ASSERT_NE(name, nullptr) << index;
        EXPECT_TRUE(LoadScriptedScenario(name) != nullptr || LoadScriptedVariantSet(name) != nullptr) << name;
    }
}
}
