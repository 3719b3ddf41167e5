// system_launch_test.cpp: the program's items launched as real processes: the program runs on
// the headless window host with the system session host chosen, as a display host will run it,
// and argdump reports what each started process got.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "hosts/system/desktop_machine.h"
#include "hosts/system/system_desktop.h"
#include "hosts/system/system_sessions.h"
#include "pm/hosts/system/system_test_support.h"
#include "menus/menuclas.h"
#include "resources/ids.h"
#include "shell/shell_fixture.h"

using namespace systemtest;

namespace {

// One ITEM line: name, directory, program, arguments, settings file, session flags, area flags.
std::string Item(const std::string& name, const std::string& dir, const std::string& program,
                 const std::string& args = "", int sessionFlags = 0, const std::string& settings = "",
                 int areaFlags = 0) {
    // The parameters are not in the line's order: sessionFlags comes before settings here because
    // more tests need it, but settings is written first.
    return "ITEM=" + name + "," + dir + "," + program + "," + args + "," + settings + ",,0," +
           std::to_string(sessionFlags) + ",0,0," + std::to_string(areaFlags) + "\r\n";
}

constexpr const char* UNABLE = "Unable to open the specified item.  File not found!";

// Puts a session host that starts real processes under the program. Each start is seen from two
// sides: `ended` collects what the host reports, and the report file holds what the process itself
// received.
class SystemLaunchTest : public shelltest::ShellTest {
protected:
    pm::system::SystemSessionHost sessions;
    ScopedEnv env;
    fs::path reportFile;
    // Process id and wait status in the order the programs were reaped; the status has to be read
    // with the WIFEXITED family of macros.
    std::vector<std::pair<PID, int>> ended;

    void SetUp() override {
        ShellTest::SetUp();
        // E: holds argdump (as "argdump"); Z: is the host's root, as on a desktop.
        pm::world().drives['E'] = fs::path(ARGDUMP_BIN).parent_path().string();
        pm::world().drives['Z'] = "/";
        fs::create_directories(root / "C" / "WORK");
        reportFile = root / "report";
        env.set("ARGDUMP_OUT", reportFile.string());
        env.set("ARGDUMP_ENV", "");
        env.set("ARGDUMP_EXIT", std::nullopt);
        pm::system::SystemSettings direct;
        // With no command for any kind of session, a program is started directly instead of inside
        // another one, so argv and the parent process can be compared exactly.
        for (auto& command : direct.kindCommands) command.clear();
        sessions.setSettings(direct);
        sessions.onProgramEnded = [this](PID pid, int status) { ended.emplace_back(pid, status); };
        pm::setSessionHost(&sessions);
    }
    void TearDown() override {
        // A child may still be writing its report, so all of them must be gone before the base
        // fixture is taken down.
        EXPECT_TRUE(WaitForAllChildren());
        ShellTest::TearDown();
    }

    // Starts the program with one user menu holding these items.
    void StartWith(const std::string& items) {
        WriteFile("C:\\PELORUS\\PELORUS2.INI", MinimalConfig() + "MENU=Programs\r\n" + items + "END\r\n\r\n");
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(Start());
        ASSERT_TRUE(MessageBoxes().empty()) << MessageBoxes().front().text;
    }

    // Chooses entry `i` of the menu and, when a program started, waits until it has ended and
    // answers its report; null when nothing was started.
    json Launch(int i) {
        std::error_code ec;
        // Removes the last report so that it cannot pass for this launch's. The error code absorbs
        // the case of no file being there.
        fs::remove(reportFile, ec);
        size_t before = ended.size();
        Command(itemCommandId(0, 0, i));
        // A quick program may already have been reaped inside Command, so an empty list alone does
        // not mean that nothing started; the count of ended programs must be unchanged too. This
        // relies on no earlier program still running.
        if (sessions.runningPrograms().empty() && ended.size() == before) return nullptr;
        EXPECT_TRUE(WaitForChildren([&] { return ended.size() > before; }));
        return ReadReport(reportFile);
    }

    std::string Host(const std::string& rel) const { return (root / "C" / rel).string(); }

