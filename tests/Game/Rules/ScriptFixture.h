#pragma once
// Script tests: a temporary working folder with a Scripts folder, the log kept in it, empty script
// records before and after each test, and a portrayal that records the messages queued to it.

#include <filesystem>
#include <string>
#include <vector>

#include "Engine/Log.h"
#include "Game/Presentation/IZarunGamePortrayal.h"
#include "Game/Rules/ScriptedScenario.h"
#include "RulesFixture.h"
#include "common/TempFolder.h"

class cRecordingPortrayal : public IZarunGamePortrayal
{
public:
    int AttachGame(IZarunGame*) override { return 0; }
    int SetRenderer(IZarunGameRenderer*) override { return 0; }
    int Update(float) override { return 0; }
    bool GetZoomFocus(sZoomFocus*) override { return false; }
    int LoadTexts() override { return 0; }
    int QueueMessage(const char* text) override
    {
        queued.emplace_back(text);
        return 0;
    }
    cMessageManager* GetMessageTable() override { return nullptr; }

    std::vector<std::string> queued;
};

class ScriptTest : public RulesTest
{
protected:
    ScriptTest() : m_previousFolder(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder.Path());
        ReopenLogForTest((folder / "LOG.TXT").c_str());
        GetGameGlobals().portrayal = &portrayal;
        ClearScripts();
    }
    ~ScriptTest() override
    {
        ClearScripts();
        ReopenLogForTest((m_previousFolder / "LOG.TXT").c_str());
        std::filesystem::current_path(m_previousFolder);
    }

    static void ClearScripts()
    {
        cScriptedScenario::GetScript().Clear();
        cScriptedVariantSet::GetScript().Clear();
    }

    void WriteScript(const std::string& name, const std::string& text) const
    {
        folder.Write("Scripts/" + name + ".xml", text);
    }

    // What was logged so far; the log goes on in a second file.
    std::string TakeLog() const
    {
        ReopenLogForTest((folder / "LOG2.TXT").c_str());
        return cTempFolder::Read(folder / "LOG.TXT");
    }

    cTempFolder folder;
    cRecordingPortrayal portrayal;

private:
    std::filesystem::path m_previousFolder;
};
