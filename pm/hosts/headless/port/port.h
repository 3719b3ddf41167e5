// port.h: the test port: one JSON request per line in, one JSON answer per line out,
// driving the program on the headless host. Subsystems add their commands here.
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "pm/pmtypes.h"

namespace pm::port {

using json = nlohmann::json;

// A request that cannot be carried out: answered {"ok": false, "error": what()}, nothing changed.
struct PortError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// World: sets up the machine (most also work while running); answered at once.
// Inspect: reads state; answered at once.
// Action: what a user or the system does; answered once the program has settled, with "modal".
enum class Kind { World, Inspect, Action };
// Setup commands only before `start`; Running only after it; Any in both.
enum class Phase { Setup, Running, Any };

// A handler gets the whole request and returns the answer's fields (without "ok", "id", "modal").
using Handler = std::function<json(const json& request)>;
void registerCommand(const std::string& name, Kind kind, Phase phase, Handler handler);

// Field helpers: each throws PortError with a clear message when the field is missing or mistyped.
int64_t requireInt(const json& req, const char* field);
// An integer within `lo` to `hi` (the range of the type it goes into).
int64_t requireIntIn(const json& req, const char* field, int64_t lo, int64_t hi);
std::string requireString(const json& req, const char* field);
HWND requireWindow(const json& req, const char* field);  // must name an existing window
bool optionalBool(const json& req, const char* field, bool fallback);
int64_t optionalInt(const json& req, const char* field, int64_t fallback);
// A message, style, flag or presentation-parameter name as the platform spells it, or a number:
// any 32-bit value, signed or not, or within `lo` to `hi` when the field's type is narrower.
ULONG requireNamedValue(const json& req, const char* field);
int64_t requireNamedValue(const json& req, const char* field, int64_t lo, int64_t hi);
// A colour given as text, in the two forms the port takes: "0xRRGGBB" or "#RRGGBB" (six hex
// digits); nothing for any other text (a bare "100" is no colour).
std::optional<uint32_t> colorFromText(const std::string& text);
// A field's value as an error text shows it: control characters (a NUL among them) as \xNN,
// so that nothing in the value cuts the text short.
std::string shownValue(const std::string& value);

// The window as `windows` reports it.
json windowJson(HWND hwnd);

// The program the port starts with `start`: its main function.
using ProgramMain = int (*)(int argc, char** argv);

// Serves requests from `in` until end of input; returns the program's exit status (0 if never started).
int run(std::istream& in, std::ostream& out, ProgramMain program);
// The program's main under the port on standard input and output: answers get standard output
// to themselves (anything else printed there goes to standard error). Returns the exit status.
int runHeadless(int argc, char** argv, ProgramMain program);

// A display host as the port drives it. main hands it over (the X11 host), so that the port needs
// none of its headers; the hosts are the ones main chose.
class DisplayDriver {
public:
    virtual ~DisplayDriver() = default;
    // From now on the host calls `settled` whenever the program waits with nothing to do, once it
    // has taken in everything the display sent until then and before it blocks (true: the port
    // gave the program something to do, so the host does not block), and `dispatched` after every
    // dispatched message. Empty functions end it.
    virtual void drive(std::function<bool()> settled, std::function<void()> dispatched) = 0;
    // The program has ended: what it left undone on the display (its windows going) is done now,
    // for the port goes on answering without it.
    virtual void programEnded() {}
    // `screenshot` on the display: a PNG at `hostFile` of the whole screen as the server shows it
    // (HWND_DESKTOP), or of one of the program's windows with its children as the program drew
    // it. False, and why in `error`, when there is none.
    virtual bool screenshot(HWND hwnd, const std::string& hostFile, LONG& cx, LONG& cy, std::string& error) = 0;
};
// The port on standard input and output while the program runs on a display: the same requests
// and answers; input goes through the layer's input entry as on the headless host, requests are
// read as they arrive (standard input joins the host's wait), and what only the in-memory desktop
// has (`screen`, `app`, `clock`, `advance`, `sessionwindow`, `font`) is refused. Returns the
// program's exit status.
int runOnDisplay(DisplayDriver& display, ProgramMain program);

// The state of a control for `window` ("check", "textLimit", "items", "selection", "value",
// "limits", "default" ... as fits the control), or null for a window that is no control.
// An ES_UNREADABLE entry field never reports its text.
json controlState(HWND hwnd);

// Registration of each subsystem's commands; run() calls them all once.
void registerCoreCommands();
void registerMenuCommands();
void registerControlCommands();
void registerSystemCommands();
// Program starts and WPS objects: apptype, wps, sessionwindow, sessions.
void registerSessionCommands();
// Drag and drop: drop.
void registerDragCommands();

}  // namespace pm::port
