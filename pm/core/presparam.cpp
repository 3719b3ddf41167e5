// presparam.cpp: presentation parameters: stored bytes per window, inherited along the owner, then the parent chain.
#include <algorithm>
#include <cstring>

#include "core/state.h"
#include "pm/pmgpi.h"

namespace pm::core {

namespace {

// A null result means the window has no entry of its own; an empty stored value still gives a
// pointer. The pointer goes into presParams, so it must not be kept across a change to that list.
const std::string* own(const Window& w, ULONG id) {
    for (const auto& [pid, bytes] : w.presParams)
        if (pid == id) return &bytes;
    return nullptr;
}

// WM_PRESPARAMCHANGED to the children that take this attribute from their parent.
void tellInheritors(HWND parent, ULONG id) {
    for (HWND c : children(parent)) {
        Window* w = win(c);
        // A child with its own value shields its whole subtree: if B in A > B > C sets the id, a
        // change at A reaches neither B nor C.
        if (!w || own(*w, id)) continue;
        send(c, WM_PRESPARAMCHANGED, MPFROMLONG(id), MPVOID);
        tellInheritors(c, id);
    }
}

}  // namespace

}  // namespace pm::core

using namespace pm::core;

BOOL WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, PVOID pbParam) {
    Window* w = win(hwnd);
    if (!w || (cbParam && !pbParam)) return FALSE;
    std::string bytes(static_cast<const char*>(pbParam), cbParam);
    auto it = std::find_if(w->presParams.begin(), w->presParams.end(), [&](auto& e) { return e.first == id; });
    // Overwriting in place keeps one entry per id, which own() relies on when it stops at the
    // first match.
    if (it != w->presParams.end()) it->second = bytes;
    else w->presParams.emplace_back(id, bytes);
    notifyHost(hwnd, pm::WindowChange::PresParam);
    send(hwnd, WM_PRESPARAMCHANGED, MPFROMLONG(id), MPVOID);
    // The handler may have destroyed the window, so it is looked up again and w is not used after
    // the send.
    if (win(hwnd)) tellInheritors(hwnd, id);
    return TRUE;
}

ULONG WinQueryPresParam(HWND hwnd, ULONG id1, ULONG id2, PULONG pulId, ULONG cbBuf, PVOID pbBuf, ULONG fs) {
    Window* w = win(hwnd);
    if (pulId) *pulId = 0;
    if (!w || (cbBuf && !pbBuf)) return 0;
    // At each window id1 is tried before id2, but a nearer window wins: id2 on the window itself
    // beats id1 on its owner.
    auto lookAt = [&](const Window& x, ULONG& foundId) -> const std::string* {
        if (id1) {
            if (const std::string* b = own(x, id1)) return foundId = id1, b;
        }
        if (id2) {
            if (const std::string* b = own(x, id2)) return foundId = id2, b;
        }
        return nullptr;
    };
    ULONG found = 0;
    const std::string* bytes = lookAt(*w, found);
    if (!bytes && !(fs & QPF_NOINHERIT)) {
        // Owners first (a control takes its dialog's colours), then the parents.
        for (Window* o = win(w->owner); o && !bytes; o = win(o->owner)) bytes = lookAt(*o, found);
        for (Window* p = win(w->parent); p && !bytes; p = win(p->parent)) bytes = lookAt(*p, found);
    }
    // From here on found is nonzero, so *pulId tells an empty value from none when the result is
    // 0.
    if (!bytes) return 0;
    if (pulId) *pulId = found;
    // The flag must belong to the id that matched: QPF_ID2COLORINDEX does nothing when id1 was
    // found, unless both ids are equal.
    bool isIndex = (found == id1 && (fs & QPF_ID1COLORINDEX)) || (found == id2 && (fs & QPF_ID2COLORINDEX));
    if (isIndex && bytes->size() >= sizeof(LONG)) {
        // A colour index is given back as the RGB it stands for.
        LONG index;
        std::memcpy(&index, bytes->data(), sizeof index);
        LONG rgb = rgbOfIndex(index);
        if (fs & QPF_PURERGBCOLOR) rgb &= 0xFFFFFF;
        ULONG n = std::min<ULONG>(cbBuf, sizeof rgb);
        std::memcpy(pbBuf, &rgb, n);
        return n;
    }
    // A short buffer gets a truncated value and the count copied: 10 stored bytes with cbBuf 4
    // return 4.
    ULONG n = std::min<ULONG>(cbBuf, (ULONG)bytes->size());
    if (n) std::memcpy(pbBuf, bytes->data(), n);
    return n;
}

BOOL WinRemovePresParam(HWND hwnd, ULONG id) {
    Window* w = win(hwnd);
    if (!w) return FALSE;
    auto it = std::find_if(w->presParams.begin(), w->presParams.end(), [&](auto& e) { return e.first == id; });
    if (it == w->presParams.end()) return FALSE;
    // Erased before the message goes out, so a handler that queries the id already gets the
    // inherited value.
    w->presParams.erase(it);
    notifyHost(hwnd, pm::WindowChange::PresParam);
    send(hwnd, WM_PRESPARAMCHANGED, MPFROMLONG(id), MPVOID);
    if (win(hwnd)) tellInheritors(hwnd, id);
    return TRUE;
}
