// switchlist.cpp: the switch-list copy and the first entry that is not the bar.
#include "common/switchlist.h"

#include <cstdlib>

#include "common/globals.h"

PSWBLOCK QuerySwitchList() {
    // The list may grow between the two calls; ask again until the copy has room to spare.
    for (;;) {
        ULONG count = WinQuerySwitchList(hab, nullptr, 0);
        ULONG bytes = static_cast<ULONG>(sizeof(ULONG) + (count + 1) * sizeof(SWENTRY));
        PSWBLOCK list = static_cast<PSWBLOCK>(std::calloc(1, bytes));
        if (list == nullptr) return nullptr;
        ULONG got = WinQuerySwitchList(hab, list, bytes);
        if (got <= count) {
            list->cswentry = got;
            return list;
        }
        std::free(list);
    }
}

void ReleaseSwitchList(PSWBLOCK list) { std::free(list); }

PSWENTRY FirstEntryOtherThanBar(PSWBLOCK list) {
    if (list == nullptr) return nullptr;
    for (ULONG i = 0; i < list->cswentry; ++i) {
        if (list->aswentry[i].swctl.hwnd != hwndBarFrame) return &list->aswentry[i];
    }
    return nullptr;
}
