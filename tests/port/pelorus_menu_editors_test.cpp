// pelorus_menu_editors_test.cpp: the menu editors through the port: Edit Menus and Add A Menu
// with the bar's titles, Edit Menu Items in menu and submenu mode with its limits, copying and
// moving through Select a Destination Menu, the administrator's gate, editors that cannot be
// opened twice, and a round trip from the dialogs to the bar, the file and back.
#include "port/editor_session.h"
#include "resources/ids.h"

using namespace editortest;

namespace {

// Shared by the menu and the item removal checks. The comparison is exact, so the two spaces
// between the sentences count.
const char* const REMOVE_QUESTION =
    "If you remove this item, there will be no way to recover it.  Are you sure you want to remove it?";
// The same words refuse a ninth menu and a thirty-ninth entry in one menu; the two cases differ in
// the title of the message box.
const char* const MAXIMUM_TEXT = "Error!  Maximum number of items already defined!";

// Adds two dialog walks to the shared session fixture. Handles are named after dialog numbers
// throughout: d5 is Edit Menus, d6 Add A Menu, d7 Edit Menu Items (d7s when it shows a submenu),
// d9 the item editor and d21 the destination list. A handle is good only while its dialog is open,
// so each reopening fetches a new one.
class MenuEditorsTest : public EditorTest {
protected:
    // Add A Menu from dialog 5 with this name and OK.
    void AddMenu(int64_t d5, const std::string& name) {
        // A failed ASSERT leaves only this helper, not the calling test, so callers check the list
        // or the bar afterwards. ASSERT also needs a function that returns void, which is why the
        // helper below, returning json, uses EXPECT instead.
        json a = Click(d5, ID_MENUS_ADD);
        ASSERT_EQ(Top(a)["template"], IDD_ADDMENU) << a.dump();
        int64_t d6 = TopHwnd(a);
        Type(d6, ID_ADDMENU_NAME, name);
        Click(d6, DID_OK);
    }
    // Selects line `line` of the open dialog 21 and presses OK; answers what follows.
    json PickDestination(const json& opened, int line) {
        EXPECT_EQ(Top(opened)["template"], IDD_DESTINATION) << opened.dump();
        int64_t d21 = TopHwnd(opened);
        Select(d21, ID_DESTINATION_LIST, line);
        return Click(d21, DID_OK);
    }
};

TEST_F(MenuEditorsTest, EditMenusAddsMovesAndRemovesMenusWithTheBarInStep) {
    // An empty file gives a bar without menus, so the list starts empty and nothing can be
    // selected.
    Start("");
    int64_t d5 = OpenEditMenus();
    EXPECT_EQ(ListItems(d5, ID_MENUS_LIST), json::array());
    EXPECT_EQ(Selection(d5, ID_MENUS_LIST), -1);
    EXPECT_TRUE(Enabled(d5, ID_MENUS_ADD));
    EXPECT_TRUE(Enabled(d5, DID_OK));
    // These four act on the selected menu, so they stay disabled until there is one.
    for (int id : {ID_MENUS_EDIT, ID_MENUS_REMOVE, ID_MENUS_MOVE_LEFT, ID_MENUS_MOVE_RIGHT})
        EXPECT_FALSE(Enabled(d5, id)) << id;

    // An empty name and Cancel add nothing.
    json add = Click(d5, ID_MENUS_ADD);
    ASSERT_EQ(Top(add)["template"], IDD_ADDMENU);
    EXPECT_EQ(Top(add)["title"], "Add A Menu");
    EXPECT_EQ(Window(TopHwnd(add), ID_ADDMENU_NAME)["control"]["textLimit"], 32) << "the platform's default limit";
    // OK with the empty name is checked by the empty list further down, after Cancel has been
    // tried too.
    Click(TopHwnd(add), DID_OK);
    add = Click(d5, ID_MENUS_ADD);
    Type(TopHwnd(add), ID_ADDMENU_NAME, "Never");
    // One modal window left means that only Edit Menus is still open.
    EXPECT_EQ(Click(TopHwnd(add), DID_CANCEL)["modal"].size(), 1u);
    EXPECT_EQ(ListItems(d5, ID_MENUS_LIST), json::array());

    // Eight names fill the bar exactly; the ninth attempt after the loop must be refused before
    // the name dialog appears.
    const std::vector<std::string> names = {"One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight"};
    for (size_t k = 0; k < names.size(); ++k) {
        SCOPED_TRACE(names[k]);
        AddMenu(d5, names[k]);
        EXPECT_EQ(ListItems(d5, ID_MENUS_LIST).size(), k + 1);
        EXPECT_EQ(Selection(d5, ID_MENUS_LIST), static_cast<int64_t>(k)) << "the list selects the new menu";
        json entry = BarEntry(static_cast<int>(k));
        EXPECT_EQ(entry["text"], names[k]);
        // A filled slot is enabled. The opposite is checked after a removal, where the emptied
        // slot is disabled again.
        EXPECT_EQ(entry["attr"].get<int>() & MIA_DISABLED, 0);
    }
    for (int id : {ID_MENUS_EDIT, ID_MENUS_REMOVE, ID_MENUS_MOVE_LEFT, ID_MENUS_MOVE_RIGHT})
        EXPECT_TRUE(Enabled(d5, id)) << id;
    json full = Click(d5, ID_MENUS_ADD);
    ASSERT_EQ(Top(full)["kind"], "msgbox");
    EXPECT_EQ(Top(full)["text"], MAXIMUM_TEXT);
    EXPECT_EQ(Top(full)["title"], "Add A Menu");
    EXPECT_EQ(Top(full)["style"].get<int>() & MB_ERROR, MB_ERROR) << "the error icon";
    Answer();
    EXPECT_EQ(ListItems(d5, ID_MENUS_LIST).size(), 8u);

    // Moving past either end beeps; a move swaps two menus on the bar at once.
    const struct {
        int select, button;
        std::vector<std::string> first;  // the first three titles after it
        int selected;
        size_t beeps;
    } moves[] = {
        {0, ID_MENUS_MOVE_LEFT, {"One", "Two", "Three"}, 0, 1},
        {7, ID_MENUS_MOVE_RIGHT, {"One", "Two", "Three"}, 7, 1},
        {1, ID_MENUS_MOVE_LEFT, {"Two", "One", "Three"}, 0, 0},
        {1, ID_MENUS_MOVE_RIGHT, {"Two", "Three", "One"}, 2, 0},
        {2, ID_MENUS_MOVE_LEFT, {"Two", "One", "Three"}, 1, 0},
        {0, ID_MENUS_MOVE_RIGHT, {"One", "Two", "Three"}, 1, 0},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(std::to_string(m.select) + " " + std::to_string(m.button));
        // The alarm count runs on over the whole session, so each row compares the difference and
        // not the total.
        size_t before = Alarms();
        Select(d5, ID_MENUS_LIST, m.select);
        Click(d5, m.button);
        EXPECT_EQ(Alarms() - before, m.beeps);
        if (m.beeps) {
            EXPECT_EQ(LastAlarm(), "WA_WARNING");
        }
        json items = ListItems(d5, ID_MENUS_LIST);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(items[k], m.first[k]);
            // The bar is read while the dialog is still open, which shows that a move does not
            // wait for OK.
            EXPECT_EQ(BarEntry(k)["text"], m.first[k]);
        }
        EXPECT_EQ(Selection(d5, ID_MENUS_LIST), m.selected);
    }

