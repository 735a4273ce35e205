// SPDX-License-Identifier: GPL-3.0-or-later
// The side files of the application directory, what start-up reads, snapshot save and restore,
// and the choice of the application directory.

#include "model/AuctionProject.h"
#include "model/ColorScheme.h"
#include "model/Cp1250.h"
#include "storage/AppFiles.h"
#include "storage/ProjectFiles.h"

#include "test_storage_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <tuple>

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

using namespace targomat;
using namespace targomat::testing;

// The table checks the parser alone. The second half then writes and reads a real file, so that
// the writer and the reader are shown to agree on the layout.
TEST(ObjectAddressesFile, ReadsThreeLinesOfAnyLength) {
    // The address comes to 524 characters, which a reader with a short fixed line buffer would cut
    // or split over two fields.
    const std::string longAddress = "http://example.invalid/" + std::string(500, 'a') + "/";
    struct Case {
        std::string content;
        GeneratorSettings expected;
    };
    // A line may end in LF or CRLF, and a last line without an ending still counts. Position
    // decides the field: "\r\nb\r\nc" leaves the first value empty and puts "b" second. Lines
    // after the third are ignored.
    const Case cases[] = {
        {"", {"", "", ""}},
        {"http://a/\r\n", {"http://a/", "", ""}},
        {"1\n2\n3\n4\n5\n", {"1", "2", "3"}},
        {"\r\nb\r\nc", {"", "b", "c"}},
        {longAddress + "\r\nbanner.swf\r\n", {longAddress, "banner.swf", ""}},
    };
    for (const Case& c : cases) {
        // The parser fills the object it is given, so each case starts from a fresh one. Values
        // left by the previous case could otherwise hide a line that was not read.
        GeneratorSettings settings;
        parseObjectAddresses(c.content, settings);
        EXPECT_EQ(settings, c.expected) << c.content;
    }
    TemporaryDirectory dir;
    // The empty middle value and the Polish letter are the two risks here: a skipped blank line
    // would move the third value up to second place, and the stored text is CP1250 while the
    // literal in this source is UTF-8.
    const GeneratorSettings saved{"http://o/", "", utf8ToCp1250("własny.gif")};
    ASSERT_TRUE(writeObjectAddresses(dir / "dane.dk", saved).ok());
    // Each value is followed by CRLF, even an empty one, which is why two line ends stand in a row
    // here.
    EXPECT_EQ(readBytes(dir / "dane.dk"),
              "http://o/\r\n\r\n" + saved.customBackgroundAddress + "\r\n");
    GeneratorSettings read;
    ASSERT_TRUE(readObjectAddresses(dir / "dane.dk", read).ok());
    EXPECT_EQ(read, saved);
}

// One file gives two results. For an empty file the message falls back to "zablokowane", while the
// dialog text stays empty, so the dialog shows what the file holds and not the default.
TEST(RightClickTextFile, FirstLineTakenAsItStands) {
    struct Case {
        std::string content;
        std::string message;
        std::string dialogText;
    };
    // The text ends after the first LF, and that LF is kept: "one\ntwo" gives "one\n". A lone "\n"
    // is therefore not empty and does not bring in the default. Percent signs pass through as
    // plain characters.
    const Case cases[] = {
        {"", "zablokowane", ""},
        {"Nie kopiuj!", "Nie kopiuj!", "Nie kopiuj!"},
        {"100% %s %d", "100% %s %d", "100% %s %d"},
        {"abc\r\n", "abc\r\n", "abc\r\n"}, // this reader removes nothing
        {"one\ntwo", "one\n", "one\n"},
        {"\n", "\n", "\n"},
    };
    for (const Case& c : cases) {
        const RightClickText text = parseRightClickText(c.content);
        EXPECT_EQ(text.message, c.message) << c.content;
        EXPECT_EQ(text.dialogText, c.dialogText) << c.content;
    }
    TemporaryDirectory dir;
    const std::string message = std::string(300, 'm') + utf8ToCp1250(" ąę");
    ASSERT_TRUE(writeRightClickText(dir / "blokada.dk", message).ok());
    // No line end is added on writing, unlike in the address and seller files. The reader strips
    // nothing, so an added CRLF would come back as part of the message.
    EXPECT_EQ(readBytes(dir / "blokada.dk"), message);
    RightClickText read;
    ASSERT_TRUE(readRightClickText(dir / "blokada.dk", read).ok());
    EXPECT_EQ(read.message, message);
}

