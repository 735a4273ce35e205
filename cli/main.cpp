// SPDX-License-Identifier: GPL-3.0-or-later
// targomat-cli: the page the program would put on the clipboard after restoring a snapshot,
// without opening the window, and the check of that page against the marketplaces' rules. It
// only reads; the one file it may write is --output (sending to Allegro, "allegro send", keeps
// its own files in the folder "allegro" of the program's directory).

#include "cli/AllegroCommand.h"
#include "cli/CheckCommand.h"
#include "cli/CliStartup.h"
#include "cli/CliSupport.h"
#include "generator/PageGenerator.h"
#include "model/AuctionProject.h"
#include "model/Cp1250.h"
#include "targomat/BuildConfig.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
// windows.h first: shellapi.h needs its types.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#endif

namespace {

using namespace targomat;
using namespace targomat::cli;
namespace fs = std::filesystem;

// Printed by run() for a leading --help and handed by parseGenerate() to parseOptions. The option
// names, defaults and exit codes are written out by hand, so a change to the option lists in
// parseGenerate() needs one here too.
constexpr std::string_view HelpText =
    R"(Użycie: targomat-cli generate [--app-dir KATALOG] [--snapshot PLIK] [--seller-id N]
                             [--site ebay] [--output PLIK] [--utf8]
       targomat-cli check [--site allegro|ebay] [--app-dir KATALOG] [--snapshot PLIK]

Tworzy kod strony aukcji tak, jak przycisk "Utwórz aukcję!" programu Targomat po
odczytaniu zapisanych danych (schowek.dk), i wypisuje go na standardowe wyjście
w kodowaniu Windows-1250.

Opcje:
  --app-dir KATALOG  katalog z plikami blokada.dk, dane.dk, sprzedawca.dk
                     i slowa_kluczowe.txt; domyślnie ten sam, którego używa
                     okno programu: katalog pliku wykonywalnego, a gdy nie
                     można w nim pisać, katalog danych użytkownika
                     ($XDG_DATA_HOME/targomat, zwykle ~/.local/share/targomat;
                     w Windows %APPDATA%\Targomat)
  --snapshot PLIK    plik z zapisanymi danymi (domyślnie KATALOG/schowek.dk)
  --seller-id N      numer sprzedawcy (liczba od 0 do 2147483647) zamiast
                     zapisanego w sprzedawca.dk
  --site ebay        wersja dla eBay: ten sam wygląd bez tego, co eBay odrzuca
                     lub ukrywa; pominięte elementy są wypisywane na standardowe
                     wyjście błędów
  --output PLIK      zapisuje kod do pliku zamiast na standardowe wyjście
  --utf8             kod w UTF-8 zamiast Windows-1250
  --help             wyświetla ten opis
  --version          wyświetla numer wersji programu

Brakujący plik blokada.dk, dane.dk, sprzedawca.dk lub slowa_kluczowe.txt liczy
się jako pusty. Program niczego nie tworzy ani nie zmienia; zapisuje tylko plik
podany w --output.

Kody wyjścia:
  0  kod utworzony (także po ostrzeżeniu o numerze konta)
  1  kod nie został utworzony (pusty nagłówek główny; wersja dla eBay także
     wtedy, gdy strona jest za duża albo za głęboko zagnieżdżona, by ją przeczytać)
  2  błędne argumenty albo błąd odczytu lub zapisu pliku

Opis sekcyjny dla Allegro: targomat-cli allegro --help
Wysyłanie opisu do oferty na Allegro: targomat-cli allegro send --help
Zgodność strony z zasadami Allegro i eBay: targomat-cli check --help
)";

// Filled option by option in parseGenerate() and then only read by generate().
struct GenerateOptions {
    StartOptions start;
    std::optional<fs::path> output;
    bool utf8 = false;
    bool ebay = false;
};

// An empty result means generate() may go on; a value is the exit status to end with at once.
std::optional<int> parseGenerate(const std::vector<std::string_view>& args,
                                 GenerateOptions& options) {
    // Options of the first list reach the callback with a value, which it dereferences; the flag
    // in the second list is handled without touching it.
    return parseOptions(
        args, {"--app-dir", "--snapshot", "--seller-id", "--output", "--site"}, {"--utf8"},
        HelpText, [&](std::string_view name, std::optional<std::string_view> value) {
            // A new flag needs its own branch ahead of the last one, which dereferences the value.
            // The order of the two --site branches matters too: "ebay" is taken first, so any
            // other site, "allegro" included, ends in the error.
            if (name == "--utf8")
                options.utf8 = true;
            else if (name == "--output")
                options.output = pathArgument(*value);
            else if (name == "--site" && *value == "ebay")
                options.ebay = true;
            else if (name == "--site")
                return std::optional<int>(argumentError(
                    "nieznana witryna \"" + std::string(*value) + "\"; dostępna: ebay"));
            else
                return takeStartOption(options.start, name, *value);
            // Spelled out because the lambda's return type is deduced: every return has to have
            // the type std::optional<int>, which std::nullopt does not.
            return std::optional<int>();
        });
}

