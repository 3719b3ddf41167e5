// input.cpp: the input entry: pointer and key events from the host become the platform's
// messages, routed through the hooks, a tracking rectangle, an open menu, the capture or the
// window under the pointer, with clicks, double clicks, chords and click-to-activate.
#include "pm/input.h"

#include <cstdlib>
#include <deque>
#include <map>
#include <set>

#include "core/state.h"
#include "core/track.h"
#include "internal/reset.h"
#include "pm/world.h"

namespace pm::core {

namespace {

struct Raw {
    ULONG arrival = 0;
    bool isKey = false;
    input::PointerEvent pointer;
    input::KeyEvent key;
};

struct Button {
    bool down = false;
    HWND target = 0;     // where it went down
    POINTL at{0, 0};
    ULONG time = 0;
    bool moved = false;  // left the click distance: no click on release
    bool motion = false; // WM_BUTTONnMOTIONSTART was sent
    bool second = false; // the press was the second of a double click
};

struct InputState {
    std::deque<Raw> raw;  // events not yet turned into messages
    Button buttons[4];    // buttons 1 to 3
    bool chord = false;   // buttons 1 and 2 were down together: neither clicks
    // The last click, which a press may double.
    bool clicked = false;
    int clickButton = 0;
    HWND clickTarget = 0;
    POINTL clickAt{0, 0};
    ULONG clickTime = 0;
    std::set<ULONG> keysDown;
    std::map<int, input::Hook> hooks;
    int nextHook = 1;
    std::vector<input::HotKey> hotKeys;
    ULONG translating = 0;  // arrival number of the event being turned into messages
};

InputState& in() {
    static InputState s;
    return s;
}

// Raw events, buttons and keys held, click state and hooks; the capture and a menu's hold are
// the core's state.
[[maybe_unused]] const bool inputForgets = pm::internal::onReset([] { in() = InputState{}; });

ULONG msgFor(int button, ULONG one, ULONG two, ULONG three) { return button == 1 ? one : button == 2 ? two : three; }
ULONG downMsg(int b) { return msgFor(b, WM_BUTTON1DOWN, WM_BUTTON2DOWN, WM_BUTTON3DOWN); }
ULONG upMsg(int b) { return msgFor(b, WM_BUTTON1UP, WM_BUTTON2UP, WM_BUTTON3UP); }
ULONG clickMsg(int b) { return msgFor(b, WM_BUTTON1CLICK, WM_BUTTON2CLICK, WM_BUTTON3CLICK); }
ULONG dblMsg(int b) { return msgFor(b, WM_BUTTON1DBLCLK, WM_BUTTON2DBLCLK, WM_BUTTON3DBLCLK); }
ULONG motionStartMsg(int b) { return msgFor(b, WM_BUTTON1MOTIONSTART, WM_BUTTON2MOTIONSTART, WM_BUTTON3MOTIONSTART); }
ULONG motionEndMsg(int b) { return msgFor(b, WM_BUTTON1MOTIONEND, WM_BUTTON2MOTIONEND, WM_BUTTON3MOTIONEND); }

// Within the distance that still counts as the same place (a click, the second press of a
// double click); the platform's double-click box serves for both.
bool near(POINTL a, POINTL b) {
    return std::labs((long)a.x - b.x) <= sysValue(SV_CXDBLCLK) && std::labs((long)a.y - b.y) <= sysValue(SV_CYDBLCLK);
}

bool contains(const Window& w, LONG x, LONG y) { return x >= w.x && x < w.x + w.cx && y >= w.y && y < w.y + w.cy; }

// Static controls (texts, group boxes, frames) are transparent to the pointer, as the platform's
// static control answers WM_HITTEST: a press on a group box reaches the buttons inside it, which
// come after it in a dialog template and so lie below it. Told by class, without a message.
bool transparent(const Window& w) { return !w.foreign && w.className == WC_STATIC; }

// The deepest visible window under the point, in the parent's coordinates.
HWND hit(HWND parent, LONG x, LONG y) {
    Window* p = win(parent);
    if (!p) return 0;
    for (Window* c = win(p->firstChild); c; c = win(c->below)) {
        if (!(c->style & WS_VISIBLE) || !contains(*c, x, y) || transparent(*c)) continue;
        HWND inner = hit(c->hwnd, x - c->x, y - c->y);
        return inner ? inner : c->hwnd;
    }
    return 0;
}

void tellHost() {
    State& s = st();
    if (win(s.menuHold)) host().pointerHeld(s.menuHold, true);
    else if (win(s.capture)) host().pointerHeld(s.capture, false);
    else host().pointerHeld(0, false);
}

bool hooksSwallow(const input::HookMessage& m) {
    auto copy = in().hooks;  // a hook may remove itself
    for (auto& [token, hook] : copy)
        if (hook && hook(m)) return true;
    return false;
}

// Only the program's own windows that take input get messages: not the desktop, not another
// program's window, nothing inside a disabled window.
bool takesPointer(HWND hwnd) {
    Window* w = win(hwnd);
    if (!w || hwnd < firstWindowHandle || w->foreign || !w->proc || w->destroying) return false;
    for (Window* a = w; a && a->hwnd != HWND_DESKTOP; a = win(a->parent))
        if (a->style & WS_DISABLED) return false;
    return true;
}

void queueInput(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, ULONG time, POINTL pos) {
    State& s = st();
    if (!s.hmq) return;
    QMSG q{};
    q.hwnd = hwnd;
    q.msg = msg;
    q.mp1 = mp1;
    q.mp2 = mp2;
    q.time = time;
    q.ptl = pos;
    q.reserved = in().translating;
    s.inputQueue.push_back(q);
}

HWND pointerTarget(HWND under) {
    State& s = st();
    if (win(s.menuHold)) return s.menuHold;
    if (win(s.capture)) return s.capture;
    return under;
}

// A pointer message for `target`, the position in its coordinates: the hooks first, then the queue.
void deliverPointer(ULONG msg, HWND target, HWND under, POINTL pos, USHORT modifiers, ULONG time) {
    POINTL local = pos;
    if (target && target != HWND_DESKTOP) WinMapWindowPoints(HWND_DESKTOP, target, &local, 1);
    input::HookMessage m;
    m.hwnd = target;
    m.msg = msg;
    m.mp1 = MPFROM2SHORT((SHORT)local.x, (SHORT)local.y);
    m.mp2 = MPFROM2SHORT(0, modifiers);  // hit-test code HT_NORMAL, then the keyboard state
    m.ptl = pos;
    m.time = time;
    m.hwndUnder = under;
    if (hooksSwallow(m)) return;
    if (takesPointer(target)) queueInput(target, msg, m.mp1, m.mp2, time, pos);
}

// A press in an inactive frame activates it first; another program's frame is activated by the
// host, as its window manager would on a real desktop. Menus and other plain windows are not.
void clickToActivate(HWND under) {
    HWND top = topLevelOf(under);
    Window* t = win(top);
    if (!t || t->parent != HWND_DESKTOP || st().active == top) return;
    if (t->foreign) {
        ForeignRequest r;
        r.kind = ForeignRequest::Kind::Activate;
        r.hwnd = top;
        r.native = t->native;
        requestForeign({r});
        return;
    }
    if (!isFrame(*t) || (t->style & WS_DISABLED)) return;
    activate(top, true);
}

void onPointer(const input::PointerEvent& e) {
    InputState& is = in();
    const POINTL pos = e.pos;
    const ULONG time = e.time ? e.time : (ULONG)host().nowMs();
    const HWND under = input::windowFromPoint(pos);
    Tracker* tracker = currentTracker();
    if (e.action == input::PointerEvent::Action::Move) {
        if (tracker && tracker->active) {
            trackTo(*tracker, pos);
            return;
        }
        HWND target = pointerTarget(under);
        deliverPointer(WM_MOUSEMOVE, target, under, pos, e.modifiers, time);
        for (int b = 1; b <= 3; ++b) {
            Button& bs = is.buttons[b];
            if (!bs.down || near(bs.at, pos)) continue;
            bs.moved = true;
            if (!bs.motion) {
                bs.motion = true;
                deliverPointer(motionStartMsg(b), pointerTarget(under), under, pos, e.modifiers, time);
            }
        }
        return;
    }
    const int b = e.button;
    if (b < 1 || b > 3) return;
    Button& bs = is.buttons[b];
    if (e.action == input::PointerEvent::Action::Down) {
        bs = Button{};
        bs.down = true;
        bs.at = pos;
        bs.time = time;
        if (tracker && tracker->active) return;  // the tracking loop takes the buttons
        State& s = st();
        if (!win(s.menuHold) && !win(s.capture)) clickToActivate(under);
        HWND target = pointerTarget(under);
        bs.target = target;
        bs.second = is.clicked && is.clickButton == b && is.clickTarget == target && near(is.clickAt, pos) &&
                    time - is.clickTime <= (ULONG)sysValue(SV_DBLCLKTIME);
        is.clicked = false;
        deliverPointer(bs.second ? dblMsg(b) : downMsg(b), target, under, pos, e.modifiers, time);
        if ((b == 1 && is.buttons[2].down) || (b == 2 && is.buttons[1].down)) {
            is.chord = true;
            deliverPointer(WM_CHORD, target, under, pos, e.modifiers, time);
        }
        return;
    }
    // Up.
    const Button was = bs;
    bs.down = false;
    if (tracker && tracker->active) {
        tracker->active = false;
        tracker->ok = true;
        return;
    }
    HWND target = pointerTarget(under);
    deliverPointer(upMsg(b), target, under, pos, e.modifiers, time);
    if (was.motion) {
        deliverPointer(motionEndMsg(b), target, under, pos, e.modifiers, time);
    } else if (was.down && !was.moved && !was.second && !is.chord && target == was.target) {
        deliverPointer(clickMsg(b), target, under, pos, e.modifiers, time);
        is.clicked = true;
        is.clickButton = b;
        is.clickTarget = target;
        is.clickAt = was.at;
        is.clickTime = was.time;
    }
    if (!is.buttons[1].down && !is.buttons[2].down) is.chord = false;
}

ULONG keyIdentity(const input::KeyEvent& k) {
    if (k.scan) return 0x10000u | k.scan;
    if (k.vk) return 0x20000u | k.vk;
    return 0x30000u | k.ch;
}

void onKey(const input::KeyEvent& k) {
    InputState& is = in();
    const ULONG id = keyIdentity(k);
    const bool wasDown = is.keysDown.count(id) != 0;
    if (k.down) is.keysDown.insert(id);
    else is.keysDown.erase(id);
    USHORT flags = k.flags;
    if (!k.down) flags = (USHORT)((flags & ~KC_CHAR) | KC_KEYUP);
    if (wasDown) flags |= KC_PREVDOWN;
    if (Tracker* tracker = currentTracker(); tracker && tracker->active) {
        // Escape cancels the tracking; the loop takes every other key.
        if (k.down && (k.vk == VK_ESC || k.ch == 0x1b)) {
            tracker->active = false;
            tracker->ok = false;
        }
        return;
    }
    State& s = st();
    HWND target = k.target;
    if (!target) target = win(s.menuHold) ? s.menuHold : s.focus;
    const ULONG time = k.time ? k.time : (ULONG)host().nowMs();
    input::HookMessage m;
    m.hwnd = target;
    m.msg = WM_CHAR;
    m.mp1 = MPFROMSH2CH(flags, k.repeat, k.scan);
    m.mp2 = MPFROM2SHORT(k.ch, k.vk);
    m.ptl = world().pointer;
    m.time = time;
    m.hwndUnder = input::windowFromPoint(m.ptl);
    if (hooksSwallow(m)) return;
    Window* w = win(target);
    if (!w || w->foreign || !w->proc) return;
    queueInput(target, WM_CHAR, m.mp1, m.mp2, time, m.ptl);
}

}  // namespace

std::deque<QMSG>::iterator firstInput(HWND hwndFilter, ULONG first, ULONG last) {
    auto& q = st().inputQueue;
    for (auto it = q.begin(); it != q.end(); ++it)
        if (win(it->hwnd) && filterMatches(*it, hwndFilter, first, last)) return it;
    return q.end();
}

bool nextRawArrival(ULONG& arrival) {
    if (in().raw.empty()) return false;
    arrival = in().raw.front().arrival;
    return true;
}

bool translateInput() {
    InputState& is = in();
    if (is.raw.empty()) return false;
    Raw r = is.raw.front();
    is.raw.pop_front();
    is.translating = r.arrival;
    if (r.isKey) onKey(r.key);
    else onPointer(r.pointer);
    return true;
}

// A queue that goes takes the input state with it: the next program's queue starts with no
// button or key held and no click to double.
void clearInput() {
    State& s = st();
    s.inputQueue.clear();
    InputState& is = in();
    is.raw.clear();
    for (Button& b : is.buttons) b = Button{};
    is.chord = false;
    is.clicked = false;
    is.keysDown.clear();
    s.capture = 0;
    s.menuHold = 0;
}

void dropInputFor(HWND hwnd) {
    auto& q = st().inputQueue;
    for (auto it = q.begin(); it != q.end();) it = it->hwnd == hwnd ? q.erase(it) : it + 1;
}

void captureLost(HWND hwnd) {
    State& s = st();
    bool changed = false;
    if (s.capture && (s.capture == hwnd || isDescendant(s.capture, hwnd))) s.capture = 0, changed = true;
    if (s.menuHold && (s.menuHold == hwnd || isDescendant(s.menuHold, hwnd))) s.menuHold = 0, changed = true;
    if (changed) tellHost();
}

bool anyButtonDown() {
    const InputState& is = in();
    return is.buttons[1].down || is.buttons[2].down || is.buttons[3].down;
}

}  // namespace pm::core

