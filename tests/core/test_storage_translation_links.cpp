// SPDX-License-Identifier: GPL-3.0-or-later
// The links between an offer file and its translations, kept beside them.

#include "model/Text.h"
#include "storage/TranslationLinks.h"

#include "test_storage_support.h"

#include <gtest/gtest.h>

using namespace targomat;
using namespace targomat::testing;

// Links are written through linkTranslation into one tab-separated file, then looked up from both
// ends: translationsOf starts from the main offer, translationLinkOf from the translation. The
// steps build on each other in one folder until the last one overwrites the links file by hand.
// The test itself creates no offer files, so the links rest on names alone.
TEST(TranslationLinks, EachLanguageOnceBesideTheFilesAndAFileKnowsWhoseTranslationItIs) {
    TemporaryDirectory dir;
    const std::filesystem::path main = dir.path() / u8"rower górski.dk";
    const std::filesystem::path czech = translationFileFor(main, "cs-CZ");
    EXPECT_EQ(czech, dir.path() / u8"rower górski (cs-CZ).dk");
    // A name without an extension still gets .dk after the language.
    EXPECT_EQ(translationFileFor(dir / "bez", "hu-HU"), dir / "bez (hu-HU).dk");

    ASSERT_TRUE(linkTranslation(main, "cs-CZ", czech).ok());
    ASSERT_TRUE(linkTranslation(main, "hu-HU", dir.path() / u8"węgierski.dk").ok());
    ASSERT_TRUE(linkTranslation(dir / "inny.dk", "cs-CZ", dir / "inny (cs-CZ).dk").ok());
    // Made again: the newer file is the translation of that language.
    ASSERT_TRUE(linkTranslation(main, "hu-HU", dir.path() / u8"rower górski (hu-HU).dk").ok());
    // Linking hu-HU again drops its old line and adds the new one at the end, hence after inny.dk.
    EXPECT_EQ(readBytes(dir / TranslationLinksFileName),
              "rower górski.dk\tcs-CZ\trower górski (cs-CZ).dk\n"
              "inny.dk\tcs-CZ\tinny (cs-CZ).dk\n"
              "rower górski.dk\thu-HU\trower górski (hu-HU).dk\n");

    const std::vector<TranslationLink> links = translationsOf(main);
    ASSERT_EQ(links.size(), 2U);
    EXPECT_EQ(links[0].language, "cs-CZ");
    EXPECT_EQ(links[1].translation, dir.path() / u8"rower górski (hu-HU).dk");
    const std::optional<TranslationLink> of = translationLinkOf(czech);
    ASSERT_TRUE(of.has_value());
    EXPECT_EQ(of->main, main);
    EXPECT_FALSE(translationLinkOf(main).has_value());

    // A line that names something outside the folder is no link.
    writeBytes(dir / TranslationLinksFileName, "a.dk\tcs-CZ\t../b.dk\n../a.dk\tcs-CZ\tb.dk\nzły\n");
    // The first line fails on its translation, ../b.dk; the next lookup meets the second, whose
    // main file is ../a.dk.
    EXPECT_TRUE(translationsOf(dir / "a.dk").empty());
    EXPECT_FALSE(translationLinkOf(dir / "b.dk").has_value());
}
