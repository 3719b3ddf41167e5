// sessions.cpp: program starts (WinStartApp, DosStartSession), program types, selecting a
// session and the Workplace Shell's objects, handed to the session host.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "internal/lasterror.h"
#include "pm/bsedos.h"
#include "pm/bsesess.h"
#include "pm/drives.h"
#include "pm/pmshl.h"
#include "pm/pmwin.h"
#include "pm/pmwp.h"
#include "pm/sessionhost.h"
#include "pm/world.h"

namespace pm {

namespace {

SessionHost* currentSessionHost = nullptr;

constexpr ERRORID PMERR_INVALID_PARAMETER = 0x1208;
// A base service the call relied on failed (here: the program could not be started).
constexpr ERRORID PMERR_DOS_ERROR = 0x1200;

std::string text(PCSZ s) { return s ? std::string(s) : std::string(); }

// The entries of an environment block: NUL-terminated strings up to the first empty one.
std::optional<std::vector<std::string>> environmentEntries(const char* block) {
    if (!block) return std::nullopt;
    std::vector<std::string> entries;
    for (const char* p = block; *p; p += std::strlen(p) + 1) entries.emplace_back(p);
    return entries;
}

bool isRegularFile(const std::string& hostPath) {
    struct stat sb;
    return ::stat(hostPath.c_str(), &sb) == 0 && S_ISREG(sb.st_mode);
}

// The platform path of `name` when it names a file, taken against the current directory.
std::optional<std::string> fileAt(const std::string& name) {
    auto absolute = dos::absolutePlatformPath(name);
    if (!absolute) return std::nullopt;
    auto host = dos::hostPathFor(*absolute, false);
    if (!host || !isRegularFile(*host)) return std::nullopt;
    // The name as the drive holds it, in its own case.
    if (auto exact = dos::platformPathFor(*host)) return exact;
    return absolute;
}

}  // namespace

// Chosen in main with the host; using the program-start calls before is a fault.
SessionHost& sessionHost() {
    if (!currentSessionHost) {
        std::fputs("pelorus: a program was started before a session host was chosen\n", stderr);
        std::abort();
    }
    return *currentSessionHost;
}
void setSessionHost(SessionHost* h) { currentSessionHost = h; }

std::string currentDirectory() {
    ULONG disk = 0, logical = 0;
    DosQueryCurrentDisk(&disk, &logical);
    char letter = disk >= 1 && disk <= 26 ? static_cast<char>('A' + disk - 1) : 'C';
    std::string out = std::string(1, letter) + ":\\";
    auto& dirs = world().currentDirs;
    auto it = dirs.find(letter);
    if (it != dirs.end()) {
        std::string dir = it->second;
        while (!dir.empty() && (dir[0] == '\\' || dir[0] == '/')) dir.erase(0, 1);
        out += dir;
    }
    return out;
}

std::optional<std::string> findProgramFile(const std::string& name) {
    if (name.empty()) return std::nullopt;
    bool hasDirectory = name.find_first_of("\\/:") != std::string::npos;
    if (hasDirectory) return fileAt(name);
    if (auto here = fileAt(name)) return here;
    const std::string* path = envValue("PATH");
    if (!path) return std::nullopt;
    size_t pos = 0;
    while (pos <= path->size()) {
        size_t end = path->find(';', pos);
        if (end == std::string::npos) end = path->size();
        std::string dir = path->substr(pos, end - pos);
        pos = end + 1;
        if (dir.empty()) continue;
        if (dir.back() != '\\' && dir.back() != '/' && dir.back() != ':') dir += '\\';
        if (auto found = fileAt(dir + name)) return found;
    }
    return std::nullopt;
}

}  // namespace pm

HAPP WinStartApp(HWND /*hwndNotify*/, PPROGDETAILS pDetails, PCSZ pszParams, PVOID /*pReserved*/, ULONG fbOptions) {
    if (!pDetails) {
        pm::internal::setLastError(pm::PMERR_INVALID_PARAMETER);
        return NULLHANDLE;
    }
    pm::SessionRequest r;
    r.via = pm::SessionRequest::Via::WinStartApp;
    r.title = pm::text(pDetails->pszTitle);
    if (pDetails->pszExecutable) r.executable = pDetails->pszExecutable;
    r.parameters = pm::text((fbOptions & SAF_INSTALLEDCMDLINE) ? pDetails->pszParameters : pszParams);
    r.directory = pm::text(pDetails->pszStartupDir);
    r.currentDirectory = pm::currentDirectory();
    r.environment = pm::environmentEntries(pDetails->pszEnvironment);
    r.category = pDetails->progt.progc;
    r.state = pDetails->swpInitial.fl;
    r.options = fbOptions;
    r.visibility = pDetails->progt.fbVisible;
    pm::SessionStarted started;
    APIRET rc = pm::sessionHost().startSession(r, started);
    if (rc != NO_ERROR || started.pid == 0) {
        pm::internal::setLastError(pm::PMERR_DOS_ERROR);
        return NULLHANDLE;
    }
    // The application handle is the started program's process id.
    return static_cast<HAPP>(started.pid);
}

