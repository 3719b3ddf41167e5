// dialog.cpp: the dialog manager: dialogs built from templates, their modal loop, the
// default dialog procedure (keyboard interface, focus, groups) and the dialog-item helpers.
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>

#include "controls/ctlcommon.h"
#include "internal/builtins.h"
#include "internal/reset.h"
#include "pm/inspect.h"
#include "pm/pmres.h"

namespace pm::controls {
namespace {

// One modal loop in progress: lives on the stack of processDialog, so that it outlives
// the dialog's own record should the dialog be destroyed while its loop runs.
struct ModalRun {
    bool ended = false;
    ULONG result = 0;
};

struct DialogState {
    PFNWP frameProc = nullptr;  // the frame's own procedure, behind the dialog procedure
    LONG templateId = -1;
    bool ended = false;  // dismissed (also before its loop ran: during WM_INITDLG)
    ULONG result = 0;
    HWND focusBefore = NULLHANDLE;  // where the focus was when the dialog was loaded
    HWND initialFocus = NULLHANDLE;  // WM_INITDLG returned FALSE: focus this when shown
    ModalRun* run = nullptr;
};

std::map<HWND, std::unique_ptr<DialogState>>& dialogs() {
    static std::map<HWND, std::unique_ptr<DialogState>> table;
    return table;
}

[[maybe_unused]] const bool dialogsForget = pm::internal::onReset([] { dialogs().clear(); });

DialogState* findDialog(HWND hwnd) {
    auto& t = dialogs();
    auto it = t.find(hwnd);
    return it == t.end() ? nullptr : it->second.get();
}

// Records of dialogs whose windows are gone (a handle may come back for a new window).
void pruneDialogs() {
    auto& t = dialogs();
    for (auto it = t.begin(); it != t.end();) {
        if (!WinIsWindow(NULLHANDLE, it->first))
            it = t.erase(it);
        else
            ++it;
    }
}

bool isFrameControlId(USHORT id) { return id >= FID_SYSMENU && id <= FID_CLIENT; }

// The dialog's items, in template (= enumeration) order, frame controls left out.
std::vector<HWND> dialogItems(HWND hwndDlg) {
    std::vector<HWND> out;
    for (HWND h : childWindows(hwndDlg))
        if (!isFrameControlId(windowId(h))) out.push_back(h);
    return out;
}

// Hidden or disabled items are passed over by the keyboard; statics never hold the focus.
// The item's own WS_VISIBLE counts, so that this holds while the dialog itself is hidden.
bool canTakeFocus(HWND h) {
    if (!WinIsWindowEnabled(h) || !(windowStyle(h) & WS_VISIBLE)) return false;
    return className(h) != WC_STATIC;
}

// The item of the dialog that holds `hwnd` (the window itself or one of its ancestors).
HWND itemHolding(HWND hwndDlg, HWND hwnd) {
    while (hwnd != NULLHANDLE && hwnd != HWND_DESKTOP) {
        HWND parent = WinQueryWindow(hwnd, QW_PARENT);
        if (parent == hwndDlg) return hwnd;
        hwnd = parent;
    }
    return NULLHANDLE;
}

// First focusable tab stop, else the first focusable item.
HWND firstFocusItem(HWND hwndDlg) {
    auto items = dialogItems(hwndDlg);
    for (HWND h : items)
        if ((windowStyle(h) & WS_TABSTOP) && canTakeFocus(h)) return h;
    for (HWND h : items)
        if (canTakeFocus(h)) return h;
    return NULLHANDLE;
}

bool isPushButton(HWND h) {
    if (className(h) != WC_BUTTON) return false;
    ULONG kind = windowStyle(h) & BS_PRIMARYSTYLES;
    return kind == BS_PUSHBUTTON || kind == BS_USERBUTTON;
}

bool isRadioButton(HWND h) {
    if (className(h) != WC_BUTTON) return false;
    ULONG kind = windowStyle(h) & BS_PRIMARYSTYLES;
    return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
}

// Focus moves to an item: entry fields reached from the keyboard get their text selected,
// as the platform's dialog manager does.
void focusItem(HWND h, bool fromKeyboard) {
    WinSetFocus(HWND_DESKTOP, h);
    if (fromKeyboard && className(h) == WC_ENTRYFIELD) WinSendMsg(h, EM_SETSEL, MPFROM2SHORT(0, 0x7fff), MPVOID);
}

// The index of the group start (WS_GROUP) of item i: the group runs from there to the next one.
int groupStartOf(const std::vector<HWND>& items, int i) {
    while (i > 0 && !(windowStyle(items[static_cast<size_t>(i)]) & WS_GROUP)) --i;
    return i;
}

// {TAB}: the next focusable tab stop after the focus item, wrapping round. Entering a radio
// group from outside stops at its checked button, as the platform does.
bool moveTab(HWND hwndDlg, bool backwards) {
    auto items = dialogItems(hwndDlg);
    if (items.empty()) return false;
    HWND current = itemHolding(hwndDlg, WinQueryFocus(HWND_DESKTOP));
    int n = static_cast<int>(items.size());
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (items[static_cast<size_t>(i)] == current) at = i;
    for (int step = 1; step <= n; ++step) {
        int i = at < 0 ? (backwards ? n - step : step - 1) : ((at + (backwards ? -step : step)) % n + n) % n;
        HWND h = items[static_cast<size_t>(i)];
        if (!(windowStyle(h) & WS_TABSTOP) || !canTakeFocus(h)) continue;
        int group = groupStartOf(items, i);
        if (isRadioButton(h) && (at < 0 || groupStartOf(items, at) != group)) {
            for (int j = group; j < n && (j == group || !(windowStyle(items[static_cast<size_t>(j)]) & WS_GROUP)); ++j) {
                HWND r = items[static_cast<size_t>(j)];
                if (isRadioButton(r) && canTakeFocus(r) && LONGFROMMR(WinSendMsg(r, BM_QUERYCHECK, MPVOID, MPVOID))) {
                    h = r;
                    break;
                }
            }
        }
        focusItem(h, true);
        return true;
    }
    return false;
}

// Arrow keys: the next focusable item of the focus item's group, wrapping within the group.
bool moveInGroup(HWND hwndDlg, bool backwards) {
    auto items = dialogItems(hwndDlg);
    HWND current = itemHolding(hwndDlg, WinQueryFocus(HWND_DESKTOP));
    int n = static_cast<int>(items.size());
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (items[i] == current) at = i;
    if (at < 0) return false;
    int start = at;
    while (start > 0 && !(windowStyle(items[start]) & WS_GROUP)) --start;
    int end = at + 1;
    while (end < n && !(windowStyle(items[end]) & WS_GROUP)) ++end;
    int size = end - start;
    for (int step = 1; step < size; ++step) {
        int i = start + (((at - start) + (backwards ? -step : step)) % size + size) % size;
        HWND h = items[i];
        if (!canTakeFocus(h)) continue;
        focusItem(h, true);
        // Moving onto an auto radio button checks it.
        if (className(h) == WC_BUTTON && (windowStyle(h) & BS_PRIMARYSTYLES) == BS_AUTORADIOBUTTON)
            WinSendMsg(h, BM_CLICK, MPFROMSHORT(FALSE), MPVOID);
        return true;
    }
    return false;
}

// The push button Enter presses: the focus item when it is a push button, else the first
// enabled button with BS_DEFAULT in template order.
HWND defaultButton(HWND hwndDlg) {
    HWND focus = itemHolding(hwndDlg, WinQueryFocus(HWND_DESKTOP));
    if (focus != NULLHANDLE && isPushButton(focus) && canTakeFocus(focus)) return focus;
    for (HWND h : dialogItems(hwndDlg))
        if (isPushButton(h) && (windowStyle(h) & BS_DEFAULT) && canTakeFocus(h)) return h;
    return NULLHANDLE;
}

// A character typed to the dialog: the item whose text carries it as mnemonic.
bool matchMnemonic(HWND hwndDlg, USHORT ch) {
    if (ch == 0 || ch > 0xff || !std::isalnum(ch)) return false;
    char want = static_cast<char>(std::toupper(ch));
    auto items = dialogItems(hwndDlg);
    for (size_t i = 0; i < items.size(); ++i) {
        HWND h = items[i];
        if (mnemonicOf(windowText(h)) != want) continue;
        std::string cls = className(h);
        if (cls == WC_BUTTON) {
            if (!canTakeFocus(h)) continue;
            if (!(windowStyle(h) & BS_NOPOINTERFOCUS)) WinSetFocus(HWND_DESKTOP, h);
            WinSendMsg(h, BM_CLICK, MPFROMSHORT(FALSE), MPVOID);
            return true;
        }
        // A label: on to the next item that can take the focus.
        if (cls == WC_STATIC && (windowStyle(h) & DT_MNEMONIC)) {
            for (size_t j = i + 1; j < items.size(); ++j)
                if (canTakeFocus(items[j])) {
                    focusItem(items[j], true);
                    return true;
                }
        }
    }
    return false;
}

// The ancestor of a window that sits on the desktop, or none for the desktop itself.
HWND topLevelOf(HWND hwnd) {
    if (hwnd == NULLHANDLE || hwnd == HWND_DESKTOP || hwnd == HWND_OBJECT || !WinIsWindow(NULLHANDLE, hwnd))
        return NULLHANDLE;
    for (;;) {
        HWND parent = WinQueryWindow(hwnd, QW_PARENT);
        if (parent == NULLHANDLE || parent == HWND_DESKTOP || parent == HWND_OBJECT) return hwnd;
        hwnd = parent;
    }
}

MRESULT callFrame(DialogState* st, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (st && st->frameProc) return st->frameProc(hwnd, msg, mp1, mp2);
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// WM_QUIT reached a dialog's loop: put it back for the main loop (the dialog ends).
void repostQuit(HWND hwndDlg, const QMSG& q) {
    HMQ hmq = static_cast<HMQ>(WinQueryWindowULong(hwndDlg, QWL_HMQ));
    if (hmq == NULLHANDLE || !WinPostQueueMsg(hmq, WM_QUIT, q.mp1, q.mp2)) WinPostMsg(NULLHANDLE, WM_QUIT, q.mp1, q.mp2);
}

void showDialog(HWND hwnd, DialogState* st) {
    WinSetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
    if (st->initialFocus != NULLHANDLE && WinIsWindow(NULLHANDLE, st->initialFocus)) {
        HWND focus = WinQueryFocus(HWND_DESKTOP);
        if (itemHolding(hwnd, focus) == NULLHANDLE) WinSetFocus(HWND_DESKTOP, st->initialFocus);
        st->initialFocus = NULLHANDLE;
    }
}

}  // namespace

HWND loadDialog(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, const DlgTemplate& t, PVOID pCreateParams) {
    pruneDialogs();
    if (hwndParent == NULLHANDLE) hwndParent = HWND_DESKTOP;
    HWND focusBefore = WinQueryFocus(HWND_DESKTOP);

    // The template's position and size are dialog units; the frame is created hidden and
    // shown once WM_INITDLG has been handled.
    ULONG fcf = t.frameFlags & ~(FCF_SHELLPOSITION | FCF_TASKLIST | FCF_MENU | FCF_ACCELTABLE | FCF_ICON);
    ULONG style = t.style & ~WS_VISIBLE;
    if (t.frameFlags & FCF_SYSMODAL) style |= FS_SYSMODAL;
    fcf &= ~FCF_SYSMODAL;
    if (style & FS_SYSMODAL) fcf |= FCF_SYSMODAL;
    HWND hwnd = WinCreateStdWindow(hwndParent, style, &fcf, nullptr, t.title ? t.title : "", 0, NULLHANDLE, 0, nullptr);
    if (hwnd == NULLHANDLE) return NULLHANDLE;
    if (hwndOwner != NULLHANDLE) WinSetOwner(hwnd, hwndOwner);
    // The frame's own id, where the template gives one (several dialogs share frame id 100).
    WinSetWindowUShort(hwnd, QWS_ID, t.frameId != 0 ? t.frameId : static_cast<USHORT>(t.id));
    // The template's size is the dialog's inside, and its items' positions count from the inside's
    // lower-left corner: the frame adds its border around it and its title bar above it. (The
    // templates leave no room for a title bar at their top: laid over the whole frame, their top
    // controls would lie under it.)
    const LONG border = (style & FS_DLGBORDER) || (fcf & FCF_DLGBORDER) ? WinQuerySysValue(HWND_DESKTOP, SV_CXDLGFRAME)
                        : (fcf & FCF_SIZEBORDER)                       ? WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER)
                        : (fcf & FCF_BORDER)                           ? WinQuerySysValue(HWND_DESKTOP, SV_CXBORDER)
                                                                       : 0;
    const LONG title = (fcf & FCF_TITLEBAR) ? WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR) : 0;
    WinSetWindowPos(hwnd, NULLHANDLE, dluToPixelsX(t.x), dluToPixelsY(t.y), dluToPixelsX(t.cx) + 2 * border,
                    dluToPixelsY(t.cy) + 2 * border + title, SWP_MOVE | SWP_SIZE);

