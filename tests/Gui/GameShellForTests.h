/*
 * Lets tests replace two services: the setters install an object, and the classes here are objects
 * to install. The sound recorder notes ids instead of playing them, and the resource manager
 * answers from maps that a test fills. Their other calls return fixed values. The setters take no
 * ownership, so a test has to clear the pointer before its object dies.
 */
#pragma once
// The game shell's services for the engine's tests: a resource manager and a game sound service that the
// tests fill and read.

#include <map>
#include <string>
#include <vector>

#include "Engine/ResourceManager.h"
#include "Gui/GameShell.h"

// Null restores none.
void SetResourceManagerForTests(IResourceManager* manager);
void SetGameSoundForTests(IZarunSound* sound);

// Records the sound ids played.
class cRecordingGameSound : public IZarunSound
{
public:
    int Initialize(void*) override { return 0; }
    int Play(const char*) override { return 0; }
    int PlayByIndex(int soundId) override
    {
        played.push_back(soundId);
        return 0;
    }
    int PlayMusic(const char*) override { return 0; }
    int Stop(const char*) override { return 0; }
    int StopByIndex(int) override { return 0; }
    int StopAll() override { return 0; }
    int StopEffects() override { return 0; }
    int Mute() override { return 0; }
    int Unmute() override { return 0; }
    bool IsMuted() override { return false; }
    int SetVolume(float) override { return 0; }
    float GetVolume() override { return 1.0f; }

    std::vector<int> played;
};

// Fonts, images and image attributes by interned name, as a test puts them in.
class cFakeResourceManager : public IResourceManager
{
public:
    int LoadResourceList(const char*) override { return 0; }
    int LoadGroup(const char*) override { return 0; }
    IResourceLoader* CreateLoader(const char*) override { return nullptr; }
    int UnloadAll() override { return 0; }
    // The name is noted before the search, so failed lookups are listed too and a test can see the
    // order in which names were tried.
    Image* GetImage(const char* name) override
    {
        imageLookups.push_back(name);
        return Find(images, name);
    }
    Font* GetFont(const char* name) override { return Find(fonts, name); }
    cSound* GetSound(const char*) override { return nullptr; }
    ImageHandle* GetImageResource(const char*) override { return nullptr; }
    FontHandle* GetFontResource(const char*) override { return nullptr; }
    cSound* GetSoundResource(const char*) override { return nullptr; }
    // The returned text belongs to the map and stays valid until that entry is changed or removed.
    const char* GetImageAttribute(const char* name, const char* attribute, const char* defaultText) override
    {
        const auto found = imageAttributes.find({name, attribute});
        return found == imageAttributes.end() ? defaultText : found->second.c_str();
    }
    const char* GetFontAttribute(const char*, const char*, const char* defaultText) override { return defaultText; }
    const char* GetSoundAttribute(const char*, const char*, const char* defaultText) override { return defaultText; }

    std::map<const char*, Image*> images;  // keyed by interned name
    std::map<const char*, Font*> fonts;
    // The name is compared by address and the attribute by its text, so the name must be the
    // interned pointer while the attribute may be any equal string.
    std::map<std::pair<const char*, std::string>, std::string> imageAttributes;
    std::vector<const char*> imageLookups;  // every GetImage name, in order

private:
    // Compares pointers, not characters: an equal name that was not interned is not found. A miss
    // gives null and adds no entry.
    template <class T>
    static T* Find(const std::map<const char*, T*>& table, const char* name)
    {
        const auto found = table.find(name);
        return found == table.end() ? nullptr : found->second;
    }
};
