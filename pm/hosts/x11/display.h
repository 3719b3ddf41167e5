// display.h: the connection to the X server and what it tells once: the screen, its visual, the
// atoms the host speaks, the extensions (RandR for screen changes, XKB for the keyboard), whether
// a window manager runs, and the resolution.
#pragma once

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pm::x11 {

// The atom of `name` (made when the server has none yet); XCB_NONE when the server does not answer.
xcb_atom_t internAtom(xcb_connection_t* c, const char* name);

// Atoms beyond the EWMH set that xcb-ewmh interns.
struct Atoms {
    xcb_atom_t wmDeleteWindow = XCB_NONE;
    xcb_atom_t motifWmHints = XCB_NONE;
};

class Display {
public:
    // Connects to `name` ($DISPLAY when empty). Nothing (and the reason in `error`) when the
    // server cannot be reached or lacks what the host needs.
    static std::unique_ptr<Display> open(const std::string& name, std::string& error);
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    xcb_connection_t* conn() const { return conn_; }
    const std::string& name() const { return name_; }
    int fd() const { return xcb_get_file_descriptor(conn_); }
    // A connection that failed stays failed: every request on it is dropped.
    bool failed() const { return xcb_connection_has_error(conn_) != 0; }

    xcb_screen_t* screen() const { return screen_; }
    int screenNumber() const { return screenNumber_; }
    xcb_window_t root() const { return screen_->root; }
    xcb_visualtype_t* visual() const { return visual_; }
    uint8_t depth() const { return screen_->root_depth; }
    // The screen's size now (it changes with RandR).
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    void resized(int32_t width, int32_t height) {
        width_ = width;
        height_ = height;
    }
    xcb_ewmh_connection_t& ewmh() { return ewmh_; }
    const Atoms& atoms() const { return atoms_; }

    // RandR's first event code, when the server has the extension.
    std::optional<uint8_t> randrEvents() const { return randrEvents_; }

    // True while an EWMH window manager runs (its _NET_SUPPORTING_WM_CHECK window exists).
    // Asked again after the root's property changed (refreshWindowManager).
    bool hasWindowManager() const { return windowManager_; }
    void refreshWindowManager();

    // Dots per inch of the screen: the Xft.dpi resource, else from the screen's size.
    double resolution();

    // Every request sent reaches the server and every event it sent before is read.
    void sync();

    // The root's children in their stacking order, bottom first (none when the server fails).
    std::vector<xcb_window_t> rootChildren();

private:
    Display() = default;

    xcb_connection_t* conn_ = nullptr;
    std::string name_;
    xcb_screen_t* screen_ = nullptr;
    int screenNumber_ = 0;
    xcb_visualtype_t* visual_ = nullptr;
    xcb_ewmh_connection_t ewmh_{};
    bool ewmhReady_ = false;
    Atoms atoms_;
    std::optional<uint8_t> randrEvents_;
    bool windowManager_ = false;
    int32_t width_ = 0, height_ = 0;
};

// The Xft.dpi entry of a resource database text ("Xft.dpi:\t144\n"), when it holds a sensible one.
std::optional<double> xftDpiOf(std::string_view resources);
// The resolution of a screen `pixels` wide and `millimetres` wide; 96 when the size says nothing
// sensible. Rounded to whole dots, so that a screen of 95.9 dpi draws as 96.
double dpiFromSize(int pixels, int millimetres);

}  // namespace pm::x11
