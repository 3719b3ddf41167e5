// desktop_machine_test.cpp: a real desktop's machine: the drive map's defaults under a
// temporary home, PELORUS_DRIVES over them, host paths as Z: paths, the platform PATH, the user
// profile file and the settings file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "hosts/system/desktop_machine.h"
#include "hosts/system/system_desktop.h"
#include "hosts/system/system_sessions.h"
#include "pm/drives.h"
#include "pm/hosts/system/system_test_support.h"
#include "pm/os2.h"
#include "pm/sessionhost.h"
#include "pm/world.h"
#include "testing/testing.h"

using namespace systemtest;

namespace {

class DesktopMachineTest : public pm::testing::LayerTest {
protected:
    TempDir t;
    fs::path home = t.path / "home";
    ScopedEnv env;

    DesktopMachineTest() {
        pm::system::resetSystemHosts();
        fs::create_directories(home);
        env.set("HOME", home.string());
        env.set("XDG_CONFIG_HOME", std::nullopt);
        env.set("PELORUS_DRIVES", std::nullopt);
    }
    ~DesktopMachineTest() override { pm::system::resetSystemHosts(); }

    static std::string Profile(const char* app, const char* key) {
        char buf[64] = "(none)";
        if (PrfQueryProfileString(HINI_USERPROFILE, app, key, nullptr, buf, sizeof buf) == 0) return "(none)";
        return buf;
    }
};

}  // namespace

TEST_F(DesktopMachineTest, TheProgramsDirectoryIsMadeInTheConfigurationHomeOnDriveC) {
    auto machine = pm::system::setupDesktopMachine();
    EXPECT_TRUE(machine.problems.empty()) << machine.problems.front();
    const fs::path dir = home / ".config" / "pelorus";
    ASSERT_TRUE(fs::is_directory(dir));
    struct stat sb;
    ASSERT_EQ(::stat(dir.c_str(), &sb), 0);
    EXPECT_EQ(sb.st_mode & 0777, 0700u);  // the user's alone
    EXPECT_EQ(machine.programDirectory, dir.string());
    EXPECT_EQ(machine.programPath, "C:\\PELORUS\\PELORUS.EXE");
    EXPECT_EQ(pm::dos::driveMap(), (std::map<char, std::string>{
                                       {'C', (home / ".config").string()}, {'H', home.string()}, {'Z', "/"}}));
    // The program finds its directory as it names it.
    EXPECT_EQ(pm::dos::hostPathFor("C:\\PELORUS", false).value_or(""), dir.string());
    // A second start finds everything in place.
    EXPECT_TRUE(pm::system::setupDesktopMachine().problems.empty());

    // An absolute XDG_CONFIG_HOME is the configuration home; a relative one is ignored.
    for (const char* xdg : {"xdg", ""}) {
        pm::testing::resetLayer();
        std::string value = *xdg ? (t.path / xdg).string() : "relative/config";
        env.set("XDG_CONFIG_HOME", value);
        machine = pm::system::setupDesktopMachine();
        fs::path expect = *xdg ? t.path / xdg : home / ".config";
        EXPECT_EQ(pm::dos::driveDirectory('C').value_or(""), expect.string()) << value;
        EXPECT_EQ(machine.programDirectory, (expect / "pelorus").string()) << value;
    }
}

TEST_F(DesktopMachineTest, PelorusDrivesReplacesTheDefaultsLetterByLetter) {
    fs::create_directories(t.path / "other" / "Pelorus");
    fs::create_directories(t.path / "data");
    env.set("PELORUS_DRIVES", "C=" + (t.path / "other").string() + ";D=" + (t.path / "data").string());
    auto machine = pm::system::setupDesktopMachine();
    EXPECT_TRUE(machine.problems.empty());
    EXPECT_EQ(pm::dos::driveMap(), (std::map<char, std::string>{{'C', (t.path / "other").string()},
                                                                 {'D', (t.path / "data").string()},
                                                                 {'H', home.string()},
                                                                 {'Z', "/"}}));
    // The program's directory is where C: has it, in its own case; the configuration home is
    // not touched.
    EXPECT_EQ(machine.programDirectory, (t.path / "other" / "Pelorus").string());
    EXPECT_FALSE(fs::exists(home / ".config"));

    // A C: without the directory gets it.
    pm::testing::resetLayer();
    fs::create_directories(t.path / "bare");
    env.set("PELORUS_DRIVES", "C=" + (t.path / "bare").string());
    EXPECT_EQ(pm::system::setupDesktopMachine().programDirectory, (t.path / "bare" / "PELORUS").string());
}

