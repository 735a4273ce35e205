// SPDX-License-Identifier: GPL-3.0-or-later
// Symbolic links in folders that others may write: a save never follows a link that someone
// else planted there, and the user's own links keep working.

#include "model/AuctionProject.h"
#include "model/Cp1250.h"
#include "storage/AtomicFile.h"
#include "storage/ProjectFiles.h"
#include "storage/RunState.h"

#include "test_cli_support.h"
#include "test_storage_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

using namespace targomat;
using namespace targomat::testing;

namespace {

namespace fs = std::filesystem;

// A user who is neither the one saving nor the owner of the shared folder.
constexpr uid_t Stranger = 4242;
// Where the run as an ordinary user finds the folders that root planted for it.
constexpr const char* SceneVariable = "TARGOMAT_TEST_LINK_SCENE";

void link(const fs::path& target, const fs::path& at, uid_t owner) {
    fs::create_symlink(target, at);
    ASSERT_EQ(::lchown(at.c_str(), owner, owner), 0) << at;
}

void own(const fs::path& path, uid_t owner, fs::perms mode) {
    ASSERT_EQ(::chown(path.c_str(), owner, owner), 0) << path;
    fs::permissions(path, mode);
}

// Under `root`, for the user `saver`: "private" holds the user's files (the victims); "shared"
// is a sticky folder everyone may write, like /tmp, owned by root, where a stranger planted links
// at the program's names and at a page name; "plain" is the user's own folder that nobody else
// may write, holding a link of the stranger's all the same.
void plantScene(const fs::path& root, uid_t saver) {
    const fs::path priv = root / "private";
    const fs::path shared = root / "shared";
    const fs::path plain = root / "plain";
    const fs::path app = root / "app";
    for (const fs::path& folder : {priv, shared, plain, app})
        fs::create_directory(folder);
    writeBytes(priv / "victim.txt", "victim");
    writeBytes(priv / "seller.dk", "1\r\n");
    writeBytes(priv / "owner-target.txt", "old");
    writeBytes(priv / "plain-target.txt", "old");
    writeBytes(app / "schowek.dk", buildSnapshot(startupProject()));
    for (const char* name : {"victim.txt", "seller.dk", "owner-target.txt", "plain-target.txt"})
        own(priv / name, saver, fs::perms(0644));
    own(app / "schowek.dk", saver, fs::perms(0644));
    // A batch of Allegro offers in the shared folder, the stranger's link at its journal.
    writeBytes(shared / "oferty.txt", "1\tbrak.dk\n");
    own(shared / "oferty.txt", saver, fs::perms(0644));
    own(priv, saver, fs::perms(0700));
    own(plain, saver, fs::perms(0755));
    own(app, saver, fs::perms(0755));
    fs::permissions(shared, fs::perms(01777));

    for (const char* name :
         {"schowek.dk", "ostatni.dk", "podglad.html", "page.html", "oferty.txt.journal"})
        link("../private/victim.txt", shared / name, Stranger);
    link("../private/planted.dk", shared / "dane.dk", Stranger); // dangling
    link("../private", shared / "sub", Stranger);                // a folder on the way
    link("../private/missing.dk", shared / "blokada.dk", saver); // the user's own, dangling
    link("../private/seller.dk", shared / "sprzedawca.dk", saver);
    link("../private/owner-target.txt", shared / "owner.txt", 0); // the shared folder's owner
    link("../private/plain-target.txt", plain / "foreign.txt", Stranger);
}

void checkScene(const fs::path& root) {
    const fs::path priv = root / "private";
    const fs::path shared = root / "shared";
    RunState run;
    ASSERT_TRUE(run.start(shared, RunState::MissingFiles::ReadAsEmpty).empty());

    struct Refused {
        const char* what;
        std::function<FileStatus()> save;
        FileProblem problem;
    };
    const Refused refused[] = {
        {"schowek.dk", [&] { return run.saveSnapshot(); }, FileProblem::ForeignLink},
        {"ostatni.dk",
         [&] {
             run.project().mainHeader = "zmieniony"; // a form the start did not show is kept
             return run.saveLastClose();
         },
         FileProblem::ForeignLink},
        {"podglad.html", [&] { return run.savePreview("<p>page</p>"); }, FileProblem::ForeignLink},
        {"another user's dangling link",
         [&] {
             return run.saveObjectAddresses({"http://o/", "", ""});
         },
         FileProblem::ForeignLink},
        {"a folder on the way",
         [&] {
             return writeFileAtomically(shared / "sub" / "victim.txt", "x", FileKind::RegularOnly);
         },
         FileProblem::ForeignLink},
        {"a name chosen in a dialog", [&] { return run.saveProjectData(shared / "page.html"); },
         FileProblem::ForeignLink},
        {"the user's own dangling link at a program file",
         [&] { return run.saveRightClickText("x"); }, FileProblem::DanglingLink},
    };
    for (const Refused& c : refused) {
        SCOPED_TRACE(c.what);
        const FileStatus status = c.save();
        ASSERT_FALSE(status.ok());
        EXPECT_EQ(status.error().code, makeFileProblem(c.problem));
        EXPECT_NE(status.messageUtf8().find("dowiązanie symboliczne"), std::string::npos)
            << status.messageUtf8();
        EXPECT_EQ(readBytes(priv / "victim.txt"), "victim");
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(priv / "planted.dk")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(priv / "missing.dk")));