TEST(KeywordFile, EntriesInFileOrder) {
    EXPECT_EQ(parseKeywordList(""), std::vector<std::string>{});
    // A blank line is an entry of its own, but the line end after the last entry does not open
    // another one.
    EXPECT_EQ(parseKeywordList("rower\r\n\r\ngórski\r\n"),
              (std::vector<std::string>{"rower", "", "górski"}));
    // A space follows each entry, the last one included, and an empty entry adds just its space:
    // "rower " + " " + "x " gives "rower  x ".
    EXPECT_EQ(joinKeywords({"rower", "", "x"}), "rower  x ");
    EXPECT_EQ(joinKeywords({}), "");

    // No limit on the number of lines: the dialog writes back what it read.
    std::vector<std::string> many;
    for (int i = 0; i < 1500; ++i)
        many.push_back("k" + std::to_string(i));
    many.push_back(std::string(400, 'w'));
    TemporaryDirectory dir;
    ASSERT_TRUE(writeKeywordList(dir / "slowa_kluczowe.txt", many).ok());
    // The old entry must be gone after the read, which shows that the reader replaces the list and
    // does not append to it.
    std::vector<std::string> read{"stale"};
    ASSERT_TRUE(readKeywordList(dir / "slowa_kluczowe.txt", read).ok());
    EXPECT_EQ(read, many);
    // An empty list must give a file of zero bytes. A single blank line would be read back as one
    // empty entry.
    ASSERT_TRUE(writeKeywordList(dir / "slowa_kluczowe.txt", {}).ok());
    EXPECT_EQ(readBytes(dir / "slowa_kluczowe.txt"), "");
}

TEST(SellerIdFile, WholeNumbersOnly) {
    struct Case {
        std::string content;
        std::int32_t expected;
    };
    // The whole first line must be digits and fit in 32 signed bits, otherwise the result is 0.
    // 2147483647 is accepted and 2147483648 is not; a sign, a space or a trailing letter also
    // gives 0. Later lines are not searched, so "\r\n42\r\n" is 0. Leading zeros do not mean
    // octal: "0042" is 42. A result of 0 does not tell a stored zero from an unusable file.
    const Case cases[] = {
        {"123\r\n", 123},
        {"2147483647", 2147483647},
        {"0\n", 0},
        {"", 0},
        {"2147483648\r\n", 0},
        {"-5\r\n", 0},
        {" 5", 0},
        {"5 \r\n", 0},
        {"12abc", 0},
        {"\r\n42\r\n", 0},
        {"0042", 42},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseSellerIdFile(c.content), c.expected) << c.content;

    TemporaryDirectory dir;
    // Starting from 5 shows that the reader itself sets 0 for a missing file and does not just
    // leave the variable alone.
    std::int32_t id = 5;
    ASSERT_TRUE(readSellerId(dir / "sprzedawca.dk", id).ok()); // missing: 0, not an error
    EXPECT_EQ(id, 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "sprzedawca.dk"));
    ASSERT_TRUE(writeSellerId(dir / "sprzedawca.dk", 987654).ok());
    EXPECT_EQ(readBytes(dir / "sprzedawca.dk"), "987654\r\n");
    ASSERT_TRUE(readSellerId(dir / "sprzedawca.dk", id).ok());
    EXPECT_EQ(id, 987654);
}

