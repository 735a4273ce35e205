// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/Text.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace targomat::testing {

// A fresh directory under the system's temporary directory, removed with everything in it. On
// Windows it lies in a folder whose name has Polish letters and a blank, as a seller's often
// does, so every test goes through the wide file names.
class TemporaryDirectory {
public:
    TemporaryDirectory() {
        std::random_device random;
        std::filesystem::path base = std::filesystem::temp_directory_path();
#ifdef _WIN32
        base /= std::filesystem::path(u8"Sprzedaż ąę");
#endif
        path_ = base / ("targomat-test-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    ~TemporaryDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::filesystem::path& path() const {
        return path_;
    }
    std::filesystem::path operator/(std::string_view name) const {
        return path_ / name;
    }

private:
    std::filesystem::path path_;
};

inline void writeBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every entry of a directory tree with its content ("<dir>" for directories), to prove that
// nothing was created, changed or left behind.
inline std::map<std::string, std::string> directoryContents(const std::filesystem::path& root) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string name = entry.path().lexically_relative(root).generic_string();
        contents[name] = entry.is_directory() ? "<dir>" : readBytes(entry.path());
    }
    return contents;
}

// `piece` `times` times over: the large and deeply nested inputs of the tests.
inline std::string repeated(std::string_view piece, int times) {
    std::string text;
    text.reserve(piece.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

inline std::string fixture(std::string_view name) {
    return readBytes(std::filesystem::path(TARGOMAT_TEST_DATA_DIR) / "storage" / name);
}

// Every byte from 0x01 to 0xFF once.
inline std::string allBytes() {
    std::string bytes;
    for (int b = 1; b < 256; ++b)
        bytes.push_back(static_cast<char>(b));
    return bytes;
}

#ifndef _WIN32
// Permissions mean nothing to root. Run as root, a test that needs an ordinary user calls this
// first: it runs the same test again as "nobody" (setpriv) and checks that it passed there; the
// caller then returns. False when the test already runs as an ordinary user.
#define TARGOMAT_RUN_AS_ORDINARY_USER()                                                            \
    do {                                                                                           \
        if (::geteuid() == 0) {                                                                    \
            if (std::system("command -v setpriv >/dev/null 2>&1") != 0)                            \
                GTEST_SKIP() << "run as root without setpriv: permissions cannot be tested";       \
            EXPECT_EQ(::targomat::testing::runCurrentTestAsNobody(), 0)                            \
                << "the test failed when run as nobody";                                           \
            return;                                                                                \
        }                                                                                          \
    } while (false)

// 0 when the one test ran as nobody and passed there (a filter that matched nothing would also
// exit 0, so the count of passed tests is checked too).
inline int runCurrentTestAsNobody() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::error_code ignored;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe", ignored).string();
    TemporaryDirectory capture;
    std::filesystem::permissions(capture.path(), std::filesystem::perms(0777));
    const auto log = capture / "log";
    const std::string command = "setpriv --reuid=65534 --regid=65534 --clear-groups '" + self +
                                "' --gtest_filter=" + test->test_suite_name() + "." + test->name() +
                                " >'" + log.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return readBytes(log).find("[  PASSED  ] 1 test.") != std::string::npos ? 0 : -2;
}
#endif

} // namespace targomat::testing
