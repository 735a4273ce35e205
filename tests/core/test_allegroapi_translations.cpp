// SPDX-License-Identifier: GPL-3.0-or-later
// The seller's own translations for Allegro's foreign sites against the loopback stand-in: the
// PATCH of each language after the main description, the pictures, Allegro's refusal of one,
// the machine translation given back, and the restore.

// The loopback server is started through POSIX calls; the Windows build runs without these tests.
#ifndef _WIN32

#include "marketplace/AllegroDescription.h"

#include "test_allegro_wired.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace targomat;
using namespace targomat::allegroapi;
using namespace targomat::testing;

namespace {

const json OldDescription = {
    {"sections", {{{"items", {{{"type", "TEXT"}, {"content", "<p>Stary opis</p>"}}}}}}}};
const json CzechMachine = {
    {"sections", {{{"items", {{{"type", "TEXT"}, {"content", "<p>Fotelik Starý popis</p>"}}}}}}}};

json offerWithTranslations() {
    return {{"name", "Rower"},
            {"images", {GalleryPicture}},
            {"description", OldDescription},
            {"translations",
             {{"cs-CZ", {{"description", CzechMachine}, {"type", "AUTO"}, {"title", "Kolo"}}}}}};
}

// The sections of a translation's PATCH read back as a description with the offer's gallery, as
// Allegro checks it.
allegro::ReadDescription sectionsOf(const json& body, const json& gallery) {
    const json description = {{"description", body["description"]["translation"]},
                              {"images", gallery}};
    return allegro::parseJson(description.dump());
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

TEST(AllegroTranslations, EachLanguageGoesAfterTheMainDescriptionWithItsLettersAndTheGalleryKept) {
    Wired wired(signedInConfig({{"101", offerWithTranslations()}}));
    wired.signIn();
    const std::string extra = "https://sklep.example.invalid/tylko-cz.jpg";
    const AuctionProject polish = projectWith("Rower górski, żółty." + img(AllegroPicture));
    AuctionProject czech = projectWith("Horské kolo, žluté: ř ů č ě." + img(AllegroPicture) +
                                       "Druhá část" + img(extra));
    czech.mainHeader = utf8ToCp1250("Horské kolo");
    // A character Windows-1250 lacks is kept as the form keeps it (a character reference), and
    // goes to Allegro as the character, as in the main description.
    AuctionProject hungarian = projectWith("Hegyi kerékpár, sárga: ő ű ж." + img(AllegroPicture));
    hungarian.mainHeader = utf8ToCp1250("Hegyi kerékpár");

    ASSERT_EQ(wired.sender->send(polish, GeneratorSettings(), "101", false).outcome,
              SendOutcome::Sent);
    const DescriptionShape shape = shapeOf(
        prepare(polish, GeneratorSettings(), wired.sender->pictures(), Environment::Production));
    const SendReport cs =
        wired.sender->sendTranslation(czech, GeneratorSettings(), "101", "cs-CZ", false, &shape);
    ASSERT_EQ(cs.outcome, SendOutcome::Sent) << joined(cs.lines);
    const SendReport hu = wired.sender->sendTranslation(hungarian, GeneratorSettings(), "101",
                                                        "hu-HU", false, &shape);
    ASSERT_EQ(hu.outcome, SendOutcome::Sent) << joined(hu.lines);

    const json state = wired.state();
    EXPECT_EQ(state["violations"], json::array());
    const json& offerPatches = state["patches"]["101"];
    ASSERT_EQ(offerPatches.size(), 2U);
    for (const char* language : {"cs-CZ", "hu-HU"}) {
        SCOPED_TRACE(language);
        const json& patches = state["translationPatches"]["101/" + std::string(language)];
        ASSERT_EQ(patches.size(), 1U);
        // Only the description is sent, and it is what the converter makes of the form.
        EXPECT_EQ(patches[0].size(), 1U);
        const allegro::ReadDescription read = sectionsOf(patches[0], offerPatches[1]["images"]);
        ASSERT_EQ(read.outcome, allegro::Outcome::Converted) << read.refusal;
        EXPECT_FALSE(allegro::anyBreach(allegro::validate(read.description)));
    }
    const std::string czechText = state["translationPatches"]["101/cs-CZ"][0].dump();
    EXPECT_NE(czechText.find("Horské kolo, žluté: ř ů č ě."), std::string::npos) << czechText;
    const json hungarianBody = state["translationPatches"]["101/hu-HU"][0];
    const allegro::Conversion expected = allegro::convertProject(hungarian, GeneratorSettings());
    EXPECT_EQ(hungarianBody["description"]["translation"],
              json::parse(allegro::descriptionJson(expected.description)));
    EXPECT_NE(hungarianBody.dump().find("ő ű ж."), std::string::npos) << hungarianBody.dump();

    // The picture only in the Czech form was uploaded once and joined the gallery by a PATCH of
    // the pictures alone; the main description's picture was not uploaded again.
    ASSERT_EQ(state["uploads"].size(), 1U);
    EXPECT_EQ(state["uploads"][0]["url"], extra);
    EXPECT_EQ(
        offerPatches[1],
        json({{"images", {GalleryPicture, AllegroPicture, state["uploads"][0]["location"]}}}));
    // Both differ from the Polish description, and are sent with a note saying how.
    EXPECT_NE(joined(cs.lines).find("tłumaczenie cs-CZ: ma 3 sekcje, opis polski 2."),
              std::string::npos)
        << joined(cs.lines);
    EXPECT_NE(joined(cs.lines).find("tłumaczenie cs-CZ: ma 2 zdjęcia, opis polski 1."),
              std::string::npos);
    EXPECT_EQ(joined(hu.lines).find("opis polski"), std::string::npos) << joined(hu.lines);

    // What stood before: Czech was Allegro's machine translation, Hungarian had none.
    EXPECT_EQ(wired.sender->savedTranslations("101"), (std::vector<std::string>{"cs-CZ", "hu-HU"}));
    ApiResultOf<std::vector<OfferTranslation>> read = wired.client->translations("101", "");
    ASSERT_TRUE(read.ok());
    const std::vector<OfferTranslation>& now = read.value;
    ASSERT_EQ(now.size(), 2U);
    EXPECT_EQ(now[0].language, "cs-CZ");
    EXPECT_EQ(now[0].description, TranslationKind::Own);

    // "Przywróć poprzedni opis" puts back the description and the translations as they were:
    // the machine's Czech text, and no Hungarian of the seller's.
    const SendReport restored = wired.sender->restorePrevious("101");
    ASSERT_EQ(restored.outcome, SendOutcome::Sent) << joined(restored.lines);
    EXPECT_EQ(wired.state()["patches"]["101"].back()["description"], OldDescription);
    read = wired.client->translations("101", "cs-CZ");
    ASSERT_TRUE(read.ok());
    ASSERT_EQ(now.size(), 1U);
    EXPECT_EQ(now[0].description, TranslationKind::Automatic);
    EXPECT_EQ(json::parse(now[0].descriptionJson), CzechMachine);
    EXPECT_EQ(wired.state()["translationDeletes"], json({"101/cs-CZ", "101/hu-HU"}));
    EXPECT_EQ(wired.state()["violations"], json::array());
}

TEST(AllegroTranslations, ARefusedTranslationIsNamedByLanguageSectionAndBoxAndTheOthersGoOn) {
    json offer = offerWithTranslations();
    offer["translationPatch"] = {{"cs-CZ", {"422"}}};
    json config = signedInConfig({{"9", offer}});
    config["errors422"] = {{{"code", "VALIDATION_ERROR"},
                            {"path", "description.translation.sections[1].items[0].content"},
                            {"userMessage", "Tekst je příliš dlouhý."}}};
    Wired wired(config);
    wired.signIn();
    AuctionProject czech = projectWith("První odstavec" + img(AllegroPicture) + "Druhý");
    czech.descriptionHeader = utf8ToCp1250("Popis");
    const SendReport refused =
        wired.sender->sendTranslation(czech, GeneratorSettings(), "9", "cs-CZ", false);
    EXPECT_EQ(refused.outcome, SendOutcome::Refused);
    EXPECT_EQ(exitStatusOf(refused.outcome), 5);
    EXPECT_NE(joined(refused.lines)
                  .find("tłumaczenie cs-CZ: sekcja 2, element 1 (Opis sprzedawanego przedmiotu): "
                        "Tekst je příliš dlouhý."),
              std::string::npos)
        << joined(refused.lines);
    const SendReport slovak =
        wired.sender->sendTranslation(czech, GeneratorSettings(), "9", "sk-SK", false);
    EXPECT_EQ(slovak.outcome, SendOutcome::Sent) << joined(slovak.lines);
    EXPECT_EQ(wired.state()["translationPatches"].size(), 2U);

    // A language Allegro has no site for is refused before anything is asked.
    const SendReport unknown =
        wired.sender->sendTranslation(czech, GeneratorSettings(), "9", "de-DE", false);
    EXPECT_EQ(unknown.outcome, SendOutcome::Invalid);
    EXPECT_NE(joined(unknown.lines).find("cs-CZ (allegro.cz)"), std::string::npos);
    EXPECT_EQ(wired.state()["violations"], json::array());
}

TEST(AllegroTranslations, TheMachineTranslationComesBackAndAnUnreadableListChangesNothing) {
    json offer = offerWithTranslations();
    offer["translations"]["cs-CZ"]["type"] = "MANUAL";
    Wired wired(signedInConfig({{"5", offer}, {"6", {{"translationsAnswer", "html"}}}}));
    wired.signIn();
    const SendReport machine = wired.sender->machineTranslation("5", "cs-CZ");
    ASSERT_EQ(machine.outcome, SendOutcome::Sent) << joined(machine.lines);
    EXPECT_EQ(wired.state()["translationDeletes"], json({"5/cs-CZ"}));
    // What the seller had is kept: a restore sends it again, even when the description saved
    // beside it is one that cannot be put back.
    ASSERT_EQ(wired.sender->savedTranslations("5"), std::vector<std::string>{"cs-CZ"});
    writeBytes(wired.run.allegroFile(allegroapi::files::previous(Environment::Production, "5")),
               R"({"offer":"5","description":{"sections":[]},"images":[]})");
    const SendReport restored = wired.sender->restorePrevious("5");
    EXPECT_EQ(restored.outcome, SendOutcome::FileFailure);
    EXPECT_NE(joined(restored.lines).find("nie ma żadnej sekcji"), std::string::npos);
    EXPECT_NE(joined(restored.lines).find("tłumaczenie cs-CZ: przywrócono własne tłumaczenie."),
              std::string::npos)
        << joined(restored.lines);
    EXPECT_FALSE(wired.state()["patches"].contains("5"));
    EXPECT_EQ(wired.state()["translationPatches"]["5/cs-CZ"][0]["description"]["translation"],
              CzechMachine);

    // A list that is not Allegro's (a portal's page) is never saved as what stood before.
    const SendReport unreadable = wired.sender->sendTranslation(
        projectWith("Popis"), GeneratorSettings(), "6", "cs-CZ", false);
    EXPECT_EQ(unreadable.outcome, SendOutcome::Unreadable);
    EXPECT_EQ(exitStatusOf(unreadable.outcome), 6);
    EXPECT_FALSE(wired.state()["translationPatches"].contains("6/cs-CZ"));
    EXPECT_TRUE(wired.sender->savedTranslations("6").empty());
}

} // namespace

#endif