namespace {

// Builds the project as it stands before the side files are read. The scheme is applied last
// because it is taken from the project after the start entries have been selected. Loading from an
// empty directory must turn this into startupProject() plus the default right-click message.
AuctionProject beforeStartupFiles() {
    AuctionProject project;
    selectStartEntries(project);
    applyColorScheme(project, project.scheme);
    return project;
}

} // namespace

TEST(StartupFiles, FirstStartInAnEmptyDirectory) {
    TemporaryDirectory dir;
    AuctionProject project = beforeStartupFiles();
    // Values that are not empty make it visible whether loading leaves the settings alone or
    // clears them.
    GeneratorSettings settings{"x", "y", "z"};
    const StartupFiles startup = loadStartupFiles(dir.path(), project, settings, true);
    EXPECT_TRUE(startup.errors.empty());
    EXPECT_EQ(startup.rightClickDialogText, "");
    EXPECT_EQ(project.rightClickMessage, "zablokowane");
    // Comparing the whole project also catches a field that loading should not have touched.
    AuctionProject expected = startupProject();
    expected.rightClickMessage = "zablokowane";
    EXPECT_EQ(project, expected);
    EXPECT_EQ(settings, (GeneratorSettings{"x", "y", "z"})); // an empty dane.dk sets nothing
    // The window creates the two start-up files empty, and no other.
    EXPECT_EQ(directoryContents(dir.path()),
              (std::map<std::string, std::string>{{"blokada.dk", ""}, {"dane.dk", ""}}));
}

TEST(StartupFiles, ReadsTheSideFilesAndCreatesNothingForTheTool) {
    TemporaryDirectory dir;
    writeBytes(dir / "blokada.dk", "Stop %s");
    writeBytes(dir / "dane.dk", "http://o/\r\n");
    writeBytes(dir / "sprzedawca.dk", "4711\r\n");
    // The map holds names and contents, so the comparison at the end notices a rewritten file as
    // well as a new one.
    const auto before = directoryContents(dir.path());
    AuctionProject project = beforeStartupFiles();
    GeneratorSettings settings;
    // With false as the last argument the load may read but not create. Missing files then count
    // as empty, as the second directory below shows, and are not reported as errors.
    const StartupFiles startup = loadStartupFiles(dir.path(), project, settings, false);
    EXPECT_TRUE(startup.errors.empty());
    EXPECT_EQ(project.rightClickMessage, "Stop %s");
    EXPECT_EQ(startup.rightClickDialogText, "Stop %s");
    EXPECT_EQ(settings, (GeneratorSettings{"http://o/", "", ""}));
    EXPECT_EQ(project.sellerId, 4711);
    EXPECT_EQ(project.mainHeader, startupProject().mainHeader);
    EXPECT_EQ(directoryContents(dir.path()), before);

    TemporaryDirectory empty;
    AuctionProject fresh = beforeStartupFiles();
    EXPECT_TRUE(loadStartupFiles(empty.path(), fresh, settings, false).errors.empty());
    EXPECT_EQ(fresh.rightClickMessage, "zablokowane");
    EXPECT_TRUE(directoryContents(empty.path()).empty());
}

TEST(StartupFiles, RemovesOnlyTheProgramsOwnLeftovers) {
    TemporaryDirectory dir;
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(5);
    // A leftover is named as a dot, the target file's name, ".tmp-" and a suffix. To be removed it
    // must belong to one of the program's own files and be old enough. The third name fails the
    // first condition and the fourth fails the second.
    for (const char* name : {".ostatni.dk.tmp-abc12345", ".podglad.html.tmp-abc12345",
                             ".notes.txt.tmp-abc12345", ".dane.dk.tmp-young123"}) {
        writeBytes(dir / name, "left");
        // Back-dating the other three by five minutes puts them past the age limit, while the
        // young one keeps the current time from its writing. An age limit raised above five
        // minutes would break this test.
        if (std::string_view(name).find("young") == std::string_view::npos)
            std::filesystem::last_write_time(dir / name, old);
    }
    AuctionProject project = beforeStartupFiles();
    GeneratorSettings settings;
    EXPECT_TRUE(loadStartupFiles(dir.path(), project, settings, true).errors.empty());
    const auto left = directoryContents(dir.path());
    EXPECT_FALSE(left.contains(".ostatni.dk.tmp-abc12345"));
    EXPECT_FALSE(left.contains(".podglad.html.tmp-abc12345"));
    // The seller's own file of the same form, and a save still under way, stay.
    EXPECT_TRUE(left.contains(".notes.txt.tmp-abc12345"));
    EXPECT_TRUE(left.contains(".dane.dk.tmp-young123"));
}

