// SPDX-License-Identifier: GPL-3.0-or-later
// Every template of the page filled once with the values it takes: a template that gained or lost
// a placeholder shows here, whichever page reaches it.

#include "generator/Template.h"
#include "generator/Templates.h"

#include <gtest/gtest.h>

#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace targomat {
namespace {

using Getter = const std::string& (*)();

// The kinds of the values in order: 's' a text, 'd' a number; none for a template that is filled
// only to turn its "%%" into "%".
struct Filled {
    // Goes into the trace of a failed check, which is how one row of the table is told from
    // another.
    const char* name;
    // A function to call, not the text itself, so the template is fetched only when the test
    // reaches its row.
    Getter text;
    // One character per placeholder, in the order they stand in the template. "ssd" is filled with
    // "{value 0}", "{value 1}" and 900002. Both the number of characters and their order matter,
    // so a changed template needs its row changed too.
    const char* values;
};

// clang-format off
const Filled filledTemplates[] = {
    {"blendTransition", &templates::blendTransition, "ss"},
    {"revealTransition", &templates::revealTransition, "ssd"},
    {"keywords", &templates::keywords, "s"},
    {"rightClick", &templates::rightClick, "s"},
    {"backgroundAddress", &templates::backgroundAddress, "sd"},
    {"backgroundPiece", &templates::backgroundPiece, "s"},
    {"gradientFill", &templates::gradientFill, "ss"},
    {"gradientFooter", &templates::gradientFooter, "s"},
    {"scrollbarRules", &templates::scrollbarRules, "sssssss"},
    {"style", &templates::style, "ssssssssssssssssssssssssssssssssssssssssssss"},
    {"bannerAddress", &templates::bannerAddress, "sd"},
    {"bannerPiece", &templates::bannerPiece, "s"},
    {"mainHeader", &templates::mainHeader, "ssss"},
    {"leftStripe", &templates::leftStripe, "s"},
    {"rightStripe", &templates::rightStripe, "s"},
    {"contactLeftStripe", &templates::contactLeftStripe, "s"},
    {"contactRightStripe", &templates::contactRightStripe, "s"},
    {"leftColumnTop", &templates::leftColumnTop, "ss"},
    {"leftDescriptionTitle", &templates::leftDescriptionTitle, "sssss"},
    {"rightColumnTop", &templates::rightColumnTop, "ss"},
    {"aboutSellerLeftOpening", &templates::aboutSellerLeftOpening, ""},
    {"aboutSellerRightOpening", &templates::aboutSellerRightOpening, ""},
    {"aboutSellerColumn", &templates::aboutSellerColumn, "sssssdddd"},
    {"contactColumnTitle", &templates::contactColumnTitle, "ssss"},
    {"contactColumnAsk", &templates::contactColumnAsk, "d"},
    {"contactColumnMessenger", &templates::contactColumnMessenger, "ss"},
    {"contactColumnPhone", &templates::contactColumnPhone, "ss"},
    {"accountColumn", &templates::accountColumn, "sssssss"},
    {"termsColumn", &templates::termsColumn, "sssssss"},
    {"shippingColumnTitle", &templates::shippingColumnTitle, "ssss"},
    {"shippingColumnRow", &templates::shippingColumnRow, "ss"},
    {"rowSpacer", &templates::rowSpacer, "s"},
    {"rowAboutSeller", &templates::rowAboutSeller, "ssssdddd"},
    {"rowAskCell", &templates::rowAskCell, "dd"},
    {"rowMessengerCell", &templates::rowMessengerCell, "dss"},
    {"rowPhoneCell", &templates::rowPhoneCell, "dss"},
    {"rowContactBox", &templates::rowContactBox, "ssssssss"},
    {"rowAccountBox", &templates::rowAccountBox, "sssssss"},
    {"rowShippingCell", &templates::rowShippingCell, "sss"},
    {"rowShippingBox", &templates::rowShippingBox, "sssss"},
    {"rowTermsBox", &templates::rowTermsBox, "ssssss"},
    {"centredSpacer", &templates::centredSpacer, ""},
    {"centredAboutSeller", &templates::centredAboutSeller, "ssssdddd"},
    {"centredAskCell", &templates::centredAskCell, "d"},
    {"centredMessengerCell", &templates::centredMessengerCell, "ss"},
    {"centredPhoneCell", &templates::centredPhoneCell, "ss"},
    {"centredContactBox", &templates::centredContactBox, "sssssss"},
    {"centredAccountBox", &templates::centredAccountBox, "ssssss"},
    {"centredFirstShippingCell", &templates::centredFirstShippingCell, "ss"},
    {"centredShippingCell", &templates::centredShippingCell, "ss"},
    {"centredShippingBox", &templates::centredShippingBox, "ssssssss"},
    {"centredTermsBox", &templates::centredTermsBox, "ssssss"},
    {"descriptionLeft", &templates::descriptionLeft, "sssss"},
    {"descriptionRight", &templates::descriptionRight, "ssssssssss"},
    {"descriptionRow", &templates::descriptionRow, "ssssssssss"},
    {"descriptionCentred", &templates::descriptionCentred, "ssssssssss"},
};
// clang-format on

// Appended as they stand: a placeholder or a "%%" would reach the page unfilled.
struct Literal {
    // Shown in the trace when a check on this text fails.
    const char* name;
    Getter text;
};

// The rows are kept by hand: a new fixed text is checked only once it is added here.
const Literal literalTexts[] = {
    {"topSpacer", &templates::topSpacer},
    {"displayScript", &templates::displayScript},
    {"leftColumnClose", &templates::leftColumnClose},
    {"rightColumnClose", &templates::rightColumnClose},
    {"contactColumnClose", &templates::contactColumnClose},
    {"contactColumnEmpty", &templates::contactColumnEmpty},
    {"shippingColumnClose", &templates::shippingColumnClose},
    {"galleryPlaceholder", &templates::galleryPlaceholder},
    {"emptyMainHeaderMessage", &templates::emptyMainHeaderMessage},
    {"informationTitle", &templates::informationTitle},
    {"badAccountNumberMessage", &templates::badAccountNumberMessage},
    {"errorTitle", &templates::errorTitle},
};

// Values that can be found again in the filled text: texts and numbers no template holds.
std::vector<TemplateArg> valuesFor(std::string_view kinds, std::vector<std::string>& texts) {
    // The caller owns the texts and must keep them alive and unchanged for as long as it uses the
    // returned values.
    texts.clear();
    // Without the reserve, a later push_back could move the strings to new storage and leave
    // earlier values pointing at the old one. One text is added per kind, so the reserved room is
    // never exceeded.
    texts.reserve(kinds.size()); // the values point into these texts
    std::vector<TemplateArg> values;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        // The closing brace keeps the texts apart: "{value 1}" is not found inside "{value 10}". A
        // text is added for a number as well and then goes unused, which keeps the index in step
        // with the position.
        texts.push_back("{value " + std::to_string(i) + "}");
        // Anything other than 's' becomes a number, so a mistyped kind is not reported here.
        // Numbers carry their position too: a 'd' at index 5 gives 900005.
        if (kinds[i] == 's')
            values.emplace_back(texts.back());
        else
            values.emplace_back(static_cast<long long>(900000 + i));
    }
    return values;
}

