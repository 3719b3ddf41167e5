// paths_tests.cpp: drive mapping and case-insensitive resolution of platform paths, and the current directory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "pm/drives.h"
#include "pm/os2.h"
#include "pm/sessionhost.h"
#include "pm/world.h"
#include "testing/testing.h"

namespace fs = std::filesystem;

namespace {

// A drive laid out as:  Pelorus/Config.INI  Pelorus/Sub/  DATA/  Data/  readme.txt
class DriveTest : public pm::testing::LayerTest {
protected:
    fs::path root;
    void SetUp() override {
        char t[] = "/tmp/pmdos_XXXXXX";
        root = ::mkdtemp(t);
        fs::create_directories(root / "Pelorus" / "Sub");
        fs::create_directories(root / "DATA");
        fs::create_directories(root / "Data");
        std::ofstream(root / "Pelorus" / "Config.INI") << "x";
        std::ofstream(root / "readme.txt") << "y";
        // The layer reads the variable at its first path after the reset.
        ::unsetenv("PELORUS_DRIVES");
        pm::world().drives['C'] = root.string();
        pm::world().currentDisk = 3;
    }
    void TearDown() override { fs::remove_all(root); }
    std::string host(const std::string& rel) const { return (root / rel).string(); }
};

}  // namespace

TEST_F(DriveTest, ResolvesEachComponentIgnoringCase) {
    pm::world().currentDirs['C'] = "\\PELORUS";
    struct Case {
        const char* platform;
        bool forCreate;
        const char* expected;  // relative to the drive, nullptr: does not resolve
    } cases[] = {
        {"C:\\PELORUS\\CONFIG.INI", false, "Pelorus/Config.INI"},
        {"c:\\pelorus\\config.ini", false, "Pelorus/Config.INI"},
        {"C:/Pelorus/Config.INI", false, "Pelorus/Config.INI"},
        {"C:\\PELORUS\\SUB\\..\\CONFIG.INI", false, "Pelorus/Config.INI"},
        {"C:\\..\\..\\PELORUS\\.\\CONFIG.INI", false, "Pelorus/Config.INI"},  // ".." stops at the drive's root
        {"CONFIG.INI", false, "Pelorus/Config.INI"},                           // current drive and directory
        {"C:config.ini", false, "Pelorus/Config.INI"},                         // drive-relative
        {"\\README.TXT", false, "readme.txt"},
        {"SUB", false, "Pelorus/Sub"},
        {"C:\\DATA", false, "DATA"},                 // the exact name wins
        {"C:\\Data", false, "Data"},
        {"C:\\data", false, "DATA"},                 // no exact match: the first in name order
        {"C:\\", false, ""},
        {"C:\\PELORUS\\NEW.TXT", true, "Pelorus/NEW.TXT"},
        {"C:\\PELORUS\\CONFIG.INI", true, "Pelorus/Config.INI"},  // an existing file keeps its name
        {"C:\\PELORUS\\NEW.TXT", false, nullptr},
        {"C:\\NOPE\\NEW.TXT", true, nullptr},        // the parent must exist
        {"C:\\README.TXT\\X", true, nullptr},        // a file is no directory
        {"D:\\PELORUS", false, nullptr},             // drive not mapped
        {"1:\\X", false, nullptr},
        {"", false, nullptr},
    };
    for (const auto& c : cases) {
        auto got = pm::dos::hostPathFor(c.platform, c.forCreate);
        if (!c.expected) {
            EXPECT_FALSE(got.has_value()) << c.platform << " -> " << got.value_or("");
        } else {
            ASSERT_TRUE(got.has_value()) << c.platform;
            EXPECT_EQ(*got, *c.expected ? host(c.expected) : root.string()) << c.platform;
        }
    }
}

TEST_F(DriveTest, AbsoluteAndReversePaths) {
    pm::world().currentDirs['C'] = "\\PELORUS";
    EXPECT_EQ(pm::dos::absolutePlatformPath("x\\..\\..\\..\\y.txt").value_or(""), "C:\\y.txt");
    EXPECT_EQ(pm::dos::absolutePlatformPath("Sub").value_or(""), "C:\\PELORUS\\Sub");
    EXPECT_EQ(pm::dos::absolutePlatformPath("d:").value_or(""), "D:\\");
    EXPECT_EQ(pm::dos::platformPathFor(host("Pelorus/Config.INI")).value_or(""), "C:\\Pelorus\\Config.INI");
    EXPECT_EQ(pm::dos::platformPathFor(root.string()).value_or(""), "C:\\");
    EXPECT_FALSE(pm::dos::platformPathFor(root.string() + "x/elsewhere").has_value());  // a sibling is not inside
    pm::world().drives['D'] = host("Pelorus");
    EXPECT_EQ(pm::dos::platformPathFor(host("Pelorus/Sub")).value_or(""), "D:\\Sub");  // the closest drive
}

