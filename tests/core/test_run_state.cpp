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
