// startup.cpp: positions of the startup list, walked in menu order over the user menus.
#include "launch/startup.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "menus/menuclas.h"

namespace {

// Calls visit(item) for every item that can hold a position, in search order, until it
// returns true; returns that item.
template <typename Visit>
MenuItem* WalkItems(Visit visit) {
    for (int k = 0; k < numUserMenus && k < MAX_USER_MENUS; ++k) {
        const UserMenu* menu = userMenus[k];
        if (!menu) continue;
        for (int i = 0; i < menu->numItems; ++i) {
            MenuItem* item = menu->menuItems[i];
            if (!item) continue;
            if (item->subMenu) {
                const UserMenu* sub = item->subMenu;
                for (int j = 0; j < sub->numItems; ++j) {
                    MenuItem* subItem = sub->menuItems[j];
                    if (subItem && !subItem->subMenu && visit(subItem)) return subItem;
                }
            } else if (visit(item)) {
                return item;
            }
        }
    }
    return nullptr;
}

// True when the entry is one of a bar menu's entries or of their submenus' entries.
bool InMenus(const MenuItem* entry) {
    for (int k = 0; k < numUserMenus && k < MAX_USER_MENUS; ++k) {
        const UserMenu* menu = userMenus[k];
        if (!menu) continue;
        for (int i = 0; i < menu->numItems; ++i) {
            const MenuItem* item = menu->menuItems[i];
            if (item == entry) return true;
            if (item && item->subMenu) {
                const UserMenu* sub = item->subMenu;
                for (int j = 0; j < sub->numItems; ++j)
                    if (sub->menuItems[j] == entry) return true;
            }
        }
    }
    return false;
}

}  // namespace

int HighestStartupOrder() {
    int highest = 0;
    WalkItems([&](MenuItem* item) {
        if (item->startupOrder > highest) highest = item->startupOrder;
        return false;
    });
    return highest;
}

int CountStartupItems() {
    int count = 0;
    WalkItems([&](MenuItem* item) {
        if (item->startupOrder != 0) ++count;
        return false;
    });
    return count;
}

MenuItem* FindStartupItem(int k) {
    return WalkItems([&](MenuItem* item) { return item->startupOrder == k; });
}

int NextStartupPosition(int a) {
    int best = 0xFFFF;
    WalkItems([&](MenuItem* item) {
        if (item->startupOrder >= a && item->startupOrder < best) best = item->startupOrder;
        return false;
    });
    return best;
}

void NormaliseStartupList() {
    // A position cut from a larger number in a hand-edited file can be negative; such an item
    // could never be found by position, so it leaves the list.
    WalkItems([](MenuItem* item) {
        if (item->startupOrder < 0) item->startupOrder = 0;
        return false;
    });
    bool cleared;
    do {
        cleared = false;
        int c = CountStartupItems();
        for (int a = 1; a <= c; ++a) {
            int b = NextStartupPosition(a);
            if (b == 0xFFFF) break;  // no position from a on, so none for the larger a either
            MenuItem* item = FindStartupItem(b);
            if (!item) continue;
            if (!item->name) {
                item->startupOrder = 0;
                cleared = true;
            } else if (b > a) {
                item->startupOrder = static_cast<signed char>(a);
            }
        }
    } while (cleared);
}

void LeaveStartupList(MenuItem* entry) {
    if (!entry) return;
    std::vector<MenuItem*> holders;
    if (entry->subMenu) {
        for (int j = 0; j < entry->subMenu->numItems; ++j) {
            MenuItem* item = entry->subMenu->menuItems[j];
            if (item && !item->subMenu && item->startupOrder > 0) holders.push_back(item);
        }
    } else if (entry->startupOrder > 0) {
        holders.push_back(entry);
    }
    if (holders.empty() || !InMenus(entry)) return;
    std::vector<int> freed;
    for (MenuItem* item : holders) {
        freed.push_back(item->startupOrder);
        item->startupOrder = 0;
    }
    // Highest first, so that closing one gap does not move a position still to be closed.
    std::sort(freed.begin(), freed.end(), std::greater<int>());
    freed.erase(std::unique(freed.begin(), freed.end()), freed.end());
    for (int p : freed) {
        if (FindStartupItem(p)) continue;  // another item (a duplicate) still holds it
        WalkItems([p](MenuItem* item) {
            if (item->startupOrder > p) --item->startupOrder;
            return false;
        });
    }
}
