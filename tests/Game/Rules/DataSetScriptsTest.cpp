// The generated data set's level scripts, read through the game's script reader from the data folder.

#include "Engine/DataSetManifest.h"

#include "Engine/Log.h"
#include "Game/Rules/GameBounds.h"
#include "Game/Rules/GameVariant.h"
#include "Game/Rules/ProgressVariantNames.h"
#include "Game/Rules/ScriptedScenario.h"
#include "Infrastructure/XMLParser.h"
#include "Util/InternedName.h"
#include "common/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace
{
namespace fs = std::filesystem;

// The working folder is the data folder, as for the game; the log and the script records are left as
// they were found.
class DataSetScriptsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ReopenLogForTest((logFolder / "LOG.TXT").c_str());
        fs::current_path(GetDataSetFolder());
        ClearScripts();
    }
    void TearDown() override
    {
        ClearScripts();
        fs::current_path(m_previousFolder);
        ReopenLogForTest((logFolder / "after.txt").c_str());
    }
    static void ClearScripts()
    {
        cScriptedScenario::GetScript().Clear();
        cScriptedVariantSet::GetScript().Clear();
    }
    // The interned names of the manifest's scripts with that root element.
    std::set<const char*> ScriptNames(const std::string& root) const
    {
        std::set<const char*> names;
        for (const auto& [path, scriptRoot] : manifest.scripts)
            if (scriptRoot == root)
                names.insert(InternName(fs::path(path).stem().string().c_str()));
        return names;
    }

    const sDataSetManifest manifest = ReadDataSetManifest(GetDataSetManifestPath());
    cTempFolder logFolder;

private:
    fs::path m_previousFolder = fs::current_path();
};

TEST_F(DataSetScriptsTest, EveryScriptLoadsWithItsTextsAndLevelsOfKnownVariants)
{
    const std::set<const char*> variantSets = ScriptNames("variant_set");
    ASSERT_FALSE(manifest.scripts.empty());
    for (const auto& [root, load, script] :
         {std::tuple{"scenario", &LoadScriptedScenario, &cScriptedScenario::GetScript()},
          std::tuple{"variant_set", &LoadScriptedVariantSet, &cScriptedVariantSet::GetScript()}}) {
        for (const char* name : ScriptNames(root)) {
            SCOPED_TRACE(name);
            ASSERT_NE(load(name), nullptr);
            EXPECT_FALSE(script->title.empty());
            EXPECT_FALSE(script->abstract.empty());
            ASSERT_GT(script->GetLevelCount(), 0);
            for (int index = 0; index < script->GetLevelCount(); ++index) {
                const char* variant = script->GetLevel(index)->variant;
                if (variant == nullptr)
                    continue;  // a level of the classic rules
                // A scenario's level may name a variant set; a set's levels name variants only.
                const bool known = FindGameVariant(variant) != nullptr ||
                                   (std::string(root) == "scenario" && variantSets.count(variant) != 0);
                EXPECT_TRUE(known) << "level " << index << ": " << variant;
            }
        }
    }
}

// Every number the shipped scripts give lies inside its range, so the game reads each as it is written.
TEST_F(DataSetScriptsTest, EveryNumberLiesInItsRange)
{
    auto expectInRange = [](const sNumberRange& range, double value, const std::string& what) {
        EXPECT_TRUE(range.Contains(value)) << what << " = " << value;
    };
    int numbers = 0;
    for (const auto& [path, root] : manifest.scripts) {
        XMLParser parser;
        ASSERT_TRUE(parser.Open(path.c_str())) << path;
        for (; !parser.IsDone(); parser.Next()) {
            const sXMLElement& element = parser.GetElement();
            if (element.type != XML_START_ELEMENT)
                continue;
            for (const auto& [key, value] : element.attributes) {
                const std::string what = path + ": " + element.name + " " + key;
                if (element.name == "map") {
                    expectInRange(GetMapKeyRange(key.c_str()), ConvertScriptInt(value.c_str()), what);
                } else if (element.name == "level" && key != "variant" && key != "title") {
                    expectInRange(GetLevelAttributeRange(key.c_str()), ConvertScriptFlagInt(value.c_str()), what);
                } else if (element.name == "game_params") {
                    for (int i = 0; i < kGameSettingsWordCount; ++i) {
                        const sGameSettingsWord& word = GetGameSettingsWord(i);
                        if (word.key != nullptr && key == word.key)
                            expectInRange(GetSettingsRange(i),
                                          word.intField ? ConvertScriptFlagInt(value.c_str())
                                                        : ConvertScriptFloat(value.c_str()),
                                          what);
                    }
                } else {
                    continue;
                }
                ++numbers;
            }
        }
        parser.Close();
    }
    EXPECT_GT(numbers, 0);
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
