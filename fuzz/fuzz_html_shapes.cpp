// SPDX-License-Identifier: GPL-3.0-or-later
// The shapes that make an HTML parser's work grow faster than its input (attribute floods,
// nesting, formatting tags opened again, tables, html/body tags merged), built from a short
// program in the input so that a few bytes make a page near the 1 MiB bound: each pair of bytes
// is one step, the first picking what to write, the second how much.
//
//   0 a start tag, 1 an end tag (the second byte picks the element); 2 a start tag with as many
//   attributes as the square of the next byte; 3 a word of text; 4 the last step again, as often
//   as the square of the second byte; 5 everything so far twice; 6 the next bytes as they are.
//
// Properties: the pre-scan answers, and a text it lets through is parsed, checked for both sites
// and converted for Allegro within the timeout (libFuzzer's -timeout is the finding); a text it
// refuses is refused by the check and the conversion with the box named.

#include "FuzzSupport.h"

#include "marketplace/AllegroDescription.h"
#include "marketplace/Compliance.h"
#include "marketplace/HtmlTree.h"

#include <array>

using namespace targomat;
using namespace fuzzsupport;

namespace {

constexpr std::array<std::string_view, 24> Tags = {
    "b",    "i",    "font", "a",      "p",        "div",    "table",  "tr",
    "td",   "li",   "ul",   "svg",    "math",     "select", "option", "body",
    "html", "span", "nobr", "button", "template", "dl",     "dd",     "form"};

// A little past the bound, so that the pre-scan's size refusal is reached too.
constexpr std::size_t MostBytes = MaxParsedBytes + 4096;

std::string shape(std::string_view program) {
    std::string html;
    std::string last;
    bool full = false; // a piece did not fit: the page is as large as it gets
    const auto write = [&](const std::string& piece) {
        if (html.size() + piece.size() > MostBytes)
            full = true;
        else
            html += piece;
        last = piece;
    };
    for (std::size_t at = 0; at + 1 < program.size() && !full; at += 2) {
        const auto op = static_cast<unsigned char>(program[at]) % 7;
        const auto arg = static_cast<unsigned char>(program[at + 1]);
        const std::string tag(Tags[arg % Tags.size()]);
        switch (op) {
        case 0:
            write("<" + tag + ">");
            break;
        case 1:
            write("</" + tag + ">");
            break;
        case 2: {
            const std::size_t count =
                at + 2 < program.size() ? static_cast<unsigned char>(program[at + 2]) : 1;
            std::string piece = "<" + tag;
            for (std::size_t i = 0; i < count * count && piece.size() < MostBytes; ++i)
                piece += " a" + std::to_string(i);
            write(piece + ">");
            ++at;
            break;
        }
        case 3:
            write("x ");
            break;
        case 4: {
            const std::string piece = last;
            for (std::size_t i = 0; i < std::size_t{arg} * arg && !full; ++i)
                write(piece);
            break;
        }
        case 5:
            write(std::string(html));
            break;
        default: {
            const std::size_t length = std::min<std::size_t>(arg, program.size() - at - 2);
            write(std::string(program.substr(at + 2, length)));
            at += length;
            break;
        }
        }
    }
    return html;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string html = shape(asText(data, size));
    noteInputSize(html.size()); // the page it makes, not its program
    const std::optional<HtmlRefusal> refusal = htmlRefusal(html);

    const std::vector<Finding> findings = checkPage(html, {}, {Site::Allegro, Site::Ebay});
    const bool unparsed = std::any_of(findings.begin(), findings.end(), [](const Finding& f) {
        return f.construct == Construct::Unparsed && f.verdict == Verdict::Refuses;
    });
    FUZZ_CHECK(unparsed == refusal.has_value());

    AuctionProject project = startedProject();
    project.mainHeader = "Rower";
    project.description = html;
    const allegro::Conversion conversion = allegro::convertProject(project, {});
    FUZZ_CHECK(conversion.unread.has_value() == refusal.has_value());
    if (conversion.unread) {
        FUZZ_CHECK(conversion.outcome == allegro::Outcome::OverLimits);
        FUZZ_CHECK(conversion.unread->field == PageField::Description);
        FUZZ_CHECK(conversion.unread->reason == refusalText(*refusal));
    }
    return 0;
}