APIRET DosStartSession(PSTARTDATA psd, PULONG pidSession, PPID ppid) {
    if (!psd) return ERROR_INVALID_PARAMETER;
    pm::SessionRequest r;
    r.via = pm::SessionRequest::Via::DosStartSession;
    r.title = pm::text(psd->PgmTitle);
    if (psd->PgmName) r.executable = psd->PgmName;
    r.parameters = pm::text(reinterpret_cast<PCSZ>(psd->PgmInputs));
    r.currentDirectory = pm::currentDirectory();
    r.environment = pm::environmentEntries(reinterpret_cast<const char*>(psd->Environment));
    r.category = psd->SessionType;
    r.related = psd->Related;
    r.fgbg = psd->FgBg;
    r.traceOpt = psd->TraceOpt;
    r.inheritOpt = psd->InheritOpt;
    r.control = psd->PgmControl;
    // The first window as the start data ask for it: invisible, minimized or maximized, and
    // active when the session starts in the foreground.
    if (psd->PgmControl & SSF_CONTROL_INVISIBLE) r.state |= SWP_HIDE;
    if (psd->PgmControl & SSF_CONTROL_MINIMIZE) r.state |= SWP_MINIMIZE;
    else if (psd->PgmControl & SSF_CONTROL_MAXIMIZE) r.state |= SWP_MAXIMIZE;
    if (psd->FgBg == SSF_FGBG_FORE && !(r.state & SWP_HIDE)) r.state |= SWP_ACTIVATE;
    pm::SessionStarted started;
    APIRET rc = pm::sessionHost().startSession(r, started);
    if (rc != NO_ERROR) {
        // The name that could not be started goes to the caller's buffer, cut to fit.
        if (psd->ObjectBuffer && psd->ObjectBuffLen > 0) {
            std::string failed = r.executable.value_or("");
            size_t n = std::min<size_t>(failed.size(), psd->ObjectBuffLen - 1);
            std::memcpy(psd->ObjectBuffer, failed.data(), n);
            psd->ObjectBuffer[n] = '\0';
        }
        return rc;
    }
    if (pidSession) *pidSession = started.sessionId;
    if (ppid) *ppid = started.pid;
    return NO_ERROR;
}

APIRET DosSelectSession(ULONG idSession) {
    if (idSession == 0) return NO_ERROR;  // the caller's own session is in the foreground already
    ULONG count = WinQuerySwitchList(NULLHANDLE, nullptr, 0);
    std::vector<BYTE> buf(sizeof(ULONG) + sizeof(SWENTRY) * (count + 1));
    auto* block = reinterpret_cast<SWBLOCK*>(buf.data());
    ULONG got = count ? WinQuerySwitchList(NULLHANDLE, block, static_cast<ULONG>(buf.size())) : 0;
    for (ULONG i = 0; i < got; ++i) {
        if (block->aswentry[i].swctl.idSession == idSession)
            return WinSwitchToProgram(block->aswentry[i].hswitch) == 0 ? NO_ERROR : ERROR_SMG_SESSION_NOT_FOUND;
    }
    return ERROR_SMG_SESSION_NOT_FOUND;
}

APIRET DosQueryAppType(PCSZ pszName, PULONG pFlags) {
    if (!pszName || !pFlags) return ERROR_INVALID_PARAMETER;
    ULONG flags = 0;
    APIRET rc = pm::sessionHost().queryAppType(pszName, flags);
    if (rc == NO_ERROR) *pFlags = flags;
    return rc;
}

HOBJECT WinQueryObject(PCSZ pszObjectID) {
    if (!pszObjectID || !*pszObjectID) return NULLHANDLE;
    return pm::sessionHost().queryObject(pszObjectID);
}

BOOL WinSetObjectData(HOBJECT hObject, PCSZ pszSetupString) {
    if (hObject == NULLHANDLE) return FALSE;
    return pm::sessionHost().setObjectData(hObject, pm::text(pszSetupString)) ? TRUE : FALSE;
}

HOBJECT WinCreateObject(PCSZ pszClassName, PCSZ pszTitle, PCSZ pszSetupString, PCSZ pszLocation, ULONG ulFlags) {
    if (!pszClassName || !pszTitle) return NULLHANDLE;
    return pm::sessionHost().createObject(pszClassName, pszTitle, pm::text(pszSetupString), pm::text(pszLocation),
                                          ulFlags);
}
