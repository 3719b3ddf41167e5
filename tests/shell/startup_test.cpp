// startup_test.cpp: start-up and shut-down: their order as seen from outside, the failure
// table, the program directory, the shell test and the command line.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "menus/config.h"
#include "menus/menuclas.h"
#include "menus/settings.h"
#include "resources/ids.h"
#include "shell/barclient.h"
#include "shell/placement.h"
#include "shell_fixture.h"
#include "spooler/spooler.h"

namespace shelltest {
namespace {

// Runs the whole start-up in the test process and judges it from outside: by the windows, the menu
// items, the switch list, the current directory, the hook's call log, the message boxes shown and
// the configuration file left on disk. Whatever start-up reads, such as files, RUNWORKPLACE, the
// system version, the modules present and the forced hook result, has to be set before Start is
// called. Shut-down is driven either by Quit or by the Exit command followed by RunMessageLoop and
// ShutDown. A few tests call EnterProgramDirectory or NamesThisProgram directly to try many inputs
// without a full start.
std::string ClassOf(HWND hwnd) {
    char name[32] = {0};
    WinQueryClassName(hwnd, sizeof name, name);
    return name;
}

// TRUE in the first parameter makes the menu search its submenus as well, so an item is found at
// whatever depth it sits. The item data is filled in but not used; only the nonzero result counts.
bool MenuHasItem(HWND menu, USHORT id) {
    MENUITEM mi;
    std::memset(&mi, 0, sizeof mi);
    return LONGFROMMR(WinSendMsg(menu, MM_QUERYITEM, MPFROM2SHORT(id, TRUE), MPFROMP(&mi))) != 0;
}

bool ItemDisabled(HWND menu, USHORT id) {
    return (SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE), MPFROMSHORT(MIA_DISABLED))) &
            MIA_DISABLED) != 0;
}

// The result points into the caller's list and is valid only as long as that list. Passing
// SwitchList() directly is fine for a comparison with nullptr in the same expression; to read the
// entry, keep the list in a variable, as the first test does.
const SWCNTRL* SwitchEntryOf(const std::vector<SWENTRY>& list, HWND hwnd) {
    for (auto& e : list)
        if (e.swctl.hwnd == hwnd) return &e.swctl;
    return nullptr;
}

// Asks twice: the first call, without a buffer, gives the count, and the second fills the block.
// The buffer holds the leading ULONG and one entry more than counted, so a count of 3 gives room
// for 4. The copy is bounded by the second call's count, not the first.
std::vector<SWENTRY> SwitchList() {
    ULONG n = WinQuerySwitchList(0, nullptr, 0);
    std::vector<BYTE> buf(sizeof(ULONG) + (n + 1) * sizeof(SWENTRY));
    auto* block = reinterpret_cast<PSWBLOCK>(buf.data());
    ULONG got = WinQuerySwitchList(0, block, static_cast<ULONG>(buf.size()));
    return std::vector<SWENTRY>(block->aswentry, block->aswentry + got);
}

SWP PosOf(HWND hwnd) {
    SWP swp;
    std::memset(&swp, 0, sizeof swp);
    WinQueryWindowPos(hwnd, &swp);
    return swp;
}

SWP PosOfBar() { return PosOf(hwndBarFrame); }

// Disk numbers start at 1, so 3 becomes 'C'. DosQueryCurrentDir gives the path without drive or
// leading backslash, so both are put in front here; in the root the directory part is empty and
// the result is the drive, a colon and one backslash.
std::string CurrentDirectory() {
    ULONG disk = 0, logical = 0;
    DosQueryCurrentDisk(&disk, &logical);
    BYTE dir[CCHMAXPATH] = {0};
    ULONG len = sizeof dir;
    DosQueryCurrentDir(0, dir, &len);
    return std::string(1, static_cast<char>('A' + disk - 1)) + ":\\" + reinterpret_cast<char*>(dir);
}

using StartupTest = ShellTest;