    // Removing asks first; No keeps the menu.
    Select(d5, ID_MENUS_LIST, 7);
    json ask = Click(d5, ID_MENUS_REMOVE);
    ASSERT_EQ(Top(ask)["kind"], "msgbox");
    EXPECT_EQ(Top(ask)["title"], "Remove Menu");
    EXPECT_EQ(Top(ask)["text"], REMOVE_QUESTION);
    const int style = Top(ask)["style"].get<int>();
    // The button set is a value in the low four bits and not a single flag, so it is masked out
    // and compared whole.
    EXPECT_EQ(style & 0x000F, MB_YESNO) << "Yes and No";
    EXPECT_EQ(style & MB_DEFBUTTON2, MB_DEFBUTTON2) << "No is the default";
    EXPECT_EQ(style & MB_MOVEABLE, MB_MOVEABLE) << "moveable";
    Answer("no");
    EXPECT_EQ(ListItems(d5, ID_MENUS_LIST).size(), 8u);
    // The last goes: the new last is selected and the bar's last slot is empty again.
    Click(d5, ID_MENUS_REMOVE);
    Answer("yes");
    EXPECT_EQ(ListItems(d5, ID_MENUS_LIST).size(), 7u);
    EXPECT_EQ(Selection(d5, ID_MENUS_LIST), 6);
    EXPECT_EQ(BarEntry(7)["text"], "");
    EXPECT_EQ(BarEntry(7)["attr"].get<int>() & MIA_DISABLED, MIA_DISABLED);
    // The second goes: the one after it takes its place and its selection.
    Select(d5, ID_MENUS_LIST, 1);
    Click(d5, ID_MENUS_REMOVE);
    Answer("yes");
    EXPECT_EQ(ListItems(d5, ID_MENUS_LIST), (json{"One", "Three", "Four", "Five", "Six", "Seven"}));
    EXPECT_EQ(Selection(d5, ID_MENUS_LIST), 1);
    // All eight bar slots are compared, so a title left behind by the shift shows up: slots 0 to 5
    // follow the list and slots 6 and 7 are empty. The condition also keeps the list from being
    // read past its six entries.
    for (int k = 0; k < 8; ++k) EXPECT_EQ(BarEntry(k)["text"], k < 6 ? ListItems(d5, ID_MENUS_LIST)[k] : json(""));

    // Escape closes the dialog and every change stays.
    EXPECT_EQ(Escape(d5)["modal"], json::array());
    EXPECT_EQ(BarEntry(1)["text"], "Three");
    EXPECT_EQ(OpenedMenu(1), json::array()) << "a new menu has no entries";
    // The reopened dialog selects the first menu, not the one that was selected when it closed.
    d5 = OpenEditMenus();
    EXPECT_EQ(ListItems(d5, ID_MENUS_LIST).size(), 6u);
    EXPECT_EQ(Selection(d5, ID_MENUS_LIST), 0);
}

