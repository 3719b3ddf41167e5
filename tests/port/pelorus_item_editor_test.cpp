// pelorus_item_editor_test.cpp: Edit Item Data through the port: filling it from the item,
// the rules that enable its controls, OK's stores and the startup list kept dense, Reset,
// Find a File with the program types, drops of objects, Settings for WPS objects and DOS
// settings files, Set Password, and the `drop` request's own refusals.
#include "port/editor_session.h"
#include "port/pm_colors.h"

using namespace editortest;

namespace {

class ItemEditorTest : public EditorTest {
protected:
    // The radio button of the session type that is checked, or 0.
    int CheckedType(int64_t d9) {
        for (int id = 533; id <= 540; ++id)
            if (Checked(d9, id)) return id;
        return 0;
    }
    json Drop(int64_t hwnd, const json& items) { return Ok(json{{"cmd", "drop"}, {"hwnd", hwnd}, {"items", items}}); }
    static json Object(const std::string& source, const std::string& target, const std::string& container) {
        return json{{"source", source}, {"target", target}, {"container", container}};
    }
    // The startup positions of the saved items, in file order.
    std::vector<int> SavedStartupOrders() {
        std::vector<int> out;
        for (const std::string& line : SavedItems()) {
            // The ninth of the eleven fields.
            size_t at = 0;
            for (int commas = 0; commas < 8; ++commas) at = line.find(',', at) + 1;
            out.push_back(std::stoi(line.substr(at)));
        }
        return out;
    }
};

TEST_F(ItemEditorTest, TheDialogShowsTheItemAndEnablesWhatItsTypeUses) {
    const struct {
        int sessionFlags;
        int radio;
        bool settings, enhanced, separate;  // 543 with 551 and 545; 686; 565
    } types[] = {
        {0x28, 533, true, false, false},  {0x20, 534, true, false, false}, {0x48, 535, true, true, false},
        {0x40, 536, true, true, true},    {0x18, 537, false, false, false}, {0x10, 538, false, false, false},
        {0x00, 539, false, false, false}, {0x30, 534, true, false, false},  {0x60, 534, true, false, false},
    };
    std::vector<Item> items;
    for (const auto& t : types) {
        Item i{"T" + std::to_string(t.sessionFlags)};
        i.sessionFlags = t.sessionFlags;
        items.push_back(i);
    }
    Item wps{"Games", "C:\\DESKTOP", "Games"};
    wps.sessionFlags = 0x80;
    items.push_back(wps);
    Item full{"~Full", "C:\\WORK", "C:\\APPS\\P.EXE", "-a [File]", "C:\\SET\\DOS.SET"};
    full.passwordStart = 1;
    full.sessionFlags = 0x4A;  // WINOS2 full screen, minimized
    full.startupOrder = 1;
    full.windowsFlags = 3;
    full.areaFlags = 0x83;
    items.push_back(full);
    Item damaged{"Damaged"};
    damaged.areaFlags = 0x0C;  // work area 12: only a damaged file holds one
    items.push_back(damaged);
    Start(Menu("Types", Items(items)));

    for (size_t i = 0; i < std::size(types); ++i) {
        const auto& t = types[i];
        SCOPED_TRACE(t.sessionFlags);
        int64_t d9 = EditFromBar(static_cast<int>(1001 + i));
        EXPECT_EQ(CheckedType(d9), t.radio);
        for (int id : {543, 551, 545}) EXPECT_EQ(Enabled(d9, id), t.settings) << id;
        EXPECT_EQ(Enabled(d9, 686), t.enhanced);
        EXPECT_EQ(Enabled(d9, 565), t.separate);
        EXPECT_EQ(Escape(d9)["modal"], json::array());
    }
    // A WPS object has no DOS settings file but a settings notebook.
    int64_t d9 = EditFromBar(1010);
    EXPECT_EQ(CheckedType(d9), 540);
    EXPECT_FALSE(Enabled(d9, 543));
    EXPECT_FALSE(Enabled(d9, 551));
    EXPECT_TRUE(Enabled(d9, 545));
    Escape(d9);

    d9 = EditFromBar(1011);
    EXPECT_EQ(Ok(json{{"cmd", "window"}, {"hwnd", d9}})["text"], "Edit Item Data...");
    const struct {
        int id;
        const char* text;
        int limit;
    } fields[] = {{528, "~Full", 64},          {530, "C:\\APPS\\P.EXE", 260}, {531, "-a [File]", 64},
                  {532, "C:\\WORK", 260},      {543, "C:\\SET\\DOS.SET", 260}};
    for (const auto& f : fields) {
        json control = Window(d9, f.id)["control"];
        EXPECT_EQ(control["text"], f.text) << f.id;
        EXPECT_EQ(control["textLimit"], f.limit) << f.id;
    }
    const struct {
        int id, check;
    } checks[] = {{547, 1}, {541, 1}, {542, 0}, {529, 1}, {686, 1}, {565, 1}, {1009, 1}, {535, 1}};
    for (const auto& k : checks) EXPECT_EQ(Checked(d9, k.id), k.check) << k.id;
    const json areas = json{"(current)", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    EXPECT_EQ(ListItems(d9, 280), areas);
    EXPECT_EQ(Selection(d9, 280), 3);

    // Reset brings back what was filled, and the work areas are still ten.
    Type(d9, 528, "Changed");
    Select(d9, 280, 7);
    Click(d9, 542);
    Click(d9, 546);
    EXPECT_EQ(Text(d9, 528), "~Full");
    EXPECT_EQ(Selection(d9, 280), 3);
    EXPECT_EQ(Checked(d9, 541), 1);
    EXPECT_EQ(Checked(d9, 542), 0);
    EXPECT_EQ(ListItems(d9, 280), areas);
    Escape(d9);

    // A work area beyond 9 shows as "(current)" and is stored as that.
    d9 = EditFromBar(1012);
    EXPECT_EQ(Selection(d9, 280), 0);
    EXPECT_EQ(Text(d9, 280), "(current)");
    Click(d9, 1);
    EXPECT_EQ(SavedItems().back(), "ITEM=Damaged,C:\\APPS,C:\\APPS\\P.EXE,,,,0,16,0,0,0");
}

TEST_F(ItemEditorTest, ClicksFollowTheRulesAndOkStoresEveryControl) {
    Item winos2{"Win"};
    winos2.sessionFlags = 0x48;
    winos2.windowsFlags = 2;
    Item os2{"Os2"};
    os2.sessionFlags = 0x12;  // OS/2 windowed, minimized
    Start(Menu("M", Items({winos2, os2, {"Wps"}, {"Texts"}})));

    // Another type: the Windows options follow it, and a disabled box keeps its tick.
    int64_t d9 = EditFromBar(1001);
    EXPECT_TRUE(Enabled(d9, 686));
    EXPECT_FALSE(Enabled(d9, 565));
    Click(d9, 536);
    EXPECT_TRUE(Enabled(d9, 565));
    Click(d9, 539);
    EXPECT_FALSE(Enabled(d9, 686));
    EXPECT_FALSE(Enabled(d9, 565));
    EXPECT_FALSE(Enabled(d9, 543));
    EXPECT_FALSE(Enabled(d9, 545));
    EXPECT_EQ(Checked(d9, 686), 1);
    Click(d9, 1);

    // Maximized and minimized exclude each other.
    d9 = EditFromBar(1002);
    EXPECT_EQ(Checked(d9, 541), 1);
    Click(d9, 542);
    EXPECT_EQ(Checked(d9, 541), 0);
    EXPECT_EQ(Checked(d9, 542), 1);
    Click(d9, 541);
    EXPECT_EQ(Checked(d9, 541), 1);
    EXPECT_EQ(Checked(d9, 542), 0);
    Click(d9, 1);

    // ... except for a WPS object, where both can be ticked and minimized is what counts.
    d9 = EditFromBar(1003);
    Click(d9, 540);
    EXPECT_FALSE(Enabled(d9, 543));
    EXPECT_TRUE(Enabled(d9, 545));
    Click(d9, 541);
    Click(d9, 542);
    EXPECT_EQ(Checked(d9, 541), 1);
    EXPECT_EQ(Checked(d9, 542), 1);
    Select(d9, 280, 5);
    Click(d9, 1009);
    Click(d9, 547);
    Click(d9, 1);

    // Texts: the directory loses one trailing backslash (not a drive's), commas go.
    d9 = EditFromBar(1004);
    Click(d9, 534);  // a DOS type, so that the settings file can be typed
    Type(d9, 528, "A,B");
    Type(d9, 530, "C:\\X,Y.EXE");
    Type(d9, 531, "-q,");
    Type(d9, 532, "C:\\APPS\\");
    Type(d9, 543, "C:\\SET\\");
    Click(d9, 537);
    Click(d9, 1);
    d9 = EditFromBar(1004);
    Type(d9, 532, "D:\\");
    Type(d9, 528, "Never stored");
    EXPECT_EQ(Click(d9, 2)["modal"], json::array());
    d9 = EditFromBar(1004);
    Type(d9, 532, "D:\\");
    Click(d9, 1);

    EXPECT_EQ(SavedItems(), (std::vector<std::string>{
                                "ITEM=Win,C:\\APPS,C:\\APPS\\P.EXE,,,,0,0,0,2,0",
                                "ITEM=Os2,C:\\APPS,C:\\APPS\\P.EXE,,,,0,18,0,0,0",
                                "ITEM=Wps,C:\\APPS,C:\\APPS\\P.EXE,,,,1,130,0,0,133",
                                "ITEM=AB,D:\\,C:\\XY.EXE,-q,C:\\SET\\,,0,24,0,0,0",
                            }));
}

TEST_F(ItemEditorTest, FindAFileTakesTheProgramItsNameFolderAndType) {
    const struct {
        const char* file;
        int64_t type;  // -1: the system knows no type for it
        const char* name;
        const char* directory;
        int radio;
        int sessionFlags;
        const char* opensWith;  // what the file dialog starts with
    } cases[] = {
        {"C:\\APPS\\EDIT.EXE", 0x0002, "EDIT", "C:\\APPS", 538, 0x10, "*.*"},
        {"C:\\APPS\\GO.CMD", -1, "GO", "C:\\APPS", 539, 0x00, "C:\\APPS\\*.*"},
        {"C:\\APPS\\README", -1, "README", "C:\\APPS", 539, 0x00, "C:\\APPS\\*.*"},
        {"C:\\TOOL.EXE", 0x0001, "TOOL", "C:", 537, 0x18, "C:\\APPS\\*.*"},
        {"C:\\APPS\\PM.EXE", 0x0003, "PM", "C:\\APPS", 539, 0x00, "C:\\*.*"},
        {"C:\\APPS\\W32.EXE", 0x4002, "W32", "C:\\APPS", 539, 0x00, "C:\\APPS\\*.*"},
        {"C:\\APPS\\D.EXE", 0x0020, "D", "C:\\APPS", 533, 0x28, "C:\\APPS\\*.*"},
        {"C:\\APPS\\WIN.EXE", 0x0400, "WIN", "C:\\APPS", 535, 0x48, "C:\\APPS\\*.*"},
    };
    for (const auto& k : cases)
        if (k.type >= 0) Ok(json{{"cmd", "apptype"}, {"path", k.file}, {"type", k.type}});
    Item item{"Old"};
    item.startupOrder = 1;
    item.sessionFlags = 0x10;
    Start(Menu("M", Items({item, {"Other"}})));

    for (const auto& k : cases) {
        SCOPED_TRACE(k.file);
        int64_t d9 = EditFromBar(1001);
        json find = Click(d9, 544);
        ASSERT_EQ(Top(find)["kind"], "filedlg") << find.dump();
        EXPECT_EQ(Top(find)["title"], "Find a File");
        EXPECT_EQ(Text(TopHwnd(find), 258), k.opensWith);
        json chosen = Ok(json{{"cmd", "filedlg"}, {"file", k.file}});
        EXPECT_EQ(Top(chosen)["template"], 9) << chosen.dump();
        EXPECT_EQ(Text(d9, 530), k.file);
        EXPECT_EQ(Text(d9, 528), k.name);
        EXPECT_EQ(Text(d9, 532), k.directory);
        EXPECT_EQ(CheckedType(d9), k.radio);
        EXPECT_EQ(Checked(d9, 529), 0) << "the item leaves the startup list unless ticked again";
        Click(d9, 1);
        EXPECT_EQ(SavedItems()[0], std::string("ITEM=") + k.name + "," + k.directory + "," + k.file + ",,,,0," +
                                       std::to_string(k.sessionFlags) + ",0,0,0");
    }

    // The window state ticked at the time goes with the type.
    int64_t d9 = EditFromBar(1001);
    Click(d9, 542);
    Click(d9, 544);
    Ok(json{{"cmd", "filedlg"}, {"file", "C:\\APPS\\EDIT.EXE"}});
    EXPECT_EQ(Checked(d9, 542), 1);
    Click(d9, 1);
    EXPECT_EQ(SavedItems()[0], "ITEM=EDIT,C:\\APPS,C:\\APPS\\EDIT.EXE,,,,0,17,0,0,0");

    // A cancelled file dialog changes nothing and forgets the folder.
    d9 = EditFromBar(1002);
    EXPECT_EQ(Text(TopHwnd(Click(d9, 544)), 258), "C:\\APPS\\*.*");
    Ok(json{{"cmd", "filedlg"}, {"cancel", true}});
    EXPECT_EQ(Text(d9, 528), "Other");
    EXPECT_EQ(Text(d9, 530), "C:\\APPS\\P.EXE");
    EXPECT_EQ(Text(TopHwnd(Click(d9, 544)), 258), "*.*");
    Ok(json{{"cmd", "filedlg"}, {"cancel", true}});
    Click(d9, 1);
    EXPECT_EQ(SavedItems()[1], "ITEM=Other,C:\\APPS,C:\\APPS\\P.EXE,,,,0,16,0,0,0");
}

TEST_F(ItemEditorTest, ADroppedObjectBecomesTheItemAndTheStartupListClosesUp) {
    std::vector<Item> items;
    for (int k = 1; k <= 4; ++k) {
        Item i{"P" + std::to_string(k)};
        i.startupOrder = k;
        i.sessionFlags = 0x11;
        items.push_back(i);
    }
    Start(Menu("M", Items(items)));
    int64_t d9 = EditFromBar(1002);

    // Two objects at once are refused while they are dragged; nothing changes.
    json two = Drop(d9, json{Object("A", "A", "C:\\"), Object("B", "B", "C:\\")});
    EXPECT_EQ(two["dragover"], "DOR_NEVERDROP");
    EXPECT_EQ(two["dropped"], false);
    EXPECT_EQ(two["released"], true);
    EXPECT_EQ(Text(d9, 528), "P2");

    // A name with a line break cannot be taken.
    json bad = Drop(d9, json::array({Object("Two\r\nLines", "X", "C:\\DESKTOP\\")}));
    ASSERT_EQ(Top(bad)["kind"], "msgbox") << bad.dump();
    EXPECT_EQ(Top(bad)["text"],
              "Cannot process the dropped object!\n\nThe given object has embedded carriage return characters in it "
              "that cannot be processed by Pelorus.  Please remove these from its name and try again!");
    EXPECT_EQ(Top(bad)["style"].get<int>() & 0x0040, 0x0040);
    Fail(json{{"cmd", "drop"}, {"hwnd", d9}, {"items", json::array({Object("A", "A", "C:\\")})}});
    Answer();
    EXPECT_EQ(Text(d9, 530), "C:\\APPS\\P.EXE");
    EXPECT_EQ(Checked(d9, 529), 1);

    // A folder from the desktop.
    json folder = Drop(d9, json::array({Object("Games", "Games", "C:\\DESKTOP\\")}));
    EXPECT_EQ(folder["dragover"], "DOR_DROP");
    EXPECT_EQ(folder["operation"], "DO_UNKNOWN");
    EXPECT_EQ(folder["dropped"], true);
    EXPECT_EQ(folder["released"], true) << "the dialog frees what it took";
    EXPECT_EQ(Top(folder)["template"], 9);
    EXPECT_EQ(Text(d9, 530), "Games");
    EXPECT_EQ(Text(d9, 528), "Games");
    EXPECT_EQ(Text(d9, 532), "C:\\DESKTOP");
    EXPECT_EQ(CheckedType(d9), 540);
    EXPECT_EQ(Checked(d9, 541), 0);
    EXPECT_EQ(Checked(d9, 542), 0);
    EXPECT_EQ(Checked(d9, 529), 0);
    EXPECT_TRUE(Enabled(d9, 545));
    EXPECT_FALSE(Enabled(d9, 543));
    EXPECT_EQ(Ok(json{{"cmd", "focus"}})["hwnd"], d9);
    Click(d9, 1);
    EXPECT_EQ(SavedStartupOrders(), (std::vector<int>{1, 0, 2, 3}));
    EXPECT_EQ(SavedItems()[1], "ITEM=Games,C:\\DESKTOP,Games,,,,0,128,0,0,0");

    // Ticked again before OK, the item keeps its place; the target's name loses its extension
    // and its line breaks, and a long name is cut where the item's field ends.
    d9 = EditFromBar(1003);
    const std::string longSource(300, 's');
    Drop(d9, json::array({Object(longSource, "Read\nme.TXT", "C:\\")}));
    EXPECT_EQ(Text(d9, 528), "Read me");
    EXPECT_EQ(Text(d9, 530), std::string(260, 's'));
    EXPECT_EQ(Text(d9, 532), "C:\\");
    Click(d9, 529);
    Click(d9, 1);
    EXPECT_EQ(SavedStartupOrders(), (std::vector<int>{1, 0, 2, 3}));
    EXPECT_EQ(SavedItems()[2], "ITEM=Read me,C:\\," + std::string(260, 's') + ",,,,0,128,2,0,0");
}

TEST_F(ItemEditorTest, UntickingLaunchAtStartInTheMiddleOfTheListClosesTheGapOnlyOnOk) {
    std::vector<Item> items;
    for (int k = 1; k <= 4; ++k) {
        Item i{"P" + std::to_string(k)};
        i.startupOrder = k;
        items.push_back(i);
    }
    items.push_back({"Q"});
    Start(Menu("M", Items(items)));

    int64_t d9 = EditFromBar(1002);
    Click(d9, 529);
    Click(d9, 2);
    EXPECT_EQ(SavedStartupOrders(), (std::vector<int>{1, 2, 3, 4, 0})) << "Cancel changes no item";

    d9 = EditFromBar(1002);
    Click(d9, 529);
    Click(d9, 1);
    EXPECT_EQ(SavedStartupOrders(), (std::vector<int>{1, 0, 2, 3, 0}));

    d9 = EditFromBar(1005);
    Click(d9, 529);
    Click(d9, 1);
    EXPECT_EQ(SavedStartupOrders(), (std::vector<int>{1, 0, 2, 3, 4})) << "a new member joins at the end";

    d9 = EditFromBar(1003);
    Type(d9, 528, "P3 renamed");
    Click(d9, 1);
    EXPECT_EQ(SavedStartupOrders(), (std::vector<int>{1, 0, 2, 3, 4}));
}

TEST_F(ItemEditorTest, SettingsOpenTheObjectsNotebookOrTheDosSettingsEditor) {
    Ok(json{{"cmd", "wps"}, {"path", "C:\\DESKTOP\\Games"}, {"exists", true}, {"creatable", false}});
    Ok(json{{"cmd", "wps"}, {"path", "C:\\DESKTOP\\New"}, {"exists", false}, {"creatable", true}});
    Item games{"Games", "C:\\DESKTOP", "Games"}, created{"New", "C:\\DESKTOP", "New"}, lost{"Lost", "C:\\NOWHERE", "Lost"};
    games.sessionFlags = created.sessionFlags = lost.sessionFlags = 0x80;
    Item dos{"Dos"};
    dos.sessionFlags = 0x20;
    Start(Menu("M", Items({games, created, lost, dos})));

    int64_t d9 = EditFromBar(1001);
    Click(d9, 545);
    json last = Ok(json{{"cmd", "sessions"}})["sessions"].back();
    EXPECT_EQ(last["via"], "WinSetObjectData");
    EXPECT_EQ(last["setup"], "OPEN=SETTINGS");
    Escape(d9);

    d9 = EditFromBar(1002);
    Click(d9, 545);
    last = Ok(json{{"cmd", "sessions"}})["sessions"].back();
    EXPECT_EQ(last["via"], "WinCreateObject");
    EXPECT_EQ(last["className"], "WPProgram");
    EXPECT_EQ(last["title"], "New");
    EXPECT_EQ(last["directory"], "C:\\DESKTOP");
    EXPECT_EQ(last["setup"], "OPEN=SETTINGS");
    EXPECT_EQ(last["options"], 2) << "CO_UPDATEIFEXISTS";
    Escape(d9);

    d9 = EditFromBar(1003);
    json missing = Click(d9, 545);
    ASSERT_EQ(Top(missing)["kind"], "msgbox") << missing.dump();
    EXPECT_EQ(Top(missing)["title"], "Pelorus - Error!");
    EXPECT_EQ(Top(missing)["text"],
              "Could not locate the specified WPS object!\n\nThe pathname and/or directory you specified may not be "
              "correct.");
    Answer();
    Escape(d9);

    // A DOS program needs a settings file first; the one typed (not yet stored) is edited.
    d9 = EditFromBar(1004);
    json empty = Click(d9, 545);
    ASSERT_EQ(Top(empty)["kind"], "msgbox");
    EXPECT_EQ(Top(empty)["text"],
              "You need to first specify a pathname in the settings file field!  A location for the settings file "
              "needs to be established before settings can be used.");
    Answer();
    Type(d9, 543, "C:\\SET\\DOS.SET");
    json editor = Click(d9, 545);
    ASSERT_EQ(Top(editor)["template"], 1011) << editor.dump();
    int64_t vdm = TopHwnd(editor);
    EXPECT_EQ(ListItems(vdm, 100), (json{"DOS_FILES=20", "DOS_HIGH=1"}));
    EXPECT_EQ(Checked(vdm, 105), 1) << "standard mode, as the item has it";
    Click(vdm, 106);
    Click(vdm, 1);
    EXPECT_EQ(Checked(d9, 686), 1) << "enhanced mode, as the editor left it";
    Click(d9, 1);
    EXPECT_EQ(SavedItems()[3], "ITEM=Dos,C:\\APPS,C:\\APPS\\P.EXE,,C:\\SET\\DOS.SET,,0,32,0,2,0");
}

TEST_F(ItemEditorTest, AsTheShellTheWpsObjectsNotebookIsNotOpened) {
    Ok(json{{"cmd", "wps"}, {"path", "C:\\DESKTOP\\Games"}, {"exists", true}, {"creatable", true}});
    Ok(json{{"cmd", "env"}, {"name", "RUNWORKPLACE"}, {"value", "C:\\PELORUS\\PELORUS.EXE"}});
    porttest::FillPmColors(*s);
    Item games{"Games", "C:\\DESKTOP", "Games"};
    games.sessionFlags = 0x80;
    Start(Menu("M", Items({games})));
    int64_t d9 = EditFromBar(1001);
    EXPECT_TRUE(Enabled(d9, 545));
    json pressed = Click(d9, 545);
    EXPECT_EQ(Depth(pressed), 1u) << pressed.dump();
    EXPECT_EQ(Ok(json{{"cmd", "sessions"}})["sessions"], json::array());
}

TEST_F(ItemEditorTest, SetPasswordStoresARecordThatOnlyOkKeeps) {
    Start(Menu("M", Items({{"Kept"}, {"Dropped"}})));
    auto setPassword = [&](int64_t d9, const std::string& text) {
        json first = Click(d9, 548);
        ASSERT_EQ(Top(first)["template"], 11) << first.dump();
        EXPECT_EQ(Top(first)["title"], "Password Protect This Item");
        Type(TopHwnd(first), 550, text);
        json second = Click(TopHwnd(first), 1);
        ASSERT_EQ(Top(second)["template"], 11) << second.dump();
        Type(TopHwnd(second), 550, text);
        json thanks = Click(TopHwnd(second), 1);
        ASSERT_EQ(Top(thanks)["kind"], "msgbox") << thanks.dump();
        EXPECT_EQ(Top(thanks)["title"], "Set Password");
        Answer();
    };
    int64_t d9 = EditFromBar(1001);
    setPassword(d9, "pw");
    Click(d9, 547);
    Click(d9, 1);
    d9 = EditFromBar(1002);
    setPassword(d9, "pw");
    Click(d9, 2);

    std::vector<std::string> saved = SavedItems();
    const std::string prefix = "ITEM=Kept,C:\\APPS,C:\\APPS\\P.EXE,,,*";
    ASSERT_EQ(saved[0].rfind(prefix, 0), 0u) << saved[0];
    std::string record = saved[0].substr(prefix.size(), 96);
    EXPECT_EQ(record.find_first_not_of("0123456789abcdef"), std::string::npos) << saved[0];
    EXPECT_EQ(saved[0].substr(prefix.size() + 96), ",1,16,0,0,0");
    EXPECT_EQ(saved[1], "ITEM=Dropped,C:\\APPS,C:\\APPS\\P.EXE,,,,0,16,0,0,0");
}

TEST_F(ItemEditorTest, DropRequestsThatNoUserCouldMakeAreRefused) {
    Start(Menu("M", Items({{"e1"}})));
    int64_t d9 = EditFromBar(1001);
    const json good = json::array({Object("A", "A", "C:\\")});
    const json bad[] = {
        json{{"cmd", "drop"}, {"hwnd", d9}},
        json{{"cmd", "drop"}, {"hwnd", d9}, {"items", "A"}},
        json{{"cmd", "drop"}, {"hwnd", d9}, {"items", json::array()}},
        json{{"cmd", "drop"}, {"hwnd", d9}, {"items", json::array({json{{"source", "A"}, {"target", "A"}}})}},
        json{{"cmd", "drop"}, {"hwnd", d9}, {"items", json::array({json{{"source", 1}, {"target", "A"}, {"container", ""}}})}},
        json{{"cmd", "drop"}, {"hwnd", d9}, {"items", json::array({"A"})}},
        json{{"cmd", "drop"}, {"hwnd", d9}, {"items", json(std::vector<json>(101, Object("A", "A", "C:\\")))}},
        json{{"cmd", "drop"}, {"hwnd", 999999}, {"items", good}},
        json{{"cmd", "drop"}, {"hwnd", 1}, {"items", good}},
        json{{"cmd", "drop"}, {"hwnd", bar["frame"]}, {"items", good}},  // under the dialog, disabled
    };
    for (const json& r : bad) {
        json a = Fail(r);
        EXPECT_TRUE(a["error"].is_string()) << r.dump();
    }
    EXPECT_EQ(Text(d9, 530), "C:\\APPS\\P.EXE");
    // A window that takes no drops says so, and nothing is dropped on it.
    Escape(d9);
    json refused = Drop(bar["frame"].get<int64_t>(), good);
    EXPECT_EQ(refused["dragover"], "DOR_NEVERDROP");
    EXPECT_EQ(refused["dropped"], false);
}

}  // namespace
