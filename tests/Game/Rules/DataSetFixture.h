#pragma once
// Tests of the generated data set's level scripts, read through the game's script reader: the working
// folder is the data folder, as for the game, and the log and the script records are left as they were
// found. A game with scripted services is at hand for the tests that play the scripts.

#include <filesystem>
#include <set>
#include <string>
#include <tuple>

#include "Engine/DataSetManifest.h"
#include "Engine/Log.h"
#include "Game/Rules/ScriptedScenario.h"
#include "RulesFixture.h"
#include "Util/InternedName.h"
#include "common/TempFolder.h"

class DataSetTest : public RulesTest
{
protected:
    DataSetTest()
    {
        ReopenLogForTest((logFolder / "LOG.TXT").c_str());
        std::filesystem::current_path(GetDataSetFolder());
        ClearScripts();
    }
    ~DataSetTest() override
    {
        ClearScripts();
        std::filesystem::current_path(m_previousFolder);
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
                names.insert(InternName(std::filesystem::path(path).stem().string().c_str()));
        return names;
    }

    // Hands over every script of the manifest with its root element's name and its record as the game's
    // script reader loaded it, null when it does not load.
    template <class Visit> void ForEachScript(Visit visit) const
    {
        for (const auto& [root, load, script] :
             {std::tuple{"scenario", &LoadScriptedScenario, &cScriptedScenario::GetScript()},
              std::tuple{"variant_set", &LoadScriptedVariantSet, &cScriptedVariantSet::GetScript()}})
            for (const char* name : ScriptNames(root))
                visit(std::string(root), name, load(name) ? script : nullptr);
    }

    const sDataSetManifest manifest = ReadDataSetManifest(GetDataSetManifestPath());
    cTempFolder logFolder;

private:
    std::filesystem::path m_previousFolder = std::filesystem::current_path();
};
