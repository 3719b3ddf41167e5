// selection.cpp: the CLIPBOARD selection as the program's clipboard on the desktop (ICCCM).
#include "hosts/x11/selection.h"

#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "pmdraw/encoding.h"

namespace pm::x11 {

namespace {

// A paste waits this long for the owner's answer.
constexpr int kConvertTimeoutMs = 1000;
// Texts beyond this size come in pieces (INCR); an entry field takes far less, so such a text is
// not taken.
constexpr uint32_t kMaxTextBytes = 1 << 18;

}  // namespace

Clipboard::Clipboard(Display& display) : display_(display) {
    xcb_connection_t* c = display_.conn();
    clipboard_ = internAtom(c, "CLIPBOARD");
    targets_ = internAtom(c, "TARGETS");
    property_ = internAtom(c, "PELORUS_CLIPBOARD");
    incr_ = internAtom(c, "INCR");
    window_ = xcb_generate_id(c);
    // The value for override-redirect: a window manager leaves such a window alone. It is
    // input-only and is not mapped here, serving just as an address for the selection.
    const uint32_t values[] = {1};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, display_.root(), -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, values);
}

Clipboard::~Clipboard() {
    // Destroying the window also ends its ownership of the selection on the server. On a failed
    // connection there is nobody to tell.
    if (!display_.failed()) xcb_destroy_window(display_.conn(), window_);
}

void Clipboard::offer(const std::string& text, xcb_timestamp_t time) {
    if (display_.failed()) return;
    // Repaired once here, so both a local paste and selectionRequest hand out valid UTF-8.
    text_ = draw::repairUtf8(text);
    // At once: another program may ask before the program next waits.
    xcb_set_selection_owner(display_.conn(), window_, clipboard_, time);
    xcb_flush(display_.conn());
    owned_ = true;
}

std::optional<std::string> Clipboard::take(xcb_timestamp_t time, const std::function<void(xcb_generic_event_t*)>& keep) {
    // Asking the server would send the request back to this program, and the loop below passes
    // requests to `keep` instead of answering them.
    if (owned_) return text_;
    xcb_connection_t* c = display_.conn();
    if (display_.failed()) return std::nullopt;
    auto* owner = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard_), nullptr);
    const bool someone = owner && owner->owner != XCB_NONE;
    std::free(owner);
    if (!someone) return std::nullopt;
    // Removes what an earlier conversion may have left, so that readReply does not take it for
    // this answer.
    xcb_delete_property(c, window_, property_);
    xcb_convert_selection(c, window_, clipboard_, display_.ewmh().UTF8_STRING, property_, time);
    xcb_flush(c);
    // Fixed once, so other events do not prolong the wait: one arriving after 400 ms leaves 600
    // ms.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kConvertTimeoutMs);
    for (;;) {
        // Empties xcb's queue before each poll, since events already read from the socket would
        // not make the descriptor readable again.
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            if ((e->response_type & 0x7f) == XCB_SELECTION_NOTIFY) {
                const auto* n = reinterpret_cast<const xcb_selection_notify_event_t*>(e);
                if (n->requestor == window_ && n->selection == clipboard_) {
                    // An owner that refuses the conversion names no property. The answer is noted
                    // before the event it points into is freed.
                    const bool given = n->property != XCB_NONE;
                    std::free(e);
                    return given ? readReply() : std::nullopt;
                }
            }
            // The event is not freed here: `keep` takes it over, including selection notices that
            // belong to someone else.
            keep(e);
        }
        // Checked before polling, because a broken connection can make poll return at once and the
        // loop would spin until the deadline.
        if (display_.failed()) return std::nullopt;
        const int left = (int)std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) return std::nullopt;
        pollfd p{display_.fd(), POLLIN, 0};
        ::poll(&p, 1, left);
    }
}

std::optional<std::string> Clipboard::readReply() {
    xcb_connection_t* c = display_.conn();
    // The length counts 32-bit units, so 262144 bytes are asked for as 65536. The delete flag
    // takes effect only when the value was read to its end, hence the separate delete below for a
    // longer one.
    auto* r = xcb_get_property_reply(c, xcb_get_property(c, 1, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, 0, kMaxTextBytes / 4),
                                     nullptr);
    std::optional<std::string> text;
    // An empty UTF-8 property still gives a text, an empty one, which callers can tell from no
    // text at all.
    if (r && r->format == 8 && r->type == display_.ewmh().UTF8_STRING && r->bytes_after == 0)
        text = draw::repairUtf8(std::string(static_cast<const char*>(xcb_get_property_value(r)),
                                            (size_t)xcb_get_property_value_length(r)));
    // A text in pieces (INCR) or of another type is not taken; the property goes either way.
    if (r && (r->type == incr_ || r->bytes_after != 0)) xcb_delete_property(c, window_, property_);
    std::free(r);
    return text;
}

bool Clipboard::selectionRequest(const xcb_selection_request_event_t& e) {
    // False leaves the event to the caller; from here on the requestor gets an answer, even if it
    // is a refusal.
    if (e.owner != window_ || e.selection != clipboard_) return false;
    xcb_connection_t* c = display_.conn();
    // An old client names no property: the target's name is the property then.
    const xcb_atom_t property = e.property == XCB_NONE ? e.target : e.property;
    const xcb_atom_t utf8 = display_.ewmh().UTF8_STRING;
    bool given = false;
    // TARGETS asks which forms are on offer: the answer is the list of two atoms, TARGETS itself
    // and UTF8_STRING. As with the text below, the property is written before the notice that
    // tells the requestor to read it.
    if (owned_ && e.target == targets_) {
        const xcb_atom_t offered[] = {targets_, utf8};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, e.requestor, property, XCB_ATOM_ATOM, 32, 2, offered);
        given = true;
    } else if (owned_ && e.target == utf8) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, e.requestor, property, utf8, 8, (uint32_t)text_.size(), text_.data());
        given = true;
    }
    // xcb_send_event reads a full 32 bytes, while the notice structure is shorter; the zeroed
    // buffer supplies the rest.
    char event[32] = {0};
    xcb_selection_notify_event_t n{};
    n.response_type = XCB_SELECTION_NOTIFY;
    n.time = e.time;
    n.requestor = e.requestor;
    n.selection = e.selection;
    n.target = e.target;
    // No property means refusal: the target is unsupported, or the program no longer owns the
    // clipboard.
    n.property = given ? property : XCB_NONE;
    std::memcpy(event, &n, sizeof n < sizeof event ? sizeof n : sizeof event);
    xcb_send_event(c, 0, e.requestor, XCB_EVENT_MASK_NO_EVENT, event);
    return true;
}

bool Clipboard::selectionClear(const xcb_selection_clear_event_t& e) {
    if (e.owner != window_ || e.selection != clipboard_) return false;
    // From now on take() asks the new owner instead of returning the stored text.
    owned_ = false;
    // Overwritten first, since clear() resets the length and need not touch the old characters.
    text_.assign(text_.size(), '\0');
    text_.clear();
    return true;
}

}  // namespace pm::x11