int generate(const std::vector<std::string_view>& args, const char* argv0) {
    GenerateOptions options;
    if (const std::optional<int> done = parseGenerate(args, options))
        return *done;
    const std::optional<RunState> loaded = loadStartupProject(
        options.start.appDirectory, options.start.snapshot, options.start.sellerId, argv0);
    if (!loaded)
        return ExitFailure;
    // Both references are used until the page is built, so `loaded` has to stay in scope that
    // long.
    const AuctionProject& project = loaded->project();
    const GeneratorSettings& settings = loaded->generatorSettings();

    std::optional<std::string> page;
    if (options.ebay) {
        // The page comes back through the last argument; a returned value is an exit status and
        // means there is none to write.
        if (const std::optional<int> failed = ebayPage(project, settings, page))
            return *failed;
    } else {
        GeneratedPage run = generatePage(project, settings);
        // Printed before the page is looked at, so the messages appear even when no page was made.
        printMessages(run.messages);
        page = std::move(run.page);
    }
    // A refusal has its own status, so that scripts can tell it from bad arguments or a file
    // error.
    if (!page)
        return ExitRefused;
    // The page is held as Windows-1250 and converted only here: "ą" is the byte B9 without --utf8
    // and C4 85 with it.
    return writeResult(options.utf8 ? cp1250ToUtf8(*page) : *page, options.output);
}

// `args` starts at the command, without the program name. Each command gets the whole list, its
// own name still at index 0.
int run(const std::vector<std::string_view>& args, const char* argv0) {
    // Has to come first, as everything below reads args[0].
    if (args.empty())
        return argumentError("brak polecenia; dostępne polecenia: generate, allegro, check");
    if (args[0] == "--help" || args[0] == "-h") {
        // Written by length, not as a printf format: the text contains "%APPDATA%".
        std::fwrite(HelpText.data(), 1, HelpText.size(), stdout);
        return ExitDone;
    }
    if (args[0] == "--version") {
        std::printf("targomat-cli %s\n%s\n", build::Version, build::LicenceNoticeUtf8);
        return ExitDone;
    }
    if (args[0] == "generate")
        return generate(args, argv0);
    if (args[0] == "allegro")
        return runAllegro(args, argv0);
    if (args[0] == "check")
        return runCheck(args, argv0);
    return argumentError("nieznane polecenie \"" + std::string(args[0]) +
                         "\"; dostępne polecenia: generate, allegro, check");
}

} // namespace

int main(int argc, char** argv) {
    // Owns the text that the views below point into, so it must not change once they are made.
    std::vector<std::string> arguments;
#ifdef _WIN32
    // The page goes out byte for byte; messages are UTF-8, and so are the arguments, taken from
    // the wide command line rather than the ANSI code page.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY); // messages end in LF, as on every system
    SetConsoleOutputCP(CP_UTF8);
    int count = 0;
    // If the split fails, the list stays empty and run() reports a missing command.
    if (wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count); wide != nullptr) {
        for (int i = 1; i < count; ++i) {
            // With a length of -1 the size counts the closing NUL: "ąb" gives 4, so the string
            // gets 3 bytes. A failed conversion gives 0 and an empty string.
            const int size =
                WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
            std::string utf8(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
            // The NUL of this call lands on the string's own terminator, one past its last
            // character. An empty argument has size 1 and needs no second call.
            if (size > 1)
                WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, utf8.data(), size, nullptr, nullptr);
            // Added even when empty, so that later arguments keep their positions.
            arguments.push_back(std::move(utf8));
        }
        // CommandLineToArgvW returns one block, freed as a whole.
        LocalFree(wide);
    }
#else
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
#endif
    const std::vector<std::string_view> views(arguments.begin(), arguments.end());
    // argc may be 0, and then the commands get a null argv0.
    return runReportingErrors([&] { return run(views, argc > 0 ? argv[0] : nullptr); });
}
