// SPDX-License-Identifier: GPL-3.0-or-later
// The page generator on a project decoded from the input: the first 38 lines are a snapshot (so
// texts hold CR LF line breaks as the form gives them), the following lines the right-click
// text, the keyword text, the seller id, the three object addresses and, when it is a number, a
// layout value that may lie outside 0..3.
//
// Properties: generating twice gives the same bytes and the same messages; the project and the
// settings are left unchanged; an empty main header is refused with its one message; the
// account warning comes exactly for a non-empty number of a bad length; the description is in
// the page verbatim, followed by the gallery placeholder when the gallery option is off.

#include "FuzzSupport.h"

#include "generator/PageGenerator.h"
#include "model/Cp1250.h"
#include "storage/ProjectFiles.h"

#include <charconv>
#include <utility>
#include <vector>

using namespace targomat;
using namespace fuzzsupport;

namespace {

template <typename Number> bool parseNumber(std::string_view text, Number& value) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

struct Decoded {
    AuctionProject project = startedProject();
    GeneratorSettings settings;
};

Decoded decode(std::string_view content) {
    Decoded d;
    std::size_t restStart = 0;
    for (int i = 0; i < 38 && restStart < content.size(); ++i) {
        const std::size_t lf = content.find('\n', restStart);
        restStart = lf == content.npos ? content.size() : lf + 1;
    }
    parseSnapshot(content.substr(0, restStart), d.project);
    const std::string_view rest = content.substr(restStart);
    const std::size_t lines = countLines(rest, 7);
    std::string* const texts[] = {&d.project.rightClickMessage,
                                  &d.project.keywords,
                                  nullptr,
                                  &d.settings.objectsBaseAddress,
                                  &d.settings.customBannerAddress,
                                  &d.settings.customBackgroundAddress};
    for (std::size_t i = 0; i < lines && i < 6; ++i) {
        if (texts[i] != nullptr)
            *texts[i] = std::string(lineAt(rest, i));
        else
            (void)parseNumber(lineAt(rest, i), d.project.sellerId);
    }
    if (lines == 7)
        (void)parseNumber(lineAt(rest, 6), d.project.layout);
    return d;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string refusal = utf8ToCp1250("Pole \"Nagłówek główny\" nie może być puste!");
    static const std::string information = "Informacja";
    static const std::string accountWarning = utf8ToCp1250("Błędny format rachunku");
    static const std::string error = utf8ToCp1250("Błąd");
    static const std::string placeholder = "<br> <br> <tt> <GALERIA> </tt> </td> </tr> <br> <br>";

    const Decoded input = decode(asText(data, size));
    const AuctionProject& project = input.project;
    const GeneratorSettings& settings = input.settings;
    const AuctionProject projectBefore = project;
    const GeneratorSettings settingsBefore = settings;

    GeneratedPage firstRun = generatePage(project, settings);
    const std::optional<std::string>& page = firstRun.page;
    const Messages& first = firstRun.messages;
    FUZZ_CHECK(project == projectBefore);
    FUZZ_CHECK(settings == settingsBefore);

    const GeneratedPage again = generatePage(project, settings);
    FUZZ_CHECK(page == again.page);
    FUZZ_CHECK(first == again.messages);

    if (project.mainHeader.empty()) {
        FUZZ_CHECK(!page.has_value());
        FUZZ_CHECK((first == Messages{{refusal, information}}));
        return 0;
    }
    FUZZ_CHECK(page.has_value());
    FUZZ_CHECK(!page->empty() && page->front() == ' ');

    const bool hasBody = project.layout >= 0 && project.layout <= 3;
    const std::size_t accountLength = project.accountNumber.size();
    const bool badAccount = accountLength != 0 && (accountLength < 20 || accountLength > 35);
    if (hasBody && badAccount)
        FUZZ_CHECK((first == Messages{{accountWarning, error}}));
    else
        FUZZ_CHECK(first.empty());

    if (hasBody) {
        const std::string described =
            project.description + (project.insertGallery ? std::string() : placeholder);
        FUZZ_CHECK(page->find(described) != std::string::npos);
    }
    return 0;
}
