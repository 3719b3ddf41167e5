// system_sessions_test.cpp: the system session host under the layer's calls: program types
// read from the files, each session kind started inside its command, programs without an
// executable, directories, objects opened with xdg-open, the settings file, and shutdown.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "hosts/system/system_desktop.h"
#include "hosts/system/system_sessions.h"
#include "pm/hosts/system/system_test_support.h"
#include "pm/os2.h"
#include "pm/world.h"
#include "testing/testing.h"

using namespace systemtest;

namespace {

// Drive C: is a temporary directory holding BIN (argdump as "dump", scripts, plain files) and
// DOCS; a program's report goes to "report" beside C:'s directory.
class SystemSessionTest : public pm::testing::LayerTest {
protected:
    TempDir t;
    fs::path c = t.path / "C";
    fs::path report = t.path / "report";
    ScopedEnv env;
    pm::system::SystemSessionHost sessions;

    SystemSessionTest() {
        fs::create_directories(c / "BIN");
        fs::create_directories(c / "WORK" / "Deep");
        fs::create_directories(c / "DOCS");
        fs::create_symlink(ARGDUMP_BIN, c / "BIN" / "dump");
        WriteFile(c / "BIN" / "script.sh", "#!/bin/sh\nexit 0\n", fs::perms::owner_all);
        WriteFile(c / "DOCS" / "Letter.txt", "Dear user\n");
        pm::world().drives['C'] = c.string();
        pm::world().currentDisk = 3;
        pm::world().currentDirs['C'] = "\\WORK";
        env.set("ARGDUMP_OUT", report.string());
        env.set("ARGDUMP_ENV", "");
        env.set("ARGDUMP_EXIT", std::nullopt);
        // Every kind starts its program itself unless a test says otherwise.
        sessions.setSettings(Direct());
        pm::setSessionHost(&sessions);
    }
    ~SystemSessionTest() override { EXPECT_TRUE(WaitForAllChildren()); }

    static pm::system::SystemSettings Direct() {
        pm::system::SystemSettings s;
        for (auto& command : s.kindCommands) command.clear();
        return s;
    }
    std::string Host(const std::string& rel) const { return (c / rel).string(); }

    // Starts through WinStartApp; the report of the process once it has ended, or the start's
    // failure (null).
    json Start(const char* executable, ULONG category, const char* parameters = " ", ULONG state = SWP_ACTIVATE,
               const char* directory = "") {
        std::error_code ec;
        fs::remove(report, ec);
        PROGDETAILS d;
        std::memset(&d, 0, sizeof d);
        d.Length = PROGDETAILS_SIZE;
        d.pszExecutable = const_cast<char*>(executable);
        d.pszStartupDir = const_cast<char*>(directory);
        d.progt.progc = category;
        d.swpInitial.fl = state;
        HAPP app = WinStartApp(NULLHANDLE, &d, parameters, nullptr, 0);
        if (app == NULLHANDLE) return nullptr;
        PID pid = static_cast<PID>(app);
        EXPECT_NE(sessions.startedProgram(pid), nullptr);
        EXPECT_TRUE(WaitForChildren([&] { return sessions.startedProgram(pid) == nullptr; }));
        return ReadReport(report);
    }

    // Waits for the children an object call started, and answers what the last one reported.
    json ObjectReport() {
        EXPECT_TRUE(WaitForAllChildren());
        return ReadReport(report);
    }

    // A directory on PATH whose xdg-open is argdump.
    void FakeXdgOpen() {
        fs::create_directories(t.path / "fakebin");
        fs::create_symlink(ARGDUMP_BIN, t.path / "fakebin" / "xdg-open");
        env.set("PATH", (t.path / "fakebin").string() + ":/usr/bin:/bin");
    }
};

}  // namespace

