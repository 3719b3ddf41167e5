// barclient_test.cpp: the bar client's command table, the user-item decode, Open, Save and
// Save As, Refresh, hiding a new window, the window list at the pointer, the clock timer's
// re-arm and the filling of the program menu.
#include <cstring>

#include "common/dialogs.h"
#include "menus/menuclas.h"
#include "menus/settings.h"
#include "pm/foreign.h"
#include "resources/ids.h"
#include "shell/barclient.h"
#include "shell_fixture.h"
#include "support/program_test.h"

namespace shelltest {
namespace {

// The structure is cleared first, so a query that fails without writing reads as zeros and not as
// leftover stack contents.
SWP PosOf(HWND hwnd) {
    SWP swp;
    std::memset(&swp, 0, sizeof swp);
    WinQueryWindowPos(hwnd, &swp);
    return swp;
}

// The TRUE makes the query search submenus too, so the bar's menu can be asked about an item that
// sits in one of its pull-downs.
bool ItemDisabled(HWND menu, USHORT id) {
    return (SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE), MPFROMSHORT(MIA_DISABLED))) &
            MIA_DISABLED) != 0;
}

// Reads the entry field of an open file dialog. Called from onModal before the field is changed,
// it gives the name the program started the dialog with.
std::string FileField(HWND dlg) {
    char text[CCHMAXPATH] = {0};
    WinQueryDlgItemText(dlg, DID_FILENAME_ED, sizeof text, text);
    return text;
}

// Opens a window of another program in the headless host and returns its handle. Tests that need
// it among the tasks at start-up call this before Start; a window opened later plays the new
// arrival.
HWND App(const char* title, LONG x, LONG y, LONG cx, LONG cy) {
    pm::AppWindow app;
    app.title = title;
    app.x = x;
    app.y = y;
    app.cx = cx;
    app.cy = cy;
    return pm::headlessHost().openApp(app);
}

const char* const SAVED_TEXT =
    "The current user menu configuration has been successfully saved!\n\nAll future saves will also be saved to "
    "this current file (%s) unless otherwise changed via Save As...";

// The file name is given as the program shows it: the bare PELORUS2.INI while no configuration
// file is set, the full path once configFileName holds one.
std::string SavedText(const std::string& file) {
    char buf[1024];
    std::snprintf(buf, sizeof buf, SAVED_TEXT, file.c_str());
    return buf;
}

// Menu 0: A, submenu S1 (x, y), B, submenu S2 (z). Menu 1: A2, B2, C2.
std::string MenusConfig() {
    // The tail shared by the items: only the name in front differs, as in
    // "ITEM=A,C:\,P.EXE,,,,0,0,0,0,0". The password field is empty, so none of these items asks
    // for one.
    const char* item = ",C:\\,P.EXE,,,,0,0,0,0,0\r\n";
    std::string s = "MENU=First\r\n";
    s += std::string("ITEM=A") + item;
    s += "SUBMENU=S1\r\n" + std::string("ITEM=x") + item + "ITEM=y" + item + "END\r\n";
    s += std::string("ITEM=B") + item;
    s += "SUBMENU=S2\r\n" + std::string("ITEM=z") + item + "END\r\n";
    s += "END\r\n\r\n";
    s += "MENU=Second\r\n" + std::string("ITEM=A2") + item + "ITEM=B2" + item + "ITEM=C2" + item + "END\r\n\r\n";
    return s;
}

using BarClientTest = ShellTest;

