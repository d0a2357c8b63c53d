/*
 * Pins the texts and fields of the engine's exception types and the shortening of a source path to
 * a unit name. The derived errors build their what() text from the message and their code or file,
 * and the throwing macro stores the unit name rather than the full path, so the last test rests on
 * the rule that the table before it spells out.
 */
#include "Engine/EngineError.h"

#include <gtest/gtest.h>

namespace
{
TEST(EngineError, Messages)
{
    const engine_error plain(".\\Source\\Engine\\Application", 12, "boom");
    EXPECT_STREQ(plain.what(), "boom");
    EXPECT_EQ(plain.file, ".\\Source\\Engine\\Application");
    EXPECT_EQ(plain.line, 12);

    EXPECT_STREQ(com_error("f", 1, E_FAIL, "Lock failed").what(), "Lock failed (HRESULT 0x80004005)\nUnspecified error");
    // Without a system text, the second line is the code's name.
    const com_error named("f", 1, S_FALSE, "Odd");
    EXPECT_STREQ(named.what(), "Odd (HRESULT 0x1)\nS_FALSE");
    EXPECT_EQ(named.result, S_FALSE);

    EXPECT_STREQ(win32_error("f", 1, 2, "Open").what(), "Open (Win32 Error 2)\nNo such file or directory");
    // With code 0 there is no second line at all.
    EXPECT_STREQ(win32_error("f", 1, 0, "Odd").what(), "Odd (Win32 Error 0)");

    const xml_error xml(".\\Source\\Infrastructure\\XMLParser", 3, "resources.xml", 17, "syntax error");
    EXPECT_STREQ(xml.what(), "resources.xml: syntax error");
    const engine_error& base = xml;
    EXPECT_EQ(base.line, 3);
}

// The innermost folder named exactly Source starts the unit, the extension goes and slashes become
// backslashes. Without such a folder only the bare file name stays, so MySource does not count.
TEST(EngineError, SourceUnitNameDropsTheBuildMachinesFolders)
{
    const struct
    {
        const char* path;
        const char* unit;
    } cases[] = {
        {"/home/build/zarun/Source/Infrastructure/XMLParser.cpp", ".\\Source\\Infrastructure\\XMLParser"},
        {"../../Source/Engine/Window.cpp", ".\\Source\\Engine\\Window"},
        {"Source/Graphics/Graphics.cpp", ".\\Source\\Graphics\\Graphics"},
        {"/src/Source/Sub/Source/Gui/Button.cpp", ".\\Source\\Gui\\Button"},  // the innermost Source folder
        {".\\Source\\Engine\\Application", ".\\Source\\Engine\\Application"},  // already a unit name
        {"/work/tests/Engine/EngineErrorTest.cpp", ".\\EngineErrorTest"},
        {"/opt/MySource/x.cpp", ".\\x"},
        {"plain", ".\\plain"},
        {"", ".\\"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SourceUnitName(c.path), c.unit) << c.path;
}

TEST(EngineError, ThrownErrorsNameTheUnit)
{
    try {
        THROW_ENGINE_ERROR("boom");
    } catch (const engine_error& error) {
        EXPECT_EQ(error.file, ".\\EngineErrorTest");
    }
}
}
