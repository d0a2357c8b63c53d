#pragma once
// Graphics models: named, shared, reference-counted drawables. Whoever draws one passes the position of
// its centre and a per-use state, so one model serves many objects, buttons and panels at once.

#include "Util/Color.h"
#include "Util/RefPtr.h"

// Per-use state of a model.
struct sGraphicsModelState
{
    sColorARGB color{1.0f, 1.0f, 1.0f, 1.0f};
    sColorARGB shadowColor{1.0f, 0.0f, 0.0f, 0.0f};
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float depth = 5.0f;
    float time = 0.0f;  // seconds, never negative
    unsigned flags = 0;
};

// A frame-list animation stops on its last frame instead of looping.
constexpr unsigned MODEL_PLAY_ONCE = 0x1;

class IGraphicsModel : public IReferenced
{
public:
    // The interned name given at creation, also written through the out pointer.
    virtual const char* GetName(const char** name) = 0;
    virtual void GetSize(float* width, float* height, const sGraphicsModelState* state) = 0;
    // Animation progress 0..1 at the state's time; 1 for still models.
    virtual float GetProgress(const sGraphicsModelState* state) = 0;
    // Draws centred on position; 0 drawn, 1 nothing drawn. The angle is accepted and ignored.
    virtual int Draw(const float position[2], float angle, const sGraphicsModelState* state) = 0;
};

// A source of a text; game texts may format a number on each call.
class IGraphicsText
{
public:
    virtual ~IGraphicsText() = default;
    virtual const char* GetText() = 0;
};

// The registry, keyed by interned name. It holds one reference to each registered model.
int InitGraphicsModels();
// 0, or -1 when the name is taken (the caller keeps its reference).
int RegisterGraphicsModel(IGraphicsModel* model);
// A new reference for the caller: a registered model, else one made from the image of that name; or null.
IGraphicsModel* GetGraphicsModel(const char* internedName);
void ReleaseGraphicsModels();
