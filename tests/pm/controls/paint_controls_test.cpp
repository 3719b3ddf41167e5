// paint_controls_test.cpp: the built-in classes paint themselves: each its look's elements and
// its text inside its window, what changes painted again (and nothing else), an unreadable field
// never showing its characters, menus laid out in the real font at every resolution, presentation
// parameters and system colours showing at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "hosts/headless/headless_host.h"
#include "pm/menudriver.h"
#include "pm/os2.h"
#include "pm/pmres.h"
#include "pm/world.h"
#include "testing/testing.h"

namespace {

using Op = pm::DrawOp;

// Two dialogs' worth of controls: one of each kind, with texts.
pm::DlgTemplate controlsTemplate() {
    const ULONG vis = WS_VISIBLE | WS_TABSTOP;
    pm::DlgTemplate t;
    t.id = 700;
    t.title = "Controls";
    t.frameFlags = FCF_TITLEBAR | FCF_DLGBORDER;
    t.style = FS_DLGBORDER;
    t.x = 10, t.y = 10, t.cx = 220, t.cy = 160;
    t.items = {
        {WC_BUTTON, "~OK", vis | BS_PUSHBUTTON | BS_DEFAULT, 1, 4, 4, 50, 14},
        {WC_BUTTON, "~Check", vis | BS_AUTOCHECKBOX, 2, 4, 24, 80, 10},
        {WC_BUTTON, "~Radio", vis | BS_AUTORADIOBUTTON, 3, 4, 36, 80, 10},
        {WC_ENTRYFIELD, "", vis | ES_MARGIN, 4, 4, 50, 100, 12},
        {WC_LISTBOX, "", vis, 5, 110, 4, 100, 60},
        {WC_COMBOBOX, "", vis | CBS_DROPDOWNLIST, 6, 110, 70, 100, 50},
        {WC_SPINBUTTON, "", vis | SPBS_NUMERICONLY | SPBS_MASTER, 7, 4, 66, 60, 12},
        {WC_STATIC, "A ~label", WS_VISIBLE | SS_TEXT | DT_LEFT | DT_MNEMONIC, 8, 4, 84, 80, 8},
        {WC_STATIC, "Group", WS_VISIBLE | SS_GROUPBOX, 9, 2, 100, 100, 40},
        {WC_ENTRYFIELD, "", vis | ES_MARGIN | ES_UNREADABLE, 10, 4, 144, 100, 12},
    };
    return t;
}

class PaintControlsTest : public pm::testing::LayerTest {
protected:
    pm::testing::Session session;
    HWND dlg = NULLHANDLE;

    void SetUp() override {
        pm::registerDlgTemplate(controlsTemplate());
        dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, WinDefDlgProc, NULLHANDLE, 700, nullptr);
        ASSERT_NE(dlg, NULLHANDLE);
        HWND list = item(5);
        for (const char* s : {"one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten", "eleven",
                              "twelve", "thirteen", "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen",
                              "twenty"})
            WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(s));
        WinSendMsg(item(6), LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("(current)"));
        WinSendMsg(item(6), LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
        WinSendMsg(item(7), SPBM_SETLIMITS, MPFROMLONG(255), MPFROMLONG(0));
        WinSendMsg(item(7), SPBM_SETCURRENTVALUE, MPFROMLONG(128), MPVOID);
        WinShowWindow(dlg, TRUE);
        pm::testing::pumpUntilEmpty();
        pm::headlessHost().clearDrawLog();
    }

    HWND item(USHORT id) const { return WinWindowFromID(dlg, id); }

    // Everything is painted again, as when the dialog is shown.
    std::vector<Op> paintAll() {
        pm::headlessHost().clearDrawLog();
        WinInvalidateRect(dlg, nullptr, TRUE);
        pm::testing::pumpUntilEmpty();
        return pm::headlessHost().drawOps();
    }
    static std::vector<Op> of(const std::vector<Op>& ops, HWND h) {
        std::vector<Op> out;
        for (const Op& op : ops)
            if (op.hwnd == h) out.push_back(op);
        return out;
    }
    // The windows that began a paint since the log was cleared.
    static std::set<HWND> paintedWindows() {
        std::set<HWND> out;
        for (const std::string& line : pm::headlessHost().drawLog()) {
            if (line.rfind("WinBeginPaint(hwnd=", 0) != 0) continue;
            out.insert(static_cast<HWND>(std::stoul(line.substr(19))));
        }
        return out;
    }
};

