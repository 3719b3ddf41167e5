// pelorus_item_editor_test.cpp: Edit Item Data through the port: filling it from the item,
// the rules that enable its controls, OK's stores and the startup list kept dense, Reset,
// Find a File with the program types, drops of objects, Settings for WPS objects and DOS
// settings files, Set Password, and the `drop` request's own refusals.
#include "port/editor_session.h"
#include "port/pm_colors.h"
#include "resources/ids.h"

using namespace editortest;

namespace {

// Works dialog 9 as a user would and judges the outcome by its controls and by the ITEM lines of
// the file saved afterwards. A test first tells the port what the system knows, where that
// matters, then writes one menu with Start and opens items with EditFromBar by their position in
// that menu. Clicks and typing act on the open dialog, and OK hands the result to the item in
// memory. SavedItems then goes through the bar's Save, so the dialog has to be closed before it is
// called. Items keep their changes from one step of a test to the next, so later expectations
// build on earlier ones.
class ItemEditorTest : public EditorTest {
protected:
    // The radio button of the session type that is checked, or 0.
    int CheckedType(int64_t d9) {
        // Relies on the type buttons having consecutive ids. The scan stops at the first checked
        // one, so it tells which type is shown but would not notice a second tick.
        for (int id = ID_ITEM_TYPE_FIRST; id <= ID_ITEM_TYPE_LAST; ++id)
            if (Checked(d9, id)) return id;
        return 0;
    }
    // Goes through Ok, so the request itself must be well formed and possible. A window that turns
    // the objects down still answers ok, with the refusal in "dragover" and "dropped"; requests
    // that the port rejects are sent with Fail instead.
    json Drop(int64_t hwnd, const json& items) { return Ok(json{{"cmd", "drop"}, {"hwnd", hwnd}, {"items", items}}); }
    static json Object(const std::string& source, const std::string& target, const std::string& container) {
        return json{{"source", source}, {"target", target}, {"container", container}};
    }
    // The startup positions of the saved items, in file order.
    std::vector<int> SavedStartupOrders() {
        std::vector<int> out;
        // SavedItems performs a complete save for this loop, so calling this helper also rewrites
        // the configuration file.
        for (const std::string& line : SavedItems()) {
            // The ninth of the eleven fields.
            size_t at = 0;
            // Steps past eight commas to reach the startup order. In
            // "ITEM=Q,C:\APPS,C:\APPS\P.EXE,,,,0,16,4,0,0" the eighth comma follows 16, so the
            // text left is "4,0,0" and stoi stops at the comma with 4. This needs fields without
            // commas of their own and lines with at least eight of them.
            for (int commas = 0; commas < 8; ++commas) at = line.find(',', at) + 1;
            out.push_back(std::stoi(line.substr(at)));
        }
        return out;
    }
};

TEST_F(ItemEditorTest, TheDialogShowsTheItemAndEnablesWhatItsTypeUses) {
    // The high bits of the session flags select the program type and 0x08 means full screen: 0x28
    // is DOS full screen, 0x20 DOS in a window. The last two rows combine type bits, 0x30 being
    // 0x20 with 0x10 and 0x60 being 0x40 with 0x20; in both the DOS bit decides.
    const struct {
        int sessionFlags;
        int radio;
        bool settings, enhanced, separate;  // the settings file with its label and button; the two Windows boxes
    } types[] = {
        {0x28, ID_ITEM_DOS_FS, true, false, false},   {0x20, ID_ITEM_DOS_WIN, true, false, false},
        {0x48, ID_ITEM_WINOS2_FS, true, true, false}, {0x40, ID_ITEM_WINOS2_WIN, true, true, true},
        {0x18, ID_ITEM_OS2_FS, false, false, false},  {0x10, ID_ITEM_OS2_WIN, false, false, false},
        {0x00, ID_ITEM_PM_APP, false, false, false},  {0x30, ID_ITEM_DOS_WIN, true, false, false},
        {0x60, ID_ITEM_DOS_WIN, true, false, false},
    };
    // The order of the appends fixes the command ids used below: the nine rows of the table take
    // positions 0 to 8, the WPS object 9, the full item 10 and the damaged one 11.
    std::vector<Item> items;
    for (const auto& t : types) {
        Item i{"T" + std::to_string(t.sessionFlags)};
        i.sessionFlags = t.sessionFlags;
        items.push_back(i);
    }
    // For a WPS object the program field holds the object's name and the directory field the
    // folder it lies in, not a path to an executable.
    Item wps{"Games", "C:\\DESKTOP", "Games"};
    wps.sessionFlags = 0x80;
    items.push_back(wps);
    Item full{"~Full", "C:\\WORK", "C:\\APPS\\P.EXE", "-a [File]", "C:\\SET\\DOS.SET"};
    full.passwordStart = 1;
    full.sessionFlags = 0x4A;  // WINOS2 full screen, minimized
    full.startupOrder = 1;
    // Both Windows bits are set: 2 is enhanced mode and 1 the separate session.
    full.windowsFlags = 3;
    // The work area sits in the low four bits and 0x80 is the hidden box, so 0x83 must show as
    // entry 3 of the list with Hidden ticked.
    full.areaFlags = 0x83;
    items.push_back(full);
    Item damaged{"Damaged"};
    damaged.areaFlags = 0x0C;  // work area 12: only a damaged file holds one
    items.push_back(damaged);
    Start(Menu("Types", Items(items)));

    for (size_t i = 0; i < std::size(types); ++i) {
        const auto& t = types[i];
        SCOPED_TRACE(t.sessionFlags);
        int64_t d9 = EditFromBar(static_cast<int>(itemCommandId(0, 0, static_cast<int>(i))));
        EXPECT_EQ(CheckedType(d9), t.radio);
        for (int id : {ID_ITEM_SETTINGS_FILE, ID_ITEM_SETTINGS_LABEL, ID_ITEM_SETTINGS})
            EXPECT_EQ(Enabled(d9, id), t.settings) << id;
        EXPECT_EQ(Enabled(d9, ID_ITEM_ENHANCED_MODE), t.enhanced);
        EXPECT_EQ(Enabled(d9, ID_ITEM_SEPARATE_SESSION), t.separate);
        // The empty modal list proves that the dialog is gone, which the next choice from the bar
        // depends on.
        EXPECT_EQ(Escape(d9)["modal"], json::array());
    }
    // A WPS object has no DOS settings file but a settings notebook.
    int64_t d9 = EditFromBar(itemCommandId(0, 0, 9));
    EXPECT_EQ(CheckedType(d9), ID_ITEM_WPS_OBJECT);
    EXPECT_FALSE(Enabled(d9, ID_ITEM_SETTINGS_FILE));
    EXPECT_FALSE(Enabled(d9, ID_ITEM_SETTINGS_LABEL));
    EXPECT_TRUE(Enabled(d9, ID_ITEM_SETTINGS));
    Escape(d9);

    d9 = EditFromBar(itemCommandId(0, 0, 10));
    EXPECT_EQ(Ok(json{{"cmd", "window"}, {"hwnd", d9}})["text"], "Edit Item Data...");
    const struct {
        int id;
        const char* text;
        int limit;
    } fields[] = {{ID_ITEM_NAME, "~Full", 64},
                  {ID_ITEM_PROGRAM, "C:\\APPS\\P.EXE", 260},
                  {ID_ITEM_ARGUMENTS, "-a [File]", 64},
                  {ID_ITEM_DIRECTORY, "C:\\WORK", 260},
                  {ID_ITEM_SETTINGS_FILE, "C:\\SET\\DOS.SET", 260}};
    for (const auto& f : fields) {
        json control = Window(d9, f.id)["control"];
        EXPECT_EQ(control["text"], f.text) << f.id;
        EXPECT_EQ(control["textLimit"], f.limit) << f.id;
    }
    const struct {
        int id, check;
    } checks[] = {{ID_ITEM_PASSWORD_START, 1},  {ID_ITEM_MINIMIZED, 1},     {ID_ITEM_MAXIMIZED, 0},
                  {ID_ITEM_LAUNCH_AT_START, 1}, {ID_ITEM_ENHANCED_MODE, 1}, {ID_ITEM_SEPARATE_SESSION, 1},
                  {ID_ITEM_HIDDEN, 1},          {ID_ITEM_WINOS2_FS, 1}};
    for (const auto& k : checks) EXPECT_EQ(Checked(d9, k.id), k.check) << k.id;
    const json areas = json{"(current)", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    EXPECT_EQ(ListItems(d9, ID_ITEM_START_AREA), areas);
    EXPECT_EQ(Selection(d9, ID_ITEM_START_AREA), 3);

    // Reset brings back what was filled, and the work areas are still ten.
    Type(d9, ID_ITEM_NAME, "Changed");
    Select(d9, ID_ITEM_START_AREA, 7);
    // Ticking Maximized also clears Minimized for this type, so Reset has two boxes to put back,
    // besides the name and the work area.
    Click(d9, ID_ITEM_MAXIMIZED);
    Click(d9, ID_ITEM_RESET);
    EXPECT_EQ(Text(d9, ID_ITEM_NAME), "~Full");
    EXPECT_EQ(Selection(d9, ID_ITEM_START_AREA), 3);
    EXPECT_EQ(Checked(d9, ID_ITEM_MINIMIZED), 1);
    EXPECT_EQ(Checked(d9, ID_ITEM_MAXIMIZED), 0);
    EXPECT_EQ(ListItems(d9, ID_ITEM_START_AREA), areas);
    Escape(d9);

    // A work area beyond 9 shows as "(current)" and is stored as that.
    d9 = EditFromBar(itemCommandId(0, 0, 11));
    EXPECT_EQ(Selection(d9, ID_ITEM_START_AREA), 0);
    EXPECT_EQ(Text(d9, ID_ITEM_START_AREA), "(current)");
    Click(d9, DID_OK);
    // The area field went in as 12 and comes back as 0, because OK stores what the list shows. The
    // 16 is the default 0x10 of the session flags, unchanged.
    EXPECT_EQ(SavedItems().back(), "ITEM=Damaged,C:\\APPS,C:\\APPS\\P.EXE,,,,0,16,0,0,0");
}

TEST_F(ItemEditorTest, ClicksFollowTheRulesAndOkStoresEveryControl) {
    Item winos2{"Win"};
    winos2.sessionFlags = 0x48;
    winos2.windowsFlags = 2;
    Item os2{"Os2"};
    os2.sessionFlags = 0x12;  // OS/2 windowed, minimized
    // The last two items give just a name; their other fields come from Item's defaults, so both
    // start as OS/2 programs in a window (0x10).
    Start(Menu("M", Items({winos2, os2, {"Wps"}, {"Texts"}})));

    // Another type: the Windows options follow it, and a disabled box keeps its tick.
    int64_t d9 = EditFromBar(itemCommandId(0, 0, 0));
    EXPECT_TRUE(Enabled(d9, ID_ITEM_ENHANCED_MODE));
    EXPECT_FALSE(Enabled(d9, ID_ITEM_SEPARATE_SESSION));
    Click(d9, ID_ITEM_WINOS2_WIN);
    EXPECT_TRUE(Enabled(d9, ID_ITEM_SEPARATE_SESSION));
    Click(d9, ID_ITEM_PM_APP);
    EXPECT_FALSE(Enabled(d9, ID_ITEM_ENHANCED_MODE));
    EXPECT_FALSE(Enabled(d9, ID_ITEM_SEPARATE_SESSION));
    EXPECT_FALSE(Enabled(d9, ID_ITEM_SETTINGS_FILE));
    EXPECT_FALSE(Enabled(d9, ID_ITEM_SETTINGS));
    // The tick has to survive being disabled, since OK stores it: this item is saved as a PM
    // program with its Windows flags still 2.
    EXPECT_EQ(Checked(d9, ID_ITEM_ENHANCED_MODE), 1);
    Click(d9, DID_OK);

    // Maximized and minimized exclude each other.
    d9 = EditFromBar(itemCommandId(0, 0, 1));
    EXPECT_EQ(Checked(d9, ID_ITEM_MINIMIZED), 1);
    Click(d9, ID_ITEM_MAXIMIZED);
    EXPECT_EQ(Checked(d9, ID_ITEM_MINIMIZED), 0);
    EXPECT_EQ(Checked(d9, ID_ITEM_MAXIMIZED), 1);
    Click(d9, ID_ITEM_MINIMIZED);
    EXPECT_EQ(Checked(d9, ID_ITEM_MINIMIZED), 1);
    EXPECT_EQ(Checked(d9, ID_ITEM_MAXIMIZED), 0);
    Click(d9, DID_OK);

    // ... except for a WPS object, where both can be ticked and minimized is what counts.
    d9 = EditFromBar(itemCommandId(0, 0, 2));
    Click(d9, ID_ITEM_WPS_OBJECT);
    EXPECT_FALSE(Enabled(d9, ID_ITEM_SETTINGS_FILE));
    EXPECT_TRUE(Enabled(d9, ID_ITEM_SETTINGS));
    Click(d9, ID_ITEM_MINIMIZED);
    Click(d9, ID_ITEM_MAXIMIZED);
    EXPECT_EQ(Checked(d9, ID_ITEM_MINIMIZED), 1);
    EXPECT_EQ(Checked(d9, ID_ITEM_MAXIMIZED), 1);
    Select(d9, ID_ITEM_START_AREA, 5);
    Click(d9, ID_ITEM_HIDDEN);
    Click(d9, ID_ITEM_PASSWORD_START);
    Click(d9, DID_OK);

    // Texts: the directory loses one trailing backslash (not a drive's), commas go.
    d9 = EditFromBar(itemCommandId(0, 0, 3));
    Click(d9, ID_ITEM_DOS_WIN);  // a DOS type, so that the settings file can be typed
    Type(d9, ID_ITEM_NAME, "A,B");
    Type(d9, ID_ITEM_PROGRAM, "C:\\X,Y.EXE");
    Type(d9, ID_ITEM_ARGUMENTS, "-q,");
    Type(d9, ID_ITEM_DIRECTORY, "C:\\APPS\\");
    Type(d9, ID_ITEM_SETTINGS_FILE, "C:\\SET\\");
    Click(d9, ID_ITEM_OS2_FS);
    Click(d9, DID_OK);
    d9 = EditFromBar(itemCommandId(0, 0, 3));
    Type(d9, ID_ITEM_DIRECTORY, "D:\\");
    Type(d9, ID_ITEM_NAME, "Never stored");
    EXPECT_EQ(Click(d9, DID_CANCEL)["modal"], json::array());
    d9 = EditFromBar(itemCommandId(0, 0, 3));
    // The same directory as in the cancelled round, this time with OK. The name typed in that
    // round must not reappear, so the saved item is still called AB.
    Type(d9, ID_ITEM_DIRECTORY, "D:\\");
    Click(d9, DID_OK);

    // One save covers the four dialogs. The session flags add up from type and window state: 18 is
    // 0x10 + 0x02 (minimized), 130 is 0x80 + 0x02 for the WPS object with both boxes ticked, and
    // 24 is 0x10 + 0x08. The 133 is 0x80 for hidden plus work area 5.
    EXPECT_EQ(SavedItems(), (std::vector<std::string>{
                                "ITEM=Win,C:\\APPS,C:\\APPS\\P.EXE,,,,0,0,0,2,0",
                                "ITEM=Os2,C:\\APPS,C:\\APPS\\P.EXE,,,,0,18,0,0,0",
                                "ITEM=Wps,C:\\APPS,C:\\APPS\\P.EXE,,,,1,130,0,0,133",
                                "ITEM=AB,D:\\,C:\\XY.EXE,-q,C:\\SET\\,,0,24,0,0,0",
                            }));
}

TEST_F(ItemEditorTest, FindAFileTakesTheProgramItsNameFolderAndType) {
    // The rows depend on their order. They work on the same item one after another, and opensWith
    // is the folder of the file chosen in the row before: PM.EXE starts at C:\*.* because TOOL.EXE
    // was taken from the root. A row added or moved changes what the next one must expect.
    const struct {
        const char* file;
        int64_t type;  // -1: the system knows no type for it
        const char* name;
        const char* directory;
        int radio;
        int sessionFlags;
        const char* opensWith;  // what the file dialog starts with
    } cases[] = {
        {"C:\\APPS\\EDIT.EXE", FAPPTYP_WINDOWCOMPAT, "EDIT", "C:\\APPS", ID_ITEM_OS2_WIN, 0x10, "*.*"},
        {"C:\\APPS\\GO.CMD", -1, "GO", "C:\\APPS", ID_ITEM_PM_APP, 0x00, "C:\\APPS\\*.*"},
        {"C:\\APPS\\README", -1, "README", "C:\\APPS", ID_ITEM_PM_APP, 0x00, "C:\\APPS\\*.*"},
        {"C:\\TOOL.EXE", FAPPTYP_NOTWINDOWCOMPAT, "TOOL", "C:", ID_ITEM_OS2_FS, 0x18, "C:\\APPS\\*.*"},
        {"C:\\APPS\\PM.EXE", FAPPTYP_WINDOWAPI, "PM", "C:\\APPS", ID_ITEM_PM_APP, 0x00, "C:\\*.*"},
        {"C:\\APPS\\W32.EXE", FAPPTYP_32BIT | FAPPTYP_WINDOWCOMPAT, "W32", "C:\\APPS", ID_ITEM_PM_APP, 0x00,
         "C:\\APPS\\*.*"},
        {"C:\\APPS\\D.EXE", FAPPTYP_DOS, "D", "C:\\APPS", ID_ITEM_DOS_FS, 0x28, "C:\\APPS\\*.*"},
        {"C:\\APPS\\WIN.EXE", FAPPTYP_WINDOWSPROT, "WIN", "C:\\APPS", ID_ITEM_WINOS2_FS, 0x48, "C:\\APPS\\*.*"},
    };
    // Files marked -1 are left unregistered, so the type query finds nothing for them and the
    // dialog is expected to fall back to a PM program.
    for (const auto& k : cases)
        if (k.type >= 0) Ok(json{{"cmd", "apptype"}, {"path", k.file}, {"type", k.type}});
    Item item{"Old"};
    // Gives the first choice of a file a startup position to take away. From the second row on the
    // item has none left, so the check of the launch box is strongest in the first round.
    item.startupOrder = 1;
    item.sessionFlags = 0x10;
    Start(Menu("M", Items({item, {"Other"}})));

    for (const auto& k : cases) {
        SCOPED_TRACE(k.file);
        int64_t d9 = EditFromBar(itemCommandId(0, 0, 0));
        json find = Click(d9, ID_ITEM_FIND_FILE);
        ASSERT_EQ(Top(find)["kind"], "filedlg") << find.dump();
        EXPECT_EQ(Top(find)["title"], "Find a File");
        EXPECT_EQ(Text(TopHwnd(find), DID_FILENAME_ED), k.opensWith);
        // Answering closes the file dialog and brings dialog 9 back on top; its handle d9 is the
        // same as before and stays in use.
        json chosen = Ok(json{{"cmd", "filedlg"}, {"file", k.file}});
        EXPECT_EQ(Top(chosen)["template"], IDD_EDITITEM) << chosen.dump();
        EXPECT_EQ(Text(d9, ID_ITEM_PROGRAM), k.file);
        EXPECT_EQ(Text(d9, ID_ITEM_NAME), k.name);
        EXPECT_EQ(Text(d9, ID_ITEM_DIRECTORY), k.directory);
        EXPECT_EQ(CheckedType(d9), k.radio);
        EXPECT_EQ(Checked(d9, ID_ITEM_LAUNCH_AT_START), 0) << "the item leaves the startup list unless ticked again";
        Click(d9, DID_OK);
        // For TOOL.EXE this gives "ITEM=TOOL,C:,C:\TOOL.EXE,,,,0,24,0,0,0": a file in the root
        // leaves the bare drive as its directory, and 24 is 0x18.
        EXPECT_EQ(SavedItems()[0], std::string("ITEM=") + k.name + "," + k.directory + "," + k.file + ",,,,0," +
                                       std::to_string(k.sessionFlags) + ",0,0,0");
    }

    // The window state ticked at the time goes with the type.
    int64_t d9 = EditFromBar(itemCommandId(0, 0, 0));
    Click(d9, ID_ITEM_MAXIMIZED);
    Click(d9, ID_ITEM_FIND_FILE);
    Ok(json{{"cmd", "filedlg"}, {"file", "C:\\APPS\\EDIT.EXE"}});
    EXPECT_EQ(Checked(d9, ID_ITEM_MAXIMIZED), 1);
    Click(d9, DID_OK);
    // 17 is 0x10 for an OS/2 window plus 0x01 for maximized. The item was a WINOS2 program (0x48)
    // before, so the type bits are replaced while the window state is carried over.
    EXPECT_EQ(SavedItems()[0], "ITEM=EDIT,C:\\APPS,C:\\APPS\\EDIT.EXE,,,,0,17,0,0,0");

    // A cancelled file dialog changes nothing and forgets the folder.
    d9 = EditFromBar(itemCommandId(0, 0, 1));
    EXPECT_EQ(Text(TopHwnd(Click(d9, ID_ITEM_FIND_FILE)), DID_FILENAME_ED), "C:\\APPS\\*.*");
    Ok(json{{"cmd", "filedlg"}, {"cancel", true}});
    EXPECT_EQ(Text(d9, ID_ITEM_NAME), "Other");
    EXPECT_EQ(Text(d9, ID_ITEM_PROGRAM), "C:\\APPS\\P.EXE");
    EXPECT_EQ(Text(TopHwnd(Click(d9, ID_ITEM_FIND_FILE)), DID_FILENAME_ED), "*.*");
    Ok(json{{"cmd", "filedlg"}, {"cancel", true}});
    Click(d9, DID_OK);
    EXPECT_EQ(SavedItems()[1], "ITEM=Other,C:\\APPS,C:\\APPS\\P.EXE,,,,0,16,0,0,0");
}

TEST_F(ItemEditorTest, ADroppedObjectBecomesTheItemAndTheStartupListClosesUp) {
    std::vector<Item> items;
    for (int k = 1; k <= 4; ++k) {
        Item i{"P" + std::to_string(k)};
        i.startupOrder = k;
        // 0x11 is an OS/2 window with the maximized bit, so that the drop further down has a
        // window state to clear.
        i.sessionFlags = 0x11;
        items.push_back(i);
    }
    Start(Menu("M", Items(items)));
    int64_t d9 = EditFromBar(itemCommandId(0, 0, 1));

    // Two objects at once are refused while they are dragged; nothing changes.
    json two = Drop(d9, json{Object("A", "A", "C:\\"), Object("B", "B", "C:\\")});
    // The refusal comes from the dialog during the drag, so the request itself succeeds. The
    // dragged data must be released even though nothing was dropped.
    EXPECT_EQ(two["dragover"], "DOR_NEVERDROP");
    EXPECT_EQ(two["dropped"], false);
    EXPECT_EQ(two["released"], true);
    EXPECT_EQ(Text(d9, ID_ITEM_NAME), "P2");

    // A name with a line break cannot be taken.
    json bad = Drop(d9, json::array({Object("Two\r\nLines", "X", "C:\\DESKTOP\\")}));
    ASSERT_EQ(Top(bad)["kind"], "msgbox") << bad.dump();
    EXPECT_EQ(Top(bad)["text"],
              "Cannot process the dropped object!\n\nThe given object has embedded carriage return characters in it "
              "that cannot be processed by Pelorus.  Please remove these from its name and try again!");
    EXPECT_EQ(Top(bad)["style"].get<int>() & MB_ERROR, MB_ERROR);
    // With the message box open the dialog beneath it cannot be reached by a user, so the port
    // rejects the request itself instead of reporting a refused drop. Answer has to close the box
    // before the dialog can be worked again.
    Fail(json{{"cmd", "drop"}, {"hwnd", d9}, {"items", json::array({Object("A", "A", "C:\\")})}});
    Answer();
    EXPECT_EQ(Text(d9, ID_ITEM_PROGRAM), "C:\\APPS\\P.EXE");
    EXPECT_EQ(Checked(d9, ID_ITEM_LAUNCH_AT_START), 1);

    // A folder from the desktop.
    json folder = Drop(d9, json::array({Object("Games", "Games", "C:\\DESKTOP\\")}));
    EXPECT_EQ(folder["dragover"], "DOR_DROP");
    EXPECT_EQ(folder["operation"], "DO_UNKNOWN");
    EXPECT_EQ(folder["dropped"], true);
    EXPECT_EQ(folder["released"], true) << "the dialog frees what it took";
    EXPECT_EQ(Top(folder)["template"], IDD_EDITITEM);
    EXPECT_EQ(Text(d9, ID_ITEM_PROGRAM), "Games");
    EXPECT_EQ(Text(d9, ID_ITEM_NAME), "Games");
    EXPECT_EQ(Text(d9, ID_ITEM_DIRECTORY), "C:\\DESKTOP");
    EXPECT_EQ(CheckedType(d9), ID_ITEM_WPS_OBJECT);
    EXPECT_EQ(Checked(d9, ID_ITEM_MINIMIZED), 0);
    EXPECT_EQ(Checked(d9, ID_ITEM_MAXIMIZED), 0);
    EXPECT_EQ(Checked(d9, ID_ITEM_LAUNCH_AT_START), 0);
    EXPECT_TRUE(Enabled(d9, ID_ITEM_SETTINGS));
    EXPECT_FALSE(Enabled(d9, ID_ITEM_SETTINGS_FILE));
    EXPECT_EQ(Ok(json{{"cmd", "focus"}})["hwnd"], d9);
    Click(d9, DID_OK);
    // Item 2 gave up position 2, so 3 and 4 move down to 2 and 3. The positions in use stay 1 to n
    // without a gap.
    EXPECT_EQ(SavedStartupOrders(), (std::vector<int>{1, 0, 2, 3}));
    EXPECT_EQ(SavedItems()[1], "ITEM=Games,C:\\DESKTOP,Games,,,,0,128,0,0,0");

    // Ticked again before OK, the item keeps its place; the target's name loses its extension
    // and its line breaks, and a long name is cut where the item's field ends.
    d9 = EditFromBar(itemCommandId(0, 0, 2));
    const std::string longSource(300, 's');
    Drop(d9, json::array({Object(longSource, "Read\nme.TXT", "C:\\")}));
    // A line break in the target name becomes a space, whereas one in the source name is refused
    // with a message, as above. The source ends up as the program, where a changed character would
    // name another object.
    EXPECT_EQ(Text(d9, ID_ITEM_NAME), "Read me");
    EXPECT_EQ(Text(d9, ID_ITEM_PROGRAM), std::string(260, 's'));
    EXPECT_EQ(Text(d9, ID_ITEM_DIRECTORY), "C:\\");
    Click(d9, ID_ITEM_LAUNCH_AT_START);
    Click(d9, DID_OK);
    // The drop cleared the launch box and the click set it again before OK, so the dialog sees a
    // member that stays one. It keeps position 2 instead of being removed and added again at the
    // end.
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
    // An item outside the startup list, used below to join it.
    items.push_back({"Q"});
    Start(Menu("M", Items(items)));

    int64_t d9 = EditFromBar(itemCommandId(0, 0, 1));
    Click(d9, ID_ITEM_LAUNCH_AT_START);
    Click(d9, DID_CANCEL);
    EXPECT_EQ(SavedStartupOrders(), (std::vector<int>{1, 2, 3, 4, 0})) << "Cancel changes no item";

    d9 = EditFromBar(itemCommandId(0, 0, 1));
    Click(d9, ID_ITEM_LAUNCH_AT_START);
    Click(d9, DID_OK);
    // The gap is closed by moving down just the members behind it: 3 becomes 2 and 4 becomes 3,
    // while the first keeps 1 and the 0 of Q means not in the list and is left alone.
    EXPECT_EQ(SavedStartupOrders(), (std::vector<int>{1, 0, 2, 3, 0}));

    d9 = EditFromBar(itemCommandId(0, 0, 4));
    Click(d9, ID_ITEM_LAUNCH_AT_START);
    Click(d9, DID_OK);
    EXPECT_EQ(SavedStartupOrders(), (std::vector<int>{1, 0, 2, 3, 4})) << "a new member joins at the end";

    d9 = EditFromBar(itemCommandId(0, 0, 2));
    Type(d9, ID_ITEM_NAME, "P3 renamed");
    Click(d9, DID_OK);
    // OK on an item whose launch box was not touched must not move it, even when another field
    // changed.
    EXPECT_EQ(SavedStartupOrders(), (std::vector<int>{1, 0, 2, 3, 4}));
}

TEST_F(ItemEditorTest, SettingsOpenTheObjectsNotebookOrTheDosSettingsEditor) {
    // The two registrations set up different routes: Games exists, so its settings can be opened
    // directly, and New does not exist but can be created. Lost is registered nowhere and leads to
    // the error message.
    Ok(json{{"cmd", "wps"}, {"path", "C:\\DESKTOP\\Games"}, {"exists", true}, {"creatable", false}});
    Ok(json{{"cmd", "wps"}, {"path", "C:\\DESKTOP\\New"}, {"exists", false}, {"creatable", true}});
    Item games{"Games", "C:\\DESKTOP", "Games"}, created{"New", "C:\\DESKTOP", "New"}, lost{"Lost", "C:\\NOWHERE", "Lost"};
    games.sessionFlags = created.sessionFlags = lost.sessionFlags = 0x80;
    Item dos{"Dos"};
    dos.sessionFlags = 0x20;
    Start(Menu("M", Items({games, created, lost, dos})));

    int64_t d9 = EditFromBar(itemCommandId(0, 0, 0));
    Click(d9, ID_ITEM_SETTINGS);
    // The port lists what the program started or opened, newest last, so the entry at the back
    // belongs to the click just made.
    json last = Ok(json{{"cmd", "sessions"}})["sessions"].back();
    EXPECT_EQ(last["via"], "WinSetObjectData");
    EXPECT_EQ(last["setup"], "OPEN=SETTINGS");
    Escape(d9);

    d9 = EditFromBar(itemCommandId(0, 0, 1));
    Click(d9, ID_ITEM_SETTINGS);
    last = Ok(json{{"cmd", "sessions"}})["sessions"].back();
    EXPECT_EQ(last["via"], "WinCreateObject");
    EXPECT_EQ(last["className"], "WPProgram");
    EXPECT_EQ(last["title"], "New");
    EXPECT_EQ(last["directory"], "C:\\DESKTOP");
    EXPECT_EQ(last["setup"], "OPEN=SETTINGS");
    EXPECT_EQ(last["options"], CO_UPDATEIFEXISTS);
    Escape(d9);

    d9 = EditFromBar(itemCommandId(0, 0, 2));
    json missing = Click(d9, ID_ITEM_SETTINGS);
    ASSERT_EQ(Top(missing)["kind"], "msgbox") << missing.dump();
    EXPECT_EQ(Top(missing)["title"], "Pelorus - Error!");
    EXPECT_EQ(Top(missing)["text"],
              "Could not locate the specified WPS object!\n\nThe pathname and/or directory you specified may not be "
              "correct.");
    Answer();
    Escape(d9);

    // A DOS program needs a settings file first; the one typed (not yet stored) is edited.
    d9 = EditFromBar(itemCommandId(0, 0, 3));
    json empty = Click(d9, ID_ITEM_SETTINGS);
    ASSERT_EQ(Top(empty)["kind"], "msgbox");
    EXPECT_EQ(Top(empty)["text"],
              "You need to first specify a pathname in the settings file field!  A location for the settings file "
              "needs to be established before settings can be used.");
    Answer();
    Type(d9, ID_ITEM_SETTINGS_FILE, "C:\\SET\\DOS.SET");
    json editor = Click(d9, ID_ITEM_SETTINGS);
    ASSERT_EQ(Top(editor)["template"], IDD_DOSSETTINGS) << editor.dump();
    int64_t vdm = TopHwnd(editor);
    // These are the two lines SetUp wrote to DOS.SET, which shows that the editor took the path
    // from the field although OK had not stored it yet. The inner parentheses keep the comma out
    // of the macro's argument list.
    EXPECT_EQ(ListItems(vdm, ID_DOSSET_LINES), (json{"DOS_FILES=20", "DOS_HIGH=1"}));
    EXPECT_EQ(Checked(vdm, ID_DOSSET_STANDARD), 1) << "standard mode, as the item has it";
    Click(vdm, ID_DOSSET_ENHANCED);
    Click(vdm, DID_OK);
    EXPECT_EQ(Checked(d9, ID_ITEM_ENHANCED_MODE), 1) << "enhanced mode, as the editor left it";
    Click(d9, DID_OK);
    // The flags 2 are the enhanced mode chosen in the settings editor. A DOS item has that box
    // disabled in dialog 9, but its tick is stored all the same.
    EXPECT_EQ(SavedItems()[3], "ITEM=Dos,C:\\APPS,C:\\APPS\\P.EXE,,C:\\SET\\DOS.SET,,0,32,0,2,0");
}

TEST_F(ItemEditorTest, AsTheShellTheWpsObjectsNotebookIsNotOpened) {
    // The object both exists and can be created, so neither route would fail for want of an
    // object. An empty session list therefore comes down to Pelorus being the shell.
    Ok(json{{"cmd", "wps"}, {"path", "C:\\DESKTOP\\Games"}, {"exists", true}, {"creatable", true}});
    Ok(json{{"cmd", "env"}, {"name", "RUNWORKPLACE"}, {"value", "C:\\PELORUS\\PELORUS.EXE"}});
    porttest::FillPmColors(*s);
    Item games{"Games", "C:\\DESKTOP", "Games"};
    games.sessionFlags = 0x80;
    Start(Menu("M", Items({games})));
    int64_t d9 = EditFromBar(itemCommandId(0, 0, 0));
    EXPECT_TRUE(Enabled(d9, ID_ITEM_SETTINGS));
    json pressed = Click(d9, ID_ITEM_SETTINGS);
    // A depth of one means dialog 9 alone is open: the press brings up no error message either.
    EXPECT_EQ(Depth(pressed), 1u) << pressed.dump();
    EXPECT_EQ(Ok(json{{"cmd", "sessions"}})["sessions"], json::array());
}

TEST_F(ItemEditorTest, SetPasswordStoresARecordThatOnlyOkKeeps) {
    Start(Menu("M", Items({{"Kept"}, {"Dropped"}})));
    // Sets a password through its two prompts, which share a template and must receive the same
    // text, and closes the message that follows. The lambda returns nothing because the ASSERT
    // macros leave a function with a plain return; a failure in here ends the lambda but not the
    // test, which carries on after the call.
    auto setPassword = [&](int64_t d9, const std::string& text) {
        json first = Click(d9, ID_ITEM_SET_PASSWORD);
        ASSERT_EQ(Top(first)["template"], IDD_PASSWORDPROMPT) << first.dump();
        EXPECT_EQ(Top(first)["title"], "Password Protect This Item");
        Type(TopHwnd(first), ID_PROMPT_ENTRY, text);
        json second = Click(TopHwnd(first), DID_OK);
        ASSERT_EQ(Top(second)["template"], IDD_PASSWORDPROMPT) << second.dump();
        Type(TopHwnd(second), ID_PROMPT_ENTRY, text);
        json thanks = Click(TopHwnd(second), DID_OK);
        ASSERT_EQ(Top(thanks)["kind"], "msgbox") << thanks.dump();
        EXPECT_EQ(Top(thanks)["title"], "Set Password");
        Answer();
    };
    int64_t d9 = EditFromBar(itemCommandId(0, 0, 0));
    setPassword(d9, "pw");
    Click(d9, ID_ITEM_PASSWORD_START);
    Click(d9, DID_OK);
    d9 = EditFromBar(itemCommandId(0, 0, 1));
    setPassword(d9, "pw");
    Click(d9, DID_CANCEL);

    std::vector<std::string> saved = SavedItems();
    const std::string prefix = "ITEM=Kept,C:\\APPS,C:\\APPS\\P.EXE,,,*";
    ASSERT_EQ(saved[0].rfind(prefix, 0), 0u) << saved[0];
    // The password field is a star followed by 96 lowercase hex digits. The prefix already takes
    // in the star, so the digits start right behind it. Their values are not compared, just their
    // alphabet and, through the text that must follow them, their number.
    std::string record = saved[0].substr(prefix.size(), 96);
    EXPECT_EQ(record.find_first_not_of("0123456789abcdef"), std::string::npos) << saved[0];
    EXPECT_EQ(saved[0].substr(prefix.size() + 96), ",1,16,0,0,0");
    // The password was accepted by both prompts here too, but it lived in the dialog until OK.
    // Cancel drops it and the field stays empty.
    EXPECT_EQ(saved[1], "ITEM=Dropped,C:\\APPS,C:\\APPS\\P.EXE,,,,0,16,0,0,0");
}

TEST_F(ItemEditorTest, DropRequestsThatNoUserCouldMakeAreRefused) {
    Start(Menu("M", Items({{"e1"}})));
    int64_t d9 = EditFromBar(itemCommandId(0, 0, 0));
    // Built with json::array because braces around a single json value can copy that value instead
    // of wrapping it in a list, depending on the compiler.
    const json good = json::array({Object("A", "A", "C:\\")});
    // The first seven requests have faulty items: none given, not a list, an empty list, a missing
    // container, a number as source, an element that is no object, and 101 objects. The last three
    // carry good items but name a window that cannot be the target.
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
    // None of the rejected requests may have reached the dialog, whose program field still holds
    // the item's own value.
    EXPECT_EQ(Text(d9, ID_ITEM_PROGRAM), "C:\\APPS\\P.EXE");
    // A window that takes no drops says so, and nothing is dropped on it.
    Escape(d9);
    // The same frame was rejected in the list above while the dialog disabled it. Now that it is
    // enabled the request is possible, and the answer no comes from the window.
    json refused = Drop(bar["frame"].get<int64_t>(), good);
    EXPECT_EQ(refused["dragover"], "DOR_NEVERDROP");
    EXPECT_EQ(refused["dropped"], false);
}

}  // namespace
