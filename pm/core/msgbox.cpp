// msgbox.cpp: WinMessageBox: a real modal frame with one push button per answer and its own message loop.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/state.h"
#include "internal/paintkit.h"
#include "internal/reset.h"
#include "pm/draw.h"
#include "pm/inspect.h"
#include "pm/pmdlg.h"
#include "pm/world.h"

namespace pm::core {

namespace {

// Runs a modal question box and returns the id of the chosen answer. WinMessageBox measures the
// text and buttons, builds the frame with its children, then pumps messages until the box's entry
// in boxes() is marked done, the box is gone or WM_QUIT arrives. msgBoxProc, subclassed onto the
// frame, turns commands, keys and WM_CLOSE into an answer through finish, which only marks that
// entry; the teardown is left to WinMessageBox. The entry must therefore exist before the
// subclassing and stay until the loop has ended.
struct MsgBoxState {
    bool done = false;
    ULONG result = MBID_ERROR;
    bool hasCancel = false;
    ULONG defaultId = 0;
    PFNWP frameProc = nullptr;
};

std::map<HWND, MsgBoxState>& boxes() {
    static std::map<HWND, MsgBoxState> m;
    return m;
}

// A running loop notices the emptied map as its missing entry and ends with MBID_ERROR.
[[maybe_unused]] const bool boxesForget = pm::internal::onReset([] { boxes().clear(); });

struct Answer {
    ULONG id;
    const char* text;
};

// The low four bits pick the set. Its order is the order of the buttons from left to right and
// what MB_DEFBUTTON2 and MB_DEFBUTTON3 index; an unlisted value gives a lone OK.
std::vector<Answer> answersOf(ULONG style) {
    switch (style & 0x000F) {
    case MB_OKCANCEL: return {{MBID_OK, "~OK"}, {MBID_CANCEL, "~Cancel"}};
    case MB_RETRYCANCEL: return {{MBID_RETRY, "~Retry"}, {MBID_CANCEL, "~Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{MBID_ABORT, "~Abort"}, {MBID_RETRY, "~Retry"}, {MBID_IGNORE, "~Ignore"}};
    case MB_YESNO: return {{MBID_YES, "~Yes"}, {MBID_NO, "~No"}};
    case MB_YESNOCANCEL: return {{MBID_YES, "~Yes"}, {MBID_NO, "~No"}, {MBID_CANCEL, "~Cancel"}};
    case MB_CANCEL: return {{MBID_CANCEL, "~Cancel"}};
    case MB_ENTER: return {{MBID_ENTER, "~Enter"}};
    case MB_ENTERCANCEL: return {{MBID_ENTER, "~Enter"}, {MBID_CANCEL, "~Cancel"}};
    default: return {{MBID_OK, "~OK"}};
    }
}

// The first answer stands: a later one, or one for a box no longer in the map, is dropped.
void finish(HWND hwnd, ULONG result) {
    auto it = boxes().find(hwnd);
    if (it == boxes().end() || it->second.done) return;
    it->second.done = true;
    it->second.result = result;
}

MRESULT msgBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    auto it = boxes().find(hwnd);
    // Without an entry there is no saved frame procedure to pass on to, as while WinDestroyWindow
    // runs after the loop.
    if (it == boxes().end()) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    MsgBoxState& box = it->second;
    switch (msg) {
    // Each button's window id is its answer's id, so the id in the command is the result, Help
    // included.
    case WM_COMMAND: finish(hwnd, SHORT1FROMMP(mp1)); return 0;
    case WM_CHAR: {
        USHORT flags = SHORT1FROMMP(mp1);
        USHORT vk = SHORT2FROMMP(mp2);
        // Only presses with a virtual key count, so one stroke is not handled again on its
        // release.
        if ((flags & KC_KEYUP) || !(flags & KC_VIRTUALKEY)) return (MRESULT)FALSE;
        if (vk == VK_ESC && box.hasCancel) {
            finish(hwnd, MBID_CANCEL);
            return (MRESULT)TRUE;
        }
        if (vk == VK_ENTER || vk == VK_NEWLINE) {
            finish(hwnd, box.defaultId);
            return (MRESULT)TRUE;
        }
        return (MRESULT)FALSE;
    }
    case WM_CLOSE:
        // Closing the box is its Cancel, where it has one.
        if (box.hasCancel) finish(hwnd, MBID_CANCEL);
        // Swallowed even without a Cancel: an MB_YESNO box ignores both closing and Esc, and stays
        // up until answered.
        return 0;
    default: return box.frameProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

}  // namespace pm::core

using namespace pm::core;

ULONG WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG idWindow, ULONG flStyle) {
    // The loop below pumps this queue, so without one the box could not be answered.
    if (!st().hmq) return MBID_ERROR;
    if (!hwndParent || !win(hwndParent)) hwndParent = HWND_DESKTOP;
    if (hwndOwner && !win(hwndOwner)) hwndOwner = NULLHANDLE;
    // With no caption the platform titles the box "Error".
    std::string title = pszCaption ? pszCaption : "Error";
    std::string text = pszText ? pszText : "";
    std::vector<Answer> answers = answersOf(flStyle);
    if (flStyle & MB_HELP) answers.push_back({MBID_HELP, "~Help"});

    // Laid out in the default font, as the platform lays out its message boxes: the icon at the
    // top left, the text beside it broken between words to a width that suits the screen, the
    // buttons in a row under them, centred; the box centred on the screen.
    const std::string font = pm::world().defaultFont;
    const pm::FontMetricsEntry fm = pm::layoutMetrics(font);
    const LONG lineH = std::max<LONG>(1, fm.maxAscender + fm.maxDescender);
    const LONG ave = std::max<LONG>(1, fm.aveCharWidth);
    auto widthOf = [&](std::string_view t) { return t.empty() ? 0 : pm::host().textWidth(font, t); };
    const LONG cxs = sysValue(SV_CXSCREEN), cys = sysValue(SV_CYSCREEN);
    const LONG margin = lineH;
    const ULONG iconStyle = flStyle & 0x00F0;
    const LONG iconId = iconStyle == MB_ICONHAND         ? SPTR_ICONERROR
                        : iconStyle == MB_ICONEXCLAMATION ? SPTR_ICONWARNING
                        : iconStyle == MB_ICONQUESTION    ? SPTR_ICONQUESTION
                        : iconStyle == MB_ICONASTERISK    ? SPTR_ICONINFORMATION
                                                          : 0;
    const LONG icon = iconId ? sysValue(SV_CXICON) : 0;
    LONG widest = 0;
    for (const pm::internal::TextLine& l : pm::internal::breakLines(font, text, 0, false))
        widest = std::max(widest, widthOf(std::string_view(text).substr(l.from, l.to - l.from)));
    // On a screen 1024 wide with ave 6 the cap is min(614, 384) = 384, so a widest line of 500 is
    // broken at 384 and one of 200 keeps 200. An empty text still gets a width of 1.
    const LONG textW = std::max<LONG>(std::min<LONG>(widest, std::min<LONG>(cxs * 3 / 5, 64 * ave)), 1);
    const LONG lines = (LONG)pm::internal::breakLines(font, text, textW, true).size();
    const LONG textH = text.empty() ? 0 : lines * lineH;
    LONG buttonW = 10 * ave;
    // The buttons share one width: with ave 6 the floor is 60, and a label 50 wide raises it to 50
    // + 24 = 74.
    for (const Answer& a : answers) buttonW = std::max(buttonW, widthOf(pm::internal::shownText(a.text, true).text) + 4 * ave);
    const LONG buttonH = lineH + 6 * pm::internal::scaled(1) + 2 * pm::internal::scaled(3);
    const LONG gap = lineH / 2;
    const LONG row = (LONG)answers.size() * buttonW + ((LONG)answers.size() - 1) * gap;
    const LONG border = sysValue(SV_CXDLGFRAME), titleH = sysValue(SV_CYTITLEBAR);
    const LONG clientW = std::max(margin + (icon ? icon + margin : 0) + textW + margin, row + 2 * margin);
    const LONG contentH = std::max(icon, textH);
    const LONG clientH = margin + contentH + margin + buttonH + margin;
    const LONG cx = std::min(cxs, clientW + 2 * border), cy = std::min(cys, clientH + 2 * border + titleH);
    // Created without WS_VISIBLE, so the box appears only once its children are in place, at the
    // WinSetWindowPos below.
    HWND box = WinCreateWindow(hwndParent, WC_FRAME, title.c_str(), FS_DLGBORDER, (cxs - cx) / 2,
                               (cys - cy) / 2, cx, cy, hwndOwner, HWND_TOP, idWindow, nullptr, nullptr);
    if (!box) return MBID_ERROR;
    MsgBoxState& state = boxes()[box];
    state.frameProc = WinSubclassWindow(box, msgBoxProc);
    // An index past the end falls back to the first button: MB_OK with MB_DEFBUTTON2 gives 1, then
    // 0.
    size_t def = (flStyle & MB_DEFBUTTON3) ? 2 : (flStyle & MB_DEFBUTTON2) ? 1 : 0;
    if (def >= answers.size()) def = 0;
    state.defaultId = answers[def].id;
    for (const Answer& a : answers)
        if (a.id == MBID_CANCEL) state.hasCancel = true;
    WinCreateWindow(box, WC_TITLEBAR, title.c_str(), WS_VISIBLE, 0, 0, 0, 0, box, HWND_TOP, FID_TITLEBAR, nullptr, nullptr);
    formatFrame(box);

    const LONG top = cy - border - titleH - margin;  // the content's top edge, in the frame
    if (st().classes.count(WC_STATIC)) {
        if (iconId) {
            const std::string iconText = "#" + std::to_string(iconId);
            WinCreateWindow(box, WC_STATIC, iconText.c_str(), WS_VISIBLE | SS_SYSICON, border + margin, top - icon, icon,
                            icon, box, HWND_BOTTOM, 0x101, nullptr, nullptr);
        }
        const LONG textX = border + margin + (icon ? icon + margin : 0);
        // A text shorter than the icon stands level with the icon's middle.
        const LONG textTop = icon > textH ? top - (icon - textH) / 2 : top;
        WinCreateWindow(box, WC_STATIC, text.c_str(), WS_VISIBLE | SS_TEXT | DT_LEFT | DT_TOP | DT_WORDBREAK, textX,
                        textTop - std::max<LONG>(textH, lineH), textW, std::max<LONG>(textH, lineH), box, HWND_BOTTOM,
                        0x100, nullptr, nullptr);
    }
    HWND defButton = NULLHANDLE;
    // The buttons exist only once the button class is there; the answers work without them.
    if (st().classes.count(WC_BUTTON)) {
        LONG x = (cx - row) / 2;
        for (size_t i = 0; i < answers.size(); ++i) {
            ULONG bs = WS_VISIBLE | WS_TABSTOP | (i == def ? 0x0400 /* BS_DEFAULT */ : 0);
            HWND b = WinCreateWindow(box, WC_BUTTON, answers[i].text, bs, x, border + margin, buttonW, buttonH, box,
                                     HWND_BOTTOM, answers[i].id, nullptr, nullptr);
            if (i == def) defButton = b;
            x += buttonW + gap;
        }
    }

    // Read before the box is activated, since that moves the focus.
    HWND oldFocus = WinQueryFocus(HWND_DESKTOP);
    HWND ownerFrame = hwndOwner ? topLevelOf(hwndOwner) : NULLHANDLE;
    bool disabledOwner = false;
    // An owner already disabled, say by an outer box, is left alone and stays disabled afterwards,
    // since disabledOwner remains false.
    if (ownerFrame && ownerFrame != box && WinIsWindowEnabled(ownerFrame)) {
        // Application modal: the owner takes no input while the box is up.
        WinEnableWindow(ownerFrame, FALSE);
        disabledOwner = true;
    }
    // No move or size flag is given, so the four zeros are ignored.
    WinSetWindowPos(box, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
    if (win(defButton)) WinSetFocus(HWND_DESKTOP, defButton);
    pm::inspect::pushModal({box, "msgbox", -1, title, text, flStyle});

    ULONG result = MBID_ERROR;
    QMSG qmsg;
    for (;;) {
        // Looked up afresh each round, since the message just dispatched may have destroyed the
        // box or removed its entry.
        auto it = boxes().find(box);
        if (it == boxes().end() || !WinIsWindow(1, box)) break;  // destroyed under us (its owner went)
        if (it->second.done) {
            result = it->second.result;
            break;
        }
        if (!WinGetMsg(1, &qmsg, NULLHANDLE, 0, 0)) {
            // The program is ending: the outer loop must see WM_QUIT too.
            WinPostMsg(qmsg.hwnd, WM_QUIT, qmsg.mp1, qmsg.mp2);
            // Leaves result at MBID_ERROR; the teardown below still runs.
            break;
        }
        WinDispatchMsg(1, &qmsg);
    }
    pm::inspect::popModal(box);
    boxes().erase(box);
    // Messages handled in the loop may have destroyed these windows, so each handle is checked
    // before use. The owner is enabled before the box goes, so that it can take the activation
    // back; the old focus is restored last, as destroying the box can move the focus.
    if (disabledOwner && win(ownerFrame)) WinEnableWindow(ownerFrame, TRUE);
    if (win(box)) WinDestroyWindow(box);
    if (oldFocus && WinIsWindow(1, oldFocus)) WinSetFocus(HWND_DESKTOP, oldFocus);
    return result;
}