TEST_F(MenuEditorsTest, EditMenuItemsWorksEntriesOfAMenuAndOfASubmenu) {
    // Four entries of three kinds: Editor at 0, a separator at 1, the link to Tools at 2 and
    // Viewer at 3. The buttons treat each kind differently, and the indexes below depend on this
    // order.
    Start(Menu("Programs", Items({{"Editor"}}) + Separator() + Submenu("Tools", Items({{"Calc"}})) + Items({{"Viewer"}})));
    int64_t d5 = OpenEditMenus();
    // Enter goes to the list window inside the dialog, not to the dialog itself. The first menu is
    // already selected, so no line has to be chosen.
    json opened = Ok(json{{"cmd", "enter"}, {"hwnd", Child(d5, ID_MENUS_LIST)}});
    ASSERT_EQ(Top(opened)["template"], IDD_EDITMENUITEMS) << "Enter on a menu edits it";
    EXPECT_EQ(Top(opened)["title"], "Edit Menu Items...");
    int64_t d7 = TopHwnd(opened);
    // The owner is the bar's frame and not dialog 5, so that dialog 5 is disabled has to be
    // checked on its own.
    EXPECT_EQ(Ok(json{{"cmd", "window"}, {"hwnd", d7}})["owner"], bar["frame"]);
    EXPECT_FALSE(Ok(json{{"cmd", "window"}, {"hwnd", d5}})["enabled"]) << "the dialog under it takes no input";

    EXPECT_EQ(Text(d7, ID_ITEMS_MENU_NAME), "Programs");
    EXPECT_EQ(Window(d7, ID_ITEMS_MENU_NAME)["control"]["textLimit"], 64);
    // The list draws a separator as this line of text, while an opened menu on the bar reports it
    // as an empty string.
    const std::string sep = SeparatorLine();
    EXPECT_EQ(ListItems(d7, ID_ITEMS_LIST), (json{"Editor", sep, "Tools >>", "Viewer"}));
    EXPECT_EQ(Selection(d7, ID_ITEMS_LIST), 0);
    for (int id : {ID_ITEMS_ADD, ID_ITEMS_ADD_SUBMENU, ID_ITEMS_EDIT, ID_ITEMS_REMOVE, ID_ITEMS_MOVE_UP,
                   ID_ITEMS_MOVE_DOWN, ID_ITEMS_COPY, ID_ITEMS_MOVE, ID_ITEMS_INSERT_SEPARATOR})
        EXPECT_TRUE(Enabled(d7, id)) << id;
    Select(d7, ID_ITEMS_LIST, 2);
    EXPECT_FALSE(Enabled(d7, ID_ITEMS_COPY)) << "a submenu link is neither copied";
    EXPECT_FALSE(Enabled(d7, ID_ITEMS_MOVE)) << "nor moved";
    // Copy is enabled on a separator although it is disabled on a submenu link. The refusal comes
    // only with the click, which the next loop tries.
    Select(d7, ID_ITEMS_LIST, 1);
    EXPECT_TRUE(Enabled(d7, ID_ITEMS_COPY));

    // A separator is not edited, copied or moved: each beeps and changes nothing.
    for (int button : {ID_ITEMS_EDIT, ID_ITEMS_COPY, ID_ITEMS_MOVE}) {
        SCOPED_TRACE(button);
        size_t before = Alarms();
        json a = Click(d7, button);
        // Two dialogs deep means 5 and 7: no item editor, destination list or message box has
        // opened on top.
        EXPECT_EQ(Depth(a), 2u) << a.dump();
        EXPECT_EQ(Alarms(), before + 1);
        EXPECT_EQ(LastAlarm(), "WA_WARNING");
    }

    // A separator goes in front of the selected entry and is selected; it is removed unasked.
    Select(d7, ID_ITEMS_LIST, 2);
    Click(d7, ID_ITEMS_INSERT_SEPARATOR);
    EXPECT_EQ(ListItems(d7, ID_ITEMS_LIST), (json{"Editor", sep, sep, "Tools >>", "Viewer"}));
    EXPECT_EQ(Selection(d7, ID_ITEMS_LIST), 2);
    EXPECT_EQ(Depth(Click(d7, ID_ITEMS_REMOVE)), 2u) << "no question for a separator";
    EXPECT_EQ(ListItems(d7, ID_ITEMS_LIST), (json{"Editor", sep, "Tools >>", "Viewer"}));
    EXPECT_EQ(Selection(d7, ID_ITEMS_LIST), 2);

    // Moving up and down, with a beep past either end.
    const struct {
        int select, button;
        json items;
        int selected;
        size_t beeps;
    } moves[] = {
        {0, ID_ITEMS_MOVE_UP, json{"Editor", sep, "Tools >>", "Viewer"}, 0, 1},
        {3, ID_ITEMS_MOVE_DOWN, json{"Editor", sep, "Tools >>", "Viewer"}, 3, 1},
        {0, ID_ITEMS_MOVE_DOWN, json{sep, "Editor", "Tools >>", "Viewer"}, 1, 0},
        {1, ID_ITEMS_MOVE_UP, json{"Editor", sep, "Tools >>", "Viewer"}, 0, 0},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(std::to_string(m.select) + " " + std::to_string(m.button));
        size_t before = Alarms();
        Select(d7, ID_ITEMS_LIST, m.select);
        Click(d7, m.button);
        EXPECT_EQ(ListItems(d7, ID_ITEMS_LIST), m.items);
        EXPECT_EQ(Selection(d7, ID_ITEMS_LIST), m.selected);
        EXPECT_EQ(Alarms() - before, m.beeps);
    }

    // An item is removed only when the user says Yes; the last one selects the new last.
    Select(d7, ID_ITEMS_LIST, 3);
    json ask = Click(d7, ID_ITEMS_REMOVE);
    ASSERT_EQ(Top(ask)["kind"], "msgbox");
    EXPECT_EQ(Top(ask)["title"], "Remove Item");
    EXPECT_EQ(Top(ask)["text"], REMOVE_QUESTION);
    EXPECT_EQ(Top(ask)["style"].get<int>() & MB_DEFBUTTON2, MB_DEFBUTTON2) << "No is the default";
    Answer("no");
    EXPECT_EQ(ListItems(d7, ID_ITEMS_LIST).size(), 4u);
    Click(d7, ID_ITEMS_REMOVE);
    Answer("yes");
    EXPECT_EQ(ListItems(d7, ID_ITEMS_LIST), (json{"Editor", sep, "Tools >>"}));
    EXPECT_EQ(Selection(d7, ID_ITEMS_LIST), 2);

    // The link's submenu in submenu mode: no submenus inside it; its new name waits for OK.
    json sub = Click(d7, ID_ITEMS_EDIT);
    ASSERT_EQ(Depth(sub), 3u) << sub.dump();
    EXPECT_EQ(Top(sub)["template"], IDD_EDITMENUITEMS);
    int64_t d7s = TopHwnd(sub);
    EXPECT_FALSE(Ok(json{{"cmd", "window"}, {"hwnd", d7}})["enabled"]);
    EXPECT_EQ(Text(d7s, ID_ITEMS_MENU_NAME), "Tools");
    // A list of one is written with json::array, because braces around a single value can be taken
    // as that value itself instead of an array.
    EXPECT_EQ(ListItems(d7s, ID_ITEMS_LIST), json::array({"Calc"}));
    EXPECT_FALSE(Enabled(d7s, ID_ITEMS_ADD_SUBMENU));
    EXPECT_TRUE(Enabled(d7s, ID_ITEMS_COPY));
    EXPECT_TRUE(Enabled(d7s, ID_ITEMS_MOVE));
    // Besides looking disabled, the button must turn down a click sent straight to it.
    Fail(json{{"cmd", "click"}, {"hwnd", Child(d7s, ID_ITEMS_ADD_SUBMENU)}});
    Type(d7s, ID_ITEMS_MENU_NAME, "Gadgets");
    EXPECT_EQ(Depth(Click(d7s, DID_OK)), 2u);
    // The parent list shows the new name as soon as the submenu editor closes with OK, with the
    // link still at its place.
    EXPECT_EQ(ListItems(d7, ID_ITEMS_LIST), (json{"Editor", sep, "Gadgets >>"}));
    EXPECT_TRUE(Ok(json{{"cmd", "window"}, {"hwnd", d7}})["enabled"]);

    // A new submenu goes in front of the selection; removing a link asks nothing and takes
    // its submenu along.
    Select(d7, ID_ITEMS_LIST, 0);
    json named = Click(d7, ID_ITEMS_ADD_SUBMENU);
    ASSERT_EQ(Top(named)["template"], IDD_ADDMENU);
    Type(TopHwnd(named), ID_ADDMENU_NAME, "Games");
    Click(TopHwnd(named), DID_OK);
    EXPECT_EQ(ListItems(d7, ID_ITEMS_LIST), (json{"Games >>", "Editor", sep, "Gadgets >>"}));
    EXPECT_EQ(Selection(d7, ID_ITEMS_LIST), 0);
    // Games was at index 0, so its removal moves Gadgets from 3 to 2, the line selected next.
    // Gadgets goes unasked too, although its submenu still holds Calc. The separator at index 1 is
    // then the last entry and takes the selection.
    EXPECT_EQ(Depth(Click(d7, ID_ITEMS_REMOVE)), 2u);
    Select(d7, ID_ITEMS_LIST, 2);
    EXPECT_EQ(Depth(Click(d7, ID_ITEMS_REMOVE)), 2u);
    EXPECT_EQ(ListItems(d7, ID_ITEMS_LIST), (json{"Editor", sep}));
    EXPECT_EQ(Selection(d7, ID_ITEMS_LIST), 1);

    // OK takes the name and the bar shows it.
    Type(d7, ID_ITEMS_MENU_NAME, "Apps");
    EXPECT_EQ(Depth(Click(d7, DID_OK)), 1u);
    EXPECT_TRUE(Ok(json{{"cmd", "window"}, {"hwnd", d5}})["enabled"]);
    EXPECT_EQ(ListItems(d5, ID_MENUS_LIST), json::array({"Apps"}));
    EXPECT_EQ(BarEntry(0)["text"], "Apps");

    // Escape keeps every change but the name.
    d7 = TopHwnd(Click(d5, ID_MENUS_EDIT));
    Type(d7, ID_ITEMS_MENU_NAME, "Dropped");
    // The first entry is selected when the editor opens, so this separator goes in front of
    // Editor. With the one behind it the menu becomes separator, Editor, separator, as the bar
    // shows at the end, although Escape closed the dialog.
    Click(d7, ID_ITEMS_INSERT_SEPARATOR);
    EXPECT_EQ(Depth(Escape(d7)), 1u);
    EXPECT_EQ(ListItems(d5, ID_MENUS_LIST), json::array({"Apps"}));
    Click(d5, DID_OK);
    EXPECT_EQ(BarEntry(0)["text"], "Apps");
    EXPECT_EQ(OpenedMenu(0), (json{"", "Editor", ""}));
}

