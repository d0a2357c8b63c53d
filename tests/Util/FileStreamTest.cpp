/*
 * Writes five bytes, then reads them back with a larger buffer, and reads from a path that does
 * not exist.
 */
#include "Util/FileStream.h"

#include "common/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
TEST(FileStream, ReportsShortReadsAndMissingFiles)
{
    cTempFolder folder;
    const auto path = (folder / "data.bin").string();
    {
        // The inner scope ends the output stream before the same path is opened for reading.
        auto out = OpenFileOutputStream(path.c_str());
        EXPECT_EQ(out->Write("abcde", 5), 5u);
    }
    auto in = OpenFileInputStream(path.c_str());
    char buffer[16];
    EXPECT_EQ(in->Read(buffer, sizeof buffer), 5u);
    auto missing = OpenFileInputStream((folder / "none").c_str());
    EXPECT_FALSE(missing->IsOpen());
    EXPECT_EQ(missing->Read(buffer, sizeof buffer), 0u);
}
}
