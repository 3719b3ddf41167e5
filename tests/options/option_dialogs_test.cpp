// option_dialogs_test.cpp: the General Options, Work Areas, Pop-Up Menu Options and Function
// Keys dialogs: what they show, what they store and when, their dependent controls, and the
// key fields' forms.
#include <cstring>
#include <vector>

#include "menus/menuclas.h"
#include "menus/settings.h"
#include "options/functionkeys.h"
#include "resources/ids.h"
#include "shell/dialog_driver.h"

namespace shelltest {
namespace {

using OptionDialogs = DialogTest;

// ---- General Options (2) --------------------------------------------------------------------

// Each check box, the setting it edits and whether it is inverted.
struct GeneralBox {
    ULONG id;
    BYTE BarSettings::*setting;
    // True where a checked box stands for a setting of 0. With keepInTaskList at 0 the
    // remove-from-task-list box shows checked, and clicking it stores 1.
    bool inverted;
};
// The seeding, showing, clicking and storing loops all walk this one list. ID_GENERAL_TOP is the
// radio button among them, which is why the click loop leaves it out.
const GeneralBox GENERAL_BOXES[] = {
    {ID_GENERAL_TOP, &BarSettings::barAtTop, false},        {ID_GENERAL_ABBREVIATED, &BarSettings::abbreviatedMenus, false},
    {ID_GENERAL_CONFIRM_CLOSE, &BarSettings::confirmClose, false},    {ID_GENERAL_FLOAT_ON_TOP, &BarSettings::floatOnTop, false},
    {ID_GENERAL_LOCK_ON_STARTUP, &BarSettings::lockOnStartup, false},   {ID_GENERAL_RESIZE_DESKTOP, &BarSettings::resizeDesktop, false},
    {ID_GENERAL_REMOVE_FROM_TASKLIST, &BarSettings::keepInTaskList, true},   {ID_GENERAL_SPOOLER_ALWAYS, &BarSettings::spoolerAlways, false},
    {ID_GENERAL_CTRL_SPACE, &BarSettings::ctrlSpaceHotkey, false}, {ID_GENERAL_REDRAW_MAXIMIZED, &BarSettings::redrawMaximized, false},
};

// Two passes run the same checks from opposite starting points: OK starts with the settings at 0
// and must end at 1, Escape starts at 1 and must end at 0. A dialog that discarded its edits on
// Escape would fail the second pass.
TEST_F(OptionDialogs, GeneralShowsEverySettingAndStoresOnOkAndEscapeAlike) {
    ASSERT_TRUE(Start());
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "OK");
        // Every box from the opposite of its current setting, so each one is seen to move.
        barSettings.barAtTop = 1;
        for (const auto& b : GENERAL_BOXES) barSettings.*b.setting = escape ? 1 : 0;
        barSettings.barAtTop = escape ? 1 : 0;
        SetString(&windowsCommand, "WIN.COM");
        ASSERT_TRUE(RunDialog(CMD_GENERAL, IDD_GENERAL, [&](HWND dlg) {
            for (const auto& b : GENERAL_BOXES) {
                bool shown = Checked(dlg, b.id);
                // The second != works as an exclusive or. For a plain box a setting of 1 gives
                // true != false, checked; for an inverted one it gives true != true, unchecked.
                EXPECT_EQ(shown, (barSettings.*b.setting != 0) != b.inverted) << b.id;
            }
            EXPECT_EQ(Checked(dlg, ID_GENERAL_BOTTOM), barSettings.barAtTop == 0);
            EXPECT_EQ(Text(dlg, ID_GENERAL_WINDOWS_COMMAND), "WIN.COM");
            EXPECT_EQ(Text(dlg, ID_GENERAL_DESKTOP_NAME), "Desktop");
            EXPECT_EQ(Text(dlg, ID_GENERAL_LAUNCHPAD_NAME), "LaunchPad");
            EXPECT_EQ(TextLimit(dlg, ID_GENERAL_WINDOWS_COMMAND), 260u);
            EXPECT_EQ(TextLimit(dlg, ID_GENERAL_DESKTOP_NAME), 31u);
            EXPECT_EQ(TextLimit(dlg, ID_GENERAL_LAUNCHPAD_NAME), 31u);
            // Flip every box (the position through the other radio button) and edit the texts.
            for (const auto& b : GENERAL_BOXES)
                if (b.id != ID_GENERAL_TOP) Click(dlg, b.id);
            // A radio button is changed by choosing its partner. The Escape pass starts with the
            // bar at the top and picks the bottom, the OK pass does the reverse, so barAtTop flips
            // along with the boxes.
            Click(dlg, escape ? ID_GENERAL_BOTTOM : ID_GENERAL_TOP);
            WinSetDlgItemText(dlg, ID_GENERAL_WINDOWS_COMMAND, "WIN,.COM /3");
            WinSetDlgItemText(dlg, ID_GENERAL_DESKTOP_NAME, "My, Desk");
            WinSetDlgItemText(dlg, ID_GENERAL_LAUNCHPAD_NAME, "");
            if (escape) PressEscape(dlg); else PressOk(dlg);
        }));
        for (const auto& b : GENERAL_BOXES) EXPECT_EQ(barSettings.*b.setting, escape ? 0 : 1) << b.id;
        EXPECT_STREQ(windowsCommand, "WIN.COM /3") << "commas are dropped";
        EXPECT_STREQ(wpsDesktopName, "My Desk");
        EXPECT_STREQ(wpsLaunchPadName, "");
        // Both names are globals that the next pass expects at their defaults when it reads the
        // fields; the empty LaunchPad name stored above would fail that check.
        SetString(&wpsDesktopName, "Desktop");
        SetString(&wpsLaunchPadName, "LaunchPad");
    }
}

