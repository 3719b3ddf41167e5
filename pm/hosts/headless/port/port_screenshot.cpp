// port_screenshot.cpp: `screenshot`: a PNG of one window or of the whole desktop, the headless
// one or the display's.
#include "hosts/headless/headless_host.h"
#include "hosts/headless/port/port_internal.h"
#include "pm/drives.h"
#include "pm/os2.h"

#include <cairo.h>

#include <vector>

namespace pm::port {

void registerPictureCommands() {
    registerCommand("screenshot", Kind::Inspect, Phase::Any, [](const json& req) {
        const std::string file = requireString(req, "file");
        HWND hwnd = HWND_DESKTOP;
        if (req.contains("hwnd") && !req["hwnd"].is_null()) hwnd = requireWindow(req, "hwnd");
        std::optional<std::string> absolute = pm::dos::absolutePlatformPath(file);
        std::optional<std::string> host = absolute ? pm::dos::hostPathFor(*absolute, true) : std::nullopt;
        if (!host) throw PortError("field 'file': " + shownValue(file) + " is no path the program's drives can hold");
        // What waits to be painted is painted first: the picture shows what the screen shows
        // once the program has drawn (a world command such as `syscolor` does not wait for it).
        HENUM e = WinBeginEnumWindows(HWND_DESKTOP);
        std::vector<HWND> tops;
        for (HWND h = WinGetNextWindow(e); h; h = WinGetNextWindow(e)) tops.push_back(h);
        WinEndEnumWindows(e);
        for (HWND h : tops)
            if (WinIsWindowVisible(h)) WinUpdateWindow(h);
        std::string error;
        if (DisplayDriver* display = displayDriver()) {
            LONG cx = 0, cy = 0;
            if (!display->screenshot(hwnd, *host, cx, cy, error)) throw PortError("screenshot: " + error);
            return json{{"file", *absolute}, {"cx", cx}, {"cy", cy}};
        }
        Picture picture = hwnd == HWND_DESKTOP ? headlessHost().desktopPicture() : headlessHost().windowPicture(hwnd, &error);
        if (!picture) throw PortError("screenshot: " + (error.empty() ? std::string("no picture") : error));
        if (!HeadlessHost::writePicture(picture.get(), *host, &error)) throw PortError("screenshot: " + error);
        return json{{"file", *absolute},
                    {"cx", cairo_image_surface_get_width(picture.get())},
                    {"cy", cairo_image_surface_get_height(picture.get())}};
    });
}

}  // namespace pm::port
