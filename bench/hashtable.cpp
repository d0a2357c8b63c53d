// cHashTable against std::unordered_map: finds and inserts with interned-name (pointer) keys and with
// text keys. Run with --benchmark_counters_tabular=true; compare the *_Engine and *_Std rows.

#include "Util/HashTable.h"
#include "Util/InternedName.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace
{
// The finds and inserts count kKeys items per iteration, so the reported rates are per key rather
// than per pass.
constexpr int kKeys = 1000;

const std::vector<std::string>& Texts()
{
    // The strings last for the whole program, so the c_str() pointers used as keys by
    // TextFind_Engine stay valid. The numbers differ for every i, so all keys are distinct: i = 2
    // gives resource_name_15838.
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> out;
        for (int i = 0; i < kKeys; ++i)
            out.push_back("resource_name_" + std::to_string(i * 7919));
        return out;
    }();
    return texts;
}

const std::vector<const char*>& Names()
{
    // Pointer keys match by address, so the tables are filled and searched with the pointers kept
    // here.
    static const std::vector<const char*> names = [] {
        std::vector<const char*> out;
        for (const auto& text : Texts())
            out.push_back(InternName(text.c_str()));
        return out;
    }();
    return names;
}

// The standard map borrows the engine's own hash and comparison, so the text benchmarks differ in
// the tables rather than in the string functions. Hash and equality must change together: texts
// that compare equal have to hash alike.
struct sNoCaseHash
{
    std::size_t operator()(const std::string& s) const { return HashStringNoCase(s.c_str()); }
};
struct sNoCaseEqual
{
    bool operator()(const std::string& a, const std::string& b) const { return EqualNoCase(a.c_str(), b.c_str()); }
};

void PointerFind_Engine(benchmark::State& state)
{
    // Filling happens before the timed loop, so only finds are measured, and each one is a hit.
    cHashTable<const char*, int> table(16, 16, 0);
    for (int i = 0; i < kKeys; ++i)
        table.Set(Names()[static_cast<std::size_t>(i)], i);
    for (auto _ : state)
        for (const char* name : Names())
            benchmark::DoNotOptimize(table.Get(name));
    state.SetItemsProcessed(state.iterations() * kKeys);
}

void PointerFind_Std(benchmark::State& state)
{
    std::unordered_map<const char*, int> table;
    for (int i = 0; i < kKeys; ++i)
        table[Names()[static_cast<std::size_t>(i)]] = i;
    for (auto _ : state)
        for (const char* name : Names())
            benchmark::DoNotOptimize(table.find(name)->second);
    state.SetItemsProcessed(state.iterations() * kKeys);
}

void PointerInsert_Engine(benchmark::State& state)
{
    for (auto _ : state) {
        // The table is built and destroyed inside the loop, so its set-up, growth and release
        // count towards the insert time.
        cHashTable<const char*, int> table(16, 16, 0);
        for (int i = 0; i < kKeys; ++i)
            table.Set(Names()[static_cast<std::size_t>(i)], i);
        benchmark::DoNotOptimize(table.Count());
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}

void PointerInsert_Std(benchmark::State& state)
{
    for (auto _ : state) {
        // No space is reserved, so rehashing as the map grows to 1000 keys is part of the
        // measurement.
        std::unordered_map<const char*, int> table;
        for (int i = 0; i < kKeys; ++i)
            table[Names()[static_cast<std::size_t>(i)]] = i;
        benchmark::DoNotOptimize(table.size());
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}

void TextFind_Engine(benchmark::State& state)
{
    // The key traits make the table treat the pointers as text without regard to case, unlike the
    // pointer tables above.
    cHashTable<const char*, int, cNoCaseStringKeyTraits> table(16, 16, 0);
    for (int i = 0; i < kKeys; ++i)
        table.Set(Texts()[static_cast<std::size_t>(i)].c_str(), i);
    for (auto _ : state)
        for (const auto& text : Texts())
            benchmark::DoNotOptimize(table.Get(text.c_str()));
    state.SetItemsProcessed(state.iterations() * kKeys);
}

void TextFind_Std(benchmark::State& state)
{
    // This map owns copies of its keys. The loop passes std::string objects it already has, so no
    // temporary string is built during a find.
    std::unordered_map<std::string, int, sNoCaseHash, sNoCaseEqual> table;
    for (int i = 0; i < kKeys; ++i)
        table[Texts()[static_cast<std::size_t>(i)]] = i;
    for (auto _ : state)
        for (const auto& text : Texts())
            benchmark::DoNotOptimize(table.find(text)->second);
    state.SetItemsProcessed(state.iterations() * kKeys);
}
}

BENCHMARK(PointerFind_Engine);
BENCHMARK(PointerFind_Std);
BENCHMARK(PointerInsert_Engine);
BENCHMARK(PointerInsert_Std);
BENCHMARK(TextFind_Engine);
BENCHMARK(TextFind_Std);
BENCHMARK_MAIN();