TEST(StartupFiles, UnreadableFilesAreReportedAndStartUpGoesOn) {
    TemporaryDirectory dir;
    // A directory in the file's place makes reading fail for any user. Taking away permissions
    // would not do, since root can read regardless.
    std::filesystem::create_directory(dir / "blokada.dk");
    std::filesystem::create_directory(dir / "dane.dk");
    writeBytes(dir / "sprzedawca.dk", "12\r\n");
    AuctionProject project = beforeStartupFiles();
    GeneratorSettings settings;
    const StartupFiles startup = loadStartupFiles(dir.path(), project, settings, true);
    // Errors come in reading order, the right-click text before the addresses, and the indexes
    // below rely on that.
    ASSERT_EQ(startup.errors.size(), 2u);
    EXPECT_EQ(startup.errors[0].path, dir / "blokada.dk");
    EXPECT_EQ(startup.errors[1].path, dir / "dane.dk");
    EXPECT_EQ(project.rightClickMessage, "zablokowane");
    EXPECT_EQ(project.mainHeader, startupProject().mainHeader);
    // The seller file is still read after both others have failed.
    EXPECT_EQ(project.sellerId, 12);

    // A missing directory: every file fails, nothing is created.
    AuctionProject other = beforeStartupFiles();
    const StartupFiles missing = loadStartupFiles(dir / "gone", other, settings, true);
    // Two errors and not three, because a missing seller file reads as 0 and is no error.
    EXPECT_EQ(missing.errors.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(dir / "gone"));
}

// With creation allowed, a missing snapshot is made empty and the restore succeeds without
// changing the project.
TEST(SnapshotFile, RestoreBeforeAnySaveCreatesAnEmptySnapshot) {
    TemporaryDirectory dir;
    AuctionProject project = startupProject();
    // A keyword rebuild would replace this text, so finding it unchanged afterwards shows that no
    // rebuild took place.
    project.keywords = "kept ";
    const AuctionProject before = project;
    const SnapshotRestore restore = restoreSnapshot(dir / "schowek.dk", dir.path(), project, true);
    ASSERT_TRUE(restore.status.ok());
    EXPECT_EQ(project, before);
    EXPECT_FALSE(restore.effects.hasSchemeLine);
    // Without a line 20 the keyword file is not touched.
    EXPECT_EQ(directoryContents(dir.path()),
              (std::map<std::string, std::string>{{"schowek.dk", ""}}));
}

// A snapshot does not bring back every field. The keywords are rebuilt from the keyword file and
// the seller number stays that of the running project, so both are given different values on the
// two sides.
TEST(SnapshotFile, SaveRestoreAndKeywordRebuild) {
    TemporaryDirectory dir;
    AuctionProject saved = startupProject();
    saved.mainHeader = "Rower";
    saved.description = "a\r\nb";
    saved.insertGallery = true;
    saved.keywords = "not saved ";
    saved.sellerId = 99;
    ASSERT_TRUE(saveSnapshot(dir.path(), saved).ok());
    EXPECT_EQ(readBytes(dir / "schowek.dk"), buildSnapshot(saved));

    AuctionProject project = startupProject();
    project.keywords = "old ";
    project.sellerId = 5;
    SnapshotRestore restore = restoreSnapshot(dir / "schowek.dk", dir.path(), project, true);
    ASSERT_TRUE(restore.status.ok());
    EXPECT_TRUE(restore.effects.galleryMarked);
    EXPECT_EQ(project.mainHeader, "Rower");
    EXPECT_EQ(project.description, "a\r\nb");
    EXPECT_EQ(project.keywords, ""); // rebuilt from a keyword file created empty
    EXPECT_EQ(project.sellerId, 5);
    EXPECT_TRUE(std::filesystem::exists(dir / "slowa_kluczowe.txt"));

    writeBytes(dir / "slowa_kluczowe.txt", "rower\r\n\r\ngórski\n");
    // Restoring twice shows that the rebuild starts from an empty string. If it appended, the
    // second round would give the words twice. The blank line in the file accounts for the double
    // space.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(restoreSnapshot(dir / "schowek.dk", dir.path(), project, true).status.ok());
        EXPECT_EQ(project.keywords, "rower  górski ");
    }
}

