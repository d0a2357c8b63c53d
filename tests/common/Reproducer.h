#pragma once
// A damaged input that a test plays is kept as a file under fuzz/repro too, so the fuzz harnesses replay
// it: the file must hold exactly the bytes the test builds. Run the tests with ZARUN_WRITE_REPRO=1 to
// write the files anew.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

inline void ExpectReproducerFile(const std::string& relativePath, const std::string& bytes)
{
    const std::filesystem::path file = std::filesystem::path(ZARUN_REPRO_DIR) / relativePath;
    if (std::getenv("ZARUN_WRITE_REPRO") != nullptr) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes) << file;
}
