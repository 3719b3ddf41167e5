// pelorus_menu_editors_test.cpp: the menu editors through the port: Edit Menus and Add A Menu
// with the bar's titles, Edit Menu Items in menu and submenu mode with its limits, copying and
// moving through Select a Destination Menu, the administrator's gate, editors that cannot be
// opened twice, and a round trip from the dialogs to the bar, the file and back.
#include "port/editor_session.h"

using namespace editortest;

namespace {

constexpr int MIA_DISABLED_ATTR = 0x4000;
const char* const REMOVE_QUESTION =
    "If you remove this item, there will be no way to recover it.  Are you sure you want to remove it?";
const char* const MAXIMUM_TEXT = "Error!  Maximum number of items already defined!";

class MenuEditorsTest : public EditorTest {
protected:
    // Add A Menu from dialog 5 with this name and OK.
    void AddMenu(int64_t d5, const std::string& name) {
        json a = Click(d5, 515);
        ASSERT_EQ(Top(a)["template"], 6) << a.dump();
        int64_t d6 = TopHwnd(a);
        Type(d6, 518, name);
        Click(d6, 1);
    }
    // Selects line `line` of the open dialog 21 and presses OK; answers what follows.
    json PickDestination(const json& opened, int line) {
        EXPECT_EQ(Top(opened)["template"], 21) << opened.dump();
        int64_t d21 = TopHwnd(opened);
        Select(d21, 512, line);
        return Click(d21, 1);
    }
};

TEST_F(MenuEditorsTest, EditMenusAddsMovesAndRemovesMenusWithTheBarInStep) {
    Start("");
    int64_t d5 = OpenEditMenus();
    EXPECT_EQ(ListItems(d5, 512), json::array());
    EXPECT_EQ(Selection(d5, 512), -1);
    for (int id : {515, 1}) EXPECT_TRUE(Enabled(d5, id)) << id;
    for (int id : {517, 516, 513, 514}) EXPECT_FALSE(Enabled(d5, id)) << id;

    // An empty name and Cancel add nothing.
    json add = Click(d5, 515);
    ASSERT_EQ(Top(add)["template"], 6);
    EXPECT_EQ(Top(add)["title"], "Add A Menu");
    EXPECT_EQ(Window(TopHwnd(add), 518)["control"]["textLimit"], 32) << "the platform's default limit";
    Click(TopHwnd(add), 1);
    add = Click(d5, 515);
    Type(TopHwnd(add), 518, "Never");
    EXPECT_EQ(Click(TopHwnd(add), 2)["modal"].size(), 1u);
    EXPECT_EQ(ListItems(d5, 512), json::array());

    const std::vector<std::string> names = {"One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight"};
    for (size_t k = 0; k < names.size(); ++k) {
        SCOPED_TRACE(names[k]);
        AddMenu(d5, names[k]);
        EXPECT_EQ(ListItems(d5, 512).size(), k + 1);
        EXPECT_EQ(Selection(d5, 512), static_cast<int64_t>(k)) << "the list selects the new menu";
        json entry = BarEntry(static_cast<int>(k));
        EXPECT_EQ(entry["text"], names[k]);
        EXPECT_EQ(entry["attr"].get<int>() & MIA_DISABLED_ATTR, 0);
    }
    for (int id : {517, 516, 513, 514}) EXPECT_TRUE(Enabled(d5, id)) << id;
    json full = Click(d5, 515);
    ASSERT_EQ(Top(full)["kind"], "msgbox");
    EXPECT_EQ(Top(full)["text"], MAXIMUM_TEXT);
    EXPECT_EQ(Top(full)["title"], "Add A Menu");
    EXPECT_EQ(Top(full)["style"].get<int>() & 0x0040, 0x0040) << "the error icon";
    Answer();
    EXPECT_EQ(ListItems(d5, 512).size(), 8u);

    // Moving past either end beeps; a move swaps two menus on the bar at once.
    const struct {
        int select, button;
        std::vector<std::string> first;  // the first three titles after it
        int selected;
        size_t beeps;
    } moves[] = {
        {0, 513, {"One", "Two", "Three"}, 0, 1},
        {7, 514, {"One", "Two", "Three"}, 7, 1},
        {1, 513, {"Two", "One", "Three"}, 0, 0},
        {1, 514, {"Two", "Three", "One"}, 2, 0},
        {2, 513, {"Two", "One", "Three"}, 1, 0},
        {0, 514, {"One", "Two", "Three"}, 1, 0},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(std::to_string(m.select) + " " + std::to_string(m.button));
        size_t before = Alarms();
        Select(d5, 512, m.select);
        Click(d5, m.button);
        EXPECT_EQ(Alarms() - before, m.beeps);
        if (m.beeps) {
            EXPECT_EQ(LastAlarm(), "WA_WARNING");
        }
        json items = ListItems(d5, 512);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(items[k], m.first[k]);
            EXPECT_EQ(BarEntry(k)["text"], m.first[k]);
        }
        EXPECT_EQ(Selection(d5, 512), m.selected);
    }