    void FakeXdgOpen() {
        fs::create_directories(root / "fakebin");
        // argdump is reached under the name xdg-open, so its report shows how the opener was
        // called and no real desktop program starts.
        fs::create_symlink(ARGDUMP_BIN, root / "fakebin" / "xdg-open");
        // Being first in PATH, the link wins over an installed xdg-open.
        env.set("PATH", (root / "fakebin").string() + ":/usr/bin:/bin");
    }
};

}  // namespace

// Quotes group words and may begin inside one, so x"y z" is a single argument. A backslash before
// a quote makes it a plain character, two give one backslash and a working quote, and backslashes
// elsewhere stay, as in C:\DIR\. Shell signs are ordinary text.
TEST_F(SystemLaunchTest, ArgumentsReachTheProgramAsTheRulesSplitThemAndNoShellRunsThem) {
    const struct {
        const char* arguments;
        std::vector<std::string> argv;  // after the program's own path
    } cases[] = {
        {"", {}},
        {"one  two\tthree", {"one", "two", "three"}},
        {"\"two words\" \"\" x\"y z\"", {"two words", "", "xy z"}},
        {"\\\"quoted\\\" C:\\DIR\\ a\\\\\"b c\"", {"\"quoted\"", "C:\\DIR\\", "a\\b c"}},
        {"; touch pwned1 && touch pwned2 | touch pwned3", {";", "touch", "pwned1", "&&", "touch", "pwned2", "|",
                                                           "touch", "pwned3"}},
        {"$(touch pwned4) `touch pwned5` >pwned6 *", {"$(touch", "pwned4)", "`touch", "pwned5`", ">pwned6", "*"}},
        {"'single quotes' ~ $HOME", {"'single", "quotes'", "~", "$HOME"}},
    };
    std::string items;
    // One item per case, in the same order, so a case's index is also its item's index in the
    // menu.
    for (const auto& c : cases) items += Item("~Dump", "C:\\WORK", "e:\\ARGDUMP", c.arguments);
    StartWith(items);
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].arguments);
        json r = Launch(i);
        ASSERT_TRUE(r.is_object());
        // The item names e:\ARGDUMP, yet argv[0] is the file's real host path: neither the drive
        // letter nor the name depends on case.
        std::vector<std::string> expected = {ARGDUMP_BIN};
        expected.insert(expected.end(), cases[i].argv.begin(), cases[i].argv.end());
        EXPECT_EQ(r["argv"], json(expected));
        EXPECT_EQ(r["cwd"], Host("WORK"));    // the item's directory
        EXPECT_EQ(r["ppid"], ::getpid());     // started by the program itself, not by a shell
    }
    // Looks in the item's directory and in the test's own, the two places where a touch or a
    // redirection run by a shell would most likely leave its file.
    for (int n = 1; n <= 6; ++n) {
        std::string file = "pwned" + std::to_string(n);
        EXPECT_FALSE(fs::exists(root / "C" / "WORK" / file) || fs::exists(fs::current_path() / file)) << file;
    }
    EXPECT_TRUE(MessageBoxes().empty());
    // The program's own directory is its own again after each start.
    char dir[CCHMAXPATH] = {0};
    ULONG length = sizeof dir;
    // Drive 0 is the current one, and the answer comes without drive letter or leading backslash.
    ASSERT_EQ(DosQueryCurrentDir(0, reinterpret_cast<PBYTE>(dir), &length), (APIRET)NO_ERROR);
    EXPECT_STREQ(dir, "PELORUS");
}