TEST_F(MenuEditorsTest, AFullMenuTakesNoEntryAndAnAddedItemGoesAgainOnCancel) {
    // 38 entries are the most a menu holds. Full starts at that limit; Room has 2 + 35 = 37 and so
    // takes exactly one more.
    Start(Menu("Full", Separators(38)) + Menu("Room", Items({{"A"}, {"B"}}) + Separators(35)));
    int64_t d5 = 0;
    int64_t d7 = OpenMenuItems(0, &d5);
    // Each of the three ways to add an entry must check the limit before it opens a dialog or
    // changes the list. All three use the same title.
    for (int button : {ID_ITEMS_ADD, ID_ITEMS_ADD_SUBMENU, ID_ITEMS_INSERT_SEPARATOR}) {
        SCOPED_TRACE(button);
        json refused = Click(d7, button);
        ASSERT_EQ(Top(refused)["kind"], "msgbox") << refused.dump();
        EXPECT_EQ(Top(refused)["title"], "Insert a Menu Item...");
        EXPECT_EQ(Top(refused)["text"], MAXIMUM_TEXT);
        EXPECT_EQ(Top(refused)["style"].get<int>() & MB_ERROR, MB_ERROR);
        Answer();
        EXPECT_EQ(ListItems(d7, ID_ITEMS_LIST).size(), 38u);
    }
    Click(d7, DID_OK);

    Select(d5, ID_MENUS_LIST, 1);
    d7 = TopHwnd(Click(d5, ID_MENUS_EDIT));
    ASSERT_EQ(ListItems(d7, ID_ITEMS_LIST).size(), 37u);
    // With B selected the new entry goes between A and B, so checking both neighbours after Cancel
    // shows that the right entry was taken away.
    Select(d7, ID_ITEMS_LIST, 1);
    json edit = Click(d7, ID_ITEMS_ADD);
    ASSERT_EQ(Top(edit)["template"], IDD_EDITITEM) << edit.dump();
    int64_t d9 = TopHwnd(edit);
    EXPECT_EQ(Text(d9, ID_ITEM_NAME), "New Item");
    EXPECT_EQ(Text(d9, ID_ITEM_PROGRAM), "");
    EXPECT_EQ(Checked(d9, ID_ITEM_PM_APP), 1) << "a new item is a PM program";
    EXPECT_EQ(Depth(Click(d9, DID_CANCEL)), 2u);
    json items = ListItems(d7, ID_ITEMS_LIST);
    EXPECT_EQ(items.size(), 37u) << "Cancel takes the new entry away again";
    EXPECT_EQ(items[0], "A");
    EXPECT_EQ(items[1], "B");

    // B is still selected after the cancelled attempt, so the item lands at index 1 without a new
    // selection.
    d9 = TopHwnd(Click(d7, ID_ITEMS_ADD));
    Type(d9, ID_ITEM_NAME, "Added");
    Click(d9, DID_OK);
    items = ListItems(d7, ID_ITEMS_LIST);
    EXPECT_EQ(items.size(), 38u);
    EXPECT_EQ(items[1], "Added") << "in front of the selected entry";
    EXPECT_EQ(Selection(d7, ID_ITEMS_LIST), 1);
    EXPECT_EQ(Top(Click(d7, ID_ITEMS_INSERT_SEPARATOR))["text"], MAXIMUM_TEXT) << "now it is full";
    Answer();
}

