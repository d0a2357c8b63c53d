#pragma once
// Paths as the data and the profiles expect them: Windows-style names turned into ours, names found
// without regard to letter case where Windows would have found them, and the per-user folders.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Platform
{
// Backslashes become slashes; ".\" prefixes are kept as "./".
std::string NormalizePath(std::string_view path);

// Finds an existing file or folder below root whose relative path matches `relative` ignoring case,
// component by component (an exact match is preferred). Returns the real path, or nothing.
std::optional<std::filesystem::path> FindCaseInsensitive(const std::filesystem::path& root,
                                                          std::string_view relative);

// Like FindCaseInsensitive relative to the working folder, but an absolute path is looked up from "/".
std::optional<std::filesystem::path> ResolveExisting(std::string_view path);

// The folder holding the running program, with a trailing slash.
const std::string& GetProgramFolder();

// Per-user data ($XDG_DATA_HOME, default ~/.local/share) and configuration ($XDG_CONFIG_HOME, default
// ~/.config) folders, created on demand; no trailing slash.
std::filesystem::path GetUserDataFolder();
std::filesystem::path GetUserConfigFolder();

// Writes a file whole: into a temporary file in the same folder, then renamed over the target.
bool WriteFileAtomically(const std::filesystem::path& target, std::string_view contents);
}
