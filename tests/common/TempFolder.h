#pragma once
// A fresh folder under the system's temporary folder, removed with its contents when the test ends.

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

class cTempFolder
{
public:
    cTempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zarun-test-XXXXXX").string();
        m_path = mkdtemp(pattern.data());
    }
    ~cTempFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }
    cTempFolder(const cTempFolder&) = delete;
    cTempFolder& operator=(const cTempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(std::string_view name) const { return m_path / name; }

    // Writes a file (binary, exactly the bytes given), creating its folders.
    std::filesystem::path Write(std::string_view name, std::string_view contents) const
    {
        const std::filesystem::path file = m_path / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary).write(contents.data(), static_cast<std::streamsize>(contents.size()));
        return file;
    }

    static std::string Read(const std::filesystem::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::filesystem::path m_path;
};
