// SPDX-License-Identifier: GPL-3.0-or-later
// The picture step on a seller's batch: 16 phone photos of 4000×3000 made ready for Allegro on
// one core, time and peak memory of the whole set in a process of its own, against libvips' own
// vipsthumbnail doing the same work (the floor: the library with nothing of ours around it).

#include "core/test_pictures_support.h"
#include "marketplace/AllegroRules.h"
#include "pictures/PictureStep.h"
#include "storage/AtomicFile.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace targomat;

namespace {

constexpr int Pictures = 16;
constexpr double GoalSeconds = 1.5;
constexpr double GoalMiB = 100;

struct Figures {
    double seconds = 0;
    double cpuSeconds = 0; // user and system time, what the run costs whatever else runs
    double peakMiB = 0;
    bool ok = false;
};

// The core the parent runs on; libvips told to use one worker.
void oneCore() {
    cpu_set_t set;
    CPU_ZERO(&set);
    const int core = sched_getcpu();
    CPU_SET(core < 0 ? 0 : core, &set);
    sched_setaffinity(0, sizeof set, &set);
    setenv("VIPS_CONCURRENCY", "1", 1);
}

// Runs `work` in a child on one core; its wall time and its peak resident memory.
Figures inChild(const std::function<int()>& work) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        oneCore();
        _exit(work());
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    Figures figures;
    figures.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    figures.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    figures.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    figures.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return figures;
}

// A photo as a phone takes it: large soft shapes with fine grain over them, so it weighs what a
// phone's photo does (3 to 5 MB), stored sideways with its position.
std::string phonePhoto(int seed) {
    testpictures::startVips();
    VipsImage* coarse = nullptr;
    VipsImage* soft = nullptr;
    VipsImage* grain = nullptr;
    VipsImage* sum = nullptr;
    VipsImage* bands[3] = {};
    VipsImage* colour = nullptr;
    VipsImage* pixels = nullptr;
    vips_gaussnoise(&coarse, 250, 188, "mean", 128.0, "sigma", 50.0, "seed", seed, nullptr);
    vips_resize(coarse, &soft, 16.0, nullptr);
    vips_gaussnoise(&grain, soft->Xsize, soft->Ysize, "mean", 0.0, "sigma", 7.0, "seed", seed + 1,
                    nullptr);
    vips_add(soft, grain, &sum, nullptr);
    for (int band = 0; band < 3; ++band)
        vips_linear1(sum, &bands[band], 1.0 - 0.15 * band, 20.0 * band, nullptr);
    vips_bandjoin(bands, &colour, 3, nullptr);
    VipsImage* cropped = nullptr;
    vips_crop(colour, &cropped, 0, 0, 4000, 3000, nullptr);
    vips_cast_uchar(cropped, &pixels, nullptr);
    void* out = nullptr;
    std::size_t length = 0;
    vips_jpegsave_buffer(pixels, &out, &length, "Q", 92, "strip", TRUE, nullptr);
    std::string plain(static_cast<const char*>(out), length);
    g_free(out);
    for (VipsImage* image :
         {coarse, soft, grain, sum, bands[0], bands[1], bands[2], colour, cropped, pixels})
        g_object_unref(image);
    return plain.substr(0, 2) + testpictures::exifSegment(6) + testpictures::xmpSegment() +
           plain.substr(2);
}

} // namespace

int main() {
    const fs::path folder =
        fs::temp_directory_path() / ("targomat-pictures-bench-" + std::to_string(getpid()));
    fs::create_directories(folder);
    std::vector<fs::path> files;
    for (int i = 0; i < Pictures; ++i)
        files.push_back(folder / ("IMG_" + std::to_string(2041 + i) + ".jpg"));
    // The photos are made in a child of their own: libvips' threads must not be in the process
    // that forks the measured runs.
    const Figures made = inChild([&] {
        for (int i = 0; i < Pictures; ++i)
            std::ofstream(files[static_cast<std::size_t>(i)], std::ios::binary) << phonePhoto(i);
        return 0;
    });
    std::uintmax_t total = 0;
    for (const fs::path& file : files)
        total += fs::file_size(file);
    if (!made.ok)
        return 1;
    std::printf("%d photos 4000x3000, %.1f MB in all, EXIF orientation 6 with GPS\n", Pictures,
                static_cast<double>(total) / 1e6);

    const pictures::Limits limits{static_cast<int>(allegro::rules::PictureLongestSide),
                                  static_cast<int>(allegro::rules::PictureMinimumLongerSide),
                                  allegro::rules::PictureMaxPixels,
                                  allegro::rules::PictureJpegQuality};
    std::size_t prepared = 0;
    const Figures ours = inChild([&] {
        for (const fs::path& file : files) {
            std::string bytes;
            if (!readWholeFile(file, bytes))
                return 1;
            const pictures::Prepared picture = pictures::preparePicture(bytes, limits);
            if (!picture.ok()) {
                std::fprintf(stderr, "%s: %s\n", file.c_str(), picture.reason.c_str());
                return 1;
            }
            if (file == files.front())
                std::printf("one of them: %s\n",
                            pictures::summaryLine(file.filename().string(), picture).c_str());
            prepared += picture.bytes.size();
        }
        return 0;
    });
    const Figures floor = inChild([&] {
        std::vector<std::string> arguments{"vipsthumbnail", "--size", "2560x2560>", "-o",
                                           (folder / "%s_floor.jpg[Q=90,strip]").string()};
        for (const fs::path& file : files)
            arguments.push_back(file.string());
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        return 127;
    });
    fs::remove_all(folder);
    if (!ours.ok || !floor.ok) {
        std::fprintf(stderr, "a run failed (ours %d, vipsthumbnail %d)\n", ours.ok, floor.ok);
        return 1;
    }
    std::printf("\n%-40s %10s %10s %8s %10s\n", "16 photos, one core", "figure", "floor", "ratio",
                "goal");
    const auto row = [](const char* name, double figure, double floor, const char* unit,
                        double goal) {
        std::printf("%-40s %6.2f %-3s %6.2f %-3s %8.2f %6.1f %-3s %s\n", name, figure, unit, floor,
                    unit, figure / floor, goal, unit, figure <= goal ? "met" : "MISSED");
    };
    row("time on the clock", ours.seconds, floor.seconds, "s", GoalSeconds);
    row("processor time (user + system)", ours.cpuSeconds, floor.cpuSeconds, "s", GoalSeconds);
    row("peak memory (the whole process)", ours.peakMiB, floor.peakMiB, "MiB", GoalMiB);
    return 0;
}