TEST_F(BarClientTest, UserItemIdsDecodeToTheirEntries) {
    WriteFile("C:\\PELORUS\\PELORUS2.INI", MinimalConfig() + MenusConfig());
    ASSERT_TRUE(Start());
    // The expected ids below depend on both menus having been read, so a parsing failure stops
    // here and not in a string of misleading mismatches.
    ASSERT_EQ(numUserMenus, 2);
    struct Case {
        ULONG id;
        const char* name;  // the launchable entry, "<link>" for a submenu link, null for none
    };
    // Menu m starts at 1000 + 2000 * m and its submenu blocks follow in steps of 50, with
    // positions counted from 1. So 1101 is 1000 + 2 * 50 + 1, the first entry of the second
    // submenu (z), and 3003 is the third entry of the second menu. A submenu link uses up a
    // position in its menu, which makes B 1003 and not 1002. The null cases lie just past the end
    // of a list (1005, 1053, 1102, 3004), at position 0 (1050), or in a submenu or menu that does
    // not exist (1151, 5001).
    const Case cases[] = {
        {1001, "A"},  {1002, "<link>"}, {1003, "B"},   {1004, "<link>"}, {1051, "x"},    {1052, "y"},
        {1101, "z"},  {1102, nullptr},  {1053, nullptr}, {1005, nullptr}, {1151, nullptr}, {1050, nullptr},
        {3003, "C2"}, {3001, "A2"},     {3004, nullptr}, {5001, nullptr}, {16999, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        MenuItem* item = UserItemFromCommand(c.id);
        if (c.name == nullptr) {
            EXPECT_EQ(item, nullptr);
        } else if (std::string(c.name) == "<link>") {
            ASSERT_NE(item, nullptr);
            EXPECT_TRUE(IsSubmenuLink(item));
        } else {
            ASSERT_NE(item, nullptr);
            ASSERT_NE(item->name, nullptr);
            EXPECT_STREQ(item->name, c.name);
        }
    }
}

TEST_F(BarClientTest, IdsOutsideTheTableGoToTheDefaultProcedure) {
    ASSERT_TRUE(Start());
    struct Case {
        ULONG id;
        bool handled;
    };
    // The flag is what BarCommand returns: true when it took the id, even if there was nothing to
    // do, false when the message must go on to the default procedure. The row with CMD_AREA_FIRST
    // + 3 counts on work areas being on after start-up.
    const Case cases[] = {
        // Menu items that are no commands, and the ids beside commands.
        {0, false},                     {MENU_PROGRAM, false},              {MENU_TASKS, false},
        {ITEM_MOVETO, false},           {ITEM_WORKAREAS, false},            {ITEM_CLOCK, false},
        {ITEM_EXIT_SEPARATOR, false},   {CMD_EXIT + 1, false},              {CMD_REFRESH - 1, false},
        {CMD_FUNCTIONKEYS + 1, false},  {CMD_SHUTDOWN + 1, false},          {CMD_WINDOWLIST - 1, false},
        // The user menus' range: titles and missing entries are taken and do nothing.
        {USER_MENU_END_ID, false},      {USER_MENU_INIT_END_ID, false},     {userMenuCommandId(1), true},
        {USER_MENU_FIRST_ID + 100, true}, {itemCommandId(0, 2, 1), true},   {USER_MENU_END_ID - 1, true},
        {CMD_POINTER, true},            {CMD_AREA_FIRST + 3, true},         {CMD_MOVETO_FIRST, true},
        {CMD_MOVETO_LAST, true},        {CMD_TASK_FIRST, true},             {CMD_TASK_LAST, true},
    };
    for (const auto& c : cases) EXPECT_EQ(BarCommand(hwndBarClient, c.id, MPVOID), c.handled) << c.id;
    // The work area commands belong to the bar only while work areas are enabled. Both settings
    // are tried over the whole range, ends included, so that an off-by-one at either end shows.
    barSettings.workAreasEnabled = 0;
    for (ULONG id = CMD_AREA_FIRST; id <= CMD_AREA_LAST; ++id)
        EXPECT_FALSE(BarCommand(hwndBarClient, id, MPVOID)) << id;
    barSettings.workAreasEnabled = 1;
    for (ULONG id = CMD_AREA_FIRST; id <= CMD_AREA_LAST; ++id)
        EXPECT_TRUE(BarCommand(hwndBarClient, id, MPVOID)) << id;
    // Covers all the calls above: an id that was taken without effect must not have opened a
    // dialog or a message either.
    EXPECT_TRUE(modals.empty());
}

TEST_F(BarClientTest, OptionCommandsOpenTheirDialogThroughTheGate) {
    ASSERT_TRUE(Start());
    struct Case {
        ULONG id;
        LONG templateId;
    };
    const Case cases[] = {{CMD_GENERAL, IDD_GENERAL},           {CMD_WORKAREAS, IDD_WORKAREAS},
                          {CMD_ABOUT, IDD_ABOUT},               {CMD_EDITMENUS, IDD_EDITMENUS},
                          {CMD_SYSADMIN, IDD_SYSADMIN},         {CMD_STARTUPLIST, IDD_STARTUPLIST},
                          {CMD_TIMEDATE, IDD_TIMEDATE},         {CMD_POPUPOPTIONS, IDD_POPUPOPTIONS},
                          {CMD_BACKGROUND, IDD_BACKGROUND},     {CMD_SPOOLER, IDD_SPOOLER},
                          {CMD_FUNCTIONKEYS, IDD_FUNCTIONKEYS}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // Both logs are emptied for each command, so that front and back below belong to this
        // dialog and not to the one before.
        modals.clear();
        pelorushook::clearCallLog();
        EXPECT_EQ(Command(c.id), MRFROMLONG(0));
        ASSERT_FALSE(modals.empty());
        EXPECT_EQ(modals.front().kind, "dialog");
        EXPECT_EQ(modals.front().templateId, c.templateId);
        // The bar does not float over the dialog: float 0 before it, floatOnTop after it.
        const auto& log = pelorushook::callLog();
        // With fewer than two entries, front and back would be the same call, and the checks for
        // float 0 and float 1 could not both hold.
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(log.front().name, "HookSetBar");
        EXPECT_EQ(log.front().args[2], 0);
        EXPECT_EQ(log.back().name, "HookSetBar");
        EXPECT_EQ(log.back().args[2], 1);
    }
}

// The buffer starts empty, so an item that is not found gives an empty string and fails the
// comparison in the test.
std::string ItemText(HWND menu, USHORT id) {
    char text[64] = {0};
    WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(id, sizeof text), MPFROMP(text));
    return text;
}

