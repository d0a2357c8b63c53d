/*
 * Keeps the fonts, images and sounds declared in XML lists, loads them by group and hands them out
 * by name. LoadResourceList fills one table per kind with entries and aliases; nothing is loaded
 * at that point. LoadGroup then loads a group in one go, while CreateLoader returns an object that
 * loads one entry per LoadNext call. Lookups go through cResourceTable::Find, which resolves
 * aliases. Fonts and images are made and destroyed through installed hooks, so the hooks must be
 * in place before loading and stay until unloading is done.
 */
#include "Engine/ResourceManager.h"

#include <cstdlib>

#include "Engine/Log.h"
#include "Engine/ResourceFiles.h"
#include "Infrastructure/XMLParser.h"
#include "Sound/Sound.h"
#include "Util/InternedName.h"

namespace
{
// Neither hook object is owned here. Without one, LoadEntry logs an error and leaves the entry as
// it was.
IImageResourceHooks* g_imageHooks = nullptr;
IFontResourceHooks* g_fontHooks = nullptr;
cResourceManager* g_instance = nullptr;

constexpr const char* kFallbackFont = "arial10";
// While a resource list's images load, their masks are the name, "_" and the extension.
constexpr const char* kListMaskSuffix = "_";

const std::string* FindAttribute(const std::map<std::string, std::string>& attributes, const char* name)
{
    const auto it = attributes.find(name);
    return it == attributes.end() ? nullptr : &it->second;
}

std::string AttributeOr(const std::map<std::string, std::string>& attributes, const char* name, const char* fallback)
{
    const std::string* value = FindAttribute(attributes, name);
    return value ? *value : fallback;
}

// Compares exactly, letter case included; an unknown kind counts as an effect.
int SoundCategory(const std::string& kind)
{
    if (kind == "ambient")
        return SOUND_AMBIENT;
    if (kind == "music")
        return SOUND_MUSIC;
    return SOUND_EFFECT;
}

void LoadFontEntry(sResourceEntry& entry, const std::string& bareName)
{
    FontHandle* handle = g_fontHooks->CreateFontHandle(bareName.c_str());
    if (!g_fontHooks->LoadFontHandle(handle)) {
        // The failed handle is given back before the fallback is made, so the entry ends up owning
        // a single handle.
        g_fontHooks->DestroyFontHandle(handle);
        handle = g_fontHooks->CreateFontHandle(kFallbackFont);
        g_fontHooks->LoadFontHandle(handle);
    }
    entry.font = handle;
}

void LoadImageEntry(sResourceEntry& entry, const std::string& bareName)
{
    ImageHandle* handle = g_imageHooks->CreateImageHandle(bareName.c_str());
    g_imageHooks->LoadImageHandle(handle, kListMaskSuffix);
    entry.image = handle;
}

void LoadSoundEntry(sResourceEntry& entry, const std::string& bareName)
{
    const int category = SoundCategory(AttributeOr(entry.attributes, "kind", "effect"));
    // The list gives volume as a fraction and cSound takes it times 100: "0.5" becomes 50, a
    // missing attribute 100. Text that is not a number gives 0.
    const float volume = static_cast<float>(std::strtod(AttributeOr(entry.attributes, "volume", "1").c_str(), nullptr) * 100.0);
    const int loopCount = std::atoi(AttributeOr(entry.attributes, "loop", "1").c_str());
    // The sound object comes first, because its index tells LoadSoundData where the data belongs.
    auto* sound = new cSound(bareName, category, volume, loopCount);
    LoadSoundData(sound->GetFileName(), sound->GetIndex());
    entry.sound = sound;
}
}

void SetImageResourceHooks(IImageResourceHooks* hooks)
{
    g_imageHooks = hooks;
}

void SetFontResourceHooks(IFontResourceHooks* hooks)
{
    g_fontHooks = hooks;
}

// Frees the entries but not what they loaded; the manager's destructor calls UnloadAll before its
// tables go.
cResourceTable::~cResourceTable()
{
    for (const auto& item : entries)
        delete item.value;
}

// A declared entry takes precedence over an alias of the same name.
sResourceEntry* cResourceTable::Find(const char* name) const
{
    if (sResourceEntry* entry = entries.Get(name))
        return entry;
    // Follow the alias chain; one that is longer than the number of aliases goes round in a cycle.
    const char* target = name;
    for (int steps = 0; aliases.Contains(target); ++steps) {
        // A chain without a cycle uses each alias at most once. With the two aliases a to b and b
        // to a, steps 0 and 1 are followed, and step 2 finds the target still aliased and gives
        // null.
        if (steps >= aliases.Count())
            return nullptr;
        target = aliases.Get(target);
    }
    return entries.Get(target);
}

cResourceManager::~cResourceManager()
{
    UnloadAll();
    // A later CreateResourceManager may have put another manager in place, which must stay
    // registered.
    if (g_instance == this)
        g_instance = nullptr;
}