TEST(SnapshotFile, ReadOnlyRestoreForTheTool) {
    TemporaryDirectory dir;
    AuctionProject project = startupProject();
    // Without permission to create, a missing snapshot is an error, ENOENT with the snapshot's
    // path, where the creating mode would report success.
    const SnapshotRestore missing = restoreSnapshot(dir / "schowek.dk", dir.path(), project, false);
    ASSERT_FALSE(missing.status.ok());
    EXPECT_EQ(missing.status.error().code.value(), ENOENT);
    EXPECT_EQ(missing.status.error().path, dir / "schowek.dk");

    writeBytes(dir / "schowek.dk", buildSnapshot(startupProject()));
    project.keywords = "old ";
    ASSERT_TRUE(restoreSnapshot(dir / "schowek.dk", dir.path(), project, false).status.ok());
    // A missing keyword file is treated differently from a missing snapshot: it counts as an empty
    // list, so the old keywords go, the status stays ok and no file is made.
    EXPECT_EQ(project.keywords, "");
    EXPECT_FALSE(std::filesystem::exists(dir / "slowa_kluczowe.txt"));

    // An unreadable keyword file is reported; the snapshot's fields are taken all the same.
    std::filesystem::create_directory(dir / "slowa_kluczowe.txt");
    AuctionProject other = startupProject();
    other.mainHeader = "changed";
    const SnapshotRestore broken = restoreSnapshot(dir / "schowek.dk", dir.path(), other, false);
    // A failed status does not mean that the project is unchanged. The path tells which of the two
    // files failed; here the snapshot had already been applied.
    EXPECT_FALSE(broken.status.ok());
    EXPECT_EQ(broken.status.error().path, dir / "slowa_kluczowe.txt");
    EXPECT_EQ(other.mainHeader, startupProject().mainHeader);
}

TEST(SnapshotFile, SaveFailureIsReported) {
    TemporaryDirectory dir;
    // A directory under the snapshot's name cannot be replaced by a file, so the save fails for
    // any user.
    std::filesystem::create_directory(dir / "schowek.dk");
    const FileStatus status = saveSnapshot(dir.path(), startupProject());
    EXPECT_FALSE(status.ok());
    EXPECT_NE(status.message().find("schowek.dk"), std::string::npos);
    EXPECT_FALSE(saveSnapshot(dir / "missing", startupProject()).ok());
}

#ifndef _WIN32
namespace {

// Sets or clears an environment variable for one test.
class ScopedEnvironment {
public:
    // A value of nullopt removes the variable. The old value is copied before the change, because
    // the pointer from getenv may not survive setenv or unsetenv.
    ScopedEnvironment(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
    }
    // Objects for the same variable may be nested: destruction runs in reverse order, so each one
    // puts back what it found.
    ~ScopedEnvironment() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    // The pointer is kept without a copy, so the name must outlive the object; the callers pass
    // string literals.
    const char* name_;
    // Empty if the variable was not set, which is not the same as set to an empty string: the
    // first is undone with unsetenv, the second with setenv.
    std::optional<std::string> old_;
};

} // namespace

