// xclient.cpp: a tiny X program for the X11 host's tests: one top-level window with the
// properties a test asks for, closing on WM_DELETE_WINDOW unless told to ignore it.
//
//   pelorus_xclient [--title T] [--geometry WxH+X+Y] [--machine NAME] [--no-pid]
//                   [--skip-taskbar] [--no-delete] [--ignore-close] [--count N]
//
// --machine names WM_CLIENT_MACHINE (default: this host's name); --no-pid leaves out _NET_WM_PID;
// --no-delete leaves WM_DELETE_WINDOW out of WM_PROTOCOLS; --ignore-close keeps the window
// open when asked to close; --count opens N windows titled "T 0", "T 1" ... (for benchmarks).
// The program ends when its windows are all closed, or on SIGTERM.
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

xcb_atom_t intern(xcb_connection_t* c, const char* name) {
    auto* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, (uint16_t)std::strlen(name), name), nullptr);
    xcb_atom_t a = r ? r->atom : XCB_NONE;
    std::free(r);
    return a;
}

void setText(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type, const std::string& text) {
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, property, type, 8, (uint32_t)text.size(), text.data());
}

}  // namespace

int main(int argc, char** argv) {
    std::string title = "xclient";
    int width = 200, height = 100, x = 50, y = 50, count = 1;
    char hostBuf[256] = {0};
    ::gethostname(hostBuf, sizeof hostBuf - 1);
    std::string machine = hostBuf;
    bool pid = true, skipTaskbar = false, deleteProtocol = true, ignoreClose = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--title") title = next();
        else if (a == "--geometry") std::sscanf(next().c_str(), "%dx%d+%d+%d", &width, &height, &x, &y);
        else if (a == "--machine") machine = next();
        else if (a == "--no-pid") pid = false;
        else if (a == "--skip-taskbar") skipTaskbar = true;
        else if (a == "--no-delete") deleteProtocol = false;
        else if (a == "--ignore-close") ignoreClose = true;
        else if (a == "--count") count = std::atoi(next().c_str());
        else {
            std::fprintf(stderr, "pelorus_xclient: unknown argument %s\n", a.c_str());
            return 2;
        }
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "pelorus_xclient: cannot open the display\n");
        return 1;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_atom_t utf8 = intern(c, "UTF8_STRING"), netName = intern(c, "_NET_WM_NAME"),
                     netPid = intern(c, "_NET_WM_PID"), protocols = intern(c, "WM_PROTOCOLS"),
                     deleteWindow = intern(c, "WM_DELETE_WINDOW"), netState = intern(c, "_NET_WM_STATE"),
                     skip = intern(c, "_NET_WM_STATE_SKIP_TASKBAR");
    std::vector<xcb_window_t> windows;
    for (int n = 0; n < count; ++n) {
        xcb_window_t w = xcb_generate_id(c);
        const uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_STRUCTURE_NOTIFY};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, (int16_t)x, (int16_t)y, (uint16_t)width,
                          (uint16_t)height, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
        const std::string name = count == 1 ? title : title + " " + std::to_string(n);
        setText(c, w, netName, utf8, name);
        setText(c, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, name);
        static const char wmClass[] = "xclient\0XClient";
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof wmClass, wmClass);
        if (!machine.empty()) setText(c, w, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, machine);
        if (pid) {
            const uint32_t p = (uint32_t)::getpid();
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, netPid, XCB_ATOM_CARDINAL, 32, 1, &p);
        }
        if (deleteProtocol) xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, protocols, XCB_ATOM_ATOM, 32, 1, &deleteWindow);
        if (skipTaskbar) xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, netState, XCB_ATOM_ATOM, 32, 1, &skip);
        // Where the program asked to be: a window manager keeps it there (WM_NORMAL_HINTS with a
        // user-given position and size).
        uint32_t hints[18] = {0};
        hints[0] = 1 | 2;  // USPosition | USSize
        hints[1] = (uint32_t)x, hints[2] = (uint32_t)y, hints[3] = (uint32_t)width, hints[4] = (uint32_t)height;
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
        xcb_map_window(c, w);
        windows.push_back(w);
    }
    xcb_flush(c);
    while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
        const uint8_t type = e->response_type & 0x7f;
        if (type == XCB_CLIENT_MESSAGE) {
            const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(e);
            if (m->type == protocols && m->data.data32[0] == deleteWindow && !ignoreClose) {
                xcb_destroy_window(c, m->window);
                xcb_flush(c);
            }
        } else if (type == XCB_DESTROY_NOTIFY) {
            const auto* d = reinterpret_cast<const xcb_destroy_notify_event_t*>(e);
            std::erase(windows, d->window);
            if (windows.empty()) {
                std::free(e);
                break;
            }
        }
        std::free(e);
    }
    xcb_disconnect(c);
    return 0;
}
