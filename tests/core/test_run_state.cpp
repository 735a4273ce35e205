// SPDX-License-Identifier: GPL-3.0-or-later
// The run state: the start-up sequence over the side files and the one save per file.

#include "model/ColorScheme.h"
#include "model/Enumerations.h"
#include "storage/AppFiles.h"
#include "storage/RunState.h"

#include "test_storage_support.h"

#include <gtest/gtest.h>

using namespace targomat;
using namespace targomat::testing;

// Drives a RunState against a temporary directory. The object holds the project, the generator
// settings, the right-click text and the seller number of one run. In each test start comes first:
// it fixes the directory, fills these values from the side files and returns a list of errors
// instead of stopping at the first. The saves that follow are checked twice, by the bytes on disk
// and by the value the object keeps.
TEST(RunState, FirstStartInAnEmptyDirectory) {
    TemporaryDirectory dir;
    RunState run;
    EXPECT_TRUE(run.start(dir.path()).empty());
    AuctionProject expected = startupProject();
    // startupProject does not carry this message; start fills it in when the file gives none. The
    // text for the dialog stays empty in that case, as checked below.
    expected.rightClickMessage = defaultRightClickMessage();
    EXPECT_EQ(run.project(), expected);
    EXPECT_EQ(run.generatorSettings(), GeneratorSettings{});
    EXPECT_EQ(run.rightClickText(), "");
    EXPECT_EQ(run.sellerId(), 0);
    EXPECT_EQ(run.appDirectory(), dir.path());
    // The two side files start-up reads are made; the keyword list waits for its dialog.
    EXPECT_EQ(directoryContents(dir.path()),
              (std::map<std::string, std::string>{{files::ObjectAddresses, ""},
                                                  {files::RightClickText, ""}}));
}

TEST(RunState, StartReadsTheSideFilesAndReadOnlyStartCreatesNothing) {
    TemporaryDirectory dir;
    // The percent signs have to come through unchanged, so the text must not be used as a printf
    // format.
    writeBytes(dir.path() / files::RightClickText, "100% %s");
    writeBytes(dir.path() / files::ObjectAddresses, "http://a/\r\nb.swf\r\n");
    writeBytes(dir.path() / files::SellerId, "42\r\n");
    const auto before = directoryContents(dir.path());
    RunState run;
    // ReadAsEmpty treats a missing file as an empty one and does not create it, whereas the
    // default mode used above does.
    EXPECT_TRUE(run.start(dir.path(), RunState::MissingFiles::ReadAsEmpty).empty());
    EXPECT_EQ(run.project().rightClickMessage, "100% %s");
    EXPECT_EQ(run.rightClickText(), "100% %s");
    EXPECT_EQ(run.generatorSettings(), (GeneratorSettings{"http://a/", "b.swf", ""}));
    EXPECT_EQ(run.sellerId(), 42);
    EXPECT_EQ(directoryContents(dir.path()), before);

    TemporaryDirectory empty;
    RunState readOnly;
    EXPECT_TRUE(readOnly.start(empty.path(), RunState::MissingFiles::ReadAsEmpty).empty());
    EXPECT_TRUE(directoryContents(empty.path()).empty());
}

TEST(RunState, StartInAMissingDirectoryReportsEveryFileAndGoesOn) {
    TemporaryDirectory dir;
    RunState run;
    // The default mode tries to create the files, which fails because their directory does not
    // exist.
    const std::vector<FileError> errors = run.start(dir.path() / "gone");
    ASSERT_EQ(errors.size(), 2u); // blokada.dk and dane.dk; a missing seller file reads as 0
    // Errors come in the order in which the files are read.
    EXPECT_EQ(errors[0].path.filename(), files::RightClickText);
    EXPECT_EQ(errors[1].path.filename(), files::ObjectAddresses);
    EXPECT_EQ(run.project().rightClickMessage, defaultRightClickMessage());
    EXPECT_EQ(run.project().mainHeader, startupProject().mainHeader);
}

