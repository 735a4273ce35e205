// SPDX-License-Identifier: GPL-3.0-or-later
// Snapshot save and restore with a 10 MB description, against writing and reading a file of the
// same size with plain std::fstream. The save goes through the atomic writer, which flushes the
// file and its directory to the disk; the second figure leaves the flushes out, so the cost of
// the durability and the cost of the code show apart.

#include "BenchSupport.h"

#include "storage/AppFiles.h"
#include "storage/AtomicFile.h"
#include "storage/ProjectFiles.h"

#include <fstream>
#include <memory>

namespace {

using namespace benchsupport;

// The system's operations without the two flushes to the disk.
class NoSyncOperations final : public targomat::FileOperations {
public:
    int createTemporary(const targomat::Folder& folder, const std::string& namePrefix, int& handle,
                        std::filesystem::path& created) override {
        return system().createTemporary(folder, namePrefix, handle, created);
    }
    int write(int handle, const char* data, std::size_t size, std::size_t& written) override {
        return system().write(handle, data, size, written);
    }
    // Leaves the handle alone and returns 0, so the writer carries on to the rename as after a
    // flush that worked.
    int flush(int) override { return 0; }
    int close(int handle) override { return system().close(handle); }
    int rename(const targomat::Folder& folder, const std::filesystem::path& from,
               const std::filesystem::path& to) override {
        return system().rename(folder, from, to);
    }
    int remove(const targomat::Folder& folder, const std::filesystem::path& name) override {
        return system().remove(folder, name);
    }

private:
    static targomat::FileOperations& system() { return targomat::systemFileOperations(); }
};

// SkipWithError marks the run as failed but does not leave the calling function: the rest of the
// current pass still runs before the loop ends. The reporter in main() ignores such runs, so their
// row is missing from the table.
void check(bool ok, benchmark::State& state, const char* what) {
    if (!ok)
        state.SkipWithError(what);
}

const bool registered = [] {
    auto project = std::make_shared<targomat::AuctionProject>(typicalProject(10 << 20));
    // The baseline's file gets the size of the whole snapshot, not just of the description in it.
    const std::size_t fileBytes = targomat::buildSnapshot(*project).size();
    // The lambdas below keep a reference to this path after the initializer has ended. That works
    // because scratchDirectory() never destroys it; a local copy captured the same way would
    // dangle.
    const std::filesystem::path& dir = scratchDirectory();

    const auto restore = [project, &dir](benchmark::State& state) {
        // A new project for each pass, so a description left over from an earlier restore cannot
        // satisfy the size check.
        targomat::AuctionProject restored;
        const targomat::SnapshotRestore r =
            targomat::restoreSnapshot(dir / targomat::files::Snapshot, dir, restored, true);
        // Compares only the length of the description, which costs next to nothing inside the
        // timed loop; the contents are not compared.
        check(r.status.ok() && restored.description.size() == project->description.size(), state,
              "restore failed");
        benchmark::DoNotOptimize(restored.description.data());
    };

    compare(
        "snapshot save+restore/10MB",
        [project, &dir, restore, fileBytes](benchmark::State& state) {
            for (auto _ : state) {
                // The save comes first because restore reads the file it has just written in the
                // same directory.
                check(targomat::saveSnapshot(dir, *project).ok(), state, "save failed");
                restore(state);
            }
            // Each pass moves the file's bytes twice, once out and once back, hence the factor 2
            // here and in the other two benchmarks.
            state.SetBytesProcessed(static_cast<std::int64_t>(2 * state.iterations() * fileBytes));
        },
        "fstream write+read/10MB",
        [fileBytes, &dir](benchmark::State& state) {
            const std::string content(fileBytes, 'x');
            const std::filesystem::path path = dir / "plain.txt";
            for (auto _ : state) {
                {
                    // The inner block closes the stream before the file is opened for reading.
                    // Without it, bytes still in the stream's buffer could be missing from what is
                    // read back.
                    std::ofstream out(path, std::ios::binary | std::ios::trunc);
                    out.write(content.data(), static_cast<std::streamsize>(content.size()));
                    check(out.good(), state, "write failed");
                }
                std::ifstream in(path, std::ios::binary);
                // The buffer is allocated anew in every pass, inside the timing, as the restore
                // also starts from an empty project.
                std::string back(fileBytes, '\0');
                in.read(back.data(), static_cast<std::streamsize>(back.size()));
                check(in.gcount() == static_cast<std::streamsize>(fileBytes), state, "read failed");
                benchmark::DoNotOptimize(back.data());
            }
            state.SetBytesProcessed(static_cast<std::int64_t>(2 * state.iterations() * fileBytes));
        },
        2.0);

    compareWith(
        "snapshot save+restore, no fsync/10MB",
        [project, &dir, restore, fileBytes](benchmark::State& state) {
            NoSyncOperations operations;
            for (auto _ : state) {
                // Calls the atomic writer directly in order to pass its own operations. The target
                // is the name that `restore` reads, so the same lambda serves both figures.
                check(targomat::writeFileAtomically(dir / targomat::files::Snapshot,
                                                    targomat::buildSnapshot(*project), operations)
                          .ok(),
                      state, "save failed");
                restore(state);
            }
            state.SetBytesProcessed(static_cast<std::int64_t>(2 * state.iterations() * fileBytes));
        },
        "fstream write+read/10MB", 2.0);
    return true;
}();

} // namespace