// What the commands do once their dialog has closed: the dialog changes the settings while
// it is open, the command applies them afterwards.
TEST_F(BarClientTest, GeneralOptionsApplyPlacementTitlesSpoolerAndHookAfterTheDialog) {
    ASSERT_TRUE(Start());
    // The spooler item has to start out disabled, otherwise finding it enabled after the dialog
    // would prove nothing.
    ASSERT_TRUE(ItemDisabled(hwndBarMenu, CMD_SPOOLER));
    onModal = [&](const pm::inspect::ModalEntry& m) {
        if (m.kind == "dialog" && m.templateId == IDD_GENERAL) {
            // The clicks are sent, not posted, so each one has been handled before the lambda
            // returns and the dialog closes.
            for (ULONG id : {ID_GENERAL_BOTTOM, ID_GENERAL_SPOOLER_ALWAYS, ID_GENERAL_ABBREVIATED}) WinSendDlgItemMsg(m.hwnd, id, BM_CLICK, MPFROMSHORT(FALSE), MPVOID);
        }
        // False leaves the closing of the dialog to the fixture. The choices clicked above are
        // still applied, as the checks below show.
        return false;
    };
    pelorushook::clearCallLog();
    Command(CMD_GENERAL);
    EXPECT_EQ(PosOf(hwndBarFrame).y, -1);
    EXPECT_FALSE(ItemDisabled(hwndBarMenu, CMD_SPOOLER));
    EXPECT_EQ(ItemText(hwndBarMenu, MENU_PROGRAM), std::string("\xE2\x99\xA6"));  // U+2666, the diamond of code 4
    const auto& log = pelorushook::callLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().name, "HookSetBar");
    // The first argument is 0 because the bar now sits at the bottom; the popup test, which leaves
    // the bar where it was, expects 1 there. The third is the float flag, back at 1 now that the
    // dialog has closed.
    EXPECT_EQ(log.back().args, (std::vector<LONG>{0, barHeight, 1, 1, WM_CHORD, 1}));
}

TEST_F(BarClientTest, PopupOptionsPlaceTheBarAndTellTheHookAfterTheDialog) {
    ASSERT_TRUE(Start());
    onModal = [&](const pm::inspect::ModalEntry& m) {
        if (m.kind == "dialog" && m.templateId == IDD_POPUPOPTIONS) {
            for (ULONG id : {ID_POPUP_HIDE_PRIMARY, ID_POPUP_BUTTON3}) WinSendDlgItemMsg(m.hwnd, id, BM_CLICK, MPFROMSHORT(FALSE), MPVOID);
        }
        return false;
    };
    pelorushook::clearCallLog();
    Command(CMD_POPUPOPTIONS);
    EXPECT_FALSE(WinIsWindowVisible(hwndBarFrame));
    const auto& log = pelorushook::callLog();
    ASSERT_FALSE(log.empty());
    // The float flag is 0 here, although the general options end with 1, because a hidden bar has
    // nothing to keep on top. The fifth argument follows the mouse button chosen in the dialog.
    EXPECT_EQ(log.back().args, (std::vector<LONG>{1, barHeight, 0, 1, WM_BUTTON3CLICK, 1}));
}

TEST_F(BarClientTest, WorkAreaOptionsShowOrHideTheSelectorAndLayItOutAgain) {
    ASSERT_TRUE(Start());
    onModal = [&](const pm::inspect::ModalEntry& m) {
        if (m.kind == "dialog" && m.templateId == IDD_WORKAREAS) WinSendDlgItemMsg(m.hwnd, ID_AREAS_COLUMN, BM_CLICK, MPFROMSHORT(FALSE), MPVOID);
        return false;
    };
    Command(CMD_WORKAREAS);
    SWP client = PosOf(hwndSelectorClient);
    // A column: area 1 at the top, the full width of the client.
    SWP first = PosOf(selectorButtons[0]);
    EXPECT_EQ(first.cx, client.cx);
    // The height is an integer division by the nine areas, so a client 100 high gives buttons of
    // 11. Area 9 must then stand at y 0, the bottom, as coordinates grow upwards.
    EXPECT_EQ(first.cy, client.cy / 9);
    EXPECT_EQ(first.x, 0);
    EXPECT_EQ(PosOf(selectorButtons[8]).y, 0);

    onModal = [&](const pm::inspect::ModalEntry& m) {
        // The selector starts out shown, so this single click turns it off. The lambda replaces
        // the earlier one; otherwise the second run would click the column button again.
        if (m.kind == "dialog" && m.templateId == IDD_WORKAREAS) WinSendDlgItemMsg(m.hwnd, ID_AREAS_SHOW_SELECTOR, BM_CLICK, MPFROMSHORT(FALSE), MPVOID);
        return false;
    };
    Command(CMD_WORKAREAS);
    EXPECT_FALSE(WinIsWindowVisible(hwndSelector));
}

// With protection on and a password set, a refused password leaves every protected command
// without effect (the prompt is answered with an empty entry).
TEST_F(BarClientTest, RefusedAdministratorPasswordStopsTheProtectedCommands) {
    WriteFile("C:\\PELORUS\\PELORUS2.INI",
              MinimalConfig() + "MENU=First\r\nITEM=A,C:\\,P.EXE,,,,0,0,0,0,0\r\nEND\r\n\r\n");
    ASSERT_TRUE(Start());
    const std::string before = *ReadFile("C:\\PELORUS\\PELORUS2.INI");
    // Protection and password are set in memory after Start, so the file on disk does not hold
    // them and the copy in before stays a valid reference.
    barSettings.adminProtect = 1;
    SetString(&adminPassword, "Secret");
    // A known name is put in beforehand so that the check at the end of the loop can tell whether
    // Open or Save As prepared the file dialog before the password was accepted.
    std::strcpy(fileDialog.szFullFile, "D:\\CFG\\OLD.INI");
    for (ULONG id : {CMD_EXIT, CMD_SAVE, CMD_OPEN, CMD_SAVEAS, itemCommandId(0, 0, 0)}) {
        SCOPED_TRACE(id);
        modals.clear();
        // A user item is protected only when it is to be edited, so launch mode is turned off for
        // that id and left on for the four commands.
        launchMode = id != itemCommandId(0, 0, 0);
        Command(id);
        ASSERT_FALSE(modals.empty());
        EXPECT_EQ(modals.front().templateId, static_cast<LONG>(IDD_PASSWORDPROMPT)) << "no password prompt";
        // The prompt and the message about the wrong password may appear, but no file dialog may
        // follow them.
        for (const auto& m : modals) EXPECT_NE(m.kind, "filedlg");
        EXPECT_EQ(MessageBoxes().size(), 1u);
        EXPECT_EQ(MessageBoxes()[0].text, "The password you entered was incorrect.");
        // A command that carries on by posting a message to the bar leaves nothing on the screen,
        // so the queue is checked as well.
        EXPECT_TRUE(Queued(hwndBarClient).empty()) << "a command went on";
        EXPECT_EQ(*ReadFile("C:\\PELORUS\\PELORUS2.INI"), before);
        EXPECT_STREQ(fileDialog.szFullFile, "D:\\CFG\\OLD.INI") << "the file dialog's name was touched";
    }
    // Launching is not protected by the administrator password: the item starts.
    WriteFile("C:\\P.EXE", "");
    // P.EXE now exists, so the launch has no reason to complain. An empty modals list therefore
    // means neither a password prompt nor an error message.
    modals.clear();
    launchMode = true;
    Command(itemCommandId(0, 0, 0));
    EXPECT_TRUE(modals.empty());
}