TEST_F(OptionDialogs, GeneralMovesTheBarToTheBottomOnceItCloses) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(RunDialog(CMD_GENERAL, IDD_GENERAL, [&](HWND dlg) {
        Click(dlg, ID_GENERAL_BOTTOM);
        PressOk(dlg);
    }));
    SWP swp;
    // Read after RunDialog has returned, by which time the bar must have moved. Presentation
    // Manager counts y upwards from the bottom of the screen, so -1 puts the frame's lower edge
    // one pixel below it.
    WinQueryWindowPos(hwndBarFrame, &swp);
    EXPECT_EQ(swp.y, -1);
    EXPECT_EQ(barSettings.barAtTop, 0);
}

// ---- Work Areas (3) ---------------------------------------------------------------------------

const ULONG AREA_DEPENDENTS[] = {ID_AREAS_LAUNCHPAD_ALL, ID_AREAS_SHOW_SELECTOR, ID_AREAS_RESTORE_ON_EXIT, ID_AREAS_RESTORE_LABEL, ID_AREAS_SELECTOR_ON_TOP, ID_AREAS_ON_TOP_LABEL, ID_AREAS_EDGE_SWITCH, ID_AREAS_ARRANGEMENT, ID_AREAS_GRID, ID_AREAS_ROW, ID_AREAS_COLUMN};

