// panel.cpp: the places the desktop gives the program's bar and palette, as the hook library
// hands them out, kept for the host.
#include "pm/panel.h"

#include <map>

#include "core/state.h"
#include "internal/reset.h"

namespace pm::core {
namespace {

std::map<HWND, pm::panel::Panel>& panels() {
    static std::map<HWND, pm::panel::Panel> m;
    return m;
}

[[maybe_unused]] const bool panelsForget = pm::internal::onReset([] { panels().clear(); });

}  // namespace
}  // namespace pm::core

namespace pm::panel {

void set(HWND hwnd, const Panel& panel) {
    using pm::core::win;
    pm::core::Window* w = win(hwnd);
    // Only the program's own windows on the desktop take a place of the desktop's.
    if (!w || hwnd == HWND_DESKTOP || hwnd == HWND_OBJECT || w->foreign) return;
    auto& all = pm::core::panels();
    auto it = all.find(hwnd);
    if ((it == all.end() ? Panel{} : it->second) == panel) return;
    if (panel.role == Role::None) all.erase(hwnd);
    else all[hwnd] = panel;
    pm::host().panelChanged(hwnd, panel);
}

Panel of(HWND hwnd) {
    auto& all = pm::core::panels();
    auto it = all.find(hwnd);
    if (it == all.end()) return Panel{};
    // Handles are never given out twice, so a destroyed window's entry is simply dropped.
    if (!pm::core::win(hwnd)) {
        all.erase(it);
        return Panel{};
    }
    return it->second;
}

}  // namespace pm::panel