    // Items in template order: each goes below the ones before it, so enumeration (and
    // WinWindowFromID, which takes the first match) follows the template.
    for (const DlgItemTemplate& it : t.items) {
        HWND item = WinCreateWindow(hwnd, it.className, it.text ? it.text : "", it.style, border + dluToPixelsX(it.x),
                                    border + dluToPixelsY(it.y), dluToPixelsX(it.cx), dluToPixelsY(it.cy), hwnd,
                                    HWND_BOTTOM, it.id, nullptr, nullptr);
        if (item == NULLHANDLE) {  // an unknown class: the platform fails the whole dialog
            WinDestroyWindow(hwnd);
            return NULLHANDLE;
        }
    }

    auto state = std::make_unique<DialogState>();
    DialogState* st = state.get();
    st->templateId = static_cast<LONG>(t.id);
    st->focusBefore = focusBefore;
    dialogs()[hwnd] = std::move(state);
    st->frameProc = WinSubclassWindow(hwnd, pfnDlgProc ? pfnDlgProc : WinDefDlgProc);

    HWND focus = firstFocusItem(hwnd);
    MRESULT r = WinSendMsg(hwnd, WM_INITDLG, MPFROMHWND(focus), MPFROMP(pCreateParams));
    st = findDialog(hwnd);
    if (st == nullptr || !WinIsWindow(NULLHANDLE, hwnd)) return NULLHANDLE;  // destroyed in WM_INITDLG
    // FALSE: the procedure left the focus to the dialog manager.
    if (!LONGFROMMR(r) && focus != NULLHANDLE) st->initialFocus = focus;
    if (!st->ended && (t.style & WS_VISIBLE)) showDialog(hwnd, st);
    return hwnd;
}

