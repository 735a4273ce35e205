// SPDX-License-Identifier: GPL-3.0-or-later
// The whole start-up loading: the side files and the snapshot, each made from a part of the
// input, read as the window reads them (missing files created) and as the command-line tool does
// (nothing created). Whatever the files hold, both give the same project, the indexes stay in
// their lists, and the page can be made from the result.

#include "FuzzSupport.h"

#include "generator/PageGenerator.h"
#include "storage/ProjectFiles.h"
#include "storage/RunState.h"

#include <iterator>
#include <optional>
#include <vector>

using namespace targomat;
using namespace fuzzsupport;

namespace {

// The input is cut at 0xFF bytes into the files' contents; a missing part leaves its file out.
std::vector<std::optional<std::string_view>> parts(std::string_view input, std::size_t count) {
    std::vector<std::optional<std::string_view>> result(count);
    std::size_t start = 0;
    for (std::size_t i = 0; i < count && start <= input.size(); ++i) {
        const std::size_t cut = input.find('\xFF', start);
        const std::size_t end = cut == input.npos ? input.size() : cut;
        if (end > start || cut != input.npos)
            result[i] = input.substr(start, end - start);
        if (cut == input.npos)
            break;
        start = cut + 1;
    }
    return result;
}

struct Loaded {
    RunState run;
    std::vector<FileError> errors;
    SnapshotRestore restored;
};

Loaded load(const std::filesystem::path& directory, RunState::MissingFiles missing) {
    Loaded l;
    l.errors = l.run.start(directory, missing);
    l.restored = l.run.restoreSnapshot();
    return l;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* const names[] = {files::RightClickText, files::ObjectAddresses, files::SellerId,
                                 files::Keywords, files::Snapshot};
    const auto contents = parts(asText(data, size), std::size(names));
    std::filesystem::path directory = scratchDirectory() / "app";
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
    std::filesystem::create_directories(directory);
    for (std::size_t i = 0; i < std::size(names); ++i)
        if (contents[i])
            putFile(std::string("app/") + names[i], *contents[i]);

    const Loaded tool = load(directory, RunState::MissingFiles::ReadAsEmpty);
    const Loaded window = load(directory, RunState::MissingFiles::Create);
    FUZZ_CHECK(tool.errors.empty() && window.errors.empty());
    // Only the tool reports a missing snapshot; the window makes it empty, which restores nothing.
    FUZZ_CHECK(tool.restored.status.ok() == contents[4].has_value());
    FUZZ_CHECK(window.restored.status.ok());
    const AuctionProject& toolProject = tool.run.project();
    const AuctionProject& windowProject = window.run.project();
    FUZZ_CHECK(buildSnapshot(toolProject) == buildSnapshot(windowProject));
    FUZZ_CHECK(toolProject.rightClickMessage == windowProject.rightClickMessage);
    FUZZ_CHECK(tool.run.rightClickText() == window.run.rightClickText());
    FUZZ_CHECK(toolProject.keywords == windowProject.keywords);
    FUZZ_CHECK(toolProject.sellerId == windowProject.sellerId);
    FUZZ_CHECK(buildObjectAddresses(tool.run.generatorSettings()) ==
               buildObjectAddresses(window.run.generatorSettings()));
    FUZZ_CHECK(indexesValid(windowProject));
    // The window created the files that were missing, empty.
    for (std::size_t i = 0; i < 2; ++i)
        FUZZ_CHECK(std::filesystem::is_regular_file(directory / names[i]));

    (void)generatePage(windowProject, window.run.generatorSettings());
    return 0;
}
