// layout_test.cpp: the program's dialogs as they come out on the screen, in pixels, in the
// pinned fonts at 96 and 192 dpi: every control lies inside its dialog (inside the border, under
// the title bar) and every control's text fits it in the default font.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "pm/draw.h"
#include "pm/host.h"
#include "pm/os2.h"
#include "pm/world.h"
#include "resources/resources.h"
#include "support/program_test.h"

namespace {

// Probes each 16-bit id and returns those with a template, in ascending order. The list is empty
// until RegisterResources has run, so the fixture registers before the test asks.
std::vector<ULONG> DialogIds() {
    std::vector<ULONG> out;
    // The counter is wider than 16 bits on purpose: a USHORT would wrap from 0xFFFF to 0 and the
    // loop would not end.
    for (ULONG id = 0; id <= 0xFFFF; ++id)
        if (pm::findDlgTemplate(NULLHANDLE, id)) out.push_back(id);
    return out;
}

// A text of more than 511 bytes comes back cut to the buffer, and would then be measured narrower
// than it is.
std::string TextOf(HWND hwnd) {
    char buf[512] = "";
    WinQueryWindowText(hwnd, sizeof buf, buf);
    return buf;
}

std::string ClassOf(HWND hwnd) {
    char buf[64] = "";
    WinQueryClassName(hwnd, sizeof buf, buf);
    return buf;
}

// A text as shown: with mnemonics, "~" marks the next character and is not drawn.
std::string Shown(const std::string& text, bool mnemonic) {
    if (!mnemonic) return text;
    std::string out;
    // "E~xit" gives "Exit" and "a~~b" gives "a~b", since the character after a mark is copied even
    // when it is a "~". A single "~" at the very end marks nothing and is dropped.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '~' && i + 1 < text.size()) ++i;
        if (text[i] != '~' || i + 1 < text.size()) out += text[i];
    }
    return out;
}

LONG WidthOf(HWND hwnd, const std::string& shown) {
    return shown.empty() ? 0 : pm::host().textWidth(pm::fontOfWindow(hwnd), shown);
}

// Turns a size in pixels at 96 dpi into pixels at the tested resolution, rounded to nearest and at
// least 1, so that a thin line does not vanish. Scaled(5) is 5 at 96 dpi and 10 at 192.
LONG Scaled(LONG n) { return std::max<LONG>(1, static_cast<LONG>(n * pm::world().dpi / 96.0 + 0.5)); }

class DialogLayout : public apptest::ProgramTest, public ::testing::WithParamInterface<double> {
protected:
    void SetUp() override {
        // The resolution is set before anything is created, so that windows, fonts and Scaled all
        // work from the same dpi.
        pm::world().dpi = GetParam();
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 50);
        RegisterResources();
    }
    void TearDown() override {
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    }
    HAB hab = NULLHANDLE;
    HMQ hmq = NULLHANDLE;
};