TEST_F(MenuEditorsTest, CopiesGoWhereTheDestinationCodeSaysAndLeaveTheStartupListAlone) {
    // Each field gets a value that can be recognised in the saved line: 0x11 is written as 17, and
    // 0x83 as 131, which is 128 for hidden plus 3 for the work area.
    Item a1{"a1"};
    a1.startupOrder = 1;
    a1.areaFlags = 0x83;  // hidden, in work area 3
    a1.windowsFlags = 2;
    a1.sessionFlags = 0x11;
    Start(Menu("A", Items({a1}) + Submenu("X", Items({{"x1"}})) + Submenu("Y", Items({{"y1"}})) + Items({{"a2"}})) +
          Menu("B", Items({{"b1"}}) + Submenu("Z", Items({{"z1"}}))));
    int64_t d5 = 0;
    int64_t d7 = OpenMenuItems(0, &d5);

    json pick = Click(d7, ID_ITEMS_COPY);
    ASSERT_EQ(Top(pick)["template"], IDD_DESTINATION) << pick.dump();
    EXPECT_EQ(Top(pick)["title"], "Select a Destination Menu...");
    int64_t d21 = TopHwnd(pick);
    EXPECT_EQ(ListItems(d21, ID_DESTINATION_LIST), (json{"A", " - X", " - Y", "B", " - Z"}));
    EXPECT_EQ(Selection(d21, ID_DESTINATION_LIST), 0) << "with submenus about, the first line is chosen";
    EXPECT_EQ(Depth(Click(d21, DID_CANCEL)), 2u) << "Cancel copies nothing";

    // Lines 2, 3 and 4 are the codes 102, 200 and 201; line 0 and 1 the menu itself and X.
    for (int line : {2, 3, 4, 0, 1}) {
        SCOPED_TRACE(line);
        Select(d7, ID_ITEMS_LIST, 0);
        json done = PickDestination(Click(d7, ID_ITEMS_COPY), line);
        ASSERT_EQ(Top(done)["kind"], "msgbox") << done.dump();
        EXPECT_EQ(Top(done)["text"], "Successfully Copied");
        EXPECT_EQ(Top(done)["title"], "Item Copied");
        Answer();
    }
    // Enter on a line chooses it as OK does.
    Select(d7, ID_ITEMS_LIST, 0);
    d21 = TopHwnd(Click(d7, ID_ITEMS_COPY));
    Select(d21, ID_DESTINATION_LIST, 3);
    json entered = Ok(json{{"cmd", "enter"}, {"hwnd", Child(d21, ID_DESTINATION_LIST)}});
    EXPECT_EQ(Top(entered)["text"], "Successfully Copied") << entered.dump();
    EXPECT_EQ(Depth(Answer()), 2u);

    // Only the copy into A itself shows here. Those in X and Y are behind their links and are
    // checked on the bar below.
    EXPECT_EQ(ListItems(d7, ID_ITEMS_LIST), (json{"a1", "X >>", "Y >>", "a2", "a1"}));
    Escape(d7);
    Click(d5, DID_OK);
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
    // Five from the loop, one for each destination, and one from Enter. The cancelled attempt adds
    // none.
    EXPECT_EQ(copies, 6);
}

