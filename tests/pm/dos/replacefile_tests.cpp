// replacefile_tests.cpp: replacing a whole file: its contents, its mode, and what stays on failure.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "pm/drives.h"
#include "pm/os2.h"
#include "pm/world.h"
#include "testing/testing.h"

namespace fs = std::filesystem;

namespace {

class ReplaceFileTest : public pm::testing::LayerTest {
protected:
    fs::path root;
    void SetUp() override {
        char t[] = "/tmp/pmreplace_XXXXXX";
        root = ::mkdtemp(t);
        ::unsetenv("PELORUS_DRIVES");
        pm::world().drives['C'] = root.string();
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
        return st.st_mode & 07777;
    }
    size_t entries() const {
        size_t n = 0;
        for ([[maybe_unused]] auto& e : fs::directory_iterator(root)) ++n;
        return n;
    }
};

}  // namespace

TEST_F(ReplaceFileTest, ANewFileGetsTheModeCreatingItWouldGive) {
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
    EXPECT_EQ(entries(), 1u);
}
