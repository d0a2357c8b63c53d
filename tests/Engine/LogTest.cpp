/*
 * Pins when log text reaches the disk, how long a message may be and that opening a log empties
 * its file. The tests write through the macros and read the file back, either while the log is
 * open or after moving it to another file.
 */
#include "Engine/Log.h"

#include "common/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class LogTest : public testing::Test
{
protected:
    void SetUp() override { ReopenLogForTest(path.c_str()); }
    void TearDown() override { ReopenLogForTest((folder / "after.txt").c_str()); }
    std::string OnDisk() { return cTempFolder::Read(path); }
    // Later messages go to flush.txt, so this is called last in a test.
    std::string Contents()
    {
        ReopenLogForTest((folder / "flush.txt").c_str());  // closing flushes what was written
        return cTempFolder::Read(path);
    }
    // Declared before path, whose initializer uses it.
    cTempFolder folder;
    std::string path = (folder / "LOG.TXT").string();
};

TEST_F(LogTest, MessageOf1023CharactersIsWrittenAnd1024IsDropped)
{
    const std::string fits(1023, 'a');
    const std::string tooLong(1024, 'b');
    LOG_INFO_F("%s", fits.c_str());
    LOG_ERROR_F("%s", tooLong.c_str());
    EXPECT_EQ(Contents(), fits);
}

TEST_F(LogTest, WritesTheFormatAsGivenAndEmptiesOnOpen)
{
    LOG_INFO_F("Application - %s - Version %s\n", "Zarun", "1.0.1");
    ReopenLogForTest(path.c_str());  // a new start empties the file
    LOG_INFO_F("second %d\n", 2);
    EXPECT_EQ(Contents(), "second 2\n");
}

TEST_F(LogTest, EachMessageIsInTheFileWhenTheCallReturns)
{
    LOG_INFO_F("first\n");
    EXPECT_EQ(OnDisk(), "first\n");
    LOG_ERROR_F("second %d\n", 2);
    EXPECT_EQ(OnDisk(), "first\nsecond 2\n");
}
}
