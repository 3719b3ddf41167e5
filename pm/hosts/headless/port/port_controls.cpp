// port_controls.cpp: the test port's commands for dialogs and controls (click, drag, settext,
// select, enter, spin, filedlg) and the control state that `window` reports.
#include <memory>
#include <string>
#include <vector>

#include "hosts/headless/port/port.h"
#include "hosts/headless/port/port_internal.h"
#include "pm/filedlgdriver.h"
#include "pm/input.h"
#include "pm/inspect.h"
#include "pm/pmdlg.h"
#include "pm/world.h"

namespace pm::port {
namespace {

// A host sees controls through the platform calls, as any program would.
std::string windowText(HWND hwnd) {
    // The length leaves out the terminating zero, so the buffer gets one byte more and is then cut
    // to what was copied: "Yes" asks for 3, reads into 4 and ends as 3. A window without text, or
    // a failed length query, gives an empty string.
    LONG len = WinQueryWindowTextLength(hwnd);
    if (len <= 0) return std::string();
    std::string s(static_cast<size_t>(len) + 1, '\0');
    LONG got = WinQueryWindowText(hwnd, len + 1, s.data());
    s.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return s;
}

std::string className(HWND hwnd) {
    // The buffer holds the terminating zero too, so a class name longer than 63 characters comes
    // back cut. The callers only compare the result with the short WC_* names.
    char buf[64] = {0};
    LONG n = WinQueryClassName(hwnd, sizeof buf, buf);
    return std::string(buf, n > 0 ? static_cast<size_t>(n) : 0);
}

ULONG windowStyle(HWND hwnd) { return WinQueryWindowULong(hwnd, QWL_STYLE); }

// A user reaches a control only while it and every window holding it take input: a dialog
// whose owner runs a modal dialog is disabled, and so, for the user, is each of its controls.
void requireUsable(HWND hwnd) {
    if (!WinIsWindowVisible(hwnd)) throw PortError("window " + std::to_string(hwnd) + " is not visible");
    if (!WinIsWindowEnabled(hwnd)) throw PortError("window " + std::to_string(hwnd) + " is disabled");
    // WinIsWindowEnabled tells about one window alone, so the parents are asked one by one up to
    // the desktop. Without the walk, an enabled button in a disabled dialog would pass.
    for (HWND h = WinQueryWindow(hwnd, QW_PARENT); h != NULLHANDLE && h != HWND_DESKTOP; h = WinQueryWindow(h, QW_PARENT))
        if (!WinIsWindowEnabled(h))
            throw PortError("window " + std::to_string(hwnd) + " lies in window " + std::to_string(h) +
                            ", which is disabled");
}

// The message is sent, not posted: the window has handled the key when this returns, and may have
// been destroyed by it. Callers that send several keys therefore test the handle between them. The
// repeat count is 1 and the scan code 0.
void sendChar(HWND hwnd, USHORT flags, USHORT ch, USHORT vk) {
    WinSendMsg(hwnd, WM_CHAR, MPFROMSH2CH(flags, 1, 0), MPFROM2SHORT(ch, vk));
}

// The count comes back as 16 unsigned bits; the cast to SHORT turns 0xffff into -1, so an error
// answer fails the range checks and ends the loops instead of counting as 65535 entries.
LONG itemCount(HWND hwnd) { return static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(hwnd, LM_QUERYITEMCOUNT, MPVOID, MPVOID))); }

void pointerTo(POINTL p) {
    input::PointerEvent e;
    e.pos = p;
    input::pointer(e);
}

// The button acts where the pointer already is, so pointerTo must come first. In a drag this also
// makes the release land where the last move ended.
void pressButton(int n, bool down) {
    input::PointerEvent e;
    e.action = down ? input::PointerEvent::Action::Down : input::PointerEvent::Action::Up;
    e.pos = world().pointer;
    e.button = n;
    input::pointer(e);
}

// Button 3 passes here because drag takes it; click turns it down itself.
int requireButton(const json& req, int fallback) {
    int64_t button = optionalInt(req, "button", fallback);
    if (button < 1 || button > 3) throw PortError("button must be 1, 2 or 3");
    return static_cast<int>(button);
}