TEST_F(StartupTest, StartsTheBarSelectorAndHookThenShutsDownInOrder) {
    ASSERT_TRUE(Start());
    // The streamed text is evaluated only when the check fails, so front() is not reached on an
    // empty list.
    EXPECT_TRUE(MessageBoxes().empty()) << MessageBoxes().front().text;

    // The bar: a frame with its client and the bar menu, docked at the top.
    ASSERT_TRUE(WinIsWindow(hab, hwndBarFrame));
    EXPECT_EQ(ClassOf(hwndBarClient), BAR_CLIENT_CLASS);
    EXPECT_EQ(WinQueryWindow(hwndBarClient, QW_PARENT), hwndBarFrame);
    EXPECT_EQ(hwndBarMenu, WinWindowFromID(hwndBarFrame, FID_MENU));
    EXPECT_TRUE(MenuHasItem(hwndBarMenu, CMD_EXIT));
    EXPECT_TRUE(MenuHasItem(hwndBarMenu, ITEM_EXIT_SEPARATOR));
    SWP bar = PosOf(hwndBarFrame);
    EXPECT_EQ(bar.x, 0);
    EXPECT_EQ(bar.cx, cxScreen);
    EXPECT_EQ(bar.cy, barHeight);
    // The origin is the bottom left corner, so a bar docked at the top starts its own height below
    // the screen's upper edge.
    EXPECT_EQ(bar.y, cyScreen - barHeight);
    EXPECT_TRUE(WinIsWindowVisible(hwndBarFrame));

    // The selector: its client with nine buttons, one per work area, reading "1" to "9".
    ASSERT_TRUE(WinIsWindow(hab, hwndSelector));
    EXPECT_EQ(ClassOf(hwndSelectorClient), SELECTOR_CLIENT_CLASS);
    for (int k = 0; k < 9; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(WinQueryWindow(selectorButtons[k], QW_PARENT), hwndSelectorClient);
        EXPECT_EQ(WinQueryWindowUShort(selectorButtons[k], QWS_ID), CMD_AREA_FIRST + k);
        char text[8] = {0};
        WinQueryWindowText(selectorButtons[k], sizeof text, text);
        EXPECT_EQ(std::string(text), std::to_string(k + 1));
    }
    SWP sel = PosOf(hwndSelector);
    // Integer division: a 1024 by 768 screen gives 146 by 109.
    EXPECT_EQ(sel.cx, cxScreen / 7);
    EXPECT_EQ(sel.cy, cyScreen / 7);

    // Not the shell: the bar is in the switch list, jumpable.
    auto list = SwitchList();
    const SWCNTRL* entry = SwitchEntryOf(list, hwndBarFrame);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->fbJump, static_cast<ULONG>(SWL_JUMPABLE));

    // The hook is told the bar's state by ApplySettings before it is installed, and again after.
    auto names = HookCallNames();
    auto init = std::find(names.begin(), names.end(), "HookInit");
    ASSERT_NE(init, names.end());
    // The search ends at init, so getting init back means that no HookSetBar came before HookInit.
    EXPECT_NE(std::find(names.begin(), init, "HookSetBar"), init) << "no HookSetBar before HookInit";
    const auto& log = pelorushook::callLog();
    size_t at = static_cast<size_t>(init - names.begin());
    EXPECT_EQ(log[at].args, (std::vector<LONG>{static_cast<LONG>(hwndBarFrame), static_cast<LONG>(hwndSelector), 0}));
    // Exactly one call may follow HookInit; another one, even with the same arguments, would fail
    // here.
    ASSERT_EQ(log.size(), at + 2);
    EXPECT_EQ(log[at + 1].name, "HookSetBar");
    EXPECT_EQ(log[at + 1].args, (std::vector<LONG>{1, barHeight, 1, 1, WM_CHORD, 1}));
    EXPECT_TRUE(pelorushook::installed());

    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), hwndBarFrame);
    EXPECT_TRUE(launchMode);

    // The handles are copied first so that the checks after Quit still name these windows,
    // whatever shut-down does with the globals.
    HWND frame = hwndBarFrame, selector = hwndSelector;
    EXPECT_EQ(Quit(), 0);
    EXPECT_EQ(pelorushook::callLog().back().name, "HookTerm");
    EXPECT_FALSE(pelorushook::installed());
    EXPECT_FALSE(WinIsWindow(0, frame));
    EXPECT_FALSE(WinIsWindow(0, selector));
    auto saved = ReadFile("C:\\PELORUS\\PELORUS2.INI");
    ASSERT_TRUE(saved.has_value());
    // The file from SetUp holds three header lines and no GENERAL line, so finding one proves that
    // it was rewritten.
    EXPECT_NE(saved->find("GENERAL="), std::string::npos) << "shut-down did not write the configuration";
}

TEST_F(StartupTest, ExitWritesTheFileWithTheSettingsInForceAndShutDownKeepsThem) {
    WriteFile("C:\\PELORUS\\PELORUS2.INI", MinimalConfig() + "GENERAL=1,0,1,1,1,1,0,1,1,1,1,0\r\n");
    ASSERT_TRUE(Start());
    Command(CMD_EXIT);
    // Command sends rather than posts, so Exit has been handled by the time it returns. Queued
    // takes the messages out to look at them and posts them again, which leaves WM_QUIT in place
    // to end RunMessageLoop below.
    EXPECT_EQ(Queued(hwndBarClient).back().msg, static_cast<ULONG>(WM_QUIT));
    RunMessageLoop();
    EXPECT_EQ(ShutDown(), 0);
    // Shut-down clears barAtTop in memory only after writing.
    EXPECT_EQ(barSettings.barAtTop, 0);
    auto saved = ReadFile("C:\\PELORUS\\PELORUS2.INI");
    ASSERT_TRUE(saved.has_value());
    EXPECT_NE(saved->find("GENERAL=1,"), std::string::npos) << *saved;
}