// The bracketed text in the arguments opens a prompt whose answer takes its place. Spaces, ; and
// $( ) in the answer neither split it nor get run.
TEST_F(SystemLaunchTest, APromptsAnswerIsOneArgumentOfText) {
    StartWith(Item("~Editor", "C:\\WORK", "E:\\argdump", "-f \"[File name]\" -v"));
    onModal = [](const pm::inspect::ModalEntry& m) {
        if (m.kind != "dialog" || m.templateId != IDD_ARGUMENTPROMPT) return false;
        WinSetDlgItemText(m.hwnd, ID_PROMPT_ENTRY, "my file; rm -rf $(pwd)");
        // The text must be in the field before OK is handled. Posting lets this handler return
        // first, after which the dialog closes itself.
        WinPostMsg(m.hwnd, WM_COMMAND, MPFROMSHORT(DID_OK), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
        return true;
    };
    json r = Launch(0);
    ASSERT_TRUE(r.is_object());
    EXPECT_EQ(r["argv"], json({ARGDUMP_BIN, "-f", "my file; rm -rf $(pwd)", "-v"}));
}

TEST_F(SystemLaunchTest, HostPathsAreReadAsTheZPathsOfTheSameFiles) {
    // Directory and program are given as absolute host paths. They lie on Z:, which SetUp maps to
    // the host's root.
    StartWith(Item("Dump", Host("WORK"), ARGDUMP_BIN, "x"));
    json r = Launch(0);
    ASSERT_TRUE(r.is_object());
    EXPECT_EQ(r["argv"], json({ARGDUMP_BIN, "x"}));
    EXPECT_EQ(r["cwd"], Host("WORK"));
}

TEST_F(SystemLaunchTest, TheDosSettingsOfDosAndWindowsSessionsAreTheirEnvironment) {
    WriteFile("C:\\WORK\\DOS.SET", "DOS_FILES=20\nDOS_DEVICE=C:\\A.SYS\nDOS_DEVICE=C:\\B.SYS\nEMS_MEMORY_LIMIT=1024");
    // Names the variables argdump is to report; one that is not set is missing from the report,
    // which the OS/2 item relies on.
    env.set("ARGDUMP_ENV", "DOS_FILES,DOS_DEVICE,EMS_MEMORY_LIMIT,PELORUS_INHERITED");
    // Comes from the test's own environment and shows that the settings are added to what a
    // program inherits and do not replace it.
    env.set("PELORUS_INHERITED", "yes");
    const char* settings = "C:\\WORK\\DOS.SET";
    // The four items share one settings file and differ in their flags, so any difference in the
    // environment comes from the kind of session.
    StartWith(Item("DOS Win", "C:\\WORK", "E:\\ARGDUMP", "", 0x20, settings) +
              Item("WINOS2 Win", "C:\\WORK", "E:\\ARGDUMP", "", 0x40, settings) +
              Item("OS/2 Win", "C:\\WORK", "E:\\ARGDUMP", "", 0x10, settings) +
              Item("DOS Hidden", "C:\\WORK", "E:\\ARGDUMP", "", 0x20, settings, 0x80));
    // The two DOS_DEVICE lines arrive as one variable with a line feed between the values, the
    // same joining that ReadDosSettings does.
    const json dos = {{"DOS_FILES", "20"}, {"DOS_DEVICE", "C:\\A.SYS\nC:\\B.SYS"}, {"EMS_MEMORY_LIMIT", "1024"},
                      {"PELORUS_INHERITED", "yes"}};
    EXPECT_EQ(Launch(0)["env"], dos);
    EXPECT_EQ(Launch(1)["env"], dos);
    EXPECT_EQ(Launch(2)["env"], json({{"PELORUS_INHERITED", "yes"}}));  // not a DOS session: no settings
    EXPECT_EQ(Launch(3)["env"], dos);                                    // through DosStartSession
    EXPECT_TRUE(MessageBoxes().empty());
}

TEST_F(SystemLaunchTest, AnEndedProgramIsReapedAndLeavesNoZombie) {
    StartWith(Item("Dump", "C:\\WORK", "E:\\ARGDUMP"));
    // Launch would wait until the program is reaped, and this test has to see the state before
    // that.
    Command(itemCommandId(0, 0, 0));
    ASSERT_EQ(sessions.runningPrograms().size(), 1u);
    // Copied now, because the entry is gone from the list once the program has been reaped.
    const PID pid = sessions.runningPrograms().begin()->first;
    EXPECT_EQ(sessions.runningPrograms().begin()->second.title, "Dump");
    // It ends: a zombie until the host's loop, woken by the event descriptor, reaps it.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(CHILD_TIMEOUT_MS);
    while (ProcessState(static_cast<pid_t>(pid)) != 'Z' && std::chrono::steady_clock::now() < deadline) {
        // Sleeps until a child event arrives, for at most a second, and then looks at the process
        // again, so a missed event costs a delay and not a hang.
        pollfd wake{pm::system::childEventFd(), POLLIN, 0};
        ::poll(&wake, 1, 1000);
        char drain[16];
        // Empties the descriptor, or the next poll would return at once on the old event. Reading
        // does not reap, so the zombie stays. The loop ends when a read brings nothing, which
        // requires a descriptor that does not block.
        while (::read(pm::system::childEventFd(), drain, sizeof drain) > 0) {
        }
    }
    ASSERT_EQ(ProcessState(static_cast<pid_t>(pid)), 'Z');
    // Answers the number of children reaped. The callback has run by the time it returns, so
    // `ended` can be checked straight away.
    EXPECT_EQ(pm::system::reapChildren(), 1);
    // Zero stands for a process that no longer exists.
    EXPECT_EQ(ProcessState(static_cast<pid_t>(pid)), 0);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].first, pid);
    EXPECT_TRUE(WIFEXITED(ended[0].second) && WEXITSTATUS(ended[0].second) == 0);
    EXPECT_EQ(sessions.startedProgram(pid), nullptr);
}