cResourceManager* cResourceManager::Instance()
{
    return g_instance;
}

// The new manager becomes the instance at once. An earlier one is not deleted here.
cResourceManager* CreateResourceManager()
{
    g_instance = new cResourceManager();
    return g_instance;
}

// Group and path are cleared first, so that a list does not inherit them from the one read before.
// The result is 0 whether or not the list could be opened.
int cResourceManager::LoadResourceList(const char* listName)
{
    currentGroup = nullptr;
    basePath.clear();
    XMLParser parser;
    if (!parser.Open((std::string(listName ? listName : "") + ".xml").c_str()))
        return 0;
    for (; !parser.IsDone(); parser.Next()) {
        const sXMLElement& element = parser.GetElement();
        if (element.type == XML_START_ELEMENT)
            HandleElement(element.name, element.attributes);
    }
    parser.Close();
    return 0;
}

// Group and path act on the elements that follow them, so their order in the list matters. They
// hold until the next element of the same sort; closing tags do not end them.
void cResourceManager::HandleElement(const std::string& element, const std::map<std::string, std::string>& attributes)
{
    if (element == "Resources") {
        currentGroup = InternName(AttributeOr(attributes, "group", "").c_str());
    } else if (element == "SetDefaults") {
        // With path "media", a later file "a.ogg" is stored as "media/a.ogg". A SetDefaults
        // without a path clears the earlier one.
        basePath = AttributeOr(attributes, "path", "");
        if (!basePath.empty() && basePath.back() != '\\' && basePath.back() != '/')
            basePath += '/';
    } else if (element == "Font") {
        Declare(RESOURCE_FONT, attributes);
    } else if (element == "Image") {
        Declare(RESOURCE_IMAGE, attributes);
    } else if (element == "Sound") {
        Declare(RESOURCE_SOUND, attributes);
    }
}

// Only records the declaration; loading comes later through LoadEntry.
void cResourceManager::Declare(int kind, const std::map<std::string, std::string>& attributes)
{
    cResourceTable& table = tables[kind];
    const char* name = InternName(AttributeOr(attributes, "name", "").c_str());
    // An alias stores just the two names. It may come before its target in the list, since the
    // target is looked up in Find.
    if (const std::string* alias = FindAttribute(attributes, "alias")) {
        table.aliases.Set(name, InternName(alias->c_str()));
        return;
    }
    auto* entry = new sResourceEntry();
    entry->name = name;
    entry->group = currentGroup;
    entry->kind = kind;
    entry->attributes = attributes;
    // Name and file have fields of their own; once erased here, GetAttribute answers a query for
    // either with the default text.
    entry->attributes.erase("name");
    entry->attributes.erase("file");
    entry->file = basePath + AttributeOr(attributes, "file", "");
    // A name declared again replaces the old entry, which goes with whatever it had loaded.
    if (sResourceEntry* old = table.entries.Get(name)) {
        UnloadEntry(*old);
        delete old;
    }
    table.entries.Set(name, entry);
}

// Picks the entries not yet loaded, kind by kind, each table from its last item to its first. Null
// selects all groups.
std::deque<sResourceEntry*> cResourceManager::SelectGroup(const char* group) const
{
    std::deque<sResourceEntry*> selected;
    for (int kind = 0; kind < 4; ++kind) {
        const auto& entries = tables[kind].entries;
        for (int i = entries.Count() - 1; i >= 0; --i) {
            sResourceEntry* entry = entries.ItemAt(i).value;
            // Groups are compared by pointer, not by text, so the caller has to pass the interned
            // name.
            if (!entry->IsLoaded() && (group == nullptr || entry->group == group))
                selected.push_back(entry);
        }
    }
    return selected;
}

int cResourceManager::LoadGroup(const char* group)
{
    for (sResourceEntry* entry : SelectGroup(group))
        LoadEntry(*entry);
    return 0;
}

IResourceLoader* cResourceManager::CreateLoader(const char* group)
{
    // The loader runs on the loading thread: a damaged pack must be reported here, on the caller's thread.
    OpenResourcePack();
    // The selection is made now: entries declared later are not part of it. The loader keeps bare
    // pointers, so the manager and the selected entries must outlive its work.
    return new cResourceLoader(*this, SelectGroup(group));
}

void cResourceManager::LoadEntry(sResourceEntry& entry)
{
    // An entry may have been loaded by another route since it was selected; loading it again would
    // overwrite its handle.
    if (entry.IsLoaded())
        return;
    // The folder part is dropped, because media files are looked up by bare name: "media/a.ogg" is
    // passed on as "a.ogg".
    const std::string bareName(GetBareFileName(entry.file));
    switch (entry.kind) {
    case RESOURCE_FONT:
        if (g_fontHooks != nullptr)
            LoadFontEntry(entry, bareName);
        else
            LOG_ERROR_F("Font %s cannot be loaded without the font manager.\n", entry.name);
        break;
    case RESOURCE_IMAGE:
        if (g_imageHooks != nullptr)
            LoadImageEntry(entry, bareName);
        else
            LOG_ERROR_F("Image %s cannot be loaded without the image manager.\n", entry.name);
        break;
    case RESOURCE_SOUND:
        LoadSoundEntry(entry, bareName);
        break;
    }
}

