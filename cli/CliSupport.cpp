// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/CliSupport.h"

#include "cli/CliStartup.h"
#include "generator/PageGenerator.h"
#include "generator/Templates.h"
#include "model/Cp1250.h"
#include "storage/AppFiles.h"
#include "storage/AtomicFile.h"
#include "storage/FileStatus.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <new>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace targomat::cli {

namespace fs = std::filesystem;

// Holds what the commands have in common: messages, option parsing, writing the result and the
// last catch for exceptions. parseOptions walks the arguments and hands each checked option to the
// command's callback, which either returns nullopt to go on or an exit status to stop;
// takeStartOption is such a callback's share for the options that choose the project. Text from
// the generator is Windows-1250 and is converted on its way to standard error.
void printCp1250(std::string_view text) {
    printUtf8(cp1250ToUtf8(text));
}

int argumentError(std::string_view utf8, std::string_view command) {
    printUtf8("targomat-cli: " + std::string(utf8));
    // With the command "allegro send" the hint reads "targomat-cli allegro send --help"; with none
    // it is "targomat-cli --help".
    printUtf8("Opis użycia: targomat-cli " +
              (command.empty() ? std::string() : std::string(command) + " ") + "--help");
    return ExitFailure;
}

void printMessages(const Messages& messages) {
    // Only an error keeps its title; other messages are printed as bare text.
    for (const Message& message : messages)
        printCp1250(message.title == templates::errorTitle() ? message.title + ": " + message.text
                                                             : message.text);
}

namespace {

bool listed(std::initializer_list<std::string_view> names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// --output naming this process's own standard output (/dev/stdout, /dev/fd/1): a save beside it
// would replace a file the shell opened for appending and lose what it held.
bool isStandardOutput(const fs::path& output) {
#ifdef _WIN32
    (void)output;
    return false;
#else
    struct stat named {};
    struct stat standard {};
    // Device and inode together identify a file, and stat follows links, so /dev/stdout is
    // recognised by what it leads to. A file that does not exist yet fails stat and is saved the
    // ordinary way.
    return ::stat(output.c_str(), &named) == 0 && ::fstat(STDOUT_FILENO, &standard) == 0 &&
           named.st_dev == standard.st_dev && named.st_ino == standard.st_ino;
#endif
}

} // namespace

std::optional<int> parseOptions(const std::vector<std::string_view>& args,
                                std::initializer_list<std::string_view> valueOptions,
                                std::initializer_list<std::string_view> flags,
                                std::string_view help, const TakeOption& take,
                                std::string_view command) {
    for (std::size_t i = 1; i < args.size(); ++i) {
        std::string_view name = args[i];
        std::optional<std::string_view> value;
        // Splits at the first "=", so --snapshot=a=b.dk gives the value "a=b.dk". Only names with
        // two dashes are split; a bare argument such as "x=1" stays whole for the error message.
        if (const std::size_t equals = name.find('=');
            name.starts_with("--") && equals != name.npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        // Help ends the run where it stands: a bad argument before it is reported instead, one
        // after it is never looked at.
        if (name == "--help" || name == "-h") {
            std::fwrite(help.data(), 1, help.size(), stdout);
            return ExitDone;
        }
        if (listed(flags, name)) {
            // "--flag=value" is refused rather than ignored, so nobody believes the value had an
            // effect.
            if (value)
                return argumentError("opcja " + std::string(name) + " nie przyjmuje wartości",
                                     command);
            if (const std::optional<int> done = take(name, std::nullopt))
                return done;
            continue;
        }
        if (!listed(valueOptions, name))
            return argumentError(
                (name.starts_with("-") ? "nieznana opcja \"" : "nieoczekiwany argument \"") +
                    std::string(args[i]) + "\"",
                command);
        if (!value) {
            // "--snapshot --utf8": the next option is not the missing value (a file whose name
            // starts with "--" can still be given as --snapshot=--name).
            if (i + 1 >= args.size() || args[i + 1].starts_with("--"))
                return argumentError("brak wartości opcji " + std::string(name), command);
            // Steps over the value, so that the loop does not take it for the next argument.
            value = args[++i];
        }
        // Catches both "--app-dir=" and an empty quoted argument.
        if (value->empty())
            return argumentError("pusta wartość opcji " + std::string(name), command);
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
        // Every other name lands here, so a caller with options of its own must take them out
        // before calling.
        std::int32_t id = 0;
        if (!parseSellerId(value, id))
            return argumentError("niepoprawny numer sprzedawcy \"" + std::string(value) +
                                 "\": oczekiwano liczby całkowitej od 0 do 2147483647");
        options.sellerId = id;
    }
    return std::nullopt;
}

int writeResult(std::string_view bytes, const std::optional<fs::path>& output) {
    // Standard output named as a file falls through to writeStdout, which writes into the open
    // stream instead of replacing the file behind it.
    if (output && !isStandardOutput(*output)) {
        // --output /dev/stdout, /dev/null or a pipe is written straight into.
        if (FileStatus written = writeFileAtomically(*output, bytes, FileKind::AnyFile); !written) {
            printFileError(written);
            return ExitFailure;
        }
        return ExitDone;
    }
    return writeStdout(bytes) ? ExitDone : ExitFailure;
}

int runReportingErrors(const std::function<int()>& command) {
    try {
        // bad_alloc derives from std::exception, so its handler has to stand first to give the
        // message about memory.
        return command();
    } catch (const std::bad_alloc&) {
        printUtf8("targomat-cli: brak pamięci; polecenie przerwane.");
    } catch (const std::exception& error) {
        printUtf8(std::string("targomat-cli: nieoczekiwany błąd: ") + error.what());
    }
    return ExitFailure;
}

} // namespace targomat::cli
