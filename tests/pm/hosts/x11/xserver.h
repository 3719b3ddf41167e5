// xserver.h: an X server of the test's own (Xvfb on a free display), optionally with openbox,
// a connection to look at it, and waits on its state with a bounded timeout.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <cairo.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace x11test {

inline pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv, int keepFd = -1,
                   bool quiet = true) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (quiet) {
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    }
    (void)keepFd;
    std::vector<std::string> argStore = args;
    std::vector<char*> argv;
    for (auto& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e) envStore.push_back(*e);
    for (const auto& e : extraEnv) envStore.push_back(e);
    std::vector<char*> envp;
    for (auto& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    int rc = ::posix_spawnp(&pid, argStore[0].c_str(), &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) throw std::runtime_error("cannot start " + argStore[0]);
    return pid;
}

// Ends a child: SIGTERM, then SIGKILL if it has not ended within a second.
inline void stopChild(pid_t pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        int st;
        if (::waitpid(pid, &st, WNOHANG) == pid) return;
        ::poll(nullptr, 0, 5);
    }
    ::kill(pid, SIGKILL);
    int st;
    ::waitpid(pid, &st, 0);
}

// Runs a command to its end (xdotool); its exit status.
inline int run(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv) {
    pid_t pid = spawn(args, extraEnv);
    int st = 0;
    ::waitpid(pid, &st, 0);
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// How long openbox may take to start and take on a window: a loaded machine running the
// sanitizer build takes seconds, and a wait ends as soon as it has.
constexpr int kWindowManagerStartMs = 30000;

class XServer {
public:
    struct Options {
        int width = 1024, height = 768;
        bool windowManager = false;  // openbox
        int dpi = 96;                // the screen's size in millimetres says so
        std::string resources;       // the root's RESOURCE_MANAGER ("Xft.dpi:\t192\n"), set first
    };

    XServer() : XServer(Options{}) {}
    explicit XServer(Options options) : options_(options) {
        int fds[2];
        if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
        // The server writes its display number to the descriptor once it is ready.
        const std::string screen = std::to_string(options.width) + "x" + std::to_string(options.height) + "x24";
        xvfb_ = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp",
                       "-dpi", std::to_string(options.dpi), "-nocursor"},
                      {}, fds[1]);
        ::close(fds[1]);
        std::string number;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (number.empty() || number.back() != '\n') {
            int left = leftMs(deadline);
            pollfd p{fds[0], POLLIN, 0};
            if (left <= 0 || ::poll(&p, 1, left) <= 0) break;
            char buf[32];
            ssize_t n = ::read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            number.append(buf, (size_t)n);
        }
        ::close(fds[0]);
        if (number.empty() || number.back() != '\n') {
            stopChild(xvfb_);
            throw std::runtime_error("Xvfb did not start");
        }
        number.pop_back();
        name_ = ":" + number;
        conn_ = xcb_connect(name_.c_str(), nullptr);
        if (xcb_connection_has_error(conn_)) throw std::runtime_error("cannot connect to " + name_);
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data;
        // The test hears of the root's children and properties, to wait on them.
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(conn_, root(), XCB_CW_EVENT_MASK, &mask);
        // The resource database a desktop's settings tool (xrdb) leaves on the root.
        if (!options.resources.empty())
            xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, root(), XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 8,
                                (uint32_t)options.resources.size(), options.resources.data());
        std::free(xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr));
        if (options.windowManager) {
            try {
                startWindowManager();
            } catch (...) {
                // No destructor runs for a constructor that throws: what it started goes here.
                stopWindowManager();
                xcb_disconnect(conn_);
                conn_ = nullptr;
                stopChild(xvfb_);
                throw;
            }
        }
    }

    ~XServer() {
        stopWindowManager();
        if (conn_) xcb_disconnect(conn_);
        stopChild(xvfb_);
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const std::string& name() const { return name_; }
    std::string env() const { return "DISPLAY=" + name_; }
    xcb_connection_t* conn() const { return conn_; }
    xcb_window_t root() const { return screen_->root; }
    int width() const { return options_.width; }
    int height() const { return options_.height; }

    // Kills the server, as when a session ends under a program.
    void kill() {
        stopWindowManager();
        stopChild(xvfb_);
        xvfb_ = -1;
    }

    // Openbox has started once it takes on a window: it names its check window and loads its
    // theme before it manages what is there and starts taking requests.
    void startWindowManager() {
        wm_ = spawn({"openbox", "--sm-disable"}, {env()});
        if (!waitFor([&] { return windowManagerRuns(); }, kWindowManagerStartMs)) throw std::runtime_error("openbox did not start");
        xcb_window_t probe = xcb_generate_id(conn_);
        xcb_create_window(conn_, XCB_COPY_FROM_PARENT, probe, root(), 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        bool managed = waitFor(
            [&] {
                // A map request lost during the start is made again.
                xcb_map_window(conn_, probe);
                xcb_flush(conn_);
                for (uint32_t w : cardinals(root(), "_NET_CLIENT_LIST"))
                    if (w == probe) return true;
                return false;
            },
            kWindowManagerStartMs);
        xcb_destroy_window(conn_, probe);
        xcb_flush(conn_);
        // Gone from the list again (windows of other programs may be on it already).
        auto probeListed = [&] {
            for (uint32_t w : cardinals(root(), "_NET_CLIENT_LIST"))
                if (w == probe) return true;
            return false;
        };
        if (!managed || !waitFor([&] { return !probeListed(); }, kWindowManagerStartMs))
            throw std::runtime_error("openbox did not take on a window");
    }
    void stopWindowManager() {
        stopChild(wm_);
        wm_ = -1;
    }

    bool windowManagerRuns() {
        auto w = cardinals(root(), atom("_NET_SUPPORTING_WM_CHECK"));
        return !w.empty() && w[0] != 0;
    }

    // Waits until `done` holds, re-checking whenever the server reports something (and at least
    // every 25 ms, for what it does not report to this connection); false after `timeoutMs`.
    bool waitFor(const std::function<bool()>& done, int timeoutMs = 10000) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            if (done()) return true;
            int left = leftMs(deadline);
            if (left <= 0) return false;
            pollfd p{xcb_get_file_descriptor(conn_), POLLIN, 0};
            ::poll(&p, 1, std::min(left, 25));
            while (xcb_generic_event_t* e = xcb_poll_for_event(conn_)) std::free(e);
        }
    }

    xcb_atom_t atom(const char* name) {
        auto* r = xcb_intern_atom_reply(conn_, xcb_intern_atom(conn_, 0, (uint16_t)std::strlen(name), name), nullptr);
        xcb_atom_t a = r ? r->atom : XCB_NONE;
        std::free(r);
        return a;
    }

    // A 32-bit property (CARDINAL, ATOM, WINDOW) as numbers; empty when absent.
    std::vector<uint32_t> cardinals(xcb_window_t w, xcb_atom_t property) {
        auto* r = xcb_get_property_reply(conn_, xcb_get_property(conn_, 0, w, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
                                         nullptr);
        std::vector<uint32_t> out;
        if (r && r->format == 32) {
            auto* v = static_cast<uint32_t*>(xcb_get_property_value(r));
            out.assign(v, v + xcb_get_property_value_length(r) / 4);
        }
        std::free(r);
        return out;
    }
    std::vector<uint32_t> cardinals(xcb_window_t w, const char* property) { return cardinals(w, atom(property)); }

    std::string text(xcb_window_t w, const char* property) {
        auto* r = xcb_get_property_reply(conn_, xcb_get_property(conn_, 0, w, atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 4096),
                                         nullptr);
        std::string out;
        if (r && r->format == 8)
            out.assign(static_cast<const char*>(xcb_get_property_value(r)), (size_t)xcb_get_property_value_length(r));
        std::free(r);
        return out;
    }

    bool hasAtom(xcb_window_t w, const char* property, const char* value) {
        xcb_atom_t a = atom(value);
        for (uint32_t v : cardinals(w, property))
            if (v == a) return true;
        return false;
    }

    // Top-level client windows of a program, found by WM_CLASS "pelorus" anywhere under the root
    // (a window manager puts them into frames).
    std::vector<xcb_window_t> pelorusWindows() {
        std::vector<xcb_window_t> out;
        collect(root(), out, 0);
        return out;
    }

    struct Geometry {
        int x = 0, y = 0, width = 0, height = 0;
        bool viewable = false;
        bool overrideRedirect = false;
    };
    // Where a window is on the root and whether it shows.
    Geometry geometry(xcb_window_t w) {
        Geometry g;
        auto* a = xcb_get_window_attributes_reply(conn_, xcb_get_window_attributes(conn_, w), nullptr);
        if (!a) return g;
        g.viewable = a->map_state == XCB_MAP_STATE_VIEWABLE;
        g.overrideRedirect = a->override_redirect;
        std::free(a);
        auto* r = xcb_get_geometry_reply(conn_, xcb_get_geometry(conn_, w), nullptr);
        auto* t = xcb_translate_coordinates_reply(conn_, xcb_translate_coordinates(conn_, w, root(), 0, 0), nullptr);
        if (r) g.width = r->width, g.height = r->height;
        if (t) g.x = t->dst_x, g.y = t->dst_y;
        std::free(r);
        std::free(t);
        return g;
    }

    // The viewable window of ours whose _NET_WM_NAME is `title`.
    std::optional<xcb_window_t> windowTitled(const std::string& title) {
        for (xcb_window_t w : pelorusWindows())
            if (text(w, "_NET_WM_NAME") == title && geometry(w).viewable) return w;
        return std::nullopt;
    }
    // The viewable override-redirect windows of ours (open menus).
    std::vector<xcb_window_t> openMenus() {
        std::vector<xcb_window_t> out;
        for (xcb_window_t w : pelorusWindows()) {
            Geometry g = geometry(w);
            if (g.viewable && g.overrideRedirect) out.push_back(w);
        }
        return out;
    }

    // The whole screen as the server shows it (GetImage of the root), as a 24-bit image.
    cairo_surface_t* screenshot() {
        auto* r = xcb_get_image_reply(
            conn_, xcb_get_image(conn_, XCB_IMAGE_FORMAT_Z_PIXMAP, root(), 0, 0, (uint16_t)width(), (uint16_t)height(), ~0u),
            nullptr);
        if (!r) return nullptr;
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width(), height());
        cairo_surface_flush(s);
        unsigned char* dst = cairo_image_surface_get_data(s);
        const int stride = cairo_image_surface_get_stride(s);
        const uint8_t* src = xcb_get_image_data(r);
        const int srcStride = xcb_get_image_data_length(r) / height();
        for (int y = 0; y < height(); ++y) std::memcpy(dst + y * stride, src + y * srcStride, (size_t)width() * 4);
        cairo_surface_mark_dirty(s);
        std::free(r);
        return s;
    }

    // Gives each keysym a key code of its own that has none yet, as a keyboard with those keys
    // would (so that xdotool types them without remapping a key for each one as it goes, which
    // races with a client reading the keymap). False when there is no free key code.
    bool addKeysyms(const std::vector<uint32_t>& keysyms) {
        const xcb_setup_t* setup = xcb_get_setup(conn_);
        const uint8_t first = setup->min_keycode, count = (uint8_t)(setup->max_keycode - setup->min_keycode + 1);
        auto* map = xcb_get_keyboard_mapping_reply(conn_, xcb_get_keyboard_mapping(conn_, first, count), nullptr);
        if (!map) return false;
        const int per = map->keysyms_per_keycode;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
        size_t next = 0;
        for (int k = count - 1; k >= 0 && next < keysyms.size(); --k) {
            bool free = true;
            for (int i = 0; i < per; ++i) free = free && syms[k * per + i] == 0;
            if (!free) continue;
            std::vector<xcb_keysym_t> row(per, 0);
            row[0] = keysyms[next];
            if (per > 1) row[1] = keysyms[next];
            xcb_change_keyboard_mapping(conn_, 1, (xcb_keycode_t)(first + k), (uint8_t)per, row.data());
            ++next;
        }
        std::free(map);
        std::free(xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr));
        return next == keysyms.size();
    }

    // The screen takes a new size through RandR, as a display settings tool sets it. False when
    // the server refuses.
    bool resize(uint16_t width, uint16_t height) {
        xcb_connection_t* c = conn_;
        std::free(xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 5), nullptr));
        auto* res = xcb_randr_get_screen_resources_reply(c, xcb_randr_get_screen_resources(c, root()), nullptr);
        if (!res || !xcb_randr_get_screen_resources_crtcs_length(res) || !xcb_randr_get_screen_resources_outputs_length(res)) {
            std::free(res);
            return false;
        }
        xcb_randr_crtc_t crtc = xcb_randr_get_screen_resources_crtcs(res)[0];
        xcb_randr_output_t output = xcb_randr_get_screen_resources_outputs(res)[0];
        xcb_randr_mode_info_t mode{};
        mode.width = width;
        mode.height = height;
        mode.htotal = width;
        mode.vtotal = height;
        mode.dot_clock = (uint32_t)width * height * 60;
        const std::string modeName = std::to_string(width) + "x" + std::to_string(height);
        mode.name_len = (uint16_t)modeName.size();
        auto* made = xcb_randr_create_mode_reply(c, xcb_randr_create_mode(c, root(), mode, mode.name_len, modeName.c_str()),
                                                 nullptr);
        bool ok = made != nullptr;
        if (ok) {
            xcb_randr_add_output_mode(c, output, made->mode);
            auto* set = xcb_randr_set_crtc_config_reply(
                c, xcb_randr_set_crtc_config(c, crtc, XCB_CURRENT_TIME, res->config_timestamp, 0, 0, made->mode,
                                             XCB_RANDR_ROTATION_ROTATE_0, 1, &output),
                nullptr);
            ok = set && set->status == XCB_RANDR_SET_CONFIG_SUCCESS;
            std::free(set);
            ok = ok && !xcb_request_check(c, xcb_randr_set_screen_size_checked(c, root(), width, height, width * 254 / 960,
                                                                               height * 254 / 960));
        }
        std::free(made);
        std::free(res);
        return ok;
    }

    // xdotool on this display: "mousemove 10 10 click 1", as separate words.
    int xdotool(const std::vector<std::string>& words) {
        std::vector<std::string> args{"xdotool"};
        args.insert(args.end(), words.begin(), words.end());
        return run(args, {env()});
    }

private:
    static int leftMs(std::chrono::steady_clock::time_point deadline) {
        return (int)std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    }

    void collect(xcb_window_t w, std::vector<xcb_window_t>& out, int depth) {
        if (depth > 3) return;
        auto* r = xcb_query_tree_reply(conn_, xcb_query_tree(conn_, w), nullptr);
        if (!r) return;
        xcb_window_t* kids = xcb_query_tree_children(r);
        std::vector<xcb_window_t> children(kids, kids + xcb_query_tree_children_length(r));
        std::free(r);
        for (xcb_window_t c : children) {
            std::string cls = text(c, "WM_CLASS");
            if (cls.rfind("pelorus", 0) == 0) out.push_back(c);
            else collect(c, out, depth + 1);
        }
    }

    Options options_;
    pid_t xvfb_ = -1;
    pid_t wm_ = -1;
    std::string name_;
    xcb_connection_t* conn_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
};

}  // namespace x11test
