// SPDX-License-Identifier: GPL-3.0-or-later
// The atomic writer and the file reader: every failure is reported and leaves the old file whole.

#include "model/Cp1250.h"
#include "storage/AtomicFile.h"
#include "storage/FileStatus.h"

#include "test_storage_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <iterator>
#include <optional>
#include <thread>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace targomat;
using namespace targomat::testing;

namespace {

// The real operations, with one of them made to fail.
class FaultyOperations : public FileOperations {
public:
    // The step whose call returns the chosen error instead of a clean result. None forwards all
    // calls unchanged, so a fresh object behaves like the real operations.
    enum class Step { None, Create, Write, Flush, Close, Rename };
    Step failAt = Step::None;
    int error = EIO;
    // A limit over the object's lifetime, not per call: it is compared with written_, which adds
    // up across calls. Zero makes the very first write fail.
    std::size_t bytesBeforeFailure = 0; // Write: how much lands before the write fails
    bool noProgress = false;            // Write: report success with nothing written
    std::optional<std::filesystem::path> temporary;
    int removed = 0;

    int createTemporary(const Folder& folder, const std::string& prefix, int& handle,
                        std::filesystem::path& created) override {
        // Returns before the real call, so no file exists afterwards and the writer has nothing to
        // remove.
        if (failAt == Step::Create)
            return error;
        const int result = real().createTemporary(folder, prefix, handle, created);
        if (result == 0)
            temporary = created;
        return result;
    }
    int write(int handle, const char* data, std::size_t size, std::size_t& written) override {
        if (failAt == Step::Write) {
            // Zero bytes with a success code: a writer that loops until all the data is out would
            // spin forever unless it treats this as an error.
            if (noProgress) {
                written = 0;
                return 0;
            }
            // Tested before writing, so the call that reaches the limit still succeeds and the
            // next one fails. With a limit of 1000 and 100'000 bytes offered at once, the first
            // call writes 1000 and reports a short write; the second returns the error.
            if (written_ >= bytesBeforeFailure)
                return error;
            // The subtraction cannot wrap around, because the check above has already returned
            // once written_ reached the limit.
            size = std::min(size, bytesBeforeFailure - written_);
        }
        const int result = real().write(handle, data, size, written);
        // Carried over between calls and not reset anywhere, so an object that has written once
        // has used up part of its limit; make a new one for each case.
        written_ += written;
        return result;
    }
    int flush(int handle) override { return failAt == Step::Flush ? error : real().flush(handle); }
    int close(int handle) override {
        // The real close runs even when a failure is to be reported. Otherwise the handle would
        // leak, and on Windows an open temporary file could block its own removal.
        const int result = real().close(handle);
        return failAt == Step::Close ? error : result;
    }
    int rename(const Folder& folder, const std::filesystem::path& from,
               const std::filesystem::path& to) override {
        // The injected failure skips the real rename, so the target is untouched and the temporary
        // file is still there for the writer to remove.
        return failAt == Step::Rename ? error : real().rename(folder, from, to);
    }
    int remove(const Folder& folder, const std::filesystem::path& name) override {
        // Counts attempts, whether or not the removal succeeds; the tests check separately that
        // the file is really gone.
        ++removed;
        return real().remove(folder, name);
    }

private:
    static FileOperations& real() { return systemFileOperations(); }
    std::size_t written_ = 0;
};

} // namespace

TEST(AtomicWriter, CreatesAndReplacesWithNothingLeftBehind) {
    TemporaryDirectory dir;
    const auto file = dir / "schowek.dk";
    ASSERT_TRUE(writeFileAtomically(file, "first").ok());
    EXPECT_EQ(readBytes(file), "first");
    // Large enough that a writer which ignores short writes would be likely to lose data, with a
    // tail of varied byte values to show up any text conversion.
    const std::string big = std::string(3'000'000, 'b') + allBytes();
    ASSERT_TRUE(writeFileAtomically(file, big).ok());
    EXPECT_EQ(readBytes(file), big);
    // Empty content is a valid save: it must leave a file of length zero, not fail or keep the
    // earlier bytes.
    ASSERT_TRUE(writeFileAtomically(file, "").ok());
    EXPECT_EQ(readBytes(file), "");
    EXPECT_EQ(directoryContents(dir.path()).size(), 1u);
}

