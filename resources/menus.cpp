// menus.cpp: menu templates 1 (the bar), 8 (seed of user submenus) and 290 (task actions).
#include "resources/templates.h"

namespace resources {

namespace {

// The item of work area k (0-8) in the bar's "~Work Areas..." submenu, and in a task's "Mo~ve To".
constexpr USHORT AreaItem(int k) { return static_cast<USHORT>(CMD_AREA_FIRST + k); }
constexpr USHORT MoveToItem(int k) { return static_cast<USHORT>(CMD_MOVETO_FIRST + k); }

pm::MenuTemplate BarMenu() {
    pm::MenuTemplate t{IDM_BAR, MS_ACTIONBAR, {}};
    auto& m = t.items;
    // The program menu; its title is set at run time.
    m.push_back(MenuSubmenu(0, MENU_PROGRAM, " "));
    m.push_back(MenuText(1, CMD_OPEN, "~Open..."));
    m.push_back(MenuText(1, CMD_SAVE, "~Save"));
    m.push_back(MenuText(1, CMD_SAVEAS, "Save ~As..."));
    m.push_back(MenuSeparator(1, ITEM_ANY_SEPARATOR));
    m.push_back(MenuText(1, CMD_REFRESH, "Re~fresh"));
    m.push_back(MenuText(1, CMD_LOCKUP, "~Lockup System"));
    m.push_back(MenuText(1, CMD_EDITMENUS, "~Edit Menus"));
    m.push_back(MenuSeparator(1, ITEM_ANY_SEPARATOR));
    m.push_back(MenuSubmenu(1, 0, "Op~tions..."));
    m.push_back(MenuText(2, CMD_GENERAL, "~General..."));
    m.push_back(MenuText(2, CMD_WORKAREAS, "~Work Areas..."));
    m.push_back(MenuText(2, CMD_TIMEDATE, "Time/Date Options..."));
    m.push_back(MenuText(2, CMD_POPUPOPTIONS, "Popup Menu Options..."));
    m.push_back(MenuText(2, CMD_SYSADMIN, "System Administration..."));
    m.push_back(MenuText(2, CMD_STARTUPLIST, "Startup List Order..."));
    m.push_back(MenuText(2, CMD_BACKGROUND, "Background..."));
    m.push_back(MenuText(2, CMD_FUNCTIONKEYS, "Function Keys..."));
    // Listed column by column, so the three columns show the areas as rows 1 2 3, 4 5 6, 7 8 9.
    m.push_back(MenuSubmenu(1, ITEM_WORKAREAS, "~Work Areas..."));
    m.push_back(MenuText(2, AreaItem(0), "~1"));
    m.push_back(MenuText(2, AreaItem(3), "~4"));
    m.push_back(MenuText(2, AreaItem(6), "~7"));
    m.push_back(MenuBreak(2, AreaItem(1), "~2"));
    m.push_back(MenuText(2, AreaItem(4), "~5"));
    m.push_back(MenuText(2, AreaItem(7), "~8"));
    m.push_back(MenuBreak(2, AreaItem(2), "~3"));
    m.push_back(MenuText(2, AreaItem(5), "~6"));
    m.push_back(MenuText(2, AreaItem(8), "~9"));
    m.push_back(MenuText(1, CMD_SPOOLER, "~Print Spooler..."));
    m.push_back(MenuText(1, CMD_ABOUT, "A~bout..."));
    // The shell removes this separator and "E~xit" by their ids.
    m.push_back(MenuSeparator(1, ITEM_EXIT_SEPARATOR));
    m.push_back(MenuText(1, CMD_EXIT, "E~xit"));
    // The Tasks menu: its first task item is a placeholder that the first filling removes.
    m.push_back(MenuSubmenu(0, MENU_TASKS, " "));
    m.push_back(MenuText(1, ITEM_TASK_FIRST, " "));
    m.push_back(MenuSeparator(1, ITEM_ANY_SEPARATOR));
    m.push_back(MenuText(1, CMD_SHUTDOWN, "~Shutdown System"));
    // The eight user-menu slots, each with a placeholder separator that filling removes.
    for (int slot = 0; slot < 8; ++slot) {
        USHORT id = static_cast<USHORT>(userMenuCommandId(slot));
        m.push_back(MenuSubmenu(0, id, " "));
        m.push_back(MenuSeparator(1, static_cast<USHORT>(id + 1)));
    }
    // The clock: a static item that the button separator puts at the right-hand end.
    m.push_back({0, ITEM_CLOCK, " ", kMenuStaticRight, 0});
    return t;
}

pm::MenuTemplate SubmenuSeed() {
    return {IDM_SUBMENU_SEED, 0, {MenuSeparator(0, ITEM_SEED_SEPARATOR)}};
}

pm::MenuTemplate TaskActions() {
    pm::MenuTemplate t{IDM_TASK_ACTIONS, 0, {}};
    auto& m = t.items;
    m.push_back(MenuText(0, CMD_SWITCH_TO, "~Switch To"));  // made the default item when the entry is built
    m.push_back(MenuSeparator(0, ITEM_ANY_SEPARATOR));
    m.push_back(MenuText(0, CMD_CLOSE, "~Close"));
    m.push_back(MenuText(0, CMD_KILL, "~Kill"));
    m.push_back(MenuSeparator(0, ITEM_ANY_SEPARATOR));
    m.push_back(MenuText(0, CMD_MINIMIZE, "Mi~nimize"));
    m.push_back(MenuText(0, CMD_MAXIMIZE, "Ma~ximize"));
    m.push_back(MenuSeparator(0, ITEM_ANY_SEPARATOR));
    m.push_back(MenuSubmenu(0, ITEM_MOVETO, "Mo~ve To"));
    m.push_back(MenuText(1, MoveToItem(0), "~1"));
    m.push_back(MenuText(1, MoveToItem(3), "~4"));
    m.push_back(MenuText(1, MoveToItem(6), "~7"));
    m.push_back(MenuBreak(1, MoveToItem(1), "~2"));
    m.push_back(MenuText(1, MoveToItem(4), "~5"));
    m.push_back(MenuText(1, MoveToItem(7), "~8"));
    m.push_back(MenuBreak(1, MoveToItem(2), "~3"));
    m.push_back(MenuText(1, MoveToItem(5), "~6"));
    m.push_back(MenuText(1, MoveToItem(8), "~9"));
    m.push_back(MenuText(0, CMD_HIDE, "~Hide"));
    m.push_back(MenuText(0, CMD_SHOW, "S~how"));
    return t;
}

}  // namespace

void RegisterMenuTemplates() {
    pm::registerMenuTemplate(BarMenu());
    pm::registerMenuTemplate(SubmenuSeed());
    pm::registerMenuTemplate(TaskActions());
}

}  // namespace resources
