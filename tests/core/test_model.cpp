// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/AuctionProject.h"
#include "model/ColorScheme.h"
#include "model/Cp1250.h"
#include "model/Enumerations.h"
#include "model/Text.h"

#include <gtest/gtest.h>

#include <set>

using namespace targomat;

// Holds the model layer to exact bytes and values: the Windows-1250 codec, the ASCII-only text
// helpers, the path conversion, the starting project, the option lists and the colour schemes.
// Project and list texts are kept in Windows-1250, so their Polish letters appear as hex escapes,
// while the codec and path tests feed UTF-8. The tests share no state: a test that needs a project
// builds its own and changes that.
TEST(Cp1250, EveryByteSurvivesUnicodeRoundTrip) {
    std::string all;
    // The counter is an int: an unsigned char could never reach 256, so the loop would not end.
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    EXPECT_EQ(utf8ToCp1250(cp1250ToUtf8(all)), all);
    EXPECT_EQ(utf16ToCp1250(cp1250ToUtf16(all)), all);
    std::set<char16_t> distinct;
    for (int b = 0; b < 256; ++b)
        distinct.insert(cp1250ToUnicode(static_cast<unsigned char>(b)));
    // No two bytes decode to the same code point, so the encoder never has to choose between two
    // bytes.
    EXPECT_EQ(distinct.size(), 256u);
}

TEST(Cp1250, PolishLettersAndUnassignedBytes) {
    EXPECT_EQ(utf8ToCp1250("ł"), "\xB3");
    EXPECT_EQ(utf8ToCp1250("Zażółć gęślą jaźń"), "Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1");
    EXPECT_EQ(utf8ToCp1250("€"), "\x80");
    // Windows-1250 leaves these five bytes unassigned. They decode to the code point of the same
    // number (0x81 to U+0081), which lets them take part in the round trip too.
    for (int code : {0x81, 0x83, 0x88, 0x90, 0x98})
        EXPECT_EQ(cp1250ToUnicode(static_cast<unsigned char>(code)), static_cast<char16_t>(code));
}

TEST(Cp1250, UnencodableCharactersBecomeCharacterReferences) {
    // The literal is split because a hex escape takes every hex digit that follows: unsplit, the b
    // would be read as part of \xBD.
    EXPECT_EQ(utf8ToCp1250("a\xE2\x82\xBD"
                           "b"),
              "a&#8381;b");                                   // rouble sign
    EXPECT_EQ(utf8ToCp1250("\xF0\x9F\x98\x80"), "&#128512;"); // emoji
    // U+1F600 is two UTF-16 units. The pair must give one reference, and the x after it must stay.
    EXPECT_EQ(utf16ToCp1250(u"\U0001F600x"), "&#128512;x");
    // Bad input is first read as U+FFFD (65533), which Windows-1250 lacks, so it too leaves as a
    // reference.
    EXPECT_EQ(utf8ToCp1250("\xFF"), "&#65533;");                               // malformed UTF-8
    EXPECT_EQ(utf16ToCp1250(std::u16string(1, char16_t(0xD800))), "&#65533;"); // lone surrogate
}

// Only ASCII letters change case: a Windows-1250 letter (0xA5, 0xB9 "Ą", "ą") is a byte like any
// other, and a prefix longer than the text is no match.
TEST(AsciiText, CaseAndBlanks) {
    EXPECT_EQ(lowerAscii("HTTPS://A.PL/\xA5"), "https://a.pl/\xA5");
    EXPECT_EQ(trimAscii(" \t\f\r\nx y\n"), "x y");
    EXPECT_EQ(trimAscii(" \t "), "");
    EXPECT_TRUE(startsWithNoCase("JavaScript:x", "javascript:"));
    EXPECT_FALSE(startsWithNoCase("java", "javascript:"));
    EXPECT_FALSE(equalsNoCase("\xA5", "\xB9"));
    EXPECT_TRUE(equalsNoCase("Content-Type", "content-type"));
    // As the lower-cased text's find: from a place on, the empty part too, never past the end.
    EXPECT_EQ(findNoCase("a: PROGID:x progid:", "progid:"), 3u);
    // Starting at 4 passes over the match at 3 and finds the next at 12.
    EXPECT_EQ(findNoCase("a: PROGID:x progid:", "progid:", 4), 12u);
    EXPECT_EQ(findNoCase("progid", "progid:"), std::string_view::npos);
    EXPECT_EQ(findNoCase("ab", "", 2), 2u);
    EXPECT_EQ(findNoCase("ab", "", 3), std::string_view::npos);
    EXPECT_EQ(findNoCase("\xA5x", "\xB9x"), std::string_view::npos);
}