// The field must be present: the lookup on a const object does not add a missing key, so both
// callers test with contains first.
POINTL requirePoint(const json& req, const char* field) {
    const json& v = req[field];
    if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() || !v[1].is_number_integer())
        throw PortError(std::string("field '") + field + "': [x, y]");
    // The range is tested in 64 bits, before the narrowing to LONG, so a huge number is refused
    // instead of wrapping round to a valid one. The limits are those of a signed 16-bit
    // coordinate.
    int64_t x = v[0].get<int64_t>(), y = v[1].get<int64_t>();
    if (x < -32768 || x > 32767 || y < -32768 || y > 32767)
        throw PortError(std::string("field '") + field + "': outside -32768 to 32767");
    return POINTL{static_cast<LONG>(x), static_cast<LONG>(y)};
}

// Where the press goes: the point the request names (in the window's coordinates), else a point
// of the window that no other window covers.
POINTL pressPoint(const json& req, HWND hwnd) {
    if (req.contains("at") && !req["at"].is_null()) {
        POINTL at = requirePoint(req, "at");
        SWP swp{};
        WinQueryWindowPos(hwnd, &swp);
        // The test comes before the mapping, while the point still counts from the window's own
        // corner. The far edges are outside: a window 200 wide takes x from 0 to 199. A named
        // point is not tested for windows lying over it, so the press goes to whichever window is
        // there.
        if (at.x < 0 || at.y < 0 || at.x >= swp.cx || at.y >= swp.cy)
            throw PortError("field 'at': outside window " + std::to_string(hwnd));
        WinMapWindowPoints(hwnd, HWND_DESKTOP, &at, 1);
        return at;
    }
    SWP swp{};
    WinQueryWindowPos(hwnd, &swp);
    // pointOnWindow would also fail for an empty window, but the caller would then read that it is
    // covered.
    if (swp.cx <= 0 || swp.cy <= 0) throw PortError("window " + std::to_string(hwnd) + " has no size to be clicked");
    POINTL at{0, 0};
    if (!pointOnWindow(hwnd, at)) throw PortError("window " + std::to_string(hwnd) + " is covered by other windows");
    return at;
}

// The pointer goes to the window and button n goes down and up there, through the layer's input
// entry: the window that is there gets the messages, as a user's click would give them.
json click(const json& req) {
    HWND hwnd = requireWindow(req, "hwnd");
    int button = requireButton(req, 1);
    if (button == 3) throw PortError("button must be 1 or 2");
    // Everything that can refuse the request comes before the first input event, so a refused
    // click leaves the pointer where it was.
    requireUsable(hwnd);
    POINTL at = pressPoint(req, hwnd);
    input::forgetClicks();
    pointerTo(at);
    pressButton(button, true);
    pressButton(button, false);
    return json::object();
}

// A press on the window, a drag to `to` (desktop coordinates) and the release; or, with
// `cancel`, Escape before the release. Each step comes once the program has settled from the
// one before, so a tracking loop the press started (WinTrackRect) follows the pointer.
json drag(const json& req) {
    HWND hwnd = requireWindow(req, "hwnd");
    int button = requireButton(req, 1);
    bool cancel = optionalBool(req, "cancel", false);
    POINTL to{0, 0};
    // With `cancel`, `to` is not read and stays unused at 0, 0.
    if (!cancel) {
        if (!req.contains("to")) throw PortError("drag needs \"to\": [x, y] or \"cancel\": true");
        to = requirePoint(req, "to");
    }
    requireUsable(hwnd);
    POINTL at = pressPoint(req, hwnd);
    input::forgetClicks();
    pointerTo(at);
    pressButton(button, true);
    // The steps run after drag has returned, so the lambda holds its values by copy. The counter
    // is shared because std::function may copy the lambda, and each copy must go on from the same
    // stage.
    auto stage = std::make_shared<int>(0);
    setContinuation([stage, cancel, to, button]() {
        // One stage for each call: the first moves the pointer or types Escape, the second
        // releases the button, the third gives nothing and returns false, which ends the action.
        // Doing two of these in one call would deny the program its chance to react in between.
        switch ((*stage)++) {
        case 0:
            if (cancel) {
                input::KeyEvent esc;
                esc.scan = 0x01;
                esc.vk = VK_ESC;
                esc.ch = 0x1b;
                esc.flags = KC_VIRTUALKEY | KC_SCANCODE | KC_CHAR;
                input::key(esc);
                esc.down = false;
                input::key(esc);
            } else {
                pointerTo(to);
            }
            return true;
        // The release comes after a cancel too, so the button does not stay down for the commands
        // that follow.
        case 1: pressButton(button, false); return true;
        default: return false;
        }
    });
    return json::object();
}