// Gives the value as it is expected to appear in the filled page, with a number in plain decimal
// digits, so that one search serves both kinds.
std::string shown(const TemplateArg& value) {
    return value.isText() ? std::string(value.text()) : std::to_string(value.number());
}

// Each template is filled three times: with exactly its values, with the last one missing and with
// one extra. The first must succeed and show the values in order; the other two must throw
// std::logic_error.
TEST(Templates, EachTakesItsValuesInOrderAndNoOther) {
    for (const Filled& entry : filledTemplates) {
        SCOPED_TRACE(entry.name);
        // Declared before the values that point into it, so it is destroyed after them.
        std::vector<std::string> texts;
        std::vector<TemplateArg> values = valuesFor(entry.values, texts);
        std::string out;
        // An ASSERT leaves the whole test, so a failure here also skips the remaining templates;
        // the EXPECT checks further down let the loop go on.
        ASSERT_NO_THROW(appendTemplate(out, entry.text(), values));
        std::size_t at = 0;
        for (const TemplateArg& value : values) {
            // Each search starts where the previous value was found, so a value that appears only
            // earlier in the text counts as missing. The start need not move past the last match,
            // because no two values are alike.
            at = out.find(shown(value), at);
            ASSERT_NE(at, std::string::npos) << shown(value);
        }

        // Takes whatever is written before the throw; its content is never looked at.
        std::string ignored;
        const std::span<const TemplateArg> all(values);
        // A template without values, such as centredSpacer, has nothing to leave out, and size() -
        // 1 would wrap round to a huge count.
        if (!values.empty()) {
            EXPECT_THROW(appendTemplate(ignored, entry.text(), all.first(all.size() - 1)),
                         std::logic_error);
        }
        // This has to come last: growing the vector may move its elements, after which the span
        // taken above must not be used. For a template with no values, this makes one value where
        // none is expected.
        values.emplace_back("one too many");
        EXPECT_THROW(appendTemplate(ignored, entry.text(), values), std::logic_error);
    }
}

TEST(Templates, LiteralsHoldNoPlaceholder) {
    for (const Literal& entry : literalTexts) {
        SCOPED_TRACE(entry.name);
        const std::string& text = entry.text();
        // An empty text would pass the searches below without proving anything, so it is ruled out
        // separately.
        EXPECT_FALSE(text.empty());
        // Only these three pairs are refused. A single percent sign followed by something else, as
        // in a width of "100%" before a closing quote, is allowed, since these texts are not run
        // through the filling step.
        for (const char* placeholder : {"%s", "%d", "%%"})
            EXPECT_EQ(text.find(placeholder), std::string::npos) << placeholder;
    }
}

} // namespace
} // namespace targomat
