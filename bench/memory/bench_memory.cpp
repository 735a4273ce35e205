// SPDX-License-Identifier: GPL-3.0-or-later
// Peak memory of the readers on large inputs. Each case runs in a child process of its own, so
// its peak (the child's maximum resident set) is not mixed with another case's; the figure is
// that peak less the peak of a child forked at the same moment that reads nothing, set against
// the size of the file.

#include "model/AuctionProject.h"
#include "storage/AppFiles.h"
#include "storage/AtomicFile.h"
#include "storage/ProjectFiles.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace targomat;

constexpr double MiB = 1024.0 * 1024.0;

// Peak resident memory of `work` run in a child, in bytes; the child's exit status in `status`.
long peakOf(const std::function<int()>& work, int& status) {
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0)
        std::_Exit(work());
    struct rusage usage {};
    int raw = 0;
    ::wait4(child, &raw, 0, &usage);
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return usage.ru_maxrss * 1024L;
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

int main() {
    const fs::path dir =
        fs::temp_directory_path() / ("targomat-memory-" + std::to_string(::getpid()));
    fs::create_directories(dir);

    int status = 0;
    const long baseline = peakOf([] { return 0; }, status);

    struct Case {
        std::string name;
        fs::path file;
        std::function<int()> work;
    };
    std::vector<Case> cases;

    // The keyword text of a snapshot restore from 10 MiB of empty lines.
    const fs::path keywordsDir = dir / "keywords";
    fs::create_directories(keywordsDir);
    writeFile(keywordsDir / files::Keywords, std::string(10 * 1024 * 1024, '\n'));
    writeFile(keywordsDir / files::Snapshot, buildSnapshot(startupProject()));
    cases.push_back({"snapshot restore, keyword file of 10 MiB of empty lines",
                     keywordsDir / files::Keywords, [&] {
                         AuctionProject project = startupProject();
                         return restoreSnapshot(keywordsDir / files::Snapshot, keywordsDir, project,
                                                false)
                                        .status.ok()
                                    ? 0
                                    : 1;
                     }});
    // The keywords dialog's list from the same file: refused (more entries than the list takes).
    cases.push_back(
        {"keyword list, 10 MiB of empty lines (refused)", keywordsDir / files::Keywords, [&] {
             std::vector<std::string> entries;
             return readKeywordList(keywordsDir / files::Keywords, entries).ok() ? 1 : 0;
         }});
    // The most the list takes: MaxKeywordEntries empty lines.
    writeFile(dir / "most.txt", std::string(MaxKeywordEntries, '\n'));
    cases.push_back({"keyword list, the most entries of empty lines", dir / "most.txt", [&] {
                         std::vector<std::string> entries;
                         return readKeywordList(dir / "most.txt", entries).ok() ? 0 : 1;
                     }});
    // One large line: a description of 60 MiB in a snapshot.
    const fs::path largeDir = dir / "large";
    fs::create_directories(largeDir);
    AuctionProject large = startupProject();
    large.description = std::string(60 * 1024 * 1024, 'x');
    writeFile(largeDir / files::Snapshot, buildSnapshot(large));
    large = AuctionProject();
    cases.push_back({"snapshot restore, one line of 60 MiB", largeDir / files::Snapshot, [&] {
                         AuctionProject project = startupProject();
                         return restoreSnapshot(largeDir / files::Snapshot, largeDir, project,
                                                false)
                                        .status.ok()
                                    ? 0
                                    : 1;
                     }});
    // A 2 GiB file (sparse) is refused before it is read.
    writeFile(dir / "huge.dk", "x");
    fs::resize_file(dir / "huge.dk", std::uintmax_t{2} * 1024 * 1024 * 1024);
    cases.push_back({"snapshot restore, file of 2 GiB (refused)", dir / "huge.dk", [&] {
                         AuctionProject project = startupProject();
                         return restoreSnapshot(dir / "huge.dk", dir, project, false).status.ok()
                                    ? 1
                                    : 0;
                     }});

    std::printf("%-58s %10s %10s %8s %s\n", "case", "file MiB", "peak MiB", "ratio", "");
    int failures = 0;
    for (const Case& c : cases) {
        // The children share what the parent holds at the time: its own peak is measured anew.
        const long before = peakOf([] { return 0; }, status);
        const long peak = peakOf(c.work, status) - before;
        const double size = static_cast<double>(fs::file_size(c.file));
        const double ratio = static_cast<double>(peak) / size;
        std::printf("%-58s %10.1f %10.1f %8.2f %s\n", c.name.c_str(), size / MiB,
                    static_cast<double>(peak) / MiB, ratio,
                    status == 0 ? "" : "(unexpected outcome)");
        failures += status != 0;
    }
    std::printf("first idle child's peak: %.1f MiB; goal: every ratio a few times at most\n",
                static_cast<double>(baseline) / MiB);
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    return failures == 0 ? 0 : 1;
}