    // Removing asks first; No keeps the menu.
    Select(d5, 512, 7);
    json ask = Click(d5, 516);
    ASSERT_EQ(Top(ask)["kind"], "msgbox");
    EXPECT_EQ(Top(ask)["title"], "Remove Menu");
    EXPECT_EQ(Top(ask)["text"], REMOVE_QUESTION);
    const int style = Top(ask)["style"].get<int>();
    EXPECT_EQ(style & 0x000F, 0x0004) << "Yes and No";
    EXPECT_EQ(style & 0x0100, 0x0100) << "No is the default";
    EXPECT_EQ(style & 0x4000, 0x4000) << "moveable";
    Answer("no");
    EXPECT_EQ(ListItems(d5, 512).size(), 8u);
    // The last goes: the new last is selected and the bar's last slot is empty again.
    Click(d5, 516);
    Answer("yes");
    EXPECT_EQ(ListItems(d5, 512).size(), 7u);
    EXPECT_EQ(Selection(d5, 512), 6);
    EXPECT_EQ(BarEntry(7)["text"], "");
    EXPECT_EQ(BarEntry(7)["attr"].get<int>() & MIA_DISABLED_ATTR, MIA_DISABLED_ATTR);
    // The second goes: the one after it takes its place and its selection.
    Select(d5, 512, 1);
    Click(d5, 516);
    Answer("yes");
    EXPECT_EQ(ListItems(d5, 512), (json{"One", "Three", "Four", "Five", "Six", "Seven"}));
    EXPECT_EQ(Selection(d5, 512), 1);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(BarEntry(k)["text"], k < 6 ? ListItems(d5, 512)[k] : json(""));

    // Escape closes the dialog and every change stays.
    EXPECT_EQ(Escape(d5)["modal"], json::array());
    EXPECT_EQ(BarEntry(1)["text"], "Three");
    EXPECT_EQ(OpenedMenu(1), json::array()) << "a new menu has no entries";
    d5 = OpenEditMenus();
    EXPECT_EQ(ListItems(d5, 512).size(), 6u);
    EXPECT_EQ(Selection(d5, 512), 0);
}

