// doscalls.cpp: the base services: system information, environment, drives and directories,
// modules, processes and sleeping, over World and the host.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <string>

#include "dos/sysmodules.h"
#include "internal/reset.h"
#include "pm/bsedos.h"
#include "pm/drives.h"
#include "pm/host.h"
#include "pm/inspect.h"
#include "pm/world.h"

namespace {

std::string upper(std::string s) {
    for (char& c : s) c = (char)std::toupper((unsigned char)c);
    return s;
}

// A loaded module: one handle per name, counted so that each load needs its own free.
struct LoadedModule {
    std::string name;
    int loads = 0;
};

std::map<HMODULE, LoadedModule>& loadedModules() {
    static std::map<HMODULE, LoadedModule> m;
    return m;
}

[[maybe_unused]] const bool modulesForget = pm::internal::onReset([] { loadedModules().clear(); });

// The module name as the registry keeps it: upper case, without a ".DLL" suffix.
std::string moduleKey(PCSZ name) {
    std::string key = upper(name);
    if (key.size() > 4 && key.compare(key.size() - 4, 4, ".DLL") == 0) key.resize(key.size() - 4);
    return key;
}

bool moduleLoadable(const std::string& key) {
    pm::dos::provideSystemModule(key);
    const pm::World& w = pm::world();
    auto present = w.modulePresent.find(key);
    if (present != w.modulePresent.end() && !present->second) return false;
    auto exp = w.moduleExports.find(key);
    return exp != w.moduleExports.end() && (!exp->second.byOrdinal.empty() || !exp->second.byName.empty());
}

ULONG sysInfoValue(ULONG index) {
    const pm::World& w = pm::world();
    switch (index) {
    case QSV_MAX_PATH_LENGTH: return CCHMAXPATH;
    case QSV_BOOT_DRIVE: return 3;
    case QSV_VERSION_MAJOR: return w.osMajor;
    case QSV_VERSION_MINOR: return w.osMinor;
    case QSV_VERSION_REVISION: return 0;
    // The platform's millisecond counter wraps at 32 bits like this one.
    case QSV_MS_COUNT: return (ULONG)(uint64_t)pm::host().nowMs();
    default: return 0;
    }
}

// The highest index DosQuerySysInfo answers (the platform has a few more; they read as 0).
constexpr ULONG qsvMax = 26;

}  // namespace

APIRET DosQuerySysInfo(ULONG iStart, ULONG iLast, PVOID pBuf, ULONG cbBuf) {
    if (iStart < 1 || iLast < iStart || iLast > qsvMax || !pBuf) return ERROR_INVALID_PARAMETER;
    ULONG count = iLast - iStart + 1;
    if (cbBuf < count * sizeof(ULONG)) return ERROR_BUFFER_OVERFLOW;
    ULONG* out = static_cast<ULONG*>(pBuf);
    for (ULONG i = 0; i < count; ++i) out[i] = sysInfoValue(iStart + i);
    return NO_ERROR;
}

APIRET DosScanEnv(PCSZ pszName, PCSZ* ppszValue) {
    if (!pszName || !ppszValue) return ERROR_INVALID_PARAMETER;
    const std::string* value = pm::envValue(pszName);
    if (!value) return ERROR_ENVVAR_NOT_FOUND;
    *ppszValue = value->c_str();
    return NO_ERROR;
}

APIRET DosQueryCurrentDisk(PULONG pdisknum, PULONG plogical) {
    if (!pdisknum || !plogical) return ERROR_INVALID_PARAMETER;
    *pdisknum = pm::world().currentDisk;
    ULONG bits = 0;
    for (auto& entry : pm::dos::driveMap()) bits |= 1u << (entry.first - 'A');
    *plogical = bits;
    return NO_ERROR;
}

APIRET DosSetDefaultDisk(ULONG disknum) {
    if (disknum < 1 || disknum > 26) return ERROR_INVALID_DRIVE;
    if (!pm::dos::driveDirectory((char)('A' + disknum - 1))) return ERROR_INVALID_DRIVE;
    pm::world().currentDisk = disknum;
    return NO_ERROR;
}

APIRET DosQueryCurrentDir(ULONG disknum, PBYTE pBuf, PULONG pcbBuf) {
    if (!pcbBuf) return ERROR_INVALID_PARAMETER;
    pm::World& w = pm::world();
    ULONG disk = disknum == 0 ? w.currentDisk : disknum;
    if (disk < 1 || disk > 26) return ERROR_INVALID_DRIVE;
    char letter = (char)('A' + disk - 1);
    if (!pm::dos::driveDirectory(letter)) return ERROR_INVALID_DRIVE;
    // The platform reports the directory without drive and without the leading backslash.
    std::string dir;
    auto it = w.currentDirs.find(letter);
    if (it != w.currentDirs.end()) dir = it->second;
    while (!dir.empty() && (dir[0] == '\\' || dir[0] == '/')) dir.erase(0, 1);
    ULONG need = (ULONG)dir.size() + 1;
    if (!pBuf || *pcbBuf < need) {
        *pcbBuf = need;
        return ERROR_BUFFER_OVERFLOW;
    }
    std::memcpy(pBuf, dir.c_str(), need);
    *pcbBuf = need;
    return NO_ERROR;
}

