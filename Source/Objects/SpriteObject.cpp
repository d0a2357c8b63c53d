/*
 * Makes sprite objects from one shared species and lets them fade away. CreateSprite clones the
 * default components, then applies the fields whose flags are set; the object stays locked until
 * the caller commits it. The ephemeral agent later changes the alpha on each update and finally
 * queues the object for deletion.
 */
#include "Objects/SpriteObject.h"

#include "Gui/ImageModels.h"
#include "Objects/ObjectDB.h"
#include "Objects/ObjectPosition.h"
#include "Objects/ObjectRender.h"
#include "Util/InternedName.h"

cSpriteSpecies::cSpriteSpecies() : cObjectSpecies("Sprite")
{
    AddComponent(new cObjectPosition);
    AddComponent(new cObjectRender);
}

namespace
{
cSpriteSpecies s_spriteSpecies;

void ApplyPlace(cObjectPosition& position, const sSpriteDesc& desc)
{
    if (desc.flags & SPRITE_DESC_POSITION) {
        position.State().x = desc.x;
        position.State().y = desc.y;
    }
    if (desc.flags & SPRITE_DESC_ANGLE)
        position.State().angle = desc.angle;
}

// In this order: a given model wins over a named one, and a given time over the copied state's.
void ApplyLook(cObjectRender& render, const sSpriteDesc& desc)
{
    const unsigned lookFlags = SPRITE_DESC_MODEL_NAME | SPRITE_DESC_MODEL | SPRITE_DESC_STATE |
                               SPRITE_DESC_RATE | SPRITE_DESC_TIME;
    if (desc.flags & SPRITE_DESC_MODEL_NAME)
        render.SetModel(GetGraphicsModel(desc.modelName));
    if (desc.flags & SPRITE_DESC_MODEL) {
        // SetModel takes over a reference, so one is added here and the descriptor's owner keeps
        // its own. A null model clears the one set before.
        if (desc.model != nullptr)
            desc.model->AddRef();
        render.SetModel(desc.model);
    }
    if (desc.flags & SPRITE_DESC_STATE)
        render.ModelState() = desc.state;
    if (desc.flags & SPRITE_DESC_RATE)
        render.State().animationRate = desc.animationRate;
    if (desc.flags & SPRITE_DESC_TIME)
        render.ModelState().time = desc.time;
    // Place flags are left out: the render agent's update marks a moved object by itself.
    if (desc.flags & lookFlags)
        render.MarkDirty();
}
}

IObject* CreateSprite(const sSpriteDesc* desc)
{
    IObjectDB* database = GetObjectDB();
    IObject* object = database->CreateObjectFromSpecies(&s_spriteSpecies);
    // Without a descriptor the sprite keeps the species' defaults.
    if (object == nullptr || desc == nullptr)
        return object;
    if (cObjectPosition* position = GetPositionComponent(object))
        ApplyPlace(*position, *desc);
    if (cObjectRender* render = GetRenderComponent(object))
        ApplyLook(*render, *desc);
    if (desc->flags & SPRITE_DESC_NAME) {
        int id = 0;
        // The result is not checked: if another object holds the name, the sprite is still
        // returned, without it.
        database->SetObjectName(*object->GetId(&id), desc->objectName);
    }
    if (desc->flags & SPRITE_DESC_LIFETIME)
        AddEphemeralAgent(object, desc->lifetime);
    return object;
}

int* CommitNewObject(int* id, IObject* object)
{
    return GetObjectDB()->CommitObject(id, object);
}

int cEphemeralAgent::Update(IObject* object, float dt)
{
    cObjectRender* render = GetRenderComponent(object);
    if (!m_started) {
        if (object->HasTasks())
            return 1;
        // The countdown starts once, on the first update without tasks, and that update's dt
        // already counts.
        m_started = true;
        m_remaining = m_lifetime;
        m_startAlpha = render != nullptr ? render->ModelState().color.a : 0.0f;
    }
    m_remaining -= dt;
    // A lifetime of 0 ends here at once, before it could become the divisor below.
    if (m_remaining <= 0.0f) {
        int id = 0;
        // This only queues the object, which therefore still exists while the agent returns.
        GetObjectDB()->DeleteObject(*object->GetId(&id));
        return AGENT_FINISHED;
    }
    if (render == nullptr) {
        // With nothing to fade there is no reason to wait: the next update deletes the object.
        m_remaining = 0.0f;
        return 1;
    }
    const float t = m_remaining / m_lifetime;
    // The fade starts from the alpha found at the start, not from 1. With a lifetime of 2, 0.5
    // left and a start alpha of 0.8, t is 0.25, the curve 0.156 and the alpha 0.125.
    render->ModelState().color.a = m_startAlpha * t * t * (3.0f - 2.0f * t);
    render->MarkDirty();
    return 0;
}

void AddEphemeralAgent(IObject* object, float lifetime)
{
    if (object != nullptr)
        object->SetAgent(GetEphemeralAgentName(), new cEphemeralAgent(lifetime));
}

const char* GetEphemeralAgentName()
{
    static const char* const name = InternName("Ephemeral");
    return name;
}

void PreloadSpriteModels()
{
    for (const char* prefix : {"zap", "bang", "smoke", "miner_dig"})
        LoadSpriteModel(prefix);
}