TEST_F(DriveTest, AHostPathIsTheZPathOfTheSameFileOnlyWhileZIsTheHostRoot) {
    // The drive's own directory, written as the host writes it.
    const std::string hostFile = host("Pelorus/Config.INI");
    pm::world().currentDirs['C'] = "\\PELORUS";
    // Z: unmapped, then mapped elsewhere: a leading slash is the current drive's root.
    for (const char* z : {"", "/tmp"}) {
        if (*z) pm::world().drives['Z'] = z;
        EXPECT_EQ(pm::dos::absolutePlatformPath("/README.TXT").value_or(""), "C:\\README.TXT") << z;
        EXPECT_EQ(pm::dos::hostPathFor("/readme.txt", false).value_or(""), host("readme.txt")) << z;
    }
    pm::world().drives['Z'] = "/";
    std::string zPath = "Z:" + hostFile;
    for (char& ch : zPath)
        if (ch == '/') ch = '\\';
    EXPECT_EQ(pm::dos::absolutePlatformPath(hostFile).value_or(""), zPath);
    EXPECT_EQ(pm::dos::hostPathFor(hostFile, false).value_or(""), hostFile);
    EXPECT_EQ(pm::dos::hostPathFor("/", false).value_or(""), "/");
    EXPECT_EQ(pm::dos::absolutePlatformPath("/usr/../etc").value_or(""), "Z:\\etc");
    // The platform's own separator keeps its meaning: the current drive's root.
    EXPECT_EQ(pm::dos::absolutePlatformPath("\\README.TXT").value_or(""), "C:\\README.TXT");
    // A file found through such a path is named by the closest drive, as any host file is.
    EXPECT_EQ(pm::findProgramFile(hostFile).value_or(""), "C:\\Pelorus\\Config.INI");
}

TEST_F(DriveTest, WithNoMappingDriveCIsTheHostRoot) {
    pm::world().drives.clear();
    EXPECT_EQ(pm::dos::hostPathFor("C:\\", false).value_or(""), "/");
    std::string platform = "C:" + root.string();
    for (char& ch : platform)
        if (ch == '/') ch = '\\';
    EXPECT_EQ(pm::dos::hostPathFor(platform + "\\PELORUS\\CONFIG.INI", false).value_or(""), host("Pelorus/Config.INI"));
    EXPECT_FALSE(pm::dos::driveDirectory('D').has_value());
}

TEST_F(DriveTest, DrivesComeFromTheEnvironmentWhenTheWorldNamesNone) {
    pm::world().drives.clear();
    std::string drives = "C=" + root.string() + ";d=" + host("Pelorus") + "/;bogus;E=relative";
    ::setenv("PELORUS_DRIVES", drives.c_str(), 1);
    EXPECT_EQ(pm::dos::hostPathFor("D:\\config.ini", false).value_or(""), host("Pelorus/Config.INI"));
    EXPECT_EQ(pm::dos::hostPathFor("C:\\README.TXT", false).value_or(""), host("readme.txt"));
    EXPECT_FALSE(pm::dos::driveDirectory('E').has_value());  // not an absolute host directory
    ULONG disk = 0, logical = 0;
    ASSERT_EQ(DosQueryCurrentDisk(&disk, &logical), (APIRET)NO_ERROR);
    EXPECT_EQ(logical, (1u << 2) | (1u << 3));
    ::unsetenv("PELORUS_DRIVES");
}