TEST(AtomicWriter, EveryFailureKeepsTheOldFileAndIsReported) {
    using Step = FaultyOperations::Step;
    using Op = FileError::Operation;
    struct Case {
        const char* name;
        Step step;
        int error;
        std::size_t bytesBeforeFailure;
        bool noProgress;
        Op operation;
        int reported;
    };
    const Case cases[] = {
        {"temporary file cannot be made", Step::Create, EACCES, 0, false, Op::Create, EACCES},
        {"first write fails", Step::Write, ENOSPC, 0, false, Op::Write, ENOSPC},
        {"write fails part-way", Step::Write, ENOSPC, 1000, false, Op::Write, ENOSPC},
        {"write makes no progress", Step::Write, 0, 0, true, Op::Write, EIO},
        {"fsync fails", Step::Flush, EIO, 0, false, Op::Flush, EIO},
        {"close fails", Step::Close, ENOSPC, 0, false, Op::Write, ENOSPC},
        {"rename fails", Step::Rename, EXDEV, 0, false, Op::Rename, EXDEV},
    };
    const std::string old = "old content\r\n" + allBytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryDirectory dir;
        const auto file = dir / "dane.dk";
        writeBytes(file, old);
        FaultyOperations operations;
        operations.failAt = c.step;
        operations.error = c.error;
        operations.bytesBeforeFailure = c.bytesBeforeFailure;
        operations.noProgress = c.noProgress;

        const FileStatus status = writeFileAtomically(file, std::string(100'000, 'n'), operations);
        ASSERT_FALSE(status.ok());
        EXPECT_EQ(status.error().operation, c.operation);
        EXPECT_EQ(status.error().code.value(), c.reported);
        EXPECT_EQ(status.error().path, file);
        EXPECT_EQ(readBytes(file), old);
        // Only the old file is there: the temporary one was removed.
        EXPECT_EQ(directoryContents(dir.path()).size(), 1u);
        EXPECT_EQ(operations.removed, c.step == Step::Create ? 0 : 1);
    }
}

// The journal's writer: each line goes at the end; a failure is reported as the save reports it,
// and what cannot take a line (a directory, a pipe, a read-only file) is refused untouched.
TEST(Appending, AddsAtTheEndAndReportsEachFailure) {
    using Step = FaultyOperations::Step;
    using Op = FileError::Operation;
    TemporaryDirectory dir;
    const auto journal = dir / "oferty.txt.journal";
    ASSERT_TRUE(appendToFile(journal, "1\twysłano\n").ok());
    ASSERT_TRUE(appendToFile(journal, "2\twysłano\n").ok());
    EXPECT_EQ(readBytes(journal), "1\twysłano\n2\twysłano\n");

    const struct {
        const char* name;
        Step step;
        Op operation;
    } failures[] = {
        {"write fails", Step::Write, Op::Write},
        {"fsync fails", Step::Flush, Op::Flush},
        {"close fails", Step::Close, Op::Write},
    };
    for (const auto& c : failures) {
        SCOPED_TRACE(c.name);
        FaultyOperations operations;
        operations.failAt = c.step;
        operations.error = ENOSPC;
        const FileStatus status =
            appendToFile(journal, "3\twysłano\n", FileKind::RegularOnly, operations);
        ASSERT_FALSE(status.ok());
        EXPECT_EQ(status.error().operation, c.operation);
        EXPECT_EQ(status.error().code.value(), ENOSPC);
        EXPECT_EQ(status.error().path, journal);
    }

    std::filesystem::create_directory(dir / "folder");
    EXPECT_EQ(appendToFile(dir / "folder", "x\n").error().code.value(), EISDIR);
#ifndef _WIN32
    // Not even a name given by the user: a pipe or a device has no end to add to.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    EXPECT_EQ(appendToFile(dir / "pipe", "x\n", FileKind::AnyFile).error().code,
              makeFileProblem(FileProblem::NotRegularFile));
#endif
    writeBytes(dir / "kept.journal", "kept\n");
    std::filesystem::permissions(dir / "kept.journal", std::filesystem::perms(0444));
    EXPECT_EQ(appendToFile(dir / "kept.journal", "x\n").error().code,
              makeFileProblem(FileProblem::ReadOnly));
    EXPECT_EQ(readBytes(dir / "kept.journal"), "kept\n");
}