TEST_F(BarClientTest, CommandIdIsComparedWholeAndMenuIdAsSixteenBits) {
    ASSERT_TRUE(Start());
    const std::string before = *ReadFile("C:\\PELORUS\\PELORUS2.INI");
    // 0x10072 is not Save.
    WinSendMsg(hwndBarClient, WM_COMMAND, MPFROMLONG(0x10000 + CMD_SAVE), MPVOID);
    EXPECT_TRUE(modals.empty());
    EXPECT_EQ(*ReadFile("C:\\PELORUS\\PELORUS2.INI"), before);
    WinSendMsg(hwndBarClient, WM_COMMAND, MPFROMLONG(0x10000 + CMD_EXIT), MPVOID);
    EXPECT_TRUE(Queued(hwndBarClient).empty());

    MENUITEM mi;
    std::memset(&mi, 0, sizeof mi);
    ASSERT_TRUE(LONGFROMMR(WinSendMsg(hwndBarMenu, MM_QUERYITEM, MPFROM2SHORT(MENU_PROGRAM, FALSE), MPFROMP(&mi))));
    barSettings.workAreasEnabled = 0;
    // The 7 in the high word must be ignored here: the menu id is the low 16 bits only. If the
    // whole value were compared, the submenu would not be recognised and the item would stay
    // enabled.
    WinSendMsg(hwndBarClient, WM_INITMENU, MPFROM2SHORT(MENU_PROGRAM, 7), MPFROMHWND(mi.hwndSubMenu));
    EXPECT_TRUE(ItemDisabled(mi.hwndSubMenu, ITEM_WORKAREAS));
}

// The position is read from inside onModal because the window is there only while the dialog runs.
// The flag seen makes the test fail if the dialog never came up and the checks were skipped. The
// halves are integer divisions, so an odd remainder is rounded down: 1024 - 301 gives 361.
TEST_F(BarClientTest, DialogsAreCentredOnTheScreen) {
    ASSERT_TRUE(Start());
    bool seen = false;
    onModal = [&](const pm::inspect::ModalEntry& m) {
        if (m.kind != "dialog" || m.templateId != IDD_ABOUT) return false;
        SWP swp = PosOf(m.hwnd);
        EXPECT_EQ(swp.x, (cxScreen - swp.cx) / 2);
        EXPECT_EQ(swp.y, (cyScreen - swp.cy) / 2);
        seen = true;
        return false;
    };
    Command(CMD_ABOUT);
    EXPECT_TRUE(seen);
}

TEST_F(BarClientTest, LockUpRunsTheLockScreenAndReturnsToLaunchMode) {
    ASSERT_TRUE(Start());
    // Launch mode is turned off first, so that finding it on afterwards is the work of the lock-up
    // command.
    launchMode = false;
    Command(CMD_LOCKUP);
    ASSERT_FALSE(modals.empty());
    EXPECT_EQ(modals.front().templateId, static_cast<LONG>(IDD_LOCKED));
    EXPECT_TRUE(launchMode);
}

TEST_F(BarClientTest, PopupCommandOpensThePopupOverTheDesktopOnly) {
    pm::AppWindow folder;
    folder.title = "Desktop";
    folder.cx = 1024;
    folder.cy = 768;
    folder.container = true;
    folder.bottom = true;
    // The desktop folder has to be open before Start, after which hwndWpsContainer is expected to
    // hold its handle.
    pm::headlessHost().openApp(folder);
    HWND other = App("Editor", 100, 100, 300, 200);
    ASSERT_TRUE(Start());
    ASSERT_NE(hwndWpsContainer, 0u);
    struct Case {
        HWND under;
        bool anyWindow;
        bool popup;
    };
    // The desktop window and the folder covering it both count as the desktop. Another window, or
    // none at all (0), refuses the popup unless popupOverAnyWindow is on, as in the last row.
    const Case cases[] = {{hwndDesktop, false, true}, {hwndWpsContainer, false, true}, {other, false, false},
                          {0, false, false},          {other, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.under);
        barSettings.popupOverAnyWindow = c.anyWindow;
        modals.clear();
        Command(CMD_POPUP, c.under);
        // Runs whatever the command has queued, so that a menu opened by a posted message is also
        // in modals before the check.
        Pump();
        bool menu = !modals.empty() && modals.front().kind == "menu";
        EXPECT_EQ(menu, c.popup);
    }
    modals.clear();
    Command(CMD_TASKS_POPUP);
    Pump();
    ASSERT_FALSE(modals.empty());
    EXPECT_EQ(modals.front().kind, "menu");
}

