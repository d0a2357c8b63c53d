#pragma once
// Sends the log into a temporary folder for one test and hands back what was written.

#include "Engine/Log.h"
#include "common/TempFolder.h"

#include <string>

class cLogCapture
{
public:
    cLogCapture() { Next(); }

    // Everything logged since construction or the last Take.
    std::string Take()
    {
        const std::filesystem::path written = m_current;
        Next();  // re-opening closes (and flushes) the file written so far
        return cTempFolder::Read(written);
    }

private:
    void Next()
    {
        m_current = m_folder / ("log" + std::to_string(m_count++) + ".txt");
        ReopenLogForTest(m_current.c_str());
    }

    cTempFolder m_folder;
    std::filesystem::path m_current;
    int m_count = 0;
};
