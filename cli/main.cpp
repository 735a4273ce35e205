// targomat-cli: the page the program would put on the clipboard after restoring a snapshot,
// without opening the window. It only reads; the one file it may write is --output.

#include "generator/PageGenerator.h"
#include "model/AuctionProject.h"
#include "model/ColorScheme.h"
#include "model/Cp1250.h"
#include "storage/AppFiles.h"
#include "storage/AtomicFile.h"
#include "storage/FileStatus.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
// windows.h first: shellapi.h needs its types.
#ifndef NOMINMAX
#define NOMINMAX // keep std::min and std::numeric_limits::max usable
#endif
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#endif

namespace {

using namespace targomat;
namespace fs = std::filesystem;

constexpr int ExitGenerated = 0;
constexpr int ExitRefused = 1;
constexpr int ExitFailure = 2;

constexpr std::string_view HelpText =
    R"(Użycie: targomat-cli generate [--app-dir KATALOG] [--snapshot PLIK] [--seller-id N]
                             [--output PLIK] [--utf8]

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
  --output PLIK      zapisuje kod do pliku zamiast na standardowe wyjście
  --utf8             kod w UTF-8 zamiast Windows-1250
  --help             wyświetla ten opis

Brakujący plik blokada.dk, dane.dk, sprzedawca.dk lub slowa_kluczowe.txt liczy
się jako pusty. Program niczego nie tworzy ani nie zmienia; zapisuje tylko plik
podany w --output.

Kody wyjścia:
  0  kod utworzony (także po ostrzeżeniu o numerze konta)
  1  kod nie został utworzony (pusty nagłówek główny)
  2  błędne argumenty albo błąd odczytu lub zapisu pliku
)";

void printUtf8(std::string_view utf8) {
    std::fwrite(utf8.data(), 1, utf8.size(), stderr);
    std::fputc('\n', stderr);
}

void printCp1250(std::string_view text) {
    printUtf8(cp1250ToUtf8(text));
}

int argumentError(std::string_view utf8) {
    printUtf8("targomat-cli: " + std::string(utf8));
    printUtf8("Opis użycia: targomat-cli --help");
    return ExitFailure;
}

struct Options {
    std::optional<fs::path> appDirectory;
    std::optional<fs::path> snapshot;
    std::optional<std::int32_t> sellerId;
    std::optional<fs::path> output;
    bool utf8 = false;
};

fs::path pathArgument(std::string_view text) {
    return fs::path(std::u8string(text.begin(), text.end()));
}