TEST_F(OptionDialogs, WorkAreasGreysItsOptionsAtOnceAndStoresThemOnEscape) {
    ASSERT_TRUE(Start());
    // Arrangement 1 is the row and edge switching starts off, so the later clicks on the grid (0)
    // and on edge switching each leave a stored value that differs from the start.
    barSettings.selectorArrangement = 1;
    barSettings.edgeSwitch = 0;
    ASSERT_TRUE(RunDialog(CMD_WORKAREAS, IDD_WORKAREAS, [&](HWND dlg) {
        EXPECT_TRUE(Checked(dlg, ID_AREAS_ENABLED));
        EXPECT_TRUE(Checked(dlg, ID_AREAS_ROW));
        EXPECT_FALSE(Checked(dlg, ID_AREAS_EDGE_SWITCH));
        for (ULONG id : AREA_DEPENDENTS) EXPECT_TRUE(Enabled(dlg, id)) << id;
        // These two are changed while they are still enabled; the click on ID_AREAS_ENABLED comes
        // last because it greys them. The values stored at closing show that greying does not
        // reset a control.
        Click(dlg, ID_AREAS_EDGE_SWITCH);
        Click(dlg, ID_AREAS_GRID);
        Click(dlg, ID_AREAS_ENABLED);
        for (ULONG id : AREA_DEPENDENTS) EXPECT_FALSE(Enabled(dlg, id)) << id << " stays enabled";
        PressEscape(dlg);
    }));
    EXPECT_EQ(barSettings.workAreasEnabled, 0);
    EXPECT_EQ(barSettings.edgeSwitch, 1) << "a greyed option is still stored from its box";
    EXPECT_EQ(barSettings.selectorArrangement, 0);
    EXPECT_EQ(barSettings.showSelector, 1);
    EXPECT_FALSE(WinIsWindowVisible(hwndSelector));

    // Disabled on opening, and enabled again with the box.
    ASSERT_TRUE(RunDialog(CMD_WORKAREAS, IDD_WORKAREAS, [&](HWND dlg) {
        for (ULONG id : AREA_DEPENDENTS) EXPECT_FALSE(Enabled(dlg, id)) << id;
        Click(dlg, ID_AREAS_ENABLED);
        for (ULONG id : AREA_DEPENDENTS) EXPECT_TRUE(Enabled(dlg, id)) << id;
        PressOk(dlg);
    }));
    EXPECT_TRUE(WinIsWindowVisible(hwndSelector));
}

// With no radio button checked there is no choice to read, and the column, 2, is what gets stored.
// Merely opening and closing the dialog thus replaces the unusable 7 by a valid arrangement.
TEST_F(OptionDialogs, WorkAreasArrangementOutsideTheThreeChecksNoneAndStoresTheColumn) {
    ASSERT_TRUE(Start());
    barSettings.selectorArrangement = 7;
    ASSERT_TRUE(RunDialog(CMD_WORKAREAS, IDD_WORKAREAS, [&](HWND dlg) {
        for (ULONG id : {ID_AREAS_GRID, ID_AREAS_ROW, ID_AREAS_COLUMN}) EXPECT_FALSE(Checked(dlg, id)) << id;
        PressOk(dlg);
    }));
    EXPECT_EQ(barSettings.selectorArrangement, 2);
}

// ---- Pop-Up Menu Options (14) --------------------------------------------------------------

TEST_F(OptionDialogs, PopupShowsTheStoredGestureAndStoresTheFirstCheckedOne) {
    ASSERT_TRUE(Start());
    struct Case {
        LONG stored;
        LONG checkedRadio;  // 0: none
        ULONG click;        // radio clicked before closing, 0: none
        LONG result;
    };
    const Case cases[] = {
        {WM_CHORD, ID_POPUP_CHORD, 0, WM_CHORD},
        {WM_BUTTON1CLICK, ID_POPUP_BUTTON1, ID_POPUP_BUTTON2_DOUBLE, WM_BUTTON2DBLCLK},
        {WM_BUTTON3CLICK, ID_POPUP_BUTTON3, 0, WM_BUTTON3CLICK},
        {WM_BUTTON3DBLCLK, ID_POPUP_BUTTON3_DOUBLE, 0, WM_BUTTON3DBLCLK},
        {WM_MOUSEMOVE, 0, 0, WM_BUTTON3CLICK},  // no gesture of the table: none checked
        {0x1234, 0, ID_POPUP_BUTTON2, WM_BUTTON2CLICK},
    };
    // Each case seeds the setting itself, so the order of the table does not matter. With nothing
    // checked and nothing clicked the result falls back to WM_BUTTON3CLICK, as in the WM_MOUSEMOVE
    // row; the 0x1234 row shows that a click still counts from that state.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        barSettings.popupTrigger = c.stored;
        ASSERT_TRUE(RunDialog(CMD_POPUPOPTIONS, IDD_POPUPOPTIONS, [&](HWND dlg) {
            // The radio ids are consecutive from ID_POPUP_BUTTON1 to ID_POPUP_CHORD, so one loop
            // checks that the expected button is on and the others are off. A checkedRadio of 0
            // matches none of them.
            for (ULONG id = ID_POPUP_BUTTON1; id <= ID_POPUP_CHORD; ++id) EXPECT_EQ(Checked(dlg, id), static_cast<LONG>(id) == c.checkedRadio) << id;
            if (c.click) Click(dlg, c.click);
            PressEscape(dlg);
        }));
        EXPECT_EQ(barSettings.popupTrigger, c.result);
    }
}