APIRET DosSetCurrentDir(PCSZ pszDir) {
    if (!pszDir) return ERROR_INVALID_PARAMETER;
    auto absolute = pm::dos::absolutePlatformPath(pszDir);
    if (!absolute) return ERROR_INVALID_DRIVE;
    char letter = (*absolute)[0];
    if (!pm::dos::driveDirectory(letter)) return ERROR_INVALID_DRIVE;
    auto host = pm::dos::hostPathFor(*absolute, false);
    if (!host) return ERROR_PATH_NOT_FOUND;
    struct stat sb;
    if (::stat(host->c_str(), &sb) != 0 || !S_ISDIR(sb.st_mode)) return ERROR_PATH_NOT_FOUND;
    // Keep the directory as the program named it, folded ("C:\A\..\B" -> "\B").
    pm::world().currentDirs[letter] = absolute->substr(2) == "\\" ? "" : absolute->substr(2);
    return NO_ERROR;
}

APIRET DosLoadModule(PSZ pszName, ULONG cbName, PCSZ pszModname, HMODULE* phmod) {
    if (!pszModname || !phmod) return ERROR_INVALID_PARAMETER;
    std::string key = moduleKey(pszModname);
    if (!moduleLoadable(key)) {
        // The failing name goes to the caller's buffer, cut to fit and always terminated.
        if (pszName && cbName > 0) {
            size_t n = std::min<size_t>(std::strlen(pszModname), cbName - 1);
            std::memcpy(pszName, pszModname, n);
            pszName[n] = '\0';
        }
        return ERROR_MOD_NOT_FOUND;
    }
    auto& loaded = loadedModules();
    for (auto& [h, m] : loaded) {
        if (m.name == key) {
            ++m.loads;
            *phmod = h;
            return NO_ERROR;
        }
    }
    HMODULE h = 0x100 + (HMODULE)loaded.size() * 0x10;
    while (loaded.count(h)) h += 0x10;
    loaded[h] = LoadedModule{key, 1};
    *phmod = h;
    return NO_ERROR;
}

APIRET DosQueryProcAddr(HMODULE hmod, ULONG ordinal, PCSZ pszName, PFN* ppfn) {
    if (!ppfn) return ERROR_INVALID_PARAMETER;
    *ppfn = nullptr;
    auto& loaded = loadedModules();
    auto it = loaded.find(hmod);
    if (it == loaded.end()) return ERROR_INVALID_HANDLE;
    const auto& exportsMap = pm::world().moduleExports;
    auto exp = exportsMap.find(it->second.name);
    // A non-zero ordinal names the entry and the name is ignored, as on the platform.
    bool byName = ordinal == 0 && pszName;
    if (exp == exportsMap.end()) return byName ? ERROR_PROC_NOT_FOUND : ERROR_INVALID_ORDINAL;
    void (*fn)() = nullptr;
    if (byName) {
        auto f = exp->second.byName.find(pszName);
        if (f == exp->second.byName.end()) return ERROR_PROC_NOT_FOUND;
        fn = f->second;
    } else {
        auto f = exp->second.byOrdinal.find(ordinal);
        if (f == exp->second.byOrdinal.end()) return ERROR_INVALID_ORDINAL;
        fn = f->second;
    }
    // The caller casts the entry back to its real signature, as it does on the platform.
    *ppfn = reinterpret_cast<PFN>(fn);
    return NO_ERROR;
}

APIRET DosFreeModule(HMODULE hmod) {
    auto& loaded = loadedModules();
    auto it = loaded.find(hmod);
    if (it == loaded.end()) return ERROR_INVALID_HANDLE;
    if (--it->second.loads <= 0) loaded.erase(it);
    return NO_ERROR;
}

APIRET DosKillProcess(ULONG action, PID pid) {
    if (action != DKP_PROCESS && action != DKP_PROCESSTREE) return ERROR_INVALID_PARAMETER;
    // Killing itself ends the program as the system would end it.
    if (pid == pm::inspect::ownPid()) pm::host().exitProcess(1);
    // Another program: the host ends it (its windows leave when the host reports them gone).
    if (pid == 0 || !pm::host().killProcess(pid)) return ERROR_INVALID_PROCID;
    return NO_ERROR;
}

APIRET DosSleep(ULONG msec) {
    pm::host().sleepMs(msec);
    return NO_ERROR;
}

void DosExit(ULONG /*action*/, ULONG result) {
    // One thread: ending the thread ends the process too.
    pm::host().exitProcess((int)result);
    __builtin_unreachable();  // the host's exitProcess never returns
}