// Returns the exit status when the arguments end the run (help or an error).
std::optional<int> parseArguments(const std::vector<std::string_view>& args, Options& options) {
    if (args.empty())
        return argumentError("brak polecenia; dostępne polecenie: generate");
    if (args[0] == "--help" || args[0] == "-h") {
        std::fwrite(HelpText.data(), 1, HelpText.size(), stdout);
        return ExitGenerated;
    }
    if (args[0] != "generate")
        return argumentError("nieznane polecenie \"" + std::string(args[0]) +
                             "\"; dostępne polecenie: generate");
    for (std::size_t i = 1; i < args.size(); ++i) {
        std::string_view name = args[i];
        std::optional<std::string_view> value;
        if (const std::size_t equals = name.find('=');
            name.starts_with("--") && equals != name.npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        if (name == "--help" || name == "-h") {
            std::fwrite(HelpText.data(), 1, HelpText.size(), stdout);
            return ExitGenerated;
        }
        if (name == "--utf8") {
            if (value)
                return argumentError("opcja --utf8 nie przyjmuje wartości");
            options.utf8 = true;
            continue;
        }
        const bool known = name == "--app-dir" || name == "--snapshot" || name == "--seller-id" ||
                           name == "--output";
        if (!known && !name.starts_with("-"))
            return argumentError("nieoczekiwany argument \"" + std::string(args[i]) + "\"");
        if (!known)
            return argumentError("nieznana opcja \"" + std::string(args[i]) + "\"");
        if (!value) {
            if (i + 1 >= args.size())
                return argumentError("brak wartości opcji " + std::string(name));
            value = args[++i];
        }
        if (value->empty())
            return argumentError("pusta wartość opcji " + std::string(name));
        if (name == "--app-dir") {
            options.appDirectory = pathArgument(*value);
        } else if (name == "--snapshot") {
            options.snapshot = pathArgument(*value);
        } else if (name == "--output") {
            options.output = pathArgument(*value);
        } else {
            std::int32_t id = 0;
            if (!parseSellerId(*value, id))
                return argumentError("niepoprawny numer sprzedawcy \"" + std::string(*value) +
                                     "\": oczekiwano liczby całkowitej od 0 do 2147483647");
            options.sellerId = id;
        }
    }
    return std::nullopt;
}

int run(const std::vector<std::string_view>& args, const char* argv0) {
    Options options;
    if (const std::optional<int> done = parseArguments(args, options))
        return *done;

    const fs::path appDirectory =
        options.appDirectory ? *options.appDirectory
                             : resolveAppDirectory(runningExecutableDirectory(argv0), false);
    {
        std::error_code error;
        const fs::file_status status = fs::status(appDirectory, error);
        int reason = 0;
        if (status.type() == fs::file_type::not_found)
            reason = ENOENT;
        else if (error)
            reason = error.value();
        else if (status.type() != fs::file_type::directory)
            reason = ENOTDIR;
        if (reason != 0) {
            const auto name = appDirectory.u8string();
            printUtf8("targomat-cli: Nie można otworzyć katalogu \"" +
                      std::string(name.begin(), name.end()) + "\": " +
                      cp1250ToUtf8(describeFileErrorReason(
                          std::error_code(reason, std::generic_category()))) +
                      ".");
            return ExitFailure;
        }
    }

    // As the window starts: entry 0 in every list, scheme 0, then the side files.
    AuctionProject project;
    selectStartEntries(project);
    applyColorScheme(project, project.scheme);
    GeneratorSettings settings;
    const StartupFiles startup = loadStartupFiles(appDirectory, project, settings, false);
    for (const FileError& error : startup.errors)
        printUtf8("targomat-cli: " + FileStatus(error).messageUtf8());
    if (!startup.errors.empty())
        return ExitFailure;
    if (options.sellerId)
        project.sellerId = *options.sellerId;

    const fs::path snapshot = options.snapshot ? *options.snapshot : appDirectory / files::Snapshot;
    const SnapshotRestore restored = restoreSnapshot(snapshot, appDirectory, project, false);
    if (!restored.status) {
        printUtf8("targomat-cli: " + restored.status.messageUtf8());
        return ExitFailure;
    }

    static const std::string errorTitle = utf8ToCp1250("Błąd");
    const GeneratedPage run = generatePage(project, settings);
    for (const Message& message : run.messages)
        printCp1250(message.title == errorTitle ? message.title + ": " + message.text
                                                : message.text);
    const std::optional<std::string>& page = run.page;
    if (!page)
        return ExitRefused;

    const std::string bytes = options.utf8 ? cp1250ToUtf8(*page) : *page;
    if (options.output) {
        if (FileStatus written = writeFileAtomically(*options.output, bytes); !written) {
            printUtf8("targomat-cli: " + written.messageUtf8());
            return ExitFailure;
        }
        return ExitGenerated;
    }
    const bool complete = std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
    if (!complete || std::fflush(stdout) != 0) {
        const int error = errno;
        printUtf8("targomat-cli: Nie można zapisać na standardowe wyjście: " +
                  cp1250ToUtf8(describeFileErrorReason(
                      std::error_code(error != 0 ? error : EIO, std::generic_category()))) +
                  ".");
        return ExitFailure;
    }
    return ExitGenerated;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments;
#ifdef _WIN32
    // The page goes out byte for byte; messages are UTF-8, and so are the arguments, taken from
    // the wide command line rather than the ANSI code page.
    _setmode(_fileno(stdout), _O_BINARY);
    SetConsoleOutputCP(CP_UTF8);
    int count = 0;
    if (wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count); wide != nullptr) {
        for (int i = 1; i < count; ++i) {
            const int size =
                WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
            std::string utf8(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
            if (size > 1)
                WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, utf8.data(), size, nullptr, nullptr);
            arguments.push_back(std::move(utf8));
        }
        LocalFree(wide);
    }
#else
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
#endif
    const std::vector<std::string_view> views(arguments.begin(), arguments.end());
    return run(views, argc > 0 ? argv[0] : nullptr);
}
