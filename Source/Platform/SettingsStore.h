#pragma once
// The per-user settings store that stands in for the registry: string values under a key path
// ("Software\Company\Product") in one text file of the configuration folder, written atomically.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Platform
{
class cSettingsStore
{
public:
    explicit cSettingsStore(std::filesystem::path file);

    // The store of the current user: "settings.txt" in the configuration folder of the product.
    static cSettingsStore& ForCurrentUser();

    std::optional<std::string> Read(std::string_view keyPath, std::string_view valueName) const;
    bool Write(std::string_view keyPath, std::string_view valueName, std::string_view value);

    const std::filesystem::path& File() const { return m_file; }

private:
    std::filesystem::path m_file;
};
}