TEST_F(StartupTest, ExitAndShutDownEachWriteTheFile) {
    ASSERT_TRUE(Start());
    // Differs from the default of 1, so "GENERAL=0," in the file can only come from the settings
    // in memory at the time of the Exit command.
    barSettings.barAtTop = 0;
    Command(CMD_EXIT);
    auto byExit = ReadFile("C:\\PELORUS\\PELORUS2.INI");
    ASSERT_TRUE(byExit.has_value());
    EXPECT_NE(byExit->find("GENERAL=0,"), std::string::npos) << "Exit did not write before quitting: " << *byExit;
    // With the file gone, its presence after ShutDown proves a second write; the comparison at the
    // end then shows that both writes gave the same content.
    std::filesystem::remove(HostPath("C:\\PELORUS\\PELORUS2.INI"));
    RunMessageLoop();
    EXPECT_EQ(ShutDown(), 0);
    auto byShutDown = ReadFile("C:\\PELORUS\\PELORUS2.INI");
    ASSERT_TRUE(byShutDown.has_value()) << "shut-down did not write the file again";
    EXPECT_EQ(*byShutDown, *byExit);
}

// Without a file the program says so and starts as usual: every setting keeps the default it
// has before the file is read, and the machine-dependent ones are set.
TEST_F(StartupTest, MissingConfigurationIsReportedAndEveryDefaultStays) {
    std::filesystem::remove(HostPath("C:\\PELORUS\\PELORUS2.INI"));
    ASSERT_TRUE(Start());
    auto boxes = MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("PELORUS2.INI"), std::string::npos) << boxes[0].text;
    EXPECT_TRUE(pelorushook::installed());
    const BarSettings defaults;
    const BarSettings& s = barSettings;
    EXPECT_EQ(s.popupTrigger, defaults.popupTrigger);
    // Gathers the settings as int so that one comparison covers them and a failure prints the
    // values as numbers. A setting added to BarSettings is checked only once it is listed here
    // too.
    auto optionBytes = [](const BarSettings& b) {
        return std::vector<int>{b.edgeSwitch,         b.keepInTaskList,     b.abbreviatedMenus,  b.resizeDesktop,
                                b.barAtTop,           b.confirmClose,       b.adminProtect,      b.launchPadAllAreas,
                                b.workAreasEnabled,   b.showSelector,       b.hourlyChime,       b.lockOnStartup,
                                b.startupListOnBoot,  b.floatOnTop,         b.clockMode,         b.hidePrimaryMenu,
                                b.popupEnabled,       b.popupOverAnyWindow, b.redrawMaximized,   b.backgroundFlags,
                                b.backgroundReserved, b.startupOnlyIfShell, b.backgroundRed,     b.backgroundGreen,
                                b.backgroundBlue,     b.restoreAreaOnExit,  b.selectorArrangement, b.spoolerAlways,
                                b.ctrlSpaceHotkey,    b.selectorOnTop};
    };
    EXPECT_EQ(optionBytes(s), optionBytes(defaults));
    for (int i = 0; i < 11; ++i) EXPECT_EQ(s.hotKeys[i], defaults.hotKeys[i]) << "hot key " << i;
    EXPECT_EQ(selectorCx, 1024 / 7);
    EXPECT_EQ(selectorCy, 768 / 7);
    SWP sel = PosOf(hwndSelector);
    EXPECT_EQ(sel.x, 0);
    EXPECT_EQ(sel.y, 0);
    EXPECT_EQ(sel.cx, 1024 / 7);
    EXPECT_EQ(sel.cy, 768 / 7);
    EXPECT_STREQ(windowsCommand, "WIN.COM");
    EXPECT_STREQ(wpsLaunchPadName, "LaunchPad");
    EXPECT_STREQ(wpsDesktopName, "Desktop");
    EXPECT_STREQ(adminPassword, "");
    EXPECT_EQ(configFileName, nullptr);
}

// The stored directory is the program path cut before its last backslash, with no backslash at the
// end. For a program in the root of C: that leaves "C:", while the current directory reads "C:\"
// in full. The default files are formed by adding a backslash and the name, giving C:\PELORUS.BMP.
// The bitmap and chime columns are compared in ProgramPathTest.
struct DirectoryCase {
    const char* name;
    const char* argv0;
    const char* programDirectory;
    const char* currentDirectory;
    const char* bitmap;
    const char* chime;
};

