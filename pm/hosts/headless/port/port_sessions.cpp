// port_sessions.cpp: the port's commands of program starts and WPS objects: program types,
// objects the system knows, how started programs' windows appear, and every start made.
#include "hosts/headless/headless_sessions.h"
#include "hosts/headless/port/port.h"
#include "hosts/headless/port/port_internal.h"

namespace pm::port {

namespace {

// 24 * 3600 * 1000 is 86,400,000, one day in milliseconds, the most that either delay of
// `sessionwindow` may be.
constexpr int64_t maxDelayMs = 24LL * 3600 * 1000;

// Both ends belong to the range: with 0 to 32767, 32767 passes and 32768 is refused. The check is
// made on the 64-bit value, so callers may narrow the result afterwards.
int64_t requireRange(const json& req, const char* field, int64_t lo, int64_t hi) {
    int64_t v = requireInt(req, field);
    if (v < lo || v > hi)
        throw PortError(std::string("field '") + field + "': " + std::to_string(v) + " is outside " +
                        std::to_string(lo) + " to " + std::to_string(hi));
    return v;
}

// Stricter than an optional flag: a missing field is an error, and so are null, 0, 1 and "true",
// because only a JSON boolean passes.
bool requireBool(const json& req, const char* field) {
    if (!req.contains(field)) throw PortError(std::string("field '") + field + "': missing");
    if (!req[field].is_boolean()) throw PortError(std::string("field '") + field + "': not true or false");
    return req[field].get<bool>();
}

// An empty optional becomes null, while one that holds an empty string stays "", so a reader can
// tell "not given" from "given as empty".
template <typename T>
json orNull(const std::optional<T>& v) {
    return v ? json(*v) : json(nullptr);
}

// Both branches below fill the same set of keys and put null where a key does not apply to the
// call. A new key has to be added to both, or readers will find it in some records only.
json recordJson(const SessionRecord& r) {
    bool start = r.via == "WinStartApp" || r.via == "DosStartSession";
    bool started = r.error == 0;
    const SessionRequest& q = r.request;
    json e = {{"via", r.via}, {"cwd", r.cwd}, {"objectPath", orNull(r.objectPath)}, {"setup", orNull(r.setup)}};
    // Success is shown as null, not 0. For a start, pid and session go the other way: they hold
    // numbers on success and null on failure.
    e["error"] = started ? json(nullptr) : json(r.error);
    if (start) {
        e["title"] = q.title;
        e["executable"] = orNull(q.executable);
        e["programFile"] = orNull(r.programFile);
        e["parameters"] = q.parameters;
        e["directory"] = q.directory;
        e["environment"] = orNull(q.environment);
        e["category"] = q.category;
        e["state"] = q.state;
        e["options"] = q.options;
        // The record's via text chose this branch, but the request's own via decides which call's
        // fields are shown: visibility for WinStartApp, and related to control for
        // DosStartSession. The two have to name the same call.
        e["visibility"] = q.via == SessionRequest::Via::WinStartApp ? json(q.visibility) : json(nullptr);
        bool dos = q.via == SessionRequest::Via::DosStartSession;
        e["related"] = dos ? json(q.related) : json(nullptr);
        e["fgbg"] = dos ? json(q.fgbg) : json(nullptr);
        e["traceOpt"] = dos ? json(q.traceOpt) : json(nullptr);
        e["inheritOpt"] = dos ? json(q.inheritOpt) : json(nullptr);
        e["control"] = dos ? json(q.control) : json(nullptr);
        e["pid"] = started ? json(r.pid) : json(nullptr);
        e["session"] = started ? json(r.sessionId) : json(nullptr);
        e["className"] = nullptr;
    } else {
        // Within this branch, title, directory and options are taken from the request for
        // WinCreateObject alone; for other calls they are null.
        bool create = r.via == "WinCreateObject";
        e["title"] = create ? json(q.title) : json(nullptr);
        e["executable"] = nullptr;
        e["programFile"] = nullptr;
        e["parameters"] = nullptr;
        e["directory"] = create ? json(q.directory) : json(nullptr);
        e["environment"] = nullptr;
        e["category"] = nullptr;
        e["state"] = nullptr;
        e["options"] = create ? json(q.options) : json(nullptr);
        e["visibility"] = e["related"] = e["fgbg"] = e["traceOpt"] = e["inheritOpt"] = e["control"] = nullptr;
        e["pid"] = nullptr;
        e["session"] = nullptr;
        e["className"] = orNull(r.className);
    }
    return e;
}

}  // namespace

void registerSessionCommands() {
    registerCommand("apptype", Kind::World, Phase::Any, [](const json& req) {
        std::string path = requireString(req, "path");
        if (path.empty()) throw PortError("field 'path': empty");
        ULONG type = requireNamedValue(req, "type");
        if (type > 0xFFFF) throw PortError("field 'type': FAPPTYP_* flags fit in 16 bits");
        headlessSessionHost().setAppType(path, type);
        return json::object();
    });
    registerCommand("wps", Kind::World, Phase::Any, [](const json& req) {
        std::string path = requireString(req, "path");
        if (path.empty()) throw PortError("field 'path': empty");
        bool exists = requireBool(req, "exists");
        bool creatable = requireBool(req, "creatable");
        // Reached only after the path and both flags have been read, so a refused request leaves
        // the known objects as they were.
        headlessSessionHost().setObject(path, exists, creatable);
        return json::object();
    });
    // All four fields are required and the plan is handed over as a whole, so nothing is carried
    // over from an earlier plan.
    registerCommand("sessionwindow", Kind::World, Phase::Any, [](const json& req) {
        SessionWindowPlan plan;
        plan.delayMs = requireRange(req, "delayMs", 0, maxDelayMs);
        plan.cx = (LONG)requireRange(req, "cx", 0, 32767);
        plan.cy = (LONG)requireRange(req, "cy", 0, 32767);
        plan.sizeAfterMs = requireRange(req, "sizeAfterMs", 0, maxDelayMs);
        headlessSessionHost().setWindowPlan(plan);
        return json::object();
    });
    registerCommand("sessions", Kind::Inspect, Phase::Any, [](const json&) {
        json list = json::array();
        for (const SessionRecord& r : headlessSessionHost().records()) list.push_back(recordJson(r));
        return json{{"sessions", list}};
    });
}

}  // namespace pm::port
