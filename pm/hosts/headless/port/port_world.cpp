// port_world.cpp: the port's world commands (the machine the program runs on) and its inspection commands.
#include <sys/stat.h>

#include <cctype>
#include <ctime>
#include <fstream>
#include <sstream>
#include <vector>

#include "hosts/headless/headless_host.h"
#include "hosts/headless/port/names.h"
#include "hosts/headless/port/port_internal.h"
#include "pm/drives.h"
#include "pm/inspect.h"
#include "pm/os2.h"
#include "pm/world.h"

namespace pm::port {

namespace {

// The cast matters for bytes above 0x7F: toupper is defined for unsigned char values and EOF, and
// a negative char would be outside that.
std::string upper(std::string s) {
    for (char& c : s) c = (char)std::toupper((unsigned char)c);
    return s;
}

// The limits must themselves fit in a LONG; then the cast cannot change the value. The widest
// limits used here are INT32_MIN to INT32_MAX.
LONG requireLong(const json& req, const char* field, int64_t lo, int64_t hi) {
    return (LONG)requireIntIn(req, field, lo, hi);
}

// A named value that must carry one of the given prefixes ("SV_", "SYSCLR_"); a LONG.
LONG requirePrefixed(const json& req, const char* field, const char* prefix) {
    // rfind with position 0 looks at the start of the text only, so this is a "starts with" test.
    // A number or a missing field passes it and is left to requireNamedValue.
    if (req.contains(field) && req[field].is_string() && req[field].get<std::string>().rfind(prefix, 0) != 0)
        throw PortError(std::string("field '") + field + "': a " + prefix + "* name or a number");
    // The range reaches below zero because system colour indexes can be negative. Callers narrow
    // the value to their own table afterwards.
    return (LONG)requireNamedValue(req, field, INT32_MIN, INT32_MAX);
}

// 0xRRGGBB as a number or as a string "0xRRGGBB" / "#RRGGBB".
LONG requireColor(const json& req, const char* field) {
    // A text has to be one that colorFromText understands; every other kind of value goes through
    // the number check below, 0 to 16777215.
    if (req.contains(field) && req[field].is_string()) {
        std::optional<uint32_t> rgb = colorFromText(req[field].get<std::string>());
        if (!rgb) throw PortError(std::string("field '") + field + "': a colour is a number or \"0xRRGGBB\" or \"#RRGGBB\"");
        return (LONG)*rgb;
    }
    return requireLong(req, field, 0, 0xFFFFFF);
}

json presParamValue(ULONG id, const std::string& bytes) {
    // Colours are 4-byte RGB values; everything else (the font name) is text.
    if (id != PP_FONTNAMESIZE && bytes.size() == 4) {
        // Puts the bytes together lowest first: 00 00 FF 00 gives 0x00FF0000, which is 16711680.
        // Each goes through uint8_t, since a negative char would otherwise be sign-extended and
        // set all the higher bits.
        uint32_t v = (uint8_t)bytes[0] | ((uint32_t)(uint8_t)bytes[1] << 8) | ((uint32_t)(uint8_t)bytes[2] << 16) |
                     ((uint32_t)(uint8_t)bytes[3] << 24);
        // Passing through int32_t shows the value as a signed LONG, so four FF bytes give -1 and
        // not 4294967295.
        return (int64_t)(int32_t)v;
    }
    // Terminating zero bytes are stored with the text but are no part of it: "8.Helv" followed by
    // a zero is shown as "8.Helv".
    std::string text = bytes;
    while (!text.empty() && text.back() == '\0') text.pop_back();
    return text;
}

// After the end the program's own windows are gone, as its process is: what is left to look at
// is the other programs' windows.
bool leftByProgram(HWND hwnd) {
    // While the program runs nothing is held back, so `windows` and `window` show its own windows
    // too.
    if (!programEnded()) return false;
    inspect::WindowInfo info;
    // The desktop and the object window are exempt even if they carry the program's pid, because
    // they outlive it. A handle without window information gives false.
    return inspect::windowInfo(hwnd, info) && info.pid == inspect::ownPid() && hwnd != HWND_DESKTOP &&
           hwnd != HWND_OBJECT;
}

json switchListJson() {
    json entries = json::array();
    // Called twice: without a buffer it returns the number of entries, and the second call fills a
    // buffer made for that many.
    ULONG count = WinQuerySwitchList(1, nullptr, 0);
    if (count > 0) {
        // One entry more than counted is allowed for, which also covers padding between the
        // leading count and the array.
        std::vector<char> buf(sizeof(ULONG) + sizeof(SWENTRY) * count + sizeof(SWENTRY));
        auto* block = reinterpret_cast<SWBLOCK*>(buf.data());
        ULONG got = WinQuerySwitchList(1, block, (ULONG)buf.size());
        // Bounded by both counts: the list may have changed between the calls, and the buffer was
        // sized for the first count.
        for (ULONG i = 0; i < got && i < count; ++i) {
            const SWENTRY& e = block->aswentry[i];
            // The same rule that leftByProgram applies to windows: once the program has ended, its
            // own entries are left out.
            if (programEnded() && e.swctl.idProcess == inspect::ownPid()) continue;
            entries.push_back({{"handle", e.hswitch},
                               {"hwnd", e.swctl.hwnd},
                               {"pid", e.swctl.idProcess},
                               {"title", std::string(e.swctl.szSwtitle, strnlen(e.swctl.szSwtitle, sizeof e.swctl.szSwtitle))},
                               {"visibility", e.swctl.uchVisibility},
                               {"jump", e.swctl.fbJump},
                               {"programType", e.swctl.bProgType}});
        }
    }
    return json{{"entries", entries}};
}

}  // namespace

// The counterpart of parseClock. The virtual time is written as it stands, without a time zone,
// and the milliseconds are dropped.
std::string formatClock(int64_t ms) {
    // Rounds down for times before 1970 as well: -1 ms gives (-1 - 999) / 1000 = -1, which is
    // 23:59:59 on the last day of 1969. Plain division would give 0 and so show a moment that has
    // not come yet.
    time_t secs = (time_t)(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
    struct tm tm {};
    // gmtime_r, and timegm in parseClock, ignore the host's time zone, so the same text means the
    // same milliseconds on every machine.
    gmtime_r(&secs, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
    return buf;
}

// Gives whole seconds in milliseconds, so "1970-01-01T00:01:00" becomes 60000. On false, ms is
// left as the caller had it.
bool parseClock(const std::string& text, int64_t& ms) {
    struct tm tm {};
    int y, mo, d, h, mi, s;
    char tail;
    // Exactly six fields must be read. The last %c is there to catch a leftover:
    // "1995-01-05T09:05:00Z" fills seven and is refused, and a text without seconds fills fewer
    // than six.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6) return false;
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59 || y < 1970 || h < 0 || mi < 0 || s < 0)
        return false;
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    // timegm accepts days past the end of a month and rolls them over: 1995-02-31 becomes 3 March.
    // Turning the result back and comparing day and month reveals that.
    time_t t = timegm(&tm);
    struct tm back {};
    gmtime_r(&t, &back);
    if (back.tm_mday != d || back.tm_mon != mo - 1) return false;  // 31 February and the like
    ms = (int64_t)t * 1000;
    return true;
}

void registerWorldCommands() {
    registerCommand("screen", Kind::World, Phase::Setup, [](const json& req) {
        // Size and resolution are all checked before the world is touched, so a bad "dpi" does not
        // leave a new size behind.
        LONG cx = requireLong(req, "cx", 64, 32767), cy = requireLong(req, "cy", 64, 32767);
        double dpi = world().dpi;
        if (req.contains("dpi") && !req["dpi"].is_null()) {
            // Whole or fractional (Xft.dpi may be 110.5); the platform's own scale is 96.
            if (!req["dpi"].is_number()) throw PortError("field 'dpi': a number");
            dpi = req["dpi"].get<double>();
            // Written as "not inside" and not as "outside", so that a NaN, for which every
            // comparison is false, is refused too.
            if (!(dpi >= 48 && dpi <= 480)) throw PortError("field 'dpi': " + req["dpi"].dump() + " is outside 48 to 480");
        }
        world().cxScreen = cx;
        world().cyScreen = cy;
        world().dpi = dpi;
        return json::object();
    });
    registerCommand("sysvalue", Kind::World, Phase::Any, [](const json& req) {
        LONG sv = requirePrefixed(req, "name", "SV_");
        // The value becomes an index into the table, and the name check alone does not bound it: a
        // number may be given instead, and SV_CSYSVALUES is the first index past the end.
        if (sv < 0 || sv >= SV_CSYSVALUES) throw PortError("field 'name': no system value");
        LONG value = requireLong(req, "value", INT32_MIN, INT32_MAX);
        world().sysValues[sv] = value;
        return json::object();
    });
    registerCommand("syscolor", Kind::World, Phase::Any, [](const json& req) {
        LONG clr = requirePrefixed(req, "name", "SYSCLR_");
        // Both ends are valid colours; `syscolors` lists the same range.
        if (clr < SYSCLR_SHADOWHILITEBGND || clr > SYSCLR_HELPHILITE) throw PortError("field 'name': no system colour");
        LONG rgb = requireColor(req, "value");
        // As the system's colour palette sets it: every window hears of it and shows the change.
        const LONG entry[2] = {clr, rgb};
        WinSetSysColors(HWND_DESKTOP, 0, LCOLF_INDRGB, 0, 2, entry);
        return json::object();
    });
    registerCommand("font", Kind::World, Phase::Any, [](const json& req) {
        std::string name = requireString(req, "name");
        if (name.empty() || name.find('.') == std::string::npos) throw PortError("field 'name': a font is named like \"8.Helv\"");
        // The headless host measures text with this table.
        auto& fonts = headlessHost().fonts;
        // A known font starts from its present metrics, so leaving out "maxDescender" or
        // "aveCharWidth" keeps the old value; a new one starts from the defaults. The work is done
        // on a copy, stored once all fields have been accepted.
        FontMetricsEntry f = fonts.count(name) ? fonts[name] : FontMetricsEntry{};
        f.maxAscender = requireLong(req, "maxAscender", 0, 1000);
        f.lowerCaseAscent = requireLong(req, "lowerCaseAscent", 0, 1000);
        f.lowerCaseDescent = requireLong(req, "lowerCaseDescent", 0, 1000);
        if (req.contains("maxDescender") && !req["maxDescender"].is_null()) f.maxDescender = requireLong(req, "maxDescender", 0, 1000);
        if (req.contains("aveCharWidth") && !req["aveCharWidth"].is_null()) f.aveCharWidth = requireLong(req, "aveCharWidth", 0, 1000);
        fonts[name] = f;
        return json::object();
    });
    registerCommand("osversion", Kind::World, Phase::Any, [](const json& req) {
        // Both numbers are read before either is stored, so a bad "minor" does not leave a
        // half-changed version.
        LONG major = requireLong(req, "major", 0, 1000), minor = requireLong(req, "minor", 0, 1000);
        world().osMajor = (ULONG)major;
        world().osMinor = (ULONG)minor;
        return json::object();
    });
    registerCommand("env", Kind::World, Phase::Any, [](const json& req) {
        std::string name = requireString(req, "name");
        // A JSON text can carry a zero byte, at which a C string would end, so it is refused. A
        // '=' would move the border between name and value.
        if (name.empty() || name.find('=') != std::string::npos || name.find('\0') != std::string::npos)
            throw PortError("field 'name': an environment name is not empty and holds no '='");
        // An empty text is still a value and is passed on as one; a missing or null "value" takes
        // the other branch, which passes no value.
        if (req.contains("value") && !req["value"].is_null()) {
            std::string value = requireString(req, "value");
            setEnv(name, &value);
        } else {
            setEnv(name, nullptr);
        }
        return json::object();
    });
    registerCommand("drive", Kind::World, Phase::Any, [](const json& req) {
        std::string letter = requireString(req, "letter");
        if (letter.size() != 1 || !std::isalpha((unsigned char)letter[0])) throw PortError("field 'letter': one letter A to Z");
        std::string path = requireString(req, "path");
        struct stat sb;
        // The tests run from left to right, so stat is asked about absolute paths only. It follows
        // symbolic links, so a link to a directory is accepted.
        if (path.empty() || path[0] != '/' || ::stat(path.c_str(), &sb) != 0 || !S_ISDIR(sb.st_mode))
            throw PortError("field 'path': " + shownValue(path) + " is no host directory");
        // The key is in upper case, so "c" and "C" are the same drive, and giving a letter again
        // replaces its directory.
        world().drives[(char)std::toupper((unsigned char)letter[0])] = path;
        return json::object();
    });
    registerCommand("cwd", Kind::World, Phase::Setup, [](const json& req) {
        std::string path = requireString(req, "path");
        if (path.size() < 2 || path[1] != ':') throw PortError("field 'path': a drive and directory (\"C:\\\\\")");
        // The path is made absolute first, because the later steps take the drive letter from its
        // first character and the directory from its third on.
        auto absolute = pm::dos::absolutePlatformPath(path);
        if (!absolute || !pm::dos::driveDirectory((*absolute)[0])) throw PortError("field 'path': the drive is not mapped");
        // The drive being mapped is not enough: the directory must exist on the host too, or the
        // program would start in a place it cannot list.
        auto host = pm::dos::hostPathFor(*absolute, false);
        struct stat sb;
        if (!host || ::stat(host->c_str(), &sb) != 0 || !S_ISDIR(sb.st_mode))
            throw PortError("field 'path': " + shownValue(path) + " is no directory on its drive");
        // Drives are numbered from A = 1, so C gives 'C' - 'A' + 1 = 3. This relies on the
        // absolute path having an upper case letter.
        world().currentDisk = (ULONG)((*absolute)[0] - 'A' + 1);
        // Stored without the drive, and the root as an empty text: "C:\OS2" is kept as "\OS2" and
        // "C:\" as "".
        world().currentDirs[(*absolute)[0]] = absolute->substr(2) == "\\" ? "" : absolute->substr(2);
        return json::object();
    });
    registerCommand("profile", Kind::World, Phase::Any, [](const json& req) {
        // Without "app" this is the inspection: the whole user profile.
        if (!req.contains("app")) return json{{"profile", world().profile}};
        std::string app = requireString(req, "app"), key = requireString(req, "key");
        // A missing or null "value" deletes the key; an empty text is stored like any other.
        if (req.contains("value") && !req["value"].is_null()) {
            // The right side is evaluated before the left, so a value that is no text throws
            // before the application or key is created.
            world().profile[app][key] = requireString(req, "value");
        } else {
            auto it = world().profile.find(app);
            // Deleting from an application that is not there is no error.
            if (it != world().profile.end()) {
                it->second.erase(key);
                // An application goes with its last key, so the inspection shows no empty ones.
                // The iterator must not be used after this.
                if (it->second.empty()) world().profile.erase(it);
            }
        }
        return json::object();
    });
    registerCommand("module", Kind::World, Phase::Any, [](const json& req) {
        // Upper case comes first, so that the comparison with ".DLL" also catches "pmspl.dll",
        // which is kept as PMSPL.
        std::string name = upper(requireString(req, "name"));
        // Kept as DosLoadModule looks it up: "PMSPL.DLL" is the module PMSPL.
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".DLL") == 0) name.resize(name.size() - 4);
        if (name.empty()) throw PortError("field 'name': empty");
        if (!req.contains("present") || !req["present"].is_boolean()) throw PortError("field 'present': missing or not true or false");
        // False is stored as an entry of its own: a module said to be absent differs from one
        // never mentioned.
        world().modulePresent[name] = req["present"].get<bool>();
        return json::object();
    });
    // Collects and checks the whole description in a local AppWindow; the window is opened at the
    // very end, so a refused request opens none.
    registerCommand("app", Kind::World, Phase::Any, [](const json& req) {
        AppWindow app;
        app.title = requireString(req, "title");
        app.x = requireLong(req, "x", -32768, 32767);
        app.y = requireLong(req, "y", -32768, 32767);
        app.cx = requireLong(req, "cx", 0, 32767);
        app.cy = requireLong(req, "cy", 0, 32767);
        // A missing pid becomes 0, which is let through by the check against the program's own
        // process.
        int64_t pid = optionalInt(req, "pid", 0);
        if (pid < 0 || pid > 0xFFFFFFF) throw PortError("field 'pid': out of range");
        if (pid != 0 && (PID)pid == inspect::ownPid()) throw PortError("field 'pid': that is the program's own process");
        app.pid = (PID)pid;
        if (req.contains("class") && !req["class"].is_null()) {
            app.className = requireString(req, "class");
            // Another program cannot make windows of this program's own classes.
            bool builtIn = !app.className.empty() && app.className[0] == '#';
            if (app.className.empty()) throw PortError("field 'class': empty");
            if (!builtIn && inspect::classRegistered(app.className))
                throw PortError("field 'class': \"" + shownValue(app.className) + "\" is a class of the program");
        }
        app.visible = optionalBool(req, "visible", true);
        // Without "state" the default of AppWindow stays; a text that is given must match one of
        // the four words exactly, in lower case.
        if (req.contains("state") && !req["state"].is_null()) {
            app.state = requireString(req, "state");
            if (app.state != "normal" && app.state != "minimized" && app.state != "maximized" && app.state != "hidden")
                throw PortError("field 'state': \"normal\", \"minimized\", \"maximized\" or \"hidden\"");
        }
        app.jumpable = optionalBool(req, "jumpable", true);
        app.listed = optionalBool(req, "listed", true);
        app.container = optionalBool(req, "container", false);
        app.bottom = optionalBool(req, "bottom", false);
        app.ignoresClose = optionalBool(req, "ignoresClose", false);
        HWND h = headlessHost().openApp(app);
        if (!h) throw PortError("app: the window could not be created");
        return json{{"hwnd", h}};
    });
    registerCommand("clock", Kind::World, Phase::Any, [](const json& req) {
        // Without "set" this is the inspection: the virtual time.
        if (req.contains("set")) {
            std::string text = requireString(req, "set");
            int64_t ms = 0;
            if (!parseClock(text, ms)) throw PortError("field 'set': a local time like \"1995-01-05T09:05:00\"");
            // Reached only when the text was a valid time, so a failed request does not move the
            // clock.
            headlessHost().setNowMs(ms);
        }
        // Read after the change, so the reply to "set" already shows the new time.
        int64_t now = host().nowMs();
        return json{{"time", formatClock(now)}, {"ms", now}};
    });
}

