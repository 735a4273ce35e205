// SPDX-License-Identifier: GPL-3.0-or-later

// okno.dk: how the window was left; a damaged file never stops the start.
#include "storage/AppFiles.h"
#include "storage/RunState.h"
#include "storage/WindowSettings.h"

#include "test_storage_support.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace targomat;

// Checks how window settings become text and come back, and how RunState reads and saves them on
// disk. The first two tests work on strings alone, while the last hands RunState a temporary
// directory through start and then reads, saves and reads again. Results are compared as whole
// settings values, so a wrong field fails the test.
TEST(WindowSettings, RoundTripsThroughItsFile) {
    const WindowSettings settings{true, {921, 640}, 2, true};
    EXPECT_EQ(buildWindowSettings(settings),
              "podglad_na_zywo=1\r\npodzial=921,640\r\nkarta=2\r\ntelefon=1\r\n");
    EXPECT_EQ(parseWindowSettings(buildWindowSettings(settings)), settings);
    EXPECT_EQ(parseWindowSettings(buildWindowSettings(WindowSettings())), WindowSettings());
}

// An unusable number drops the whole list: "10,x" does not leave 10 behind. An unknown key is
// skipped, and a last line without a line end still counts.
TEST(WindowSettings, BadLinesGiveTheDefaults) {
    const struct {
        const char* content;
        WindowSettings expected;
    } cases[] = {
        {"", {}},
        {"podglad_na_zywo=2\nkarta=-1\ntelefon=tak\n", {}},
        {"podzial=10,x\n", {}},
        {"podzial=10,,20\n", {}},
        {"podzial=9999999\n", {}},
        {"nieznane=1\npodglad_na_zywo=1", {true, {}, 0, false}},
        {"podzial=300\r\nkarta=1\r\n", {false, {300}, 1, false}},
    };
    for (const auto& each : cases)
        EXPECT_EQ(parseWindowSettings(each.content), each.expected) << each.content;
}

TEST(WindowSettings, MissingFileReadsAsDefaultsAndSaveWritesIt) {
    const targomat::testing::TemporaryDirectory dir;
    RunState run;
    run.start(dir.path(), RunState::MissingFiles::ReadAsEmpty);
    // Starts with values other than the defaults, so the comparison below proves that the read
    // replaced them.
    WindowSettings settings{true, {1, 2}, 1, false};
    ASSERT_TRUE(run.readWindowSettings(settings));
    EXPECT_EQ(settings, WindowSettings());
    const WindowSettings saved{true, {500, 400}, 1, true};
    ASSERT_TRUE(run.saveWindowSettings(saved));
    ASSERT_TRUE(run.readWindowSettings(settings));
    EXPECT_EQ(settings, saved);
    // A folder in the file's place is an error, not the defaults.
    std::filesystem::remove(dir.path() / files::Window);
    std::filesystem::create_directory(dir.path() / files::Window);
    EXPECT_FALSE(run.readWindowSettings(settings));
    // The failed read also resets the argument, which held the saved values until then.
    EXPECT_EQ(settings, WindowSettings());
}