ULONG processDialog(HWND hwndDlg, const char* kind) {
    DialogState* st = findDialog(hwndDlg);
    if (st == nullptr || !WinIsWindow(NULLHANDLE, hwndDlg)) return DID_ERROR;
    // Dismissed while it was loaded (during WM_INITDLG): no loop, never shown. Each
    // dismissal ends one WinProcessDlg; a later call runs the dialog again.
    if (st->ended) {
        st->ended = false;
        return st->result;
    }

    ModalRun run;
    st->run = &run;
    // Application modal: the owner's top-level window takes no input while the dialog runs.
    HWND ownerFrame = topLevelOf(WinQueryWindow(hwndDlg, QW_OWNER));
    bool disabledOwner = false;
    if (ownerFrame != NULLHANDLE && ownerFrame != hwndDlg && WinIsWindowEnabled(ownerFrame)) {
        WinEnableWindow(ownerFrame, FALSE);
        disabledOwner = true;
    }
    showDialog(hwndDlg, st);
    inspect::pushModal({hwndDlg, kind, std::strcmp(kind, "dialog") == 0 ? st->templateId : -1, windowText(hwndDlg), "",
                        windowStyle(hwndDlg)});
    QMSG q{};
    while (!run.ended) {
        if (!WinGetMsg(NULLHANDLE, &q, NULLHANDLE, 0, 0)) {
            repostQuit(hwndDlg, q);
            run.ended = true;
            run.result = DID_CANCEL;
            break;
        }
        WinDispatchMsg(NULLHANDLE, &q);
        if (!run.ended && !WinIsWindow(NULLHANDLE, hwndDlg)) {
            run.ended = true;
            run.result = DID_ERROR;
        }
    }
    inspect::popModal(hwndDlg);
    if (disabledOwner && WinIsWindow(NULLHANDLE, ownerFrame)) WinEnableWindow(ownerFrame, TRUE);
    st = findDialog(hwndDlg);
    if (st != nullptr) {
        if (st->run == &run) st->run = nullptr;
        st->ended = false;
    }
    return run.result;
}

}  // namespace pm::controls