TEST_F(BarClientTest, SaveWritesAndSaysSoWithTheFileName) {
    ASSERT_TRUE(Start());
    // Changed in memory only, so that a file holding "GENERAL=0," must have been written by this
    // save: the setting is the first field of that line.
    barSettings.barAtTop = 0;
    Command(CMD_SAVE);
    auto file = ReadFile("C:\\PELORUS\\PELORUS2.INI");
    ASSERT_TRUE(file.has_value());
    EXPECT_NE(file->find("GENERAL=0,"), std::string::npos);
    auto boxes = MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Save Configuration");
    EXPECT_EQ(boxes[0].text, SavedText("PELORUS2.INI"));
    // The low byte holds the buttons and the icon. MB_MOVEABLE lies above it and is checked
    // separately.
    EXPECT_EQ(boxes[0].style & 0xFF, static_cast<ULONG>(MB_OK | MB_NOICON));
    EXPECT_NE(boxes[0].style & MB_MOVEABLE, 0u);

    modals.clear();
    // Once configFileName is set it replaces the default file, both as the place written to and as
    // the name in the message.
    SetString(&configFileName, "D:\\MINE.INI");
    Command(CMD_SAVE);
    EXPECT_TRUE(ReadFile("D:\\MINE.INI").has_value());
    ASSERT_EQ(MessageBoxes().size(), 1u);
    EXPECT_EQ(MessageBoxes()[0].text, SavedText("D:\\MINE.INI"));
}

TEST_F(BarClientTest, FailedSaveShowsNoSavedMessage) {
    ASSERT_TRUE(Start());
    // The directory does not exist, so the file cannot be created. Exactly one box may appear: the
    // error, with no saved message behind it.
    SetString(&configFileName, "D:\\NODIR\\X.INI");
    Command(CMD_SAVE);
    auto boxes = MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("Error accessing the configuration file"), std::string::npos) << boxes[0].text;
}