#ifndef _WIN32
TEST(AtomicWriter, FullDeviceIsReported) {
    // The real write on a full device: the temporary file's handle is swapped for /dev/full.
    class FullDevice : public FileOperations {
    public:
        int createTemporary(const Folder& folder, const std::string& prefix, int& handle,
                            std::filesystem::path& created) override {
            int ignored = -1;
            if (const int e = sys().createTemporary(folder, prefix, ignored, created))
                return e;
            sys().close(ignored);
            handle = ::open("/dev/full", O_WRONLY);
            return handle >= 0 ? 0 : errno;
        }
        int write(int h, const char* d, std::size_t s, std::size_t& w) override {
            return sys().write(h, d, s, w);
        }
        int flush(int h) override { return sys().flush(h); }
        int close(int h) override { return sys().close(h); }
        int rename(const Folder& d, const std::filesystem::path& f,
                   const std::filesystem::path& t) override {
            return sys().rename(d, f, t);
        }
        int remove(const Folder& d, const std::filesystem::path& n) override {
            return sys().remove(d, n);
        }

    private:
        static FileOperations& sys() { return systemFileOperations(); }
    };
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    TemporaryDirectory dir;
    const auto file = dir / "schowek.dk";
    writeBytes(file, "old");
    FullDevice operations;
    const FileStatus status = writeFileAtomically(file, "new content", operations);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().code.value(), ENOSPC);
    EXPECT_EQ(readBytes(file), "old");
    EXPECT_EQ(directoryContents(dir.path()).size(), 1u);
    EXPECT_NE(status.message().find(utf8ToCp1250("brak miejsca na urządzeniu")), std::string::npos);
}
#endif

TEST(AtomicWriter, MissingDirectoryAndDirectoryInTheWay) {
    TemporaryDirectory dir;
    const FileStatus missing = writeFileAtomically(dir / "nowhere" / "dane.dk", "x");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().code.value(), ENOENT);
    // A missing parent folder is an error; the writer must not create it along the way.
    EXPECT_FALSE(std::filesystem::exists(dir / "nowhere"));

    std::filesystem::create_directory(dir / "schowek.dk");
    // A file inside makes the directory non-empty, so a writer that cleared the way by deleting it
    // would be caught.
    writeBytes(dir / "schowek.dk" / "inside", "kept");
    const FileStatus inTheWay = writeFileAtomically(dir / "schowek.dk", "x");
    ASSERT_FALSE(inTheWay.ok());
    EXPECT_TRUE(std::filesystem::is_directory(dir / "schowek.dk"));
    EXPECT_EQ(readBytes(dir / "schowek.dk" / "inside"), "kept");
    // The two entries are the directory and the file inside it, so the listing helper goes into
    // subdirectories. A temporary file left behind would make three.
    EXPECT_EQ(directoryContents(dir.path()).size(), 2u);
}

TEST(FileReading, ContentsAndFailures) {
    TemporaryDirectory dir;
    // The zero byte is put in front by hand. The three-byte read below expects 0, 1, 2, so
    // allBytes() itself has to start at 1.
    const std::string bytes = std::string(1, '\0') + allBytes() + std::string(200'000, 'z');
    writeBytes(dir / "f", bytes);
    std::string content = "previous";
    ASSERT_TRUE(readWholeFile(dir / "f", content).ok());
    EXPECT_EQ(content, bytes);
    ASSERT_TRUE(readFileStart(dir / "f", 3, content).ok());
    // The explicit length is needed: built from a plain C string, the expected value would stop at
    // the first zero byte and be empty.
    EXPECT_EQ(content, std::string("\0\x01\x02", 3));

    content = "previous";
    const FileStatus missing = readWholeFile(dir / "missing", content);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().code.value(), ENOENT);
    // A failed read must not touch the caller's buffer, so callers can keep using what they had.
    EXPECT_EQ(content, "previous");
    const FileStatus directory = readWholeFile(dir.path(), content);
    ASSERT_FALSE(directory.ok());
    // A directory gives the system's EISDIR, unlike pipes and devices, which are refused with the
    // program's own NotRegularFile code.
    EXPECT_EQ(directory.error().code.value(), EISDIR);
}

TEST(FileReading, CreateIfMissingLeavesExistingFilesAlone) {
    TemporaryDirectory dir;
    ASSERT_TRUE(createFileIfMissing(dir / "new").ok());
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "new"));
    EXPECT_EQ(readBytes(dir / "new"), "");
    writeBytes(dir / "old", "content");
    // Opening with truncation would also succeed here, so the check of the contents below is what
    // proves the file was left alone.
    ASSERT_TRUE(createFileIfMissing(dir / "old").ok());
    EXPECT_EQ(readBytes(dir / "old"), "content");
    EXPECT_FALSE(createFileIfMissing(dir / "no" / "such").ok());
}