TEST(RunState, EachSaveWritesItsFileAndKeepsTheValue) {
    TemporaryDirectory dir;
    RunState run;
    ASSERT_TRUE(run.start(dir.path()).empty());

    const GeneratorSettings settings{"http://o/", "b", "t"};
    EXPECT_TRUE(run.saveObjectAddresses(settings).ok());
    EXPECT_EQ(run.generatorSettings(), settings);
    EXPECT_EQ(readBytes(dir.path() / files::ObjectAddresses), "http://o/\r\nb\r\nt\r\n");

    EXPECT_TRUE(run.saveRightClickText("nie").ok());
    EXPECT_EQ(run.rightClickText(), "nie");
    // No line end is added, unlike in the other side files; the reader would hand it back as part
    // of the text.
    EXPECT_EQ(readBytes(dir.path() / files::RightClickText), "nie");

    EXPECT_TRUE(run.saveSellerId(7).ok());
    EXPECT_EQ(run.sellerId(), 7);
    EXPECT_EQ(readBytes(dir.path() / files::SellerId), "7\r\n");

    std::vector<std::string> entries;
    // The first read creates the list file, which start left alone, and succeeds with no entries.
    EXPECT_TRUE(run.readKeywordList(entries).ok());
    EXPECT_TRUE(entries.empty());
    EXPECT_TRUE(std::filesystem::exists(dir.path() / files::Keywords));
    EXPECT_TRUE(run.saveKeywordList({"a", ""}).ok());
    EXPECT_TRUE(run.readKeywordList(entries).ok());
    // An empty entry is a line of its own and survives the round trip.
    EXPECT_EQ(entries, (std::vector<std::string>{"a", ""}));

    run.project().mainHeader = "zapisany";
    EXPECT_TRUE(run.saveSnapshot().ok());
    run.project().mainHeader = "zmieniony";
    EXPECT_TRUE(run.restoreSnapshot().status.ok());
    EXPECT_EQ(run.project().mainHeader, "zapisany");

    EXPECT_TRUE(run.savePreview("<p>").ok());
    EXPECT_EQ(readBytes(run.previewFile()), "<p>");
    EXPECT_EQ(run.previewFile(), dir.path() / files::Preview);

    const auto projectFile = dir.path() / "projekt.txt";
    EXPECT_TRUE(run.saveProjectData(projectFile).ok());
    run.project().phone = "inny";
    EXPECT_TRUE(run.readProjectData(projectFile).ok());
    // The phone was empty when the project was saved, so reading replaces the later value.
    EXPECT_EQ(run.project().phone, "");
    const auto schemeFile = dir.path() / "schemat.txt";
    EXPECT_TRUE(run.saveScheme(schemeFile).ok());
    // Starts as Invalid, so that Applied below can only come from the call.
    SchemeImport outcome = SchemeImport::Invalid;
    EXPECT_TRUE(run.readScheme(schemeFile, outcome).ok());
    EXPECT_EQ(outcome, SchemeImport::Applied);
    // Colours read from a file select the custom scheme, not a numbered one.
    EXPECT_EQ(run.project().scheme, CustomScheme);
}

TEST(RunState, AFailedWriteKeepsTheTextAndTheNumberButTheAddressesHoldForTheRun) {
    TemporaryDirectory dir;
    RunState run;
    ASSERT_TRUE(run.start(dir.path()).empty());
    ASSERT_TRUE(run.saveRightClickText("stary").ok());
    // With the directory gone every later write fails, whatever rights the user running the test
    // has.
    std::filesystem::remove_all(dir.path());

    EXPECT_FALSE(run.saveRightClickText("nowy").ok());
    // The kept value changes only once the write has succeeded.
    EXPECT_EQ(run.rightClickText(), "stary");
    EXPECT_FALSE(run.saveSellerId(9).ok());
    EXPECT_EQ(run.sellerId(), 0);
    // Confirmed in the dialog, the addresses are the run's even when dane.dk cannot be written.
    const GeneratorSettings settings{"http://o/", "", ""};
    EXPECT_FALSE(run.saveObjectAddresses(settings).ok());
    EXPECT_EQ(run.generatorSettings(), settings);
    EXPECT_FALSE(run.saveSnapshot().ok());
    EXPECT_FALSE(run.savePreview("x").ok());
}

// The recovery snapshot over three runs: a run that changes nothing keeps the last run's form, the
// first write of a run keeps the one before in przedostatni.dk, and a form already on the disk is
// not written again.
TEST(RunState, TheKeptFormSurvivesACloseThatChangedNothing) {
    TemporaryDirectory dir;
    const auto kept = dir.path() / files::LastClose;
    const auto previous = dir.path() / files::PreviousClose;
    RunState first;
    ASSERT_TRUE(first.start(dir.path()).empty());
    EXPECT_FALSE(first.lastCloseSave()); // the start form: nothing to keep
    first.project().mainHeader = "pierwszy";
    ASSERT_TRUE(first.saveLastClose().ok());
    const std::string firstForm = readBytes(kept);
    EXPECT_FALSE(first.lastCloseSave()); // already written
    EXPECT_FALSE(std::filesystem::exists(previous));

    for (int restart = 0; restart < 2; ++restart) {
        RunState idle;
        ASSERT_TRUE(idle.start(dir.path()).empty());
        EXPECT_TRUE(idle.lastCloseDiffersFromStart());
        EXPECT_TRUE(idle.saveLastClose().ok());
        EXPECT_EQ(readBytes(kept), firstForm);
    }

    RunState third;
    ASSERT_TRUE(third.start(dir.path()).empty());
    third.project().mainHeader = "drugi";
    ASSERT_TRUE(third.saveLastClose().ok());
    EXPECT_EQ(readBytes(previous), firstForm);
    third.project().mainHeader = "trzeci";
    ASSERT_TRUE(third.saveLastClose().ok());
    EXPECT_EQ(readBytes(previous), firstForm); // only the run's first write moves it
    EXPECT_TRUE(third.restorePreviousClose().status.ok());
    EXPECT_EQ(third.project().mainHeader, "pierwszy");

    // A write that failed is not taken for one that is on the disk.
    RunState failing;
    ASSERT_TRUE(failing.start(dir.path()).empty());
    failing.project().mainHeader = "czwarty";
    std::filesystem::remove(kept);
    std::filesystem::create_directory(kept);
    EXPECT_FALSE(failing.saveLastClose().ok());
    std::filesystem::remove(kept);
    EXPECT_TRUE(failing.saveLastClose().ok());
    EXPECT_NE(readBytes(kept).find("czwarty"), std::string::npos);

    RunState fresh;
    TemporaryDirectory empty;
    ASSERT_TRUE(fresh.start(empty.path()).empty());
    EXPECT_FALSE(fresh.lastCloseDiffersFromStart());
}

