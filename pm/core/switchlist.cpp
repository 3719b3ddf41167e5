// switchlist.cpp: the system switch list: entries in the order they were added, switching to a program.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "core/state.h"
#include "pmdraw/encoding.h"
#include "pm/inspect.h"

namespace pm::core {

namespace {
constexpr ULONG ERROR_SWITCH_INVALID = 0x1202;  // a switch handle that is not in the list

SwitchEntry* findEntry(HSWITCH h) {
    for (SwitchEntry& e : st().switchList)
        if (e.handle == h) return &e;
    return nullptr;
}

// A title the caller filled (and cut to fit) may end inside a character: that character goes.
void terminateTitle(SWCNTRL& c) {
    c.szSwtitle[MAXNAMEL] = 0;
    const std::string_view t(c.szSwtitle, std::strlen(c.szSwtitle));
    size_t start = t.size();
    while (start > 0 && t.size() - start < 3 && (static_cast<unsigned char>(t[start - 1]) & 0xC0) == 0x80) --start;
    if (start > 0 && static_cast<unsigned char>(t[start - 1]) >= 0xC0 && pm::draw::utf8SequenceLength(t, start - 1) == 0)
        c.szSwtitle[start - 1] = 0;
}
}  // namespace

void removeSwitchEntriesOf(HWND hwnd) {
    auto& l = st().switchList;
    l.erase(std::remove_if(l.begin(), l.end(), [&](const SwitchEntry& e) { return e.ctl.hwnd == hwnd; }), l.end());
}

}  // namespace pm::core

using namespace pm::core;

HSWITCH WinAddSwitchEntry(PSWCNTRL pswctl) {
    if (!pswctl) return NULLHANDLE;
    State& s = st();
    SwitchEntry e{s.nextSwitch++, *pswctl};
    terminateTitle(e.ctl);
    if (e.ctl.idProcess == 0) {
        Window* w = win(e.ctl.hwnd);
        e.ctl.idProcess = w ? w->pid : pm::inspect::ownPid();
    }
    s.switchList.push_back(e);
    return e.handle;
}

// With no buffer (or no room) the count; otherwise the entries that fit, and how many were written.
ULONG WinQuerySwitchList(HAB, PSWBLOCK pswblk, ULONG usDataLength) {
    const auto& l = st().switchList;
    if (!pswblk || usDataLength == 0) return (ULONG)l.size();
    if (usDataLength < offsetof(SWBLOCK, aswentry)) return 0;
    size_t room = (usDataLength - offsetof(SWBLOCK, aswentry)) / sizeof(SWENTRY);
    size_t n = std::min(room, l.size());
    auto* out = reinterpret_cast<SWENTRY*>(reinterpret_cast<BYTE*>(pswblk) + offsetof(SWBLOCK, aswentry));
    for (size_t i = 0; i < n; ++i) {
        out[i].hswitch = l[i].handle;
        out[i].swctl = l[i].ctl;
    }
    pswblk->cswentry = (ULONG)n;
    return (ULONG)n;
}

HSWITCH WinQuerySwitchHandle(HWND hwnd, PID pid) {
    const auto& l = st().switchList;
    auto find = [&](HWND h) -> HSWITCH {
        for (const SwitchEntry& e : l)
            if ((h == NULLHANDLE || e.ctl.hwnd == h) && (pid == 0 || e.ctl.idProcess == pid)) return e.handle;
        return NULLHANDLE;
    };
    if (hwnd == NULLHANDLE) return pid ? find(NULLHANDLE) : NULLHANDLE;
    if (HSWITCH h = find(hwnd)) return h;
    // A window inside a program's frame finds the frame's entry.
    HWND top = topLevelOf(hwnd);
    return top && top != hwnd ? find(top) : NULLHANDLE;
}

ULONG WinQuerySwitchEntry(HSWITCH hswitch, PSWCNTRL pswctl) {
    SwitchEntry* e = findEntry(hswitch);
    if (!e || !pswctl) return ERROR_SWITCH_INVALID;
    *pswctl = e->ctl;
    return 0;
}

ULONG WinChangeSwitchEntry(HSWITCH hswitch, PSWCNTRL pswctl) {
    SwitchEntry* e = findEntry(hswitch);
    if (!e || !pswctl) return ERROR_SWITCH_INVALID;
    e->ctl = *pswctl;
    terminateTitle(e->ctl);
    return 0;
}

ULONG WinRemoveSwitchEntry(HSWITCH hswitch) {
    auto& l = st().switchList;
    auto it = std::find_if(l.begin(), l.end(), [&](const SwitchEntry& e) { return e.handle == hswitch; });
    if (it == l.end()) return ERROR_SWITCH_INVALID;
    l.erase(it);
    return 0;
}

// Brings the program's window forward: restored when minimized, shown, on top, active, focused.
ULONG WinSwitchToProgram(HSWITCH hswitch) {
    SwitchEntry* e = findEntry(hswitch);
    if (!e) return ERROR_SWITCH_INVALID;
    HWND hwnd = e->ctl.hwnd;
    if (e->ctl.fbJump == SWL_NOTJUMPABLE || !WinIsWindow(1, hwnd)) return ERROR_SWITCH_INVALID;
    ULONG fl = SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE;
    if (Window* w = win(hwnd); w && (w->style & WS_MINIMIZED)) fl |= SWP_RESTORE;
    WinSetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, fl);
    return 0;
}