TEST(FileStatusMessage, NamesTheFileAndTheReasonInPolish) {
    using Op = FileError::Operation;
    struct Case {
        Op operation;
        int error;
        const char* utf8;
    };
    const Case cases[] = {
        {Op::Open, ENOENT,
         "Nie można otworzyć pliku \"/d/dane.dk\": nie ma takiego pliku ani katalogu."},
        {Op::Write, ENOSPC, "Nie można zapisać pliku \"/d/dane.dk\": brak miejsca na urządzeniu."},
        {Op::Create, EACCES, "Nie można utworzyć pliku \"/d/dane.dk\": brak uprawnień."},
        {Op::Rename, EISDIR, "Nie można zastąpić pliku \"/d/dane.dk\": to jest katalog."},
        {Op::Create, EROFS,
         "Nie można utworzyć pliku \"/d/dane.dk\": system plików tylko do odczytu."},
    };
    for (const Case& c : cases) {
        // The numbers are errno values, so they need the generic category; the same number in
        // another category could mean something else.
        const FileStatus status(FileError{c.operation, "/d/dane.dk",
                                          std::error_code(c.error, std::generic_category())});
        EXPECT_EQ(status.message(), utf8ToCp1250(c.utf8));
    }
    // Every error a file or the standard output can give has its Polish reason; one the program
    // cannot meet still says so in Polish, with the number.
    for (int error : {EBADF, EPIPE, EINVAL, ELOOP, ENXIO, EAGAIN, EINTR, ESPIPE}) {
        // The fallback for an unknown error quotes the system's own text in brackets, as the next
        // check shows. Finding that text here therefore means the error has no Polish reason of
        // its own.
        const std::string reason =
            describeFileErrorReason(std::error_code(error, std::generic_category()));
        EXPECT_EQ(reason.find(std::error_code(error, std::generic_category()).message()),
                  std::string::npos)
            << reason;
    }
    EXPECT_EQ(cp1250ToUtf8(
                  describeFileErrorReason(std::error_code(EHOSTUNREACH, std::generic_category()))),
              "błąd systemu nr " + std::to_string(EHOSTUNREACH) + " (" +
                  std::error_code(EHOSTUNREACH, std::generic_category()).message() + ")");
    // The size is the fourth member of FileError and matters for TooLarge. 70'000'000 is over 64
    // MiB (67'108'864) and is printed as it is; 0 stands for a size that is not known and becomes
    // "ponad 64 MiB".
    const struct {
        FileError error;
        const char* utf8;
    } problems[] = {
        {{Op::Write, "/d/schowek.dk", makeFileProblem(FileProblem::ReadOnly)},
         "Nie można zapisać pliku \"/d/schowek.dk\": plik jest tylko do odczytu."},
        {{Op::Open, "/d/dane.dk", makeFileProblem(FileProblem::NotRegularFile)},
         "Nie można otworzyć pliku \"/d/dane.dk\": to nie jest zwykły plik (urządzenie, potok "
         "lub gniazdo)."},
        {{Op::Read, "/d/s", makeFileProblem(FileProblem::TooLarge), 70'000'000},
         "Nie można odczytać pliku \"/d/s\": plik jest za duży: 70000000 bajtów (najwięcej 64 "
         "MiB)."},
        {{Op::Read, "/dev/zero", makeFileProblem(FileProblem::TooLarge), 0},
         "Nie można odczytać pliku \"/dev/zero\": plik jest za duży: ponad 64 MiB (najwięcej 64 "
         "MiB)."},
    };
    for (const auto& problem : problems)
        EXPECT_EQ(FileStatus(problem.error).messageUtf8(), problem.utf8);
    // A default status means success and has no text, so a caller may print the message without
    // adding a stray line.
    EXPECT_EQ(FileStatus().message(), "");

    // The command-line tool's UTF-8 form keeps a name that Windows-1250 cannot hold.
    const FileStatus foreign(FileError{Op::Open, std::filesystem::path(u8"/d/żółw 日本/dane.dk"),
                                       std::error_code(ENOENT, std::generic_category())});
    EXPECT_EQ(
        foreign.messageUtf8(),
        "Nie można otworzyć pliku \"/d/żółw 日本/dane.dk\": nie ma takiego pliku ani katalogu.");
    // The expected text passes through the same conversion, so this fixes that the two forms
    // agree, not which character stands in for the Japanese ones.
    EXPECT_EQ(foreign.message(), utf8ToCp1250("Nie można otworzyć pliku \"/d/żółw 日本/dane.dk\": "
                                              "nie ma takiego pliku ani katalogu."));
    EXPECT_EQ(FileStatus().messageUtf8(), "");
}