// A kept form names its form file after the form's lines: restored, the file is current again,
// and every reader of snapshots still reads the form alone. A form without a file restores
// without one.
TEST(RunState, AKeptFormKeepsItsFile) {
    TemporaryDirectory dir;
    const auto bike = dir.path() / u8"rower górski.dk";
    RunState first;
    ASSERT_TRUE(first.start(dir.path()).empty());
    first.project().mainHeader = "Rower";
    ASSERT_TRUE(first.saveFormFile(bike).ok());
    first.project().phone = "600";
    ASSERT_TRUE(first.saveLastClose().ok());
    AuctionProject read = startupProject();
    parseSnapshot(readBytes(dir.path() / files::LastClose), read);
    EXPECT_EQ(read.phone, "600");
    EXPECT_EQ(buildSnapshot(read), buildSnapshot(first.project()));

    RunState second;
    ASSERT_TRUE(second.start(dir.path()).empty());
    ASSERT_TRUE(second.restoreLastClose().status.ok());
    EXPECT_EQ(second.project().phone, "600");
    EXPECT_EQ(second.currentFile(), bike);
    // The next run's first write moves it to przedostatni.dk, file and all.
    second.newForm();
    second.project().mainHeader = "Lampa";
    ASSERT_TRUE(second.saveLastClose().ok());
    ASSERT_TRUE(second.restorePreviousClose().status.ok());
    EXPECT_EQ(second.currentFile(), bike);
    ASSERT_TRUE(second.restoreLastClose().status.ok());
    EXPECT_EQ(second.project().mainHeader, "Lampa");
    EXPECT_FALSE(second.currentFile());
}

// Form files: saved and opened whole in the snapshot format, a new form after them, the recent
// list newest first without repeats, a failed save leaving the current file as it was.
TEST(RunState, FormFilesRoundTripAndAreRemembered) {
    TemporaryDirectory dir;
    RunState run;
    ASSERT_TRUE(run.start(dir.path()).empty());
    ASSERT_TRUE(run.saveSellerId(5).ok());
    const auto bike = dir.path() / u8"rower górski.dk";
    const auto lamp = dir.path() / u8"lampa żółta.dk";
    run.project().mainHeader = "Rower";
    run.project().description = "opis\r\ndwie linie";
    ASSERT_TRUE(run.saveFormFile(bike).ok());
    EXPECT_EQ(readBytes(bike), buildSnapshot(run.project()));
    EXPECT_EQ(run.currentFile(), bike);

    run.newForm();
    EXPECT_FALSE(run.currentFile());
    AuctionProject start = startupProject();
    start.rightClickMessage = defaultRightClickMessage();
    start.sellerId = 5;
    EXPECT_EQ(run.project(), start);
    run.project().mainHeader = "Lampa";
    ASSERT_TRUE(run.saveFormFile(lamp).ok());

    // A short file leaves the start values, not the form that stood before.
    writeBytes(dir.path() / "krotki.dk", "#000000\r\nKrótki\r\n");
    ASSERT_TRUE(run.openFormFile(dir.path() / "krotki.dk").status.ok());
    EXPECT_EQ(run.project().phone, start.phone);
    EXPECT_EQ(run.project().sellerId, 5);
    ASSERT_TRUE(run.openFormFile(bike).status.ok());
    EXPECT_EQ(run.project().description, "opis\r\ndwie linie");
    EXPECT_EQ(run.currentFile(), bike);
    EXPECT_EQ(run.recentFiles(),
              (std::vector<std::filesystem::path>{bike, dir.path() / "krotki.dk", lamp}));

    RunState next;
    ASSERT_TRUE(next.start(dir.path()).empty());
    ASSERT_TRUE(next.readRecentFiles().ok());
    EXPECT_EQ(next.recentFiles(), run.recentFiles());
    ASSERT_TRUE(next.forgetRecentFile(lamp).ok());
    ASSERT_TRUE(next.readRecentFiles().ok());
    EXPECT_EQ(next.recentFiles().size(), 2u);

    // A missing file and a read-only target: reported, the form and the current file unchanged.
    const AuctionProject before = run.project();
    EXPECT_FALSE(run.openFormFile(dir.path() / "brak.dk").status.ok());
    EXPECT_EQ(run.project(), before);
    std::filesystem::permissions(lamp, std::filesystem::perms::owner_read);
    const FileStatus refused = run.saveFormFile(lamp);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, makeFileProblem(FileProblem::ReadOnly));
    EXPECT_EQ(run.currentFile(), bike);
}