TEST_F(MenuEditorsTest, EditMenuItemsWorksEntriesOfAMenuAndOfASubmenu) {
    Start(Menu("Programs", Items({{"Editor"}}) + Separator() + Submenu("Tools", Items({{"Calc"}})) + Items({{"Viewer"}})));
    int64_t d5 = OpenEditMenus();
    json opened = Ok(json{{"cmd", "enter"}, {"hwnd", Child(d5, 512)}});
    ASSERT_EQ(Top(opened)["template"], 7) << "Enter on a menu edits it";
    EXPECT_EQ(Top(opened)["title"], "Edit Menu Items...");
    int64_t d7 = TopHwnd(opened);
    EXPECT_EQ(Ok(json{{"cmd", "window"}, {"hwnd", d7}})["owner"], bar["frame"]);
    EXPECT_FALSE(Ok(json{{"cmd", "window"}, {"hwnd", d5}})["enabled"]) << "the dialog under it takes no input";

    EXPECT_EQ(Text(d7, 518), "Programs");
    EXPECT_EQ(Window(d7, 518)["control"]["textLimit"], 64);
    const std::string sep = SeparatorLine();
    EXPECT_EQ(ListItems(d7, 526), (json{"Editor", sep, "Tools >>", "Viewer"}));
    EXPECT_EQ(Selection(d7, 526), 0);
    for (int id : {520, 519, 521, 522, 523, 524, 783, 784, 525}) EXPECT_TRUE(Enabled(d7, id)) << id;
    Select(d7, 526, 2);
    EXPECT_FALSE(Enabled(d7, 783)) << "a submenu link is neither copied";
    EXPECT_FALSE(Enabled(d7, 784)) << "nor moved";
    Select(d7, 526, 1);
    EXPECT_TRUE(Enabled(d7, 783));

    // A separator is not edited, copied or moved: each beeps and changes nothing.
    for (int button : {521, 783, 784}) {
        SCOPED_TRACE(button);
        size_t before = Alarms();
        json a = Click(d7, button);
        EXPECT_EQ(Depth(a), 2u) << a.dump();
        EXPECT_EQ(Alarms(), before + 1);
        EXPECT_EQ(LastAlarm(), "WA_WARNING");
    }

    // A separator goes in front of the selected entry and is selected; it is removed unasked.
    Select(d7, 526, 2);
    Click(d7, 525);
    EXPECT_EQ(ListItems(d7, 526), (json{"Editor", sep, sep, "Tools >>", "Viewer"}));
    EXPECT_EQ(Selection(d7, 526), 2);
    EXPECT_EQ(Depth(Click(d7, 522)), 2u) << "no question for a separator";
    EXPECT_EQ(ListItems(d7, 526), (json{"Editor", sep, "Tools >>", "Viewer"}));
    EXPECT_EQ(Selection(d7, 526), 2);

    // Moving up and down, with a beep past either end.
    const struct {
        int select, button;
        json items;
        int selected;
        size_t beeps;
    } moves[] = {
        {0, 523, json{"Editor", sep, "Tools >>", "Viewer"}, 0, 1},
        {3, 524, json{"Editor", sep, "Tools >>", "Viewer"}, 3, 1},
        {0, 524, json{sep, "Editor", "Tools >>", "Viewer"}, 1, 0},
        {1, 523, json{"Editor", sep, "Tools >>", "Viewer"}, 0, 0},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(std::to_string(m.select) + " " + std::to_string(m.button));
        size_t before = Alarms();
        Select(d7, 526, m.select);
        Click(d7, m.button);
        EXPECT_EQ(ListItems(d7, 526), m.items);
        EXPECT_EQ(Selection(d7, 526), m.selected);
        EXPECT_EQ(Alarms() - before, m.beeps);
    }

    // An item is removed only when the user says Yes; the last one selects the new last.
    Select(d7, 526, 3);
    json ask = Click(d7, 522);
    ASSERT_EQ(Top(ask)["kind"], "msgbox");
    EXPECT_EQ(Top(ask)["title"], "Remove Item");
    EXPECT_EQ(Top(ask)["text"], REMOVE_QUESTION);
    EXPECT_EQ(Top(ask)["style"].get<int>() & 0x0100, 0x0100) << "No is the default";
    Answer("no");
    EXPECT_EQ(ListItems(d7, 526).size(), 4u);
    Click(d7, 522);
    Answer("yes");
    EXPECT_EQ(ListItems(d7, 526), (json{"Editor", sep, "Tools >>"}));
    EXPECT_EQ(Selection(d7, 526), 2);

    // The link's submenu in submenu mode: no submenus inside it; its new name waits for OK.
    json sub = Click(d7, 521);
    ASSERT_EQ(Depth(sub), 3u) << sub.dump();
    EXPECT_EQ(Top(sub)["template"], 7);
    int64_t d7s = TopHwnd(sub);
    EXPECT_FALSE(Ok(json{{"cmd", "window"}, {"hwnd", d7}})["enabled"]);
    EXPECT_EQ(Text(d7s, 518), "Tools");
    EXPECT_EQ(ListItems(d7s, 526), json::array({"Calc"}));
    EXPECT_FALSE(Enabled(d7s, 519));
    EXPECT_TRUE(Enabled(d7s, 783));
    EXPECT_TRUE(Enabled(d7s, 784));
    Fail(json{{"cmd", "click"}, {"hwnd", Child(d7s, 519)}});
    Type(d7s, 518, "Gadgets");
    EXPECT_EQ(Depth(Click(d7s, 1)), 2u);
    EXPECT_EQ(ListItems(d7, 526), (json{"Editor", sep, "Gadgets >>"}));
    EXPECT_TRUE(Ok(json{{"cmd", "window"}, {"hwnd", d7}})["enabled"]);

    // A new submenu goes in front of the selection; removing a link asks nothing and takes
    // its submenu along.
    Select(d7, 526, 0);
    json named = Click(d7, 519);
    ASSERT_EQ(Top(named)["template"], 6);
    Type(TopHwnd(named), 518, "Games");
    Click(TopHwnd(named), 1);
    EXPECT_EQ(ListItems(d7, 526), (json{"Games >>", "Editor", sep, "Gadgets >>"}));
    EXPECT_EQ(Selection(d7, 526), 0);
    EXPECT_EQ(Depth(Click(d7, 522)), 2u);
    Select(d7, 526, 2);
    EXPECT_EQ(Depth(Click(d7, 522)), 2u);
    EXPECT_EQ(ListItems(d7, 526), (json{"Editor", sep}));
    EXPECT_EQ(Selection(d7, 526), 1);

    // OK takes the name and the bar shows it.
    Type(d7, 518, "Apps");
    EXPECT_EQ(Depth(Click(d7, 1)), 1u);
    EXPECT_TRUE(Ok(json{{"cmd", "window"}, {"hwnd", d5}})["enabled"]);
    EXPECT_EQ(ListItems(d5, 512), json::array({"Apps"}));
    EXPECT_EQ(BarEntry(0)["text"], "Apps");

    // Escape keeps every change but the name.
    d7 = TopHwnd(Click(d5, 517));
    Type(d7, 518, "Dropped");
    Click(d7, 525);
    EXPECT_EQ(Depth(Escape(d7)), 1u);
    EXPECT_EQ(ListItems(d5, 512), json::array({"Apps"}));
    Click(d5, 1);
    EXPECT_EQ(BarEntry(0)["text"], "Apps");
    EXPECT_EQ(OpenedMenu(0), (json{"", "Editor", ""}));
}

