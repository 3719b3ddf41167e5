// hook.cpp: loads the hook library on first use and forwards the four calls by ordinal.
#include "shell/hook.h"

#include "common/reset.h"
#include "hook/pelorushook.h"

namespace {

struct HookModule {
    HMODULE hmod = 0;
    pelorushook::HookInitFn init = nullptr;
    pelorushook::HookTermFn term = nullptr;
    pelorushook::HookSetBarFn setBar = nullptr;
    pelorushook::HookSetKeysFn setKeys = nullptr;
};

HookModule module;

// A fresh process has loaded nothing; what the layer's reset dropped is not freed here.
[[maybe_unused]] const bool moduleForgets = OnProgramReset([] { module = HookModule{}; });

// Entry points arrive untyped; the detour through void(*)() is the sanctioned cast.
template <typename Fn>
Fn EntryAs(PFN pfn) {
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(pfn));
}

// Loads the module and its four entry points on first use; returns 0 or the loader's error
// code. A failure is not kept, so a later call tries again.
APIRET LoadHookModule() {
    if (module.hmod != 0) return NO_ERROR;
    CHAR failName[512] = {0};
    APIRET rc = DosLoadModule(failName, sizeof failName, "PELORUS", &module.hmod);
    if (rc != NO_ERROR) {
        module.hmod = 0;
        return rc;
    }
    PFN init = nullptr, term = nullptr, setBar = nullptr, setKeys = nullptr;
    rc = DosQueryProcAddr(module.hmod, pelorushook::ORD_HOOKINIT, nullptr, &init);
    if (rc == NO_ERROR) rc = DosQueryProcAddr(module.hmod, pelorushook::ORD_HOOKTERM, nullptr, &term);
    if (rc == NO_ERROR) rc = DosQueryProcAddr(module.hmod, pelorushook::ORD_HOOKSETBAR, nullptr, &setBar);
    if (rc == NO_ERROR) rc = DosQueryProcAddr(module.hmod, pelorushook::ORD_HOOKSETKEYS, nullptr, &setKeys);
    if (rc != NO_ERROR || !init || !term || !setBar || !setKeys) {
        DosFreeModule(module.hmod);
        module = HookModule{};
        return rc != NO_ERROR ? rc : ERROR_PROC_NOT_FOUND;
    }
    module.init = EntryAs<pelorushook::HookInitFn>(init);
    module.term = EntryAs<pelorushook::HookTermFn>(term);
    module.setBar = EntryAs<pelorushook::HookSetBarFn>(setBar);
    module.setKeys = EntryAs<pelorushook::HookSetKeysFn>(setKeys);
    return NO_ERROR;
}

}  // namespace

ULONG HookInit(HWND hwndFrame, HWND hwndSelector, bool shell) {
    APIRET rc = LoadHookModule();
    if (rc != NO_ERROR) return rc;
    return module.init(hwndFrame, hwndSelector, shell ? 1 : 0);
}

void HookTerm() {
    // Nothing was ever installed through a module that is not loaded.
    if (module.hmod == 0) return;
    module.term();
    DosFreeModule(module.hmod);
    module = HookModule{};
}

void HookSetBar(LONG atTop, LONG height, LONG floatOnTop, LONG popupOn, LONG trigger, LONG ctrlSpace) {
    if (LoadHookModule() != NO_ERROR) return;
    module.setBar(atTop, height, floatOnTop, popupOn, trigger, ctrlSpace);
}

void HookSetKeys(LONG k0, LONG k1, LONG k2, LONG k3, LONG k4, LONG k5, LONG k6, LONG k7, LONG k8, LONG k9,
                 LONG k10) {
    if (LoadHookModule() != NO_ERROR) return;
    module.setKeys(k0, k1, k2, k3, k4, k5, k6, k7, k8, k9, k10);
}
