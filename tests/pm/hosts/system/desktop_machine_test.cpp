// desktop_machine_test.cpp: a real desktop's machine: the drive map's defaults under a
// temporary home, PELORUS_DRIVES over them, host paths as Z: paths, the platform PATH, the user
// profile file and the settings file, and the chime's player and sound in a new program directory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "hosts/system/children.h"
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

namespace {

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

uint32_t Le32(const std::string& s, size_t at) {
    return (uint32_t)(unsigned char)s[at] | (uint32_t)(unsigned char)s[at + 1] << 8 |
           (uint32_t)(unsigned char)s[at + 2] << 16 | (uint32_t)(unsigned char)s[at + 3] << 24;
}

}  // namespace

TEST_F(DesktopMachineTest, ANewProgramDirectoryGetsTheChimesPlayerAndSoundAndTheUsersOwnStay) {
    auto machine = pm::system::setupDesktopMachine();
    ASSERT_TRUE(machine.problems.empty()) << machine.problems.front();
    const fs::path dir = machine.programDirectory;
    // The player is the example, executable; the program finds it as the chime names it.
    EXPECT_EQ(ReadAll(dir / "PLAYFILE.CMD"), ReadAll(PELORUS_EXAMPLES_DIR "/PLAYFILE.CMD"));
    EXPECT_EQ(::access((dir / "PLAYFILE.CMD").c_str(), X_OK), 0);
    EXPECT_TRUE(pm::findProgramFile("C:\\PELORUS\\PLAYFILE.CMD").has_value());
    // The sound: a small PCM WAV file whose sizes agree with its length, and not silent.
    const std::string wav = ReadAll(dir / "CHIME.WAV");
    ASSERT_GT(wav.size(), 44u);
    EXPECT_LT(wav.size(), 64u * 1024);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(Le32(wav, 4), wav.size() - 8);
    EXPECT_EQ(wav.substr(36, 4), "data");
    EXPECT_EQ(Le32(wav, 40), wav.size() - 44);
    int peak = 0;
    for (size_t i = 44; i + 1 < wav.size(); i += 2)
        peak = std::max(peak, std::abs((int)(int16_t)((unsigned char)wav[i] | (unsigned char)wav[i + 1] << 8)));
    EXPECT_GT(peak, 10000);
    // Files of the user's, in any case, are never replaced, and nothing is added beside them.
    pm::testing::resetLayer();
    fs::remove(dir / "CHIME.WAV");
    WriteFile(dir / "chime.wav", "mine");
    WriteFile(dir / "PLAYFILE.CMD", "#!/bin/sh\n", fs::perms::owner_all);
    EXPECT_TRUE(pm::system::setupDesktopMachine().problems.empty());
    EXPECT_EQ(ReadAll(dir / "chime.wav"), "mine");
    EXPECT_FALSE(fs::exists(dir / "CHIME.WAV"));
    EXPECT_EQ(ReadAll(dir / "PLAYFILE.CMD"), "#!/bin/sh\n");
}

// The player as the chime runs it: FILE= and a platform path, turned into the file on this
// machine by the drives (PELORUS_DRIVES or the defaults, names in any case); paplay first, aplay
// without it, and nothing at all without either or for a file that is not there.
TEST_F(DesktopMachineTest, ThePlayerPlaysTheChimeNamedByItsPlatformPath) {
    const fs::path bin = t.path / "bin";
    const fs::path log = t.path / "played";
    for (const char* player : {"paplay", "aplay"})
        WriteFile(bin / player, std::string("#!/bin/sh\necho ") + player + " \"$@\" >> '" + log.string() + "'\n",
                  fs::perms::owner_all);
    WriteFile(home / ".config" / "pelorus" / "CHIME.WAV", "RIFF");
    WriteFile(t.path / "c" / "PELORUS" / "Chime.wav", "RIFF");
    struct Case {
        std::vector<std::string> players;  // on the PATH
        std::optional<std::string> drives;
        std::string argument;
        std::string played;  // "" nothing
    } cases[] = {
        {{"paplay", "aplay"}, std::nullopt, "FILE=C:\\PELORUS\\CHIME.WAV",
         "paplay -- " + (home / ".config" / "pelorus" / "CHIME.WAV").string()},
        {{"aplay"}, std::nullopt, "FILE=c:\\pelorus\\chime.wav",
         "aplay -q -- " + (home / ".config" / "pelorus" / "CHIME.WAV").string()},
        {{"paplay"}, "C=" + (t.path / "c").string(), "FILE=C:\\PELORUS\\CHIME.WAV",
         "paplay -- " + (t.path / "c" / "PELORUS" / "Chime.wav").string()},
        {{"paplay"}, std::nullopt, (home / ".config" / "pelorus" / "CHIME.WAV").string(),
         "paplay -- " + (home / ".config" / "pelorus" / "CHIME.WAV").string()},
        {{"paplay"}, std::nullopt, "FILE=C:\\PELORUS\\MISSING.WAV", ""},
        {{}, std::nullopt, "FILE=C:\\PELORUS\\CHIME.WAV", ""},
        {{"paplay"}, std::nullopt, "FILE=C:\\PELORUS\\CHIME.WAV;touch " + (t.path / "ran").string(), ""},
    };
    for (const Case& c : cases) {
        fs::remove(log);
        const fs::path path = t.path / "path";
        fs::remove_all(path);
        fs::create_directories(path);
        for (const std::string& p : c.players) fs::create_symlink(bin / p, path / p);
        for (const char* tool : {"sh", "cut", "tr", "printf"})
            if (auto found = pm::system::findHostCommand(tool)) fs::create_symlink(*found, path / tool);
        pm::system::SpawnRequest r;
        r.file = PELORUS_EXAMPLES_DIR "/PLAYFILE.CMD";
        r.argv = {r.file, c.argument};
        r.environment = {"PATH=" + path.string(), "PELORUS_DRIVES=" + c.drives.value_or("")};
        pid_t pid = 0;
        int status = -1;
        bool ended = false;
        ASSERT_EQ(pm::system::spawnProcess(r, pid, [&](pid_t, int s) { status = s, ended = true; }), 0);
        ASSERT_TRUE(WaitForChildren([&] { return ended; })) << c.argument;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.argument;
        std::string played = ReadAll(log);
        if (!played.empty() && played.back() == '\n') played.pop_back();
        EXPECT_EQ(played, c.played) << c.argument;
    }
    EXPECT_FALSE(fs::exists(t.path / "ran"));
}