TEST_F(MenuEditorsTest, AFullMenuTakesNoEntryAndAnAddedItemGoesAgainOnCancel) {
    Start(Menu("Full", Separators(38)) + Menu("Room", Items({{"A"}, {"B"}}) + Separators(35)));
    int64_t d5 = 0;
    int64_t d7 = OpenMenuItems(0, &d5);
    for (int button : {520, 519, 525}) {
        SCOPED_TRACE(button);
        json refused = Click(d7, button);
        ASSERT_EQ(Top(refused)["kind"], "msgbox") << refused.dump();
        EXPECT_EQ(Top(refused)["title"], "Insert a Menu Item...");
        EXPECT_EQ(Top(refused)["text"], MAXIMUM_TEXT);
        EXPECT_EQ(Top(refused)["style"].get<int>() & 0x0040, 0x0040);
        Answer();
        EXPECT_EQ(ListItems(d7, 526).size(), 38u);
    }
    Click(d7, 1);

    Select(d5, 512, 1);
    d7 = TopHwnd(Click(d5, 517));
    ASSERT_EQ(ListItems(d7, 526).size(), 37u);
    Select(d7, 526, 1);
    json edit = Click(d7, 520);
    ASSERT_EQ(Top(edit)["template"], 9) << edit.dump();
    int64_t d9 = TopHwnd(edit);
    EXPECT_EQ(Text(d9, 528), "New Item");
    EXPECT_EQ(Text(d9, 530), "");
    EXPECT_EQ(Checked(d9, 539), 1) << "a new item is a PM program";
    EXPECT_EQ(Depth(Click(d9, 2)), 2u);
    json items = ListItems(d7, 526);
    EXPECT_EQ(items.size(), 37u) << "Cancel takes the new entry away again";
    EXPECT_EQ(items[0], "A");
    EXPECT_EQ(items[1], "B");

    d9 = TopHwnd(Click(d7, 520));
    Type(d9, 528, "Added");
    Click(d9, 1);
    items = ListItems(d7, 526);
    EXPECT_EQ(items.size(), 38u);
    EXPECT_EQ(items[1], "Added") << "in front of the selected entry";
    EXPECT_EQ(Selection(d7, 526), 1);
    EXPECT_EQ(Top(Click(d7, 525))["text"], MAXIMUM_TEXT) << "now it is full";
    Answer();
}