TEST_F(MenuEditorsTest, ADestinationOneShortOfFullIsRefusedAndMovesLeaveTheSource) {
    // Two items hold places 1 and 2 in the startup list, so that moving the first shows whether
    // the second takes over its place.
    Item s2{"s2"}, s3{"s3"};
    s2.startupOrder = 1;
    s3.startupOrder = 2;
    // No menu has a submenu, so destination lines equal menu indexes: 0 Src, 1 Dst36, 2 Dst37, 3
    // Dst0.
    Start(Menu("Src", Items({{"s1"}, s2, s3})) + Menu("Dst36", Separators(36)) + Menu("Dst37", Separators(37)) +
          Menu("Dst0", ""));
    int64_t d5 = 0;
    int64_t d7 = OpenMenuItems(0, &d5);

    // Without submenu links nothing is chosen at first, and OK without a choice does nothing.
    json pick = Click(d7, ID_ITEMS_COPY);
    ASSERT_EQ(Top(pick)["template"], IDD_DESTINATION);
    EXPECT_EQ(Selection(TopHwnd(pick), ID_DESTINATION_LIST), -1);
    // The destination list closes without a message, since nothing was chosen.
    EXPECT_EQ(Depth(Click(TopHwnd(pick), DID_OK)), 2u);

    const char* const noRoom = "No room in specified menu for an additional item";
    // A copy is refused at 37 entries, whereas the Add button still takes a thirty-eighth. The two
    // limits differ by one and are tested apart.
    json refused = PickDestination(Click(d7, ID_ITEMS_COPY), 2);
    ASSERT_EQ(Top(refused)["kind"], "msgbox") << refused.dump();
    EXPECT_EQ(Top(refused)["text"], noRoom);
    EXPECT_EQ(Top(refused)["style"].get<int>() & MB_ERROR, MB_ERROR);
    Answer();
    EXPECT_EQ(Top(PickDestination(Click(d7, ID_ITEMS_COPY), 1))["text"], "Successfully Copied")
        << "36 leaves room for one";
    Answer();
    // The copy just made raised Dst36 from 36 to 37, so the same destination now refuses.
    EXPECT_EQ(Top(PickDestination(Click(d7, ID_ITEMS_COPY), 1))["text"], noRoom) << "37 does not";
    Answer();
    refused = PickDestination(Click(d7, ID_ITEMS_MOVE), 2);
    EXPECT_EQ(Top(refused)["text"], noRoom);
    Answer();
    EXPECT_EQ(ListItems(d7, ID_ITEMS_LIST), (json{"s1", "s2", "s3"})) << "a refused move keeps the item";

    // Into its own menu: the copy goes last and the source goes, so the item ends up last.
    Select(d7, ID_ITEMS_LIST, 0);
    // The copy is appended first, giving s1, s2, s3, s1, and then the source at index 0 is
    // removed. The selection stays at 0, which is now s2.
    EXPECT_EQ(Depth(PickDestination(Click(d7, ID_ITEMS_MOVE), 0)), 2u) << "a move says nothing";
    EXPECT_EQ(ListItems(d7, ID_ITEMS_LIST), (json{"s2", "s3", "s1"}));
    EXPECT_EQ(Selection(d7, ID_ITEMS_LIST), 0);
    // The last entry moved elsewhere: the new last is selected.
    Select(d7, ID_ITEMS_LIST, 2);
    PickDestination(Click(d7, ID_ITEMS_MOVE), 3);
    EXPECT_EQ(ListItems(d7, ID_ITEMS_LIST), (json{"s2", "s3"}));
    EXPECT_EQ(Selection(d7, ID_ITEMS_LIST), 1);
    // A moved item leaves the startup list, and the list closes up behind it.
    Select(d7, ID_ITEMS_LIST, 0);
    // s2 held startup place 1. It arrives in the new menu with 0, and s3 moves up from 2 to 1, as
    // the saved lines below show.
    PickDestination(Click(d7, ID_ITEMS_MOVE), 3);
    EXPECT_EQ(ListItems(d7, ID_ITEMS_LIST), json::array({"s3"}));
    Click(d7, DID_OK);
    Click(d5, DID_OK);
    EXPECT_EQ(OpenedMenu(3), (json{"s1", "s2"}));
    std::vector<std::string> saved = SavedItems();
    // The lines follow the menus in the file: s3 left in Src, the copied s1 in Dst36, then the
    // moved s1 and s2 in the last menu. Separators yield no line here.
    EXPECT_EQ(saved, (std::vector<std::string>{"ITEM=s3,C:\\APPS,C:\\APPS\\P.EXE,,,,0,16,1,0,0",
                                               "ITEM=s1,C:\\APPS,C:\\APPS\\P.EXE,,,,0,16,0,0,0",
                                               "ITEM=s1,C:\\APPS,C:\\APPS\\P.EXE,,,,0,16,0,0,0",
                                               "ITEM=s2,C:\\APPS,C:\\APPS\\P.EXE,,,,0,16,0,0,0"}));
}

