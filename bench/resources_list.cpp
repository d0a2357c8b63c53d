// Reading a resource list of 1,000 entries, and finding each of them by name (half through an alias).

#include "Engine/ResourceManager.h"
#include "Util/InternedName.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
constexpr int kEntries = 1000;

// The list file, written once into a temporary folder.
const std::string& ListName()
{
    // The file is written on the first call only; later calls return the same name.
    static const std::string name = [] {
        std::string folder = (std::filesystem::temp_directory_path() / "zarun-bench-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and
        // creates the folder.
        folder = mkdtemp(folder.data());
        // The returned name has no extension, while the file on disk ends in .xml. The stream is
        // flushed and closed when the lambda returns, before a caller can load the list.
        const std::string list = folder + "/resources";
        std::ofstream out(list + ".xml");
        out << "<Resources group=\"Init\">\n<SetDefaults path=\"Data\\Images\"/>\n";
        // Even entries name a file and carry rows; odd ones are aliases of the entry just written,
        // so image_7 refers to image_6.
        for (int i = 0; i < kEntries; ++i) {
            if (i % 2 == 0)
                out << "<Image name=\"image_" << i << "\" file=\"file_" << i << "\" rows=\"2\" cols=\"4\"/>\n";
            else
                out << "<Image name=\"image_" << i << "\" alias=\"image_" << i - 1 << "\"/>\n";
        }
        out << "</Resources>\n";
        return list;
    }();
    return name;
}

void BM_LoadResourceList(benchmark::State& state)
{
    for (auto _ : state) {
        // A new manager for each iteration makes every load start from an empty table.
        cResourceManager manager;
        manager.LoadResourceList(ListName().c_str());
        benchmark::DoNotOptimize(manager.GetTable(RESOURCE_IMAGE).entries.Count());
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_LoadResourceList)->Unit(benchmark::kMillisecond);

void BM_FindEachByName(benchmark::State& state)
{
    cResourceManager manager;
    manager.LoadResourceList(ListName().c_str());
    std::vector<const char*> names;
    // Names are built and interned before timing, so the loop measures only the lookups.
    for (int i = 0; i < kEntries; ++i)
        names.push_back(InternName(("image_" + std::to_string(i)).c_str()));
    for (auto _ : state)
        for (const char* name : names)
            benchmark::DoNotOptimize(manager.GetImageAttribute(name, "rows", "1"));
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_FindEachByName)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_MAIN();