void registerInspectCommands() {
    registerCommand("windows", Kind::Inspect, Phase::Any, [](const json& req) {
        HWND parent = HWND_DESKTOP;
        bool every = true;
        if (req.contains("parent") && !req["parent"].is_null()) {
            int64_t p = requireInt(req, "parent");
            // The desktop's handle is accepted directly, and any other must pass requireWindow.
            // Naming the desktop is not the same as leaving "parent" out: the windows under the
            // object window are then not added.
            parent = p == HWND_DESKTOP ? HWND_DESKTOP : requireWindow(req, "parent");
            every = false;
        }
        std::vector<HWND> handles = inspect::windows(parent);
        if (every) {
            // Every window: after the desktop's tree, the windows kept under the object window
            // (submenus, object windows), with "parent": 2.
            std::vector<HWND> hidden = inspect::windows(HWND_OBJECT);
            handles.insert(handles.end(), hidden.begin(), hidden.end());
        }
        json list = json::array();
        for (HWND h : handles) {
            // Checked per window, since after the program's end other programs' windows are still
            // to be listed.
            if (leftByProgram(h)) continue;
            json w = windowJson(h);
            // A handle that windowJson cannot describe is left out here, while `window` reports it
            // as an error.
            if (!w.is_null()) list.push_back(std::move(w));
        }
        return json{{"windows", list}};
    });
    registerCommand("window", Kind::Inspect, Phase::Any, [](const json& req) {
        HWND h = requireWindow(req, "hwnd");
        // After the end, one of the program's own windows is answered as if the handle were
        // unknown, in line with its absence from `windows`.
        if (leftByProgram(h)) throw PortError("field 'hwnd': " + std::to_string(h) + " is no window");
        json w = windowJson(h);
        if (w.is_null()) throw PortError("field 'hwnd': no window");
        inspect::WindowInfo info;
        inspect::windowInfo(h, info);
        w["style"] = info.style;
        json pp = json::object();
        for (const auto& [id, bytes] : inspect::presParams(h)) {
            auto name = nameOfValue((int64_t)id, "PP_");
            // A parameter without a PP_ name gets its number as the key, written as text because
            // JSON keys are texts.
            pp[name ? *name : std::to_string(id)] = presParamValue(id, bytes);
        }
        w["presparams"] = pp;
        w["control"] = controlState(h);
        return w;
    });
    registerCommand("switchlist", Kind::Inspect, Phase::Any, [](const json&) { return switchListJson(); });
    registerCommand("syscolors", Kind::Inspect, Phase::Any, [](const json&) {
        json colors = json::object();
        for (LONG c = SYSCLR_SHADOWHILITEBGND; c <= SYSCLR_HELPHILITE; ++c) {
            auto name = nameOfValue(c, "SYSCLR_");
            // The colour numbers do not begin at 0, so the first one is subtracted:
            // SYSCLR_SHADOWHILITEBGND is at index 0 and the next at 1.
            colors[name ? *name : std::to_string(c)] = world().sysColors[(size_t)(c - SYSCLR_SHADOWHILITEBGND)];
        }
        return json{{"colors", colors}};
    });
    registerCommand("alarms", Kind::Inspect, Phase::Any, [](const json&) {
        json list = json::array();
        for (ULONG a : world().alarms) {
            auto name = nameOfValue(a, "WA_");
            // An alarm without a WA_ name is still listed, as its number, so the count and order
            // of the alarms hold.
            list.push_back(name ? json(*name) : json(a));
        }
        return json{{"alarms", list}};
    });
    registerCommand("files", Kind::Inspect, Phase::Any, [](const json& req) {
        std::string path = requireString(req, "path");
        // The path is one of the emulated machine's and is translated to the host's through the
        // drive mapping.
        auto host = pm::dos::hostPathFor(path, false);
        struct stat sb;
        // A path that leads nowhere is an ordinary answer, so a test can ask whether a file has
        // been written. Something that exists but is no regular file, such as a directory, is an
        // error.
        if (!host || ::stat(host->c_str(), &sb) != 0) return json{{"path", path}, {"exists", false}};
        if (!S_ISREG(sb.st_mode)) throw PortError("field 'path': " + shownValue(path) + " is no file");
        // Read in binary, so line ends and other bytes appear as the program wrote them.
        std::ifstream f(*host, std::ios::binary);
        std::ostringstream text;
        text << f.rdbuf();
        // Nanoseconds are cut to milliseconds: 250,000,000 ns adds 250. "mtime" shows whole
        // seconds, so compare "mtimeMs" when two writes are close together.
        int64_t mtimeMs = (int64_t)sb.st_mtim.tv_sec * 1000 + sb.st_mtim.tv_nsec / 1000000;
        return json{{"path", path}, {"exists", true}, {"text", text.str()}, {"size", (int64_t)sb.st_size},
                    {"mtime", formatClock(mtimeMs)}, {"mtimeMs", mtimeMs}};
    });
    registerCommand("timers", Kind::Inspect, Phase::Any, [](const json&) {
        json list = json::array();
        // The due time is given twice: "due" in milliseconds for comparing with the "ms" of
        // `clock`, and "dueTime" as readable text.
        for (const auto& t : inspect::timers())
            list.push_back({{"hwnd", t.hwnd}, {"id", t.id}, {"period", t.periodMs}, {"due", t.nextDueMs},
                            {"dueTime", formatClock(t.nextDueMs)}});
        return json{{"timers", list}};
    });
    registerCommand("focus", Kind::Inspect, Phase::Any, [](const json&) {
        // Focus and activation are asked for separately, because the focus is often on a control
        // inside the active window.
        return json{{"hwnd", WinQueryFocus(HWND_DESKTOP)}, {"active", WinQueryActiveWindow(HWND_DESKTOP)}};
    });
}

// The commands of registerSystemCommands and registerSessionCommands are not registered here; they
// need calls of their own.
void registerCoreCommands() {
    registerWorldCommands();
    registerInspectCommands();
    registerActionCommands();
    registerPictureCommands();
}

}  // namespace pm::port
