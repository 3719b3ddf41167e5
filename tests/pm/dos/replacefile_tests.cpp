// replacefile_tests.cpp: replacing a whole file: its contents, its mode, and what stays on failure.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "pm/drives.h"
#include "pm/os2.h"
#include "pm/world.h"
#include "support/host_files.h"
#include "testing/testing.h"

namespace fs = std::filesystem;

namespace {

// Each test gets its own fresh host directory mapped as C:, so calls go in with OS/2 paths while
// contents, modes and leftovers are checked directly on the host side.
class ReplaceFileTest : public pm::testing::LayerTest {
protected:
    fs::path root;
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so the template has to be a
        // writable array and not a string literal.
        char t[] = "/tmp/pmreplace_XXXXXX";
        root = ::mkdtemp(t);
        ::unsetenv("PELORUS_DRIVES");
        pm::world().drives['C'] = root.string();
        // OS/2 numbers disks from 1 for A:, so 3 makes C: the current disk.
        pm::world().currentDisk = 3;
    }
    void TearDown() override { fs::remove_all(root); }
    std::string read(const char* name) const {
        std::ifstream in(root / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    mode_t modeOf(const char* name) const {
        struct stat st {};
        ::stat((root / name).c_str(), &st);
        // The mask drops the file type bits: a regular file's 0100644 becomes 0644, which can be
        // compared with a plain permission value.
        return st.st_mode & 07777;
    }
    // Counts files, links and directories alike, so a leftover temporary file shows up as one
    // entry too many.
    size_t entries() const {
        size_t n = 0;
        for ([[maybe_unused]] auto& e : fs::directory_iterator(root)) ++n;
        return n;
    }
    std::vector<std::string> names(const fs::path& dir) const {
        std::vector<std::string> all;
        for (auto& e : fs::directory_iterator(dir)) all.push_back(e.path().filename());
        // Directory iteration has no fixed order, so the names are sorted before they are compared
        // with a list.
        std::sort(all.begin(), all.end());
        return all;
    }
    // The inode tells the two ways of saving apart: writing in place keeps it, renaming a new file
    // over the old one changes it.
    ino_t inodeOf(const fs::path& path) const {
        struct stat st {};
        ::stat(path.c_str(), &st);
        return st.st_ino;
    }
};

// The id of a process that has ended (and been reaped), so that no process has it.
pid_t EndedProcessId() {
    pid_t child = ::fork();
    // _exit skips the exit handlers and buffered output that the child inherited from the test
    // program.
    if (child == 0) ::_exit(0);
    // The wait matters: until it is reaped, an ended child remains as a zombie and its id still
    // counts as that of an existing process.
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

}  // namespace

TEST_F(ReplaceFileTest, ANewFileGetsTheModeCreatingItWouldGive) {
    // The mask is fixed so that the result does not depend on the user's settings: 0666 without
    // 022 is 0644.
    mode_t mask = ::umask(022);
    EXPECT_TRUE(crt::replaceFile("C:\\NEW.INI", "one\r\n"));
    ::umask(mask);
    EXPECT_EQ(read("NEW.INI"), "one\r\n");
    EXPECT_EQ(modeOf("NEW.INI"), 0644u);
    EXPECT_EQ(entries(), 1u);  // no temporary file left beside it
}

TEST_F(ReplaceFileTest, APrivateFileStaysPrivate) {
    std::ofstream(root / "SECRET.INI") << "old";
    ::chmod((root / "SECRET.INI").c_str(), 0600);
    // The lower-case name must reach the existing SECRET.INI. A second file made under the new
    // spelling would raise the entry count to 2.
    EXPECT_TRUE(crt::replaceFile("c:\\secret.ini", "new"));
    EXPECT_EQ(read("SECRET.INI"), "new");
    EXPECT_EQ(modeOf("SECRET.INI"), 0600u);
    EXPECT_EQ(entries(), 1u);
}

TEST_F(ReplaceFileTest, ADirectoryOrAMissingDriveIsRefusedAndNothingIsLeft) {
    fs::create_directories(root / "DIR.INI");
    EXPECT_FALSE(crt::replaceFile("C:\\DIR.INI", "x"));
    EXPECT_FALSE(crt::replaceFile("Q:\\X.INI", "x"));
    EXPECT_FALSE(crt::replaceFile(nullptr, "x"));
    EXPECT_TRUE(fs::is_directory(root / "DIR.INI"));
    // The one entry is DIR.INI itself; none of the three refused calls added anything.
    EXPECT_EQ(entries(), 1u);
}

// Saves killed between writing their temporary file and renaming it leave the file behind;
// the next save of the same name removes those whose writer is gone, and nothing else.
TEST_F(ReplaceFileTest, StaleTemporaryFilesOfEndedWritersAreRemoved) {
    const std::string ended = std::to_string(EndedProcessId());
    const std::string own = std::to_string(::getpid());
    const std::string living = std::to_string(::getppid());  // whoever started the test runs on
    enum Kind { File, Directory, Link };
    // A removable name is the saved file's name, ".tmp", a process id, a dot and a number, with
    // nothing after it. The rows vary one part at a time: the writer's state, the lock, the kind
    // of entry, and the spelling of the name.
    struct Case {
        std::string name;
        Kind kind;
        bool locked;  // a writer holds its lock (one whose process id means nothing here)
        bool kept;
    } cases[] = {
        {"P.INI.tmp" + ended + ".0", File, false, false},
        {"P.INI.tmp" + ended + ".17", File, true, true},
        {"P.INI.tmp" + own + ".3", File, false, false},  // an earlier process with our id
        {"P.INI.tmp" + own + ".4", File, true, true},
        {"P.INI.tmp" + living + ".5", File, false, true},
        {"P.INI.tmp" + ended + ".6", Directory, false, true},
        {"P.INI.tmp" + ended + ".7", Link, false, true},
        {"P.INI.tmp" + ended + ".8x", File, false, true},
        {"P.INI.tmp" + ended + ".", File, false, true},
        {"P.INI.tmp" + ended, File, false, true},
        {"P.INI.tmp0.1", File, false, true},
        {"P.INI.tmp-" + ended + ".1", File, false, true},
        {"P.INI.tmpx.1", File, false, true},
        {"Q.INI.tmp" + ended + ".1", File, false, true},
        {"P.INI.bak", File, false, true},
    };
    testfiles::WriteHostFile((root / "P.INI").string(), "old");
    testfiles::WriteHostFile((root / "TARGET").string(), "a link's target");
    std::vector<int> locks;
    for (const Case& c : cases) {
        fs::path path = root / c.name;
        if (c.kind == Directory) fs::create_directory(path);
        // The link's target is relative, so it resolves to TARGET in the same directory; following
        // the link instead of leaving it alone would touch that file.
        if (c.kind == Link) fs::create_symlink("TARGET", path);
        if (c.kind != File) continue;
        testfiles::WriteHostFile(path.string(), std::string(1000, 'x'));
        if (!c.locked) continue;
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        // A flock lock belongs to the open file and not to the process, so this one also conflicts
        // with a descriptor that the same process opens later. That lets the test play the part of
        // another writer.
        ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
        locks.push_back(fd);
    }

    ASSERT_TRUE(crt::replaceFile("C:\\P.INI", "new"));
    EXPECT_EQ(read("P.INI"), "new");
    // symlink_status looks at the link itself, so the link row is judged by whether the link is
    // still there and not by its target.
    for (const Case& c : cases) EXPECT_EQ(fs::exists(fs::symlink_status(root / c.name)), c.kept) << c.name;
    EXPECT_EQ(read("TARGET"), "a link's target");
    // Closing the only descriptor of each open file releases its lock.
    for (int fd : locks) ::close(fd);

    // Once their writers let go, the next save removes the files they held.
    ASSERT_TRUE(crt::replaceFile("C:\\P.INI", "newer"));
    // Only the two locked rows are looked at again, ended ".17" and own ".4"; both were kept by
    // the first save only because of their locks.
    for (const Case& c : cases) {
        if (!c.locked) continue;
        EXPECT_FALSE(fs::exists(root / c.name)) << c.name;
    }
}

TEST_F(ReplaceFileTest, ACopyTakesThePermissionsOfTheFileItCopies) {
    testfiles::WriteHostFile((root / "P.INI").string(), "private");
    ::chmod((root / "P.INI").c_str(), 0600);
    testfiles::WriteHostFile((root / "OLD.BAK").string(), "earlier copy");
    ::chmod((root / "OLD.BAK").c_str(), 0644);
    mode_t mask = ::umask(022);
    // P.BAK does not exist yet, so without the third argument it would get 0644 under this mask;
    // the 0600 can only come from P.INI.
    EXPECT_TRUE(crt::replaceFile("C:\\P.BAK", "private", "C:\\P.INI"));
    // Here the target exists with 0644 of its own, and the mode of the copied file still wins.
    EXPECT_TRUE(crt::replaceFile("C:\\OLD.BAK", "private", "C:\\P.INI"));
    EXPECT_TRUE(crt::replaceFile("C:\\NEW.BAK", "x", "C:\\MISSING.INI"));  // nothing to copy from
    ::umask(mask);
    EXPECT_EQ(read("P.BAK"), "private");
    EXPECT_EQ(modeOf("P.BAK"), 0600u);
    EXPECT_EQ(read("OLD.BAK"), "private");
    EXPECT_EQ(modeOf("OLD.BAK"), 0600u);
    EXPECT_EQ(modeOf("NEW.BAK"), 0644u);
}

// A read-only directory takes no temporary file, but a writable file in it is written in
// place; everywhere else the file is replaced by a new one (a new inode) through a rename.
TEST_F(ReplaceFileTest, AReadOnlyDirectoryFallsBackToWritingTheFileInPlace) {
    // The modes set below decide the outcome: P.INI is writable (0666) inside a directory that is
    // not (0555), and LOCKED.INI is read-only (0444). The root is opened from mkdtemp's 0700 to
    // 0755 so that another user can reach them.
    fs::create_directory(root / "RO");
    testfiles::WriteHostFile((root / "RO" / "P.INI").string(), "old contents");
    testfiles::WriteHostFile((root / "RO" / "LOCKED.INI").string(), "locked");
    testfiles::WriteHostFile((root / "W.INI").string(), "old");
    ::chmod((root / "RO" / "P.INI").c_str(), 0666);
    ::chmod((root / "RO" / "LOCKED.INI").c_str(), 0444);
    ::chmod((root / "RO").c_str(), 0555);
    ::chmod(root.c_str(), 0755);
    ino_t inPlace = inodeOf(root / "RO" / "P.INI");
    ino_t replaced = inodeOf(root / "W.INI");

    // The superuser is not held back by permission bits, so the calls run without privileges.
    // Problems are gathered as text and come back as the report, which is empty when all four
    // calls behaved.
    std::string report = testfiles::InUnprivilegedChild([] {
        std::string problems;
        if (!crt::replaceFile("C:\\RO\\P.INI", "a longer new text\r\n")) problems += "longer write failed; ";
        // Five characters after nineteen: if the write in place did not cut the file, the tail of
        // the longer text would remain after "short".
        if (!crt::replaceFile("C:\\RO\\P.INI", "short")) problems += "shorter write failed; ";
        if (crt::replaceFile("C:\\RO\\NEW.INI", "x")) problems += "a new file was made; ";
        if (crt::replaceFile("C:\\RO\\LOCKED.INI", "x")) problems += "a read-only file was written; ";
        return problems;
    });
    ::chmod((root / "RO").c_str(), 0755);
    // The directory was made writable again before this point, so TearDown can remove it even when
    // the test is skipped.
    if (report == testfiles::NO_UNPRIVILEGED_USER) GTEST_SKIP() << report;
    EXPECT_EQ(report, "");
    EXPECT_EQ(testfiles::ReadHostFile((root / "RO" / "P.INI").string()), "short");
    EXPECT_EQ(testfiles::ReadHostFile((root / "RO" / "LOCKED.INI").string()), "locked");
    // The exact list shows that neither NEW.INI nor a temporary file was left in the directory.
    EXPECT_EQ(names(root / "RO"), (std::vector<std::string>{"LOCKED.INI", "P.INI"}));
    EXPECT_EQ(inodeOf(root / "RO" / "P.INI"), inPlace);
    EXPECT_EQ(modeOf("RO/P.INI"), 0666u);

    ASSERT_TRUE(crt::replaceFile("C:\\W.INI", "new"));
    // The old file still exists while its replacement is being written, so the two cannot share an
    // inode number.
    EXPECT_NE(inodeOf(root / "W.INI"), replaced);
}