TEST_F(BarClientTest, OpenReadsTheChosenFileAfterAskingToSave) {
    // The added GENERAL line has 0 as its first field, which is barAtTop, so the bar moving to the
    // bottom shows that this file was read and applied.
    WriteFile("D:\\CFG\\NEW.INI", MinimalConfig() + "GENERAL=0,0,1,1,1,1,0,1,1,1,1,0\r\n");
    ASSERT_TRUE(Start());
    std::string startField;
    HWND dialog = 0;
    onModal = [&](const pm::inspect::ModalEntry& m) {
        // The hook runs for each modal, the save question included. Returning false for the others
        // lets the fixture answer them from answers.
        if (m.kind != "filedlg") return false;
        dialog = m.hwnd;
        startField = FileField(m.hwnd);
        WinSetDlgItemText(m.hwnd, DID_FILENAME_ED, "D:\\CFG\\NEW.INI");
        // Posted, not sent, so that OK is handled by the dialog's own message loop after this hook
        // has returned. The true below tells the fixture that the test is closing the dialog
        // itself.
        WinPostMsg(m.hwnd, WM_COMMAND, MPFROMSHORT(DID_OK), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
        return true;
    };
    answers = {MBID_NO};
    barSettings.confirmClose = 0;
    Command(CMD_OPEN);
    ASSERT_NE(dialog, 0u);
    EXPECT_EQ(startField, "*.INI");
    // The order matters: the file is chosen first and the question about saving comes second, so a
    // cancelled file dialog asks nothing.
    ASSERT_GE(modals.size(), 2u);
    EXPECT_EQ(modals[0].title, "Open Configuration File");
    EXPECT_EQ(modals[1].kind, "msgbox");
    EXPECT_EQ(modals[1].text, "Do you wish to save the current configuration before loading a new one?");
    EXPECT_EQ(modals[1].title, "Save Configuration");
    EXPECT_EQ(modals[1].style & 0xFF, static_cast<ULONG>(MB_YESNO | MB_QUERY));
    // No: the current file is left alone; the new one is read and applied.
    EXPECT_EQ(*ReadFile("C:\\PELORUS\\PELORUS2.INI"), MinimalConfig());
    ASSERT_NE(configFileName, nullptr);
    EXPECT_STREQ(configFileName, "D:\\CFG\\NEW.INI");
    EXPECT_EQ(barSettings.barAtTop, 0);
    EXPECT_EQ(PosOf(hwndBarFrame).y, -1);
}

TEST_F(BarClientTest, OpenWithYesSavesTheCurrentFileFirst) {
    WriteFile("D:\\CFG\\NEW.INI", MinimalConfig());
    ASSERT_TRUE(Start());
    onModal = [&](const pm::inspect::ModalEntry& m) {
        if (m.kind != "filedlg") return false;
        WinSetDlgItemText(m.hwnd, DID_FILENAME_ED, "D:\\CFG\\NEW.INI");
        WinPostMsg(m.hwnd, WM_COMMAND, MPFROMSHORT(DID_OK), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
        return true;
    };
    answers = {MBID_YES};
    // This value exists only in memory. Finding it in the old file shows that the save came before
    // the load: a later save would have gone to NEW.INI, which is the configuration file by then.
    barSettings.barAtTop = 0;
    Command(CMD_OPEN);
    auto old = ReadFile("C:\\PELORUS\\PELORUS2.INI");
    ASSERT_TRUE(old.has_value());
    EXPECT_NE(old->find("GENERAL=0,"), std::string::npos) << *old;
}

TEST_F(BarClientTest, CancelledOpenRestoresTheTrimmedName) {
    ASSERT_TRUE(Start());
    std::strcpy(fileDialog.szFullFile, "D:\\CFG\\OLD.INI");
    // No onModal is set, so the fixture cancels the file dialog. The name left behind is the
    // directory alone, ready for the next use, and configFileName stays unset.
    Command(CMD_OPEN);
    EXPECT_STREQ(fileDialog.szFullFile, "D:\\CFG\\");
    EXPECT_EQ(configFileName, nullptr);
    EXPECT_EQ(MessageBoxes().size(), 0u);
}

TEST_F(BarClientTest, SaveAsStartsFromTheLastDirectoryWithTheDefaultName) {
    WriteFile("D:\\CFG\\OLD.INI", MinimalConfig());
    ASSERT_TRUE(Start());
    // Stands for an earlier use of the dialog. Its directory is kept and its file name replaced by
    // the default one, which gives D:\CFG\PELORUS2.INI as the starting name.
    std::strcpy(fileDialog.szFullFile, "D:\\CFG\\OLD.INI");
    std::string startField;
    onModal = [&](const pm::inspect::ModalEntry& m) {
        if (m.kind != "filedlg") return false;
        startField = FileField(m.hwnd);
        WinSetDlgItemText(m.hwnd, DID_FILENAME_ED, "D:\\CFG\\SAVED.INI");
        WinPostMsg(m.hwnd, WM_COMMAND, MPFROMSHORT(DID_OK), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
        return true;
    };
    Command(CMD_SAVEAS);
    EXPECT_EQ(startField, "D:\\CFG\\PELORUS2.INI");
    ASSERT_GE(modals.size(), 2u);
    EXPECT_EQ(modals[0].title, "Save Configuration");
    ASSERT_NE(configFileName, nullptr);
    EXPECT_STREQ(configFileName, "D:\\CFG\\SAVED.INI");
    EXPECT_TRUE(ReadFile("D:\\CFG\\SAVED.INI").has_value());
    ASSERT_EQ(MessageBoxes().size(), 1u);
    EXPECT_EQ(MessageBoxes()[0].text, SavedText("D:\\CFG\\SAVED.INI"));
}

TEST_F(BarClientTest, SaveAsStartsFromTheCurrentFileWhenOneIsSet) {
    ASSERT_TRUE(Start());
    SetString(&configFileName, "D:\\CFG\\MINE.INI");
    std::string startField;
    onModal = [&](const pm::inspect::ModalEntry& m) {
        if (m.kind != "filedlg") return false;
        startField = FileField(m.hwnd);
        return false;  // then cancelled
    };
    // A different name is left in the dialog structure to show that the current file takes
    // precedence over it as the starting name. After the cancel the structure holds this earlier
    // name, trimmed, and not the one offered.
    std::strcpy(fileDialog.szFullFile, "C:\\X\\Y.INI");
    Command(CMD_SAVEAS);
    EXPECT_EQ(startField, "D:\\CFG\\MINE.INI");
    EXPECT_STREQ(fileDialog.szFullFile, "C:\\X\\");
    EXPECT_STREQ(configFileName, "D:\\CFG\\MINE.INI");
    EXPECT_TRUE(MessageBoxes().empty());
}

TEST_F(BarClientTest, RefreshRealizesThePaletteThriceAndRepaintsEveryTask) {
    HWND editor = App("Editor", 10, 10, 200, 100);
    ASSERT_TRUE(Start());
    // Taken before the command, because the palette is realized through the presentation space of
    // the window that has the focus at that moment.
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    pm::headlessHost().clearDrawLog();
    Command(CMD_REFRESH);
    std::vector<std::string> names;
    // A log entry has the form "Name(arguments", so cutting at the bracket leaves the bare call
    // names to compare. The arguments are checked on their own below.
    for (const auto& d : pm::headlessHost().drawLog()) names.push_back(d.substr(0, d.find('(')));
    std::vector<std::string> expected = {"WinGetPS",          "GpiSelectPalette",  "WinRealizePalette",
                                         "WinRealizePalette", "WinRealizePalette", "WinReleasePS",
                                         "WinInvalidateRect", "WinInvalidateRect"};
    // Has to stop the test, because copying the head from a shorter list would read past its end.
    // Further calls after the expected eight are allowed.
    ASSERT_GE(names.size(), expected.size());
    std::vector<std::string> head(names.begin(), names.begin() + static_cast<long>(expected.size()));
    EXPECT_EQ(head, expected);
    const auto& log = pm::headlessHost().drawLog();
    EXPECT_NE(log[0].find("hwnd=" + std::to_string(focus)), std::string::npos) << log[0];
    EXPECT_NE(log[1].find("hpal=0"), std::string::npos) << log[1];
    // The task windows are repainted first and the bar's own frame comes after them.
    EXPECT_NE(log[6].find("hwnd=" + std::to_string(editor)), std::string::npos) << log[6];
    EXPECT_NE(log[7].find("hwnd=" + std::to_string(hwndBarFrame)), std::string::npos) << log[7];
}

TEST_F(BarClientTest, SelectorGoesToTheTopOnlyWhenAllThreeSettingsAreOn) {
    ASSERT_TRUE(Start());
    struct Case {
        BYTE onTop, enabled, show;
        bool raised;
    };
    const Case cases[] = {{1, 1, 1, true}, {0, 1, 1, false}, {1, 0, 1, false}, {1, 1, 0, false}};
    for (const auto& c : cases) {
        // The three settings become the digits of one number: 101 means on top and shown, but with
        // work areas off. A leading zero is not printed, so 11 is the second row.
        SCOPED_TRACE(c.onTop * 100 + c.enabled * 10 + c.show);
        // A new cover is opened for each row, because the first row leaves the selector on top and
        // the next one needs it covered again.
        HWND cover = App("Cover", 0, 0, 400, 400);
        ASSERT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), cover);
        barSettings.selectorOnTop = c.onTop;
        barSettings.workAreasEnabled = c.enabled;
        barSettings.showSelector = c.show;
        Command(CMD_SELECTOR_TOP);
        EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP) == hwndSelector, c.raised);
    }
}