TEST_F(PaintControlsTest, EachControlDrawsItsLookAndTextInsideItself) {
    const std::vector<Op> ops = paintAll();
    struct Expect {
        USHORT id;
        pm::LookElement element;
        const char* text;  // drawn somewhere in it (nullptr: no text)
    };
    const Expect cases[] = {
        {1, pm::LookElement::PushButton, "OK"},        {2, pm::LookElement::CheckBox, "Check"},
        {3, pm::LookElement::RadioButton, "Radio"},    {4, pm::LookElement::EntryFrame, nullptr},
        {5, pm::LookElement::EntryFrame, "one"},       {6, pm::LookElement::ScrollArrow, "(current)"},
        {7, pm::LookElement::SpinArrows, "128"},       {9, pm::LookElement::EtchedFrame, "Group"},
    };
    for (const Expect& c : cases) {
        SCOPED_TRACE("control " + std::to_string(c.id));
        HWND h = item(c.id);
        SWP swp{};
        WinQueryWindowPos(h, &swp);
        const std::vector<Op> mine = of(ops, h);
        ASSERT_FALSE(mine.empty());
        bool element = false, text = c.text == nullptr;
        for (const Op& op : mine) {
            if (op.kind == Op::Kind::Element && op.element == c.element) element = true;
            if (op.kind == Op::Kind::Text && c.text && op.text == c.text) {
                text = true;
                // The letters lie inside their control: from the descender up to the tallest
                // letters (the font's room for accents above them may reach beyond).
                const pm::FontMetricsEntry m = pm::layoutMetrics(op.font);
                const LONG baseline = op.full.yBottom + m.maxDescender;
                EXPECT_GE(op.full.xLeft, 0);
                EXPECT_LE(op.full.xRight, swp.cx) << op.text;
                EXPECT_GE(baseline - m.maxDescender, 0) << op.text;
                EXPECT_LE(baseline + m.lowerCaseAscent, swp.cy) << op.text;
            }
            EXPECT_FALSE(op.clipped && op.kind != Op::Kind::Text) << "drawn outside the control";
        }
        EXPECT_TRUE(element);
        EXPECT_TRUE(text);
    }
    // The list shows as many rows as fit, then a scroll bar (arrow buttons) for the rest.
    const std::vector<Op> list = of(ops, item(5));
    EXPECT_EQ(std::count_if(list.begin(), list.end(),
                            [](const Op& op) { return op.kind == Op::Kind::Element && op.element == pm::LookElement::ScrollArrow; }),
              2);
    EXPECT_EQ(std::count_if(list.begin(), list.end(), [](const Op& op) { return op.kind == Op::Kind::Text && op.text == "twenty"; }), 0)
        << "the rows below the list's bottom are not drawn";
    // The frame and its title bar: a border, and the title in the active colours.
    bool border = false, title = false;
    for (const Op& op : of(ops, dlg))
        border = border || (op.kind == Op::Kind::Element && op.element == pm::LookElement::SizingBorder);
    for (const Op& op : of(ops, WinWindowFromID(dlg, FID_TITLEBAR)))
        title = title || (op.kind == Op::Kind::Text && op.text == "Controls");
    EXPECT_TRUE(border);
    EXPECT_TRUE(title);
}

TEST_F(PaintControlsTest, AnUnreadableFieldNeverDrawsItsCharacters) {
    HWND secret = item(10);
    WinSetFocus(HWND_DESKTOP, secret);
    for (char ch : std::string("s\xC3\xA9same"))
        WinSendMsg(secret, WM_CHAR, MPFROMSH2CH(KC_CHAR, 1, 0), MPFROM2SHORT((unsigned char)ch, 0));
    pm::testing::pumpUntilEmpty();
    const std::vector<Op> ops = paintAll();
    bool any = false;
    for (const Op& op : ops) {
        EXPECT_EQ(op.text.find("same"), std::string::npos) << op.text;
        EXPECT_EQ(op.text.find('s'), op.hwnd == secret ? std::string::npos : op.text.find('s'));
        if (op.hwnd == secret && op.kind == Op::Kind::Text) {
            EXPECT_EQ(op.text, "******") << "one asterisk per character";
            any = true;
        }
    }
    EXPECT_TRUE(any);
}