// barSettings is read while the dialog is still open, so the switches must write through at the
// click. The two guards together keep one way to a menu: hiding the bar needs the pop-up, and
// turning off the pop-up needs the bar.
TEST_F(OptionDialogs, PopupSwitchesAreStoredWhenClickedAndGuardEachOther) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(RunDialog(CMD_POPUPOPTIONS, IDD_POPUPOPTIONS, [&](HWND dlg) {
        EXPECT_TRUE(Enabled(dlg, ID_POPUP_ENABLED));
        EXPECT_TRUE(Enabled(dlg, ID_POPUP_HIDE_PRIMARY));
        Click(dlg, ID_POPUP_OVER_ANY_WINDOW);
        EXPECT_EQ(barSettings.popupOverAnyWindow, 1) << "stored before OK";
        Click(dlg, ID_POPUP_HIDE_PRIMARY);
        EXPECT_EQ(barSettings.hidePrimaryMenu, 1);
        EXPECT_FALSE(Enabled(dlg, ID_POPUP_ENABLED)) << "the pop-up cannot go while the bar is hidden";
        Click(dlg, ID_POPUP_HIDE_PRIMARY);
        EXPECT_TRUE(Enabled(dlg, ID_POPUP_ENABLED));
        Click(dlg, ID_POPUP_ENABLED);
        EXPECT_EQ(barSettings.popupEnabled, 0);
        EXPECT_FALSE(Enabled(dlg, ID_POPUP_HIDE_PRIMARY)) << "the bar cannot hide while the pop-up is off";
        Click(dlg, ID_POPUP_ENABLED);
        Click(dlg, ID_POPUP_HIDE_PRIMARY);
        PressOk(dlg);
    }));
    EXPECT_EQ(barSettings.hidePrimaryMenu, 1);
    EXPECT_EQ(barSettings.popupEnabled, 1);
    EXPECT_FALSE(WinIsWindowVisible(hwndBarFrame)) << "the command places the bar afterwards";

    // Opening with the bar hidden greys the pop-up switch.
    barSettings.popupEnabled = 0;
    ASSERT_TRUE(RunDialog(CMD_POPUPOPTIONS, IDD_POPUPOPTIONS, [&](HWND dlg) {
        EXPECT_FALSE(Enabled(dlg, ID_POPUP_ENABLED));
        EXPECT_FALSE(Enabled(dlg, ID_POPUP_HIDE_PRIMARY));
        PressOk(dlg);
    }));
}

// ---- Function Keys (22) ---------------------------------------------------------------------

using KeyFieldForms = apptest::ProgramTest;

