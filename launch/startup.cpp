// startup.cpp: positions of the startup list, walked in menu order over the user menus.
#include "launch/startup.h"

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

}  // namespace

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