#ifndef _WIN32
namespace {

// Follows symbolic links, so for a link it gives the mode of the target.
std::filesystem::perms modeOf(const std::filesystem::path& path) {
    return std::filesystem::status(path).permissions();
}

} // namespace

TEST(AtomicWriter, ReplacedFileKeepsItsModeOwnerAndLinks) {
    namespace fs = std::filesystem;
    TemporaryDirectory dir;
    // The snapshot holds phone and account numbers: a private file stays private.
    const auto snapshot = dir / "schowek.dk";
    writeBytes(snapshot, "old");
    fs::permissions(snapshot, fs::perms(0600));
    ASSERT_TRUE(writeFileAtomically(snapshot, "new").ok());
    EXPECT_EQ(readBytes(snapshot), "new");
    EXPECT_EQ(modeOf(snapshot), fs::perms(0600));
    // The group write bit matters: under the common umask 022 a new file asked for as 0664 ends up
    // 0644. The mode therefore has to be set on the temporary file, not just passed when it is
    // created.
    fs::permissions(snapshot, fs::perms(0664));
    ASSERT_TRUE(writeFileAtomically(snapshot, "newer").ok());
    EXPECT_EQ(modeOf(snapshot), fs::perms(0664));
    if (::geteuid() == 0) { // only root may give a file away
        ASSERT_EQ(::chown(snapshot.c_str(), 65534, 65534), 0);
        ASSERT_TRUE(writeFileAtomically(snapshot, "theirs").ok());
        struct stat status {};
        ASSERT_EQ(::stat(snapshot.c_str(), &status), 0);
        EXPECT_EQ(status.st_uid, 65534u);
        EXPECT_EQ(status.st_gid, 65534u);
    }

    // A link stays a link; its target (in another directory) takes the new content.
    fs::create_directory(dir / "real");
    writeBytes(dir / "real" / "dane.dk", "old target");
    fs::permissions(dir / "real" / "dane.dk", fs::perms(0640));
    // The link text is relative and counts from the folder holding the link, not from the working
    // directory. A writer that resolves links itself must join the two.
    fs::create_symlink("real/dane.dk", dir / "dane.dk");
    fs::create_symlink(dir / "dane.dk", dir / "chain.dk");
    // Two hops: chain.dk to dane.dk to real/dane.dk. Renaming onto either link's name would
    // replace the link with a plain file and leave the real target old.
    ASSERT_TRUE(writeFileAtomically(dir / "chain.dk", "through the links").ok());
    // symlink_status looks at the link itself; status would follow it and report the regular file
    // behind it.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "chain.dk")));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "dane.dk")));
    EXPECT_EQ(readBytes(dir / "real" / "dane.dk"), "through the links");
    EXPECT_EQ(modeOf(dir / "real" / "dane.dk"), fs::perms(0640));
    // A dangling link the user named gets its target made; at one of the program's own files
    // it is refused and nothing is made.
    fs::create_symlink("real/new.dk", dir / "dangling.dk");
    // Without a kind argument the strict rule for the program's own files applies; RegularOnly
    // below is the kind for a name given by the user.
    const FileStatus dangling = writeFileAtomically(dir / "dangling.dk", "made");
    ASSERT_FALSE(dangling.ok());
    EXPECT_EQ(dangling.error().code, makeFileProblem(FileProblem::DanglingLink));
    EXPECT_FALSE(fs::exists(dir / "real" / "new.dk"));
    ASSERT_TRUE(writeFileAtomically(dir / "dangling.dk", "made", FileKind::RegularOnly).ok());
    EXPECT_EQ(readBytes(dir / "real" / "new.dk"), "made");
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "dangling.dk")));
    // A loop is reported.
    fs::create_symlink("loop2", dir / "loop1");
    fs::create_symlink("loop1", dir / "loop2");
    // The two links point at each other, so following them needs a limit or it would not end.
    const FileStatus loop = writeFileAtomically(dir / "loop1", "x");
    ASSERT_FALSE(loop.ok());
    EXPECT_EQ(loop.error().code.value(), ELOOP);

    // A hard link keeps the old content: the name gets a new file (said in the README).
    writeBytes(dir / "a.txt", "shared");
    fs::create_hard_link(dir / "a.txt", dir / "b.txt");
    ASSERT_TRUE(writeFileAtomically(dir / "a.txt", "only a").ok());
    EXPECT_EQ(readBytes(dir / "b.txt"), "shared");
}