TEST_F(BarClientTest, NewWindowIsHiddenOnceItHasASize) {
    ASSERT_TRUE(Start());
    HWND sized = App("Sized", 10, 10, 200, 100);
    Command(CMD_HIDE_NEW_WINDOW, sized);
    EXPECT_FALSE(WinIsWindowVisible(sized));
    EXPECT_TRUE(Queued(hwndBarClient).empty());

    // One non-zero dimension is enough.
    HWND flat = App("Flat", 10, 10, 50, 0);
    Command(CMD_HIDE_NEW_WINDOW, flat);
    EXPECT_FALSE(WinIsWindowVisible(flat));
    EXPECT_TRUE(Queued(hwndBarClient).empty());

    // With both dimensions 0 the window is not ready to be hidden. The command then waits a
    // millisecond and posts itself again with the same window.
    HWND growing = App("Growing", 10, 10, 0, 0);
    int64_t before = pm::headlessHost().nowMs();
    Command(CMD_HIDE_NEW_WINDOW, growing);
    EXPECT_TRUE(WinIsWindowVisible(growing));
    auto queued = Queued(hwndBarClient);
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(LONGFROMMP(queued[0].mp1), 124u);
    EXPECT_EQ(HWNDFROMMP(queued[0].mp2), growing);
    EXPECT_EQ(pm::headlessHost().nowMs() - before, 1);
    // It keeps checking, one millisecond at a time, until the window has a size.
    QMSG q;
    // The messages are taken one by one and not with Pump, because each check queues the next one
    // while the window has no size. One message goes out and one comes in, so after five rounds
    // there is still exactly one.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_REMOVE));
        WinDispatchMsg(hab, &q);
    }
    EXPECT_EQ(Queued(hwndBarClient).size(), 1u);
    // Only SWP_SIZE is given, so the zeros for the position are ignored. The check still waiting
    // in the queue then finds a size, hides the window and posts nothing more.
    WinSetWindowPos(growing, 0, 0, 0, 300, 200, SWP_SIZE);
    Pump();
    EXPECT_FALSE(WinIsWindowVisible(growing));
    EXPECT_TRUE(Queued(hwndBarClient).empty());
}

TEST_F(BarClientTest, NewWindowDestroyedBeforeItHasASizeEndsTheChecks) {
    ASSERT_TRUE(Start());
    HWND growing = App("Growing", 10, 10, 0, 0);
    Command(CMD_HIDE_NEW_WINDOW, growing);
    ASSERT_EQ(Queued(hwndBarClient).size(), 1u);
    // The handle in the waiting message is now stale. The next check has to notice this and stop;
    // if it took the missing window for one without a size, it would post itself for ever.
    pm::foreign::forget(growing);  // its program closed it
    Pump();
    EXPECT_TRUE(Queued(hwndBarClient).empty());
}

class WindowListTest : public ShellTest {
protected:
    // Starts the program either as the system's shell or as an ordinary program. RUNWORKPLACE
    // names the shell, so it has to be set before Start.
    void StartWith(bool shell) {
        if (shell) {
            std::string value = "C:\\PELORUS\\PELORUS.EXE";
            pm::setEnv("RUNWORKPLACE", &value);
        }
        editor = App("Editor", 10, 20, 300, 200);
        ASSERT_TRUE(Start());
        // Start-up centred the first entry; put it back where the test expects it.
        WinSetWindowPos(editor, 0, 10, 20, 0, 0, SWP_MOVE);
        // Set after Start, and well away from the editor's place at 10, 20, so that any move to
        // the pointer is plain to see.
        pm::world().pointer = {500, 401};
    }
    HWND editor = 0;
};

TEST_F(WindowListTest, ShellMovesTheFirstTaskToThePointerOverTheDesktop) {
    StartWith(true);
    Command(CMD_WINDOWLIST, hwndDesktop);
    SWP swp = PosOf(editor);
    // The window is centred on the pointer: 500 - 150 gives x 350 and 401 - 100 gives y 301. It is
    // also brought to the top, which is checked last.
    EXPECT_EQ(swp.x, 500 - 300 / 2);
    EXPECT_EQ(swp.y, 401 - 200 / 2);
    EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), editor);
}

TEST_F(WindowListTest, NothingWhenNotTheShell) {
    // The command and the window under the pointer are those of the test before; only the shell
    // setting differs, so it alone must keep the editor in place.
    StartWith(false);
    Command(CMD_WINDOWLIST, hwndDesktop);
    EXPECT_EQ(PosOf(editor).x, 10);
    EXPECT_EQ(PosOf(editor).y, 20);
}

TEST_F(WindowListTest, NothingOverAnotherWindow) {
    StartWith(true);
    Command(CMD_WINDOWLIST, editor);
    EXPECT_EQ(PosOf(editor).x, 10);
    EXPECT_EQ(PosOf(editor).y, 20);
}