// gtest finds this by the type's namespace and uses it to print the parameter; without it, the
// struct would be shown as raw bytes.
void PrintTo(const DirectoryCase& c, std::ostream* os) { *os << c.name; }

TEST_F(StartupTest, ProgramDirectoryBecomesTheCurrentOne) {
    const DirectoryCase cases[] = {
        {"other drive", "D:\\APPS\\BAR.EXE", "D:\\APPS", "D:\\APPS", "D:\\APPS\\PELORUS.BMP", "D:\\APPS\\CHIME.WAV"},
        {"root of the drive", "C:\\BAR.EXE", "C:", "C:\\", "C:\\PELORUS.BMP", "C:\\CHIME.WAV"},
        {"usual place", "C:\\PELORUS\\PELORUS.EXE", "C:\\PELORUS", "C:\\PELORUS", "C:\\PELORUS\\PELORUS.BMP",
         "C:\\PELORUS\\CHIME.WAV"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The row before has changed the drive and directory, so both go back to the root of C:
        // first. Otherwise a row could pass on what the previous one left behind.
        pm::world().currentDisk = 3;
        pm::world().currentDirs.clear();
        std::string dir = c.programDirectory;
        // Besides the file, this creates the directory on the host, without which
        // EnterProgramDirectory would have nothing to enter.
        WriteFile(dir + "\\PELORUS2.INI", MinimalConfig());
        EnterProgramDirectory(c.argv0);
        EXPECT_STREQ(programDirectory, c.programDirectory);
        EXPECT_EQ(CurrentDirectory(), c.currentDirectory);
    }
    // And through the whole start-up, with the default files built from it.
    WriteFile("D:\\APPS\\PELORUS2.INI", MinimalConfig());
    pm::world().currentDisk = 3;
    pm::world().currentDirs.clear();
    ASSERT_TRUE(Start({"D:\\APPS\\BAR.EXE"}));
    EXPECT_TRUE(MessageBoxes().empty());
    EXPECT_STREQ(programDirectory, "D:\\APPS");
    EXPECT_EQ(CurrentDirectory(), "D:\\APPS");
    EXPECT_STREQ(backgroundBitmap, "D:\\APPS\\PELORUS.BMP");
    EXPECT_STREQ(chimeFile, "D:\\APPS\\CHIME.WAV");
}

class ProgramPathTest : public ShellTest, public ::testing::WithParamInterface<DirectoryCase> {};

// The whole start-up from each program path: the directory, the current drive and directory
// afterwards, and the default files built beside the program.
TEST_P(ProgramPathTest, StartUpEntersTheDirectoryAndBuildsTheDefaultFiles) {
    const DirectoryCase& c = GetParam();
    pm::world().currentDisk = 3;
    pm::world().currentDirs.clear();
    std::string dir = c.programDirectory;
    dir[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(dir[0])));  // the helper folds no case
    WriteFile(dir + "\\PELORUS2.INI", MinimalConfig());
    ASSERT_TRUE(Start({c.argv0}));
    EXPECT_TRUE(MessageBoxes().empty()) << MessageBoxes().front().text;
    // The stored directory keeps the case of the program path, so "d:\APPS" stays in lower case
    // here and in the default files, while the current directory comes back from the system with a
    // capital D.
    EXPECT_STREQ(programDirectory, c.programDirectory);
    EXPECT_EQ(CurrentDirectory(), c.currentDirectory);
    EXPECT_STREQ(backgroundBitmap, c.bitmap);
    EXPECT_STREQ(chimeFile, c.chime);
}