TEST_F(MenuEditorsTest, TheEditorsAskForTheAdministratorPassword) {
    Start("SYSADMIN=1,Secret\r\n" + Menu("M", Items({{"e1"}})));
    // Expects the prompt on every call, so it also proves that a correct answer is not remembered:
    // the third use is asked again after the second succeeded.
    auto answerPrompt = [&](const json& asked, const std::string& text) {
        EXPECT_EQ(Top(asked)["template"], IDD_PASSWORDPROMPT) << asked.dump();
        EXPECT_EQ(Top(asked)["title"], "System Administrator Password Protection");
        int64_t prompt = TopHwnd(asked);
        Type(prompt, ID_PROMPT_ENTRY, text);
        return Click(prompt, DID_OK);
    };
    // The entry differs from the stored password only in the case of one letter, so the comparison
    // must respect case.
    json refused = answerPrompt(Choose(CMD_EDITMENUS), "secret");
    ASSERT_EQ(Top(refused)["kind"], "msgbox") << refused.dump();
    EXPECT_EQ(Top(refused)["text"], "The password you entered was incorrect.");
    EXPECT_EQ(Answer()["modal"], json::array()) << "the dialog does not open";

    json opened = answerPrompt(Choose(CMD_EDITMENUS), "Secret");
    EXPECT_EQ(Top(opened)["template"], IDD_EDITMENUS) << opened.dump();
    Escape(TopHwnd(opened));

    // An item chosen with mouse button 2 is edited, behind the same question.
    json edit = answerPrompt(Choose(itemCommandId(0, 0, 0), "button2"), "Secret");
    ASSERT_EQ(Top(edit)["template"], IDD_EDITITEM) << edit.dump();
    EXPECT_EQ(Text(TopHwnd(edit), ID_ITEM_NAME), "e1");
    EXPECT_EQ(Escape(TopHwnd(edit))["modal"], json::array());
}

// The popup menu itself still opens over the editors; the refusal comes when a command is chosen
// from it.
TEST_F(MenuEditorsTest, WhileAnEditorIsOpenThePopupMenuNeitherReadsAFileNorOpensASecondOne) {
    Start(Menu("M", Items({{"e1"}})));
    OpenMenuItems(0);
    for (int command : {CMD_EDITMENUS, CMD_OPEN}) {
        SCOPED_TRACE(command);
        json popup = Ok(json::parse(R"({"cmd":"mouse","event":"WM_CHORD","x":900,"y":100})"));
        ASSERT_EQ(Top(popup)["kind"], "menu") << popup.dump();
        size_t before = Alarms();
        json after = Ok(json{{"cmd", "menuselect"}, {"hwnd", TopHwnd(popup)}, {"id", command}, {"by", "button1"}});
        // Depth 2 shows that the popup has closed and that nothing was opened on top of dialogs 5
        // and 7. The second command then starts from the same state as the first.
        ASSERT_EQ(Depth(after), 2u) << after.dump();
        EXPECT_EQ(Top(after)["template"], IDD_EDITMENUITEMS);
        EXPECT_EQ(Alarms(), before + 1);
        EXPECT_EQ(LastAlarm(), "WA_WARNING");
    }
}

