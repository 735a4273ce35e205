// SPDX-License-Identifier: GPL-3.0-or-later

#include "BenchSupport.h"

#include "model/Cp1250.h"
#include "storage/RunState.h"

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

namespace benchsupport {

// Keeps the list of figures and the baselines they are held against, and makes the sample project,
// settings and scratch directory the benchmarks work with. Registering only notes a benchmark and
// its goal; the measuring comes later. Benchmark files register from the initialisers of their own
// globals, so the list is a static inside a function: it exists by the first call, whatever order
// the files are initialised in. The sample project in turn draws on the scratch directory and the
// generated description.
std::vector<Comparison>& comparisons() {
    static std::vector<Comparison> all;
    return all;
}

void compare(const std::string& figure, std::function<void(benchmark::State&)> measure,
             const std::string& baseline, std::function<void(benchmark::State&)> measureBaseline,
             double goal) {
    benchmark::RegisterBenchmark(figure.c_str(), measure)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(baseline.c_str(), measureBaseline)->Unit(benchmark::kMicrosecond);
    comparisons().push_back({figure, baseline, goal});
}

// Does not register the baseline again. The pair is tied by name alone, so `baseline` must match
// the earlier registration to the letter, as "parsePage/typical" does for two figures.
void compareWith(const std::string& figure, std::function<void(benchmark::State&)> measure,
                 const std::string& baseline, double goal) {
    benchmark::RegisterBenchmark(figure.c_str(), measure)->Unit(benchmark::kMicrosecond);
    comparisons().push_back({figure, baseline, goal});
}

const std::filesystem::path& scratchDirectory() {
    // Never destroyed, so the clean-up at exit can still use it.
    static const std::filesystem::path* const directory = [] {
        std::filesystem::path base = std::filesystem::temp_directory_path();
        if (const char* chosen = std::getenv("TARGOMAT_BENCH_DIR"); chosen && *chosen)
            base = chosen;
        // The process id keeps runs at the same time apart, and the clean-up removes this
        // subdirectory, not the chosen base.
        auto* dir =
            new std::filesystem::path(base / ("targomat-bench-" + std::to_string(::getpid())));
        std::filesystem::create_directories(*dir);
        std::atexit([] {
            // With an error code remove_all() reports a file system error instead of throwing, and
            // an exception leaving an exit handler would end the program.
            std::error_code ignored;
            std::filesystem::remove_all(scratchDirectory(), ignored);
        });
        return dir;
    }();
    return *directory;
}

std::string description(std::size_t bytes) {
    static const std::vector<std::string> lines = {
        targomat::utf8ToCp1250("<p align=center><b>Sprzedaję zupełnie nowy, nieużywany "
                               "przedmiot</b></p>"),
        targomat::utf8ToCp1250("Stan: <font color=#FF0000>idealny</font>, gwarancja "
                               "producenta 24 miesiące.<br>"),
        targomat::utf8ToCp1250("Wysyłka w ciągu 24 godzin od zaksięgowania wpłaty. Zapraszam "
                               "do licytacji!"),
        "<a href=\"http://example.invalid/galeria\" target=\"_blank\">Zobacz zdjęcia</a><br>",
    };
    std::string text;
    text.reserve(bytes + 128);
    for (std::size_t i = 0; text.size() < bytes; ++i) {
        text += lines[i % lines.size()];
        text += "\r\n";
    }
    // Whole lines, as a seller's text ends: a tag cut in two would take the page after it in.
    text.resize(bytes);
    // Falls back to the last whole line: for 100 bytes, the first line with its CR LF takes 74,
    // the second is cut, and 74 bytes remain. Below 74 no CR LF is left and the cut piece stays.
    if (const std::size_t end = text.rfind("\r\n"); end != std::string::npos)
        text.resize(end + 2);
    return text;
}

targomat::AuctionProject typicalProject(std::size_t descriptionBytes) {
    using targomat::utf8ToCp1250;
    // As a run starts in an empty application directory, every side file read as empty.
    const std::filesystem::path directory = scratchDirectory() / "started";
    std::filesystem::create_directories(directory);
    targomat::RunState run;
    if (!run.start(directory, targomat::RunState::MissingFiles::ReadAsEmpty).empty()) {
        std::fprintf(stderr, "cannot start in %s\n", directory.string().c_str());
        // std::exit() still runs the clean-up that scratchDirectory() registered.
        std::exit(EXIT_FAILURE);
    }
    targomat::AuctionProject p = run.project();
    p.mainHeader = utf8ToCp1250("Aparat cyfrowy — nowy, z gwarancją");
    p.descriptionHeader = utf8ToCp1250("Opis przedmiotu");
    p.description = description(descriptionBytes > 0 ? descriptionBytes : 3000);
    p.phone = "601 234 567";
    p.messengerNumber = "1234567";
    p.accountNumber = "12 3456 7890 1234 5678 9012 3456";
    p.terms = utf8ToCp1250("Płatność w ciągu 7 dni.\r\nWysyłka po zaksięgowaniu wpłaty.");
    p.rightClickMessage = "zablokowane";
    p.keywords = utf8ToCp1250("aparat cyfrowy nowy gwarancja tanio ");
    p.sellerId = 1234567;
    p.banner = 3;
    p.backgroundImage = 5;
    p.pageEnterTransition.effect = 1;
    return p;
}

// The addresses are matched by position, so their order matters. Names under .invalid are reserved
// and never resolve.
targomat::GeneratorSettings typicalSettings() {
    return {"http://example.invalid/obiekty/", "http://example.invalid/banner.swf",
            "http://example.invalid/tlo.gif"};
}

} // namespace benchsupport