// gtest accepts only letters, digits and underscores in these names. The rows are named without
// spaces, so the generator can hand them over unchanged.
INSTANTIATE_TEST_SUITE_P(Paths, ProgramPathTest,
                         ::testing::Values(DirectoryCase{"OtherDrive", "D:\\APPS\\BAR.EXE", "D:\\APPS", "D:\\APPS",
                                                         "D:\\APPS\\PELORUS.BMP", "D:\\APPS\\CHIME.WAV"},
                                           DirectoryCase{"RootOfTheDrive", "C:\\BAR.EXE", "C:", "C:\\",
                                                         "C:\\PELORUS.BMP", "C:\\CHIME.WAV"},
                                           DirectoryCase{"LowerCaseDrive", "d:\\APPS\\BAR.EXE", "d:\\APPS",
                                                         "D:\\APPS", "d:\\APPS\\PELORUS.BMP",
                                                         "d:\\APPS\\CHIME.WAV"}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(StartupTest, CommaInTheProgramPathIsDroppedFromTheStoredDirectoryOnly) {
    WriteFile("C:\\MY,APPS\\PELORUS2.INI", MinimalConfig());
    // The directory on disk has the comma in its name, so it can be entered only by the path as
    // given. Were the comma removed before the change of directory, the second check would fail.
    EnterProgramDirectory("C:\\MY,APPS\\BAR.EXE");
    EXPECT_STREQ(programDirectory, "C:\\MYAPPS");
    EXPECT_EQ(CurrentDirectory(), "C:\\MY,APPS");
}

TEST_F(StartupTest, PathWithoutABackslashLeavesTheDirectoryAlone) {
    WriteFile("C:\\PELORUS\\X", "");
    // Starts in a directory other than the root, so that a wrong change to the root would show.
    // With no backslash to cut at, the whole argument is kept as programDirectory.
    pm::world().currentDirs['C'] = "\\PELORUS";
    EnterProgramDirectory("BAR.EXE");
    EXPECT_STREQ(programDirectory, "BAR.EXE");
    EXPECT_EQ(CurrentDirectory(), "C:\\PELORUS");
}

TEST_F(StartupTest, DirectoryThatCannotBeEnteredIsReportedAndStartUpGoesOn) {
    // C:\GONE does not exist, so the root stays current and the configuration is looked for there.
    // Placing a file in it keeps a missing configuration from adding another message.
    WriteFile("C:\\PELORUS2.INI", MinimalConfig());
    ASSERT_TRUE(Start({"C:\\GONE\\BAR.EXE"}));
    auto boxes = MessageBoxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0].text, "Could not switch to the directory holding the application");
    EXPECT_EQ(boxes[0].title, "C:\\GONE");
    // The 0xF mask brings in the whole button group. MB_OK is 0 within it, so any other set of
    // buttons would leave extra bits and fail the comparison.
    EXPECT_EQ(boxes[0].style & (MB_ERROR | MB_MOVEABLE | 0xF), static_cast<ULONG>(MB_ERROR | MB_MOVEABLE | MB_OK));
    EXPECT_STREQ(programDirectory, "C:\\GONE");
    EXPECT_TRUE(WinIsWindow(hab, hwndBarFrame));
    EXPECT_TRUE(pelorushook::installed());
}