TEST_F(PaintControlsTest, AChangePaintsTheControlItChangedAndNothingElse) {
    struct Change {
        const char* what;
        USHORT id;
        std::function<void(HWND)> act;
    };
    const Change changes[] = {
        {"check", 2, [](HWND h) { WinSendMsg(h, BM_SETCHECK, MPFROMSHORT(1), MPVOID); }},
        {"text", 8, [](HWND h) { WinSetWindowText(h, "Another label"); }},
        {"selection", 5, [](HWND h) { WinSendMsg(h, LM_SELECTITEM, MPFROMSHORT(2), MPFROMSHORT(TRUE)); }},
        {"value", 7, [](HWND h) { WinSendMsg(h, SPBM_SETCURRENTVALUE, MPFROMLONG(7), MPVOID); }},
        {"disabled", 1, [](HWND h) { WinEnableWindow(h, FALSE); }},
        {"colour", 3, [](HWND h) {
             LONG red = 0xFF0000;
             WinSetPresParam(h, PP_FOREGROUNDCOLOR, sizeof red, &red);
         }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        pm::headlessHost().clearDrawLog();
        c.act(item(c.id));
        pm::testing::pumpUntilEmpty();
        EXPECT_EQ(paintedWindows(), std::set<HWND>{item(c.id)});
    }
    // Nothing changed: nothing is painted, however long the program waits.
    pm::headlessHost().clearDrawLog();
    pm::headlessHost().sleepMs(60000);
    pm::testing::pumpUntilEmpty();
    EXPECT_TRUE(paintedWindows().empty());
    // The colour dropped on the radio button is its text's.
    bool red = false;
    for (const Op& op : of(paintAll(), item(3))) red = red || (op.kind == Op::Kind::Text && op.rgb == 0xFF0000);
    EXPECT_TRUE(red);
}

TEST_F(PaintControlsTest, ASystemColourChangeRepaintsWhatUsesIt) {
    pm::headlessHost().clearDrawLog();
    const LONG table[2] = {SYSCLR_DIALOGBACKGROUND, 0x336699};
    WinSetSysColors(HWND_DESKTOP, 0, LCOLF_INDRGB, 0, 2, table);
    pm::testing::pumpUntilEmpty();
    bool filled = false;
    for (const Op& op : pm::headlessHost().drawOps())
        filled = filled || (op.hwnd == dlg && op.kind == Op::Kind::Fill && op.rgb == 0x336699);
    EXPECT_TRUE(filled) << "the dialog painted again in the new colour";
    EXPECT_TRUE(paintedWindows().count(item(8))) << "and its controls with it";
}

// ---- Menus ---------------------------------------------------------------------------------

class MenuLayoutTest : public pm::testing::LayerTest, public ::testing::WithParamInterface<double> {
protected:
    pm::testing::Session session;
    HWND frame = NULLHANDLE, bar = NULLHANDLE, file = NULLHANDLE;

    void SetUp() override {
        pm::world().dpi = GetParam();
        pm::MenuTemplate t;
        t.id = 40;
        t.style = MS_ACTIONBAR;
        t.items = {
            {0, 10, "~File", MIS_SUBMENU | MIS_TEXT, 0},
            {1, 11, "~Open...", MIS_TEXT, 0},
            {1, 12, "Save ~As...\tCtrl+S", MIS_TEXT, MIA_CHECKED},
            {1, 0xFFFF, nullptr, MIS_SEPARATOR, MIA_DISABLED},
            {1, 13, "~Disabled", MIS_TEXT, MIA_DISABLED},
            {1, 14, "~More", MIS_SUBMENU | MIS_TEXT, 0},
            {2, 15, "~Inner", MIS_TEXT, 0},
            {1, 16, "~A", MIS_TEXT | MIS_BREAKSEPARATOR, 0},
            {1, 17, "~B", MIS_TEXT, 0},
            {0, 20, "~Edit", MIS_TEXT, 0},
            {0, 21, "", MIS_STATIC, MIA_DISABLED},
            {0, 30, " 9:05 AM  ", MIS_TEXT | MIS_STATIC | MIS_BUTTONSEPARATOR, 0},
        };
        pm::registerMenuTemplate(t);
        ULONG flags = FCF_MENU;
        frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, nullptr, "", 0, NULLHANDLE, 40, nullptr);
        WinSetWindowPos(frame, HWND_TOP, 0, 500, 800, 100, SWP_MOVE | SWP_SIZE | SWP_SHOW);
        bar = WinWindowFromID(frame, FID_MENU);
        MENUITEM mi{};
        WinSendMsg(bar, MM_QUERYITEM, MPFROM2SHORT(10, FALSE), MPFROMP(&mi));
        file = mi.hwndSubMenu;
    }

    static RECTL rectOf(HWND menu, USHORT id) {
        RECTL r{};
        WinSendMsg(menu, MM_QUERYITEMRECT, MPFROM2SHORT(id, FALSE), MPFROMP(&r));
        return r;
    }
    // Items never overlap and lie inside their menu; each text fits its item.
    static void expectLaidOut(HWND menu, const std::vector<USHORT>& ids) {
        SWP swp{};
        WinQueryWindowPos(menu, &swp);
        std::vector<RECTL> seen;
        for (USHORT id : ids) {
            SCOPED_TRACE("item " + std::to_string(id));
            const RECTL r = rectOf(menu, id);
            EXPECT_GE(r.xLeft, 0);
            EXPECT_GE(r.yBottom, 0);
            EXPECT_LE(r.xRight, swp.cx);
            EXPECT_LE(r.yTop, swp.cy);
            for (const RECTL& o : seen) {
                const bool overlap = r.xLeft < o.xRight && o.xLeft < r.xRight && r.yBottom < o.yTop && o.yBottom < r.yTop;
                EXPECT_FALSE(overlap);
            }
            seen.push_back(r);
        }
    }
};

