// A minimal model registry for the object tests, defined weak: the engine's own registry, when it is
// linked in, takes precedence. Only registered models are found.

#include "Gui/GraphicsModel.h"

#include <map>

namespace
{
std::map<const char*, IGraphicsModel*>& Registry()
{
    static std::map<const char*, IGraphicsModel*> registry;
    return registry;
}
}

__attribute__((weak)) int InitGraphicsModels()
{
    return 0;
}

__attribute__((weak)) int RegisterGraphicsModel(IGraphicsModel* model)
{
    const char* name = nullptr;
    model->GetName(&name);
    if (!Registry().emplace(name, model).second)
        return -1;
    model->AddRef();
    return 0;
}

__attribute__((weak)) IGraphicsModel* GetGraphicsModel(const char* internedName)
{
    const auto found = Registry().find(internedName);
    if (found == Registry().end())
        return nullptr;
    found->second->AddRef();
    return found->second;
}

__attribute__((weak)) void ReleaseGraphicsModels()
{
    for (auto& [name, model] : Registry())
        model->Release();
    Registry().clear();
}