TEST_F(MenuEditorsTest, EveryButtonReachesTheBarTheFileAndTheFileReadBack) {
    Start("");
    int64_t d5 = OpenEditMenus();
    AddMenu(d5, "Work");
    AddMenu(d5, "Play");
    // Adding Play selected it, so Work has to be selected again before it is edited.
    Select(d5, ID_MENUS_LIST, 0);
    int64_t d7 = TopHwnd(Click(d5, ID_MENUS_EDIT));
    // A new menu: nothing to edit, remove or move yet.
    EXPECT_EQ(ListItems(d7, ID_ITEMS_LIST), json::array());
    // Copy and Move stay enabled even in an empty menu; only the four buttons in the next loop
    // depend on there being an entry.
    for (int id : {ID_ITEMS_ADD, ID_ITEMS_ADD_SUBMENU, ID_ITEMS_INSERT_SEPARATOR, ID_ITEMS_COPY, ID_ITEMS_MOVE})
        EXPECT_TRUE(Enabled(d7, id)) << id;
    for (int id : {ID_ITEMS_EDIT, ID_ITEMS_REMOVE, ID_ITEMS_MOVE_UP, ID_ITEMS_MOVE_DOWN})
        EXPECT_FALSE(Enabled(d7, id)) << id;

    // A new item, edited in dialog 9.
    int64_t d9 = TopHwnd(Click(d7, ID_ITEMS_ADD));
    Type(d9, ID_ITEM_NAME, "Editor");
    Type(d9, ID_ITEM_PROGRAM, "C:\\APPS\\EDIT.EXE");
    Type(d9, ID_ITEM_ARGUMENTS, "-r");
    // The trailing backslash is typed on purpose: the saved line has the directory without it.
    Type(d9, ID_ITEM_DIRECTORY, "C:\\APPS\\");
    Click(d9, ID_ITEM_OS2_WIN);
    Click(d9, ID_ITEM_MAXIMIZED);
    // Work area 2 and the hidden mark share one saved number, 128 + 2 = 130. The copy made later
    // loses the mark and is saved with 2.
    Select(d9, ID_ITEM_START_AREA, 2);
    Click(d9, ID_ITEM_HIDDEN);
    Click(d9, ID_ITEM_LAUNCH_AT_START);
    Click(d9, DID_OK);
    // A separator in front, moved behind it; a submenu with an item of its own.
    Click(d7, ID_ITEMS_INSERT_SEPARATOR);
    Click(d7, ID_ITEMS_MOVE_DOWN);
    const std::string sep = SeparatorLine();
    EXPECT_EQ(ListItems(d7, ID_ITEMS_LIST), (json{"Editor", sep}));
    json named = Click(d7, ID_ITEMS_ADD_SUBMENU);
    Type(TopHwnd(named), ID_ADDMENU_NAME, "Tools");
    Click(TopHwnd(named), DID_OK);
    EXPECT_EQ(ListItems(d7, ID_ITEMS_LIST), (json{"Editor", "Tools >>", sep}));
    int64_t d7s = TopHwnd(Click(d7, ID_ITEMS_EDIT));
    d9 = TopHwnd(Click(d7s, ID_ITEMS_ADD));
    Type(d9, ID_ITEM_NAME, "Calc");
    Type(d9, ID_ITEM_PROGRAM, "C:\\APPS\\P.EXE");
    Type(d9, ID_ITEM_DIRECTORY, "C:\\APPS");
    Click(d9, DID_OK);
    Type(d7s, ID_ITEMS_MENU_NAME, "Gadgets");
    Click(d7s, DID_OK);
    // A copy of the editor into the other menu.
    Select(d7, ID_ITEMS_LIST, 0);
    json copied = PickDestination(Click(d7, ID_ITEMS_COPY), 2);
    EXPECT_EQ(Top(copied)["text"], "Successfully Copied");
    Answer();
    // The tilde marks the mnemonic letter in Presentation Manager text. It must come through the
    // list, the bar and the file as typed.
    Type(d7, ID_ITEMS_MENU_NAME, "~Work");
    Click(d7, DID_OK);
    Select(d5, ID_MENUS_LIST, 1);
    Click(d5, ID_MENUS_MOVE_LEFT);
    EXPECT_EQ(ListItems(d5, ID_MENUS_LIST), (json{"Play", "~Work"}));
    Click(d5, DID_OK);

    // The bar shows it all when its menus next open.
    const json play = json::array({"Editor"});
    // The inner pair of braces makes an object with the submenu's name as key and its entries as
    // value; the empty string at the end is the separator.
    const json work = json{"Editor", {{"Gadgets", json::array({"Calc"})}}, ""};
    EXPECT_EQ(BarEntry(0)["text"], "Play");
    EXPECT_EQ(BarEntry(1)["text"], "~Work");
    EXPECT_EQ(OpenedMenu(0), play);
    EXPECT_EQ(OpenedMenu(1), work);

    // Submenus have an END of their own inside the menu's, and a blank line follows each menu. The
    // copy of Editor has startup order 0 and area 2, while the original keeps 1 and 130.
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
    // The new program knows nothing of the earlier setup. Drive C has to point at the same
    // directory before the start, or the saved file would not be found.
    Ok(json{{"cmd", "drive"}, {"letter", "C"}, {"path", c.string()}});
    Ok(json{{"cmd", "start"}});
    // The handles held from the first program mean nothing in this one, so the bar is fetched
    // again before any of its entries is read.
    bar = Ok(json{{"cmd", "bar"}});
    EXPECT_EQ(BarEntry(0)["text"], "Play");
    EXPECT_EQ(BarEntry(1)["text"], "~Work");
    EXPECT_EQ(OpenedMenu(0), play);
    EXPECT_EQ(OpenedMenu(1), work);
    // Reading the file and opening its menus must leave the text exactly as it was.
    EXPECT_EQ(SavedMenus(), expected);
}

}  // namespace
