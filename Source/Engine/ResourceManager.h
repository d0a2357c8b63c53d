#pragma once
// The resource manager: every font, image and sound the program may use, declared in XML resource lists
// by interned name with a group, a file and free attributes, loaded by group at once or one item at a time
// through a loader, and looked up by name through aliases. It owns everything it loads.

#include <atomic>
#include <deque>
#include <map>
#include <string>

#include "Util/HashTable.h"

class Image;
class ImageHandle;
class Font;
class FontHandle;
class cSound;

enum eResourceKind
{
    RESOURCE_FONT = 1,
    RESOURCE_IMAGE = 2,
    RESOURCE_SOUND = 3,
};

// How the manager makes, loads and frees image handles. The image unit installs its own with
// SetImageResourceHooks before the first list is loaded.
class IImageResourceHooks
{
public:
    virtual ~IImageResourceHooks() = default;
    virtual ImageHandle* CreateImageHandle(const char* name) = 0;
    // Loads the handle's image, its alpha mask looked up with maskSuffix instead of the usual "_mask".
    virtual void LoadImageHandle(ImageHandle* handle, const char* maskSuffix) = 0;
    // The handle's image, loaded on demand; null when it cannot be loaded.
    virtual Image* GetImage(ImageHandle* handle) = 0;
    // Unloads the image and deletes the handle.
    virtual void DestroyImageHandle(ImageHandle* handle) = 0;
};

// The same for font handles; the font unit installs its own with SetFontResourceHooks.
class IFontResourceHooks
{
public:
    virtual ~IFontResourceHooks() = default;
    virtual FontHandle* CreateFontHandle(const char* name) = 0;
    // False when the font's files cannot be loaded.
    virtual bool LoadFontHandle(FontHandle* handle) = 0;
    virtual Font* GetFont(FontHandle* handle) = 0;
    // Unloads the font and deletes the handle.
    virtual void DestroyFontHandle(FontHandle* handle) = 0;
};

// Installs the hooks (null removes them); the caller keeps ownership.
void SetImageResourceHooks(IImageResourceHooks* hooks);
void SetFontResourceHooks(IFontResourceHooks* hooks);

// One declared item. Exactly one of font, image and sound is set once it is loaded.
struct sResourceEntry
{
    const char* name = nullptr;   // interned
    const char* group = nullptr;  // interned; null when declared before any "Resources" element
    int kind = 0;
    std::map<std::string, std::string> attributes;  // all but "name" and "file"
    std::string file;
    FontHandle* font = nullptr;
    ImageHandle* image = nullptr;
    cSound* sound = nullptr;

    bool IsLoaded() const { return font != nullptr || image != nullptr || sound != nullptr; }
};

// The entries of one kind and the aliases among their names. Owns its entries.
class cResourceTable
{
public:
    cResourceTable() = default;
    ~cResourceTable();
    cResourceTable(const cResourceTable&) = delete;
    cResourceTable& operator=(const cResourceTable&) = delete;

    // The entry of the name, else of the end of its alias chain; null for a missing target or a cycle.
    sResourceEntry* Find(const char* name) const;

    cHashTable<const char*, sResourceEntry*> entries{16, 16, nullptr};
    cHashTable<const char*, const char*> aliases{16, 16, nullptr};
};

class IResourceLoader
{
public:
    virtual int GetTotalCount() = 0;
    virtual int GetLoadedCount() = 0;
    // Loads the front entry and takes it off the queue: 2 while entries remain, else 0.
    virtual int LoadNext() = 0;
    // Deletes the loader.
    virtual void Release() = 0;

protected:
    virtual ~IResourceLoader() = default;
};

class IResourceManager
{
public:
    virtual ~IResourceManager() = default;
    // Reads the list file (the name followed by ".xml"); a missing file loads nothing. Returns 0.
    virtual int LoadResourceList(const char* listName) = 0;
    // Loads every unloaded entry of the interned group (null: every group). Returns 0.
    virtual int LoadGroup(const char* group) = 0;
    virtual IResourceLoader* CreateLoader(const char* group) = 0;
    // Unloads and deletes every entry and forgets every alias. Returns 0.
    virtual int UnloadAll() = 0;
    // Lookups by interned name, through aliases; null when there is no such entry or it is not loaded.
    virtual Image* GetImage(const char* name) = 0;
    virtual Font* GetFont(const char* name) = 0;
    virtual cSound* GetSound(const char* name) = 0;
    virtual ImageHandle* GetImageResource(const char* name) = 0;
    virtual FontHandle* GetFontResource(const char* name) = 0;
    virtual cSound* GetSoundResource(const char* name) = 0;
    // The attribute's text from the resource list, else the default.
    virtual const char* GetImageAttribute(const char* name, const char* attribute, const char* defaultText) = 0;
    virtual const char* GetFontAttribute(const char* name, const char* attribute, const char* defaultText) = 0;
    virtual const char* GetSoundAttribute(const char* name, const char* attribute, const char* defaultText) = 0;
};

class cResourceLoader;

class cResourceManager final : public IResourceManager
{
public:
    cResourceManager() = default;
    ~cResourceManager() override;

    // The instance made by CreateResourceManager, or null.
    static cResourceManager* Instance();

    int LoadResourceList(const char* listName) override;
    int LoadGroup(const char* group) override;
    IResourceLoader* CreateLoader(const char* group) override;
    int UnloadAll() override;
    Image* GetImage(const char* name) override;
    Font* GetFont(const char* name) override;
    cSound* GetSound(const char* name) override;
    ImageHandle* GetImageResource(const char* name) override;
    FontHandle* GetFontResource(const char* name) override;
    cSound* GetSoundResource(const char* name) override;
    const char* GetImageAttribute(const char* name, const char* attribute, const char* defaultText) override;
    const char* GetFontAttribute(const char* name, const char* attribute, const char* defaultText) override;
    const char* GetSoundAttribute(const char* name, const char* attribute, const char* defaultText) override;

    // Loads one entry by its kind from its bare file name; an entry already loaded is left as it is.
    void LoadEntry(sResourceEntry& entry);
    const cResourceTable& GetTable(int kind) const { return tables[kind]; }

private:
    void HandleElement(const std::string& element, const std::map<std::string, std::string>& attributes);
    void Declare(int kind, const std::map<std::string, std::string>& attributes);
    // Unloaded entries of the group, fonts then images then sounds, each kind from its last item back.
    std::deque<sResourceEntry*> SelectGroup(const char* group) const;
    const char* GetAttribute(int kind, const char* name, const char* attribute, const char* defaultText) const;
    static void UnloadEntry(sResourceEntry& entry);

    cResourceTable tables[4];
    const char* currentGroup = nullptr;
    std::string basePath;
};

// Makes the manager and keeps it as cResourceManager::Instance.
cResourceManager* CreateResourceManager();

// Steps through a queue of entries chosen at creation; the counts may be read from another thread.
class cResourceLoader final : public IResourceLoader
{
public:
    cResourceLoader(cResourceManager& manager, std::deque<sResourceEntry*> queue);

    int GetTotalCount() override { return total; }
    int GetLoadedCount() override { return loaded.load(); }
    int LoadNext() override;
    void Release() override { delete this; }

private:
    ~cResourceLoader() override = default;

    cResourceManager& manager;
    std::deque<sResourceEntry*> queue;
    const int total;
    std::atomic<int> loaded{0};
};