TEST_F(MenuEditorsTest, CopiesGoWhereTheDestinationCodeSaysAndLeaveTheStartupListAlone) {
    Item a1{"a1"};
    a1.startupOrder = 1;
    a1.areaFlags = 0x83;  // hidden, in work area 3
    a1.windowsFlags = 2;
    a1.sessionFlags = 0x11;
    Start(Menu("A", Items({a1}) + Submenu("X", Items({{"x1"}})) + Submenu("Y", Items({{"y1"}})) + Items({{"a2"}})) +
          Menu("B", Items({{"b1"}}) + Submenu("Z", Items({{"z1"}}))));
    int64_t d5 = 0;
    int64_t d7 = OpenMenuItems(0, &d5);

    json pick = Click(d7, 783);
    ASSERT_EQ(Top(pick)["template"], 21) << pick.dump();
    EXPECT_EQ(Top(pick)["title"], "Select a Destination Menu...");
    int64_t d21 = TopHwnd(pick);
    EXPECT_EQ(ListItems(d21, 512), (json{"A", " - X", " - Y", "B", " - Z"}));
    EXPECT_EQ(Selection(d21, 512), 0) << "with submenus about, the first line is chosen";
    EXPECT_EQ(Depth(Click(d21, 2)), 2u) << "Cancel copies nothing";

    // Lines 2, 3 and 4 are the codes 102, 200 and 201; line 0 and 1 the menu itself and X.
    for (int line : {2, 3, 4, 0, 1}) {
        SCOPED_TRACE(line);
        Select(d7, 526, 0);
        json done = PickDestination(Click(d7, 783), line);
        ASSERT_EQ(Top(done)["kind"], "msgbox") << done.dump();
        EXPECT_EQ(Top(done)["text"], "Successfully Copied");
        EXPECT_EQ(Top(done)["title"], "Item Copied");
        Answer();
    }
    // Enter on a line chooses it as OK does.
    Select(d7, 526, 0);
    d21 = TopHwnd(Click(d7, 783));
    Select(d21, 512, 3);
    json entered = Ok(json{{"cmd", "enter"}, {"hwnd", Child(d21, 512)}});
    EXPECT_EQ(Top(entered)["text"], "Successfully Copied") << entered.dump();
    EXPECT_EQ(Depth(Answer()), 2u);

    EXPECT_EQ(ListItems(d7, 526), (json{"a1", "X >>", "Y >>", "a2", "a1"}));
    Escape(d7);
    Click(d5, 1);
    EXPECT_EQ(OpenedMenu(0), (json{"a1", {{"X", {"x1", "a1"}}}, {{"Y", {"y1", "a1"}}}, "a2", "a1"}));
    EXPECT_EQ(OpenedMenu(1), (json{"b1", {{"Z", {"z1", "a1"}}}, "a1", "a1"}));

    // Every copy starts in work area 3 but not hidden, and none is in the startup list.
    const std::string original = "ITEM=a1,C:\\APPS,C:\\APPS\\P.EXE,,,,0,17,1,2,131";
    const std::string copy = "ITEM=a1,C:\\APPS,C:\\APPS\\P.EXE,,,,0,17,0,2,3";
    std::vector<std::string> saved = SavedItems();
    int originals = 0, copies = 0;
    for (const std::string& line : saved) {
        originals += line == original;
        copies += line == copy;
    }
    EXPECT_EQ(originals, 1);
    EXPECT_EQ(copies, 6);
}

