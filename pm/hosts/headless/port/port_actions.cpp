// port_actions.cpp: the port's actions: what a user or another program does, through the same messages and calls.
#include <cctype>
#include <cstring>
#include <deque>
#include <memory>

#include "hosts/headless/headless_host.h"
#include "hosts/headless/port/names.h"
#include "hosts/headless/port/port_internal.h"
#include "pm/foreign.h"
#include "pm/input.h"
#include "pm/inspect.h"
#include "pm/os2.h"
#include "pm/world.h"

namespace pm::port {

namespace {

// One keystroke as the keyboard delivers it: a key-down WM_CHAR and its key-up.
struct Keystroke {
    USHORT flags;  // KC_* of the key-down
    USHORT ch;
    USHORT vk;
    UCHAR scan;
};

struct NamedKey {
    const char* name;
    USHORT ch;
    USHORT vk;
    UCHAR scan;
};

// Scan codes of the PC keyboard, as the platform reports them in CHAR4FROMMP(mp1).
const NamedKey namedKeys[] = {
    {"ENTER", '\r', VK_NEWLINE, 0x1c},  {"ESC", 0x1b, VK_ESC, 0x01},       {"TAB", '\t', VK_TAB, 0x0f},
    {"BACKSPACE", 8, VK_BACKSPACE, 0x0e}, {"SPACE", ' ', VK_SPACE, 0x39},  {"PADENTER", '\r', VK_ENTER, 0x5a},
    {"DELETE", 0, VK_DELETE, 0x69},     {"INSERT", 0, VK_INSERT, 0x68},    {"HOME", 0, VK_HOME, 0x60},
    {"END", 0, VK_END, 0x65},           {"PAGEUP", 0, VK_PAGEUP, 0x62},    {"PAGEDOWN", 0, VK_PAGEDOWN, 0x67},
    {"LEFT", 0, VK_LEFT, 0x63},         {"RIGHT", 0, VK_RIGHT, 0x64},      {"UP", 0, VK_UP, 0x61},
    {"DOWN", 0, VK_DOWN, 0x66},         {"BACKTAB", 0, VK_BACKTAB, 0x0f},
};

Keystroke charKey(unsigned char c) { return {KC_CHAR | KC_SCANCODE, (USHORT)c, 0, 0}; }

// "ab{ENTER}{F3}{CTRL+A}{{}": characters, brace names, Ctrl with one character, and "{{}" / "{}}" for braces.
std::vector<Keystroke> parseKeys(const std::string& keys) {
    std::vector<Keystroke> out;
    for (size_t i = 0; i < keys.size(); ++i) {
        unsigned char c = (unsigned char)keys[i];
        if (c != '{') {
            if (c == '}') throw PortError("field 'keys': a lone '}' (write {}})");
            if (c < 0x20) throw PortError("field 'keys': control characters are written as {ENTER}, {TAB} ...");
            out.push_back(charKey(c));
            continue;
        }
        size_t close = keys.find('}', i + 2);
        if (i + 2 < keys.size() && keys[i + 1] == '}' && keys[i + 2] == '}') close = i + 2;
        if (close == std::string::npos) throw PortError("field 'keys': '{' without '}'");
        std::string name = keys.substr(i + 1, close - i - 1);
        i = close;
        if (name == "{" || name == "}") {
            out.push_back(charKey((unsigned char)name[0]));
            continue;
        }
        std::string up;
        for (char ch : name) up += (char)std::toupper((unsigned char)ch);
        if (up.rfind("CTRL+", 0) == 0 && up.size() == 6) {
            // Ctrl with a letter: the platform gives the character itself with KC_CTRL.
            out.push_back({KC_CHAR | KC_CTRL | KC_SCANCODE, (USHORT)(unsigned char)std::tolower((unsigned char)name[5]), 0, 0});
            continue;
        }
        if (up.size() >= 2 && up[0] == 'F' && std::isdigit((unsigned char)up[1])) {
            int n = std::atoi(up.c_str() + 1);
            if (n >= 1 && n <= 12 && up == "F" + std::to_string(n)) {
                out.push_back({KC_VIRTUALKEY | KC_SCANCODE, 0, (USHORT)(VK_F1 + n - 1), (UCHAR)(0x3a + n)});
                continue;
            }
        }
        const NamedKey* found = nullptr;
        for (const auto& k : namedKeys)
            if (up == k.name) found = &k;
        if (!found) throw PortError("field 'keys': unknown key {" + shownValue(name) + "}");
        USHORT flags = KC_VIRTUALKEY | KC_SCANCODE | (found->ch ? KC_CHAR : 0);
        if (up == "BACKTAB") flags |= KC_SHIFT;
        out.push_back({flags, found->ch, found->vk, found->scan});
    }
    return out;
}

// One keystroke through the layer's input entry: its key-down and its key-up.
void typeKeystroke(HWND target, const Keystroke& k) {
    input::KeyEvent e;
    e.scan = k.scan;
    e.vk = k.vk;
    e.ch = k.ch;
    e.flags = k.flags;
    e.target = target;
    input::key(e);
    e.down = false;
    input::key(e);
}

// The keystroke that gives one character: the named key when it has one (Tab, Space ...).
Keystroke keystrokeOf(unsigned char c) {
    for (const auto& k : namedKeys)
        if (c != 0 && k.ch == c && k.vk != VK_ENTER) return {(USHORT)(KC_VIRTUALKEY | KC_SCANCODE | KC_CHAR), k.ch, k.vk, k.scan};
    return charKey(c);
}

void moveTo(POINTL p) {
    input::PointerEvent e;
    e.pos = p;
    input::pointer(e);
}

void button(int n, bool down) {
    input::PointerEvent e;
    e.action = down ? input::PointerEvent::Action::Down : input::PointerEvent::Action::Up;
    e.pos = world().pointer;
    e.button = n;
    input::pointer(e);
}

// A gesture as a user makes it: the pointer goes to the place first (unless it is there), then
// the buttons go down and up. Each gesture stands alone: it never doubles the one before.
void gesture(ULONG msg, POINTL at) {
    input::forgetClicks();
    if (at.x != world().pointer.x || at.y != world().pointer.y || msg == WM_MOUSEMOVE) moveTo(at);
    auto click = [](int n) {
        button(n, true);
        button(n, false);
    };
    switch (msg) {
    case WM_BUTTON1DOWN: button(1, true); break;
    case WM_BUTTON2DOWN: button(2, true); break;
    case WM_BUTTON3DOWN: button(3, true); break;
    case WM_BUTTON1UP: button(1, false); break;
    case WM_BUTTON2UP: button(2, false); break;
    case WM_BUTTON3UP: button(3, false); break;
    case WM_BUTTON1CLICK: click(1); break;
    case WM_BUTTON2CLICK: click(2); break;
    case WM_BUTTON3CLICK: click(3); break;
    case WM_BUTTON1DBLCLK: click(1), click(1); break;
    case WM_BUTTON2DBLCLK: click(2), click(2); break;
    case WM_BUTTON3DBLCLK: click(3), click(3); break;
    case WM_CHORD:
        button(1, true);
        button(2, true);
        button(1, false);
        button(2, false);
        break;
    case WM_BUTTON1MOTIONSTART:
    case WM_BUTTON1MOTIONEND:
    case WM_BUTTON2MOTIONSTART:
    case WM_BUTTON2MOTIONEND:
    case WM_BUTTON3MOTIONSTART:
    case WM_BUTTON3MOTIONEND: {
        // A press, a drag beyond the click distance, a release.
        int n = msg <= WM_BUTTON1MOTIONEND ? 1 : msg <= WM_BUTTON2MOTIONEND ? 2 : 3;
        button(n, true);
        moveTo(POINTL{at.x + 2 * WinQuerySysValue(HWND_DESKTOP, SV_CXDBLCLK) + 1, at.y});
        button(n, false);
        break;
    }
    default: break;
    }
}

ULONG buttonId(const std::string& name) {
    if (name == "ok") return MBID_OK;
    if (name == "cancel") return MBID_CANCEL;
    if (name == "yes") return MBID_YES;
    if (name == "no") return MBID_NO;
    if (name == "retry") return MBID_RETRY;
    if (name == "abort") return MBID_ABORT;
    if (name == "ignore") return MBID_IGNORE;
    if (name == "enter") return MBID_ENTER;
    if (name == "help") return MBID_HELP;
    throw PortError("field 'button': \"ok\", \"cancel\", \"yes\" or \"no\"");
}

// The buttons a message box of this style shows.
bool boxHasButton(ULONG style, ULONG id) {
    if (id == MBID_HELP) return (style & MB_HELP) != 0;
    switch (style & 0x000f) {
    case MB_OKCANCEL: return id == MBID_OK || id == MBID_CANCEL;
    case MB_RETRYCANCEL: return id == MBID_RETRY || id == MBID_CANCEL;
    case MB_ABORTRETRYIGNORE: return id == MBID_ABORT || id == MBID_RETRY || id == MBID_IGNORE;
    case MB_YESNO: return id == MBID_YES || id == MBID_NO;
    case MB_YESNOCANCEL: return id == MBID_YES || id == MBID_NO || id == MBID_CANCEL;
    case MB_CANCEL: return id == MBID_CANCEL;
    case MB_ENTER: return id == MBID_ENTER;
    case MB_ENTERCANCEL: return id == MBID_ENTER || id == MBID_CANCEL;
    default: return id == MBID_OK;
    }
}

LONG requireCoord(const json& req, const char* field) {
    int64_t v = requireInt(req, field);
    if (v < -32768 || v > 32767) throw PortError(std::string("field '") + field + "': outside -32768 to 32767");
    return (LONG)v;
}

std::string presParamBytes(const json& req, ULONG id) {
    const json& v = req["value"];
    int64_t n = 0;
    if (v.is_string() && (id == PP_FONTNAMESIZE || id >= (ULONG)PP_USER)) {
        std::string s = v.get<std::string>();
        if (s.size() > 256) throw PortError("field 'value': at most 256 characters");
        return s + '\0';
    } else if (v.is_string()) {
        // The platform's colours are 4-byte values: a text here is a colour written "0xRRGGBB" or
        // "#RRGGBB", never stored as text for the program to read as a colour.
        std::optional<uint32_t> rgb = colorFromText(v.get<std::string>());
        if (!rgb) throw PortError("field 'value': a colour is a number or \"0xRRGGBB\" or \"#RRGGBB\"");
        n = *rgb;
    } else if (!v.is_number_integer()) {
        throw PortError("field 'value': a text or a number");
    } else {
        n = requireIntIn(req, "value", INT32_MIN, UINT32_MAX);  // any 4-byte value
    }
    if (id == PP_FONTNAMESIZE) throw PortError("field 'value': a font is a text like \"8.Helv\"");
    uint32_t u = (uint32_t)n;
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[i] = (char)((u >> (8 * i)) & 0xff);
    return bytes;
}

}  // namespace

void registerActionCommands() {
    registerCommand("advance", Kind::Action, Phase::Running, [](const json& req) {
        int64_t ms = requireInt(req, "ms");
        if (ms < 0 || ms > 400LL * 24 * 3600 * 1000) throw PortError("field 'ms': 0 to 400 days");
        setAdvanceTarget(headlessHost().nowMs() + ms);
        return json::object();
    });

    registerCommand("key", Kind::Action, Phase::Running, [](const json& req) {
        HWND target = NULLHANDLE;
        if (req.contains("hwnd") && !req["hwnd"].is_null()) target = requireWindow(req, "hwnd");
        // A disabled window (or one inside a disabled window, as an owner under a modal box is)
        // takes no keys from the user.
        for (HWND w = target; w && w != HWND_DESKTOP; w = WinQueryWindow(w, QW_PARENT))
            if (!WinIsWindowEnabled(w)) throw PortError("key: the window is disabled");
        auto keys = std::make_shared<std::deque<Keystroke>>();
        for (const auto& k : parseKeys(requireString(req, "keys"))) keys->push_back(k);
        if (keys->empty()) return json::object();
        if (!target && !WinQueryFocus(HWND_DESKTOP) && !input::menuHolder())
            throw PortError("key: no window has the focus");
        // One keystroke at a time, each once the program has settled from the one before, as a
        // typist's keys arrive (and a long string never overflows the queue).
        typeKeystroke(target, keys->front());
        keys->pop_front();
        setContinuation([keys, target]() {
            if (keys->empty()) return false;
            if (target && !WinIsWindow(1, target)) return false;  // the window went: the rest is lost
            typeKeystroke(target, keys->front());
            keys->pop_front();
            return true;
        });
        return json::object();
    });

    registerCommand("move", Kind::Action, Phase::Running, [](const json& req) {
        HWND h = requireWindow(req, "hwnd");
        SWP now{};
        WinQueryWindowPos(h, &now);
        ULONG fl = 0;
        LONG x = now.x, y = now.y, cx = now.cx, cy = now.cy;
        if (req.contains("x") || req.contains("y")) fl |= SWP_MOVE;
        if (req.contains("cx") || req.contains("cy")) fl |= SWP_SIZE;
        if (req.contains("x")) x = requireCoord(req, "x");
        if (req.contains("y")) y = requireCoord(req, "y");
        if (req.contains("cx")) cx = requireCoord(req, "cx");
        if (req.contains("cy")) cy = requireCoord(req, "cy");
        if (cx < 0 || cy < 0) throw PortError("move: a size is not negative");
        if (!fl) throw PortError("move: give x, y, cx or cy");
        // Another program's window is moved by that program (or its user), as its host reports.
        if (foreign::isForeign(h)) {
            if (!headlessHost().moveApp(h, x, y, cx, cy, fl)) throw PortError("move: the window cannot be moved");
            return json::object();
        }
        // The desktop and the object window have no place of their own to move to.
        if (!WinSetWindowPos(h, NULLHANDLE, x, y, cx, cy, fl)) throw PortError("move: the window cannot be moved");
        return json::object();
    });

    registerCommand("pointer", Kind::Action, Phase::Any, [](const json& req) {
        // Without a position this reads the pointer. Before start the pointer only moves.
        if (req.contains("x") || req.contains("y")) moveTo(POINTL{requireCoord(req, "x"), requireCoord(req, "y")});
        return json{{"x", world().pointer.x}, {"y", world().pointer.y}};
    });

    registerCommand("mouse", Kind::Action, Phase::Running, [](const json& req) {
        std::string name = req.contains("event") && req["event"].is_string() ? req["event"].get<std::string>() : "";
        if (!name.empty() && name.rfind("WM_", 0) != 0) throw PortError("field 'event': a WM_* mouse message");
        ULONG msg = requireNamedValue(req, "event");
        if (!(msg >= WM_MOUSEMOVE && msg <= WM_BUTTON3DBLCLK) && !(msg >= WM_CHORD && msg <= WM_BUTTON3CLICK))
            throw PortError("field 'event': not a mouse message");
        POINTL p = world().pointer;
        if (req.contains("x")) p.x = requireCoord(req, "x");
        if (req.contains("y")) p.y = requireCoord(req, "y");
        gesture(msg, p);
        return json::object();
    });

    registerCommand("hotkey", Kind::Action, Phase::Running, [](const json& req) {
        std::string ch = requireString(req, "char");
        if (ch.size() != 1) throw PortError("field 'char': one character");
        Keystroke k = keystrokeOf((unsigned char)ch[0]);
        if (optionalBool(req, "ctrl", true)) k.flags |= KC_CTRL;
        // Pressed anywhere, whichever program has the keyboard: the hook library sees it; no
        // window of the program gets it.
        typeKeystroke(HWND_DESKTOP, k);
        return json::object();
    });

    registerCommand("presparam", Kind::Action, Phase::Running, [](const json& req) {
        HWND h = requireWindow(req, "hwnd");
        std::string name = req.contains("name") && req["name"].is_string() ? req["name"].get<std::string>() : "";
        if (!name.empty() && name.rfind("PP_", 0) != 0) throw PortError("field 'name': a PP_* name or a number");
        ULONG id = (ULONG)requireNamedValue(req, "name", 0, UINT32_MAX);
        if (!req.contains("value")) throw PortError("field 'value': missing");
        std::string bytes = presParamBytes(req, id);
        if (!WinSetPresParam(h, id, (ULONG)bytes.size(), bytes.data())) throw PortError("presparam: the window refused it");
        return json::object();
    });

    registerCommand("close", Kind::Action, Phase::Running, [](const json& req) {
        HWND h = requireWindow(req, "hwnd");
        WinPostMsg(h, WM_CLOSE, MPVOID, MPVOID);
        return json::object();
    });

    registerCommand("answer", Kind::Action, Phase::Running, [](const json& req) {
        ULONG id = buttonId(requireString(req, "button"));
        auto stack = inspect::modalStack();
        const inspect::ModalEntry* box = nullptr;
        for (auto it = stack.rbegin(); it != stack.rend(); ++it)
            if (it->kind == "msgbox") {
                box = &*it;
                break;
            }
        if (!box || !WinIsWindow(1, box->hwnd)) throw PortError("answer: no message box is open");
        if (!boxHasButton(box->style, id)) throw PortError("answer: the message box has no such button");
        // As the button does: WM_COMMAND from a push button to the box.
        WinPostMsg(box->hwnd, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE));
        return json::object();
    });
}

}  // namespace pm::port
