// Updating and drawing 2,000 sprite objects with one location goal each in one object database: the
// object system's share of a frame (the model draws nothing). Goal: under 10% of a 60 Hz frame (1.67 ms).

#include "Gui/GraphicsModel.h"
#include "Objects/Goals.h"
#include "Objects/ObjectDB.h"
#include "Objects/SpriteObject.h"
#include "Util/InternedName.h"

#include <benchmark/benchmark.h>

// The sprites get their model directly; nothing here looks a model up by name.
__attribute__((weak)) IGraphicsModel* GetGraphicsModel(const char*)
{
    return nullptr;
}

namespace
{
constexpr int kSprites = 2000;

class cQuietModel final : public IGraphicsModel
{
public:
    void AddRef() override { ++m_references; }
    void Release() override { --m_references; }
    const char* GetName(const char** name) override
    {
        *name = m_name;
        return m_name;
    }
    void GetSize(float* width, float* height, const sGraphicsModelState* state) override
    {
        *width = 32.0f * state->scaleX;
        *height = 32.0f * state->scaleY;
    }
    float GetProgress(const sGraphicsModelState*) override { return 1.0f; }
    int Draw(const float position[2], float, const sGraphicsModelState*) override
    {
        benchmark::DoNotOptimize(position[0] + position[1]);
        return 0;
    }

private:
    const char* m_name = InternName("bench_sprite");
    int m_references = 1;
};

void ObjectsUpdateAndDraw(benchmark::State& state)
{
    cQuietModel model;
    SelectObjectDB(1);
    IObjectDB* database = GetObjectDB();
    for (int i = 0; i < kSprites; ++i) {
        sSpriteDesc desc;
        desc.flags = SPRITE_DESC_POSITION | SPRITE_DESC_MODEL | SPRITE_DESC_RATE;
        desc.x = static_cast<float>(i % 800);
        desc.y = static_cast<float>(i / 800 * 10);
        desc.model = &model;
        desc.animationRate = 1.0f;
        IObject* sprite = CreateSprite(&desc);
        // Far enough and slow enough that no goal ends while the benchmark runs.
        const float target[2] = {desc.x + 1.0e6f, desc.y - 1.0e6f};
        sprite->AddTask(CreateLocationGoal(target, 1.0e6f, EASE_SMOOTHSTEP));
        int id = 0;
        CommitNewObject(&id, sprite);
    }
    for (auto _ : state) {
        database->UpdateObjects(1.0f / 60.0f);
        database->DrawObjects();
        database->PurgeObjects(nullptr);
    }
    state.counters["objects"] = kSprites;
    database->DeleteAllObjects();
}
BENCHMARK(ObjectsUpdateAndDraw)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_MAIN();
