// headless_sessions.h: the session host with no real programs: every start and object call
// is recorded, a started program gets a process id and, as planned, a window of its own.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "pm/sessionhost.h"

namespace pm {

// One start or object call handed to the system, as it was handed over.
struct SessionRecord {
    std::string via;  // "WinStartApp", "DosStartSession", "WinSetObjectData", "WinCreateObject"
    SessionRequest request;  // program starts; for objects: title, directory (the folder), options (CO_*)
    std::string cwd;         // current drive and directory at the moment of the call
    std::optional<std::string> programFile;  // the file a start found for its executable
    std::optional<std::string> objectPath;   // object calls
    std::optional<std::string> setup;
    std::optional<std::string> className;    // WinCreateObject
    PID pid = 0;                             // 0: none (an object call, a failed start)
    ULONG sessionId = 0;
    APIRET error = 0;                        // NO_ERROR, or why the call failed
};

// How the window of each started program appears: `delayMs` after the start, first 0 x 0,
// then sized to cx x cy `sizeAfterMs` after it appeared.
struct SessionWindowPlan {
    int64_t delayMs = 0;
    LONG cx = 640;
    LONG cy = 480;
    int64_t sizeAfterMs = 0;
};

class HeadlessSessionHost : public SessionHost {
public:
    APIRET startSession(const SessionRequest& request, SessionStarted& started) override;
    APIRET queryAppType(const std::string& name, ULONG& flags) override;
    HOBJECT queryObject(const std::string& objectId) override;
    bool setObjectData(HOBJECT object, const std::string& setup) override;
    HOBJECT createObject(const std::string& className, const std::string& title, const std::string& setup,
                         const std::string& location, ULONG flags) override;

    // The machine's set-up (the port's `apptype`, `wps` and `sessionwindow`).
    void setAppType(const std::string& path, ULONG flags);
    // An object the system knows at `path` (`exists`), or may create there (`creatable`).
    void setObject(const std::string& path, bool exists, bool creatable);
    void setWindowPlan(const SessionWindowPlan& plan) { plan_ = plan; }
    const SessionWindowPlan& windowPlan() const { return plan_; }

    // Every start and object call so far, oldest first.
    const std::vector<SessionRecord>& records() const { return records_; }

    // The virtual clock moved: windows whose time has come appear or get their size.
    void clockMoved(int64_t nowMs);

    // Back to a fresh session host for the next test in the same process: no records, types,
    // objects or windows on their way, the default plan, and no clock listener (the headless
    // host's reset drops it; the next start adds it again).
    void reset();

private:
    struct Object {
        HOBJECT handle = NULLHANDLE;
        std::string path;  // as first named
        bool exists = false;
        bool creatable = false;
    };
    // A started program's window on its way.
    struct PendingWindow {
        PID pid = 0;
        ULONG sessionId = 0;
        std::string title;
        ULONG category = 0;
        ULONG state = 0;
        bool invisible = false;
        int64_t appearAt = 0;
        int64_t sizeAt = 0;
        LONG cx = 0, cy = 0;
        HWND hwnd = NULLHANDLE;  // once it appeared
    };

    void appear(PendingWindow& w);
    Object& objectAt(const std::string& path);
    PID freshPid();

    SessionWindowPlan plan_;
    std::vector<SessionRecord> records_;
    std::map<std::string, ULONG> appTypes_;  // by folded path
    std::map<std::string, Object> objects_;  // by folded path
    std::vector<PendingWindow> pending_;
    HOBJECT nextObject_ = 0x1000;
    PID nextPid_ = 4000;
    ULONG nextSession_ = 1;
    bool listening_ = false;
    bool moving_ = false;
};

// The process-wide headless session host (chooseHeadlessHosts chooses it).
HeadlessSessionHost& headlessSessionHost();

}  // namespace pm
