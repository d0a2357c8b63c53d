/*
 * Keeps one shared instance of each registered model and counts its users. GetGraphicsModel looks
 * a name up, else builds a model from an image and registers it for later lookups.
 * InitGraphicsModels must come first, because registering and lookup both fail without the table;
 * ReleaseGraphicsModels drops the table's references.
 */
#include "Gui/GraphicsModel.h"

#include <climits>
#include <cstdlib>

#include "Gui/ImageModels.h"
#include "Gui/ShapeModels.h"
#include "Util/HashTable.h"
#include "Util/InternedName.h"

namespace
{
cHashTable<const char*, IGraphicsModel*>* g_models = nullptr;

void RegisterBuiltIn(IGraphicsModel* model)
{
    RegisterGraphicsModel(model);
    model->Release();
}

IGraphicsModel* CreateModelFromImage(const char* name)
{
    // The first maker to return a model wins, so a filmstrip is preferred to a single image.
    if (IGraphicsModel* model = CreateFilmstripModel(name))
        return model;
    if (IGraphicsModel* model = CreateSingleImageModel(name))
        return model;
    return CreateSubImageModel(name);
}
}

cBaseGraphicsModel::cBaseGraphicsModel(const char* name) : m_name(InternName(name)) {}

void cBaseGraphicsModel::Release()
{
    if (--m_references == 0)
        delete this;
}

int ReadNumberAttribute(const char* text)
{
    if (text == nullptr)
        return 0;
    // Parsing stops at the first character that is not part of the number, so "12px" reads as 12;
    // values beyond int are clamped.
    const long value = std::strtol(text, nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

std::string JoinModelName(const char* base, const char* suffix)
{
    return std::string(base ? base : "") + "_" + suffix;
}

const char* ModelNameOrDefault(const char* name, const char* base, const char* suffix)
{
    if (name != nullptr)
        return InternName(name);
    return base != nullptr ? InternName(JoinModelName(base, suffix).c_str()) : nullptr;
}

int InitGraphicsModels()
{
    if (g_models != nullptr)
        return 0;
    g_models = new cHashTable<const char*, IGraphicsModel*>(16, 16, nullptr);
    RegisterBuiltIn(new cRectModel);
    RegisterBuiltIn(new cBoxModel);
    RegisterBuiltIn(new cNullModel);
    return 0;
}

int RegisterGraphicsModel(IGraphicsModel* model)
{
    const char* name = nullptr;
    model->GetName(&name);
    if (g_models == nullptr || g_models->Contains(name))
        return -1;
    // The table's own reference, given back in ReleaseGraphicsModels.
    model->AddRef();
    g_models->Set(name, model);
    return 0;
}

IGraphicsModel* GetGraphicsModel(const char* internedName)
{
    if (g_models == nullptr || internedName == nullptr)
        return nullptr;
    if (IGraphicsModel* registered = g_models->Get(internedName)) {
        registered->AddRef();
        return registered;
    }
    IGraphicsModel* made = CreateModelFromImage(internedName);
    // The creation reference goes to the caller; registering adds another for the table.
    if (made != nullptr)
        RegisterGraphicsModel(made);
    return made;
}

void ReleaseGraphicsModels()
{
    if (g_models == nullptr)
        return;
    cHashTable<const char*, IGraphicsModel*>* models = g_models;
    // Cleared first, so a lookup made while models are being released finds no registry.
    g_models = nullptr;
    for (const auto& item : *models)
        item.value->Release();
    delete models;
}
