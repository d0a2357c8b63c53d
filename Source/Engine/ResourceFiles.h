#pragma once
// Media files by bare base name and extension, never by folder: first the resource pack "resource.box",
// then loose files anywhere below the program folder. A name may come in numbered variants
// ("_" and a number before the extension); the highest number wins.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// The part of a path after its last folder separator (backslash or slash).
std::string_view GetBareFileName(std::string_view path);

// The variant number of a candidate: its bare file name less the base name's length at the front and
// the extension's length at the end. "" gives 0, "_" and decimal digits give the number, anything else
// (a rest too short, "_", a number that overflows) gives -1. Cuts by length only.
int GetVariantNumber(std::string_view candidatePath, std::string_view baseName, std::string_view extension);

// The path of the best loose file matching base name + "*" + extension (letter case ignored) in the
// folder index, or "". Among equal variant numbers the first found wins.
std::string FindLooseFile(std::string_view baseName, std::string_view extension);

// The folder index: every folder below the root, depth first, each before its own sub-folders, in name
// order, then the root itself. Folders whose names begin with "." and linked folders are left out.
std::vector<std::filesystem::path> BuildFolderIndex(const std::filesystem::path& root);

// The parsed resource pack: its file, kept open, and the directory read into memory.
class cResourcePack
{
public:
    struct sItem
    {
        std::uint32_t offset = 0;
        std::uint32_t size = 0;
        std::string name;
    };

    cResourcePack() = default;
    ~cResourcePack();
    cResourcePack(const cResourcePack&) = delete;
    cResourcePack& operator=(const cResourcePack&) = delete;

    // Opens and checks the pack; false (file closed) on any failed read or check.
    bool Open(const std::string& path);
    const std::vector<sItem>& Items() const { return m_items; }
    // The index of the first item of the highest variant for the base name and extension, or -1.
    // Names compare exactly; an empty extension matches every ending.
    int FindItem(std::string_view baseName, std::string_view extension) const;
    // Positions the pack's file at an item's data; null when the seek fails.
    std::FILE* Position(int item);

private:
    bool ReadDirectory();
    bool ReadAt(std::int64_t offset, void* buffer, std::size_t count);
    void CloseFile();

    std::FILE* m_pFile = nullptr;
    std::int64_t m_fileSize = 0;
    std::vector<sItem> m_items;
};

// One opened media file. A pack item holds the pack's lock for as long as it is open, because every item
// shares the pack's one file position; the same thread may open further items meanwhile (an image and
// its mask). Callers should not wait for another lock while they hold a pack item.
class cResourceFile
{
public:
    cResourceFile(std::FILE* stream, std::string name, bool loose, std::unique_lock<std::recursive_mutex> packLock);
    ~cResourceFile();
    cResourceFile(const cResourceFile&) = delete;
    cResourceFile& operator=(const cResourceFile&) = delete;

    std::FILE* GetStream() const { return m_stream; }
    // The chosen pack item's name, or the loose file's path.
    const std::string& GetName() const { return m_name; }
    bool IsLoose() const { return m_loose; }

private:
    std::FILE* m_stream;
    std::string m_name;
    bool m_loose;
    std::unique_lock<std::recursive_mutex> m_packLock;
};

// Opens the pack on first use. No pack: nothing happens. A pack that cannot be opened or read throws
// engine_error "Unable to open resource.box", now and at every later lookup.
void OpenResourcePack();

// The best pack item for the base name and extension, positioned at its data; null when none.
std::unique_ptr<cResourceFile> OpenPackItem(std::string_view baseName, std::string_view extension);

// OpenPackItem, else the best loose file opened for binary reading; null when neither can be had.
std::unique_ptr<cResourceFile> OpenResourceFile(std::string_view baseName, std::string_view extension);

// Points every media lookup at another root folder (the program folder by default), forgetting the folder
// index and the pack; for tests and tools.
void SetResourceRoot(const std::filesystem::path& root);
