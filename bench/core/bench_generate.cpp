// SPDX-License-Identifier: GPL-3.0-or-later
// generatePage for a typical project and with 1 MB and 10 MB descriptions, against memcpy of the
// fragment's size into a buffer that is already there.

#include "BenchSupport.h"

#include "generator/PageGenerator.h"

#include <cstring>
#include <memory>

namespace {

using namespace benchsupport;

// The project and settings are held by shared pointers because the registered functions run long
// after this call has returned, and copying the functions must not copy a 10 MB description.
void registerCase(const std::string& label, std::size_t descriptionBytes) {
    auto project = std::make_shared<targomat::AuctionProject>(typicalProject(descriptionBytes));
    auto settings = std::make_shared<targomat::GeneratorSettings>(typicalSettings());
    // One page is generated up front only for its size, which the baseline copies and both sides
    // report as their bytes.
    const std::size_t fragment = generatePage(*project, *settings).page->size();

    compare(
        "generatePage/" + label,
        [project, settings, fragment](benchmark::State& state) {
            for (auto _ : state) {
                targomat::GeneratedPage run = generatePage(*project, *settings);
                benchmark::DoNotOptimize(run.page->data());
            }
            state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fragment));
            state.counters["fragment_bytes"] = static_cast<double>(fragment);
        },
        "memcpy/" + label,
        [fragment](benchmark::State& state) {
            std::vector<char> from(fragment, 'x');
            // Filling the buffer here touches its memory before the timing starts, so the baseline
            // measures the copy alone.
            std::vector<char> to(fragment);
            for (auto _ : state) {
                std::memcpy(to.data(), from.data(), fragment);
                benchmark::DoNotOptimize(to.data());
                // Makes the compiler treat the copied bytes as read; otherwise it could drop the
                // memcpy.
                benchmark::ClobberMemory();
            }
            state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fragment));
            state.counters["fragment_bytes"] = static_cast<double>(fragment);
        },
        3.0);
}

// Initializing this constant registers the cases before main() runs them. The sizes are powers of
// two: 10 << 20 is 10,485,760 bytes.
const bool registered = [] {
    registerCase("typical", 0);
    registerCase("1MB", 1 << 20);
    registerCase("10MB", 10 << 20);
    return true;
}();

} // namespace