TEST_F(SystemSessionTest, AppTypesComeFromTheFile) {
    WriteFile(c / "BIN" / "elf-header", std::string("\x7f" "ELF\x02\x01\x01", 7), fs::perms::owner_all);
    WriteFile(c / "BIN" / "elf-noexec", std::string("\x7f" "ELF\x02\x01\x01", 7));
    WriteFile(c / "BIN" / "noexec.sh", "#!/bin/sh\n");
    WriteFile(c / "BIN" / "text", "echo no interpreter named\n", fs::perms::owner_all);
    WriteFile(c / "BIN" / "empty", "", fs::perms::owner_all);
    pm::setEnv("PATH", std::make_unique<std::string>("C:\\BIN").get());
    constexpr ULONG PROGRAM = FAPPTYP_WINDOWAPI | FAPPTYP_32BIT;
    const struct {
        const char* name;
        APIRET rc;
        ULONG type;
    } cases[] = {
        {"C:\\BIN\\dump", NO_ERROR, PROGRAM},          // a real ELF program
        {"C:\\BIN\\ELF-HEADER", NO_ERROR, PROGRAM},    // names compared without regard to case
        {"c:\\bin\\SCRIPT.SH", NO_ERROR, PROGRAM},     // "#!" and the execute right
        {"script.sh", NO_ERROR, PROGRAM},              // found along the platform's PATH
        {"C:\\BIN\\elf-noexec", ERROR_BAD_EXE_FORMAT, 12345},
        {"C:\\BIN\\noexec.sh", ERROR_BAD_EXE_FORMAT, 12345},
        {"C:\\BIN\\text", ERROR_BAD_EXE_FORMAT, 12345},
        {"C:\\BIN\\empty", ERROR_BAD_EXE_FORMAT, 12345},
        {"C:\\DOCS\\Letter.txt", ERROR_BAD_EXE_FORMAT, 12345},
        {"C:\\BIN", ERROR_FILE_NOT_FOUND, 12345},      // a directory is no program file
        {"C:\\BIN\\missing", ERROR_FILE_NOT_FOUND, 12345},
        {"D:\\ANY.EXE", ERROR_FILE_NOT_FOUND, 12345},  // no such drive
    };
    for (const auto& k : cases) {
        ULONG type = 12345;
        EXPECT_EQ(DosQueryAppType(k.name, &type), k.rc) << k.name;
        EXPECT_EQ(type, k.type) << k.name;
    }
}

TEST_F(SystemSessionTest, EachSessionKindStartsInsideItsOwnCommand) {
    pm::system::SystemSettings s;
    for (size_t k = 0; k < pm::system::SESSION_KINDS; ++k)
        s.kindCommands[k] = {ARGDUMP_BIN, std::string("--kind=") + pm::system::kindKey(pm::system::SessionKind(k))};
    sessions.setSettings(s);
    const struct {
        ULONG category;
        const char* kind;
    } cases[] = {
        {PROG_DEFAULT, "pm"},
        {PROG_FULLSCREEN, "os2-fullscreen"},
        {PROG_WINDOWABLEVIO, "os2-window"},
        {PROG_PM, "pm"},
        {PROG_VDM, "dos-fullscreen"},
        {PROG_WINDOWEDVDM, "dos-window"},
        {PROG_31_STDSEAMLESSVDM, "winos2"},
        {PROG_31_STDSEAMLESSCOMMON, "winos2"},
        {PROG_31_ENHSEAMLESSVDM, "winos2"},
        {PROG_31_ENHSEAMLESSCOMMON, "winos2"},
    };
    for (const auto& k : cases) {
        json r = Start("C:\\BIN\\SCRIPT.SH", k.category, " one \"two three\"");
        ASSERT_TRUE(r.is_object()) << k.kind;
        EXPECT_EQ(r["argv"], json({ARGDUMP_BIN, std::string("--kind=") + k.kind, Host("BIN/script.sh"), "one",
                                   "two three"}))
            << k.category;
    }
}

TEST_F(SystemSessionTest, WithoutAnExecutableTextSessionsStartTheShellAndOthersTheirCommand) {
    env.set("SHELL", ARGDUMP_BIN);
    pm::system::SystemSettings s = Direct();
    s.kindCommands[size_t(pm::system::SessionKind::DosWindow)] = {ARGDUMP_BIN, "--dos"};
    sessions.setSettings(s);
    EXPECT_EQ(Start(nullptr, PROG_WINDOWABLEVIO)["argv"], json({ARGDUMP_BIN}));
    EXPECT_EQ(Start("", PROG_FULLSCREEN, " -c x")["argv"], json({ARGDUMP_BIN, "-c", "x"}));
    EXPECT_EQ(Start(nullptr, PROG_WINDOWEDVDM)["argv"], json({ARGDUMP_BIN, "--dos"}));
    // A PM session has no default program, and a DOS session started directly has nothing to run.
    EXPECT_EQ(Start(nullptr, PROG_PM), nullptr);
    EXPECT_EQ(Start(nullptr, PROG_VDM), nullptr);
    EXPECT_EQ(WinGetLastError(0) & 0xFFFF, 0x1200u);  // the start failed in base services
}

TEST_F(SystemSessionTest, AMissingCommandFailsTheStartButAnInvisibleTextStartNeedsNoTerminal) {
    pm::system::SystemSettings s = Direct();
    s.kindCommands[size_t(pm::system::SessionKind::Os2Window)] = {"no-such-terminal-of-pelorus", "-e"};
    sessions.setSettings(s);
    EXPECT_EQ(Start("C:\\BIN\\dump", PROG_WINDOWABLEVIO), nullptr);
    EXPECT_TRUE(sessions.runningPrograms().empty());
    // The hourly chime's kind of start: hidden from the outset, so no terminal window is made.
    EXPECT_EQ(Start("C:\\BIN\\dump", PROG_WINDOWABLEVIO, " FILE=x", SWP_HIDE)["argv"],
              json({Host("BIN/dump"), "FILE=x"}));
}