namespace pm::input {

using namespace pm::core;

void pointer(const PointerEvent& event) {
    // The pointer is where the host says at once (WinQueryPointerPos); what the event means for
    // windows is decided when the program next reads its queue.
    world().pointer = event.pos;
    if (!st().hmq) return;
    Raw r;
    r.arrival = ++st().arrivals;
    r.pointer = event;
    if (!r.pointer.time) r.pointer.time = (ULONG)host().nowMs();  // when it happened, not when it is read
    in().raw.push_back(r);
}

void key(const KeyEvent& event) {
    if (!st().hmq) return;
    Raw r;
    r.arrival = ++st().arrivals;
    r.isKey = true;
    r.key = event;
    if (!r.key.time) r.key.time = (ULONG)host().nowMs();
    in().raw.push_back(r);
}

void forgetClicks() { in().clicked = false; }

HWND windowFromPoint(POINTL pos) {
    HWND h = hit(HWND_DESKTOP, pos.x, pos.y);
    return h ? h : HWND_DESKTOP;
}

void windowActivated(HWND hwnd) {
    if (!hwnd || !win(hwnd) || hwnd == HWND_DESKTOP) {
        deactivate();
        return;
    }
    HWND top = topLevelOf(hwnd);
    if (!top) return;
    if (hwnd == top) activate(top, true);
    else setFocusInternal(hwnd);
}

int addHook(Hook hook) {
    int t = in().nextHook++;
    in().hooks[t] = std::move(hook);
    return t;
}

void removeHook(int token) { in().hooks.erase(token); }

void setHotKeys(const std::vector<HotKey>& keys) {
    if (keys == in().hotKeys) return;
    in().hotKeys = keys;
    if (hasHost()) host().hotKeysChanged(keys);
}

const std::vector<HotKey>& hotKeys() { return in().hotKeys; }

void holdForMenu(HWND menu) {
    st().menuHold = win(menu) ? menu : 0;
    tellHost();
}

HWND menuHolder() { return win(st().menuHold) ? st().menuHold : NULLHANDLE; }

}  // namespace pm::input

using namespace pm::core;

BOOL WinSetCapture(HWND, HWND hwnd) {
    State& s = st();
    if (hwnd == NULLHANDLE) {
        s.capture = 0;
        tellHost();
        return TRUE;
    }
    Window* w = win(hwnd);
    if (!w || hwnd < firstWindowHandle || w->foreign) return FALSE;
    s.capture = hwnd;
    tellHost();
    return TRUE;
}

HWND WinQueryCapture(HWND) { return win(st().capture) ? st().capture : NULLHANDLE; }
