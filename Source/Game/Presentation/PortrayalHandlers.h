#pragma once
// What the portrayal's event handlers share: their registration, sounds, random numbers and sprite
// making, the named objects they animate, and the effects that more than one family of handlers plays.

#include <cstddef>

#include "Game/Rules/EventHandlerRecord.h"
#include "Objects/Ease.h"
#include "Objects/ObjectDB.h"
#include "Objects/SpriteObject.h"
#include "Util/Color.h"
#include "Util/Geometry.h"
#include "Util/InternedName.h"

class IZarunGame;
class IObjectAgent;

// The names of the objects and models that more than one unit of the portrayal looks up.
struct sPortrayalNames
{
    sInternedName scarabKing{"ScarabKing"};
    sInternedName barbarianKing{"BarbarianKing"};
    sInternedName glyph{"Glyph"};
    sInternedName scarab{"scarab"};
    sInternedName vizierPortrait{"vizier_portrait"};
};
const sPortrayalNames& PortrayalNames();

// Floating texts are centred on both axes and outlined.
inline constexpr int kCenteredOutlinedText = 11;
// The left edge of the advisor box {54, 62, 71, 40}, twice its height below its top.
inline constexpr sVector2 kAdvisorPoint{54.0f, 142.0f};
inline const sColorARGB kOpaqueWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline const sColorARGB kInvisibleWhite{0.0f, 1.0f, 1.0f, 1.0f};
// The gathering clock's and the horde warning's colour.
inline const sColorARGB kWarningColor{1.0f, 0.9f, 0.9f, 0.9f};

// Files a family's handler records at static initialisation; the records must live for the program.
class cPortrayalHandlerTable
{
public:
    template <std::size_t N>
    explicit cPortrayalHandlerTable(const sEventHandlerRecord (&records)[N])
    {
        for (const sEventHandlerRecord& record : records)
            RegisterPortrayalRecord(&record);
    }

private:
    static void RegisterPortrayalRecord(const sEventHandlerRecord* record);
};

// The game the handlers portray; null outside a game.
IZarunGame* PortrayedGame();
// Sound ids of the game's sound table, and sounds by name; 1 when the sound could not be played.
void PlaySoundById(int soundId);
int PlaySoundByName(const char* name);
// The next float of the presentation's random stream (stream 1).
float NextPortrayalRandom();

// Locks the object of that name in the current database for its lifetime.
class cNamedObject
{
public:
    explicit cNamedObject(const char* internedName);
    ~cNamedObject();
    cNamedObject(const cNamedObject&) = delete;
    cNamedObject& operator=(const cNamedObject&) = delete;

    IObject* Get() const { return m_object; }
    IObject* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    int Id() const { return m_id; }

private:
    int m_id = 0;
    IObject* m_object = nullptr;
};

// The position of an object; false when it has none.
bool GetObjectPosition(IObject* object, sVector2* position);
// Commits the new sprite and gives its id.
int CommitSprite(IObject* sprite);

// Goals and tasks as the handlers queue them.
void AddLocationGoal(IObject* object, const sVector2& target, float seconds, eEaseCurve curve);
void AddLocationGoalAtSpeed(IObject* object, const sVector2& target, float speed, eEaseCurve curve);
void AddAlphaGoal(IObject* object, const sColorARGB& target, float seconds, eEaseCurve curve);
// A queued task that starts the goal beside the queue once the queue reaches it.
void AddParallelScaleGoal(IObject* object, float scale, float seconds, eEaseCurve curve);
void AddParallelAlphaGoal(IObject* object, const sColorARGB& target, float seconds, eEaseCurve curve);
// The game's pause, released by the resume task queued on the same object.
void AddPauseUntilHere(IObject* object);

// A text that appears over the cell (or over the map centre for (-1, -1)), rises and fades; a duration of
// -1 lasts 0.05 s per character plus a second. Texts over one cell follow one another 0.5 s apart.
int ShowFloatingText(const char* text, const sColorARGB& color, int cellX, int cellY, const char* fontName,
                     float duration);
// The same for a model the descriptor gives; the id of its sprite, 0 when none could be made.
int ShowFloatingModel(sSpriteDesc* desc, int cellX, int cellY, float duration);
// Zaps that leave the scarab counter one after another, each taking its share off it, and fly to the
// point; unless told otherwise each also takes its share off the barbarians and holds a pause in flight.
void SendScarabZaps(int count, const sVector2& target, bool sparesBarbarians);
// The scarab king walks to a near cell and jumps to a far one.
void MoveScarabKing(int cellX, int cellY);
