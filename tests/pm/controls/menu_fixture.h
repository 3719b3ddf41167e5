// menu_fixture.h: a frame with a menu bar, a recording client and a recording subclass of
// the bar, shared by the menu control's tests.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "hosts/headless/headless_host.h"
#include "pm/inspect.h"
#include "pm/menudriver.h"
#include "pm/msgseq.h"
#include "pm/os2.h"
#include "testing/testing.h"

namespace menutest {

// Template 50: a bar with two pull-downs (one nesting a cascade), a plain item and a
// static item; template 51: a small pop-up.
inline void registerTemplates() {
    pm::MenuTemplate bar{50, MS_ACTIONBAR, {}};
    bar.items = {
        {0, 10, "~File", MIS_SUBMENU | MIS_TEXT, 0},
        {1, 11, "~Open", MIS_TEXT, 0},
        {1, 12, nullptr, MIS_SEPARATOR, MIA_DISABLED},
        {1, 13, "~Disabled", MIS_TEXT, MIA_DISABLED},
        {1, 14, "~More", MIS_SUBMENU | MIS_TEXT, 0},
        {2, 15, "~Deep", MIS_TEXT, 0},
        {2, 16, "Static", MIS_TEXT | MIS_STATIC, 0},
        {0, 20, "~Edit", MIS_SUBMENU | MIS_TEXT, 0},
        {1, 21, "~Cut", MIS_TEXT, 0},
        {1, 22, "~Task", MIS_SUBMENU | MIS_TEXT, 0},
        {2, 23, "~Switch", MIS_TEXT, 0},
        {2, 24, "~Close", MIS_TEXT, 0},
        {0, 30, "~Help", MIS_TEXT, 0},
        {0, 99, " ", MIS_TEXT | MIS_STATIC | MIS_BUTTONSEPARATOR, 0},
    };
    pm::registerMenuTemplate(bar);
    pm::MenuTemplate popup{51, 0, {}};
    popup.items = {
        {0, 41, "~One", MIS_TEXT, 0},
        {0, 42, "~Two", MIS_TEXT, 0},
        {0, 43, "~Sub", MIS_SUBMENU | MIS_TEXT, 0},
        {1, 44, "~Inner", MIS_TEXT, 0},
        {0, 45, "~Three", MIS_TEXT, 0},
    };
    pm::registerMenuTemplate(popup);
}

inline bool recorded(ULONG msg) {
    switch (msg) {
    case WM_INITMENU:
    case WM_MENUSELECT:
    case WM_MENUEND:
    case WM_COMMAND:
    case WM_BUTTON1DOWN:
    case WM_BUTTON1UP:
    case WM_BUTTON1CLICK:
    case WM_BUTTON2DOWN:
    case WM_BUTTON2UP:
    case WM_BUTTON2CLICK:
    case WM_BUTTON3DOWN:
    case WM_BUTTON3UP:
    case WM_BUTTON3CLICK:
    case WM_CHAR:
        return true;
    default:
        return false;
    }
}

inline pm::msgseq::MsgLog& log() { return pm::msgseq::msgLog(); }

// The windows the tables name, by role.
inline std::map<std::string, HWND>& roles() {
    static std::map<std::string, HWND> r;
    return r;
}

// An expected entry by the role of the window that gets it; `anyMp1`/`anyMp2` leave a
// parameter unchecked (pointer positions, key flags); `posted` asks for a posted message.
struct Want {
    const char* who;
    ULONG msg;
    ULONG mp1;
    ULONG mp2;
    bool anyMp1 = false;
    bool anyMp2 = false;
    bool posted = false;
};

// Compares the whole recorded sequence with the table (and clears the log).
inline void expectSequence(const std::vector<Want>& want, const char* context) {
    using namespace pm::msgseq;
    std::vector<MsgExpect> table;
    for (const Want& w : want) {
        unsigned flags = hwnd | (w.anyMp1 ? 0u : (unsigned)mp1) | (w.anyMp2 ? 0u : (unsigned)mp2) | (w.posted ? (unsigned)posted : 0u);
        table.push_back(MsgExpect{w.msg, flags, MPFROMLONG(w.mp1), MPFROMLONG(w.mp2), roles()[w.who]});
    }
    table.push_back(MsgExpect{0});
    pm::msgseq::expectSequence(table.data(), context);
}

// The recorded messages of one kind.
inline std::vector<pm::msgseq::MsgRecord> only(ULONG msg) {
    std::vector<pm::msgseq::MsgRecord> v;
    for (const auto& r : log().records())
        if (r.msg == msg) v.push_back(r);
    return v;
}

// Keeps only the records of one kind in the log, for a table about that kind.
inline void keepOnly(ULONG msg) {
    auto v = only(msg);
    log().clear();
    for (const auto& r : v) log().record(r.hwnd, r.msg, r.mp1, r.mp2);
}

inline PFNWP& oldBarProc() {
    static PFNWP p = nullptr;
    return p;
}
inline PFNWP& oldPopupProc() {
    static PFNWP p = nullptr;
    return p;
}

inline MRESULT clientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (recorded(msg)) log().record(hwnd, msg, mp1, mp2);
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

inline MRESULT barSubclass(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (recorded(msg)) log().record(hwnd, msg, mp1, mp2);
    return oldBarProc()(hwnd, msg, mp1, mp2);
}

inline MRESULT popupSubclass(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (recorded(msg)) log().record(hwnd, msg, mp1, mp2);
    return oldPopupProc()(hwnd, msg, mp1, mp2);
}

class MenuTest : public pm::msgseq::SeqTest {
protected:
    HAB hab = 0;
    HMQ hmq = 0;
    HWND frame = 0, client = 0, bar = 0;

    void SetUp() override {
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 50);
        registerTemplates();
        ASSERT_TRUE(WinRegisterClass(hab, "MenuTestClient", clientProc, 0, 0));
        ULONG fcf = FCF_MENU | FCF_TITLEBAR;
        frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fcf, "MenuTestClient", "Menus", 0, NULLHANDLE, 50,
                                   &client);
        ASSERT_NE(frame, NULLHANDLE);
        WinSetWindowPos(frame, HWND_TOP, 0, 700, 1024, 68, SWP_MOVE | SWP_SIZE | SWP_SHOW);
        bar = WinWindowFromID(frame, FID_MENU);
        ASSERT_TRUE(pm::menus::isMenu(bar));
        oldBarProc() = WinSubclassWindow(bar, barSubclass);
        roles()["bar"] = bar;
        roles()["client"] = client;
        log().unwatchAll();
        log().clear();
    }

    // Nothing of one test reaches the next, even when they share a process.
    void TearDown() override {
        pm::headlessHost().onIdle = nullptr;
        pm::menus::dismiss();
        if (frame) WinDestroyWindow(frame);
        QMSG q;
        while (WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_REMOVE)) {
        }
        log().clear();
    }

    // Dispatches what is queued without waiting (a menu mode still open would wait in its
    // own loop, so tests choose or dismiss before pumping, or give the host an idle driver).
    void pump() { pm::testing::pumpUntilEmpty(); }

    HWND submenuOf(HWND menu, USHORT id) {
        MENUITEM mi{};
        if (!WinSendMsg(menu, MM_QUERYITEM, MPFROM2SHORT(id, TRUE), MPFROMP(&mi))) return NULLHANDLE;
        return mi.hwndSubMenu;
    }

    bool choose(HWND menu, USHORT id, pm::menus::ChoiceBy by) {
        bool chosen = false;
        std::string error;
        EXPECT_TRUE(pm::menus::select(menu, id, by, chosen, error)) << error;
        return chosen;
    }
};

}  // namespace menutest
