// option_dialogs_test.cpp: the General Options, Work Areas, Pop-Up Menu Options and Function
// Keys dialogs: what they show, what they store and when, their dependent controls, and the
// key fields' forms.
#include <cstring>
#include <vector>

#include "menus/menuclas.h"
#include "menus/settings.h"
#include "options/functionkeys.h"
#include "shell/dialog_driver.h"

namespace shelltest {
namespace {

using OptionDialogs = DialogTest;

// ---- General Options (2) --------------------------------------------------------------------

// Each check box, the setting it edits and whether it is inverted.
struct GeneralBox {
    ULONG id;
    BYTE BarSettings::*setting;
    bool inverted;
};
const GeneralBox GENERAL_BOXES[] = {
    {500, &BarSettings::barAtTop, false},        {502, &BarSettings::abbreviatedMenus, false},
    {503, &BarSettings::confirmClose, false},    {504, &BarSettings::floatOnTop, false},
    {505, &BarSettings::lockOnStartup, false},   {506, &BarSettings::resizeDesktop, false},
    {687, &BarSettings::keepInTaskList, true},   {981, &BarSettings::spoolerAlways, false},
    {1005, &BarSettings::ctrlSpaceHotkey, false}, {1081, &BarSettings::redrawMaximized, false},
};

TEST_F(OptionDialogs, GeneralShowsEverySettingAndStoresOnOkAndEscapeAlike) {
    ASSERT_TRUE(Start());
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "OK");
        // Every box from the opposite of its current setting, so each one is seen to move.
        barSettings.barAtTop = 1;
        for (const auto& b : GENERAL_BOXES) barSettings.*b.setting = escape ? 1 : 0;
        barSettings.barAtTop = escape ? 1 : 0;
        SetString(&windowsCommand, "WIN.COM");
        ASSERT_TRUE(RunDialog(103, 2, [&](HWND dlg) {
            for (const auto& b : GENERAL_BOXES) {
                bool shown = Checked(dlg, b.id);
                EXPECT_EQ(shown, (barSettings.*b.setting != 0) != b.inverted) << b.id;
            }
            EXPECT_EQ(Checked(dlg, 501), barSettings.barAtTop == 0);
            EXPECT_EQ(Text(dlg, 591), "WIN.COM");
            EXPECT_EQ(Text(dlg, 3333), "Desktop");
            EXPECT_EQ(Text(dlg, 3334), "LaunchPad");
            EXPECT_EQ(TextLimit(dlg, 591), 260u);
            EXPECT_EQ(TextLimit(dlg, 3333), 31u);
            EXPECT_EQ(TextLimit(dlg, 3334), 31u);
            // Flip every box (the position through the other radio button) and edit the texts.
            for (const auto& b : GENERAL_BOXES)
                if (b.id != 500) Click(dlg, b.id);
            Click(dlg, escape ? 501 : 500);
            WinSetDlgItemText(dlg, 591, "WIN,.COM /3");
            WinSetDlgItemText(dlg, 3333, "My, Desk");
            WinSetDlgItemText(dlg, 3334, "");
            if (escape) PressEscape(dlg); else PressOk(dlg);
        }));
        for (const auto& b : GENERAL_BOXES) EXPECT_EQ(barSettings.*b.setting, escape ? 0 : 1) << b.id;
        EXPECT_STREQ(windowsCommand, "WIN.COM /3") << "commas are dropped";
        EXPECT_STREQ(wpsDesktopName, "My Desk");
        EXPECT_STREQ(wpsLaunchPadName, "");
        SetString(&wpsDesktopName, "Desktop");
        SetString(&wpsLaunchPadName, "LaunchPad");
    }
}

TEST_F(OptionDialogs, GeneralMovesTheBarToTheBottomOnceItCloses) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(RunDialog(103, 2, [&](HWND dlg) {
        Click(dlg, 501);
        PressOk(dlg);
    }));
    SWP swp;
    WinQueryWindowPos(hwndBarFrame, &swp);
    EXPECT_EQ(swp.y, -1);
    EXPECT_EQ(barSettings.barAtTop, 0);
}

// ---- Work Areas (3) ---------------------------------------------------------------------------

const ULONG AREA_DEPENDENTS[] = {510, 511, 1001, 101, 1090, 104, 691, 102, 688, 689, 690};

TEST_F(OptionDialogs, WorkAreasGreysItsOptionsAtOnceAndStoresThemOnEscape) {
    ASSERT_TRUE(Start());
    barSettings.selectorArrangement = 1;
    barSettings.edgeSwitch = 0;
    ASSERT_TRUE(RunDialog(104, 3, [&](HWND dlg) {
        EXPECT_TRUE(Checked(dlg, 509));
        EXPECT_TRUE(Checked(dlg, 689));
        EXPECT_FALSE(Checked(dlg, 691));
        for (ULONG id : AREA_DEPENDENTS) EXPECT_TRUE(Enabled(dlg, id)) << id;
        Click(dlg, 691);
        Click(dlg, 688);
        Click(dlg, 509);
        for (ULONG id : AREA_DEPENDENTS) EXPECT_FALSE(Enabled(dlg, id)) << id << " stays enabled";
        PressEscape(dlg);
    }));
    EXPECT_EQ(barSettings.workAreasEnabled, 0);
    EXPECT_EQ(barSettings.edgeSwitch, 1) << "a greyed option is still stored from its box";
    EXPECT_EQ(barSettings.selectorArrangement, 0);
    EXPECT_EQ(barSettings.showSelector, 1);
    EXPECT_FALSE(WinIsWindowVisible(hwndSelector));

    // Disabled on opening, and enabled again with the box.
    ASSERT_TRUE(RunDialog(104, 3, [&](HWND dlg) {
        for (ULONG id : AREA_DEPENDENTS) EXPECT_FALSE(Enabled(dlg, id)) << id;
        Click(dlg, 509);
        for (ULONG id : AREA_DEPENDENTS) EXPECT_TRUE(Enabled(dlg, id)) << id;
        PressOk(dlg);
    }));
    EXPECT_TRUE(WinIsWindowVisible(hwndSelector));
}

