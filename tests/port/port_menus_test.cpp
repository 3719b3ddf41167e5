// port_menus_test.cpp: the port's menu commands end to end: bar, menu, menuopen, menuselect, menuaway.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "port/port_session.h"
#include "resources/ids.h"

using porttest::json;
using porttest::PortSession;

namespace {

// Runs the real program headless and checks its menu commands over a JSON line protocol. SetUp
// maps a temporary directory as drive C, starts the program, clears its start-up message boxes and
// keeps the answer to "bar", whose handles the tests put into their later requests. The "modal"
// array in the answers is the common yardstick: a menu entry in it means a menu is still open, an
// empty array that nothing is. idsOf reduces an item list to its ids in order, so one vector
// comparison checks both content and sequence.
std::vector<int> idsOf(const json& items) {
    std::vector<int> ids;
    for (const auto& it : items) ids.push_back(it["id"].get<int>());
    return ids;
}

// gtest builds a new fixture for each test, so no test sees the menus, windows or files of
// another.
class PortMenus : public ::testing::Test {
protected:
    std::filesystem::path root;
    // Spawned while the fixture is constructed, before SetUp, and ended by the member's
    // destructor, after TearDown. An answer that takes longer than 20000 ms throws instead of
    // hanging the run.
    PortSession s{PELORUS_BIN, PortSession::Options{{"--headless"}, {}, 20000}};
    json bar;

