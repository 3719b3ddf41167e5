// port_system.cpp: the port's commands for what the system does for a shell and for printing:
// the print spooler's queues and jobs (`spooler`, `spoolerstate`), the desktop background
// (`desktop`) and the answer to a shutdown request (`shutdown`).
#include <cctype>
#include <set>
#include <string>

#include "hosts/headless/headless_desktop.h"
#include "hosts/headless/headless_spooler.h"
#include "hosts/headless/port/names.h"
#include "hosts/headless/port/port_internal.h"
#include "pm/pmshl.h"
#include "pm/spoolerhost.h"
#include "pm/world.h"

namespace pm::port {

namespace {

// Queue names of a real spooler are short words; the list shows them up to their first blank.
constexpr size_t maxQueueName = 127;

// A missing or null status counts as 0. A text must begin with the prefix, so a PRQ_ name is
// refused for a job; a plain number skips that test and has to pass the range check only.
USHORT requireStatus(const json& obj, const char* field, const char* prefix) {
    if (!obj.contains(field) || obj[field].is_null()) return 0;
    if (obj[field].is_string() && obj[field].get<std::string>().rfind(prefix, 0) != 0)
        throw PortError(std::string("field '") + field + "': a " + prefix + "* name or a number");
    ULONG v = requireNamedValue(obj, field);
    // Checked before the cast, which would keep just the low 16 bits: 65536 would turn into status
    // 0.
    if (v > 0xFFFF) throw PortError(std::string("field '") + field + "': 0 to 65535");
    return (USHORT)v;
}

// Missing and null both give an empty text; anything else has to satisfy requireString.
std::string optionalText(const json& obj, const char* field) {
    if (!obj.contains(field) || obj[field].is_null()) return "";
    return requireString(obj, field);
}

// The caller passes the same id set for every job of the request, across all its queues. Job 5 in
// one queue and job 5 in another therefore count as the same id given twice.
SpoolJob jobFromJson(const json& j, std::set<int64_t>& ids) {
    if (!j.is_object()) throw PortError("field 'jobs': each job is an object");
    SpoolJob job;
    int64_t id = requireInt(j, "id");
    // The upper end is the largest value the 16-bit id can hold, and 0 is not accepted as an id.
    if (id < 1 || id > 65535) throw PortError("job id " + std::to_string(id) + " is outside 1 to 65535");
    if (!ids.insert(id).second) throw PortError("job id " + std::to_string(id) + " is given twice");
    job.id = (USHORT)id;
    job.status = requireStatus(j, "status", "PRJ_");
    job.document = optionalText(j, "document");
    job.comment = optionalText(j, "comment");
    job.userName = optionalText(j, "user");
    // Kept in 64 bits until the range is checked, so that -1 or 4294967296 is refused and not
    // wrapped into a valid-looking size.
    int64_t size = optionalInt(j, "size", 0);
    if (size < 0 || size > 0xFFFFFFFFLL) throw PortError("field 'size': 0 to 4294967295");
    job.size = (ULONG)size;
    return job;
}

// The two sets collect what earlier queues of the same request used. Names are compared exactly,
// so "Laser" and "LASER" are two queues.
SpoolQueue queueFromJson(const json& q, std::set<std::string>& names, std::set<int64_t>& ids) {
    if (!q.is_object()) throw PortError("field 'queues': each queue is an object");
    SpoolQueue queue;
    queue.name = requireString(q, "name");
    // size() counts bytes, so a character that takes two bytes in UTF-8 uses up two of the 127.
    if (queue.name.empty() || queue.name.size() > maxQueueName)
        throw PortError("queue name \"" + queue.name + "\": 1 to 127 characters");
    // Read as unsigned char, bytes from 0x80 up are 128 to 255 and pass. As signed values they
    // would be negative and be refused as control characters.
    for (unsigned char c : queue.name)
        if (c <= ' ') throw PortError("queue name \"" + queue.name + "\": no blanks or control characters");
    if (!names.insert(queue.name).second) throw PortError("queue \"" + queue.name + "\" is given twice");
    queue.status = requireStatus(q, "status", "PRQ_");
    queue.comment = optionalText(q, "comment");
    // A queue without jobs, or with null, is an empty queue and no error.
    if (q.contains("jobs") && !q["jobs"].is_null()) {
        if (!q["jobs"].is_array()) throw PortError("field 'jobs': not an array");
        for (const json& j : q["jobs"]) queue.jobs.push_back(jobFromJson(j, ids));
    }
    return queue;
}

// The keys are the ones `spooler` reads, such as "user" for userName, so the queues shown can be
// given back to that command. A status is shown as its number, and "jobs" is an array even when it
// is empty.
json queuesJson(const std::vector<SpoolQueue>& queues) {
    json list = json::array();
    for (const SpoolQueue& q : queues) {
        json jobs = json::array();
        for (const SpoolJob& j : q.jobs)
            jobs.push_back({{"id", j.id}, {"status", j.status}, {"document", j.document}, {"comment", j.comment},
                            {"user", j.userName}, {"size", j.size}});
        list.push_back({{"name", q.name}, {"status", q.status}, {"comment", q.comment}, {"jobs", jobs}});
    }
    return list;
}

// The port describes and inspects its own spooler only; a program that runs on another one
// (PELORUS_SPOOLER=cups) is not described through the port.
HeadlessSpooler& portSpooler(const char* command) {
    // Compares addresses: the spooler in use must be the very object the port keeps. Commands ask
    // this before they read or change anything.
    if (&spoolerHost() != &headlessSpooler())
        throw PortError(std::string(command) + ": the program uses another print spooler, not the port's");
    return headlessSpooler();
}

// Tests one bit after another, lowest first, until the shift pushes the bit out and leaves 0. For
// 0x5 it looks up names for 0x1 and 0x4. A bit without an SDT_ name appears as its number, so no
// set bit is lost, and 0 gives an empty array.
json flagNames(ULONG fl) {
    json names = json::array();
    for (ULONG bit = 1; bit != 0; bit <<= 1) {
        if (!(fl & bit)) continue;
        auto name = nameOfValue(bit, "SDT_");
        names.push_back(name ? json(*name) : json(bit));
    }
    return names;
}

json backgroundJson(const DesktopBackground& b) {
    return json{{"hbm", b.hbm},   {"x", b.x}, {"y", b.y}, {"fl", b.fl}, {"flags", flagNames(b.fl)},
                {"tileCount", b.tileCount}, {"file", b.file}, {"bitmap", b.bitmapHeld}};
}

}  // namespace

void registerSystemCommands() {
    registerCommand("spooler", Kind::World, Phase::Any, [](const json& req) {
        HeadlessSpooler& spl = portSpooler("spooler");
        // Starts from a copy of the present queues, so a request without "queues" keeps them. An
        // empty array is different: it clears the copy and so removes all queues.
        std::vector<SpoolQueue> queues = spl.queues;
        if (req.contains("queues") && !req["queues"].is_null()) {
            if (!req["queues"].is_array()) throw PortError("field 'queues': not an array");
            queues.clear();
            // Made anew for each request, because the new list replaces the old one and may use
            // its names and ids again.
            std::set<std::string> names;
            std::set<int64_t> ids;
            for (const json& q : req["queues"]) queues.push_back(queueFromJson(q, names, ids));
        }
        // The present value is the default, so a request that only describes queues leaves
        // "loaded" alone.
        bool loaded = optionalBool(req, "loaded", spl.loaded);
        // Only a request that is valid throughout changes the spooler.
        spl.queues = std::move(queues);
        spl.loaded = loaded;
        return json::object();
    });
    registerCommand("spoolerstate", Kind::Inspect, Phase::Any, [](const json&) {
        const HeadlessSpooler& spl = portSpooler("spoolerstate");
        json calls = json::array();
        for (const auto& c : spl.calls) {
            json call = {{"name", c.name}, {"result", c.result}};
            // SplEnumQueue gets no "queue" key, and a negative job number marks a call without a
            // job, which gets no "job" key.
            if (c.name != "SplEnumQueue") call["queue"] = c.queue;
            if (c.job >= 0) call["job"] = c.job;
            calls.push_back(std::move(call));
        }
        return json{{"loaded", spl.loaded}, {"queues", queuesJson(spl.queues)}, {"calls", calls}};
    });
    registerCommand("desktop", Kind::Inspect, Phase::Any, [](const json&) {
        const DesktopBackground& b = world().desktopBackground;
        json sets = json::array();
        for (const auto& s : headlessDesktop().backgroundSets()) sets.push_back(backgroundJson(s));
        // The record is null until a background has been set. "bitmap" stands beside it as well,
        // so it can be read even then.
        return json{{"record", b.everSet ? backgroundJson(b) : json(nullptr)}, {"bitmap", b.bitmapHeld}, {"sets", sets}};
    });
    registerCommand("shutdown", Kind::World, Phase::Any, [](const json& req) {
        // Without "result" this is the inspection: the answer set and the calls made.
        if (req.contains("result")) {
            // contains() is also true for a null, so "result": null ends here as an error and is
            // not taken for the inspection.
            if (!req["result"].is_boolean()) throw PortError("field 'result': not true or false");
            headlessDesktop().shutdownResult = req["result"].get<bool>();
        }
        // The same reply follows a change and an inspection, so a caller that sets the answer sees
        // it confirmed.
        return json{{"result", headlessDesktop().shutdownResult}, {"calls", headlessDesktop().shutdownCalls()}};
    });
}

}  // namespace pm::port