// Needs an ordinary user, since root may write to a folder whatever its mode bits say and the 0555
// folder would not count as closed.
TEST(AppDirectory, ExecutableDirectoryWhenWritableElseUserDataDirectory) {
    TARGOMAT_RUN_AS_ORDINARY_USER();
    TemporaryDirectory dir;
    // Points the data directory into the temporary one, so the test neither depends on the user's
    // real data nor changes it.
    ScopedEnvironment data("XDG_DATA_HOME", (dir / "data").string());
    // A folder the user may not write (a system-wide install): the data directory, and without
    // createMissing nothing is made.
    const auto systemFolder = dir / "system";
    std::filesystem::create_directory(systemFolder);
    std::filesystem::permissions(systemFolder, std::filesystem::perms(0555));
    EXPECT_EQ(resolveAppDirectory(systemFolder, false), dir / "data" / "targomat");
    EXPECT_FALSE(std::filesystem::exists(dir / "data"));

    const auto ownFolder = dir / "own";
    std::filesystem::create_directory(ownFolder);
    EXPECT_EQ(resolveAppDirectory(ownFolder), ownFolder);

    // The data directory is made private to the user.
    const auto missing = dir / "no-such-directory";
    // Called without the second argument, the function creates the data directory, as the next
    // check shows.
    EXPECT_EQ(resolveAppDirectory(missing), dir / "data" / "targomat");
    ASSERT_TRUE(std::filesystem::is_directory(dir / "data" / "targomat"));
    EXPECT_EQ(std::filesystem::status(dir / "data" / "targomat").permissions(),
              std::filesystem::perms::owner_all);

    // An unset variable and a relative path are handled alike: both lead to .local/share under
    // HOME.
    for (std::optional<std::string> xdg :
         {std::optional<std::string>(), std::optional<std::string>("relative/path")}) {
        // Overrides the outer setting for one round of the loop; its destructor puts the outer
        // value back.
        ScopedEnvironment dataHome("XDG_DATA_HOME", xdg);
        ScopedEnvironment home("HOME", (dir / "home").string());
        EXPECT_EQ(resolveAppDirectory(missing, false),
                  dir / "home" / ".local" / "share" / "targomat");
    }
}

TEST(AppDirectory, RootUsesItsOwnDataDirectory) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "runs as root only";
    TemporaryDirectory dir;
    // Whatever sudo kept of the caller's environment.
    ScopedEnvironment data("XDG_DATA_HOME", (dir / "data").string());
    ScopedEnvironment home("HOME", (dir / "home").string());
    // Root's home is expected from the user database entry for uid 0, not from HOME, which the
    // test has pointed elsewhere.
    const std::filesystem::path rootData =
        std::filesystem::path(::getpwuid(0)->pw_dir) / ".local" / "share" / "targomat";
    // Folders others may write (where they could plant files for root), a user's own folder
    // and a system folder alike: root's data directory. Nothing is made here (createMissing off).
    for (const auto& [name, mode, owner] :
         {std::tuple{"everyone", 0777, uid_t{0}}, std::tuple{"sticky", 01777, uid_t{0}},
          std::tuple{"user", 0755, uid_t{65534}}, std::tuple{"system", 0755, uid_t{0}}}) {
        SCOPED_TRACE(name);
        const auto folder = dir / name;
        std::filesystem::create_directory(folder);
        ASSERT_EQ(::chown(folder.c_str(), owner, owner), 0);
        // The mode is set separately because the umask takes bits away when a directory is
        // created.
        std::filesystem::permissions(folder, std::filesystem::perms(mode));
        EXPECT_EQ(resolveAppDirectory(folder, false), rootData);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "data"));
    EXPECT_FALSE(std::filesystem::exists(dir / "home"));
}

