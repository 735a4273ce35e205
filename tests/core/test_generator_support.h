// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Helpers shared by the page generator's tests.
#include "generator/PageGenerator.h"
#include "model/AuctionProject.h"
#include "model/ColorScheme.h"
#include "model/Cp1250.h"

#include <string>
#include <utility>
#include <vector>

namespace targomat::testing {

// Fixed settings for tests, so expected text can be written out in full. The three addresses are
// given by position: the first is a folder and ends in a slash, the other two each name one file.
inline GeneratorSettings exampleSettings() {
    return {"http://www.example.pl/obiekty/", "http://www.example.pl/moj_banner.swf",
            "http://www.example.pl/moje_tlo.gif"};
}

// Every box filled; each layout with its own colour scheme, pictures and options so that the
// four fixtures between them cover gradient on and off, own and built-in pictures, the gallery
// marker on and off, quotes in the keywords and every kind of transition.
inline AuctionProject realisticProject(int layout) {
    // Fields that a case below doesn't assign keep their startup value. The row layout, for
    // instance, sets only siteExitTransition, so its other three transitions are whatever
    // startupProject gave them.
    AuctionProject p = startupProject();
    // There is no default branch: a layout outside the four cases gets the startup project with
    // only layout and askSellerLink changed.
    switch (layout) {
    case LeftColumnLayout:
        // The scheme goes in before the case's own fields, so a value assigned further down wins
        // over anything the scheme may have set. The four cases use schemes 4, 14, 12 and 1; keep
        // them different so that the fixtures don't share colours.
        applyColorScheme(p, 4);
        // Texts with Polish letters or a long dash are converted because the literals are UTF-8:
        // "ó" takes two bytes there and one in code page 1250. Plain ASCII texts are the same
        // bytes in both and are assigned directly.
        p.mainHeader = utf8ToCp1250("Rower górski – okazja!");
        p.descriptionHeader = utf8ToCp1250("Opis przedmiotu");
        p.description = utf8ToCp1250("<p align=\"center\">Sprzedam <b>rower</b> w bardzo dobrym "
                                     "stanie.</p>\r\n<br>Rama: aluminium, koła 26\".");
        p.phone = "601 234 567";
        p.messengerNumber = "1234567";
        p.accountNumber = "12 3456 7890 1234 5678 9012 3456";
        p.terms = utf8ToCp1250(
            "Wysyłka w ciągu 3 dni od wpłaty.\r\nProszę o kontakt po zakończeniu aukcji.");
        p.shippingCosts = {utf8ToCp1250("Za pobraniem - 13zł"),
                           utf8ToCp1250("Wpłata na konto - 8zł"), utf8ToCp1250("Priorytet - 1zł"),
                           utf8ToCp1250("Odbiór osobisty - 0zł")};
        p.insertGallery = false;
        p.gradient = true;
        p.blockRightClick = true;
        p.rightClickMessage = "zablokowane";
        p.keywords = utf8ToCp1250("rower górski shimano ");
        p.sellerId = 1234567;
        // The one fixture that assigns all four transitions, each with a different number and with
        // its time written as text with a decimal point.
        p.pageEnterTransition = {1, "1.0"};
        p.pageExitTransition = {25, "2.5"};
        p.siteEnterTransition = {2, "0.5"};
        p.siteExitTransition = {0, "1.0"};
        p.backgroundImage = 5;
        p.banner = 3;
        break;
    case RowLayout:
        applyColorScheme(p, 14);
        p.mainHeader = utf8ToCp1250("Telefon Nokia 3310 – kultowy!");
        p.descriptionHeader = utf8ToCp1250("Szczegóły oferty");
        // The marker stands on a line of its own between two line breaks. This is the only
        // description that holds it and the only case that sets insertGallery, so the two should
        // change together.
        p.description = "Telefon w stanie <i>idealnym</i>.\r\n<GALERIA>\r\nBateria trzyma 5 dni.";
        p.phone = "+48 22 123 45 67";
        p.messengerNumber = "7654321";
        p.accountNumber = "PL61109010140000071219812874";
        p.terms = utf8ToCp1250("Płatność <b>przelewem</b> lub za pobraniem.");
        // The last entry carries no price, unlike every other shipping text in the four fixtures,
        // which ends in an amount after a dash.
        p.shippingCosts = {utf8ToCp1250("List polecony - 7zł"), utf8ToCp1250("Kurier - 15zł"),
                           utf8ToCp1250("Paczka - 10zł"), utf8ToCp1250("Odbiór osobisty")};
        p.insertGallery = true;
        p.gradient = false;
        p.blockRightClick = false;
        // The message stays filled while blockRightClick is off, so a test can tell whether the
        // flag, and not the mere presence of a text, decides.
        p.rightClickMessage = "zablokowane";
        p.keywords = "telefon \"nokia\" 3310 ";
        p.sellerId = 987654;
        p.siteExitTransition = {13, "3.0"};
        p.backgroundImage = 21;
        p.banner = 17;
        break;
    case RightColumnLayout:
        applyColorScheme(p, 12);
        p.mainHeader = "Sukienka wieczorowa";
        p.descriptionHeader = "Opis sukienki";
        p.description = utf8ToCp1250(
            "Sukienka <font color=\"#AA005D\">różowa</font>, rozmiar 38.\r\nNoszona raz.");
        p.phone = "500 600 700";
        p.messengerNumber = "11223344";
        p.accountNumber = "61 1090 1014 0000 0712 1981 2874";
        p.terms = utf8ToCp1250("Zwrot w ciągu 14 dni.");
        p.shippingCosts = {utf8ToCp1250("Za pobraniem - 13zł"),
                           utf8ToCp1250("Wpłata na konto - 8zł"), utf8ToCp1250("Priorytet - 1zł"),
                           utf8ToCp1250("List - 5zł")};
        p.insertGallery = false;
        p.gradient = true;
        p.blockRightClick = true;
        p.rightClickMessage = utf8ToCp1250("Nie kopiuj zdjęć!");
        p.keywords = "";
        p.sellerId = 42;
        p.pageEnterTransition = {20, "2.0"};
        p.siteEnterTransition = {1, "1.0"};
        p.siteExitTransition = {7, "0.3"};
        p.backgroundImage = 20;
        p.banner = 16;
        break;
    case CentredLayout:
        applyColorScheme(p, 1);
        p.mainHeader = "Zegarek kieszonkowy";
        p.descriptionHeader = "Opis zegarka";
        p.description = "Zegarek z <u>1920</u> roku.\r\nChodzi bez zarzutu.";
        p.phone = "12 345 67 89";
        p.messengerNumber = "55555";
        p.accountNumber = "61109010140000071219812874";
        p.terms = utf8ToCp1250("Licytując akceptujesz regulamin.\r\nWysyłka po wpłacie.");
        p.shippingCosts = {utf8ToCp1250("Za pobraniem - 13zł"),
                           utf8ToCp1250("Wpłata na konto - 8zł"), utf8ToCp1250("Priorytet - 1zł"),
                           utf8ToCp1250("Kurier - 20zł")};
        p.insertGallery = false;
        p.gradient = true;
        p.blockRightClick = true;
        p.rightClickMessage = utf8ToCp1250("Zdjęcia chronione");
        p.keywords = "zegarek antyk srebro ";
        p.sellerId = 3141592;
        p.pageEnterTransition = {14, "1.5"};
        p.pageExitTransition = {1, "0.8"};
        p.backgroundImage = 12;
        p.banner = 9;
        break;
    }
    // Set after the switch so that it holds for every layout value, including one that no case
    // handles.
    p.layout = layout;
    p.askSellerLink = true;
    return p;
}

// The search compares bytes and minds case, so a part with Polish letters must be in the same
// encoding as the text. An empty part is found in any text.
inline bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Occurrences of `part`, overlapping ones included.
inline std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    // Moving on by one character, not by the length of the part, is what lets matches overlap:
    // "aa" in "aaaa" counts 3. An empty part matches at each position and at the end, so "abc"
    // gives 4, and the loop still stops.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

} // namespace targomat::testing
