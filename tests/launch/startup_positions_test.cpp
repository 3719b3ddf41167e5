// startup_positions_test.cpp: finding startup items by position and closing gaps after a load.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "launch/startup.h"
#include "menus/menuclas.h"
#include "support/program_test.h"

namespace {

// Menus from a compact description: per menu, per entry a position (>= 0: an item with that
// position; -100: a separator; a nested list: a submenu). Names are "k.i" or "k.s.j".
struct Entry {
    int position;
    std::vector<int> submenu;
    bool isSubmenu = false;
};

class StartupPositionsTest : public apptest::ProgramTest {
protected:
    void TearDown() override { DestroyUserMenus(); }

    void build(const std::vector<std::vector<Entry>>& menus) {
        for (size_t k = 0; k < menus.size(); ++k) {
            UserMenu* menu = CreateUserMenu(("M" + std::to_string(k)).c_str());
            for (size_t i = 0; i < menus[k].size(); ++i) {
                const Entry& e = menus[k][i];
                std::string name = std::to_string(k) + "." + std::to_string(i);
                if (e.isSubmenu) {
                    UserMenu* sub = CreateUserMenu("S");
                    for (size_t j = 0; j < e.submenu.size(); ++j)
                        sub->addMenuItem(999, (name + "." + std::to_string(j)).c_str(), "", "", "", "", "", 0, 0,
                                         static_cast<signed char>(e.submenu[j]), 0, 0);
                    menu->addSubmenu(999, sub);
                } else if (e.position == -100) {
                    menu->addSeparator(999);
                } else {
                    menu->addMenuItem(999, name.c_str(), "", "", "", "", "", 0, 0,
                                      static_cast<signed char>(e.position), 0, 0);
                }
            }
            userMenus[numUserMenus++] = menu;
        }
    }

