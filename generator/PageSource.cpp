// SPDX-License-Identifier: GPL-3.0-or-later

#include "generator/PageSource.h"

#include "model/Cp1250.h"

#include <array>

namespace targomat {

// Names the fields of the form and traces a byte of the page back to the field it came from. The
// caption table is built once, on the first call, and is indexed by the enumerator's value, so its
// entries must keep the order of PageField. The lookup by offset is a plain scan over the recorded
// ranges and falls back to WholePage, so it has an answer for every offset, even with an empty
// list.
const std::string& fieldCaption(PageField field) {
    // As the boxes are labelled on the form, spelling included.
    static const std::array<std::string, PageFieldCount> captions = {
        utf8ToCp1250("cała strona"),
        utf8ToCp1250("Układ strony"),
        utf8ToCp1250("Nagłówek główny"),
        utf8ToCp1250("Nagłówek tabeli z  opisiem"),
        utf8ToCp1250("Opis sprzedawanego przedmiotu"),
        utf8ToCp1250("wstaw galerię"),
        utf8ToCp1250("\"Zadaj pytanie sprzedającemu\""),
        utf8ToCp1250("Telefon"),
        utf8ToCp1250("Gadu-Gadu"),
        utf8ToCp1250("Numer konta"),
        utf8ToCp1250("Regulamin aukcji"),
        utf8ToCp1250("Koszt wysyłki"),
        utf8ToCp1250("Numer sprzedawcy"),
        utf8ToCp1250("dodaj gradient"),
        utf8ToCp1250("zablokuj prawy klawisz myszki"),
        utf8ToCp1250("slowa kluczowe"),
        utf8ToCp1250("Kolory"),
        utf8ToCp1250("Obraz tła"),
        utf8ToCp1250("Kolor tła"),
        utf8ToCp1250("Link aktywny"),
        utf8ToCp1250("Link dwiedzony"),
        utf8ToCp1250("Banner"),
        utf8ToCp1250("Wejście na stronę"),
        utf8ToCp1250("Wyjście ze strony"),
        utf8ToCp1250("Wejście do witryny"),
        utf8ToCp1250("Wyjście z witryny"),
    };
    // The enumerators count up from 0 without gaps, so the value is the index: Phone is 7 and
    // gives "Telefon".
    return captions[static_cast<std::size_t>(field)];
}

// With [0, 100) and [40, 60) recorded, offset 50 gives the field of the second range, as 20 is
// less than 100. The comparison is strict, so of two equally wide ranges the earlier one wins.
PageField fieldAt(const PageSources& sources, std::size_t offset) {
    const PageSource* narrowest = nullptr;
    for (const PageSource& source : sources)
        if (source.begin <= offset && offset < source.end &&
            (narrowest == nullptr || source.end - source.begin < narrowest->end - narrowest->begin))
            narrowest = &source;
    return narrowest != nullptr ? narrowest->field : PageField::WholePage;
}

} // namespace targomat