TEST_F(SystemSessionTest, AProgramStartsInItsStartupDirectoryElseTheCurrentOne) {
    const struct {
        const char* directory;
        const char* cwd;  // relative to C:
    } cases[] = {
        {"C:\\work\\deep", "WORK/Deep"},
        {"DEEP", "WORK/Deep"},            // taken against the current directory, C:\WORK
        {"", "WORK"},                     // none: the current directory
        {"C:\\NO\\SUCH", "WORK"},         // one that names no directory: the current one too
        {"C:\\DOCS\\Letter.txt", "WORK"},
    };
    for (const auto& k : cases) {
        json r = Start("C:\\BIN\\dump", PROG_PM, " ", SWP_ACTIVATE, k.directory);
        ASSERT_TRUE(r.is_object()) << k.directory;
        EXPECT_EQ(r["cwd"], Host(k.cwd)) << k.directory;
    }
}

TEST_F(SystemSessionTest, ObjectsAreTheFilesAndFoldersOnTheDrivesOpenedWithXdgOpen) {
    FakeXdgOpen();
    HOBJECT letter = WinQueryObject("c:\\docs\\LETTER.TXT");
    ASSERT_NE(letter, NULLHANDLE);
    EXPECT_EQ(WinQueryObject("C:\\DOCS\\Letter.txt"), letter);  // one file, one object
    EXPECT_EQ(WinQueryObject("C:\\DOCS\\Missing.txt"), NULLHANDLE);
    ASSERT_TRUE(WinSetObjectData(letter, "OPEN=DEFAULT"));
    json r = ObjectReport();
    EXPECT_EQ(r["argv"], json({(t.path / "fakebin" / "xdg-open").string(), Host("DOCS/Letter.txt")}));
    EXPECT_EQ(r["cwd"], Host("DOCS"));

    HOBJECT folder = WinQueryObject("C:\\DOCS");
    ASSERT_NE(folder, NULLHANDLE);
    EXPECT_NE(folder, letter);
    ASSERT_TRUE(WinSetObjectData(folder, "OPEN=ICON;"));
    EXPECT_EQ(ObjectReport()["argv"][1], Host("DOCS"));

    // What cannot be done with a file fails, and runs nothing.
    std::error_code ec;
    fs::remove(report, ec);
    for (const char* setup : {"OPEN=SETTINGS", "ICONPOS=10,10", "OPEN=DEFAULT;TITLE=New", "OPEN="})
        EXPECT_FALSE(WinSetObjectData(letter, setup)) << setup;
    EXPECT_TRUE(WinSetObjectData(letter, ""));  // nothing asked, nothing done
    EXPECT_EQ(ObjectReport(), nullptr);
    EXPECT_FALSE(WinSetObjectData(0x7777, "OPEN=DEFAULT"));
}

TEST_F(SystemSessionTest, CreatingAnObjectFindsTheFileThereAndMakesNothing) {
    FakeXdgOpen();
    HOBJECT found = WinCreateObject("WPProgram", "Letter.txt", "OPEN=DEFAULT", "C:\\DOCS", CO_UPDATEIFEXISTS);
    ASSERT_NE(found, NULLHANDLE);
    EXPECT_EQ(found, WinQueryObject("C:\\DOCS\\Letter.txt"));
    EXPECT_EQ(ObjectReport()["argv"][1], Host("DOCS/Letter.txt"));
    EXPECT_EQ(WinCreateObject("WPProgram", "Letter.txt", "OPEN=DEFAULT", "C:\\DOCS", CO_FAILIFEXISTS), NULLHANDLE);
    EXPECT_EQ(WinCreateObject("WPProgram", "Games", "OPEN=DEFAULT", "C:\\DOCS", CO_UPDATEIFEXISTS), NULLHANDLE);
    EXPECT_FALSE(fs::exists(c / "DOCS" / "Games"));
}

TEST_F(SystemSessionTest, WithoutXdgOpenNoObjectOpens) {
    fs::create_directories(t.path / "emptybin");
    env.set("PATH", (t.path / "emptybin").string());
    HOBJECT letter = WinQueryObject("C:\\DOCS\\Letter.txt");
    ASSERT_NE(letter, NULLHANDLE);
    EXPECT_FALSE(WinSetObjectData(letter, "OPEN=DEFAULT"));
    EXPECT_EQ(WinCreateObject("WPProgram", "Letter.txt", "OPEN=DEFAULT", "C:\\DOCS", CO_UPDATEIFEXISTS), NULLHANDLE);
}

