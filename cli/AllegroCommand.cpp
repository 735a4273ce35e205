// SPDX-License-Identifier: GPL-3.0-or-later
// targomat-cli allegro: the project of a snapshot as Allegro's sections description (JSON), the
// sheet of the other tabs, and the check of a description made elsewhere.

#include "cli/AllegroCommand.h"

#include "cli/AllegroClient.h"
#include "cli/CliStartup.h"
#include "cli/CliSupport.h"
#include "marketplace/AllegroDescription.h"
#include "storage/AtomicFile.h"

#include <filesystem>
#include <optional>
#include <string>

namespace targomat::cli {
namespace {

namespace fs = std::filesystem;

// Turns a saved project into Allegro's JSON description, or checks a JSON description made
// elsewhere, and reports the result through the exit status. The arguments are first tested for a
// client command, which goes to the loaded module with its arguments untouched; the rest are
// parsed here into one set of options. A conversion then runs in a fixed order: load the project,
// convert it, print the findings, write the JSON, and last the sheet. Each step returns early on
// failure, so no output file is written before the conversion has been accepted.
constexpr std::string_view HelpText =
    R"(Użycie: targomat-cli allegro [--app-dir KATALOG] [--snapshot PLIK] [--output PLIK]
                            [--sheet PLIK]
       targomat-cli allegro --check PLIK

Tworzy opis sekcyjny oferty Allegro (JSON w UTF-8) z tych samych danych, z których
przycisk "Utwórz aukcję!" tworzy stronę: z pliku zapisanych danych (schowek.dk)
i plików w katalogu programu. Wypisuje obiekt
{"description":{"sections":[...]},"images":[...]} na standardowe wyjście.
Uwagi o tym, co zmieniono lub pominięto, trafiają na standardowe wyjście błędów,
po jednej w wierszu.

Opcje:
  --app-dir KATALOG  katalog z plikami programu; domyślnie ten sam, którego
                     używa okno programu (jak w targomat-cli generate)
  --snapshot PLIK    plik z zapisanymi danymi (domyślnie KATALOG/schowek.dk)
  --output PLIK      zapisuje JSON do pliku zamiast na standardowe wyjście
  --sheet PLIK       zapisuje arkusz "Pozostałe zakładki" (telefon, konto,
                     koszty wysyłki, regulamin: treści do innych zakładek
                     oferty) jako tekst w UTF-8, gdy JSON został już zapisany
  --check PLIK       sprawdza opis w JSON przygotowany gdzie indziej i wypisuje
                     każde naruszenie zasad Allegro z miejscem, np. sekcja 1,
                     element 1 (description.sections[0].items[0]), oraz uwagi
                     o tym, co Allegro pominie (odstępy, nieznane pola)
  --help             wyświetla ten opis

Program niczego nie zmienia w katalogu programu; zapisuje tylko pliki podane
w --output i --sheet.

Wysyłanie opisu prosto do oferty na Allegro: targomat-cli allegro send --help
(logowanie: targomat-cli allegro login --help, wylogowanie:
targomat-cli allegro logout --help).

Kody wyjścia:
  0  opis zapisany (uwagi są tylko ostrzeżeniami); przy --check: opis poprawny
     (mogą być uwagi)
  1  nic nie zapisano: pusty nagłówek główny
  2  błędne argumenty albo błąd odczytu lub zapisu pliku
  3  nic nie zapisano: opis przekracza ograniczenia Allegro (sekcje, rozmiar,
     zdjęcia) albo jest za duży, za głęboko zagnieżdżony lub ma za wiele
     atrybutów, by go przeczytać; przy --check: opis niezgodny z zasadami Allegro
)";

// What the arguments asked for. An unset path means the option was not given: without `output` the
// JSON goes to standard output, without `sheet` no sheet is made, and a set `check` replaces the
// conversion altogether.
struct Options {
    StartOptions start;
    std::optional<fs::path> output;
    std::optional<fs::path> sheet;
    std::optional<fs::path> check;
};

// Returns the exit status when the arguments end the run (help or an error).
std::optional<int> parseArguments(const std::vector<std::string_view>& args, Options& options) {
    if (const std::optional<int> done = parseOptions(
            args, {"--app-dir", "--snapshot", "--output", "--sheet", "--check"}, {}, HelpText,
            [&options](std::string_view name, std::optional<std::string_view> value) {
                // `value` is dereferenced without a test here and below, so the options handled by
                // this callback must be ones that take a value.
                if (name == "--app-dir" || name == "--snapshot")
                    return takeStartOption(options.start, name, *value);
                // The last branch takes whatever name is left, which is --check only as long as
                // the list above holds these five options; a new one needs a branch of its own or
                // its path would land in `check`.
                std::optional<fs::path>& target = name == "--output"  ? options.output
                                                  : name == "--sheet" ? options.sheet
                                                                      : options.check;
                target = pathArgument(*value);
                return std::optional<int>();
            },
            "allegro"))
        return done;
    // Tested after the whole line is parsed, so the order of the options does not matter: "--check
    // a.json --sheet b.txt" and the reverse both end here.
    if (options.check &&
        (options.start.appDirectory || options.start.snapshot || options.output || options.sheet))
        return argumentError("opcja --check nie łączy się z innymi opcjami", "allegro");
    return std::nullopt;
}

int check(const fs::path& file) {
    std::string json;
    if (FileStatus read = readWholeFile(file, json); !read) {
        printFileError(read);
        return ExitFailure;
    }
    allegro::ReadDescription read = allegro::parseJson(json);
    // Without a converted description there is nothing to validate, so the refusal is the only
    // line printed.
    if (read.outcome != allegro::Outcome::Converted) {
        printUtf8("targomat-cli: " + read.refusal);
        return ExitOverLimits;
    }
    // Remarks from reading come first and the rule check adds to them, so one list gives both the
    // printed lines and the exit status.
    std::vector<allegro::ValidationFinding> findings = std::move(read.warnings);
    for (allegro::ValidationFinding& finding : allegro::validate(read.description))
        findings.push_back(std::move(finding));
    for (const allegro::ValidationFinding& finding : findings)
        printUtf8(allegro::findingLine(finding));
    // Remarks alone do not fail the check: two remarks and no breach print two lines and give
    // ExitDone, while one breach among them gives ExitOverLimits.
    return allegro::anyBreach(findings) ? ExitOverLimits : ExitDone;
}

} // namespace

