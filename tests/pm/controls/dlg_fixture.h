// dlg_fixture.h: a session, dialog templates and a recording dialog procedure shared by the
// tests of dialogs and controls; nested loops are driven through the headless host's idle hook.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "controls/ctlcommon.h"
#include "hosts/headless/headless_host.h"
#include "hosts/headless/port/port.h"
#include "pm/inspect.h"
#include "pm/msgseq.h"
#include "pm/os2.h"
#include "pm/world.h"

namespace dlgtest {

using namespace pm::msgseq;

// Only what a dialog procedure deals with is recorded.
inline bool dialogMessage(ULONG msg) {
    return msg == WM_INITDLG || msg == WM_COMMAND || msg == WM_CONTROL || msg == WM_CLOSE;
}

// What the recording dialog procedure does besides recording.
struct DlgBehaviour {
    MPARAM initMp1 = MPVOID;  // WM_INITDLG's parameters as received
    MPARAM initMp2 = MPVOID;
    bool visibleInInit = true;
    size_t modalDepthInInit = 99;
    bool dismissInInit = false;
    ULONG dismissValue = 0;
    BOOL initReturn = FALSE;
    std::function<void(HWND)> onInit;
    std::function<bool(HWND, ULONG, MPARAM, MPARAM)> onMessage;  // true: handled, not passed on
};

inline DlgBehaviour& behaviour() {
    static DlgBehaviour b;
    return b;
}

inline MRESULT recordingDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (dialogMessage(msg)) msgLog().record(hwnd, msg, mp1, mp2);
    DlgBehaviour& b = behaviour();
    if (b.onMessage && b.onMessage(hwnd, msg, mp1, mp2)) return 0;
    if (msg == WM_INITDLG) {
        b.initMp1 = mp1;
        b.initMp2 = mp2;
        b.visibleInInit = WinIsWindowVisible(hwnd) != 0;
        b.modalDepthInInit = pm::inspect::modalStack().size();
        if (b.onInit) b.onInit(hwnd);
        if (b.dismissInInit) WinDismissDlg(hwnd, b.dismissValue);
        return MRFROMLONG(b.initReturn);
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// Template 500: OK (default), Cancel, a group of three auto radio buttons, a second group of
// two, an entry field, an auto check box, a static, a disabled push button, a list box.
enum : USHORT {
    ID_OK = DID_OK,
    ID_CANCEL = DID_CANCEL,
    ID_R1 = 101,
    ID_R2 = 102,
    ID_R3 = 103,
    ID_S1 = 111,
    ID_S2 = 112,
    ID_ENTRY = 120,
    ID_CHECK = 130,
    ID_LABEL = 140,
    ID_DISABLED = 150,
    ID_LIST = 160,
    ID_APPLY = 170,
};

inline pm::DlgTemplate mainTemplate() {
    const ULONG vis = WS_VISIBLE, tab = WS_VISIBLE | WS_TABSTOP;
    pm::DlgTemplate t;
    t.id = 500;
    t.title = "Test Dialog";
    t.frameFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER;
    t.style = FS_DLGBORDER;
    t.x = 10;
    t.y = 20;
    t.cx = 200;
    t.cy = 150;
    t.items = {
        {WC_BUTTON, "~OK", tab | WS_GROUP | BS_PUSHBUTTON | BS_DEFAULT, ID_OK, 4, 4, 40, 14},
        {WC_BUTTON, "Cancel", tab | BS_PUSHBUTTON, ID_CANCEL, 50, 4, 40, 14},
        {WC_BUTTON, "One", tab | WS_GROUP | BS_AUTORADIOBUTTON, ID_R1, 4, 120, 60, 10},
        {WC_BUTTON, "Two", vis | BS_AUTORADIOBUTTON, ID_R2, 4, 110, 60, 10},
        {WC_BUTTON, "Three", vis | BS_AUTORADIOBUTTON, ID_R3, 4, 100, 60, 10},
        {WC_BUTTON, "Left", tab | WS_GROUP | BS_AUTORADIOBUTTON, ID_S1, 80, 120, 60, 10},
        {WC_BUTTON, "Right", vis | BS_AUTORADIOBUTTON, ID_S2, 80, 110, 60, 10},
        {WC_ENTRYFIELD, "", tab | WS_GROUP | ES_MARGIN | ES_AUTOSCROLL, ID_ENTRY, 4, 80, 100, 10},
        {WC_BUTTON, "~Check", tab | WS_GROUP | BS_AUTOCHECKBOX, ID_CHECK, 4, 60, 60, 10},
        {WC_STATIC, "~Label", vis | SS_TEXT | DT_LEFT | DT_MNEMONIC, ID_LABEL, 110, 80, 40, 8},
        {WC_BUTTON, "Disabled", tab | WS_DISABLED | BS_PUSHBUTTON, ID_DISABLED, 100, 4, 40, 14},
        {WC_LISTBOX, "", tab | WS_GROUP, ID_LIST, 110, 30, 80, 40},
        {WC_BUTTON, "~Apply", vis | BS_PUSHBUTTON | BS_NOPOINTERFOCUS, ID_APPLY, 150, 4, 40, 14},
    };
    return t;
}

class DlgTest : public SeqTest {
protected:
    pm::testing::Session session;

    void SetUp() override {
        behaviour() = DlgBehaviour{};
        pm::registerDlgTemplate(mainTemplate());
    }
    void TearDown() override {
        pm::headlessHost().onIdle = nullptr;
        behaviour() = DlgBehaviour{};
    }

    // Steps run one per wait of the innermost loop; running out of steps fails the test
    // (and cancels the dialog so that it cannot hang).
    void script(std::vector<std::function<void()>> steps) {
        auto queue = std::make_shared<std::deque<std::function<void()>>>(steps.begin(), steps.end());
        pm::headlessHost().onIdle = [queue](int64_t) {
            if (queue->empty()) {
                ADD_FAILURE() << "the dialog waited again after the last step";
                for (const auto& m : pm::inspect::modalStack())
                    WinPostMsg(m.hwnd, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
                pm::headlessHost().onIdle = nullptr;
                return;
            }
            auto step = queue->front();
            queue->pop_front();
            step();
        };
    }

    // Loads template 500 and leaves it loaded (not running), for tests of controls.
    HWND load(HWND owner = HWND_DESKTOP, ULONG id = 500, PVOID params = nullptr) {
        HWND dlg = WinLoadDlg(HWND_DESKTOP, owner, recordingDlgProc, NULLHANDLE, id, params);
        EXPECT_NE(dlg, NULLHANDLE);
        return dlg;
    }
};

// A key as the port's `key` sends it: WM_CHAR to the focus window.
inline void typeKey(USHORT vk, USHORT ch = 0, USHORT extraFlags = 0) {
    USHORT fl = extraFlags;
    if (vk) fl |= KC_VIRTUALKEY;
    if (ch) fl |= KC_CHAR;
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    WinSendMsg(focus, WM_CHAR, MPFROMSH2CH(fl, 1, 0), MPFROM2SHORT(ch, vk));
}
inline void typeText(const std::string& s) {
    for (unsigned char c : s) typeKey(0, c);
}
inline void pressEnter() { typeKey(VK_NEWLINE, '\r'); }
inline void pressEscape() { typeKey(VK_ESC, 0x1b); }
inline void pressTab() { typeKey(VK_TAB, '\t'); }

// Button 1 down and up at the middle of a window (or at a point of it), through its procedure.
inline void clickAt(HWND hwnd, LONG x = -1, LONG y = -1) {
    SWP swp{};
    WinQueryWindowPos(hwnd, &swp);
    if (x < 0) x = swp.cx / 2;
    if (y < 0) y = swp.cy / 2;
    WinSendMsg(hwnd, WM_BUTTON1DOWN, MPFROM2SHORT(x, y), MPFROM2SHORT(0, KC_NONE));
    WinSendMsg(hwnd, WM_BUTTON1UP, MPFROM2SHORT(x, y), MPFROM2SHORT(0, KC_NONE));
}

inline HWND item(HWND dlg, USHORT id) { return WinWindowFromID(dlg, id); }
inline USHORT checkOf(HWND dlg, USHORT id) { return (USHORT)WinQueryButtonCheckstate(dlg, id); }
inline std::string textOf(HWND hwnd) { return pm::controls::windowText(hwnd); }
inline std::string inspectText(HWND hwnd) {
    pm::inspect::WindowInfo info;
    pm::inspect::windowInfo(hwnd, info);
    return info.text;
}

}  // namespace dlgtest