using namespace pm::controls;

ULONG WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg, PVOID pCreateParams) {
    HWND hwnd = WinLoadDlg(hwndParent, hwndOwner, pfnDlgProc, hmod, idDlg, pCreateParams);
    if (hwnd == NULLHANDLE) return DID_ERROR;
    ULONG result = WinProcessDlg(hwnd);
    if (WinIsWindow(NULLHANDLE, hwnd)) WinDestroyWindow(hwnd);
    return result;
}

HWND WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg, PVOID pCreateParams) {
    const pm::DlgTemplate* t = pm::findDlgTemplate(hmod, idDlg);
    if (t == nullptr) return NULLHANDLE;
    pm::DlgTemplate copy = *t;  // the registry may change while the dialog is built
    return loadDialog(hwndParent, hwndOwner, pfnDlgProc, copy, pCreateParams);
}

ULONG WinProcessDlg(HWND hwndDlg) { return processDialog(hwndDlg, "dialog"); }

BOOL WinDismissDlg(HWND hwndDlg, ULONG usResult) {
    DialogState* st = findDialog(hwndDlg);
    if (st == nullptr || !WinIsWindow(NULLHANDLE, hwndDlg)) return FALSE;
    st->ended = true;
    st->result = usResult;
    if (st->run) {
        st->run->ended = true;
        st->run->result = usResult;
    }
    // The platform hides a dismissed dialog and gives the focus back to the window that
    // had it before the dialog came up (or to the owner).
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    bool focusInside = focus == hwndDlg || itemHolding(hwndDlg, focus) != NULLHANDLE;
    WinShowWindow(hwndDlg, FALSE);
    if (focusInside) {
        HWND back = st->focusBefore;
        if (back == NULLHANDLE || !WinIsWindow(NULLHANDLE, back) || back == hwndDlg ||
            itemHolding(hwndDlg, back) != NULLHANDLE)
            back = WinQueryWindow(hwndDlg, QW_OWNER);
        if (back != NULLHANDLE && back != HWND_DESKTOP && WinIsWindow(NULLHANDLE, back))
            WinSetFocus(HWND_DESKTOP, back);
    }
    // Wake-up post: the modal loop may be waiting in WinGetMsg.
    WinPostMsg(hwndDlg, WM_NULL, MPVOID, MPVOID);
    return TRUE;
}

