// shell.cpp: the shell services: the user profile, the desktop background the layer keeps for
// the desktop host, and system shutdown.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/state.h"
#include "pmdraw/encoding.h"
#include "internal/reset.h"
#include "pm/desktophost.h"
#include "pm/drives.h"
#include "pm/pmshl.h"
#include "pm/world.h"

namespace pm {

namespace {
DesktopHost* currentDesktopHost = nullptr;

// Handles of loaded background bitmaps; 0 is none.
HBITMAP nextBitmap = 0x30000;

// The background itself is World's; the desktop host stays, as main chose it.
[[maybe_unused]] const bool bitmapsForget = pm::internal::onReset([] { nextBitmap = 0x30000; });

// Copies `text` and its terminating zero into buf as far as `room` allows, cut at a character
// boundary; the copy always ends in a zero. Returns the bytes written, the zero included.
ULONG copyText(const std::string& text, char* buf, ULONG room) {
    if (room == 0) return 0;
    return (ULONG)pm::draw::copyUtf8Cut(buf, room, text) + 1;
}

bool isLoadableFile(const std::string& platformPath) {
    if (platformPath.empty()) return false;
    auto host = pm::dos::hostPathFor(platformPath, false);
    struct stat sb;
    return host && ::stat(host->c_str(), &sb) == 0 && S_ISREG(sb.st_mode);
}
}  // namespace

// Chosen in main with the host; using the desktop calls before is a fault.
DesktopHost& desktopHost() {
    if (!currentDesktopHost) {
        std::fputs("pelorus: the desktop was used before a desktop host was chosen\n", stderr);
        std::abort();
    }
    return *currentDesktopHost;
}
void setDesktopHost(DesktopHost* h) { currentDesktopHost = h; }

}  // namespace pm

ULONG PrfQueryProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszDefault, PVOID pBuffer, ULONG cchBufferMax) {
    // Only the user profile is kept; the system profile holds nothing the program asks for.
    if (hini != HINI_USERPROFILE && hini != HINI_PROFILE) return 0;
    if (pBuffer == nullptr || cchBufferMax == 0 || pszApp == nullptr) return 0;
    char* buf = static_cast<char*>(pBuffer);
    const auto& profile = pm::world().profile;
    auto app = profile.find(pszApp);
    if (pszKey == nullptr) {
        // The key names, each with its zero, and a final zero; a name that does not fit whole
        // is left out, so the list always ends properly.
        ULONG used = 0;
        if (app != profile.end()) {
            for (const auto& [key, value] : app->second) {
                if (used + key.size() + 2 > cchBufferMax) break;
                std::memcpy(buf + used, key.c_str(), key.size() + 1);
                used += (ULONG)key.size() + 1;
            }
        }
        if (used == 0) {
            if (cchBufferMax < 2) return 0;
            buf[used++] = '\0';
        }
        buf[used++] = '\0';
        return used;
    }
    if (app != profile.end()) {
        auto entry = app->second.find(pszKey);
        if (entry != app->second.end()) return pm::copyText(entry->second, buf, cchBufferMax);
    }
    if (pszDefault == nullptr) return 0;
    return pm::copyText(pszDefault, buf, cchBufferMax);
}

BOOL WinQueryDesktopBkgnd(HWND hwndDesktop, PDESKTOP pdsk) {
    if (hwndDesktop != HWND_DESKTOP || pdsk == nullptr) return FALSE;
    const pm::DesktopBackground& b = pm::world().desktopBackground;
    std::memset(pdsk, 0, sizeof *pdsk);
    pdsk->cbSize = sizeof *pdsk;
    pdsk->hbm = b.hbm;
    pdsk->x = b.x;
    pdsk->y = b.y;
    pdsk->fl = b.fl;
    pdsk->lTileCount = b.tileCount;
    pm::copyText(b.file, pdsk->szFile, sizeof pdsk->szFile);
    return TRUE;
}

HBITMAP WinSetDesktopBkgnd(HWND hwndDesktop, const DESKTOP* pdskNew) {
    if (hwndDesktop != HWND_DESKTOP || pdskNew == nullptr || pdskNew->cbSize != sizeof(DESKTOP)) return NULLHANDLE;
    pm::DesktopBackground& b = pm::world().desktopBackground;
    b.everSet = true;
    b.fl = pdskNew->fl;
    if (pdskNew->fl & SDT_DESTROY) {
        // The bitmap is released; the desktop shows its colour until the next background.
        b.bitmapHeld = false;
        b.hbm = NULLHANDLE;
    } else {
        b.x = pdskNew->x;
        b.y = pdskNew->y;
        b.tileCount = pdskNew->lTileCount;
        b.file.assign(pdskNew->szFile, strnlen(pdskNew->szFile, sizeof pdskNew->szFile));
        if (pdskNew->fl & SDT_LOADFILE) {
            // A file that cannot be read leaves the desktop without a bitmap.
            b.bitmapHeld = pm::isLoadableFile(b.file);
            b.hbm = b.bitmapHeld ? pm::nextBitmap++ : NULLHANDLE;
        } else {
            b.hbm = pdskNew->hbm;
            b.bitmapHeld = b.hbm != NULLHANDLE;
        }
    }
    pm::desktopHost().backgroundChanged(b);
    return b.hbm;
}

BOOL WinShutdownSystem(HAB, HMQ hmq) {
    if (!pm::desktopHost().shutdownSystem()) return FALSE;
    // Going down: the program is ended as every program is.
    WinPostQueueMsg(hmq, WM_QUIT, MPVOID, MPVOID);
    return TRUE;
}
