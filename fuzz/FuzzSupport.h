// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Helpers shared by the fuzz targets: the property check, a private scratch directory and
// projects whose every field is recognisable, so a reader that touches a field it should leave
// alone shows.

#include "model/AuctionProject.h"
#include "model/Enumerations.h"
#include "storage/ProjectFiles.h"
#include "storage/RunState.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

// A violated property is a finding: libFuzzer keeps the input that led here.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "property violated: %s (%s:%d)\n", #condition, __FILE__,          \
                         __LINE__);                                                                \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

namespace fuzzsupport {

inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// One directory per process (parallel jobs must not share files), on tmpfs where there is one so
// that the many small writes stay cheap.
inline const std::filesystem::path& scratchDirectory() {
    // Never destroyed, so the clean-up at exit can still use it.
    static const std::filesystem::path* const directory = [] {
        std::error_code error;
        std::filesystem::path base = "/dev/shm";
        if (!std::filesystem::is_directory(base, error))
            base = std::filesystem::temp_directory_path();
        auto* dir =
            new std::filesystem::path(base / ("targomat-fuzz-" + std::to_string(::getpid())));
        std::filesystem::create_directories(*dir, error);
        if (error) {
            std::fprintf(stderr, "cannot create %s\n", dir->c_str());
            std::abort();
        }
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(scratchDirectory(), ignored);
        });
        return dir;
    }();
    return *directory;
}

// The project as a run of the program starts in an empty application directory, every side file
// read as empty. Made once: the targets start from it on every input.
inline const targomat::AuctionProject& startedProject() {
    static const targomat::AuctionProject project = [] {
        const std::filesystem::path directory = scratchDirectory() / "started";
        std::filesystem::create_directories(directory);
        targomat::RunState run;
        FUZZ_CHECK(run.start(directory, targomat::RunState::MissingFiles::ReadAsEmpty).empty());
        return run.project();
    }();
    return project;
}

// Puts the fuzz input on disk as it stands (a fixture, not a save of the program).
inline std::filesystem::path putFile(const std::string& name, std::string_view content) {
    const std::filesystem::path path = scratchDirectory() / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.close();
    FUZZ_CHECK(out.good());
    return path;
}

