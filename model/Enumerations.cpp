// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/Enumerations.h"

#include "model/ColorScheme.h"
#include "model/Cp1250.h"

#include <initializer_list>
#include <string_view>

namespace targomat {
namespace {

// Supplies the texts of the form's drop-down lists, converted from UTF-8 literals to Windows-1250.
// A project stores only the position of an entry, so the order here is part of the data: an entry
// inserted in the middle changes the meaning of every index after it. Each list is built on its
// first call and then shared by reference.
std::vector<std::string> toCp1250(std::initializer_list<std::string_view> utf8) {
    std::vector<std::string> out;
    out.reserve(utf8.size());
    for (std::string_view s : utf8)
        out.push_back(utf8ToCp1250(s));
    return out;
}

} // namespace

// Entries 0 and 1 must stay where they are, as NoTransition and BlendTransition name them by
// number, and the length must agree with TransitionEffectCount.
const std::vector<std::string>& transitionEffectEntries() {
    static const std::vector<std::string> entries = toCp1250({
        "bez efektu",
        "zmieszaj",
        "czworokąt do środka",
        "czworokąt od środka",
        "okrąg do środka",
        "okrąg od środka",
        "zetrzyj w górę",
        "zetrzyj w dół",
        "zetrzyj w prawo",
        "zetrzyj w lewo",
        "żaluzja pionowa",
        "żaluzja pozioma",
        "szachownica w poprzek",
        "szachownica w dół",
        "rozprosz przypadkowo",
        "zwijanie pionowe",
        "rozwijanie pionowe",
        "zwijanie poziome",
        "rozwijanie poziome",
        "prążki do lewej w dół",
        "prążki do lewej w górę",
        "prążki do prawej w dół",
        "prążki do prawej w górę",
        "losowe pasy poziome",
        "losowe pasy pionowe",
        "losowe",
    });
    return entries;
}

// "własny" must stay last, at index 21, which is CustomBackgroundPicture. A new picture therefore
// moves that constant and BackgroundPictureCount too.
const std::vector<std::string>& backgroundPictureEntries() {
    static const std::vector<std::string> entries = toCp1250({
        "brak obrazu",
        "allegro napis",
        "dodaj do ulubionych",
        "super sprzedawca",
        "gwiazdki allegro",
        "limit / koperta",
        "tylko kup teraz",
        "BCM!",
        "Pewny sprzedawca",
        "Od 1zł!",
        "100% zadowolenia",
        "metalic",
        "szachownica",
        "śruba",
        "urodziny",
        "elektronika",
        "matrix",
        "serca",
        "serce",
        "rozgwiazda",
        "liście",
        "własny",
    });
    return entries;
}

// The same rule holds here: entry 0 is NoBanner and the closing "własny" is CustomBanner, 17.
const std::vector<std::string>& bannerEntries() {
    static const std::vector<std::string> entries = toCp1250({
        "bez bannera",
        "Bez ceny minimalnej",
        "Extra prezent! Nie zastanawiaj się.",
        "Wybierz najlepszy!",
        "100% satysfakcji",
        "BDB towar w niskiej cenie",
        "Gonisz za okazją?",
        "Jedyny taki na Allegro.",
        "Każda minuta się liczy!",
        "Nie ma ryzyka!",
        "Nie kupuj kota w worku!",
        "Nie muszisz ryzykować!",
        "Nie przepłacaj!",
        "Obsługa!",
        "Tygryski lubią mój towar.",
        "Zawsze OK!",
        "Strzel w dziesiątke!",
        "własny",
    });
    return entries;
}

const std::vector<std::string>& schemeEntries() {
    static const std::vector<std::string> entries = [] {
        std::vector<std::string> names;
        // Taking the names from colorSchemes() keeps each list index equal to its scheme index.
        // They are Windows-1250 already and must not be converted a second time.
        for (const ColorScheme& scheme : colorSchemes())
            names.push_back(scheme.name);
        // Lands at index 15, CustomScheme, for which applyColorScheme() changes nothing.
        names.push_back(utf8ToCp1250("własny"));
        return names;
    }();
    return entries;
}

} // namespace targomat