TEST_F(MenuEditorsTest, ADestinationOneShortOfFullIsRefusedAndMovesLeaveTheSource) {
    Item s2{"s2"}, s3{"s3"};
    s2.startupOrder = 1;
    s3.startupOrder = 2;
    Start(Menu("Src", Items({{"s1"}, s2, s3})) + Menu("Dst36", Separators(36)) + Menu("Dst37", Separators(37)) +
          Menu("Dst0", ""));
    int64_t d5 = 0;
    int64_t d7 = OpenMenuItems(0, &d5);

    // Without submenu links nothing is chosen at first, and OK without a choice does nothing.
    json pick = Click(d7, 783);
    ASSERT_EQ(Top(pick)["template"], 21);
    EXPECT_EQ(Selection(TopHwnd(pick), 512), -1);
    EXPECT_EQ(Depth(Click(TopHwnd(pick), 1)), 2u);

    const char* const noRoom = "No room in specified menu for an additional item";
    json refused = PickDestination(Click(d7, 783), 2);
    ASSERT_EQ(Top(refused)["kind"], "msgbox") << refused.dump();
    EXPECT_EQ(Top(refused)["text"], noRoom);
    EXPECT_EQ(Top(refused)["style"].get<int>() & 0x0040, 0x0040);
    Answer();
    EXPECT_EQ(Top(PickDestination(Click(d7, 783), 1))["text"], "Successfully Copied") << "36 leaves room for one";
    Answer();
    EXPECT_EQ(Top(PickDestination(Click(d7, 783), 1))["text"], noRoom) << "37 does not";
    Answer();
    refused = PickDestination(Click(d7, 784), 2);
    EXPECT_EQ(Top(refused)["text"], noRoom);
    Answer();
    EXPECT_EQ(ListItems(d7, 526), (json{"s1", "s2", "s3"})) << "a refused move keeps the item";

    // Into its own menu: the copy goes last and the source goes, so the item ends up last.
    Select(d7, 526, 0);
    EXPECT_EQ(Depth(PickDestination(Click(d7, 784), 0)), 2u) << "a move says nothing";
    EXPECT_EQ(ListItems(d7, 526), (json{"s2", "s3", "s1"}));
    EXPECT_EQ(Selection(d7, 526), 0);
    // The last entry moved elsewhere: the new last is selected.
    Select(d7, 526, 2);
    PickDestination(Click(d7, 784), 3);
    EXPECT_EQ(ListItems(d7, 526), (json{"s2", "s3"}));
    EXPECT_EQ(Selection(d7, 526), 1);
    // A moved item leaves the startup list, and the list closes up behind it.
    Select(d7, 526, 0);
    PickDestination(Click(d7, 784), 3);
    EXPECT_EQ(ListItems(d7, 526), json::array({"s3"}));
    Click(d7, 1);
    Click(d5, 1);
    EXPECT_EQ(OpenedMenu(3), (json{"s1", "s2"}));
    std::vector<std::string> saved = SavedItems();
    EXPECT_EQ(saved, (std::vector<std::string>{"ITEM=s3,C:\\APPS,C:\\APPS\\P.EXE,,,,0,16,1,0,0",
                                               "ITEM=s1,C:\\APPS,C:\\APPS\\P.EXE,,,,0,16,0,0,0",
                                               "ITEM=s1,C:\\APPS,C:\\APPS\\P.EXE,,,,0,16,0,0,0",
                                               "ITEM=s2,C:\\APPS,C:\\APPS\\P.EXE,,,,0,16,0,0,0"}));
}

