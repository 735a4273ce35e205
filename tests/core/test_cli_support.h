// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Runs the real targomat-cli binary, its output captured in files outside the directories under
// test.

#include "storage/AppFiles.h"

#include "test_storage_support.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#endif

namespace targomat::testing {

// Starts a command-line program, waits for it to end and hands back its exit code with everything
// it wrote. A test calls runCli, which picks a fresh pair of capture files and passes them to
// runProgram; the files are read only after runProgram returns, so the output is complete. Each
// platform branch supplies its own quoted, cliProgram and runProgram: Windows builds a command
// line for CreateProcessW, the other branch a shell command with redirections. An exit code of -1
// stands for a program that did not start or did not exit normally.
struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

#ifdef _WIN32

inline std::wstring wide(const std::string& utf8) {
    // The first call only measures. The length is passed explicitly, so no terminating null is
    // counted or written.
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), size);
    return text;
}

// One argument as CommandLineToArgvW reads it back: quoted, backslashes doubled before a quote.
inline std::wstring quoted(const std::wstring& argument) {
    std::wstring text = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are held back until the next character shows what they mean. Before a quote,
        // n of them become 2n + 1, so a\"b gets three backslashes before its quote; before any
        // other character they stay as they are.
        text.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        text.push_back(c);
    }
    // Trailing backslashes stand before the closing quote, so they are doubled, or the last one
    // would escape it.
    text.append(backslashes * 2, L'\\');
    return text + L"\"";
}

inline HANDLE inheritableFile(const std::filesystem::path& path) {
    // TRUE makes the handle inheritable; without it the child could not write to the file.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Started directly, not through cmd.exe, so the UTF-8 arguments reach the tool as the user's
// wide command line; the tool lies next to the tests.
inline std::filesystem::path cliProgram() {
    return runningExecutableDirectory(nullptr) / TARGOMAT_CLI_PATH;
}

inline int runProgram(const std::filesystem::path& program,
                      const std::vector<std::string>& arguments, const std::filesystem::path& out,
                      const std::filesystem::path& err) {
    std::wstring command = quoted(program.wstring());
    for (const std::string& argument : arguments)
        command += L" " + quoted(wide(argument));
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = inheritableFile(out);
    startup.hStdError = inheritableFile(err);
    PROCESS_INFORMATION process{};
    DWORD exitCode = static_cast<DWORD>(-1);
    // CreateProcessW may write into the command line, hence the mutable data(). If the start
    // fails, exitCode keeps its initial -1.
    if (CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                       &startup, &process)) {
        WaitForSingleObject(process.hProcess, INFINITE);
        GetExitCodeProcess(process.hProcess, &exitCode);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(startup.hStdOutput);
    CloseHandle(startup.hStdError);
    return static_cast<int>(exitCode);
}

#else

inline std::string quoted(const std::string& argument) {
    std::string text = "'";
    // A single quote cannot be escaped inside single quotes, so the string is closed, an escaped
    // quote added and the string reopened: it's becomes 'it'\''s'.
    for (char c : argument)
        text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
}

inline std::filesystem::path cliProgram() {
    return TARGOMAT_CLI_PATH;
}

inline int runProgram(const std::filesystem::path& program,
                      const std::vector<std::string>& arguments, const std::filesystem::path& out,
                      const std::filesystem::path& err) {
    std::string command = quoted(program.string());
    for (const std::string& argument : arguments)
        command += " " + quoted(argument);
    command += " >" + quoted(out.string()) + " 2>" + quoted(err.string());
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

#endif

// Runs the tool with its output captured in files outside the directories under test.
inline CliRun runCli(const std::vector<std::string>& arguments,
                     const std::filesystem::path& program = cliProgram()) {
    static TemporaryDirectory captures;
    static int counter = 0;
    const auto out = captures / ("out" + std::to_string(counter));
    // The increment comes with the second name, so both files of one run share a number: out0 and
    // err0, then out1 and err1.
    const auto err = captures / ("err" + std::to_string(counter++));
    CliRun run;
    run.exitCode = runProgram(program, arguments, out, err);
    run.out = readBytes(out);
    run.err = readBytes(err);
    return run;
}

} // namespace targomat::testing
