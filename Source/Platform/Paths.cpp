/*
 * Maps Windows-style names to files on a case-sensitive system, locates the program's and the
 * user's folders, and replaces files in one step. Lookups split a name into components and walk
 * down from a root, matching one folder entry at a time, so a wrongly cased folder in the middle
 * is found too. Only the program folder is remembered between calls; lookups see the files as they
 * are now.
 */
#include "Platform/Paths.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace Platform
{
namespace
{
bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Only A to Z are folded, so other bytes, such as those of accented UTF-8 letters, must
        // match exactly.
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// Empty components vanish: "a//b" and "/a/b/" both give a and b. The leading slash is lost, so the
// caller has to supply the root.
std::vector<std::string> SplitComponents(std::string_view path)
{
    std::vector<std::string> parts;
    std::string current;
    for (char c : path) {
        if (c == '/' || c == '\\') {
            if (!current.empty())
                parts.push_back(std::move(current));
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty())
        parts.push_back(std::move(current));
    return parts;
}

// The entry of folder whose name matches component; the exact spelling wins, then the first in sorted order.
std::optional<fs::path> FindComponent(const fs::path& folder, const std::string& component)
{
    std::error_code error;
    if (fs::exists(folder / component, error))
        return folder / component;
    // Several entries may differ only in case. Directory order is unspecified, so sorting makes
    // the choice repeatable.
    std::vector<std::string> matches;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (EqualIgnoringCase(name, component))
            matches.push_back(name);
    }
    if (matches.empty())
        return std::nullopt;
    std::sort(matches.begin(), matches.end());
    return folder / matches.front();
}

fs::path EnvironmentFolder(const char* variable, const char* fallbackBelowHome)
{
    const char* value = std::getenv(variable);
    fs::path folder;
    // A variable that is unset or holds a relative path is passed over for the fallback.
    if (value && value[0] == '/') {
        folder = value;
    } else {
        const char* home = std::getenv("HOME");
        folder = fs::path(home && *home ? home : "/tmp") / fallbackBelowHome;
    }
    std::error_code error;
    fs::create_directories(folder, error);
    return folder;
}
}

std::string NormalizePath(std::string_view path)
{
    std::string result(path);
    std::replace(result.begin(), result.end(), '\\', '/');
    return result;
}

std::optional<fs::path> FindCaseInsensitive(const fs::path& root, std::string_view relative)
{
    fs::path current = root;
    for (const std::string& component : SplitComponents(relative)) {
        if (component == ".")
            continue;
        if (component == "..") {
            current /= "..";
            continue;
        }
        auto next = FindComponent(current, component);
        if (!next)
            return std::nullopt;
        current = *next;
    }
    // Catches what the loop does not look up, such as a missing root with an empty name.
    std::error_code error;
    if (!fs::exists(current, error))
        return std::nullopt;
    return current;
}

// An empty path resolves to the working folder itself.
std::optional<fs::path> ResolveExisting(std::string_view path)
{
    const std::string normal = NormalizePath(path);
    if (!normal.empty() && normal.front() == '/')
        return FindCaseInsensitive("/", normal);
    return FindCaseInsensitive(".", normal);
}

const std::string& GetProgramFolder()
{
    static const std::string folder = [] {
        std::error_code error;
        fs::path exe = fs::read_symlink("/proc/self/exe", error);
        // When the link cannot be read, the working folder takes the program folder's place.
        std::string text = error ? std::string("./") : exe.parent_path().string();
        if (text.empty() || text.back() != '/')
            text.push_back('/');
        return text;
    }();
    return folder;
}

fs::path GetUserDataFolder() { return EnvironmentFolder("XDG_DATA_HOME", ".local/share"); }

fs::path GetUserConfigFolder() { return EnvironmentFolder("XDG_CONFIG_HOME", ".config"); }

bool WriteFileAtomically(const fs::path& target, std::string_view contents)
{
    fs::path temporary = target;
    temporary += ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const char* data = contents.data();
    std::size_t left = contents.size();
    bool ok = true;
    // A write may take only part of the data, so the loop advances by what was taken. Empty
    // contents skip it and give an empty file.
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written <= 0) {
            ok = false;
            break;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    // The calls stand before ok in these two lines, so the file is synced and closed even after a
    // failed write. Syncing before the rename keeps a crash from leaving the target name on data
    // that never reached the disk.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (ok)
        ok = ::rename(temporary.c_str(), target.c_str()) == 0;
    // On failure the old target is still in place; only the temporary file goes.
    if (!ok)
        ::unlink(temporary.c_str());
    return ok;
}
}