TEST_F(BarClientTest, FirstClockTickTurnsTimer1001IntoAMinuteTimer) {
    ASSERT_TRUE(Start());
    // The clock stands at minute 0: a chime would start a program, which takes time.
    barSettings.hourlyChime = 0;
    // Puts the flag back to its state before the first tick, so that the tick sent below counts as
    // the first one whatever happened during start-up.
    timerRearmed = false;
    WinSendMsg(hwndBarClient, WM_TIMER, MPFROMSHORT(CLOCK_TIMER_ID), MPVOID);
    EXPECT_TRUE(timerRearmed);
    bool found = false;
    for (const auto& t : pm::inspect::timers()) {
        if (t.hwnd == hwndBarClient && t.id == CLOCK_TIMER_ID) {
            found = true;
            EXPECT_EQ(t.periodMs, 60000u);
            // The due time is a full minute from now, which shows that the timer was started again
            // at this tick and did not just have its period changed.
            EXPECT_EQ(t.nextDueMs, pm::headlessHost().nowMs() + 60000);
        }
    }
    // Without this check the test would pass if the timer had been stopped, since the loop would
    // then find nothing to compare.
    EXPECT_TRUE(found);
    EXPECT_EQ(clockTimerId, 1001u);
    // Later ticks leave the steady timer alone.
    pm::headlessHost().sleepMs(1000);
    WinSendMsg(hwndBarClient, WM_TIMER, MPFROMSHORT(CLOCK_TIMER_ID), MPVOID);
    for (const auto& t : pm::inspect::timers()) {
        if (t.hwnd == hwndBarClient && t.id == CLOCK_TIMER_ID) {
            // One second has passed, so 59000 ms remain of the minute begun at the first tick.
            // Another restart would show 60000 here.
            EXPECT_EQ(t.nextDueMs, pm::headlessHost().nowMs() + 59000);
        }
    }
}

TEST_F(BarClientTest, ProgramMenuDisablesWorkAreasWhenTheyAreOff) {
    ASSERT_TRUE(Start());
    MENUITEM mi;
    std::memset(&mi, 0, sizeof mi);
    ASSERT_TRUE(LONGFROMMR(WinSendMsg(hwndBarMenu, MM_QUERYITEM, MPFROM2SHORT(MENU_PROGRAM, FALSE), MPFROMP(&mi))));
    HWND program = mi.hwndSubMenu;
    ASSERT_NE(program, 0u);
    barSettings.workAreasEnabled = 0;
    // The message a menu sends as it opens is sent by hand, with the submenu's handle in the
    // second parameter. The item follows the setting at each opening, so it has to be enabled
    // again as well as disabled.
    WinSendMsg(hwndBarClient, WM_INITMENU, MPFROMSHORT(MENU_PROGRAM), MPFROMHWND(program));
    EXPECT_TRUE(ItemDisabled(program, ITEM_WORKAREAS));
    barSettings.workAreasEnabled = 1;
    WinSendMsg(hwndBarClient, WM_INITMENU, MPFROMSHORT(MENU_PROGRAM), MPFROMHWND(program));
    EXPECT_FALSE(ItemDisabled(program, ITEM_WORKAREAS));
}

TEST_F(BarClientTest, ItemPasswordIsAskedOnlyWhenLaunching) {
    WriteFile("C:\\PELORUS\\PELORUS2.INI",
              MinimalConfig() + "MENU=First\r\nITEM=Locked,C:\\,P.EXE,,,pw,1,0,0,0,0\r\nEND\r\n\r\n");
    ASSERT_TRUE(Start());
    // In launch mode, the item's own password "pw" is asked for before anything starts.
    Command(itemCommandId(0, 0, 0));
    ASSERT_FALSE(modals.empty());
    EXPECT_EQ(modals.front().templateId, static_cast<LONG>(IDD_PASSWORDPROMPT));
    modals.clear();
    launchMode = false;
    Command(itemCommandId(0, 0, 0));
    // Exactly one modal is expected: with launch mode off the same command goes straight to the
    // edit dialog, with no prompt in front of it.
    ASSERT_EQ(modals.size(), 1u);
    EXPECT_EQ(modals.front().templateId, static_cast<LONG>(IDD_EDITITEM)) << "edited, without the item's own password";
}

using FileDialogPath = apptest::ProgramTest;

TEST_F(FileDialogPath, TrimKeepsTheDirectory) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Everything after the last backslash is cut off, so "C:\" stays as it is. Without a backslash
    // nothing is left, not even a drive, as "C:OLD.INI" shows. A backslash that is both the last
    // one and the first character counts as none: "\OLD.INI" gives an empty string, while "\A\B"
    // keeps "\A\".
    const Case cases[] = {{"D:\\CFG\\OLD.INI", "D:\\CFG\\"}, {"OLD.INI", ""}, {"\\OLD.INI", ""},
                          {"C:\\", "C:\\"},                  {"\\A\\B", "\\A\\"}, {"", ""},
                          {"C:OLD.INI", ""}};
    for (const auto& c : cases) {
        char buf[CCHMAXPATH];
        // The path is trimmed in place, so each case is copied to a writable buffer; the literals
        // in the table must not be written to.
        std::strcpy(buf, c.in);
        TrimFileDialogPath(buf);
        EXPECT_STREQ(buf, c.out) << c.in;
    }
}

}  // namespace
}  // namespace shelltest
