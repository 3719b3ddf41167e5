// system_sessions.cpp: program starts as real processes, program types from the files, and the
// Workplace Shell's objects as files and folders opened by the desktop.
#include "hosts/system/system_sessions.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "hosts/system/children.h"
#include "hosts/system/system_desktop.h"
#include "pm/bsedos.h"
#include "pm/bsesess.h"
#include "pm/drives.h"
#include "pm/pmshl.h"
#include "pm/pmwin.h"
#include "pm/pmwp.h"

namespace pm::system {

namespace {

// What a program file is to the platform: a program with windows of its own (the PM API), and
// a 32-bit one. Find a File matches the whole value and gives an unmatched one "PM App", so an
// ELF program or a script is then taken as a PM program: started directly, not in a terminal,
// which suits the windowed programs a menu bar is for. FAPPTYP_WINDOWCOMPAT would make every
// program an "OS/2 Win" text session, opened in a terminal; FAPPTYP_WINDOWAPI alone is the value
// Find a File may group with DOS programs.
constexpr ULONG HOST_PROGRAM_TYPE = FAPPTYP_WINDOWAPI | FAPPTYP_32BIT;

APIRET fromErrno(int e) {
    switch (e) {
        case ENOENT:
        case ENOTDIR: return ERROR_FILE_NOT_FOUND;
        case EACCES:
        case EPERM: return ERROR_ACCESS_DENIED;
        case ENOEXEC: return ERROR_BAD_EXE_FORMAT;
        case ENOMEM:
        case EAGAIN: return ERROR_NOT_ENOUGH_MEMORY;
        default: return ERROR_INVALID_PARAMETER;
    }
}

bool isDirectory(const std::string& hostPath) {
    struct stat sb;
    return ::stat(hostPath.c_str(), &sb) == 0 && S_ISDIR(sb.st_mode);
}

// The host directory of a platform directory, or nothing when it names none.
std::optional<std::string> hostDirectory(const std::string& platformPath) {
    if (platformPath.empty()) return std::nullopt;
    auto host = dos::hostPathFor(platformPath, false);
    if (!host || !isDirectory(*host)) return std::nullopt;
    return host;
}

// The command processor of a text session started without a program.
std::string userShell() {
    const char* shell = std::getenv("SHELL");
    if (shell && shell[0] == '/' && findHostCommand(shell)) return shell;
    return "/bin/sh";
}

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string trimmed(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// The folder a file or folder is opened in: the folder itself, or the one holding the file.
std::string folderOf(const std::string& hostPath, bool isFolder) {
    if (isFolder) return hostPath;
    size_t slash = hostPath.rfind('/');
    if (slash == std::string::npos || slash == 0) return std::string(1, '/');
    return hostPath.substr(0, slash);
}

std::string joinObjectPath(const std::string& folder, const std::string& title) {
    if (folder.empty()) return title;
    if (folder.back() == '\\') return folder + title;
    return folder + "\\" + title;
}

}  // namespace

SystemSessionHost::SystemSessionHost(SystemSettings settings)
    : settings_(std::move(settings)), self_(std::make_shared<SystemSessionHost*>(this)) {}

SystemSessionHost::~SystemSessionHost() = default;

const StartedProgram* SystemSessionHost::startedProgram(PID pid) const {
    auto it = started_.find(pid);
    return it == started_.end() ? nullptr : &it->second;
}

APIRET SystemSessionHost::spawn(const std::vector<std::string>& argv, const std::string& directory,
                                const std::vector<std::string>& environment, PID& pid) {
    SpawnRequest request;
    request.file = argv[0];
    request.argv = argv;
    request.directory = directory;
    request.environment = environment;
    pid_t child = 0;
    std::weak_ptr<SystemSessionHost*> weak = self_;
    int rc = spawnProcess(request, child, [weak](pid_t ended, int status) {
        auto self = weak.lock();
        if (!self) return;
        SystemSessionHost& host = **self;
        if (host.started_.erase(static_cast<PID>(ended)) && host.onProgramEnded)
            host.onProgramEnded(static_cast<PID>(ended), status);
    });
    if (rc != 0) {
        std::fprintf(stderr, "pelorus: cannot start %s: %s\n", argv[0].c_str(), std::strerror(rc));
        return fromErrno(rc);
    }
    pid = static_cast<PID>(child);
    return NO_ERROR;
}

APIRET SystemSessionHost::startSession(const SessionRequest& request, SessionStarted& started) {
    reapChildren();
    SessionKind kind = kindOfCategory(request.category);
    bool invisible = (request.state & SWP_HIDE) || (request.visibility & SHE_INVISIBLE);

    // The program: a file on the drives, or the session kind's own default.
    std::optional<std::string> program;
    if (request.executable && !request.executable->empty()) {
        auto file = findProgramFile(*request.executable);
        if (file) program = dos::hostPathFor(*file, false);
        if (!program) return ERROR_FILE_NOT_FOUND;
    } else if (kind == SessionKind::Pm) {
        // A PM session has no default program.
        return ERROR_FILE_NOT_FOUND;
    } else if (isTextKind(kind)) {
        program = userShell();
    }

    std::vector<std::string> argv = settings_.commandOf(kind);
    // A text session asked to show no window from the outset (the hourly chime's player) runs
    // without its terminal: the terminal would be a window made only to be hidden.
    if (isTextKind(kind) && invisible) argv.clear();
    if (!argv.empty()) {
        auto command = findHostCommand(argv[0]);
        if (!command) {
            std::fprintf(stderr, "pelorus: %s programs start inside \"%s\", which is not installed (see %s)\n",
                         kindKey(kind), argv[0].c_str(), settingsFileName(settings_));
            return ERROR_FILE_NOT_FOUND;
        }
        argv[0] = *command;
    }
    if (program) argv.push_back(*program);
    // A DOS or Windows session without a program is its command alone; nothing to run at all
    // is a program that was not found.
    if (argv.empty()) return ERROR_FILE_NOT_FOUND;
    for (std::string& arg : splitArguments(request.parameters)) argv.push_back(std::move(arg));

    // The startup directory; one that names no directory leaves the program in the current one,
    // as the launcher does when it cannot change to it.
    std::string directory;
    if (auto dir = hostDirectory(request.directory)) directory = *dir;
    else if (auto cur = hostDirectory(request.currentDirectory)) directory = *cur;

    std::vector<std::string> environment;
    if (request.environment) environment = *request.environment;

    PID pid = 0;
    APIRET rc = spawn(argv, directory, environment, pid);
    if (rc != NO_ERROR) return rc;
    StartedProgram& s = started_[pid];
    s.pid = pid;
    s.sessionId = nextSession_++;
    s.title = request.title;
    s.category = request.category;
    s.state = request.state;
    started.pid = pid;
    started.sessionId = s.sessionId;
    return NO_ERROR;
}

APIRET SystemSessionHost::queryAppType(const std::string& name, ULONG& flags) {
    reapChildren();
    auto file = findProgramFile(name);
    std::optional<std::string> host;
    if (file) host = dos::hostPathFor(*file, false);
    if (!host) return ERROR_FILE_NOT_FOUND;
    // Only what the system would run counts: the execute right, and an ELF image or a script
    // that names its interpreter.
    if (::access(host->c_str(), X_OK) != 0) return ERROR_BAD_EXE_FORMAT;
    char head[4] = {0, 0, 0, 0};
    std::ifstream in(*host, std::ios::binary);
    in.read(head, sizeof head);
    bool elf = in.gcount() == 4 && std::memcmp(head, "\x7f" "ELF", 4) == 0;
    bool script = in.gcount() >= 2 && head[0] == '#' && head[1] == '!';
    if (!elf && !script) return ERROR_BAD_EXE_FORMAT;
    flags = HOST_PROGRAM_TYPE;
    return NO_ERROR;
}

// There is no Workplace Shell on this machine. An object is what its path names on the drives,
// a file or a folder, and opening it is what the desktop does with that file or folder
// (xdg-open: a folder in the file manager, a document in its program, a program's .desktop file
// started). The handle stands for the host path, the same handle for the same file. Nothing is
// made: an object the WPS would create (a program object) is a record of the WPS's own, not a
// file of the user's, so WinCreateObject finds an object only where a file or folder is already
// (CO_UPDATEIFEXISTS and CO_REPLACEIFEXISTS then set it up, CO_FAILIFEXISTS fails, as the
// platform does for an existing object), and the launcher reports the rest as objects it cannot
// open without the WPS.
HOBJECT SystemSessionHost::objectFor(const std::string& platformPath) {
    auto absolute = dos::absolutePlatformPath(platformPath);
    if (!absolute) return NULLHANDLE;
    auto host = dos::hostPathFor(*absolute, false);
    struct stat sb;
    if (!host || ::stat(host->c_str(), &sb) != 0) return NULLHANDLE;
    for (const auto& [handle, object] : objects_)
        if (object.hostPath == *host) return handle;
    HOBJECT handle = nextObject_++;
    objects_[handle] = Object{*host, *absolute};
    return handle;
}

bool SystemSessionHost::open(const Object& object, const std::string& setup) {
    // A setup string is KEY=VALUE pairs separated by ';'. Every view but the settings notebook
    // opens the object; nothing else can be set on a file, and a string asking for what cannot be
    // done fails whole before anything is done.
    bool opening = false;
    size_t pos = 0;
    while (pos <= setup.size()) {
        size_t end = setup.find(';', pos);
        if (end == std::string::npos) end = setup.size();
        std::string piece = trimmed(setup.substr(pos, end - pos));
        pos = end + 1;
        if (piece.empty()) continue;
        size_t eq = piece.find('=');
        std::string key = upper(trimmed(piece.substr(0, eq)));
        std::string value = eq == std::string::npos ? "" : upper(trimmed(piece.substr(eq + 1)));
        if (key != "OPEN" || value.empty() || value == "SETTINGS") return false;
        opening = true;
    }
    if (!opening) return true;
    struct stat sb;
    if (::stat(object.hostPath.c_str(), &sb) != 0) return false;
    auto xdgOpen = findHostCommand("xdg-open");
    if (!xdgOpen) {
        std::fputs("pelorus: objects open with xdg-open, which is not installed\n", stderr);
        return false;
    }
    SpawnRequest request;
    request.file = *xdgOpen;
    request.argv = {*xdgOpen, object.hostPath};
    request.directory = folderOf(object.hostPath, S_ISDIR(sb.st_mode));
    pid_t child = 0;
    int rc = spawnProcess(request, child);
    if (rc != 0) {
        std::fprintf(stderr, "pelorus: cannot start %s: %s\n", xdgOpen->c_str(), std::strerror(rc));
        return false;
    }
    return true;
}

HOBJECT SystemSessionHost::queryObject(const std::string& objectId) {
    reapChildren();
    return objectFor(objectId);
}

bool SystemSessionHost::setObjectData(HOBJECT object, const std::string& setup) {
    reapChildren();
    auto it = objects_.find(object);
    if (it == objects_.end()) return false;
    return open(it->second, setup);
}

HOBJECT SystemSessionHost::createObject(const std::string& /*className: a file is of no WPS class*/,
                                        const std::string& title, const std::string& setup,
                                        const std::string& location, ULONG flags) {
    reapChildren();
    HOBJECT object = objectFor(joinObjectPath(location, title));
    if (object == NULLHANDLE || flags == CO_FAILIFEXISTS) return NULLHANDLE;
    return open(objects_[object], setup) ? object : NULLHANDLE;
}

void SystemSessionHost::reset() {
    settings_ = SystemSettings{};
    started_.clear();
    objects_.clear();
    nextObject_ = 0x1000;
    nextSession_ = 1;
    onProgramEnded = nullptr;
    self_ = std::make_shared<SystemSessionHost*>(this);
}

SystemSessionHost& systemSessionHost() {
    static SystemSessionHost* h = new SystemSessionHost();
    return *h;
}

void resetSystemHosts() {
    systemSessionHost().reset();
    systemDesktopHost().setSettings(SystemSettings{});
}

}  // namespace pm::system
