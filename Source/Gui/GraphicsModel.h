#pragma once
// Graphics models: named, shared, reference-counted drawables. Whoever draws one passes the position of
// its centre and a per-use state, so one model serves many objects, buttons and panels at once.

#include "Util/Color.h"
#include "Util/RefPtr.h"

#include <string>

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

// The reference count and the name that every model kind of the engine shares. Starts with one
// reference, its creator's.
class cBaseGraphicsModel : public IGraphicsModel
{
public:
    // The name is interned here.
    explicit cBaseGraphicsModel(const char* name);
    cBaseGraphicsModel(const cBaseGraphicsModel&) = delete;
    cBaseGraphicsModel& operator=(const cBaseGraphicsModel&) = delete;

    void AddRef() override { ++m_references; }
    void Release() override;
    const char* GetName(const char** name) override { return *name = m_name; }
    float GetProgress(const sGraphicsModelState*) override { return 1.0f; }

protected:
    ~cBaseGraphicsModel() override = default;

private:
    int m_references = 1;
    const char* m_name;
};

// A model state's colour (alpha first) as a drawing colour.
inline sColorRGBA ToDrawColor(const sColorARGB& color)
{
    return {color.r, color.g, color.b, color.a};
}

// Attribute text of a resource list read as a decimal integer; text that is not a number reads as 0.
int ReadNumberAttribute(const char* text);

// "%s_%s" of a base name and a suffix.
std::string JoinModelName(const char* base, const char* suffix);
// The interned name, else "<base>_<suffix>" interned, else (neither given) null.
const char* ModelNameOrDefault(const char* name, const char* base, const char* suffix);

// A source of a text; game texts may format a number on each call.
class IGraphicsText
{
public:
    virtual ~IGraphicsText() = default;
    virtual const char* GetText() = 0;
};

// The registry, keyed by interned name. It holds one reference to each registered model. Init makes it
// with the built-in models "Rectangle", "Box" and "Empty" (and keeps one that exists).
int InitGraphicsModels();
// 0, or -1 when the name is taken (the caller keeps its reference).
int RegisterGraphicsModel(IGraphicsModel* model);
// A new reference for the caller: a registered model, else one made from the image resource of that
// name (a filmstrip, a single image, or a cell "image:index" of a sheet) and registered; null without a
// registry, for a null name, or when no model can be made.
IGraphicsModel* GetGraphicsModel(const char* internedName);
void ReleaseGraphicsModels();