TEST_F(SystemLaunchTest, AKindWhoseCommandIsMissingFailsWithTheLaunchersMessage) {
    pm::system::SystemSettings s = sessions.settings();
    // Changes a copy of the fixture's settings: the first command does not exist, the second is
    // argdump itself, so the kinds not named here still start directly.
    s.kindCommands[size_t(pm::system::SessionKind::DosWindow)] = {"no-such-dosbox-of-pelorus"};
    s.kindCommands[size_t(pm::system::SessionKind::Os2Window)] = {ARGDUMP_BIN, "-e"};
    sessions.setSettings(s);
    StartWith(Item("DOS Win", "C:\\WORK", "E:\\ARGDUMP", "x", 0x20) + Item("No file", "C:\\WORK", "E:\\NOSUCH") +
              Item("OS/2 Win", "C:\\WORK", "E:\\ARGDUMP", "x y", 0x10));
    // A null report means that no process was started. The first item lacks its kind's command and
    // the second its program file, yet both lead to the same message.
    EXPECT_EQ(Launch(0), nullptr);
    EXPECT_EQ(Launch(1), nullptr);
    auto boxes = MessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto& box : boxes) {
        EXPECT_EQ(box.text, UNABLE);
        EXPECT_EQ(box.style & (MB_OK | MB_ERROR | MB_MOVEABLE), ULONG(MB_OK | MB_ERROR | MB_MOVEABLE));
    }
    // A kind whose command is there starts the program inside it.
    json r = Launch(2);
    ASSERT_TRUE(r.is_object());
    // The kind's command and its own words come first, then the program's host path, then the
    // item's split arguments.
    EXPECT_EQ(r["argv"], json({ARGDUMP_BIN, "-e", ARGDUMP_BIN, "x", "y"}));
    EXPECT_EQ(MessageBoxes().size(), 2u);
}

// The 0x80 in the session flags marks an item as an object to be opened and not a program to be
// run.
TEST_F(SystemLaunchTest, WpsObjectsAreFilesAndFoldersOpenedWithXdgOpen) {
    FakeXdgOpen();
    WriteFile("C:\\WORK\\Letter.txt", "Dear user");
    // The item says letter.TXT while the file is Letter.txt; the opener must be given the name as
    // it is on the disk, since host names depend on case.
    StartWith(Item("Letter", "C:\\WORK", "letter.TXT", "", 0x80) + Item("Work", "C:", "WORK", "", 0x80) +
              Item("Gone", "C:\\WORK", "Gone.txt", "", 0x80));
    Command(itemCommandId(0, 0, 0));
    // Waits for every child and not through Launch, which goes by the session host's list of
    // programs.
    ASSERT_TRUE(WaitForAllChildren());
    json r = ReadReport(reportFile);
    EXPECT_EQ(r["argv"], json({(root / "fakebin" / "xdg-open").string(), Host("WORK/Letter.txt")}));
    Command(itemCommandId(0, 0, 1));
    ASSERT_TRUE(WaitForAllChildren());
    EXPECT_EQ(ReadReport(reportFile)["argv"][1], Host("WORK"));
    EXPECT_TRUE(MessageBoxes().empty());
    Command(itemCommandId(0, 0, 2));
    // An object whose file does not exist gives the message box instead of a call to xdg-open.
    ASSERT_EQ(MessageBoxes().size(), 1u);
    EXPECT_EQ(MessageBoxes()[0].text,
              "Sorry, you cannot open the WPS object (Gone) when the WPS is not your current shell.");
}

