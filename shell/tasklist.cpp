// tasklist.cpp: the switch-list copy, the Tasks menu and the task commands.
#include "shell/tasklist.h"

#include <cstdlib>

#include "shell/globals.h"

PSWBLOCK QuerySwitchList() {
    // The list may grow between the two calls; ask again until the copy holds all of it.
    for (;;) {
        ULONG count = WinQuerySwitchList(hab, nullptr, 0);
        ULONG bytes = static_cast<ULONG>(sizeof(ULONG) + (count + 1) * sizeof(SWENTRY));
        PSWBLOCK list = static_cast<PSWBLOCK>(std::calloc(1, bytes));
        if (list == nullptr) return nullptr;
        ULONG got = WinQuerySwitchList(hab, list, bytes);
        if (got <= count + 1) {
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

// Not built yet: the Tasks menu items and their action submenus.
void FillTaskMenu(HWND /*hwndMenu*/) {}
// Not built yet: move, kill, switch to, close, maximize, minimize, hide and show a task.
void TaskCommand(ULONG /*id*/) {}