    void SetUp() override {
        // mkdtemp overwrites the X's in place, so this must be a writable array and not a pointer
        // to a literal.
        char t[] = "/tmp/portmenus_XXXXXX";
        root = ::mkdtemp(t);
        std::filesystem::create_directories(root / "PELORUS");
        // The stream is a temporary: the file is written and closed at the end of this statement,
        // before the program hears of the drive.
        std::ofstream(root / "PELORUS" / "PELORUS2.INI", std::ios::binary) << "#\r\n# Pelorus 2.05\r\n#\r\n";
        // A failed ASSERT in SetUp makes gtest skip the test body, so no test runs on a program
        // without its drive or its bar.
        ASSERT_EQ(s.request(json{{"cmd", "drive"}, {"letter", "C"}, {"path", root.string()}})["ok"], true);
        json a = s.request(R"({"cmd":"start"})");
        ASSERT_EQ(a["ok"], true) << a.dump();
        // Whatever the start-up reports (the spooler, for one) is acknowledged first.
        for (int guard = 0; guard < 5 && !a["modal"].empty() && a["modal"].back()["kind"] == "msgbox"; ++guard)
            a = s.request(R"({"cmd":"answer","button":"ok"})");
        // The loop above gives up after five answers or at the first entry that is no message box.
        // Whatever is left then fails here, with the answer shown.
        ASSERT_EQ(a["modal"], json::array()) << a.dump();
        bar = s.request(R"({"cmd":"bar"})");
        ASSERT_EQ(bar["ok"], true) << bar.dump();
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    // For requests built as objects. A text literal passed here would turn into a JSON string
    // value instead of being parsed, so texts go to s.request directly.
    json req(json r) { return s.request(r); }
};

TEST_F(PortMenus, BarReportsTheBarSelectorAndTheMenuItems) {
    EXPECT_NE(bar["frame"], 0);
    EXPECT_NE(bar["client"], 0);
    EXPECT_NE(bar["menu"], 0);
    EXPECT_NE(bar["selector"], 0);
    EXPECT_NE(bar["selectorClient"], 0);
    ASSERT_EQ(bar["buttons"].size(), 9u);
    for (const auto& b : bar["buttons"]) EXPECT_NE(b, 0);
    // Eleven items: the program menu at index 0, tasks at 1, the eight user slots at 2 to 9 and
    // the clock at 10, which is the index used below for an item without a submenu.
    EXPECT_EQ(idsOf(bar["items"]),
              (std::vector<int>{MENU_PROGRAM, MENU_TASKS, userMenuCommandId(0), userMenuCommandId(1),
                                userMenuCommandId(2), userMenuCommandId(3), userMenuCommandId(4),
                                userMenuCommandId(5), userMenuCommandId(6), userMenuCommandId(7), ITEM_CLOCK}));
    const json& program = bar["items"][0];
    EXPECT_EQ(program["text"], "~Pelorus");
    EXPECT_EQ(program["style"], MIS_SUBMENU | MIS_TEXT);
    // Fatal because program is const: operator[] on a const nlohmann object must not be given a
    // missing key, and "items" is read again below.
    ASSERT_TRUE(program.contains("items"));
    EXPECT_NE(program["submenu"], 0);
    EXPECT_FALSE(bar["items"][10].contains("items")) << "an item without submenu lists none";
    // Asking for the submenu by its own handle must give the same list as the one nested in the
    // bar's answer.
    json m = req(json{{"cmd", "menu"}, {"hwnd", program["submenu"]}});
    EXPECT_EQ(m["hwnd"], program["submenu"]);
    EXPECT_EQ(m["items"], program["items"]);
}

TEST_F(PortMenus, OpeningANestedSubmenuAnswersItAndPutsTheMenuOnTheModalStack) {
    json a = req(json{{"cmd", "menuopen"}, {"hwnd", bar["menu"]}, {"id", ITEM_WORKAREAS}});
    ASSERT_EQ(a["ok"], true) << a.dump();
    // Nine consecutive ids in steps of three (0, 3, 6, then 1, 4, 7, then 2, 5, 8), as a 3 by 3
    // grid numbered along its rows reads when taken column by column.
    EXPECT_EQ(idsOf(a["items"]), (std::vector<int>{CMD_AREA_FIRST, CMD_AREA_FIRST + 3, CMD_AREA_FIRST + 6,
                                                   CMD_AREA_FIRST + 1, CMD_AREA_FIRST + 4, CMD_AREA_FIRST + 7,
                                                   CMD_AREA_FIRST + 2, CMD_AREA_FIRST + 5, CMD_AREA_FIRST + 8}));
    ASSERT_EQ(a["modal"].size(), 1u) << a.dump();
    EXPECT_EQ(a["modal"][0]["kind"], "menu");
    // The modal entry carries the handle of the menu the request was addressed to, while the
    // answer's own "hwnd" is the submenu that opened.
    EXPECT_EQ(a["modal"][0]["hwnd"], bar["menu"]);
    json w = req(json{{"cmd", "window"}, {"hwnd", a["hwnd"]}});
    EXPECT_EQ(w["visible"], true) << w.dump();

    json away = s.request(R"({"cmd":"menuaway"})");
    EXPECT_EQ(away["ok"], true);
    EXPECT_EQ(away["modal"], json::array());
    // A second "menuaway" is an error and not a silent success, which also proves that the first
    // one closed everything.
    json again = s.request(R"({"cmd":"menuaway"})");
    EXPECT_EQ(again["ok"], false);
    EXPECT_EQ(again["error"], "no menu is open");
}

TEST_F(PortMenus, SelectingChoosesAndEndsTheMenu) {
    json a = req(json{{"cmd", "menuselect"}, {"hwnd", bar["menu"]}, {"id", CMD_REFRESH}, {"by", "button1"}});
    ASSERT_EQ(a["ok"], true) << a.dump();
    EXPECT_EQ(a["chosen"], true);
    EXPECT_EQ(a["modal"], json::array());
    // A separator cannot be chosen: the menu stays open.
    json sep = req(json{{"cmd", "menuselect"}, {"hwnd", bar["menu"]}, {"id", ITEM_EXIT_SEPARATOR}, {"by", "key"}});
    ASSERT_EQ(sep["ok"], true) << sep.dump();
    // "ok" says that the request was carried out, "chosen" whether an item was taken; a separator
    // gives true and false.
    EXPECT_EQ(sep["chosen"], false);
    ASSERT_EQ(sep["modal"].size(), 1u);
    EXPECT_EQ(sep["modal"][0]["kind"], "menu");
    // The About box opens from the menu as from a user's choice.
    json about = req(json{{"cmd", "menuselect"}, {"hwnd", bar["menu"]}, {"id", CMD_ABOUT}, {"by", "key"}});
    ASSERT_EQ(about["ok"], true) << about.dump();
    // The separator left the menu open, so a single entry of kind "dialog" shows that the menu
    // ended before the dialog came up.
    ASSERT_EQ(about["modal"].size(), 1u) << about.dump();
    EXPECT_EQ(about["modal"][0]["kind"], "dialog");
    EXPECT_EQ(about["modal"][0]["template"], IDD_ABOUT);
}

TEST_F(PortMenus, BadMenuRequestsGetAClearError) {
    const json m = bar["menu"];
    // In turn: an unknown "by", no "by", a window that is no menu, an id above 65535, a command
    // item without a submenu, an id not in the menu, and an unknown handle. Only the presence of
    // an error text is checked, not its wording.
    for (const json& r : {json{{"cmd", "menuselect"}, {"hwnd", m}, {"id", CMD_REFRESH}, {"by", "button9"}},
                          json{{"cmd", "menuselect"}, {"hwnd", m}, {"id", CMD_REFRESH}},
                          json{{"cmd", "menuselect"}, {"hwnd", bar["client"]}, {"id", CMD_REFRESH}, {"by", "key"}},
                          json{{"cmd", "menuopen"}, {"hwnd", m}, {"id", 70000}},
                          json{{"cmd", "menuopen"}, {"hwnd", m}, {"id", CMD_REFRESH}},
                          json{{"cmd", "menuopen"}, {"hwnd", m}, {"id", 4242}},
                          json{{"cmd", "menu"}, {"hwnd", 99999}}}) {
        json a = req(r);
        EXPECT_EQ(a["ok"], false) << r.dump() << " -> " << a.dump();
        EXPECT_TRUE(a.contains("error")) << r.dump();
    }
    // The answer is ignored, so it does not matter whether a refused request left a menu open.
    s.request(R"({"cmd":"menuaway"})");
    json alive = s.request(R"({"cmd":"bar"})");
    EXPECT_EQ(alive["ok"], true) << "the program keeps running";
}

TEST_F(PortMenus, ThePopupOpensOnTheGestureAndButtonTwoDoesNotChooseInIt) {
    json a = s.request(R"({"cmd":"mouse","event":"WM_CHORD","x":500,"y":300})");
    ASSERT_EQ(a["ok"], true) << a.dump();
    ASSERT_EQ(a["modal"].size(), 1u) << a.dump();
    ASSERT_EQ(a["modal"][0]["kind"], "menu");
    const json popup = a["modal"][0]["hwnd"];
    EXPECT_NE(popup, bar["menu"]);
    json m = req(json{{"cmd", "menu"}, {"hwnd", popup}});
    // The bar lists its eight user slots even when they are empty; the popup leaves them out.
    EXPECT_EQ(idsOf(m["items"]), (std::vector<int>{MENU_PROGRAM, MENU_TASKS, ITEM_CLOCK}))
        << "no user menus, so no slots";
    EXPECT_EQ(m["items"][0]["text"], "~Pelorus");
    // The button 2 click has to come first: it leaves the popup open for the button 1 click, which
    // ends it.
    json b2 = req(json{{"cmd", "menuselect"}, {"hwnd", popup}, {"id", CMD_REFRESH}, {"by", "button2"}});
    ASSERT_EQ(b2["ok"], true) << b2.dump();
    EXPECT_EQ(b2["chosen"], false);
    EXPECT_EQ(b2["modal"].size(), 1u);
    json b1 = req(json{{"cmd", "menuselect"}, {"hwnd", popup}, {"id", CMD_REFRESH}, {"by", "button1"}});
    EXPECT_EQ(b1["chosen"], true) << b1.dump();
    EXPECT_EQ(b1["modal"], json::array());
}

// An open menu holds the keyboard: keys typed while it is open go to it, not to the focus window.
TEST_F(PortMenus, KeysTypedWhileAMenuIsOpenGoToTheMenu) {
    json open = req(json{{"cmd", "menuopen"}, {"hwnd", bar["menu"]}, {"id", MENU_PROGRAM}});
    ASSERT_EQ(open["ok"], true) << open.dump();
    // The key sequence below depends on this order: {DOWN} in the freshly opened submenu lands on
    // the first item and {ENTER} takes it.
    ASSERT_EQ(open["items"][0]["id"], CMD_OPEN) << "the first item is Open...";
    json a = s.request(R"({"cmd":"key","keys":"{DOWN}{ENTER}"})");
    ASSERT_EQ(a["ok"], true) << a.dump();
    ASSERT_EQ(a["modal"].size(), 1u) << a.dump();
    EXPECT_EQ(a["modal"][0]["kind"], "filedlg") << "Open... was chosen";
    // Cancelling must empty the modal list, so neither the file dialog nor the menu beneath it
    // lingers.
    EXPECT_EQ(s.request(R"({"cmd":"filedlg","cancel":true})")["modal"], json::array());
}

}  // namespace