MRESULT WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
    DialogState* st = findDialog(hwndDlg);
    switch (msg) {
        case WM_INITDLG:
        case WM_CONTROL:
            return 0;
        case WM_COMMAND:
            // The platform's default: any command ends the dialog with its id.
            WinDismissDlg(hwndDlg, SHORT1FROMMP(mp1));
            return 0;
        case WM_CLOSE:
            // Closing (system menu, Alt+F4) is a cancel, delivered as its command.
            WinPostMsg(hwndDlg, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
            return 0;
        case WM_CHAR: {
            KeyPress k = decodeChar(mp1, mp2);
            if (k.up) break;
            if (isEscape(k)) {
                // Escape is no push button: its command comes from "other".
                WinSendMsg(hwndDlg, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
                return MRFROMLONG(TRUE);
            }
            if (isEnter(k)) {
                HWND b = defaultButton(hwndDlg);
                if (b != NULLHANDLE) WinSendMsg(b, BM_CLICK, MPFROMSHORT(FALSE), MPVOID);
                return MRFROMLONG(TRUE);
            }
            if (isBackTab(k)) return MRFROMLONG(moveTab(hwndDlg, true));
            if (isTab(k)) return MRFROMLONG(moveTab(hwndDlg, false));
            if (k.vk == VK_UP || k.vk == VK_LEFT) return MRFROMLONG(moveInGroup(hwndDlg, true));
            if (k.vk == VK_DOWN || k.vk == VK_RIGHT) return MRFROMLONG(moveInGroup(hwndDlg, false));
            if (!k.ctrl && k.ch != 0 && matchMnemonic(hwndDlg, k.ch)) return MRFROMLONG(TRUE);
            break;
        }
        case WM_DESTROY: {
            if (st && st->run) {
                st->run->ended = true;
                if (!st->ended) st->run->result = DID_ERROR;
                st->run = nullptr;
            }
            break;
        }
        default:
            break;
    }
    return callFrame(st, hwndDlg, msg, mp1, mp2);
}

MRESULT WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2) {
    HWND item = WinWindowFromID(hwndDlg, idItem);
    if (item == NULLHANDLE) return 0;
    return WinSendMsg(item, msg, mp1, mp2);
}

