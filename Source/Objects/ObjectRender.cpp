/*
 * Holds the model an object shows and keeps its picture up to date. Attaching the component
 * fetches the model and installs the agent; the agent's update marks the render dirty on movement
 * or animation, and its draw records the place and clears the mark. Both agent methods look the
 * components up anew on each call, so a removed component ends or skips the work.
 */
#include "Objects/ObjectRender.h"

#include "Objects/ObjectPosition.h"
#include "Util/InternedName.h"
#include "Util/RefPtr.h"

namespace
{
cStandardObjectComponentFactory<cObjectRender> s_factory;
}

cObjectRender::cObjectRender(const cObjectRender& other) : cStandardObjectComponent(other)
{
    // The copied pointer brings no reference of its own; if it stayed, both components would
    // release the same one.
    State().model = nullptr;
}

cObjectRender::~cObjectRender()
{
    SetModel(nullptr);
}

const char* cObjectRender::TypeName()
{
    static const char* const name = InternName("Render");
    return name;
}

const char* cObjectRender::GetTypeName(const char** name) const
{
    if (name != nullptr)
        *name = TypeName();
    return TypeName();
}

void cObjectRender::OnAttach(IObject* object)
{
    if (Model() == nullptr && Properties().modelName != nullptr)
        State().model = GetGraphicsModel(Properties().modelName);
    object->SetAgent(TypeName(), new cDefaultRenderAgent);
}

void cObjectRender::OnDetach(IObject*)
{
    SetModel(nullptr);
    MarkDirty();
}

void cObjectRender::SetModel(IGraphicsModel* model)
{
    IGraphicsModel* old = State().model;
    // The new pointer is stored before the old model is released, so nothing run by that release
    // can find the old one here.
    State().model = model;
    if (old != nullptr)
        old->Release();
}

const char* GetRenderComponentName()
{
    return cObjectRender::TypeName();
}

cObjectRender* GetRenderComponent(IObject* object)
{
    return dynamic_cast<cObjectRender*>(object->GetComponent(GetRenderComponentName()));
}

int cDefaultRenderAgent::Update(IObject* object, float dt)
{
    cObjectRender* render = GetRenderComponent(object);
    if (render == nullptr)
        return AGENT_FINISHED;
    const cObjectPosition* position = GetPositionComponent(object);
    if (position != nullptr && position->HasMoved())
        render->MarkDirty();
    sObjectRenderState& state = render->State();
    if (state.animationRate > 0.0f) {
        render->MarkDirty();
        // The rate scales the time: at rate 2, an update of 0.5 seconds adds 1.
        state.modelState.time += dt * state.animationRate;
    }
    return 0;
}

int cDefaultRenderAgent::Draw(IObject* object)
{
    cObjectRender* render = GetRenderComponent(object);
    if (render == nullptr)
        return AGENT_FINISHED;
    cObjectPosition* position = GetPositionComponent(object);
    if (position == nullptr || render->Model() == nullptr)
        return 1;
    // The model may be replaced while it draws (by a task run from a draw handler).
    render->Model()->AddRef();
    const cRefPtr<IGraphicsModel> model(render->Model());
    sObjectRenderState& state = render->State();
    const sObjectPositionState& place = position->State();
    float width = 0.0f;
    float height = 0.0f;
    model->GetSize(&width, &height, &state.modelState);
    const float at[2] = {place.x, place.y};
    model->Draw(at, place.angle, &state.modelState);
    // The place is the centre, so a 40 by 20 model at (100, 50) gives the corner (80, 40); the
    // angle does not enter.
    state.drawnRect = {place.x - width / 2.0f, place.y - height / 2.0f, width, height};
    position->MarkDrawn();
    // Cleared only after a finished draw; the early returns above leave the mark set.
    state.dirty = false;
    return 0;
}