    // The command-line tool's --output.
    const CliRun output = runCli({"generate", "--app-dir", utf8FromPath(root / "app"), "--output",
                                  utf8FromPath(shared / "page.html")});
    EXPECT_EQ(output.exitCode, 2);
    EXPECT_NE(output.err.find("dowiązanie symboliczne innego użytkownika"), std::string::npos)
        << output.err;
    EXPECT_EQ(readBytes(priv / "victim.txt"), "victim");

    // The batch's journal, appended offer by offer.
#ifndef TARGOMAT_WITHOUT_MARKETPLACE
    ::setenv("TARGOMAT_ALLEGRO_SECRET_STORE", "file", 1);
    const CliRun batch = runCli({"allegro", "send", "--batch", utf8FromPath(shared / "oferty.txt"),
                                 "--app-dir", utf8FromPath(root / "app")});
    EXPECT_EQ(batch.exitCode, 2);
    EXPECT_NE(batch.err.find("dowiązanie symboliczne innego użytkownika"), std::string::npos)
        << batch.err;
    EXPECT_EQ(readBytes(priv / "victim.txt"), "victim");
#endif
    {
        const FileStatus appended = appendToFile(shared / "oferty.txt.journal", "x\n");
        ASSERT_FALSE(appended.ok());
        EXPECT_EQ(appended.error().code, makeFileProblem(FileProblem::ForeignLink));
    }

    // Followed: the user's own link, the folder owner's, and a stranger's in a folder that only
    // the user may write. Each stays a link.
    ASSERT_TRUE(run.saveSellerId(77).ok());
    EXPECT_EQ(readBytes(priv / "seller.dk"), "77\r\n");
    ASSERT_TRUE(writeFileAtomically(shared / "owner.txt", "new", FileKind::RegularOnly).ok());
    EXPECT_EQ(readBytes(priv / "owner-target.txt"), "new");
    ASSERT_TRUE(
        writeFileAtomically(root / "plain" / "foreign.txt", "new", FileKind::RegularOnly).ok());
    EXPECT_EQ(readBytes(priv / "plain-target.txt"), "new");
    ASSERT_TRUE(appendToFile(shared / "owner.txt", " more\n").ok());
    EXPECT_EQ(readBytes(priv / "owner-target.txt"), "new more\n");
    for (const char* name : {"sprzedawca.dk", "owner.txt", "schowek.dk", "dane.dk"})
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(shared / name))) << name;
}

} // namespace

TEST(SharedFolderLinks, AnotherUsersLinkIsRefusedAndOwnLinksAreFollowed) {
    if (const char* scene = std::getenv(SceneVariable)) { // the run as an ordinary user
        checkScene(scene);
        return;
    }
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can plant links of other users";
    {
        TemporaryDirectory root;
        plantScene(root.path(), 0);
        checkScene(root.path());
    }
    if (std::system("command -v setpriv >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no setpriv: the run as an ordinary user is left out";
    TemporaryDirectory root;
    plantScene(root.path(), 65534);
    ::setenv(SceneVariable, root.path().c_str(), 1);
    EXPECT_EQ(runCurrentTestAsNobody(), 0) << "the test failed when run as nobody";
    ::unsetenv(SceneVariable);
}

#endif