TEST_F(KeyFieldForms, ShownAndReadBack) {
    struct Case {
        signed char code;
        const char* shown;
    };
    const Case shown[] = {
        {9, "\\i"}, {32, " "}, {'1', "1"}, {1, "\\a"}, {0, "\\`"}, {'#', "#"},
        {static_cast<signed char>(209), "\\1"},  // 49 - 96 + 256
        {static_cast<signed char>(200), "\\("},
    };
    for (const Case& c : shown) {
        // Room for the longest form, a backslash and one character, plus the terminating NUL.
        CHAR text[3];
        KeyCodeText(c.code, text);
        EXPECT_STREQ(text, c.shown) << static_cast<int>(c.code);
        EXPECT_EQ(KeyCodeFromText(text), c.code) << "round trip of " << c.shown;
    }
    struct Read {
        const char* typed;
        int code;  // as unsigned
    };
    // A backslash form is the lower-cased character minus 96, kept to one byte: \A gives 97 - 96 =
    // 1, and a lone backslash works on the NUL after it, 0 - 96 + 256 = 160. Without a backslash
    // the first character counts and capitals are lowered; empty, control and non-ASCII entries
    // become #.
    const Read read[] = {
        {"A", 'a'},     {"a", 'a'},  {"Ab", 'a'},  {"\\A", 1},   {"\\a", 1},    {"\\i", 9},   {"\\I", 9},
        {"", '#'},      {"\x01", '#'}, {"\t", '#'}, {"\xE9", '#'}, {"\\1", 209}, {" ", ' '},  {"\\", 160},
        {"[", '['},
    };
    for (const Read& r : read) {
        // The cast brings a negative signed char back to 0..255; without it 209 would compare as
        // -47.
        EXPECT_EQ(static_cast<unsigned char>(KeyCodeFromText(r.typed)), r.code) << "typed \"" << r.typed << "\"";
    }
}

TEST_F(OptionDialogs, FunctionKeysShowTheDefaultsAndStoreOnEscapeWithTheHookTold) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(RunDialog(CMD_FUNCTIONKEYS, IDD_FUNCTIONKEYS, [&](HWND dlg) {
        const char* defaults[11] = {"\\i", " ", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
        for (ULONG i = 0; i < 11; ++i) {
            EXPECT_EQ(Text(dlg, ID_FKEY_FIRST + i), defaults[i]) << ID_FKEY_FIRST + i;
            EXPECT_EQ(TextLimit(dlg, ID_FKEY_FIRST + i), 2u);
        }
        WinSetDlgItemText(dlg, ID_FKEY_FIRST, "\\T");
        WinSetDlgItemText(dlg, ID_FKEY_FIRST + 1, "");
        WinSetDlgItemText(dlg, ID_FKEY_FIRST + 2, "Q");
        // Clearing here limits the log to calls made from the closing on, so that its first entry
        // is the one caused by storing the keys.
        pelorushook::clearCallLog();
        PressEscape(dlg);
    }));
    EXPECT_EQ(barSettings.hotKeys[0], 20);
    EXPECT_EQ(barSettings.hotKeys[1], '#') << "an emptied field";
    EXPECT_EQ(barSettings.hotKeys[2], 'q');
    EXPECT_EQ(barSettings.hotKeys[10], '9');
    const auto& log = pelorushook::callLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front().name, "HookSetKeys");
    // The hook gets all eleven codes in field order, the unedited ones included. The first is \T:
    // t is 116, and 116 - 96 = 20.
    EXPECT_EQ(log.front().args, (std::vector<LONG>{20, '#', 'q', '2', '3', '4', '5', '6', '7', '8', '9'}));
    // What was stored shows again the next time.
    ASSERT_TRUE(RunDialog(CMD_FUNCTIONKEYS, IDD_FUNCTIONKEYS, [&](HWND dlg) {
        EXPECT_EQ(Text(dlg, ID_FKEY_FIRST), "\\t");
        EXPECT_EQ(Text(dlg, ID_FKEY_FIRST + 1), "#");
        PressOk(dlg);
    }));
}

}  // namespace
}  // namespace shelltest