void cResourceManager::UnloadEntry(sResourceEntry& entry)
{
    if (entry.sound != nullptr) {
        // The index is read from the sound object, so this has to come before the delete.
        RemoveSound(entry.sound->GetIndex());
        delete entry.sound;
    }
    if (entry.image != nullptr && g_imageHooks != nullptr)
        g_imageHooks->DestroyImageHandle(entry.image);
    if (entry.font != nullptr && g_fontHooks != nullptr)
        g_fontHooks->DestroyFontHandle(entry.font);
    // Cleared so that a second unload finds nothing to free and lookups do not return a dead
    // handle.
    entry.sound = nullptr;
    entry.image = nullptr;
    entry.font = nullptr;
}

int cResourceManager::UnloadAll()
{
    for (cResourceTable& table : tables) {
        // The table holds deleted pointers after this loop until it is replaced below; nothing may
        // look up a name in between.
        for (const auto& item : table.entries) {
            UnloadEntry(*item.value);
            delete item.value;
        }
        // Emptied with the capacity kept.
        table.entries = cHashTable<const char*, sResourceEntry*>(table.entries.Capacity(), 16, nullptr);
        // Aliases go as well, so a list has to be read again before its names can be found.
        table.aliases = cHashTable<const char*, const char*>(table.aliases.Capacity(), 16, nullptr);
    }
    return 0;
}

// Null if the name is unknown, its image is not loaded or no hooks are installed.
Image* cResourceManager::GetImage(const char* name)
{
    ImageHandle* handle = GetImageResource(name);
    return handle != nullptr && g_imageHooks != nullptr ? g_imageHooks->GetImage(handle) : nullptr;
}

Font* cResourceManager::GetFont(const char* name)
{
    FontHandle* handle = GetFontResource(name);
    return handle != nullptr && g_fontHooks != nullptr ? g_fontHooks->GetFont(handle) : nullptr;
}

cSound* cResourceManager::GetSound(const char* name)
{
    const sResourceEntry* entry = tables[RESOURCE_SOUND].Find(name);
    return entry ? entry->sound : nullptr;
}

ImageHandle* cResourceManager::GetImageResource(const char* name)
{
    const sResourceEntry* entry = tables[RESOURCE_IMAGE].Find(name);
    return entry ? entry->image : nullptr;
}

FontHandle* cResourceManager::GetFontResource(const char* name)
{
    const sResourceEntry* entry = tables[RESOURCE_FONT].Find(name);
    return entry ? entry->font : nullptr;
}

cSound* cResourceManager::GetSoundResource(const char* name)
{
    return GetSound(name);
}

// Works on entries that are not loaded, and through aliases. The returned text lies inside the
// entry and is valid until the entry is replaced or unloaded with UnloadAll; the default comes
// back as the caller's own pointer.
const char* cResourceManager::GetAttribute(int kind, const char* name, const char* attribute,
                                           const char* defaultText) const
{
    const sResourceEntry* entry = tables[kind].Find(name);
    const std::string* value = entry && attribute ? FindAttribute(entry->attributes, attribute) : nullptr;
    return value ? value->c_str() : defaultText;
}

const char* cResourceManager::GetImageAttribute(const char* name, const char* attribute, const char* defaultText)
{
    return GetAttribute(RESOURCE_IMAGE, name, attribute, defaultText);
}

const char* cResourceManager::GetFontAttribute(const char* name, const char* attribute, const char* defaultText)
{
    return GetAttribute(RESOURCE_FONT, name, attribute, defaultText);
}

const char* cResourceManager::GetSoundAttribute(const char* name, const char* attribute, const char* defaultText)
{
    return GetAttribute(RESOURCE_SOUND, name, attribute, defaultText);
}

// The total is taken from the queue because entries has been moved from.
cResourceLoader::cResourceLoader(cResourceManager& owner, std::deque<sResourceEntry*> entries)
    : manager(owner), queue(std::move(entries)), total(static_cast<int>(queue.size()))
{
}

// Returns 2 while entries remain and 0 once the last is loaded: three entries give 2, 2, 0, and
// further calls give 0.
int cResourceLoader::LoadNext()
{
    if (queue.empty())
        return 0;
    manager.LoadEntry(*queue.front());
    queue.pop_front();
    // Counted after the load has finished, so a reader on another thread does not see an entry
    // counted too early.
    loaded.fetch_add(1);
    return queue.empty() ? 0 : 2;
}
