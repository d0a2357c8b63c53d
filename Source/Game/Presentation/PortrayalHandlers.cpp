/*
 * Gives the event handlers a thin layer over the game globals: sound, random stream, object
 * database and the factories of goals and tasks. Game, sound and random stream may be absent, and
 * the helpers then do nothing or give a neutral value, but the object database has to exist. The
 * goal helpers append to an object's queue in call order, so the order of calls is the order of
 * the animation.
 */
#include "Game/Presentation/PortrayalHandlers.h"

#include "Game/Globals/GameGlobals.h"
#include "Game/Presentation/AnimationTasks.h"
#include "Game/Presentation/IZarunSound.h"
#include "Game/Presentation/ZarunGamePortrayal.h"
#include "Game/Rules/IZarunGame.h"
#include "Objects/Goals.h"
#include "Objects/ObjectPosition.h"
#include "Util/RandomNumberStream.h"

// The function-local static is built on the first call, so the names are ready whichever unit asks
// first.
const sPortrayalNames& PortrayalNames()
{
    static const sPortrayalNames names;
    return names;
}

void cPortrayalHandlerTable::RegisterPortrayalRecord(const sEventHandlerRecord* record)
{
    RegisterPortrayalHandler(record);
}

IZarunGame* PortrayedGame()
{
    return GetGame();
}

void PlaySoundById(int soundId)
{
    if (IZarunSound* sound = GetGameSound())
        sound->PlayByIndex(soundId);
}

int PlaySoundByName(const char* name)
{
    IZarunSound* sound = GetGameSound();
    return sound != nullptr ? sound->Play(name) : 1;
}

// Without a stream the result is 0, so a caller that scales it to an index picks its first choice.
float NextPortrayalRandom()
{
    IRandomNumberStream* stream = GetRandomStream(1);
    return stream != nullptr ? stream->NextFloat() : 0.0f;
}

cNamedObject::cNamedObject(const char* internedName)
{
    IObjectDB* database = GetObjectDB();
    database->FindObjectByName(&m_id, internedName);
    if (m_id != 0)
        m_object = database->LockObject(m_id);
}

// The database is fetched again here, so it must still be the one that gave the lock.
cNamedObject::~cNamedObject()
{
    if (m_object != nullptr)
        GetObjectDB()->UnlockObject(m_object);
}

bool GetObjectPosition(IObject* object, sVector2* position)
{
    cObjectPosition* component = object != nullptr ? GetPositionComponent(object) : nullptr;
    if (component == nullptr)
        return false;
    *position = {component->State().x, component->State().y};
    return true;
}

int CommitSprite(IObject* sprite)
{
    int id = 0;
    CommitNewObject(&id, sprite);
    return id;
}

void AddLocationGoal(IObject* object, const sVector2& target, float seconds, eEaseCurve curve)
{
    const float point[2] = {target.x, target.y};
    object->AddTask(CreateLocationGoal(point, seconds, curve));
}

void AddLocationGoalAtSpeed(IObject* object, const sVector2& target, float speed, eEaseCurve curve)
{
    const float point[2] = {target.x, target.y};
    object->AddTask(CreateLocationGoalAtSpeed(point, speed, curve));
}

void AddAlphaGoal(IObject* object, const sColorARGB& target, float seconds, eEaseCurve curve)
{
    object->AddTask(CreateAlphaColorGoal(&target, seconds, curve));
}

// The queued task only launches the goal, so a location goal queued next runs alongside the
// scaling.
void AddParallelScaleGoal(IObject* object, float scale, float seconds, eEaseCurve curve)
{
    object->AddTask(CreateAddTaskTask(CreateScaleGoal(scale, seconds, curve), ADD_TASK_PARALLEL, 0.0f));
}

void AddParallelAlphaGoal(IObject* object, const sColorARGB& target, float seconds, eEaseCurve curve)
{
    object->AddTask(CreateAddTaskTask(CreateAlphaColorGoal(&target, seconds, curve), ADD_TASK_PARALLEL, 0.0f));
}

void AddPauseUntilHere(IObject* object)
{
    // The pause begins at once, while the resume waits its turn in the queue; goals queued earlier
    // therefore play with the game paused.
    if (IZarunGame* game = PortrayedGame())
        game->Pause();
    object->AddTask(new cResumeGameTask);
}
