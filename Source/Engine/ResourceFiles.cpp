/*
 * Finds media files by bare name, first in one pack file and then among loose files below a root
 * folder. OpenResourceFile drives both searches: OpenPackItem opens the pack on first use through
 * OpenResourcePack and looks in its directory, while FindLooseFile walks a folder index that is
 * built once. Both rank candidates with GetVariantNumber. The state sits in one process-wide
 * object with two mutexes; code that needs both takes the pack's before the index's, or both
 * together as SetResourceRoot does.
 */
#include "Engine/ResourceFiles.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <optional>

#include "Engine/EngineError.h"
#include "Platform/Paths.h"

namespace
{
constexpr char kPackMagic[16] = {'V', 'O', 'r', 'b', 'E', 'L', 'a', 'n', 'D', 'I', 'X', '-', 'p', 'a', 'C', 'k'};
// The same four bytes mark three places that ReadDirectory checks: behind the magic in the header,
// at the start of the directory and at the end of the trailer.
constexpr char kPackTag[4] = {'s', 'b', '0', 'X'};
// Magic, tag and a 32-bit directory offset: 16 + 4 + 4 bytes.
constexpr std::int64_t kHeaderSize = 24;
// A second 32-bit directory offset, then the tag.
constexpr std::int64_t kTrailerSize = 8;
// Data offset, data size and name length, four bytes each, stand before the name in a directory
// entry.
constexpr std::int64_t kEntryFieldsSize = 12;

// Builds the number from single bytes, lowest first, so neither the machine's byte order nor
// alignment matters: 2C 01 00 00 gives 44 + 256 = 300.
std::uint32_t ReadU32(const unsigned char* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

bool IsTag(const unsigned char* bytes)
{
    return std::memcmp(bytes, kPackTag, sizeof kPackTag) == 0;
}

// Changes ASCII letters only, so matching does not depend on the locale.
char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

// The sizes must be compared first, because std::equal is given no end for b and would read past a
// shorter one.
bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

// The system's "base*ext" pattern: the name begins with the base and ends with the extension.
bool MatchesPattern(std::string_view name, std::string_view baseName, std::string_view extension)
{
    // The length test keeps the subtraction below from wrapping and stops base and extension from
    // sharing characters: base "aa" with extension "aa" does not match "aaa".
    return name.size() >= baseName.size() + extension.size() &&
           EqualIgnoringCase(name.substr(0, baseName.size()), baseName) &&
           EqualIgnoringCase(name.substr(name.size() - extension.size()), extension);
}

// The system lists a folder in no fixed order; sorting makes the choice between equal candidates
// repeatable. A folder that cannot be read gives an empty list instead of an exception.
std::vector<std::string> SortedNames(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// symlink_status looks at the link itself, so a linked folder is not taken for a directory and a
// link back to a parent cannot make the recursion endless.
bool IsIndexedFolder(const std::filesystem::path& path, const std::string& name)
{
    std::error_code error;
    return !name.empty() && name[0] != '.' && std::filesystem::symlink_status(path, error).type() ==
                                                  std::filesystem::file_type::directory;
}

void AppendSubFolders(const std::filesystem::path& folder, std::vector<std::filesystem::path>& index)
{
    for (const std::string& name : SortedNames(folder)) {
        const std::filesystem::path child = folder / name;
        if (!IsIndexedFolder(child, name))
            continue;
        index.push_back(child);
        AppendSubFolders(child, index);
    }
}

// Absent and Failed are remembered like Open, so the search for the pack is not repeated until
// SetResourceRoot goes back to NotOpened.
enum class ePackState { NotOpened, Absent, Open, Failed };

// Process-wide lookup state. The folder index has its own lock; the pack's lock also covers its file
// position and is held by every open pack item.
struct sResourceFiles
{
    std::mutex indexMutex;
    std::optional<std::filesystem::path> root;
    bool indexBuilt = false;
    std::vector<std::filesystem::path> folders;

    // Recursive, because OpenPackItem calls OpenResourcePack with the lock held, and because one
    // thread may hold several pack items at once.
    std::recursive_mutex packMutex;
    ePackState packState = ePackState::NotOpened;
    std::unique_ptr<cResourcePack> pack;
};

sResourceFiles& Files()
{
    static sResourceFiles files;
    return files;
}

// The index is built under the lock, but the returned reference is used after the lock is
// released. The list must therefore not change while a caller walks it: SetResourceRoot belongs
// where no lookup is running.
const std::vector<std::filesystem::path>& FolderIndex()
{
    sResourceFiles& files = Files();
    std::lock_guard lock(files.indexMutex);
    if (!files.indexBuilt) {
        if (!files.root)
            files.root = Platform::GetProgramFolder();
        files.folders = BuildFolderIndex(*files.root);
        files.indexBuilt = true;
    }
    return files.folders;
}
}

std::string_view GetBareFileName(std::string_view path)
{
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// With base "tile" and extension ".tga", "tile_12.tga" leaves 11 - 4 - 4 = 3 characters, "_12",
// and gives 12. Leading zeros are accepted, so "_007" gives 7. The base and extension themselves
// are not compared here; callers match them first.
int GetVariantNumber(std::string_view candidatePath, std::string_view baseName, std::string_view extension)
{
    const std::string_view bare = GetBareFileName(candidatePath);
    if (bare.size() < baseName.size() + extension.size())
        return -1;
    const std::string_view rest = bare.substr(baseName.size(), bare.size() - baseName.size() - extension.size());
    if (rest.empty())
        return 0;
    if (rest.size() < 2 || rest[0] != '_')
        return -1;
    long long number = 0;
    for (char c : rest.substr(1)) {
        if (c < '0' || c > '9')
            return -1;
        number = number * 10 + (c - '0');
        // Tested after each digit, so number is at most INT_MAX before the next multiplication and
        // cannot overflow a long long.
        if (number > INT_MAX)
            return -1;
    }
    return static_cast<int>(number);
}

std::vector<std::filesystem::path> BuildFolderIndex(const std::filesystem::path& root)
{
    std::vector<std::filesystem::path> index;
    AppendSubFolders(root, index);
    // The root comes last, so on equal variants a file in a sub-folder is preferred to one lying
    // directly in the root.
    index.push_back(root);
    return index;
}

// Folders come from the stored index, but their files are listed afresh on each call. A file added
// to a known folder is found; a folder added later is not, until the index is rebuilt.
std::string FindLooseFile(std::string_view baseName, std::string_view extension)
{
    std::string best;
    int bestVariant = -1;
    for (const std::filesystem::path& folder : FolderIndex()) {
        for (const std::string& name : SortedNames(folder)) {
            if (!MatchesPattern(name, baseName, extension))
                continue;
            const int variant = GetVariantNumber(name, baseName, extension);
            // Starting from -1, the strict comparison rejects names without a valid variant number
            // and keeps the first of equals.
            if (variant > bestVariant) {
                bestVariant = variant;
                best = (folder / name).string();
            }
        }
    }
    return best;
}

cResourcePack::~cResourcePack()
{
    CloseFile();
}

void cResourcePack::CloseFile()
{
    if (m_pFile != nullptr)
        std::fclose(m_pFile);
    m_pFile = nullptr;
}

// The range is tested before seeking, so offsets taken from the file cannot lead outside it. A
// short read counts as failure.
bool cResourcePack::ReadAt(std::int64_t offset, void* buffer, std::size_t count)
{
    return offset >= 0 && offset + static_cast<std::int64_t>(count) <= m_fileSize &&
           fseeko(m_pFile, static_cast<off_t>(offset), SEEK_SET) == 0 &&
           std::fread(buffer, 1, count, m_pFile) == count;
}

// The object may be reopened: the old file and items go first. On failure the items read so far
// are dropped too, so a half-parsed directory is never left behind.
bool cResourcePack::Open(const std::string& path)
{
    CloseFile();
    m_items.clear();
    m_pFile = std::fopen(path.c_str(), "rb");
    if (m_pFile == nullptr)
        return false;
    bool ok = false;
    if (fseeko(m_pFile, 0, SEEK_END) == 0) {
        m_fileSize = ftello(m_pFile);
        try {
            // The entry buffer and the names take their sizes from the file; running out of memory
            // for them is treated as an unreadable pack.
            ok = ReadDirectory();
        } catch (const std::bad_alloc&) {
            ok = false;
        }
    }
    if (!ok) {
        CloseFile();
        m_items.clear();
    }
    return ok;
}

// Every region is checked against the file in 64 bits: the directory lies between the header and the
// trailer, and each entry lies inside the directory.
bool cResourcePack::ReadDirectory()
{
    unsigned char header[kHeaderSize];
    if (m_fileSize < kHeaderSize + kTrailerSize || !ReadAt(0, header, sizeof header))
        return false;
    if (std::memcmp(header, kPackMagic, sizeof kPackMagic) != 0 || !IsTag(header + 16))
        return false;
    auto validDirectoryOffset = [this](std::int64_t d) {
        // Room is needed for the 8-byte directory header ahead of the trailer. In a 100-byte file
        // the offset may run from 24 to 84, in steps of 4.
        return d % 4 == 0 && d >= kHeaderSize && d + 8 <= m_fileSize - kTrailerSize;
    };
    std::int64_t directory = ReadU32(header + 20);
    if (directory != 0 && !validDirectoryOffset(directory))
        return false;
    unsigned char trailer[kTrailerSize];
    if (!ReadAt(m_fileSize - kTrailerSize, trailer, sizeof trailer) || !IsTag(trailer + 4))
        return false;
    // Zero in the header means that the offset stands in the trailer instead; it has to pass the
    // same test.
    if (directory == 0) {
        directory = ReadU32(trailer);
        if (!validDirectoryOffset(directory))
            return false;
    }
    unsigned char directoryHeader[8];
    if (!ReadAt(directory, directoryHeader, sizeof directoryHeader) || !IsTag(directoryHeader))
        return false;
    const std::int64_t length = ReadU32(directoryHeader + 4);
    if (length % 4 != 0 || directory + 8 + length > m_fileSize - kTrailerSize)
        return false;
    std::vector<unsigned char> entries(static_cast<std::size_t>(length));
    if (length > 0 && !ReadAt(directory + 8, entries.data(), entries.size()))
        return false;
    std::int64_t position = 0;
    while (position < length) {
        if (position + kEntryFieldsSize > length)
            return false;
        const unsigned char* entry = entries.data() + position;
        const std::int64_t nameLength = ReadU32(entry + 8);
        // Names are padded to a multiple of four: a 5-character name takes 8 bytes, so its entry
        // takes 12 + 8 = 20. The 64-bit sum cannot overflow for any 32-bit name length.
        const std::int64_t entrySize = kEntryFieldsSize + (nameLength + 3) / 4 * 4;
        if (position + entrySize > length)
            return false;
        sItem& item = m_items.emplace_back();
        item.offset = ReadU32(entry);
        item.size = ReadU32(entry + 4);
        item.name.assign(reinterpret_cast<const char*>(entry + kEntryFieldsSize), static_cast<std::size_t>(nameLength));
        position += entrySize;
    }
    return true;
}

// Base and extension may overlap in a short name; GetVariantNumber then gives -1 and the item is
// passed over.
int cResourcePack::FindItem(std::string_view baseName, std::string_view extension) const
{
    int best = -1;
    int bestVariant = -1;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const std::string_view name = m_items[i].name;
        if (!name.starts_with(baseName) || (!extension.empty() && !name.ends_with(extension)))
            continue;
        const int variant = GetVariantNumber(name, baseName, extension);
        if (variant > bestVariant) {
            bestVariant = variant;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// The item must be a valid index, as FindItem returns for a match; it is not checked. The returned
// stream stays the pack's own and must not be closed by the caller.
std::FILE* cResourcePack::Position(int item)
{
    const std::uint32_t offset = m_items[static_cast<std::size_t>(item)].offset;
    if (m_pFile == nullptr || fseeko(m_pFile, static_cast<off_t>(offset), SEEK_SET) != 0)
        return nullptr;
    return m_pFile;
}

cResourceFile::cResourceFile(std::FILE* stream, std::string name, bool loose,
                             std::unique_lock<std::recursive_mutex> packLock)
    : m_stream(stream), m_name(std::move(name)), m_loose(loose), m_packLock(std::move(packLock))
{
}

// A pack item's stream belongs to the pack and stays open. Its lock is released when the members
// are destroyed, which must happen on the thread that opened the item, since a recursive mutex is
// unlocked by its owner.
cResourceFile::~cResourceFile()
{
    if (m_loose && m_stream != nullptr)
        std::fclose(m_stream);
}

void OpenResourcePack()
{
    sResourceFiles& files = Files();
    std::lock_guard lock(files.packMutex);
    if (files.packState == ePackState::NotOpened) {
        // The pack is found like other loose files, so "resource_2.box" is chosen over
        // "resource.box". This takes the index lock while the pack lock is held.
        const std::string path = FindLooseFile("resource", ".box");
        if (path.empty()) {
            files.packState = ePackState::Absent;
        } else {
            files.pack = std::make_unique<cResourcePack>();
            files.packState = files.pack->Open(path) ? ePackState::Open : ePackState::Failed;
        }
    }
    if (files.packState == ePackState::Failed)
        THROW_ENGINE_ERROR("Unable to open resource.box");
}

// The lock is taken before the search and moves into the returned object, so no other thread can
// shift the file position between the seek and the reads. The null returns release it.
std::unique_ptr<cResourceFile> OpenPackItem(std::string_view baseName, std::string_view extension)
{
    sResourceFiles& files = Files();
    std::unique_lock lock(files.packMutex);
    OpenResourcePack();
    if (files.packState != ePackState::Open)
        return nullptr;
    const int item = files.pack->FindItem(baseName, extension);
    if (item < 0)
        return nullptr;
    std::FILE* stream = files.pack->Position(item);
    if (stream == nullptr)
        return nullptr;
    return std::make_unique<cResourceFile>(stream, files.pack->Items()[static_cast<std::size_t>(item)].name, false,
                                           std::move(lock));
}

// A pack item wins over loose files even when a loose one has a higher variant number. An
// unreadable pack throws instead of falling back to loose files.
std::unique_ptr<cResourceFile> OpenResourceFile(std::string_view baseName, std::string_view extension)
{
    if (auto item = OpenPackItem(baseName, extension))
        return item;
    std::string path = FindLooseFile(baseName, extension);
    if (path.empty())
        return nullptr;
    std::FILE* stream = std::fopen(path.c_str(), "rb");
    if (stream == nullptr)
        return nullptr;
    return std::make_unique<cResourceFile>(stream, std::move(path), true, std::unique_lock<std::recursive_mutex>());
}

void SetResourceRoot(const std::filesystem::path& root)
{
    sResourceFiles& files = Files();
    // Taken together without deadlock, even against a thread that holds the pack lock and waits
    // for the index. The calling thread must hold no pack item itself: its recursive lock would
    // let it through, and the reset closes the stream.
    std::scoped_lock lock(files.indexMutex, files.packMutex);
    files.root = root;
    files.indexBuilt = false;
    files.folders.clear();
    files.pack.reset();
    files.packState = ePackState::NotOpened;
}