TEST_F(MenuEditorsTest, TheEditorsAskForTheAdministratorPassword) {
    Start("SYSADMIN=1,Secret\r\n" + Menu("M", Items({{"e1"}})));
    auto answerPrompt = [&](const json& asked, const std::string& text) {
        EXPECT_EQ(Top(asked)["template"], 11) << asked.dump();
        EXPECT_EQ(Top(asked)["title"], "System Administrator Password Protection");
        int64_t prompt = TopHwnd(asked);
        Type(prompt, 550, text);
        return Click(prompt, 1);
    };
    json refused = answerPrompt(Choose(106), "secret");
    ASSERT_EQ(Top(refused)["kind"], "msgbox") << refused.dump();
    EXPECT_EQ(Top(refused)["text"], "The password you entered was incorrect.");
    EXPECT_EQ(Answer()["modal"], json::array()) << "the dialog does not open";

    json opened = answerPrompt(Choose(106), "Secret");
    EXPECT_EQ(Top(opened)["template"], 5) << opened.dump();
    Escape(TopHwnd(opened));

    // An item chosen with mouse button 2 is edited, behind the same question.
    json edit = answerPrompt(Choose(1001, "button2"), "Secret");
    ASSERT_EQ(Top(edit)["template"], 9) << edit.dump();
    EXPECT_EQ(Text(TopHwnd(edit), 528), "e1");
    EXPECT_EQ(Escape(TopHwnd(edit))["modal"], json::array());
}

TEST_F(MenuEditorsTest, WhileAnEditorIsOpenThePopupMenuNeitherReadsAFileNorOpensASecondOne) {
    Start(Menu("M", Items({{"e1"}})));
    OpenMenuItems(0);
    for (int command : {106, 116}) {
        SCOPED_TRACE(command);
        json popup = Ok(json::parse(R"({"cmd":"mouse","event":"WM_CHORD","x":900,"y":100})"));
        ASSERT_EQ(Top(popup)["kind"], "menu") << popup.dump();
        size_t before = Alarms();
        json after = Ok(json{{"cmd", "menuselect"}, {"hwnd", TopHwnd(popup)}, {"id", command}, {"by", "button1"}});
        ASSERT_EQ(Depth(after), 2u) << after.dump();
        EXPECT_EQ(Top(after)["template"], 7);
        EXPECT_EQ(Alarms(), before + 1);
        EXPECT_EQ(LastAlarm(), "WA_WARNING");
    }
}