ULONG WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG cchBufferMax, PSZ pchBuffer) {
    HWND item = WinWindowFromID(hwndDlg, idItem);
    if (item == NULLHANDLE) {
        if (pchBuffer && cchBufferMax > 0) pchBuffer[0] = '\0';
        return 0;
    }
    LONG n = WinQueryWindowText(item, cchBufferMax, pchBuffer);
    return n > 0 ? static_cast<ULONG>(n) : 0;
}

BOOL WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText) {
    HWND item = WinWindowFromID(hwndDlg, idItem);
    if (item == NULLHANDLE) return FALSE;
    return WinSetWindowText(item, pszText);
}

// The item's text as a number: blanks around it are allowed, a sign only when signed; the
// value must fit a SHORT (signed) or USHORT. The result is written only on success.
BOOL WinQueryDlgItemShort(HWND hwndDlg, ULONG idItem, SHORT* pResult, BOOL fSigned) {
    HWND item = WinWindowFromID(hwndDlg, idItem);
    if (item == NULLHANDLE || pResult == nullptr) return FALSE;
    std::string s = windowText(item);
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
        if (!fSigned) return FALSE;
        neg = s[i] == '-';
        ++i;
    }
    size_t digits = 0;
    long v = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
        v = v * 10 + (s[i] - '0');
        if (v > 70000) return FALSE;
        ++i;
        ++digits;
    }
    while (i < s.size() && s[i] == ' ') ++i;
    if (digits == 0 || i != s.size()) return FALSE;
    if (neg) v = -v;
    if (fSigned ? (v < SHRT_MIN || v > SHRT_MAX) : (v < 0 || v > USHRT_MAX)) return FALSE;
    *pResult = static_cast<SHORT>(v);
    return TRUE;
}

BOOL WinSetDlgItemShort(HWND hwndDlg, ULONG idItem, USHORT usValue, BOOL fSigned) {
    char buf[16];
    if (fSigned)
        std::snprintf(buf, sizeof buf, "%d", static_cast<int>(static_cast<SHORT>(usValue)));
    else
        std::snprintf(buf, sizeof buf, "%u", static_cast<unsigned>(usValue));
    return WinSetDlgItemText(hwndDlg, idItem, buf);
}

// TRUE: dialog units to window coordinates; FALSE: back again.
BOOL WinMapDlgPoints(HWND hwndDlg, PPOINTL prgwptl, ULONG cwpt, BOOL fCalcWindowCoords) {
    if (prgwptl == nullptr || (hwndDlg != NULLHANDLE && hwndDlg != HWND_DESKTOP && !WinIsWindow(NULLHANDLE, hwndDlg)))
        return FALSE;
    for (ULONG i = 0; i < cwpt; ++i) {
        POINTL& p = prgwptl[i];
        if (fCalcWindowCoords) {
            p.x = dluToPixelsX(p.x);
            p.y = dluToPixelsY(p.y);
        } else {
            p.x = pixelsToDluX(p.x);
            p.y = pixelsToDluY(p.y);
        }
    }
    return TRUE;
}