// The client test has to come before the parsing, since a word such as "send" is not among the
// options accepted here.
int runAllegro(const std::vector<std::string_view>& args, const char* argv0) {
    if (isAllegroClientCommand(args))
        return runAllegroClient(args, argv0);
    Options options;
    if (const std::optional<int> done = parseArguments(args, options))
        return *done;
    if (options.check)
        return check(*options.check);

    const std::optional<RunState> loaded =
        loadStartupProject(options.start.appDirectory, options.start.snapshot, std::nullopt, argv0);
    if (!loaded)
        return ExitFailure;
    const allegro::Conversion conversion =
        allegro::convertProject(loaded->project(), loaded->generatorSettings());
    // Returns before the findings are printed, so an empty main header yields just its refusal.
    if (conversion.outcome == allegro::Outcome::EmptyMainHeader) {
        printUtf8("targomat-cli: " + conversion.refusal);
        return ExitRefused;
    }
    for (const allegro::Finding& finding : conversion.findings)
        printUtf8(std::string(fieldCaptionUtf8(finding.field)) + ": " + finding.text);
    // Comes after the findings, so the user also sees what was changed or left out in a
    // description that is still over the limits.
    if (conversion.outcome == allegro::Outcome::OverLimits) {
        printUtf8("targomat-cli: " + conversion.refusal);
        return ExitOverLimits;
    }

    // The sheet only follows a written description, so a failed --output leaves no sheet that
    // seems to belong to it.
    if (const int written =
            writeResult(allegro::toJson(conversion.description) + "\n", options.output);
        written != ExitDone || !options.sheet)
        return written;
    // Reached only with `sheet` set and the JSON written. A failure here becomes the exit status,
    // but the JSON already written stays.
    return writeResult(allegro::otherTabsSheet(conversion.otherTabs), options.sheet);
}

} // namespace targomat::cli