TEST(AtomicWriter, ReadOnlyFileIsRefusedAndKept) {
    namespace fs = std::filesystem;
    TemporaryDirectory dir;
    const auto file = dir / "schowek.dk";
    writeBytes(file, "kept");
    // A rename needs write permission on the folder, not on the file, so the system would let this
    // file be replaced. The writer has to look at the mode itself, and for root too, since the
    // test makes no exception for it.
    fs::permissions(file, fs::perms(0444));
    const FileStatus status = writeFileAtomically(file, "new");
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().code, makeFileProblem(FileProblem::ReadOnly));
    EXPECT_EQ(status.messageUtf8(),
              "Nie można zapisać pliku \"" + file.string() + "\": plik jest tylko do odczytu.");
    EXPECT_EQ(readBytes(file), "kept");
    EXPECT_EQ(modeOf(file), fs::perms(0444));
    EXPECT_EQ(directoryContents(dir.path()).size(), 1u);
}

TEST(AtomicWriter, AnotherUsersFileIsNotReplaced) {
    TARGOMAT_RUN_AS_ORDINARY_USER();
    namespace fs = std::filesystem;
    // As an ordinary user: a file this user may not write, in a folder this user may write.
    TemporaryDirectory dir;
    fs::permissions(dir.path(), fs::perms(0777));
    const auto file = dir / "dane.dk";
    writeBytes(file, "theirs");
    // Only the mode can say "not yours" here: a group-only write bit that this user lacks.
    fs::permissions(file, fs::perms(0464));
    // Mode 0464 gives the owner read only and the group read and write. The system judges an owner
    // by the owner bits alone, so this user may not write. A check for any write bit at all would
    // pass the file, which is how this differs from the 0444 test.
    const FileStatus status = writeFileAtomically(file, "mine");
    EXPECT_FALSE(status.ok());
    EXPECT_EQ(readBytes(file), "theirs");
    // Own files still work, and /dev/null is written into, not replaced.
    ASSERT_TRUE(writeFileAtomically(dir / "own.dk", "mine").ok());
    // An ordinary user normally cannot create files in /dev, so going through a temporary file
    // there would fail.
    EXPECT_TRUE(writeFileAtomically("/dev/null", "page", FileKind::AnyFile).ok());
}