    // "name:position" of every item with a position, in position order.
    std::vector<std::string> list() {
        std::vector<std::string> out;
        for (int k = 1; k <= 127; ++k) {
            MenuItem* item = FindStartupItem(k);
            if (item) out.push_back(std::string(item->name) + ":" + std::to_string(k));
        }
        return out;
    }
};

Entry Item(int position) { return {position, {}, false}; }
Entry Sub(std::vector<int> positions) { return {0, positions, true}; }

TEST_F(StartupPositionsTest, GapsCloseAndOrderIsKept) {
    build({{Item(5), Item(0), Item(-100)}, {Item(2), Sub({7, 0})}});
    EXPECT_EQ(CountStartupItems(), 3);
    EXPECT_EQ(NextStartupPosition(3), 5);
    EXPECT_EQ(NextStartupPosition(8), 0xFFFF);
    NormaliseStartupList();
    EXPECT_EQ(list(), (std::vector<std::string>{"1.0:1", "0.0:2", "1.1.0:3"}));
}

TEST_F(StartupPositionsTest, DensePositionsStayAsTheyAre) {
    build({{Item(1), Item(3)}, {Item(2)}});
    NormaliseStartupList();
    EXPECT_EQ(list(), (std::vector<std::string>{"0.0:1", "1.0:2", "0.1:3"}));
}

TEST_F(StartupPositionsTest, ASubmenusItemsAreSearchedAtTheLinksPlace) {
    build({{Item(0), Sub({4, 4}), Item(4)}});
    EXPECT_STREQ(FindStartupItem(4)->name, "0.1.0");
    NormaliseStartupList();
    // Duplicates stay duplicates; the first in search order is the one found.
    EXPECT_STREQ(FindStartupItem(1)->name, "0.1.0");
    EXPECT_EQ(CountStartupItems(), 3);
}

TEST_F(StartupPositionsTest, NegativePositionsAndUnnamedItemsLeaveTheList) {
    build({{Item(-3), Item(4), Item(9)}});
    MenuItem* separator = userMenus[0]->addSeparator(999);
    separator->startupOrder = 2;  // only a damaged model could hold this
    NormaliseStartupList();
    EXPECT_EQ(list(), (std::vector<std::string>{"0.1:1", "0.2:2"}));
    EXPECT_EQ(userMenus[0]->menuItems[0]->startupOrder, 0);
    EXPECT_EQ(separator->startupOrder, 0);
}

TEST_F(StartupPositionsTest, AnEmptyListStaysEmpty) {
    build({{Item(0), Item(-100)}, {}});
    NormaliseStartupList();
    EXPECT_EQ(CountStartupItems(), 0);
    EXPECT_EQ(FindStartupItem(1), nullptr);
    EXPECT_EQ(NextStartupPosition(1), 0xFFFF);
}

TEST_F(StartupPositionsTest, HighestIsTheLargestPositionWhateverTheCount) {
    build({{Item(2), Item(2), Item(0)}, {Sub({7})}});
    EXPECT_EQ(HighestStartupOrder(), 7);
    build({});
    DestroyUserMenus();
    EXPECT_EQ(HighestStartupOrder(), 0);
}

// Positions stay 1 to n whichever way an item that holds one leaves the menus.
TEST_F(StartupPositionsTest, AnItemLeavingTheMenusTakesItsPositionAlong) {
    struct Case {
        const char* what;
        std::function<void()> remove;
        std::vector<std::string> after;
    };
    // Menu 0: 0.0 at 1, a submenu with 0.1.0 at 3 and 0.1.1 at 5, 0.2 at 0; menu 1: 1.0 at 2,
    // 1.1 at 4, 1.2 at 6.
    auto fresh = [this] {
        DestroyUserMenus();
        build({{Item(1), Sub({3, 5}), Item(0)}, {Item(2), Item(4), Item(6)}});
    };
    const Case cases[] = {
        {"an entry removed", [] { userMenus[1]->removeItem(1); },
         {"0.0:1", "1.0:2", "0.1.0:3", "0.1.1:4", "1.2:5"}},
        {"a submenu removed with its items", [] { userMenus[0]->removeItem(1); },
         {"0.0:1", "1.0:2", "1.1:3", "1.2:4"}},
        {"an item of a submenu removed", [] { userMenus[0]->menuItems[1]->subMenu->removeItem(0); },
         {"0.0:1", "1.0:2", "1.1:3", "0.1.1:4", "1.2:5"}},
        {"a whole menu removed", [] {
             DestroyUserMenu(userMenus[1]);
             userMenus[1] = nullptr;
             --numUserMenus;
         },
         {"0.0:1", "0.1.0:2", "0.1.1:3"}},
        {"an item moved to another menu", [] {
             // A move appends a copy that is in no startup list and removes the source.
             MenuItem* source = userMenus[0]->menuItems[0];
             userMenus[1]->addMenuItem(999, source->name, "", "", "", "", "", 0, 0, 0, 0, 0);
             userMenus[0]->removeItem(0);
         },
         {"1.0:1", "0.1.0:2", "1.1:3", "0.1.1:4", "1.2:5"}},
        {"an entry without a position removed", [] { userMenus[0]->removeItem(2); },
         {"0.0:1", "1.0:2", "0.1.0:3", "1.1:4", "0.1.1:5", "1.2:6"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        c.remove();
        EXPECT_EQ(list(), c.after);
    }
}

TEST_F(StartupPositionsTest, AnItemOutsideTheMenusOrADuplicateLeavesThePositionsAlone) {
    build({{Item(1), Item(2), Item(3)}});
    // A working copy of an item (as the item editor keeps one) is destroyed with its position.
    MenuItem* copy = CreateMenuItem("copy", "", "", "", "", "", 0, 0, 2, 0, 0);
    DestroyMenuItem(copy);
    EXPECT_EQ(list(), (std::vector<std::string>{"0.0:1", "0.1:2", "0.2:3"}));
    // A menu read from a file and dropped before it joined the table.
    UserMenu* dropped = CreateUserMenu("ninth");
    dropped->addMenuItem(999, "x", "", "", "", "", "", 0, 0, 1, 0, 0);
    DestroyUserMenu(dropped);
    EXPECT_EQ(list(), (std::vector<std::string>{"0.0:1", "0.1:2", "0.2:3"}));
    // Two items at 2 (a hand-edited file): one going leaves the other there.
    userMenus[0]->addMenuItem(999, "dup", "", "", "", "", "", 0, 0, 2, 0, 0);
    userMenus[0]->removeItem(1);
    EXPECT_EQ(list(), (std::vector<std::string>{"0.0:1", "dup:2", "0.2:3"}));
}

}  // namespace
