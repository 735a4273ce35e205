#pragma once

// Runs the real targomat-cli binary, its output captured in files outside the directories under
// test.

#include "test_storage_support.h"

#include <cstdlib>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace targomat::testing {

struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

inline std::string quoted(const std::string& argument) {
#ifdef _WIN32
    return "\"" + argument + "\"";
#else
    std::string text = "'";
    for (char c : argument)
        text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
#endif
}

// Runs the tool with its output captured in files outside the directories under test.
inline CliRun runCli(const std::vector<std::string>& arguments) {
    static TemporaryDirectory captures;
    static int counter = 0;
    const auto out = captures / ("out" + std::to_string(counter));
    const auto err = captures / ("err" + std::to_string(counter++));
    std::string command = quoted(TARGOMAT_CLI_PATH);
    for (const std::string& argument : arguments)
        command += " " + quoted(argument);
    command += " >" + quoted(out.string()) + " 2>" + quoted(err.string());
    const int status = std::system(command.c_str());
    CliRun run;
#ifdef _WIN32
    run.exitCode = status;
#else
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
    run.out = readBytes(out);
    run.err = readBytes(err);
    return run;
}

} // namespace targomat::testing
