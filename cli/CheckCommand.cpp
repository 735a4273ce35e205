// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/CheckCommand.h"

#include "cli/CliStartup.h"
#include "cli/CliSupport.h"
#include "marketplace/Compliance.h"
#include "marketplace/EbayPage.h"
#include "model/Cp1250.h"

#include <cstdio>
#include <optional>
#include <string>

namespace targomat::cli {

namespace {

// Restores the seller's saved form and tells, one tab-separated line per finding, what Allegro and
// eBay would do with the page generated from it. runCheck parses the options, loads the project,
// runs the rules for the chosen sites and joins the findings into one text. That text stays in
// Windows-1250 until it is converted once for standard output, while messages go to standard
// error, so a pipe receives findings only. ebayPage serves a caller that wants the eBay page
// itself and prints its messages the same way.
constexpr std::string_view HelpText =
    R"(Użycie: targomat-cli check [--site allegro|ebay] [--app-dir KATALOG] [--snapshot PLIK]
                          [--seller-id N]

Sprawdza, co dzisiejsze Allegro i eBay zrobią ze stroną, którą utworzyłby przycisk
"Utwórz aukcję!" po odczytaniu zapisanych danych (schowek.dk), i wypisuje
ustalenia, po jednym w wierszu, w UTF-8, pola rozdzielone tabulatorem:

  serwis  werdykt  pole formularza  element  powód (źródło)

Werdykty: "odrzuca" (oferta zostanie odrzucona), "usuwa" (nie będzie widoczne),
"narusza zasady" (widoczne, ale wbrew zasadom serwisu), "bez skutku" (dzisiejsze
przeglądarki to pomijają). Kodu większego niż 1 MiB, zagnieżdżonego głębiej niż
na 512 poziomów albo z ponad 500 atrybutami w jednym znaczniku (200 000 razem)
program nie czyta: wypisuje pole, rozmiar i powód. Allegro jest mierzone na
polach, z których powstaje opis w sekcjach, eBay na całej stronie.

Opcje:
  --site allegro|ebay  tylko ten serwis (domyślnie oba)
  --app-dir KATALOG    katalog z plikami programu, jak w poleceniu generate
  --snapshot PLIK      plik z zapisanymi danymi (domyślnie KATALOG/schowek.dk)
  --seller-id N        numer sprzedawcy zamiast zapisanego w sprzedawca.dk
  --help               wyświetla ten opis

Kody wyjścia:
  0  żaden serwis nie odrzuci oferty
  1  kod nie został utworzony (pusty nagłówek główny)
  2  błędne argumenty albo błąd odczytu pliku
  4  co najmniej jeden serwis odrzuci ofertę
)";

// One line of the output, in Windows-1250 until it is printed.
std::string findingLine(const Finding& f) {
    std::string what = f.what;
    // \xD7 is the multiplication sign in Windows-1250, so three equal findings end in "(3×)" once
    // the line is converted; a single one gets no count.
    if (f.count > 1)
        what += " (" + std::to_string(f.count) + "\xD7)";
    // The column order is the one HelpText promises to scripts that split on tabs; change both
    // together.
    return std::string(siteName(f.site)) + '\t' + verdictName(f.verdict) + '\t' +
           fieldCaption(f.field) + '\t' + what + '\t' + f.reason + " (" + f.source + ")\n";
}

// The lines about what the page for eBay leaves out.
void printLeftOut(const std::vector<LeftOut>& leftOut) {
    // The Polish literal is UTF-8 in the source and is converted first, because printCp1250 takes
    // the joined line as Windows-1250.
    for (const LeftOut& left : leftOut)
        printCp1250(utf8ToCp1250("Pominięto (") + fieldCaption(left.field) + "): " + left.what +
                    (left.count > 1 ? " (" + std::to_string(left.count) + "\xD7)" : ""));
}

} // namespace

// The returned status is nullopt on every path here, so a caller learns of a refusal from an empty
// `page`.
std::optional<int> ebayPage(const AuctionProject& project, const GeneratorSettings& settings,
                            std::optional<std::string>& page) {
    EbayPage ebay = generateEbayPage(project, settings);
    printMessages(ebay.messages);
    printLeftOut(ebay.leftOut);
    page = std::move(ebay.page);
    return std::nullopt;
}

int runCheck(const std::vector<std::string_view>& args, const char* argv0) {
    StartOptions start;
    // --site replaces this list instead of adding to it, so the last one given wins.
    std::vector<Site> sites = {Site::Allegro, Site::Ebay};
    if (const std::optional<int> done =
            parseOptions(args, {"--app-dir", "--snapshot", "--seller-id", "--site"}, {}, HelpText,
                         [&](std::string_view name, std::optional<std::string_view> value) {
                             // takeStartOption reads whatever is neither --app-dir nor --snapshot
                             // as a seller's number, so --site has to be told apart first. `value`
                             // is always set, since this command has no flags.
                             if (name != "--site")
                                 return takeStartOption(start, name, *value);
                             const std::optional<Site> site = siteFromName(*value);
                             if (!site)
                                 return std::optional<int>(
                                     argumentError("nieznany serwis \"" + std::string(*value) +
                                                   "\"; dostępne: allegro, ebay"));
                             sites = {*site};
                             return std::optional<int>();
                         }))
        return *done;

    const std::optional<RunState> loaded =
        loadStartupProject(start.appDirectory, start.snapshot, start.sellerId, argv0);
    if (!loaded)
        return ExitFailure;

    const ComplianceReport report =
        checkProject(loaded->project(), loaded->generatorSettings(), sites);
    // The generator's messages (a refusal, the account warning), as generate prints them.
    printMessages(report.messages);
    // Without a generated page there is nothing to judge: the reason is already on standard error
    // and standard output stays empty.
    if (!report.generated)
        return ExitRefused;
    std::string lines;
    for (const Finding& finding : report.findings)
        lines += findingLine(finding);
    const bool refused = anyRefused(report.findings);
    // A failed write outranks the verdict, so a list cut short is not taken for a complete one.
    if (const int written = writeResult(cp1250ToUtf8(lines), std::nullopt); written != ExitDone)
        return written;
    return refused ? ExitSiteRefuses : ExitDone;
}

} // namespace targomat::cli
