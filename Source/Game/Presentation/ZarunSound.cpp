/*
 * Plays, stops and scales the game's sounds through the engine's sound layer. A sound is reached
 * either by resource name, looked up at each call, or by id, through handles that Initialize fills
 * from the alias table. Both ways meet in the same small helpers, which report 0 for success and 1
 * when there is no sound to act on. Mute state and volume are kept by the engine, not by the
 * service object. Calls by id therefore need Initialize to have run after the resources were
 * loaded, while calls by name do not.
 */
#include "Game/Presentation/ZarunSound.h"

#include "Engine/ResourceManager.h"
#include "Game/Globals/GameGlobals.h"
#include "Sound/Sound.h"
#include "Util/InternedName.h"

namespace
{
// The array size is fixed by kGameSoundCount: an extra row does not compile, but a missing one
// leaves an empty name with 0 percent at the end. Change the count together with the table.
const sSoundAlias kSoundAliases[kGameSoundCount] = {
    {"ankh_find", 100},
    {"another_battle_random", 100},
    {"ball_scarab_hit", 100},
    {"ball_scarab_power", 100},
    {"ball_glyph_hit", 100},
    {"barbarian_warning_01", 100},
    {"barbarians_fighting5", 90},
    {"barbarians_being_hit1", 60},
    {"barbarians_being_hit2", 100},
    {"barbarians_being_hit3", 100},
    {"battle_sounds", 20},
    {"credits_back", 100},
    {"entire_zarun", 100},
    {"gain_adviser", 100},
    {"gametype_select_easy", 100},
    {"gametype_select_normal", 100},
    {"gametype_select_hard", 100},
    {"gametype_select_insane", 100},
    {"glyph_power_destroy", 100},
    {"high_score_back", 100},
    {"lose_alt", 100},
    {"main_menu_button_over_1", 100},
    {"main_menu_button_over_2", 100},
    {"main_menu_button_over_3", 100},
    {"main_menu_button_over_4", 100},
    {"main_menu_button_over_5", 100},
    {"main_menu_button_over_6", 100},
    {"main_menu_button_over_7", 100},
    {"main_menu_continue_game", 100},
    {"main_menu_credits", 100},
    {"main_menu_high_scores", 100},
    {"main_menu_learn_to_play", 100},
    {"main_menu_options", 100},
    {"main_menu_quit", 100},
    {"misc_a", 100},
    {"misc_b", 100},
    {"misc_c", 100},
    {"misc_d", 100},
    {"misc_e", 100},
    {"misc_f", 100},
    {"misc_g", 100},
    {"misc_h", 100},
    {"misc_i", 100},
    {"zarys_word", 100},
    {"options_back", 100},
    {"options_checkbox", 100},
    {"road_new", 100},
    {"scarab_power", 50},
    {"barbarians_arrival", 100},
    {"barbarians_fighting", 100},
    {"barbarians_being_hit", 100},
    {"barbarians_moving", 100},
    {"barbarians_pre_warning_03", 100},
    {"barbarians_warning", 100},
    {"game_lost", 100},
    {"game_start", 100},
    {"game_won", 100},
    {"gametype_buttonover", 100},
    {"grid_city_destroyed_orig2", 95},
    {"grid_city_discover", 100},
    {"grid_city_gems", 100},
    {"grid_follower_1", 100},
    {"grid_follower_2", 100},
    {"grid_follower_3", 100},
    {"grid_follower_5", 100},
    {"grid_follower_9", 100},
    {"grid_follower_alchemist", 100},
    {"grid_follower_book", 100},
    {"grid_follower_brother", 100},
    {"grid_follower_mother", 100},
    {"grid_illegal_click", 100},
    {"grid_mine_deploy", 100},
    {"grid_mine_discover", 100},
    {"grid_zarun_discover", 100},
    {"grid_zarun_obelisk", 100},
    {"grid_road_build", 100},
    {"main_menu_button_over", 100},
    {"interface_buttonover", 100},
    {"interface_buttonselect", 100},
    {"interface_illegal_click", 100},
    {"levelscore_count", 100},
    {"interface_tech_increase", 100},
};

// The name is interned before the lookup. A missing resource manager or a null name gives null,
// which the callers turn into the result 1.
cSound* FindLoadedSound(const char* name)
{
    IResourceManager* resources = GetResourceManager();
    if (resources == nullptr || name == nullptr)
        return nullptr;
    return resources->GetSound(InternName(name));
}

bool IsValidSoundId(int soundId)
{
    return soundId >= 0 && soundId < kGameSoundCount;
}

// A sound that was found but holds no data is refused like a missing one.
int PlayLoaded(cSound* sound)
{
    if (sound == nullptr || !sound->HasData())
        return 1;
    PlaySound(sound->GetIndex(), -1, 0);
    return 0;
}

int StopLoaded(cSound* sound)
{
    if (sound == nullptr)
        return 1;
    StopSound(sound->GetIndex());
    return 0;
}
} // namespace

