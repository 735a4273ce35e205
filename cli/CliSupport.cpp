#include "cli/CliSupport.h"

#include "generator/PageGenerator.h"
#include "model/ColorScheme.h"
#include "model/Cp1250.h"
#include "storage/AppFiles.h"
#include "storage/AtomicFile.h"
#include "storage/FileStatus.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

namespace targomat::cli {

namespace fs = std::filesystem;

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

void printMessages(const Messages& messages) {
    static const std::string errorTitle = utf8ToCp1250("Błąd");
    for (const Message& message : messages)
        printCp1250(message.title == errorTitle ? message.title + ": " + message.text
                                                : message.text);
}

namespace {

fs::path pathArgument(std::string_view text) {
    return fs::path(std::u8string(text.begin(), text.end()));
}

bool listed(std::initializer_list<std::string_view> names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

std::optional<int> parseOptions(const std::vector<std::string_view>& args,
                                std::initializer_list<std::string_view> valueOptions,
                                std::initializer_list<std::string_view> flags,
                                std::string_view help, const TakeOption& take) {
    for (std::size_t i = 1; i < args.size(); ++i) {
        std::string_view name = args[i];
        std::optional<std::string_view> value;
        if (const std::size_t equals = name.find('=');
            name.starts_with("--") && equals != name.npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        if (name == "--help" || name == "-h") {
            std::fwrite(help.data(), 1, help.size(), stdout);
            return ExitDone;
        }
        if (listed(flags, name)) {
            if (value)
                return argumentError("opcja " + std::string(name) + " nie przyjmuje wartości");
            if (const std::optional<int> done = take(name, std::nullopt))
                return done;
            continue;
        }
        if (!listed(valueOptions, name))
            return argumentError(
                (name.starts_with("-") ? "nieznana opcja \"" : "nieoczekiwany argument \"") +
                std::string(args[i]) + "\"");
        if (!value) {
            if (i + 1 >= args.size())
                return argumentError("brak wartości opcji " + std::string(name));
            value = args[++i];
        }
        if (value->empty())
            return argumentError("pusta wartość opcji " + std::string(name));
        if (const std::optional<int> done = take(name, value))
            return done;
    }
    return std::nullopt;
}

std::optional<int> takeStartOption(StartOptions& options, std::string_view name,
                                   std::string_view value) {
    if (name == "--app-dir") {
        options.appDirectory = pathArgument(value);
    } else if (name == "--snapshot") {
        options.snapshot = pathArgument(value);
    } else {
        std::int32_t id = 0;
        if (!parseSellerId(value, id))
            return argumentError("niepoprawny numer sprzedawcy \"" + std::string(value) +
                                 "\": oczekiwano liczby całkowitej od 0 do 2147483647");
        options.sellerId = id;
    }
    return std::nullopt;
}

namespace {

std::string describeReason(int error) {
    return cp1250ToUtf8(describeFileErrorReason(std::error_code(error, std::generic_category())));
}

// The application directory must be a directory that can be opened.
bool checkDirectory(const fs::path& directory) {
    std::error_code error;
    const fs::file_status status = fs::status(directory, error);
    int reason = 0;
    if (status.type() == fs::file_type::not_found)
        reason = ENOENT;
    else if (error)
        reason = error.value();
    else if (status.type() != fs::file_type::directory)
        reason = ENOTDIR;
    if (reason == 0)
        return true;
    const auto name = directory.u8string();
    printUtf8("targomat-cli: Nie można otworzyć katalogu \"" +
              std::string(name.begin(), name.end()) + "\": " + describeReason(reason) + ".");
    return false;
}

} // namespace

std::optional<int> loadProject(const StartOptions& options, const char* argv0,
                               AuctionProject& project, GeneratorSettings& settings) {
    const fs::path appDirectory =
        options.appDirectory ? *options.appDirectory
                             : resolveAppDirectory(runningExecutableDirectory(argv0), false);
    if (!checkDirectory(appDirectory))
        return ExitFailure;

    project = AuctionProject{};
    selectStartEntries(project);
    applyColorScheme(project, project.scheme);
    settings = GeneratorSettings{};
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
    return std::nullopt;
}

int writeResult(std::string_view bytes, const std::optional<fs::path>& output) {
    if (output) {
        if (FileStatus written = writeFileAtomically(*output, bytes); !written) {
            printUtf8("targomat-cli: " + written.messageUtf8());
            return ExitFailure;
        }
        return ExitDone;
    }
    const bool complete = std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
    if (!complete || std::fflush(stdout) != 0) {
        const int error = errno;
        printUtf8("targomat-cli: Nie można zapisać na standardowe wyjście: " +
                  describeReason(error != 0 ? error : EIO) + ".");
        return ExitFailure;
    }
    return ExitDone;
}

} // namespace targomat::cli