TEST(SystemSettings, TheFileSetsEachKindAndTheShutdownAndReportsWhatItCannotRead) {
    std::vector<std::string> problems;
    auto s = pm::system::parseSystemSettings(
        "# how this machine starts programs\r\n"
        "\n"
        "  pm =  \r\n"
        "os2-window = \"/opt/My Terminal/term\" --exec\r\n"
        "dos-window=dosemu\n"
        "shutdown = systemctl poweroff\n"
        "bogus = 1\n"
        "no equals sign\n"
        "winos2 =",
        "system.conf", problems);
    using pm::system::SessionKind;
    EXPECT_EQ(s.commandOf(SessionKind::Pm), std::vector<std::string>{});
    EXPECT_EQ(s.commandOf(SessionKind::Os2Window), (std::vector<std::string>{"/opt/My Terminal/term", "--exec"}));
    EXPECT_EQ(s.commandOf(SessionKind::Os2FullScreen), (std::vector<std::string>{"x-terminal-emulator", "-e"}));
    EXPECT_EQ(s.commandOf(SessionKind::DosWindow), std::vector<std::string>{"dosemu"});
    EXPECT_EQ(s.commandOf(SessionKind::DosFullScreen), std::vector<std::string>{"dosbox"});
    EXPECT_EQ(s.commandOf(SessionKind::WinOs2), std::vector<std::string>{});
    EXPECT_EQ(s.shutdownCommand, (std::vector<std::string>{"systemctl", "poweroff"}));
    EXPECT_EQ(problems, (std::vector<std::string>{
                            "system.conf line 7: unknown key \"bogus\"; the line is ignored",
                            "system.conf line 8: no \"=\" in it; the line is ignored",
                        }));

    // The defaults: PM programs directly, text programs in a terminal, DOS in dosbox, Windows
    // in wine, no shutdown; a missing file is no problem, a directory is.
    TempDir t;
    problems.clear();
    auto d = pm::system::readSystemSettings((t.path / "system.conf").string(), problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(d.commandOf(SessionKind::Pm), std::vector<std::string>{});
    EXPECT_EQ(d.commandOf(SessionKind::Os2Window), (std::vector<std::string>{"x-terminal-emulator", "-e"}));
    EXPECT_EQ(d.commandOf(SessionKind::WinOs2), std::vector<std::string>{"wine"});
    EXPECT_TRUE(d.shutdownCommand.empty());
    pm::system::readSystemSettings(t.path.string(), problems);
    EXPECT_EQ(problems.size(), 1u);
}

TEST_F(SystemSessionTest, ShutdownRunsItsCommandAndFailsWhenThereIsNoneOrItFails) {
    using pm::system::ShutdownOutcome;
    EXPECT_EQ(pm::system::runShutdownCommand({}, "x"), ShutdownOutcome::NotConfigured);
    EXPECT_EQ(pm::system::runShutdownCommand({"no-such-shutdown-of-pelorus"}, "x"), ShutdownOutcome::NotInstalled);
    EXPECT_EQ(pm::system::runShutdownCommand({ARGDUMP_BIN, "--poweroff"}, "x"), ShutdownOutcome::GoingDown);
    EXPECT_EQ(ReadReport(report)["argv"], json({ARGDUMP_BIN, "--poweroff"}));
    env.set("ARGDUMP_EXIT", "1");
    EXPECT_EQ(pm::system::runShutdownCommand({ARGDUMP_BIN}, "x"), ShutdownOutcome::Failed);

    // Through the platform: a shutdown that does not go ahead is a WinShutdownSystem that fails,
    // and the program is not told to end.
    pm::testing::Session session;
    pm::system::SystemDesktopHost desktop;
    pm::setDesktopHost(&desktop);
    EXPECT_FALSE(WinShutdownSystem(session.hab, session.hmq));
    pm::system::SystemSettings s;
    s.shutdownCommand = {ARGDUMP_BIN};
    desktop.setSettings(s);
    EXPECT_FALSE(WinShutdownSystem(session.hab, session.hmq));  // ARGDUMP_EXIT=1
    QMSG q;
    EXPECT_FALSE(WinPeekMsg(session.hab, &q, NULLHANDLE, WM_QUIT, WM_QUIT, PM_REMOVE));
    env.set("ARGDUMP_EXIT", "0");
    EXPECT_TRUE(WinShutdownSystem(session.hab, session.hmq));
    EXPECT_TRUE(WinPeekMsg(session.hab, &q, NULLHANDLE, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST(SystemSettings, TheExampleFileHoldsTheDefaults) {
    std::vector<std::string> problems;
    auto example = pm::system::readSystemSettings(PELORUS_EXAMPLES_DIR "/system.conf", problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    pm::system::SystemSettings defaults;
    EXPECT_EQ(example.kindCommands, defaults.kindCommands);
    EXPECT_EQ(example.shutdownCommand, defaults.shutdownCommand);
}