TEST(AsciiText, PathsAsUtf8RoundTrip) {
    const std::string name = "Sprzeda\xC5\xBC \xC4\x85\xC4\x99/opis.dk";
    EXPECT_EQ(utf8FromPath(pathFromUtf8(name)), name);
    // The slash must act as a separator, not as a character of one long name.
    EXPECT_EQ(pathFromUtf8(name).filename(), pathFromUtf8("opis.dk"));
}

TEST(StartupProject, StartValues) {
    const AuctionProject p = startupProject();
    EXPECT_EQ(p.mainHeader, "Nag\xB3\xF3wek g\xB3\xF3wny");
    EXPECT_EQ(p.descriptionHeader, "Nag\xB3\xF3wek tabeli z opisem");
    EXPECT_EQ(p.shippingCosts[2], "Priorytet - 1z\xB3");
    EXPECT_EQ(p.shippingCosts[3], "");
    for (const Transition* t : {&p.pageEnterTransition, &p.pageExitTransition,
                                &p.siteEnterTransition, &p.siteExitTransition}) {
        EXPECT_EQ(t->effect, 0);
        EXPECT_EQ(t->duration, "1.0");
    }
    EXPECT_EQ(p.backgroundColor, "#E6E9EF");
    EXPECT_EQ(p.descriptionTextColor, "#273D82");
    EXPECT_TRUE(p.askSellerLink && p.gradient && p.blockRightClick);
    EXPECT_FALSE(p.insertGallery || p.useKeywords);
    EXPECT_EQ(p.layout, 0);
    EXPECT_EQ(p.description, "");
    EXPECT_EQ(p.keywords, "");
}

TEST(Enumerations, ListSizesAndExactTexts) {
    EXPECT_EQ(transitionEffectEntries().size(), 26u);
    EXPECT_EQ(backgroundPictureEntries().size(), 22u);
    EXPECT_EQ(bannerEntries().size(), 18u);
    EXPECT_EQ(schemeEntries().size(), 16u);
    EXPECT_EQ(transitionEffectEntries()[25], "losowe");
    // The a is written \x61 because a plain a would be taken as one more digit of \xB3.
    EXPECT_EQ(backgroundPictureEntries()[21], "w\xB3\x61sny");
    EXPECT_EQ(bannerEntries()[17], "w\xB3\x61sny");
    EXPECT_EQ(schemeEntries()[12], "r\xF3\xBFowy");
    EXPECT_EQ(schemeEntries()[15], "w\xB3\x61sny");
}

TEST(ColorSchemes, ApplyOverwritesOnlyTheTenColours) {
    AuctionProject p = startupProject();
    p.backgroundColor = "#123456";
    p.description = "opis";
    p.banner = 5;
    // The expected project is filled by hand through the member pointers. Comparing whole projects
    // then shows that the description and banner 5 stayed as they were.
    AuctionProject expected = p;
    applyColorScheme(p, 3);
    const auto& fields = schemeOrderFields();
    for (std::size_t i = 0; i < fields.size(); ++i)
        expected.*fields[i] = colorSchemes()[3].colors[i];
    EXPECT_EQ(p, expected);
    // Literal colours, since both sides of the comparison above read colorSchemes().
    EXPECT_EQ(p.backgroundColor, "#E1E196");
    EXPECT_EQ(p.mainHeaderTextColor, "#68662D");

    const AuctionProject before = p;
    // Entry 15 ("własny") is in the list but brings no colours; like -1, it leaves the project
    // alone.
    applyColorScheme(p, 15);
    applyColorScheme(p, -1);
    EXPECT_EQ(p, before);
}

TEST(ColorSchemes, EveryValueIsSevenCharacters) {
    for (const ColorScheme& s : colorSchemes())
        for (const HtmlColor& c : s.colors) {
            // ASSERT ends the test before a character is read from a value of the wrong length.
            ASSERT_EQ(c.size(), 7u) << s.name;
            EXPECT_EQ(c[0], '#');
        }
}
