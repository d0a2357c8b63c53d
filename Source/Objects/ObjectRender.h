#pragma once
// The built-in "Render" component: the graphics model an object shows and its per-use state, and the
// default render agent that draws it at the object's position.

#include "Gui/GraphicsModel.h"
#include "Objects/ObjectAgent.h"
#include "Objects/ObjectComponent.h"
#include "Util/Geometry.h"

struct sObjectRenderProperties
{
    const char* modelName = nullptr;  // interned
};

struct sObjectRenderState
{
    // The depth orders the objects' drawing; the time drives the animation.
    sGraphicsModelState modelState;
    IGraphicsModel* model = nullptr;  // one reference, held by the component
    float animationRate = 0.0f;       // 0: the time does not advance
    bool dirty = false;
    sFloatRect drawnRect;  // the rectangle of the last draw
};

class cObjectRender final : public cStandardObjectComponent<sObjectRenderProperties, sObjectRenderState>
{
public:
    cObjectRender() = default;
    // A clone takes its own model reference by name when it is attached.
    cObjectRender(const cObjectRender& other);
    ~cObjectRender() override;

    static const char* TypeName();
    const char* GetTypeName(const char** name) const override;
    // Takes the model by name unless it has one, and sets the default render agent.
    void OnAttach(IObject* object) override;
    void OnDetach(IObject* object) override;

    // Releases the current model and keeps the given one, taking over the caller's reference.
    void SetModel(IGraphicsModel* model);
    IGraphicsModel* Model() const { return State().model; }
    void MarkDirty() { State().dirty = true; }
    sGraphicsModelState& ModelState() { return State().modelState; }
};

const char* GetRenderComponentName();
cObjectRender* GetRenderComponent(IObject* object);

// Draws the "Render" component's model at the "Position" component's place.
class cDefaultRenderAgent final : public IObjectAgent
{
public:
    // 2 without a "Render" component. Marks the render dirty when the object moved or animates.
    int Update(IObject* object, float dt) override;
    // 2 without a "Render" component; 1 without a "Position" component or a model.
    int Draw(IObject* object) override;
};