TEST_F(DriveTest, WorldDrivesReplaceTheEnvironmentsLetterByLetter) {
    // The world maps C: (SetUp) and D:; the environment maps D: elsewhere and E:.
    pm::world().drives['D'] = host("Pelorus");
    std::string drives = "D=" + host("DATA") + ";E=" + host("Data");
    ::setenv("PELORUS_DRIVES", drives.c_str(), 1);
    EXPECT_EQ(pm::dos::hostPathFor("C:\\README.TXT", false).value_or(""), host("readme.txt"));
    EXPECT_EQ(pm::dos::hostPathFor("D:\\CONFIG.INI", false).value_or(""), host("Pelorus/Config.INI"));
    EXPECT_EQ(pm::dos::driveDirectory('E').value_or(""), host("Data"));
    ULONG disk = 0, logical = 0;
    ASSERT_EQ(DosQueryCurrentDisk(&disk, &logical), (APIRET)NO_ERROR);
    EXPECT_EQ(logical, (1u << 2) | (1u << 3) | (1u << 4));
    ::unsetenv("PELORUS_DRIVES");
}

TEST_F(DriveTest, SetCurrentDirChecksTheDirectoryOnItsDrive) {
    struct Case {
        const char* dir;
        APIRET rc;
        const char* current;  // what DosQueryCurrentDir of drive C reports afterwards
    } cases[] = {
        {"C:\\pelorus", NO_ERROR, "pelorus"},
        {"SUB", NO_ERROR, "pelorus\\SUB"},
        {"..", NO_ERROR, "pelorus"},
        {"C:", NO_ERROR, "pelorus"},  // drive only: its current directory, unchanged
        {"C:\\NOPE", ERROR_PATH_NOT_FOUND, "pelorus"},
        {"C:\\README.TXT", ERROR_PATH_NOT_FOUND, "pelorus"},
        {"Q:\\", ERROR_INVALID_DRIVE, "pelorus"},
        {"\\", NO_ERROR, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DosSetCurrentDir(c.dir), c.rc) << c.dir;
        BYTE buf[CCHMAXPATH];
        ULONG cb = sizeof buf;
        ASSERT_EQ(DosQueryCurrentDir(3, buf, &cb), (APIRET)NO_ERROR);
        EXPECT_STREQ((const char*)buf, c.current) << c.dir;
    }
}

TEST_F(DriveTest, CurrentDirReportsBufferOverflowWithTheSizeNeeded) {
    ASSERT_EQ(DosSetCurrentDir("C:\\PELORUS\\SUB"), (APIRET)NO_ERROR);
    BYTE small[4] = {'#', '#', '#', '#'};
    ULONG cb = 3;
    EXPECT_EQ(DosQueryCurrentDir(0, small, &cb), (APIRET)ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(cb, 12u);  // "PELORUS\SUB" and its terminator
    EXPECT_EQ(small[0], '#');
}

TEST_F(DriveTest, DefaultDiskMustBeMapped) {
    EXPECT_EQ(DosSetDefaultDisk(4), (APIRET)ERROR_INVALID_DRIVE);
    EXPECT_EQ(DosSetDefaultDisk(0), (APIRET)ERROR_INVALID_DRIVE);
    pm::world().drives['D'] = host("Pelorus");
    EXPECT_EQ(DosSetDefaultDisk(4), (APIRET)NO_ERROR);
    ULONG disk = 0, logical = 0;
    DosQueryCurrentDisk(&disk, &logical);
    EXPECT_EQ(disk, 4u);
    EXPECT_EQ(pm::dos::hostPathFor("CONFIG.INI", false).value_or(""), host("Pelorus/Config.INI"));
}

TEST_F(DriveTest, CrtFilesUsePlatformPaths) {
    FILE* f = crt::fopen("c:\\pelorus\\out.txt", "w");
    ASSERT_NE(f, nullptr);
    crt::fprintf(f, "%s=%d\n", "a", 1);
    crt::fputs("b=2\n", f);
    EXPECT_EQ(crt::fclose(f), 0);
    f = crt::fopen("C:\\PELORUS\\OUT.TXT", "r");
    ASSERT_NE(f, nullptr);
    char line[16];
    ASSERT_NE(crt::fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "a=1\n");
    crt::fclose(f);
    EXPECT_EQ(crt::rename("C:\\PELORUS\\OUT.TXT", "C:\\PELORUS\\MOVED.TXT"), 0);
    EXPECT_TRUE(fs::exists(root / "Pelorus" / "MOVED.TXT"));
    EXPECT_EQ(crt::remove("c:\\pelorus\\moved.txt"), 0);
    EXPECT_FALSE(fs::exists(root / "Pelorus" / "MOVED.TXT"));
    EXPECT_EQ(crt::fopen("C:\\NOPE\\X.TXT", "w"), nullptr);
    EXPECT_EQ(crt::fopen("C:\\PELORUS\\NONE.TXT", "r"), nullptr);
}