TEST_F(OptionDialogs, WorkAreasArrangementOutsideTheThreeChecksNoneAndStoresTheColumn) {
    ASSERT_TRUE(Start());
    barSettings.selectorArrangement = 7;
    ASSERT_TRUE(RunDialog(104, 3, [&](HWND dlg) {
        for (ULONG id : {688u, 689u, 690u}) EXPECT_FALSE(Checked(dlg, id)) << id;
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
        {WM_CHORD, 581, 0, WM_CHORD},
        {WM_BUTTON1CLICK, 575, 579, WM_BUTTON2DBLCLK},
        {WM_BUTTON3CLICK, 577, 0, WM_BUTTON3CLICK},
        {WM_BUTTON3DBLCLK, 580, 0, WM_BUTTON3DBLCLK},
        {WM_MOUSEMOVE, 0, 0, WM_BUTTON3CLICK},  // no gesture of the table: none checked
        {0x1234, 0, 576, WM_BUTTON2CLICK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        barSettings.popupTrigger = c.stored;
        ASSERT_TRUE(RunDialog(112, 14, [&](HWND dlg) {
            for (ULONG id = 575; id <= 581; ++id) EXPECT_EQ(Checked(dlg, id), static_cast<LONG>(id) == c.checkedRadio) << id;
            if (c.click) Click(dlg, c.click);
            PressEscape(dlg);
        }));
        EXPECT_EQ(barSettings.popupTrigger, c.result);
    }
}

TEST_F(OptionDialogs, PopupSwitchesAreStoredWhenClickedAndGuardEachOther) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(RunDialog(112, 14, [&](HWND dlg) {
        EXPECT_TRUE(Enabled(dlg, 582));
        EXPECT_TRUE(Enabled(dlg, 583));
        Click(dlg, 556);
        EXPECT_EQ(barSettings.popupOverAnyWindow, 1) << "stored before OK";
        Click(dlg, 583);
        EXPECT_EQ(barSettings.hidePrimaryMenu, 1);
        EXPECT_FALSE(Enabled(dlg, 582)) << "the pop-up cannot go while the bar is hidden";
        Click(dlg, 583);
        EXPECT_TRUE(Enabled(dlg, 582));
        Click(dlg, 582);
        EXPECT_EQ(barSettings.popupEnabled, 0);
        EXPECT_FALSE(Enabled(dlg, 583)) << "the bar cannot hide while the pop-up is off";
        Click(dlg, 582);
        Click(dlg, 583);
        PressOk(dlg);
    }));
    EXPECT_EQ(barSettings.hidePrimaryMenu, 1);
    EXPECT_EQ(barSettings.popupEnabled, 1);
    EXPECT_FALSE(WinIsWindowVisible(hwndBarFrame)) << "the command places the bar afterwards";

    // Opening with the bar hidden greys the pop-up switch.
    barSettings.popupEnabled = 0;
    ASSERT_TRUE(RunDialog(112, 14, [&](HWND dlg) {
        EXPECT_FALSE(Enabled(dlg, 582));
        EXPECT_FALSE(Enabled(dlg, 583));
        PressOk(dlg);
    }));
}

// ---- Function Keys (22) ---------------------------------------------------------------------

TEST(KeyFieldForms, ShownAndReadBack) {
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
        CHAR text[3];
        KeyCodeText(c.code, text);
        EXPECT_STREQ(text, c.shown) << static_cast<int>(c.code);
        EXPECT_EQ(KeyCodeFromText(text), c.code) << "round trip of " << c.shown;
    }
    struct Read {
        const char* typed;
        int code;  // as unsigned
    };
    const Read read[] = {
        {"A", 'a'},     {"a", 'a'},  {"Ab", 'a'},  {"\\A", 1},   {"\\a", 1},    {"\\i", 9},   {"\\I", 9},
        {"", '#'},      {"\x01", '#'}, {"\t", '#'}, {"\xE9", '#'}, {"\\1", 209}, {" ", ' '},  {"\\", 160},
        {"[", '['},
    };
    for (const Read& r : read) {
        EXPECT_EQ(static_cast<unsigned char>(KeyCodeFromText(r.typed)), r.code) << "typed \"" << r.typed << "\"";
    }
}

TEST_F(OptionDialogs, FunctionKeysShowTheDefaultsAndStoreOnEscapeWithTheHookTold) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(RunDialog(125, 22, [&](HWND dlg) {
        const char* defaults[11] = {"\\i", " ", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
        for (ULONG i = 0; i < 11; ++i) {
            EXPECT_EQ(Text(dlg, 2001 + i), defaults[i]) << 2001 + i;
            EXPECT_EQ(TextLimit(dlg, 2001 + i), 2u);
        }
        WinSetDlgItemText(dlg, 2001, "\\T");
        WinSetDlgItemText(dlg, 2002, "");
        WinSetDlgItemText(dlg, 2003, "Q");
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
    EXPECT_EQ(log.front().args, (std::vector<LONG>{20, '#', 'q', '2', '3', '4', '5', '6', '7', '8', '9'}));
    // What was stored shows again the next time.
    ASSERT_TRUE(RunDialog(125, 22, [&](HWND dlg) {
        EXPECT_EQ(Text(dlg, 2001), "\\t");
        EXPECT_EQ(Text(dlg, 2002), "#");
        PressOk(dlg);
    }));
}

}  // namespace
}  // namespace shelltest
