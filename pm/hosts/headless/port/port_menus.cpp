// port_menus.cpp: the test port's menu commands: menu, bar, menuopen, menuselect, menuaway.
#include <cstring>
#include <set>

#include "hosts/headless/port/port.h"
#include "pm/inspect.h"
#include "pm/menudriver.h"
#include "pm/pmmenu.h"

namespace pm::port {

namespace {

// `seen` holds the menus on the way from the top menu down to this one: a menu goes in before its
// items are walked and comes out afterwards. This ends the recursion when a menu leads back to
// itself, and the depth limit ends it for very long chains.
json itemsJson(HWND menu, std::set<HWND>& seen, int depth) {
    json items = json::array();
    std::vector<pm::menus::ItemInfo> list;
    // What is no readable menu gives an empty list and leaves `seen` as it was.
    if (!pm::menus::menuItems(menu, list)) return items;
    seen.insert(menu);
    for (const auto& it : list) {
        // The submenu's handle is reported even when its items are left out below.
        json j = {{"id", it.id}, {"text", it.text}, {"style", it.style}, {"attr", it.attr}, {"submenu", it.hwndSubMenu}};
        // A submenu listed twice (or holding its own holder) is reported once, without items.
        if (it.hwndSubMenu && depth < 16 && !seen.count(it.hwndSubMenu) && pm::menus::isMenu(it.hwndSubMenu))
            j["items"] = itemsJson(it.hwndSubMenu, seen, depth + 1);
        items.push_back(std::move(j));
    }
    seen.erase(menu);
    return items;
}

json menuJson(HWND menu) {
    std::set<HWND> seen;
    return json{{"hwnd", menu}, {"items", itemsJson(menu, seen, 0)}};
}

HWND requireMenu(const json& req, const char* field) {
    HWND h = requireWindow(req, field);
    if (!pm::menus::isMenu(h)) throw PortError(std::string("field '") + field + "': window " + std::to_string(h) + " is no menu");
    return h;
}

USHORT requireItemId(const json& req) {
    // The range is tested before the cast, which would otherwise turn 65536 into item 0.
    int64_t id = requireInt(req, "id");
    if (id < 0 || id > 0xffff) throw PortError("field 'id': a menu item id is 0 to 65535");
    return (USHORT)id;
}

// A null handle is simply not of the class, so callers can pass the result of WinWindowFromID
// without testing it.
bool classIs(HWND h, const char* name) {
    char cls[64] = {0};
    return h && WinQueryClassName(h, sizeof cls, cls) > 0 && std::strcmp(cls, name) == 0;
}

// A frame (any window of class "#1") whose client has the given class.
HWND frameWithClient(const char* clientClass, bool topLevelOnly) {
    // The first match in the order of the window list is taken. With `topLevelOnly`, frames whose
    // parent is not the desktop are passed over.
    for (HWND h : pm::inspect::windows(HWND_DESKTOP)) {
        if (!classIs(h, WC_FRAME)) continue;
        if (topLevelOnly && WinQueryWindow(h, QW_PARENT) != HWND_DESKTOP) continue;
        if (classIs(WinWindowFromID(h, FID_CLIENT), clientClass)) return h;
    }
    return NULLHANDLE;
}

}  // namespace

void registerMenuCommands() {
    registerCommand("menu", Kind::Inspect, Phase::Running, [](const json& req) { return menuJson(requireMenu(req, "hwnd")); });

    registerCommand("bar", Kind::Inspect, Phase::Running, [](const json&) {
        HWND frame = frameWithClient("Pelorus", true);
        // Only the bar's own frame is required. A missing selector leaves its handles null and the
        // command still answers.
        if (!frame) throw PortError("the bar window does not exist");
        HWND client = WinWindowFromID(frame, FID_CLIENT);
        HWND menu = WinWindowFromID(frame, FID_MENU);
        HWND selector = frameWithClient("ControlBox", false);
        HWND selectorClient = selector ? WinWindowFromID(selector, FID_CLIENT) : NULLHANDLE;
        json buttons = json::array();
        // The array has nine entries whether or not the buttons exist, so a position always means
        // the same id: the third is 282. A missing button is 0.
        for (ULONG id = 280; id <= 288; ++id) buttons.push_back(selectorClient ? WinWindowFromID(selectorClient, id) : 0);
        std::set<HWND> seen;
        return json{{"frame", frame},
                    {"client", client},
                    {"menu", menu},
                    {"selector", selector},
                    {"selectorClient", selectorClient},
                    {"buttons", buttons},
                    {"items", pm::menus::isMenu(menu) ? itemsJson(menu, seen, 0) : json::array()}};
    });

    registerCommand("menuopen", Kind::Action, Phase::Running, [](const json& req) {
        HWND menu = requireMenu(req, "hwnd");
        USHORT id = requireItemId(req);
        std::string error;
        HWND sub = pm::menus::openSubmenu(menu, id, error);
        if (!sub) throw PortError(error);
        // The answer describes the submenu just opened, so a test can pick from it without a
        // separate `menu` command.
        return menuJson(sub);
    });

    registerCommand("menuselect", Kind::Action, Phase::Running, [](const json& req) {
        HWND menu = requireMenu(req, "hwnd");
        USHORT id = requireItemId(req);
        std::string by = requireString(req, "by");
        // `how` has no initial value; every branch below either sets it or throws.
        pm::menus::ChoiceBy how;
        if (by == "button1") how = pm::menus::ChoiceBy::Button1;
        else if (by == "button2") how = pm::menus::ChoiceBy::Button2;
        else if (by == "button3") how = pm::menus::ChoiceBy::Button3;
        else if (by == "key") how = pm::menus::ChoiceBy::Key;
        else throw PortError("field 'by': \"button1\", \"button2\" or \"key\"");
        bool chosen = false;
        std::string error;
        if (!pm::menus::select(menu, id, how, chosen, error)) throw PortError(error);
        // An error and a choice not made are told apart: the first throws with the driver's text,
        // the second answers normally with "chosen" false.
        return json{{"chosen", chosen}};
    });

    registerCommand("menuaway", Kind::Action, Phase::Running, [](const json&) {
        if (!pm::menus::dismiss()) throw PortError("no menu is open");
        return json::object();
    });
}

}  // namespace pm::port