inline void removeFile(const std::filesystem::path& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

// Every field differs from the start-up project and from the other marked project, indexes stay
// inside their lists.
inline targomat::AuctionProject markedProject(char tag) {
    using namespace targomat;
    AuctionProject p;
    const std::string t(1, tag);
    int i = 0;
    for (Transition* tr : {&p.pageEnterTransition, &p.pageExitTransition, &p.siteEnterTransition,
                           &p.siteExitTransition}) {
        tr->effect = (tag + i) % TransitionEffectCount;
        tr->duration = t + std::to_string(i++);
    }
    for (HtmlColor* c :
         {&p.backgroundColor, &p.activeLinkColor, &p.visitedLinkColor, &p.tableBorderColor,
          &p.tableTextColor, &p.headerTextColor, &p.mainHeaderTextColor, &p.tableFillColor,
          &p.descriptionTextColor, &p.mainHeaderBackgroundColor})
        *c = "#" + t + std::to_string(i++);
    for (std::string* s :
         {&p.mainHeader, &p.descriptionHeader, &p.description, &p.phone, &p.messengerNumber,
          &p.accountNumber, &p.terms, &p.rightClickMessage, &p.keywords})
        *s = t + "-text-" + std::to_string(i++);
    for (std::string& s : p.shippingCosts)
        s = t + "-ship-" + std::to_string(i++);
    const bool odd = (tag & 1) != 0;
    p.insertGallery = odd;
    p.askSellerLink = !odd;
    p.gradient = odd;
    p.blockRightClick = !odd;
    p.useKeywords = odd;
    p.layout = tag % 4;
    p.backgroundImage = (tag + 3) % BackgroundPictureCount;
    p.banner = (tag + 5) % BannerCount;
    p.scheme = (tag + 7) % SchemeEntryCount;
    p.sellerId = tag * 1000;
    return p;
}

// The project data file and the snapshot keep the list indexes valid whatever they read.
inline bool indexesValid(const targomat::AuctionProject& p) {
    using namespace targomat;
    auto in = [](int value, int count) {
        return value >= 0 && value < count;
    };
    return in(p.layout, 4) && in(p.scheme, SchemeEntryCount) &&
           in(p.backgroundImage, BackgroundPictureCount) && in(p.banner, BannerCount) &&
           in(p.pageEnterTransition.effect, TransitionEffectCount) &&
           in(p.pageExitTransition.effect, TransitionEffectCount) &&
           in(p.siteEnterTransition.effect, TransitionEffectCount) &&
           in(p.siteExitTransition.effect, TransitionEffectCount);
}

// Lines of a file as every reader counts them: each LF ends one, a last line without one counts
// too. Written here on its own so the readers' line splitting is checked, not reused.
inline std::size_t countLines(std::string_view content, std::size_t maxLines) {
    std::size_t lines = 0;
    std::size_t start = 0;
    while (start < content.size() && lines < maxLines) {
        ++lines;
        const std::size_t lf = content.find('\n', start);
        if (lf == std::string_view::npos)
            break;
        start = lf + 1;
    }
    return lines;
}

// Line `n` (from 0) without its line end; empty when the content has fewer lines.
inline std::string_view lineAt(std::string_view content, std::size_t n) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t lf = content.find('\n', start);
        if (lf == std::string_view::npos)
            return {};
        start = lf + 1;
    }
    std::string_view line = content.substr(std::min(start, content.size()));
    line = line.substr(0, line.find('\n'));
    if (line.size() < content.size() - start && !line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

// Copies the field of one file line from one project to another.
using FieldCopy = void (*)(const targomat::AuctionProject& from, targomat::AuctionProject& to);
#define FUZZ_FIELD(member)                                                                         \
    [](const targomat::AuctionProject& from, targomat::AuctionProject& to) {                       \
        to.member = from.member;                                                                   \
    }

// The project data file, line by line.
inline const FieldCopy projectDataFields[9] = {
    FUZZ_FIELD(askSellerLink),
    FUZZ_FIELD(phone),
    FUZZ_FIELD(messengerNumber),
    FUZZ_FIELD(accountNumber),
    FUZZ_FIELD(terms),
    FUZZ_FIELD(shippingCosts[0]),
    FUZZ_FIELD(shippingCosts[1]),
    FUZZ_FIELD(shippingCosts[2]),
    FUZZ_FIELD(shippingCosts[3]),
};

// The snapshot file, line by line.
inline const FieldCopy snapshotFields[38] = {
    FUZZ_FIELD(mainHeaderTextColor),
    FUZZ_FIELD(mainHeader),
    FUZZ_FIELD(descriptionHeader),
    FUZZ_FIELD(askSellerLink),
    FUZZ_FIELD(phone),
    FUZZ_FIELD(messengerNumber),
    FUZZ_FIELD(accountNumber),
    FUZZ_FIELD(terms),
    FUZZ_FIELD(shippingCosts[0]),
    FUZZ_FIELD(shippingCosts[1]),
    FUZZ_FIELD(shippingCosts[2]),
    FUZZ_FIELD(shippingCosts[3]),
    FUZZ_FIELD(descriptionTextColor),
    FUZZ_FIELD(description),
    FUZZ_FIELD(insertGallery),
    FUZZ_FIELD(gradient),
    FUZZ_FIELD(blockRightClick),
    FUZZ_FIELD(useKeywords),
    FUZZ_FIELD(layout),
    FUZZ_FIELD(scheme),
    FUZZ_FIELD(backgroundImage),
    FUZZ_FIELD(backgroundColor),
    FUZZ_FIELD(activeLinkColor),
    FUZZ_FIELD(visitedLinkColor),
    FUZZ_FIELD(mainHeaderBackgroundColor),
    FUZZ_FIELD(tableTextColor),
    FUZZ_FIELD(headerTextColor),
    FUZZ_FIELD(tableBorderColor),
    FUZZ_FIELD(tableFillColor),
    FUZZ_FIELD(banner),
    FUZZ_FIELD(pageEnterTransition.effect),
    FUZZ_FIELD(pageExitTransition.effect),
    FUZZ_FIELD(siteEnterTransition.effect),
    FUZZ_FIELD(siteExitTransition.effect),
    FUZZ_FIELD(pageEnterTransition.duration),
    FUZZ_FIELD(pageExitTransition.duration),
    FUZZ_FIELD(siteEnterTransition.duration),
    FUZZ_FIELD(siteExitTransition.duration),
};

#undef FUZZ_FIELD

// `project` with the fields of the first `lines` entries of `fields` taken from `source`.
template <std::size_t N>
targomat::AuctionProject withFields(targomat::AuctionProject project, const FieldCopy (&fields)[N],
                                    const targomat::AuctionProject& source, std::size_t lines = N) {
    for (std::size_t i = 0; i < lines && i < N; ++i)
        fields[i](source, project);
    return project;
}

// Keeps the largest input (or text made of it) the run tried and prints it when the run ends, so
// a run can say how large its inputs got ("largest input tried: N bytes", read by scripts/fuzz).
inline std::size_t& largestInput() {
    static std::size_t largest = [] {
        std::atexit(
            [] { std::fprintf(stderr, "largest input tried: %zu bytes\n", largestInput()); });
        return std::size_t{0};
    }();
    return largest;
}
inline void noteInputSize(std::size_t size) {
    largestInput() = std::max(largestInput(), size);
}

// A project from the input: the first 38 lines are a snapshot (every field of the form),
// everything after them is free HTML added to the description, line breaks included.
inline targomat::AuctionProject snapshotWithHtml(std::string_view content) {
    std::size_t restStart = 0;
    for (int i = 0; i < 38 && restStart < content.size(); ++i) {
        const std::size_t lf = content.find('\n', restStart);
        restStart = lf == content.npos ? content.size() : lf + 1;
    }
    targomat::AuctionProject project = startedProject();
    targomat::parseSnapshot(content.substr(0, restStart), project);
    project.description += content.substr(restStart);
    return project;
}

} // namespace fuzzsupport