TEST(AtomicWriter, DevicesAndPipesAreWrittenIntoOnlyWhenAsked) {
    namespace fs = std::filesystem;
    TemporaryDirectory dir;
    // The program's own files: a device or a pipe at the name is refused, nothing replaced.
    ASSERT_EQ(::mkfifo((dir / "schowek.dk").c_str(), 0600), 0);
    // Nobody is reading the pipe, so a plain open for writing would block here. The refusal must
    // come from the file's type.
    const FileStatus own = writeFileAtomically(dir / "schowek.dk", "x");
    ASSERT_FALSE(own.ok());
    EXPECT_EQ(own.error().code, makeFileProblem(FileProblem::NotRegularFile));
    EXPECT_TRUE(fs::is_fifo(dir / "schowek.dk"));

    // A name given by the user: written straight in.
    ASSERT_TRUE(writeFileAtomically("/dev/null", "page", FileKind::AnyFile).ok());
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    // The device opens without trouble and fails at the write, so this covers errors on the direct
    // path, where no temporary file is used.
    const FileStatus full = writeFileAtomically("/dev/full", "page", FileKind::AnyFile);
    ASSERT_FALSE(full.ok());
    EXPECT_EQ(full.error().code.value(), ENOSPC);
    EXPECT_NE(full.message().find(utf8ToCp1250("brak miejsca")), std::string::npos);

    std::string received;
    // Opening a pipe normally waits for the other end, so the reader needs a thread of its own or
    // both sides would wait for each other.
    std::thread reader([&] { received = readBytes(dir / "schowek.dk"); });
    const std::string page(200'000, 'p'); // more than a pipe holds at once
    // EXPECT on purpose: an ASSERT would return while the thread is still joinable, and its
    // destructor would then end the whole program.
    EXPECT_TRUE(writeFileAtomically(dir / "schowek.dk", page, FileKind::AnyFile).ok());
    // Must come before received is looked at, since the other thread writes it.
    reader.join();
    EXPECT_EQ(received, page);
    // No temporary file beside the pipe (the pipe itself is not read again).
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(AtomicWriter, DescriptorLinkToAPipeIsWrittenInto) {
    // /dev/stdout into a pipe: the link's text ("pipe:[…]") is no path, yet the name opens.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const std::string name = "/proc/self/fd/" + std::to_string(ends[1]);
    // Four bytes fit in the pipe's buffer, so the write finishes without a reader and no thread is
    // needed.
    const FileStatus status = writeFileAtomically(name, "page", FileKind::AnyFile);
    ::close(ends[1]);
    char got[16] = {};
    // The writing end is already closed, so if nothing was written this returns 0 at once instead
    // of waiting forever.
    const ssize_t read = ::read(ends[0], got, sizeof got);
    ::close(ends[0]);
    EXPECT_TRUE(status.ok()) << status.message();
    // A failed read returns -1, which must not be cast to a size; it is treated as empty text.
    EXPECT_EQ(std::string(got, read > 0 ? static_cast<std::size_t>(read) : 0u), "page");
}

#endif

TEST(AtomicWriter, LongNamesAndStaleTemporaryFiles) {
    namespace fs = std::filesystem;
    TemporaryDirectory dir;
    // A temporary name adds 14 bytes: the leading dot, ".tmp-" and eight more characters. With a
    // limit of 255 bytes, 241 is the longest name that fits whole and 242 the first that must be
    // shortened.
    for (std::size_t length : {241u, 242u, 250u, 255u}) {
        const auto file = dir / std::string(length - 4, 'n').append(".txt");
        ASSERT_TRUE(writeFileAtomically(file, "first").ok()) << length;
        ASSERT_TRUE(writeFileAtomically(file, "second").ok()) << length;
        EXPECT_EQ(readBytes(file), "second");
        fs::remove(file);
    }
    // Shortened at a character boundary: the name stays UTF-8.
    const std::string polish = std::string(240, 'a') + "ąę"; // 244 bytes, ą cut at 241
    // The cut at 241 bytes would fall inside the two-byte ą, so it moves back to 240. The full
    // name is then 1 + 240 + 5 + 8 = 254 bytes.
    EXPECT_EQ(temporaryNamePrefix(polish), "." + std::string(240, 'a') + ".tmp-");
    EXPECT_LE(temporaryNamePrefix(std::string(300, 'x')).size() + 8, 255u);

    // What a killed save left: removed by the next save once older than a minute. Young ones
    // (a save in progress), other names and other users' files stay.
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
    // The time is set back after the bytes are written, because writing would make the file young
    // again.
    const auto plant = [&](const std::string& name, bool aged) {
        writeBytes(dir / name, std::string(1000, 't'));
        if (aged)
            fs::last_write_time(dir / name, old);
    };
    plant(".schowek.dk.tmp-abc12345", true);
    plant(".schowek.dk.tmp-zz99zz99", true);
    plant(".schowek.dk.tmp-young123", false);
    // Old enough, but with five characters after the prefix instead of eight, so it does not count
    // as a temporary file of the program.
    plant(".schowek.dk.tmp-short", true);
    // Upper case is not the program's (a name of its own, for case-insensitive file systems).
    plant(".schowek.dk.tmp-ABC67890", true);
    plant("schowek.dk.tmp-abc12345", true);
    plant(".dane.dk.tmp-abc12345", true);
    plant(".other.tmp-abc12345", true);
    bool others = false;
#ifndef _WIN32
    // Giving a file away needs root. Name and age both match here and root could delete it, so the
    // owner check is all that keeps it; changing the owner does not alter the modification time.
    if (::geteuid() == 0) {
        plant(".schowek.dk.tmp-nobody12", true);
        ASSERT_EQ(::chown((dir / ".schowek.dk.tmp-nobody12").c_str(), 65534, 65534), 0);
        others = true;
    }
#endif
    // The clean-up is a side effect of saving and covers just the leftovers of the name being
    // saved, so the one for dane.dk is still there.
    ASSERT_TRUE(writeFileAtomically(dir / "schowek.dk", "snapshot").ok());
    auto left = directoryContents(dir.path());
    EXPECT_FALSE(left.contains(".schowek.dk.tmp-abc12345"));
    EXPECT_FALSE(left.contains(".schowek.dk.tmp-zz99zz99"));
    for (const char* kept :
         {".schowek.dk.tmp-young123", ".schowek.dk.tmp-short", ".schowek.dk.tmp-ABC67890",
          "schowek.dk.tmp-abc12345", ".dane.dk.tmp-abc12345", ".other.tmp-abc12345"})
        EXPECT_TRUE(left.contains(kept)) << kept;
    if (others) {
        EXPECT_TRUE(left.contains(".schowek.dk.tmp-nobody12"));
    }
    // Several files' leftovers at once; a name not asked for stays.
    removeStaleTemporaryFiles(dir.path(), {"dane.dk", "schowek.dk"});
    // The earlier listing is a snapshot, so the folder must be listed again after the second
    // clean-up.
    left = directoryContents(dir.path());
    EXPECT_FALSE(left.contains(".dane.dk.tmp-abc12345"));
    EXPECT_TRUE(left.contains(".other.tmp-abc12345"));
    EXPECT_TRUE(left.contains(".schowek.dk.tmp-young123"));
    EXPECT_TRUE(left.contains("schowek.dk"));
}

#ifndef _WIN32
TEST(FileReading, LargeFilesDevicesAndPipesAreRefused) {
    namespace fs = std::filesystem;
    TemporaryDirectory dir;
    // A sparse file over the limit is refused by its size, before anything is read.
    const auto big = dir / "schowek.dk";
    writeBytes(big, "x");
    fs::resize_file(big, MaxFileSize + 1);
    std::string content = "previous";
    const FileStatus tooLarge = readWholeFile(big, content);
    ASSERT_FALSE(tooLarge.ok());
    EXPECT_EQ(tooLarge.error().code, makeFileProblem(FileProblem::TooLarge));
    // The size found is carried in the error, so the message can give the exact number.
    EXPECT_EQ(tooLarge.error().size, MaxFileSize + 1);
    EXPECT_NE(tooLarge.messageUtf8().find(big.string()), std::string::npos);
    EXPECT_NE(tooLarge.messageUtf8().find(std::to_string(MaxFileSize + 1)), std::string::npos);
    EXPECT_EQ(content, "previous");
    // Exactly at the limit is read; the start of a large file can always be read.
    fs::resize_file(big, MaxFileSize);
    // The limit is inclusive: MaxFileSize bytes are accepted and one more is refused.
    ASSERT_TRUE(readWholeFile(big, content).ok());
    EXPECT_EQ(content.size(), MaxFileSize);
    ASSERT_TRUE(readFileStart(big, 71, content).ok());
    EXPECT_EQ(content.size(), 71u);

    // An endless device named by the user stops at the limit.
    content = "previous";
    // The device has no useful size to check beforehand, so the limit must be enforced by counting
    // while reading. Even then the bytes gathered so far must not reach the caller's buffer.
    const FileStatus endless = readWholeFile("/dev/zero", content, FileKind::AnyFile);
    ASSERT_FALSE(endless.ok());
    EXPECT_EQ(endless.error().code, makeFileProblem(FileProblem::TooLarge));
    EXPECT_EQ(content, "previous");
    // The program's own file as a FIFO: refused at once, not waited on.
    ASSERT_EQ(::mkfifo((dir / "dane.dk").c_str(), 0600), 0);
    // No writer has the pipe open, so an ordinary open for reading would hang the test.
    const FileStatus fifo = readWholeFile(dir / "dane.dk", content);
    ASSERT_FALSE(fifo.ok());
    EXPECT_EQ(fifo.error().code, makeFileProblem(FileProblem::NotRegularFile));
    EXPECT_EQ(readWholeFile(dir / "dane.dk", content, FileKind::ProgramFile).error().code,
              makeFileProblem(FileProblem::NotRegularFile));
    EXPECT_FALSE(readWholeFile("/dev/null", content).ok());
    // The same device is refused without a kind and read with AnyFile. It ends at once, so success
    // must also clear the old content.
    ASSERT_TRUE(readWholeFile("/dev/null", content, FileKind::AnyFile).ok());
    EXPECT_EQ(content, "");
}
#endif