// Typing replaces what the field holds: everything is selected, then each character is a
// WM_CHAR to the field, which keeps within its limit as it does for a user.
json settext(const json& req) {
    HWND hwnd = requireWindow(req, "hwnd");
    std::string text = requireString(req, "text");
    std::string cls = className(hwnd);
    ULONG style = windowStyle(hwnd);
    bool entry = cls == WC_ENTRYFIELD;
    // A drop-down list has no field to type in; its entries are chosen with `select`.
    bool combo = cls == WC_COMBOBOX && !(style & CBS_DROPDOWNLIST);
    bool spin = cls == WC_SPINBUTTON;
    if (!entry && !combo && !spin) throw PortError("window " + std::to_string(hwnd) + " is no entry field");
    requireUsable(hwnd);
    if (entry && LONGFROMMR(WinSendMsg(hwnd, EM_QUERYREADONLY, MPVOID, MPVOID)))
        throw PortError("entry field " + std::to_string(hwnd) + " is read-only");
    if (spin && (style & SPBS_READONLY)) throw PortError("spin button " + std::to_string(hwnd) + " is read-only");
    if (WinQueryFocus(HWND_DESKTOP) != hwnd) WinSetFocus(HWND_DESKTOP, hwnd);
    // Moving the focus sends messages to the program, which may destroy the field in answer. The
    // reply then has no "text".
    if (!WinIsWindow(NULLHANDLE, hwnd)) return json::object();
    if (entry) {
        WinSendMsg(hwnd, EM_SETSEL, MPFROM2SHORT(0, 0x7fff), MPVOID);
        // With everything selected, one Backspace empties the field. An empty field gets no key,
        // so the program sees no needless one.
        if (!windowText(hwnd).empty()) sendChar(hwnd, KC_VIRTUALKEY, 0, VK_BACKSPACE);
    } else {
        // Here nothing is selected, so each character takes its own Backspace: "1995" takes four.
        // The count is fixed before the first key, and the loop ends early if the control goes
        // away.
        for (size_t n = windowText(hwnd).size(); n > 0 && WinIsWindow(NULLHANDLE, hwnd); --n)
            sendChar(hwnd, KC_VIRTUALKEY, 0, VK_BACKSPACE);
    }
    // The characters are taken as unsigned: as a signed char, a code such as 0x81 would be
    // negative and be dropped below as a control character.
    for (unsigned char c : text) {
        if (!WinIsWindow(NULLHANDLE, hwnd)) break;
        if (c < 0x20) continue;  // control characters are keys, not text
        sendChar(hwnd, KC_CHAR, c, 0);
    }
    // The reply tells what the field holds now, which can differ from the text asked for when the
    // field's limit cut it. An unreadable entry field's text is left out.
    json out = json::object();
    if (WinIsWindow(NULLHANDLE, hwnd) && !(entry && (style & ES_UNREADABLE)))
        out["text"] = windowText(hwnd);
    return out;
}

json selectItem(const json& req) {
    HWND hwnd = requireWindow(req, "hwnd");
    int64_t index = requireInt(req, "index");
    std::string cls = className(hwnd);
    if (cls != WC_LISTBOX && cls != WC_COMBOBOX)
        throw PortError("window " + std::to_string(hwnd) + " is no list box or combo box");
    requireUsable(hwnd);
    LONG n = itemCount(hwnd);
    // Indexes count from 0, so a list of 5 takes 0 to 4 and an empty list takes none. As the count
    // fits a SHORT, an index that passes also fits the 16-bit message parameter below.
    if (index < 0 || index >= n)
        throw PortError("index " + std::to_string(index) + " is outside the list (" + std::to_string(n) + " entries)");
    WinSendMsg(hwnd, LM_SELECTITEM, MPFROMSHORT(index), MPFROMSHORT(TRUE));
    return json::object();
}

json enter(const json& req) {
    HWND hwnd = requireWindow(req, "hwnd");
    std::string cls = className(hwnd);
    if (cls != WC_LISTBOX && cls != WC_COMBOBOX)
        throw PortError("window " + std::to_string(hwnd) + " is no list box or combo box");
    requireUsable(hwnd);
    // No selection is answered as LIT_NONE, which is negative only when read as a signed 16-bit
    // number.
    LONG sel = static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(hwnd, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID)));
    if (sel < 0) throw PortError("list " + std::to_string(hwnd) + " has no selected entry");
    sendChar(hwnd, KC_VIRTUALKEY | KC_CHAR, '\r', VK_ENTER);
    return json::object();
}