// Does no range check: the id must be from 0 to kGameSoundCount - 1. SoundById below is the
// checked way in.
const sSoundAlias& GetSoundAlias(int soundId)
{
    return kSoundAliases[soundId];
}

cSound* cZarunSound::SoundById(int soundId) const
{
    return IsValidSoundId(soundId) ? m_sounds[soundId] : nullptr;
}

// Returns 0 even when some aliases find no sound; those ids keep a null handle, and playing them
// returns 1. The argument is not used.
int cZarunSound::Initialize(void*)
{
    for (int id = 0; id < kGameSoundCount; ++id) {
        cSound* sound = FindLoadedSound(kSoundAliases[id].name);
        // Scales the sound's present volume: 0.8 at 60 percent becomes 0.48.
        if (sound != nullptr)
            sound->SetVolume(sound->GetVolume() * static_cast<float>(kSoundAliases[id].volumePercent) * 0.01f);
        m_sounds[id] = sound;
    }
    return 0;
}

int cZarunSound::Play(const char* name)
{
    return PlayLoaded(FindLoadedSound(name));
}

int cZarunSound::PlayByIndex(int soundId)
{
    return PlayLoaded(SoundById(soundId));
}

int cZarunSound::PlayMusic(const char* name)
{
    // Unlike Play, this tests only that the sound exists, not that it has data. The engine call
    // below needs its leading colons, because the member of the same name hides it.
    cSound* sound = FindLoadedSound(name);
    if (sound == nullptr)
        return 1;
    ::PlayMusic(sound->GetIndex(), true);
    return 0;
}

int cZarunSound::Stop(const char* name)
{
    return StopLoaded(FindLoadedSound(name));
}

int cZarunSound::StopByIndex(int soundId)
{
    return StopLoaded(SoundById(soundId));
}

int cZarunSound::StopAll()
{
    StopMusic();
    StopAllSounds();
    return 0;
}

// Stops the SOUND_AMBIENT category only; the music is not addressed here, as it is in StopAll.
int cZarunSound::StopEffects()
{
    StopSoundCategory(SOUND_AMBIENT);
    return 0;
}

int cZarunSound::Mute()
{
    SetEffectsMuted(true);
    RefreshSoundVolumes();
    SetMusicMuted(true);
    RefreshSoundVolumes();
    return 0;
}

int cZarunSound::Unmute()
{
    SetEffectsMuted(false);
    RefreshSoundVolumes();
    SetMusicMuted(false);
    RefreshSoundVolumes();
    return 0;
}

// Reads the effects flag alone. That stands for the music too as long as both are switched
// together, as Mute and Unmute do.
bool cZarunSound::IsMuted()
{
    return AreEffectsMuted();
}

int cZarunSound::SetVolume(float volume)
{
    SetMusicVolume(volume);
    RefreshSoundVolumes();
    SetEffectVolume(volume);
    RefreshSoundVolumes();
    return 0;
}

// Returns the effect volume, which SetVolume sets to the same value as the music volume.
float cZarunSound::GetVolume()
{
    return GetEffectVolume();
}

IZarunSound* CreateZarunSound()
{
    return new cZarunSound;
}