TEST_F(MenuEditorsTest, EveryButtonReachesTheBarTheFileAndTheFileReadBack) {
    Start("");
    int64_t d5 = OpenEditMenus();
    AddMenu(d5, "Work");
    AddMenu(d5, "Play");
    Select(d5, 512, 0);
    int64_t d7 = TopHwnd(Click(d5, 517));
    // A new menu: nothing to edit, remove or move yet.
    EXPECT_EQ(ListItems(d7, 526), json::array());
    for (int id : {520, 519, 525, 783, 784}) EXPECT_TRUE(Enabled(d7, id)) << id;
    for (int id : {521, 522, 523, 524}) EXPECT_FALSE(Enabled(d7, id)) << id;

    // A new item, edited in dialog 9.
    int64_t d9 = TopHwnd(Click(d7, 520));
    Type(d9, 528, "Editor");
    Type(d9, 530, "C:\\APPS\\EDIT.EXE");
    Type(d9, 531, "-r");
    Type(d9, 532, "C:\\APPS\\");
    Click(d9, 538);
    Click(d9, 542);
    Select(d9, 280, 2);
    Click(d9, 1009);
    Click(d9, 529);
    Click(d9, 1);
    // A separator in front, moved behind it; a submenu with an item of its own.
    Click(d7, 525);
    Click(d7, 524);
    const std::string sep = SeparatorLine();
    EXPECT_EQ(ListItems(d7, 526), (json{"Editor", sep}));
    json named = Click(d7, 519);
    Type(TopHwnd(named), 518, "Tools");
    Click(TopHwnd(named), 1);
    EXPECT_EQ(ListItems(d7, 526), (json{"Editor", "Tools >>", sep}));
    int64_t d7s = TopHwnd(Click(d7, 521));
    d9 = TopHwnd(Click(d7s, 520));
    Type(d9, 528, "Calc");
    Type(d9, 530, "C:\\APPS\\P.EXE");
    Type(d9, 532, "C:\\APPS");
    Click(d9, 1);
    Type(d7s, 518, "Gadgets");
    Click(d7s, 1);
    // A copy of the editor into the other menu.
    Select(d7, 526, 0);
    json copied = PickDestination(Click(d7, 783), 2);
    EXPECT_EQ(Top(copied)["text"], "Successfully Copied");
    Answer();
    Type(d7, 518, "~Work");
    Click(d7, 1);
    Select(d5, 512, 1);
    Click(d5, 513);
    EXPECT_EQ(ListItems(d5, 512), (json{"Play", "~Work"}));
    Click(d5, 1);

    // The bar shows it all when its menus next open.
    const json play = json::array({"Editor"});
    const json work = json{"Editor", {{"Gadgets", json::array({"Calc"})}}, ""};
    EXPECT_EQ(BarEntry(0)["text"], "Play");
    EXPECT_EQ(BarEntry(1)["text"], "~Work");
    EXPECT_EQ(OpenedMenu(0), play);
    EXPECT_EQ(OpenedMenu(1), work);

    const std::string expected =
        "MENU=Play\r\n"
        "ITEM=Editor,C:\\APPS,C:\\APPS\\EDIT.EXE,-r,,,0,17,0,0,2\r\n"
        "END\r\n"
        "\r\n"
        "MENU=~Work\r\n"
        "ITEM=Editor,C:\\APPS,C:\\APPS\\EDIT.EXE,-r,,,0,17,1,0,130\r\n"
        "SUBMENU=Gadgets\r\n"
        "ITEM=Calc,C:\\APPS,C:\\APPS\\P.EXE,,,,0,0,0,0,0\r\n"
        "END\r\n"
        "SEPARATOR\r\n"
        "END\r\n"
        "\r\n";
    EXPECT_EQ(SavedMenus(), expected);
    EXPECT_EQ(Ok(json{{"cmd", "quit"}})["exit"], 0);

    // The file read back gives the same menus. The first program goes before the second comes,
    // so that the second does not inherit (and hold open) the first one's input.
    s.reset();
    s = std::make_unique<PortSession>(PELORUS_BIN, PortSession::Options{{"--headless"}, {}, 20000});
    Ok(json{{"cmd", "drive"}, {"letter", "C"}, {"path", c.string()}});
    Ok(json{{"cmd", "start"}});
    bar = Ok(json{{"cmd", "bar"}});
    EXPECT_EQ(BarEntry(0)["text"], "Play");
    EXPECT_EQ(BarEntry(1)["text"], "~Work");
    EXPECT_EQ(OpenedMenu(0), play);
    EXPECT_EQ(OpenedMenu(1), work);
    EXPECT_EQ(SavedMenus(), expected);
}

}  // namespace