TEST_F(StartupTest, RunWorkplaceNamesTheShell) {
    struct Case {
        const char* value;
        bool shell;
    };
    // The name is matched without regard to case and anywhere in the value, including a directory:
    // BAR.EXE counts because it sits in PELORUS. "PELORU" is one letter short and does not.
    const Case cases[] = {
        {"C:\\OS2\\PMSHELL.EXE", false}, {"D:\\TOOLS\\PELORUS\\BAR.EXE", true}, {"c:\\pelorus.exe", true},
        {"PeLoRuS", true},               {"PELORU", false},                     {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(NamesThisProgram(c.value), c.shell) << c.value;
    EXPECT_FALSE(NamesThisProgram(nullptr));
}

TEST_F(StartupTest, NotTheShellKeepsExitAndTheTaskListEntry) {
    std::string value = "C:\\OS2\\PMSHELL.EXE";
    // Has to come before Start, because isShell and the menu items that depend on it are settled
    // during start-up.
    pm::setEnv("RUNWORKPLACE", &value);
    ASSERT_TRUE(Start());
    EXPECT_FALSE(isShell);
    EXPECT_TRUE(MenuHasItem(hwndBarMenu, CMD_EXIT));
    EXPECT_TRUE(MenuHasItem(hwndBarMenu, ITEM_EXIT_SEPARATOR));
    EXPECT_NE(SwitchEntryOf(SwitchList(), hwndBarFrame), nullptr);
}

TEST_F(StartupTest, ShellLosesExitAndItsSeparatorButKeepsShutdown) {
    std::string value = "D:\\TOOLS\\PELORUS\\BAR.EXE";
    pm::setEnv("RUNWORKPLACE", &value);
    ASSERT_TRUE(Start());
    EXPECT_TRUE(isShell);
    EXPECT_FALSE(MenuHasItem(hwndBarMenu, CMD_EXIT));
    EXPECT_FALSE(MenuHasItem(hwndBarMenu, ITEM_EXIT_SEPARATOR));
    EXPECT_TRUE(MenuHasItem(hwndBarMenu, CMD_SHUTDOWN));
    // keepInTaskList is set by default: the entry stays.
    EXPECT_NE(SwitchEntryOf(SwitchList(), hwndBarFrame), nullptr);
    EXPECT_EQ(pelorushook::callLog().back().name, "HookSetBar");
    auto names = HookCallNames();
    auto init = std::find(names.begin(), names.end(), "HookInit");
    ASSERT_NE(init, names.end());
    // The last argument of HookInit tells the hook whether this program is the shell: 1 here, 0 in
    // the ordinary start tested at the top.
    EXPECT_EQ(pelorushook::callLog()[static_cast<size_t>(init - names.begin())].args.back(), 1);
}

TEST_F(StartupTest, StoredRemoveFromTaskListTakesEffectForTheShellOnceRead) {
    // GENERAL position 9 is keepInTaskList.
    WriteFile("C:\\PELORUS\\PELORUS2.INI", MinimalConfig() + "GENERAL=1,0,1,1,1,1,0,1,0,1,1,0\r\n");
    std::string value = "C:\\PELORUS\\PELORUS.EXE";
    pm::setEnv("RUNWORKPLACE", &value);
    ASSERT_TRUE(Start());
    EXPECT_EQ(barSettings.keepInTaskList, 0);
    EXPECT_EQ(SwitchEntryOf(SwitchList(), hwndBarFrame), nullptr);
}

TEST_F(StartupTest, StoredRemoveFromTaskListDoesNothingWhenNotTheShell) {
    WriteFile("C:\\PELORUS\\PELORUS2.INI", MinimalConfig() + "GENERAL=1,0,1,1,1,1,0,1,0,1,1,0\r\n");
    ASSERT_TRUE(Start());
    // The stored 0 is the same as in the test before; only RUNWORKPLACE differs. The entry goes
    // away only when both hold: the setting is off and the program is the shell.
    EXPECT_NE(SwitchEntryOf(SwitchList(), hwndBarFrame), nullptr);
}

// OTHER.INI docks the bar at the bottom, so reading it shows in barAtTop.
class CommandLineTest : public ShellTest {
protected:
    void SetUp() override {
        // The base has to run first: it creates the temporary root and maps the drives that
        // WriteFile writes under. PELORUS2.INI still has the default docking, so the two files can
        // be told apart.
        ShellTest::SetUp();
        WriteFile("C:\\PELORUS\\OTHER.INI", MinimalConfig() + "GENERAL=0,0,1,1,1,1,0,1,1,1,1,0\r\n");
    }
};

// One argument names the configuration only from version 20.30 on; both version parts are
// tested on their own (21.00 has the major but not the minor).
struct VersionCase {
    ULONG major, minor;
    bool warp;
};

class OneArgumentTest : public CommandLineTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(OneArgumentTest, NamesTheConfigurationOnlyOnWarp) {
    const VersionCase& c = GetParam();
    pm::world().osMajor = c.major;
    pm::world().osMinor = c.minor;
    // The bare file name is found because start-up makes C:\PELORUS the current directory before
    // it reads the configuration.
    ASSERT_TRUE(Start({"C:\\PELORUS\\PELORUS.EXE", "OTHER.INI"}));
    EXPECT_EQ(isWarp, c.warp);
    if (c.warp) {
        ASSERT_NE(configFileName, nullptr);
        EXPECT_STREQ(configFileName, "OTHER.INI");
        EXPECT_EQ(barSettings.barAtTop, 0);  // read from OTHER.INI
        EXPECT_EQ(PosOfBar().y, -1);
    } else {
        EXPECT_EQ(configFileName, nullptr);
        EXPECT_EQ(barSettings.barAtTop, 1);
    }
}

// The rows lie around the limit of 20.30: 20.11 is too low in the minor part, 19.30 in the major,
// and 21.0 fails although it is the higher version, because its minor part is below 30.
INSTANTIATE_TEST_SUITE_P(Versions, OneArgumentTest,
                         ::testing::Values(VersionCase{20, 11, false}, VersionCase{20, 30, true},
                                           VersionCase{21, 0, false}, VersionCase{19, 30, false},
                                           VersionCase{20, 45, true}),
                         [](const ::testing::TestParamInfo<VersionCase>& param) {
                             return "v" + std::to_string(param.param.major) + "_" + std::to_string(param.param.minor);
                         });

TEST_F(CommandLineTest, TwoArgumentsAreIgnored) {
    ASSERT_TRUE(Start({"C:\\PELORUS\\PELORUS.EXE", "OTHER.INI", "MORE.INI"}));
    EXPECT_EQ(configFileName, nullptr);
    EXPECT_EQ(barSettings.barAtTop, 1);
}

TEST_F(StartupTest, HookInitErrorIsFatalWithStatusZeroAndNoCleanUp) {
    // HookInit will return 5. Start then gives false, because the program ends its process and the
    // fixture catches that as ProcessExit.
    pelorushook::setForcedInitResult(5);
    EXPECT_FALSE(Start());
    ASSERT_TRUE(exitStatus.has_value());
    EXPECT_EQ(*exitStatus, 0);
    auto boxes = MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Fatal Error linking DLL");
    EXPECT_EQ(boxes[0].text, "Error Code = 5");
    EXPECT_EQ(boxes[0].style & (MB_ERROR | MB_MOVEABLE | 0xF), static_cast<ULONG>(MB_ERROR | MB_MOVEABLE | MB_OK));
    // The process ends at once: windows stay, the hook is not terminated, nothing written.
    EXPECT_TRUE(WinIsWindow(0, hwndBarFrame));
    EXPECT_NE(HookCallNames().back(), "HookTerm");
    // Still the text SetUp wrote, which shows that the fatal exit does not pass through the saving
    // done at shut-down.
    EXPECT_EQ(*ReadFile("C:\\PELORUS\\PELORUS2.INI"), MinimalConfig());
}

TEST_F(StartupTest, MissingHookLibraryIsFatalWithTheLoadersCode) {
    // SetUp has registered the hook module, so this flag is what makes loading fail. The box then
    // carries the loader's error code in place of a HookInit result.
    pm::world().modulePresent["PELORUS"] = false;
    EXPECT_FALSE(Start());
    ASSERT_TRUE(exitStatus.has_value());
    EXPECT_EQ(*exitStatus, 0);
    auto boxes = MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Fatal Error linking DLL");
    EXPECT_EQ(boxes[0].text, "Error Code = " + std::to_string(ERROR_MOD_NOT_FOUND));
}

TEST_F(StartupTest, SettingsEditorEntryIsTakenWhenTheModuleIsThere) {
    ASSERT_TRUE(Start());
    // The system provides its own editor as entry 11 of PMVDMP.
    EXPECT_NE(DosSettingsEditor, nullptr);
    EXPECT_NE(hmodVdm, 0u);
}

TEST_F(StartupTest, MissingSettingsEditorIsNotReported) {
    pm::world().modulePresent["PMVDMP"] = false;
    ASSERT_TRUE(Start());
    EXPECT_EQ(DosSettingsEditor, nullptr);
    EXPECT_TRUE(MessageBoxes().empty());
}

// How the system's spooler stands at start-up: there, its module missing, or its queue
// manager finding no print server.
enum class Spooler { Works, NoModule, NoServer };

// The last two fields are the expected outcome. The message appears whenever the probe fails,
// shell or not. The menu item needs both the shell and a working probe, so an ordinary program
// with a working spooler shows no message and still has the item disabled.
struct SpoolerCase {
    const char* name;
    bool shell;
    Spooler spooler;
    bool message;
    bool itemEnabled;
};

void PrintTo(const SpoolerCase& c, std::ostream* os) { *os << c.name; }

// The queue manager's start-up entry as it answers when no print server does.
APIRET NoServerSplInitialize(PULONG result) {
    if (result) *result = NERR_SpoolerNotLoaded;
    return NERR_SpoolerNotLoaded;
}

class SpoolerStartupTest : public ShellTest, public ::testing::WithParamInterface<SpoolerCase> {};

TEST_P(SpoolerStartupTest, ProbeDecidesTheMessageAndTheItem) {
    const auto& c = GetParam();
    if (c.shell) {
        std::string value = "C:\\PELORUS\\PELORUS.EXE";
        pm::setEnv("RUNWORKPLACE", &value);
    }
    if (c.spooler == Spooler::NoModule) pm::world().modulePresent["PMSPL"] = false;
    if (c.spooler == Spooler::NoServer) {
        pm::ModuleExports spl;
        // Registered again under the same name before Start, so that start-up finds this entry in
        // place of the one from SetUp. The cast only fits the table's common function type; the
        // caller must convert it back to the real signature before calling.
        spl.byName["SPL32QMINITIALIZE"] = reinterpret_cast<void (*)()>(&NoServerSplInitialize);
        pm::registerModule("PMSPL", spl);
    }
    ASSERT_TRUE(Start());
    auto boxes = MessageBoxes();
    if (c.message) {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Unable to start print spooler!");
        EXPECT_EQ(boxes[0].style & (MB_ERROR | MB_MOVEABLE | 0xF), static_cast<ULONG>(MB_ERROR | MB_MOVEABLE));
    } else {
        EXPECT_TRUE(boxes.empty());
    }
    EXPECT_EQ(ItemDisabled(hwndBarMenu, CMD_SPOOLER), !c.itemEnabled);
    EXPECT_EQ(spoolerAvailable, c.itemEnabled);
    // A failed probe keeps no module.
    EXPECT_EQ(hmodSpooler != 0, c.spooler == Spooler::Works);
}

INSTANTIATE_TEST_SUITE_P(Table, SpoolerStartupTest,
                         ::testing::Values(SpoolerCase{"program, probe works", false, Spooler::Works, false, false},
                                           SpoolerCase{"shell, probe works", true, Spooler::Works, false, true},
                                           SpoolerCase{"program, probe fails", false, Spooler::NoModule, true, false},
                                           SpoolerCase{"shell, probe fails", true, Spooler::NoModule, true, false},
                                           SpoolerCase{"shell, no print server", true, Spooler::NoServer, true, false}),
                         [](const auto& param) {
                             std::string n = param.param.name;
                             // Turns the readable name into one gtest accepts: "shell, no print
                             // server" becomes shell__no_print_server. The cast is needed because
                             // isalnum is undefined for negative char values.
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST_F(StartupTest, LockOnStartupPostsTheLockUpCommand) {
    // Differs from the usual GENERAL line only in the seventh value, lockOnStartup, which is 1
    // instead of 0.
    WriteFile("C:\\PELORUS\\PELORUS2.INI", MinimalConfig() + "GENERAL=1,0,1,1,1,1,1,1,1,1,1,0\r\n");
    int64_t before = pm::headlessHost().nowMs();
    ASSERT_TRUE(Start());
    auto queued = Queued(hwndBarClient);
    ASSERT_FALSE(queued.empty());
    EXPECT_EQ(queued.front().msg, static_cast<ULONG>(WM_COMMAND));
    EXPECT_EQ(LONGFROMMP(queued.front().mp1), 107u);
    // The host's own clock is read, so this checks that start-up let at least 5 ms pass on it.
    EXPECT_GE(pm::headlessHost().nowMs() - before, 5);
}

TEST_F(StartupTest, NoLockUpCommandWithoutTheSetting) {
    ASSERT_TRUE(Start());
    for (auto& m : Queued(hwndBarClient))
        EXPECT_FALSE(m.msg == WM_COMMAND && LONGFROMMP(m.mp1) == 107u);
}

TEST_F(StartupTest, FirstSwitchEntryIsCentred) {
    pm::AppWindow app;
    app.title = "Editor";
    app.x = 0;
    app.y = 0;
    app.cx = 300;
    app.cy = 201;
    // Opened before Start so that it precedes the bar in the switch list. Centring gives x = (1024
    // - 300) / 2 = 362 and y = (768 - 201) / 2 = 283, the half pixel being dropped; the size must
    // not change.
    HWND editor = pm::headlessHost().openApp(app);
    ASSERT_TRUE(Start());
    SWP swp = PosOf(editor);
    EXPECT_EQ(swp.x, (1024 - 300) / 2);
    EXPECT_EQ(swp.y, (768 - 201) / 2);
    EXPECT_EQ(swp.cx, 300);
    EXPECT_EQ(swp.cy, 201);
}

TEST_F(StartupTest, BarAsTheOnlySwitchEntryStaysDocked) {
    ASSERT_TRUE(Start());
    SWP swp = PosOf(hwndBarFrame);
    EXPECT_EQ(swp.x, 0);
    // This is the check that tells: the bar is as wide as the screen, so centring would leave x at
    // 0 too. With a height of 20, centring would give y = 374 instead of 748.
    EXPECT_EQ(swp.y, cyScreen - barHeight);
}

TEST_F(StartupTest, EveryFailureReportsInStartUpOrder) {
    pm::world().modulePresent["PMSPL"] = false;
    pelorushook::setForcedInitResult(7);
    // One start meets four failures: a directory that does not exist, no spooler module, no
    // configuration in the root that therefore stays current, and a hook that returns 7. The first
    // three are reported and passed over; the last ends the process.
    EXPECT_FALSE(Start({"C:\\GONE\\BAR.EXE"}));
    EXPECT_EQ(exitStatus, std::optional<int>(0));
    std::vector<std::string> seen;
    // Cutting the text to 40 characters keeps the comparison independent of what follows the colon
    // in the configuration message.
    for (const auto& b : MessageBoxes()) seen.push_back(b.title + " | " + b.text.substr(0, 40));
    std::vector<std::string> expected = {
        "C:\\GONE | Could not switch to the directory holdin",
        "Error | Unable to start print spooler!",
        "Error | Error accessing the configuration file: ",
        "Fatal Error linking DLL | Error Code = 7",
    };
    EXPECT_EQ(seen, expected);
    // Up to the fatal box the hook saw the keys and the bar, never an installation.
    EXPECT_EQ(HookCallNames(), (std::vector<std::string>{"HookSetBar", "HookInit"}));
}

}  // namespace
}  // namespace shelltest
