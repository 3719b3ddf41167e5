// selection.h: the desktop's clipboard. What the program's entry fields cut or copy is offered as
// the CLIPBOARD selection in UTF8_STRING; a paste takes the text of whoever owns it.
#pragma once

#include <xcb/xcb.h>

#include <functional>
#include <optional>
#include <string>

#include "hosts/x11/display.h"

namespace pm::x11 {

class Clipboard {
public:
    explicit Clipboard(Display& display);
    ~Clipboard();
    Clipboard(const Clipboard&) = delete;
    Clipboard& operator=(const Clipboard&) = delete;

    // The program copied `text` (UTF-8): it owns the clipboard from `time` on.
    void offer(const std::string& text, xcb_timestamp_t time);
    // The clipboard's text: the program's own while it owns it, else its owner's as UTF8_STRING,
    // waited for at most a second; other events that arrive meanwhile go to `keep` in order.
    // Nothing when there is no owner or it gives no text.
    std::optional<std::string> take(xcb_timestamp_t time, const std::function<void(xcb_generic_event_t*)>& keep);

    // Another program asks for the text, or has taken the clipboard over: true when the event was
    // about the program's clipboard.
    bool selectionRequest(const xcb_selection_request_event_t& e);
    bool selectionClear(const xcb_selection_clear_event_t& e);

private:
    std::optional<std::string> readReply();

    Display& display_;
    xcb_window_t window_ = XCB_NONE;  // owns the selection and receives conversions
    xcb_atom_t clipboard_ = XCB_NONE, targets_ = XCB_NONE, property_ = XCB_NONE, incr_ = XCB_NONE;
    bool owned_ = false;
    std::string text_;
};

}  // namespace pm::x11
