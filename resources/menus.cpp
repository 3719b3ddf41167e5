// menus.cpp: menu templates 1 (the bar), 8 (seed of user submenus) and 290 (task actions).
#include "resources/templates.h"

namespace resources {

namespace {

// Ids the menus give to every separator that nothing refers to.
constexpr USHORT kAnySeparator = 65535;

pm::MenuTemplate BarMenu() {
    pm::MenuTemplate t{IDM_BAR, MS_ACTIONBAR, {}};
    auto& m = t.items;
    // The program menu; its title is set at run time.
    m.push_back(MenuSubmenu(0, 100, " "));
    m.push_back(MenuText(1, 116, "~Open..."));
    m.push_back(MenuText(1, 114, "~Save"));
    m.push_back(MenuText(1, 117, "Save ~As..."));
    m.push_back(MenuSeparator(1, kAnySeparator));
    m.push_back(MenuText(1, 120, "Re~fresh"));
    m.push_back(MenuText(1, 107, "~Lockup System"));
    m.push_back(MenuText(1, 106, "~Edit Menus"));
    m.push_back(MenuSeparator(1, kAnySeparator));
    m.push_back(MenuSubmenu(1, 0, "Op~tions..."));
    m.push_back(MenuText(2, 103, "~General..."));
    m.push_back(MenuText(2, 104, "~Work Areas..."));
    m.push_back(MenuText(2, 111, "Time/Date Options..."));
    m.push_back(MenuText(2, 112, "Popup Menu Options..."));
    m.push_back(MenuText(2, 108, "System Administration..."));
    m.push_back(MenuText(2, 110, "Startup List Order..."));
    m.push_back(MenuText(2, 113, "Background..."));
    m.push_back(MenuText(2, 125, "Function Keys..."));
    // Listed column by column, so the three columns show the areas as rows 1 2 3, 4 5 6, 7 8 9.
    m.push_back(MenuSubmenu(1, 289, "~Work Areas..."));
    m.push_back(MenuText(2, 280, "~1"));
    m.push_back(MenuText(2, 283, "~4"));
    m.push_back(MenuText(2, 286, "~7"));
    m.push_back(MenuBreak(2, 281, "~2"));
    m.push_back(MenuText(2, 284, "~5"));
    m.push_back(MenuText(2, 287, "~8"));
    m.push_back(MenuBreak(2, 282, "~3"));
    m.push_back(MenuText(2, 285, "~6"));
    m.push_back(MenuText(2, 288, "~9"));
    m.push_back(MenuText(1, 118, "~Print Spooler..."));
    m.push_back(MenuText(1, 105, "A~bout..."));
    // The shell removes this separator and "E~xit" by their ids.
    m.push_back(MenuSeparator(1, 115));
    m.push_back(MenuText(1, 101, "E~xit"));
    // The Tasks menu: 201 is a placeholder that the first filling removes.
    m.push_back(MenuSubmenu(0, 200, " "));
    m.push_back(MenuText(1, 201, " "));
    m.push_back(MenuSeparator(1, kAnySeparator));
    m.push_back(MenuText(1, 300, "~Shutdown System"));
    // The eight user-menu slots, each with a placeholder separator that filling removes.
    for (USHORT slot = 0; slot < 8; ++slot) {
        USHORT id = static_cast<USHORT>(1000 + 2000 * slot);
        m.push_back(MenuSubmenu(0, id, " "));
        m.push_back(MenuSeparator(1, static_cast<USHORT>(id + 1)));
    }
    // The clock: a static item that the button separator puts at the right-hand end.
    m.push_back({0, 999, " ", kMenuStaticRight, 0});
    return t;
}

pm::MenuTemplate SubmenuSeed() {
    return {IDM_SUBMENU_SEED, 0, {MenuSeparator(0, 1)}};
}

pm::MenuTemplate TaskActions() {
    pm::MenuTemplate t{IDM_TASK_ACTIONS, 0, {}};
    auto& m = t.items;
    m.push_back(MenuText(0, 294, "~Switch To"));  // made the default item when the entry is built
    m.push_back(MenuSeparator(0, kAnySeparator));
    m.push_back(MenuText(0, 295, "~Close"));
    m.push_back(MenuText(0, 293, "~Kill"));
    m.push_back(MenuSeparator(0, kAnySeparator));
    m.push_back(MenuText(0, 297, "Mi~nimize"));
    m.push_back(MenuText(0, 296, "Ma~ximize"));
    m.push_back(MenuSeparator(0, kAnySeparator));
    m.push_back(MenuSubmenu(0, 270, "Mo~ve To"));
    m.push_back(MenuText(1, 271, "~1"));
    m.push_back(MenuText(1, 274, "~4"));
    m.push_back(MenuText(1, 277, "~7"));
    m.push_back(MenuBreak(1, 272, "~2"));
    m.push_back(MenuText(1, 275, "~5"));
    m.push_back(MenuText(1, 278, "~8"));
    m.push_back(MenuBreak(1, 273, "~3"));
    m.push_back(MenuText(1, 276, "~6"));
    m.push_back(MenuText(1, 279, "~9"));
    m.push_back(MenuText(0, 298, "~Hide"));
    m.push_back(MenuText(0, 299, "S~how"));
    return t;
}

}  // namespace

void RegisterMenuTemplates() {
    pm::registerMenuTemplate(BarMenu());
    pm::registerMenuTemplate(SubmenuSeed());
    pm::registerMenuTemplate(TaskActions());
}

}  // namespace resources