TEST_P(MenuLayoutTest, ItemsFollowTheRealFontAndNeverOverlap) {
    SWP bs{};
    WinQueryWindowPos(bar, &bs);
    EXPECT_GE(bs.cy, WinQuerySysValue(HWND_DESKTOP, SV_CYMENU));
    expectLaidOut(bar, {10, 20, 21, 30});
    // The button-separated item ends at the bar's right edge; an empty static item takes no room.
    EXPECT_EQ(rectOf(bar, 30).xRight, bs.cx);
    const RECTL empty = rectOf(bar, 21);
    EXPECT_EQ(empty.xRight, empty.xLeft);
    // Each bar item is as wide as its text in the real font, with room on both sides.
    const pm::FontMetricsEntry f = pm::layoutMetrics(pm::world().defaultFont);
    const LONG fileWidth = rectOf(bar, 10).xRight - rectOf(bar, 10).xLeft;
    EXPECT_GT(fileWidth, pm::textWidth(pm::world().defaultFont, "File"));
    EXPECT_LT(fileWidth, pm::textWidth(pm::world().defaultFont, "File") + 6 * f.aveCharWidth);

    std::string error;
    HWND more = pm::menus::openSubmenu(bar, 14, error);
    ASSERT_NE(more, NULLHANDLE) << error;
    // Painted at once (the menu's own loop would wait for input).
    pm::headlessHost().clearDrawLog();
    WinUpdateWindow(file);
    expectLaidOut(file, {11, 12, 0xFFFF, 13, 14, 16, 17});
    expectLaidOut(more, {15});
    // The break starts a second column to the right of the first.
    EXPECT_GE(rectOf(file, 16).xLeft, rectOf(file, 11).xRight);
    EXPECT_EQ(rectOf(file, 16).yTop, rectOf(file, 11).yTop);
    // Rows are as tall as the font's line, whatever the resolution.
    const RECTL open = rectOf(file, 11);
    EXPECT_GE(open.yTop - open.yBottom, f.maxAscender + f.maxDescender);
    // What the pull-down drew: the check mark, the submenu mark, a separator, the disabled text
    // in the disabled colour, the accelerator right of its text.
    bool check = false, arrow = false, etched = false, disabled = false, accel = false;
    const ULONG disabledColor = WinQuerySysColor(HWND_DESKTOP, SYSCLR_MENUDISABLEDTEXT, 0) & 0xFFFFFF;
    for (const Op& op : pm::headlessHost().drawOps()) {
        if (op.hwnd != file) continue;
        check = check || (op.kind == Op::Kind::Element && op.element == pm::LookElement::CheckMark);
        arrow = arrow || (op.kind == Op::Kind::Element && op.element == pm::LookElement::SubmenuArrow);
        etched = etched || (op.kind == Op::Kind::Element && op.element == pm::LookElement::EtchedLine);
        disabled = disabled || (op.kind == Op::Kind::Text && op.text == "Disabled" && op.rgb == disabledColor);
        accel = accel || (op.kind == Op::Kind::Text && op.text == "Ctrl+S" && op.full.xLeft > rectOf(file, 12).xLeft);
    }
    EXPECT_TRUE(check);
    EXPECT_TRUE(arrow);
    EXPECT_TRUE(etched);
    EXPECT_TRUE(disabled);
    EXPECT_TRUE(accel);
    pm::menus::dismiss();
}

