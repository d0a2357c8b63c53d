#pragma once
// One temporary data and configuration home for the whole test process (the application keeps the data
// folder it found first), so that no test touches the real user's files. Removed at exit.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

class cTestDataHome
{
public:
    cTestDataHome()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zarun-shell-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
            path = pattern;
        ::setenv("XDG_DATA_HOME", (path / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (path / "config").c_str(), 1);
        std::filesystem::create_directories(path / "data");
        std::filesystem::create_directories(path / "config");
    }
    ~cTestDataHome()
    {
        std::error_code error;
        if (!path.empty())
            std::filesystem::remove_all(path, error);
    }
    cTestDataHome(const cTestDataHome&) = delete;
    cTestDataHome& operator=(const cTestDataHome&) = delete;

    std::filesystem::path path;
};

inline const std::filesystem::path& TestDataHome()
{
    static cTestDataHome home;
    return home.path;
}

// Removes what the players and the high-score library left in the data home.
inline void ClearTestDataHome()
{
    std::error_code error;
    std::vector<std::filesystem::path> left;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(TestDataHome() / "data", error)) {
        const std::string name = entry.path().filename().string();
        if (name == "Users" || name == "Kelvarin")
            left.push_back(entry.path());
    }
    for (const auto& path : left)
        std::filesystem::remove_all(path, error);
}
