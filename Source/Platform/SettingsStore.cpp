/*
 * Keeps string settings in a text file that is read whole for every lookup and rewritten whole for
 * every change. Read and Write both load it into a map under lower-case names; Write then replaces
 * one entry and hands the full text to WriteFileAtomically. The store object holds only the file
 * path, so the next call sees edits made outside the program.
 */
#include "Platform/SettingsStore.h"

#include "Platform/Paths.h"
#include "Platform/VersionResource.h"

#include <fstream>
#include <map>
#include <sstream>

// File format: one value per line, "key path<TAB>value name<TAB>value", each field escaped so that
// tabs, line ends and backslashes survive ("\t", "\n", "\r", "\\").

namespace Platform
{
namespace
{
std::string Escape(std::string_view text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out.push_back(c);
        }
    }
    return out;
}

std::string Unescape(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A lone backslash at the end of a field has nothing to escape and is kept.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out.push_back(text[i]);
            continue;
        }
        const char next = text[++i];
        // Any other escaped character stands for itself, which also turns a doubled backslash into
        // one.
        out.push_back(next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next);
    }
    return out;
}

std::string LowerAscii(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return out;
}

struct sEntry
{
    std::string keyPath;
    std::string valueName;
    std::string value;
};

// Registry keys and value names are case-insensitive; the map is keyed by their lower-case forms.
using EntryMap = std::map<std::pair<std::string, std::string>, sEntry>;

// A missing file gives an empty map, the same as a store without settings.
EntryMap ReadAll(const std::filesystem::path& file)
{
    EntryMap entries;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // Escape writes a carriage return as "\r", so a bare one here belongs to a Windows line
        // end and not to the value.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const auto first = line.find('\t');
        const auto second = first == std::string::npos ? std::string::npos : line.find('\t', first + 1);
        // Lines with fewer than two tabs are skipped, and the next Write drops them from the file.
        if (second == std::string::npos)
            continue;
        sEntry entry{Unescape(std::string_view(line).substr(0, first)),
                     Unescape(std::string_view(line).substr(first + 1, second - first - 1)),
                     Unescape(std::string_view(line).substr(second + 1))};
        // When several lines name the same setting, the last one wins.
        entries[{LowerAscii(entry.keyPath), LowerAscii(entry.valueName)}] = entry;
    }
    return entries;
}
}

cSettingsStore::cSettingsStore(std::filesystem::path file) : m_file(std::move(file)) {}

cSettingsStore& cSettingsStore::ForCurrentUser()
{
    static cSettingsStore store = [] {
        const std::string product = GetVersionResourceString("ProductName").value_or("Lexivane");
        std::filesystem::path folder = GetUserConfigFolder() / product;
        std::error_code error;
        // An error is passed over here; Write returns false as long as the folder is missing.
        std::filesystem::create_directories(folder, error);
        return cSettingsStore(folder / "settings.txt");
    }();
    return store;
}

std::optional<std::string> cSettingsStore::Read(std::string_view keyPath, std::string_view valueName) const
{
    const EntryMap entries = ReadAll(m_file);
    const auto found = entries.find({LowerAscii(keyPath), LowerAscii(valueName)});
    if (found == entries.end())
        return std::nullopt;
    return found->second.value;
}

bool cSettingsStore::Write(std::string_view keyPath, std::string_view valueName, std::string_view value)
{
    EntryMap entries = ReadAll(m_file);
    // The whole entry is replaced, so the key path and value name are saved in the letter case
    // given last.
    entries[{LowerAscii(keyPath), LowerAscii(valueName)}] =
        sEntry{std::string(keyPath), std::string(valueName), std::string(value)};
    std::ostringstream out;
    for (const auto& [key, entry] : entries)
        out << Escape(entry.keyPath) << '\t' << Escape(entry.valueName) << '\t' << Escape(entry.value) << '\n';
    return WriteFileAtomically(m_file, out.str());
}
}