TEST_P(DialogLayout, EveryControlLiesInsideItsDialogAndItsTextFits) {
    int measured = 0;  // texts measured, so that the test cannot pass on nothing
    for (ULONG id : DialogIds()) {
        SCOPED_TRACE("dialog " + std::to_string(id));
        // The default procedure stands in for the program's own, so no start-up code moves or
        // refills controls and the template's layout is what gets measured.
        HWND dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, WinDefDlgProc, NULLHANDLE, id, nullptr);
        ASSERT_NE(dlg, NULLHANDLE);
        SWP frame{};
        WinQueryWindowPos(dlg, &frame);
        const LONG border = WinQuerySysValue(HWND_DESKTOP, SV_CXDLGFRAME);
        const LONG title = WinWindowFromID(dlg, FID_TITLEBAR) ? WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR) : 0;
        // Window coordinates start at the bottom left, so the title bar comes off the top edge. A
        // frame 200 high with a border of 4 and a title of 20 leaves y from 4 to 176.
        const RECTL inside{border, border, frame.cx - border, frame.cy - border - title};
        HENUM e = WinBeginEnumWindows(dlg);
        for (HWND h = WinGetNextWindow(e); h; h = WinGetNextWindow(e)) {
            const USHORT cid = WinQueryWindowUShort(h, QWS_ID);
            if (cid >= FID_SYSMENU && cid <= FID_CLIENT) continue;  // the frame's own controls
            SCOPED_TRACE("control " + std::to_string(cid) + " \"" + TextOf(h) + "\"");
            SWP c{};
            WinQueryWindowPos(h, &c);
            const std::string cls = ClassOf(h);
            const ULONG style = WinQueryWindowULong(h, QWL_STYLE);
            const pm::FontMetricsEntry m = pm::layoutMetrics(pm::fontOfWindow(h));
            const LONG lineH = m.maxAscender + m.maxDescender;
            // A drop-down list reaches below its field; only the field shows until it drops.
            LONG bottom = c.y;
            // The field is taken as one line plus 8 pixels at 96 dpi, 16 at 192. The min keeps
            // bottom from falling under c.y when the whole control is lower than that.
            if (cls == WC_COMBOBOX) bottom = c.y + c.cy - std::min<LONG>(c.cy, lineH + 4 * Scaled(1) + 2 * Scaled(2));
            EXPECT_GE(c.x, inside.xLeft);
            EXPECT_GE(bottom, inside.yBottom);
            EXPECT_LE(c.x + c.cx, inside.xRight);
            EXPECT_LE(c.y + c.cy, inside.yTop);

            const std::string text = TextOf(h);
            if (text.empty()) continue;
            const LONG t = Scaled(1);
            ++measured;
            if (cls == WC_STATIC) {
                const ULONG kind = style & 0x0F;
                // A group box title is treated as having a mnemonic whatever its style; other
                // statics only with DT_MNEMONIC.
                const std::string shown = Shown(text, kind == SS_GROUPBOX || (style & DT_MNEMONIC));
                if (kind == SS_GROUPBOX) {
                    EXPECT_LE(Scaled(8) + WidthOf(h, shown) + Scaled(2), c.cx) << "the title fits its box";
                } else if (kind == SS_TEXT && !(style & DT_WORDBREAK)) {
                    // Wrapped text is left out, because its full width on one line says nothing
                    // about whether it fits.
                    EXPECT_LE(WidthOf(h, shown), c.cx) << "the text fits its width";
                    EXPECT_LE(m.lowerCaseAscent + m.lowerCaseDescent, c.cy) << "and its height";
                }
            } else if (cls == WC_BUTTON) {
                const std::string shown = Shown(text, true);
                const ULONG kind = style & BS_PRIMARYSTYLES;
                if (kind == BS_PUSHBUTTON || kind == BS_USERBUTTON) {
                    // The 8 pixels cover both sides together, and they double at 192 dpi along
                    // with t.
                    EXPECT_LE(WidthOf(h, shown), c.cx - 8 * t) << "the label fits inside the border and bevel";
                    EXPECT_LE(lineH, c.cy - 6 * t);
                } else {
                    EXPECT_LE(Scaled(13) + Scaled(5) + WidthOf(h, shown), c.cx) << "the glyph and the label fit";
                    EXPECT_LE(m.lowerCaseAscent + m.lowerCaseDescent, c.cy);
                }
            }
        }
        WinEndEnumWindows(e);
        WinDestroyWindow(dlg);
    }
    EXPECT_GT(measured, 150);
}

// The cast to int gives the names dpi96 and dpi192; std::to_string on the double would add a
// decimal point, which test names may not contain.
INSTANTIATE_TEST_SUITE_P(Resolutions, DialogLayout, ::testing::Values(96.0, 192.0),
                         [](const ::testing::TestParamInfo<double>& i) { return "dpi" + std::to_string((int)i.param); });

}  // namespace