TEST_F(SystemLaunchTest, ShutdownRunsTheConfiguredCommandOrShowsTheBarAgain) {
    pm::system::SystemDesktopHost desktop;
    pm::setDesktopHost(&desktop);
    StartWith("");
    // Not configured: the system refuses, and the bar the shutdown hid is there again.
    Command(CMD_SHUTDOWN);
    ASSERT_EQ(MessageBoxes().size(), 1u);  // the program's own confirmation
    EXPECT_EQ(MessageBoxes()[0].title, "Pelorus - Shutdown System");
    EXPECT_TRUE(WinIsWindowVisible(hwndBarFrame));
    // Lets any message still queued be handled first, so that a late quit would be noticed by the
    // next check.
    Pump();
    EXPECT_FALSE(quitSeen);
    // Configured: the command runs (argdump stands in for systemctl) and the program ends.
    pm::system::SystemSettings s;
    s.shutdownCommand = {ARGDUMP_BIN, "poweroff"};
    // The host is already in use by the running program; the new settings count from the next
    // shutdown on.
    desktop.setSettings(s);
    Command(CMD_SHUTDOWN);
    EXPECT_EQ(ReadReport(reportFile)["argv"], json({ARGDUMP_BIN, "poweroff"}));
    Pump();
    EXPECT_TRUE(quitSeen);
}

// The example configuration on a desktop machine under a temporary home: the program finds it in
// its directory with no message, and its objects open where the drives say.
TEST_F(SystemLaunchTest, TheExamplesObjectsOpenOnADesktopMachine) {
    const fs::path home = root / "home";
    fs::create_directories(home);
    // HOME and the two cleared variables have to be in place before setupDesktopMachine. A user's
    // own XDG_CONFIG_HOME would move the configuration out of the temporary home.
    env.set("HOME", home.string());
    env.set("XDG_CONFIG_HOME", std::nullopt);
    env.set("PELORUS_DRIVES", std::nullopt);
    // Drops the drives and current directories of the fixture, so that the paths below can only
    // work through what setupDesktopMachine sets up.
    pm::world().drives.clear();
    pm::world().currentDirs.clear();
    auto machine = pm::system::setupDesktopMachine();
    ASSERT_TRUE(machine.problems.empty()) << machine.problems.front();
    ASSERT_EQ(machine.programDirectory, (home / ".config" / "pelorus").string());
    // copy_file creates no directories, so this depends on setupDesktopMachine having made the
    // program's directory, and it must come before Start() reads the configuration.
    fs::copy_file(fs::path(PELORUS_EXAMPLES_DIR) / "PELORUS2.INI", home / ".config" / "pelorus" / "PELORUS2.INI");
    FakeXdgOpen();
    ASSERT_TRUE(Start({machine.programPath}));
    ASSERT_TRUE(MessageBoxes().empty()) << MessageBoxes().front().text;
    ASSERT_EQ(numUserMenus, 1);
    const struct {
        ULONG command;
        fs::path opened;
    } objects[] = {
        {itemCommandId(0, 0, 2), home},                                // ~Files: H:\.
        {itemCommandId(0, 1, 1), "/usr/share/doc"},                    // ~Documentation: Z:\usr\share\doc
        {itemCommandId(0, 1, 2), home / ".config" / "pelorus"},        // Pelorus ~Folder: C:\PELORUS
    };
    for (const auto& o : objects) {
        // Skips an object whose target is not on this machine, where no opening could be expected.
        if (!fs::is_directory(o.opened)) continue;  // a machine without documentation
        std::error_code ec;
        // Without this, an object that opened nothing would be judged by the report of the one
        // before it.
        fs::remove(reportFile, ec);
        Command(o.command);
        ASSERT_TRUE(WaitForAllChildren());
        EXPECT_EQ(ReadReport(reportFile)["argv"], json({(root / "fakebin" / "xdg-open").string(), o.opened.string()}))
            << o.command;
    }
    EXPECT_TRUE(MessageBoxes().empty());
}