// The arrows, one step at a time, from the value shown to the one asked for.
json spin(const json& req) {
    HWND hwnd = requireWindow(req, "hwnd");
    int64_t value = requireInt(req, "value");
    if (className(hwnd) != WC_SPINBUTTON) throw PortError("window " + std::to_string(hwnd) + " is no spin button");
    requireUsable(hwnd);
    LONG upper = 0, lower = 0;
    WinSendMsg(hwnd, SPBM_QUERYLIMITS, MPFROMP(&upper), MPFROMP(&lower));
    if (value < lower || value > upper)
        throw PortError("value " + std::to_string(value) + " is outside the limits " + std::to_string(lower) + ".." +
                        std::to_string(upper));
    LONG current = 0;
    // With a buffer length of 0 the spin button stores its value as a LONG instead of text;
    // SPBQ_DONOTUPDATE leaves the field as it is.
    WinSendMsg(hwnd, SPBM_QUERYVALUE, MPFROMP(&current), MPFROM2SHORT(0, SPBQ_DONOTUPDATE));
    int64_t steps = value - current;
    if (steps > 100000 || steps < -100000) throw PortError("too many steps for the arrows");
    // The number of keys is settled beforehand and the value is not read again: from 9 to 12 sends
    // three Up keys, from 9 to 5 four Down keys. This counts on each arrow changing the value by
    // 1. If the program closes the window on the way, the rest is dropped.
    for (int64_t i = 0; i < (steps < 0 ? -steps : steps) && WinIsWindow(NULLHANDLE, hwnd); ++i)
        sendChar(hwnd, KC_VIRTUALKEY, 0, steps > 0 ? VK_UP : VK_DOWN);
    return json::object();
}

json filedlg(const json& req) {
    HWND dlg = NULLHANDLE;
    // The loop keeps the last match, as the stack lists outer dialogs before inner ones.
    for (const auto& m : inspect::modalStack())
        if (m.kind == "filedlg") dlg = m.hwnd;  // the innermost one
    if (dlg == NULLHANDLE || !pm::controls::isFileDialog(dlg)) throw PortError("no file dialog is open");
    bool cancel = optionalBool(req, "cancel", false);
    if (cancel) {
        HWND button = WinWindowFromID(dlg, DID_CANCEL);
        // Clicking the button takes the path a user's click would; a dialog without one gets the
        // command that button would have sent. `file` is not looked at when cancelling.
        if (button != NULLHANDLE)
            WinSendMsg(button, BM_CLICK, MPFROMSHORT(FALSE), MPVOID);
        else
            WinSendMsg(dlg, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        return json::object();
    }
    if (!req.contains("file")) throw PortError("filedlg needs \"file\" or \"cancel\": true");
    std::string file = requireString(req, "file");
    std::string error;
    if (!pm::controls::fileDialogAccept(dlg, file, error, true)) throw PortError(error);
    return json::object();
}

}  // namespace

// A point directly on the window wins over one on a window inside it, even if the latter comes
// earlier in the list; the first inner point is kept only as a fallback. `out` is written only on
// success.
bool pointOnWindow(HWND hwnd, POINTL& out) {
    SWP swp{};
    if (!WinQueryWindowPos(hwnd, &swp) || swp.cx <= 0 || swp.cy <= 0) return false;
    // The centre first, then a grid over the window, then its edges.
    std::vector<POINTL> candidates{{swp.cx / 2, swp.cy / 2}};
    // The 81 grid points are the middles of 9 by 9 equal cells: a width of 90 gives x = 5, 15, up
    // to 85. Multiplying before dividing keeps small windows from losing the fraction.
    for (LONG i = 0; i < 9; ++i)
        for (LONG j = 0; j < 9; ++j) candidates.push_back({swp.cx * (2 * i + 1) / 18, swp.cy * (2 * j + 1) / 18});
    candidates.push_back({0, swp.cy / 2});
    candidates.push_back({swp.cx - 1, swp.cy / 2});
    candidates.push_back({swp.cx / 2, 0});
    candidates.push_back({swp.cx / 2, swp.cy - 1});
    const POINTL* inside = nullptr;
    POINTL found{0, 0};
    for (const POINTL& c : candidates) {
        POINTL p = c;
        WinMapWindowPoints(hwnd, HWND_DESKTOP, &p, 1);
        HWND there = input::windowFromPoint(p);
        if (there == hwnd) {
            out = p;
            return true;
        }
        // A window inside it (a frame's client) takes the press as part of it.
        if (!inside && WinIsChild(there, hwnd)) {
            found = p;
            inside = &c;
        }
    }
    if (!inside) return false;
    out = found;
    return true;
}

