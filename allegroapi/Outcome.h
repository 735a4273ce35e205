// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// How a send (or a restore) ended, in one table that the command-line tool and the window both
// read: the exit status, how bad it is within a batch and the window's first line of the result.

#include "model/ExitStatus.h"

#include <iterator>
#include <string_view>

namespace targomat::allegroapi {

enum class SendOutcome {
    Sent,
    DryRun,          // nothing sent: the body and the pictures are in the report
    EmptyMainHeader, // the converter refused the project
    OverLimits,      // over Allegro's limits (sections, size, 16 pictures): nothing sent
    Invalid,         // the validator found a breach: nothing sent
    BadPicture,      // a local picture is not a whole picture or too small: nothing uploaded
    PictureRefused,  // Allegro refused a picture: the offer was not changed
    Refused,         // Allegro refused the change (its errors in the report)
    SignIn,          // not signed in, or the sign-in failed
    Unreadable,      // the offer's answer was not an offer: nothing uploaded or changed
    Network,         // no answer; the offer is as it was (or the operation's end is unknown)
    Cancelled,
    FileFailure, // a file of the run could not be read or written
    Unexpected,  // the program itself failed on the way: what reached Allegro is not known
};

struct OutcomeInfo {
    SendOutcome outcome;
    int exitStatus;
    // Within a batch the worst failure sets the exit status; sign-in and network failures stop
    // a batch from doing anything, a refused offer is one offer's trouble.
    int severity;
    std::string_view text; // UTF-8, the window's first line of the result
};

inline constexpr OutcomeInfo Outcomes[] = {
    {SendOutcome::Sent, ExitDone, 0, "Wysłano. Opis jest na ofercie:"},
    {SendOutcome::DryRun, ExitDone, 0, "Sprawdzono opis; nic nie wysłano."},
    {SendOutcome::EmptyMainHeader, ExitRefused, 1, "Nie wysłano: nagłówek główny jest pusty."},
    {SendOutcome::OverLimits, ExitOverLimits, 2, "Nie wysłano: opis przekracza limity Allegro."},
    {SendOutcome::Invalid, ExitOverLimits, 2, "Nie wysłano: opis nie spełnia zasad Allegro."},
    {SendOutcome::BadPicture, ExitOverLimits, 2,
     "Nie wysłano: zdjęcie nie nadaje się do wgrania. Oferta jest bez zmian."},
    {SendOutcome::PictureRefused, ExitAllegroRefused, 3,
     "Nie wysłano: Allegro nie przyjęło zdjęcia. Oferta jest bez zmian."},
    {SendOutcome::Refused, ExitAllegroRefused, 3, "Allegro odrzuciło zmianę oferty:"},
    {SendOutcome::FileFailure, ExitFailure, 4, "Nie wysłano: błąd pliku programu."},
    {SendOutcome::SignIn, ExitNoConnection, 5,
     "Nie wysłano: zaloguj się do Allegro („Konto Allegro...”)."},
    {SendOutcome::Unreadable, ExitNoConnection, 5,
     "Nie wysłano: nie można odczytać oferty. Oferta jest bez zmian."},
    {SendOutcome::Network, ExitNoConnection, 5, "Nie wysłano: brak odpowiedzi Allegro."},
    {SendOutcome::Cancelled, ExitNoConnection, 5, "Przerwano."},
    {SendOutcome::Unexpected, ExitFailure, 4,
     "Nie dokończono: błąd programu. Sprawdź ofertę na Allegro, zanim wyślesz opis jeszcze raz."},
};

// A restore ends as Sent; its line says what was sent: the window follows it with the offer's
// link, the command-line tool with the offer's number.
inline constexpr std::string_view RestoredText = "Przywrócono poprzedni opis oferty";

constexpr const OutcomeInfo& outcomeInfo(SendOutcome outcome) {
    for (const OutcomeInfo& info : Outcomes)
        if (info.outcome == outcome)
            return info;
    return Outcomes[std::size(Outcomes) - 1];
}

constexpr int exitStatusOf(SendOutcome outcome) {
    return outcomeInfo(outcome).exitStatus;
}
constexpr int severityOf(SendOutcome outcome) {
    return outcomeInfo(outcome).severity;
}

} // namespace targomat::allegroapi
