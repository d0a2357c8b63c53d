// The screen gallery: drives the real program headless through every screen and writes one PNG per
// screen and a contact sheet; compares the 2D pictures with the 3D ones.
//
//   zarun_gallery shoot <folder> [--2d]        the pictures of one display path, and screens.txt
//   zarun_gallery compare <3d> <2d> <folder>   2D against 3D; writes both frames and their difference
//                                              into <folder> for every screen that disagrees

#include "Frame.h"
#include "FrameCompare.h"
#include "ScreenDriver.h"
#include "Tour.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

constexpr int kSheetColumns = 6;
constexpr int kSheetShrink = 4;

int Shoot(const fs::path& given, bool twoD)
{
    const fs::path folder = fs::absolute(given);  // the program works in its own folder
    fs::create_directories(folder);
    std::vector<Gallery::sFrame> frames;
    const auto start = std::chrono::steady_clock::now();
    std::ofstream list(folder / "screens.txt");
    {
        Gallery::cScreenDriver driver(twoD);
        Gallery::TakeTour(driver, [&](const std::string& name, const Gallery::sFrame& frame) {
            Gallery::WritePng(frame, (folder / (name + ".png")).string());
            list << name << '\n';
            list.flush();
            frames.push_back(frame);
            std::printf("%-32s %6.1f s\n", name.c_str(),
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        });
    }
    Gallery::WritePng(Gallery::ContactSheet(frames, kSheetColumns, kSheetShrink), (folder / "contact.png").string());
    return 0;
}

int CompareFolders(const fs::path& threeD, const fs::path& twoD, const fs::path& out)
{
    std::ifstream list(threeD / "screens.txt");
    if (!list)
        throw std::runtime_error("no screens.txt in " + threeD.string());
    int failures = 0;
    int screens = 0;
    for (std::string name; std::getline(list, name);) {
        ++screens;
        const fs::path twoDFile = twoD / (name + ".png");
        if (!fs::exists(twoDFile)) {
            std::printf("%s: no 2D picture\n", name.c_str());
            ++failures;
            continue;
        }
        const Gallery::sFrame a = Gallery::ReadPng((threeD / (name + ".png")).string());
        const Gallery::sFrame b = Gallery::ReadPng(twoDFile.string());
        const Gallery::sComparison result = Gallery::Compare(a, b, Gallery::RulesFor(name));
        std::printf("%-32s %7ld of %7ld pixels disagree, %d HUD windows disagree: %s\n", name.c_str(),
                    result.disagreeing, result.compared, result.failedWindows, result.Agrees() ? "ok" : "FAILED");
        if (result.Agrees())
            continue;
        ++failures;
        fs::create_directories(out);
        Gallery::WritePng(a, (out / (name + "_3d.png")).string());
        Gallery::WritePng(b, (out / (name + "_2d.png")).string());
        Gallery::WritePng(result.difference, (out / (name + "_difference.png")).string());
    }
    if (screens == 0) {
        std::printf("no screens listed\n");
        return 1;
    }
    return failures == 0 ? 0 : 1;
}
}

int main(int argc, char** argv)
{
    try {
        if (argc >= 3 && std::strcmp(argv[1], "shoot") == 0)
            return Shoot(argv[2], argc >= 4 && std::strcmp(argv[3], "--2d") == 0);
        if (argc == 5 && std::strcmp(argv[1], "compare") == 0)
            return CompareFolders(argv[2], argv[3], argv[4]);
        std::fprintf(stderr, "usage: %s shoot <folder> [--2d] | compare <3d> <2d> <folder>\n", argv[0]);
        return 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zarun_gallery: %s\n", error.what());
        return 1;
    }
}