TEST(AppDirectory, DataDirectoryMustBeTheUsersOwnAndPrivate) {
    TARGOMAT_RUN_AS_ORDINARY_USER();
    namespace fs = std::filesystem;
    TemporaryDirectory dir;
    ScopedEnvironment data("XDG_DATA_HOME", (dir / "data").string());
    const auto unwritable = dir / "program";
    fs::create_directory(unwritable);
    fs::permissions(unwritable, fs::perms(0555));
    const auto directory = dir / "data" / "targomat";
    fs::create_directories(directory);

    // Left readable by everyone by an earlier version: made private, at every start.
    for (bool createMissing : {true, false}) {
        fs::permissions(directory, fs::perms(0755));
        EXPECT_EQ(resolveAppDirectory(unwritable, createMissing), directory);
        EXPECT_EQ(fs::status(directory).permissions(), fs::perms(0700));
    }
    // The user's own link to the user's own folder counts; the folder is made private.
    fs::remove(directory);
    fs::create_directory(dir / "synced");
    fs::permissions(dir / "synced", fs::perms(0775));
    fs::create_symlink(dir / "synced", directory);
    // The path of the link is returned, not the folder it leads to, while the mode change lands on
    // that folder.
    EXPECT_EQ(resolveAppDirectory(unwritable), directory);
    EXPECT_EQ(fs::status(dir / "synced").permissions(), fs::perms(0700));

    // Refused, with a message naming it: a link to another user's folder, a link to nothing (not
    // made through the link), a file.
    struct Case {
        const char* what;
        // Puts the obstacle in place of the data directory. It runs after the previous one has
        // been removed and uses the test's local paths by reference.
        std::function<void()> plant;
        const char* reason;
    };
    // Each case expects its own fragment of the Polish message, so a refusal for the wrong reason
    // fails too. The root directory serves as the other user's folder, since the test does not run
    // as root.
    const Case cases[] = {
        {"another user's folder", [&] { fs::create_symlink("/", directory); },
         "do katalogu innego użytkownika"},
        {"dangling link", [&] { fs::create_symlink(dir / "gone", directory); },
         "do katalogu, którego nie ma"},
        {"a file", [&] { writeBytes(directory, "x"); }, "nie jest katalogiem"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removing a link deletes the link and not its target. The first round clears the link to
        // the synced folder made above.
        fs::remove(directory);
        c.plant();
        const AppDirectoryChoice choice = chooseAppDirectory(unwritable, true);
        EXPECT_EQ(choice.directory, std::nullopt);
        // The problem text is in CP1250, so it is converted before being compared with the UTF-8
        // path and literals.
        const std::string message = cp1250ToUtf8(choice.problem);
        EXPECT_NE(message.find(utf8FromPath(directory)), std::string::npos) << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    }
    EXPECT_FALSE(fs::exists(dir / "gone"));
}

TEST(AppDirectory, NoHomeAndNoWritableFolderGivesNoDirectory) {
    TARGOMAT_RUN_AS_ORDINARY_USER(); // root's home comes from the user database
    TemporaryDirectory dir;
    // Both variables have to go: with either one set, a data directory could still be worked out.
    ScopedEnvironment data("XDG_DATA_HOME", std::nullopt);
    ScopedEnvironment home("HOME", std::nullopt);
    // No shared fall-back such as /tmp/targomat, where another user could plant files.
    EXPECT_EQ(resolveAppDirectory(dir / "missing"), std::nullopt);
    // The message must name the folder that was tried as well as HOME, so that the user can see
    // both ways to put it right.
    const std::string message = cp1250ToUtf8(appDirectoryUnavailableMessage(dir / "missing"));
    EXPECT_NE(message.find((dir / "missing").string()), std::string::npos) << message;
    EXPECT_NE(message.find("HOME"), std::string::npos) << message;
}
#endif

TEST(AppDirectory, RunningExecutableDirectoryExists) {
    // Even with a null argument the function must find the directory of the running test program.
    // This test stands outside the platform condition, so it is built on Windows too.
    const std::filesystem::path directory = runningExecutableDirectory(nullptr);
    EXPECT_TRUE(std::filesystem::is_directory(directory)) << directory;
}