TEST_P(MenuLayoutTest, ABarTooNarrowForItsItemsWrapsThemBelowTheClock) {
    // Room for the clock and one title: the next title goes to a second row, as the platform's
    // menu bar wraps, and a bar one row high does not show it; nothing overlaps.
    const LONG clock = rectOf(bar, 30).xRight - rectOf(bar, 30).xLeft;
    const LONG title = rectOf(bar, 10).xRight - rectOf(bar, 10).xLeft;
    WinSetWindowPos(frame, NULLHANDLE, 0, 0, clock + title + title / 2, 100, SWP_SIZE);
    SWP bs{};
    WinQueryWindowPos(bar, &bs);
    EXPECT_EQ(rectOf(bar, 30).xRight, bs.cx);
    EXPECT_EQ(rectOf(bar, 10).yTop, bs.cy);
    EXPECT_LE(rectOf(bar, 20).yTop, rectOf(bar, 10).yBottom) << "the second title is on the next row";
    EXPECT_EQ(rectOf(bar, 20).xLeft, 0);
    expectLaidOut(bar, {10, 30});
}

TEST_P(MenuLayoutTest, AFontOrColourDroppedOnTheBarShowsAtOnce) {
    pm::testing::pumpUntilEmpty();
    const LONG before = rectOf(bar, 10).xRight - rectOf(bar, 10).xLeft;
    pm::headlessHost().clearDrawLog();
    static const char bigFont[] = "14.Tms Rmn";
    WinSetPresParam(bar, PP_FONTNAMESIZE, sizeof bigFont, (PVOID)bigFont);
    LONG blue = 0x0000FF;
    WinSetPresParam(bar, PP_MENUBACKGROUNDCOLOR, sizeof blue, &blue);
    pm::testing::pumpUntilEmpty();
    EXPECT_GT(rectOf(bar, 10).xRight - rectOf(bar, 10).xLeft, before) << "laid out in the bigger font";
    SWP bs{};
    WinQueryWindowPos(bar, &bs);
    const pm::FontMetricsEntry big = pm::layoutMetrics("14.Tms Rmn");
    EXPECT_GE(bs.cy, big.maxAscender + big.maxDescender) << "the frame gives the bar the height its font needs";
    bool font = false, fill = false;
    for (const Op& op : pm::headlessHost().drawOps()) {
        if (op.hwnd != bar) continue;
        font = font || (op.kind == Op::Kind::Text && op.font == "14.Tms Rmn");
        fill = fill || (op.kind == Op::Kind::Fill && op.rgb == 0x0000FF);
    }
    EXPECT_TRUE(font);
    EXPECT_TRUE(fill);
}

INSTANTIATE_TEST_SUITE_P(Resolutions, MenuLayoutTest, ::testing::Values(96.0, 192.0),
                         [](const ::testing::TestParamInfo<double>& i) { return "dpi" + std::to_string((int)i.param); });

}  // namespace
