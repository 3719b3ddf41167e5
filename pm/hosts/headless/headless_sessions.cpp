// headless_sessions.cpp: starts and object calls recorded; each started program gets a process
// id and a window with a switch-list entry, opened as the headless desktop's other programs are.
#include "hosts/headless/headless_sessions.h"

#include <cctype>
#include <cstring>
#include <set>

#include "hosts/headless/headless_host.h"
#include "pm/bsedos.h"
#include "pm/bsesess.h"
#include "pm/drives.h"
#include "pm/inspect.h"
#include "pm/pmshl.h"
#include "pm/pmwin.h"
#include "pm/pmwp.h"

namespace pm {

namespace {

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The key a path is compared by: made absolute when it names a drive, without regard to case.
std::string fold(const std::string& path) {
    if (path.size() >= 2 && path[1] == ':') {
        if (auto absolute = dos::absolutePlatformPath(path)) return upper(*absolute);
    }
    return upper(path);
}

std::string joinObjectPath(const std::string& folder, const std::string& title) {
    if (folder.empty()) return title;
    if (folder.back() == '\\') return folder + title;
    return folder + "\\" + title;
}

std::string baseName(const std::string& path) {
    size_t cut = path.find_last_of("\\/:");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

PID HeadlessSessionHost::freshPid() {
    // Ids of every program that has a window or an entry now, so that a new one never
    // takes the id of another program the machine was set up with.
    std::set<PID> taken;
    for (HWND root : {HWND_DESKTOP, HWND_OBJECT}) {
        for (HWND h : inspect::windows(root)) {
            inspect::WindowInfo info;
            if (inspect::windowInfo(h, info)) taken.insert(info.pid);
        }
    }
    ULONG count = WinQuerySwitchList(NULLHANDLE, nullptr, 0);
    std::vector<BYTE> buf(sizeof(ULONG) + sizeof(SWENTRY) * (count + 1));
    auto* block = reinterpret_cast<SWBLOCK*>(buf.data());
    ULONG got = count ? WinQuerySwitchList(NULLHANDLE, block, static_cast<ULONG>(buf.size())) : 0;
    for (ULONG i = 0; i < got; ++i) taken.insert(block->aswentry[i].swctl.idProcess);
    while (taken.count(nextPid_) || nextPid_ == inspect::ownPid()) ++nextPid_;
    return nextPid_++;
}

APIRET HeadlessSessionHost::startSession(const SessionRequest& request, SessionStarted& started) {
    SessionRecord rec;
    rec.via = request.via == SessionRequest::Via::WinStartApp ? "WinStartApp" : "DosStartSession";
    rec.request = request;
    rec.cwd = request.currentDirectory;
    bool named = request.executable && !request.executable->empty();
    if (named) {
        rec.programFile = findProgramFile(*request.executable);
        if (!rec.programFile) rec.error = ERROR_FILE_NOT_FOUND;
    } else if (request.category == PROG_PM) {
        // Every other category has a command processor to start; a PM session has no
        // program of its own.
        rec.error = ERROR_FILE_NOT_FOUND;
    }
    if (rec.error != NO_ERROR) {
        records_.push_back(rec);
        return rec.error;
    }
    rec.pid = freshPid();
    rec.sessionId = nextSession_++;
    started.pid = rec.pid;
    started.sessionId = rec.sessionId;
    records_.push_back(rec);

    PendingWindow w;
    w.pid = rec.pid;
    w.sessionId = rec.sessionId;
    w.title = !request.title.empty() ? request.title : named ? baseName(*request.executable) : std::string();
    w.category = request.category;
    w.state = request.state;
    w.invisible = (request.state & SWP_HIDE) || (request.visibility & SHE_INVISIBLE);
    int64_t now = headlessHost().nowMs();
    w.appearAt = now + std::max<int64_t>(0, plan_.delayMs);
    w.sizeAt = w.appearAt + std::max<int64_t>(0, plan_.sizeAfterMs);
    w.cx = plan_.cx;
    w.cy = plan_.cy;
    pending_.push_back(w);
    if (!listening_) {
        listening_ = true;
        headlessHost().addClockListener([this](int64_t t) { clockMoved(t); });
    }
    clockMoved(now);
    return NO_ERROR;
}

void HeadlessSessionHost::appear(PendingWindow& w) {
    // The program opens its window as any other program does on the headless desktop: first
    // with no size, placed by the program later.
    AppWindow app;
    app.title = w.title;
    app.x = 0;
    app.y = 0;
    app.cx = 0;
    app.cy = 0;
    app.pid = w.pid;
    app.visible = !w.invisible;
    if (w.state & SWP_MINIMIZE) app.state = "minimized";
    else if (w.state & SWP_MAXIMIZE) app.state = "maximized";
    else app.state = w.invisible ? "hidden" : "normal";
    w.hwnd = headlessHost().openApp(app);
    if (!w.hwnd) return;
    // The entry belongs to the session, shows its kind, and is listed only for a program that
    // shows itself.
    HSWITCH hswitch = WinQuerySwitchHandle(w.hwnd, w.pid);
    SWCNTRL ctl;
    if (hswitch && WinQuerySwitchEntry(hswitch, &ctl) == 0) {
        ctl.idSession = w.sessionId;
        ctl.bProgType = w.category;
        ctl.uchVisibility = w.invisible ? SWL_INVISIBLE : SWL_VISIBLE;
        WinChangeSwitchEntry(hswitch, &ctl);
    }
    if (!w.invisible && (w.state & SWP_ACTIVATE)) headlessHost().activateApp(w.hwnd);
}

void HeadlessSessionHost::clockMoved(int64_t nowMs) {
    // A window that appears may make the program run (activation); a sleep in there must not
    // make the same window again. Entries are used by index: a start made meanwhile adds one.
    if (moving_) return;
    moving_ = true;
    for (size_t i = 0; i < pending_.size();) {
        if (!pending_[i].hwnd && pending_[i].appearAt <= nowMs) {
            PendingWindow w = pending_[i];
            appear(w);
            pending_[i].hwnd = w.hwnd;
            if (!w.hwnd) {  // could not be made
                pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
        }
        const PendingWindow& w = pending_[i];
        if (w.hwnd && w.sizeAt <= nowMs) {
            // A minimized or maximized window has the size its state gives it.
            // The program sizes its window itself: no request of this program's.
            if (!(w.state & (SWP_MINIMIZE | SWP_MAXIMIZE))) headlessHost().moveApp(w.hwnd, 0, 0, w.cx, w.cy, SWP_SIZE);
            pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
    moving_ = false;
}

APIRET HeadlessSessionHost::queryAppType(const std::string& name, ULONG& flags) {
    auto file = findProgramFile(name);
    auto it = appTypes_.find(fold(file ? *file : name));
    if (it != appTypes_.end()) {
        flags = it->second;
        return NO_ERROR;
    }
    if (!file) return ERROR_FILE_NOT_FOUND;
    // A file the machine was not told about is nothing the system can tell the type of.
    return ERROR_BAD_EXE_FORMAT;
}

void HeadlessSessionHost::setAppType(const std::string& path, ULONG flags) { appTypes_[fold(path)] = flags; }

HeadlessSessionHost::Object& HeadlessSessionHost::objectAt(const std::string& path) {
    Object& o = objects_[fold(path)];
    if (o.path.empty()) o.path = path;
    return o;
}

void HeadlessSessionHost::setObject(const std::string& path, bool exists, bool creatable) {
    Object& o = objectAt(path);
    o.exists = exists;
    o.creatable = creatable;
    if (exists && !o.handle) o.handle = nextObject_++;
}

HOBJECT HeadlessSessionHost::queryObject(const std::string& objectId) {
    auto it = objects_.find(fold(objectId));
    return it != objects_.end() && it->second.exists ? it->second.handle : NULLHANDLE;
}

bool HeadlessSessionHost::setObjectData(HOBJECT object, const std::string& setup) {
    SessionRecord rec;
    rec.via = "WinSetObjectData";
    rec.cwd = currentDirectory();
    rec.setup = setup;
    rec.error = ERROR_INVALID_HANDLE;
    for (auto& [key, o] : objects_) {
        if (o.exists && o.handle == object) {
            rec.objectPath = o.path;
            rec.error = NO_ERROR;
            break;
        }
    }
    records_.push_back(rec);
    return rec.error == NO_ERROR;
}

HOBJECT HeadlessSessionHost::createObject(const std::string& className, const std::string& title,
                                          const std::string& setup, const std::string& location, ULONG flags) {
    SessionRecord rec;
    rec.via = "WinCreateObject";
    rec.cwd = currentDirectory();
    rec.className = className;
    rec.request.title = title;
    rec.request.directory = location;
    rec.request.options = flags;
    rec.setup = setup;
    std::string path = joinObjectPath(location, title);
    rec.objectPath = path;
    Object& o = objectAt(path);
    HOBJECT result = NULLHANDLE;
    if (o.exists) {
        if (flags != CO_FAILIFEXISTS) result = o.handle;
    } else if (o.creatable) {
        o.exists = true;
        if (!o.handle) o.handle = nextObject_++;
        result = o.handle;
    }
    rec.error = result ? NO_ERROR : ERROR_FILE_NOT_FOUND;
    records_.push_back(rec);
    return result;
}

void HeadlessSessionHost::reset() { *this = HeadlessSessionHost(); }

HeadlessSessionHost& headlessSessionHost() {
    static HeadlessSessionHost* h = new HeadlessSessionHost();
    return *h;
}

}  // namespace pm