TEST_F(DesktopMachineTest, HostPathsAreZPathsAndThePlatformPathFollowsTheHostPath) {
    fs::create_directories(home / "bin");
    fs::create_symlink(ARGDUMP_BIN, home / "bin" / "tool");
    env.set("PATH", "/usr/bin:relative::" + (home / "bin").string());
    pm::system::setupDesktopMachine();
    // The closest drive names each directory; relative entries are no directory of the machine.
    EXPECT_EQ(*pm::envValue("PATH"), "Z:\\usr\\bin;H:\\bin");
    EXPECT_EQ(*pm::envValue("HOME"), home.string());  // the rest is this process's, as it is
    EXPECT_EQ(pm::findProgramFile("TOOL").value_or(""), "H:\\bin\\tool");  // along the PATH
    EXPECT_EQ(pm::dos::absolutePlatformPath("/usr/bin/env").value_or(""), "Z:\\usr\\bin\\env");
    EXPECT_EQ(pm::findProgramFile((home / "bin" / "tool").string()).value_or(""), "H:\\bin\\tool");
    ULONG type = 0;
    pm::system::SystemSessionHost sessions;
    pm::setSessionHost(&sessions);
    EXPECT_EQ(DosQueryAppType((home / "bin" / "tool").c_str(), &type), (APIRET)NO_ERROR);
}

TEST_F(DesktopMachineTest, TheUserProfileAndTheSettingsAreReadFromTheProgramsDirectory) {
    const fs::path dir = home / ".config" / "pelorus";
    WriteFile(dir / "os2.ini",
              "; the user profile\r\n"
              "[PM_Colors]\r\n"
              "  Background = 41 93 127 \r\n"
              "Window=255 255 255\r\n"
              "Window=250 250 250\r\n"
              "orphan line\r\n"
              "[]\r\n"
              "[PM_Other]\r\n"
              "=no key\r\n"
              "Key=a=b\r\n");
    WriteFile(dir / "system.conf", "shutdown = " + std::string(ARGDUMP_BIN) + " --off\nos2-window =\nnonsense\n");
    auto machine = pm::system::setupDesktopMachine();
    EXPECT_EQ(Profile("PM_Colors", "Background"), "41 93 127");
    EXPECT_EQ(Profile("PM_Colors", "Window"), "250 250 250");  // the later entry
    EXPECT_EQ(Profile("PM_Other", "Key"), "a=b");
    EXPECT_EQ(Profile("PM_Colors", "orphan line"), "(none)");
    const std::string ini = (dir / "os2.ini").string();
    const std::string conf = (dir / "system.conf").string();
    EXPECT_EQ(machine.problems, (std::vector<std::string>{
                                    ini + " line 6: an entry is written key=value; the line is ignored",
                                    ini + " line 7: an application is written [name]; the line is ignored",
                                    ini + " line 9: an entry is written key=value; the line is ignored",
                                    conf + " line 3: no \"=\" in it; the line is ignored",
                                }));
    // The settings reach the process-wide system hosts, for main to choose.
    EXPECT_EQ(machine.settings.source, conf);
    EXPECT_EQ(pm::system::systemSessionHost().settings().commandOf(pm::system::SessionKind::Os2Window),
              std::vector<std::string>{});
    EXPECT_EQ(pm::system::systemSessionHost().settings().shutdownCommand,
              (std::vector<std::string>{ARGDUMP_BIN, "--off"}));

    // An entry before any application is no entry either.
    std::vector<std::string> problems;
    EXPECT_TRUE(pm::system::parseProfile("a=b\n", "P", problems).empty());
    EXPECT_EQ(problems, std::vector<std::string>{"P line 1: an entry before any [application]; the line is ignored"});
}