void registerControlCommands() {
    registerCommand("click", Kind::Action, Phase::Running, click);
    registerCommand("drag", Kind::Action, Phase::Running, drag);
    registerCommand("settext", Kind::Action, Phase::Running, settext);
    registerCommand("select", Kind::Action, Phase::Running, selectItem);
    registerCommand("enter", Kind::Action, Phase::Running, enter);
    registerCommand("spin", Kind::Action, Phase::Running, spin);
    registerCommand("filedlg", Kind::Action, Phase::Running, filedlg);
}

// Reads the state without changing it. The result is null for a window that is gone and for a
// class not handled below.
json controlState(HWND hwnd) {
    if (!WinIsWindow(NULLHANDLE, hwnd)) return nullptr;
    std::string cls = className(hwnd);
    ULONG style = windowStyle(hwnd);
    json out = json::object();
    auto listItems = [&] {
        json items = json::array();
        LONG n = itemCount(hwnd);
        for (LONG i = 0; i < n; ++i) {
            LONG len = static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(hwnd, LM_QUERYITEMTEXTLENGTH, MPFROMSHORT(i), MPVOID)));
            std::string t(static_cast<size_t>(len > 0 ? len : 0) + 1, '\0');
            // The buffer has room for the terminating zero, which the length copied leaves out;
            // the resize drops it from the reported string.
            LONG got = SHORT1FROMMR(WinSendMsg(hwnd, LM_QUERYITEMTEXT, MPFROM2SHORT(i, t.size()), MPFROMP(t.data())));
            t.resize(static_cast<size_t>(got));
            items.push_back(t);
        }
        out["items"] = items;
        json selected = json::array();
        for (LONG at = LIT_FIRST;;) {
            LONG next = static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(hwnd, LM_QUERYSELECTION, MPFROMSHORT(at), MPVOID)));
            // Each query asks for the next selected entry after `at`. Entries 2 and 5 selected
            // give 2, 5, then a negative answer. A list that keeps answering with its one selected
            // entry would loop for ever without the second test.
            if (next < 0 || next <= at) break;
            selected.push_back(next);
            at = next;
        }
        out["selection"] = selected.empty() ? -1 : selected[0].get<LONG>();
        if (style & (LS_MULTIPLESEL | LS_EXTENDEDSEL)) out["selected"] = selected;
    };
    if (cls == WC_BUTTON) {
        ULONG kind = style & BS_PRIMARYSTYLES;
        // These two kinds have no check state, so they report whether they are the default button;
        // the other kinds report their check value.
        if (kind == BS_PUSHBUTTON || kind == BS_USERBUTTON) {
            out["default"] = (style & BS_DEFAULT) != 0;
        } else {
            out["check"] = static_cast<int>(SHORT1FROMMR(WinSendMsg(hwnd, BM_QUERYCHECK, MPVOID, MPVOID)));
        }
        return out;
    }
    if (cls == WC_ENTRYFIELD) {
        out["textLimit"] = static_cast<LONG>(LONGFROMMR(WinSendMsg(hwnd, EM_QUERYTEXTLIMIT, MPVOID, MPVOID)));
        out["readonly"] = LONGFROMMR(WinSendMsg(hwnd, EM_QUERYREADONLY, MPVOID, MPVOID)) != 0;
        // An unreadable field never tells what it holds.
        if (!(style & ES_UNREADABLE)) out["text"] = windowText(hwnd);
        return out;
    }
    if (cls == WC_LISTBOX) {
        listItems();
        return out;
    }
    if (cls == WC_COMBOBOX) {
        listItems();
        out["text"] = windowText(hwnd);
        return out;
    }
    if (cls == WC_SPINBUTTON) {
        LONG value = 0, upper = 0, lower = 0;
        WinSendMsg(hwnd, SPBM_QUERYVALUE, MPFROMP(&value), MPFROM2SHORT(0, SPBQ_DONOTUPDATE));
        WinSendMsg(hwnd, SPBM_QUERYLIMITS, MPFROMP(&upper), MPFROMP(&lower));
        out["value"] = value;
        // The lower limit comes first here, though the query takes the upper one first.
        out["limits"] = json::array({lower, upper});
        out["text"] = windowText(hwnd);
        return out;
    }
    return nullptr;
}

}  // namespace pm::port
