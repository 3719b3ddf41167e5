// menuclas_test.cpp: the menu model: entry lists, texts, command ids and the integrity check.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "hosts/headless/headless_host.h"
#include "menus/menuclas.h"
#include "menus_fixture.h"
#include "support/program_test.h"

namespace {

using menutest::MenusTest;

// Names of a menu's entries in order: the item name, "<sub:NAME>" or "-" for a separator.
std::vector<std::string> EntryNames(const UserMenu* menu) {
    std::vector<std::string> names;
    // The loop is bounded by numItems alone, so an empty menu, whose menuItems is null, yields an
    // empty list without the array being read.
    for (int i = 0; i < menu->numItems; ++i) {
        const MenuItem* item = menu->menuItems[i];
        // The submenu test has to come first: a submenu link also has a null name, so testing the
        // name first would list it as "-", like a separator.
        if (item->subMenu)
            names.push_back(std::string("<sub:") + item->subMenu->menuName + ">");
        else if (item->name)
            names.push_back(item->name);
        else
            names.push_back("-");
    }
    return names;
}

// Adds a launchable entry that has only a name. The position is passed on unchanged, so 999
// appends in these small menus. The returned item belongs to the menu and must not be destroyed by
// the caller.
MenuItem* AddNamed(UserMenu* menu, SHORT position, const char* name) {
    return menu->addMenuItem(position, name, "", "", "", "", "", 0, 0, 0, 0, 0);
}

using SetStringTest = apptest::ProgramTest;

// Each comma is dropped and nothing else is trimmed, so " x = y " keeps its blanks. A null source
// is stored as an allocated empty string, not as a null pointer.
TEST_F(SetStringTest, StoresCopiesWithoutCommas) {
    struct Case {
        const char* source;
        const char* stored;
    } cases[] = {
        {"a,b,c", "abc"}, {nullptr, ""}, {"", ""}, {",,,", ""}, {"C:\\OS2\\E.EXE", "C:\\OS2\\E.EXE"}, {" x = y ", " x = y "},
    };
    for (const Case& c : cases) {
        // Must start as null, because SetString frees whatever the pointer held before storing the
        // new copy.
        char* text = nullptr;
        SetString(&text, c.source);
        ASSERT_NE(text, nullptr) << (c.source ? c.source : "(none)");
        EXPECT_STREQ(text, c.stored) << (c.source ? c.source : "(none)");
        if (c.source) {
            // The result has to be a separate buffer even when the text is unchanged, since the
            // caller frees it.
            EXPECT_NE(text, c.source);
        }
        SetString(&text, "replaced");  // frees the old copy (checked under the leak sanitizer)
        EXPECT_STREQ(text, "replaced");
        std::free(text);
    }
}

using SetDirectoryTest = apptest::ProgramTest;

// "C:\" keeps its backslash because it names a drive's root, while a lone "\" becomes empty. Only
// one backslash goes, so "D:\APPS\\" still ends in one. Commas are dropped too: "D:\A,B\" becomes
// "D:\AB".
TEST_F(SetDirectoryTest, DropsOneTrailingBackslashExceptAtTheRoot) {
    struct Case {
        const char* given;
        const char* stored;
    } cases[] = {
        {"C:\\", "C:\\"},       {"D:\\APPS\\", "D:\\APPS"}, {"D:\\APPS", "D:\\APPS"}, {"C:\\OS2\\", "C:\\OS2"},
        {"\\", ""},             {"", ""},                   {nullptr, ""},            {"D:\\A,B\\", "D:\\AB"},
        {"D:\\APPS\\\\", "D:\\APPS\\"},
    };
    for (const Case& c : cases) {
        // A fresh item for each case keeps a directory left by the previous case from making this
        // one pass.
        MenuItem* item = CreateMenuItem("x", "", "", "", "", "", 0, 0, 0, 0, 0);
        ASSERT_NE(item, nullptr);
        item->setDirectory(c.given);
        EXPECT_STREQ(item->directory, c.stored) << (c.given ? c.given : "(none)");
        DestroyMenuItem(item);
    }
}

using MenuItemTest = apptest::ProgramTest;

TEST_F(MenuItemTest, LaunchableItemTakesFieldsInArgumentOrderAndNeverHoldsNoneTexts) {
    UserMenu* menu = CreateUserMenu("~Pro,grams");
    ASSERT_NE(menu, nullptr);
    EXPECT_STREQ(menu->menuName, "~Programs");
    EXPECT_EQ(menu->numItems, 0);
    EXPECT_EQ(menu->menuItems, nullptr);
    // The non-empty texts all differ from one another, and so do the five numbers, so two
    // arguments stored in each other's fields would show up in the comparison.
    MenuItem* item = menu->addMenuItem(0, "~Editor", "C:\\OS2", "C:\\OS2\\E.EXE", "[File:]", "C:\\E.SET", "pw", 1,
                                       0x18, 3, 0x02, 0x82);
    menutest::ExpectItem(item, {"~Editor", "C:\\OS2", "C:\\OS2\\E.EXE", "[File:]", "C:\\E.SET", "pw", 1, 0x18, 3, 2, 0x82},
                         "addMenuItem");
    EXPECT_EQ(ItemSessionType(item->sessionFlags), SESSION_OS2_FS);

    // Null texts are stored as empty strings. That keeps the entry launchable, because a null name
    // is what a separator has.
    MenuItem* empty = menu->addMenuItem(999, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 0, 0);
    menutest::ExpectItem(empty, {"", "", "", "", "", "", 0, 0, 0, 0, 0}, "texts given as none");
    EXPECT_TRUE(IsLaunchable(empty));

    MenuItem* separator = menu->addSeparator(999);
    ASSERT_NE(separator, nullptr);
    EXPECT_TRUE(IsSeparator(separator));
    EXPECT_EQ(separator->name, nullptr);
    EXPECT_EQ(separator->password, nullptr);
    // The fields are OR-ed together, so the result is 0 only if every one of them is 0.
    EXPECT_EQ(separator->sessionFlags | separator->passwordStart | separator->startupOrder |
                  separator->windowsFlags | separator->areaFlags,
              0);
    DestroyUserMenu(menu);
}

using UserMenuTest = apptest::ProgramTest;

// The list grows as A, AB, CAB, CDAB, CDABE, CDABEF, CDABGEF. A negative position and one at or
// beyond numItems both append; position 4 puts G in front of E, which held index 4 at that moment.
TEST_F(UserMenuTest, InsertPlacesBeforeThePositionOrAppends) {
    UserMenu* menu = CreateUserMenu("M");
    AddNamed(menu, 0, "A");  // into an empty menu
    ASSERT_EQ(menu->numItems, 1);
    AddNamed(menu, 999, "B");
    AddNamed(menu, 0, "C");
    AddNamed(menu, 1, "D");
    AddNamed(menu, -1, "E");
    AddNamed(menu, 5, "F");  // exactly numItems: appends
    AddNamed(menu, 4, "G");  // before the last
    EXPECT_EQ(EntryNames(menu), (std::vector<std::string>{"C", "D", "A", "B", "G", "E", "F"}));
    EXPECT_EQ(menu->numItems, 7);
    DestroyUserMenu(menu);
}

TEST_F(UserMenuTest, RemoveClosesTheGapAndTheLastRemovalLeavesNoArray) {
    UserMenu* menu = CreateUserMenu("M");
    AddNamed(menu, 999, "A");
    menu->addSeparator(999);
    AddNamed(menu, 999, "B");
    // Takes out the separator in the middle, so B has to move from index 2 to index 1.
    menu->removeItem(1);
    EXPECT_EQ(EntryNames(menu), (std::vector<std::string>{"A", "B"}));
    menu->removeItem(0);
    EXPECT_EQ(EntryNames(menu), (std::vector<std::string>{"B"}));
    menu->removeItem(0);
    EXPECT_EQ(menu->numItems, 0);
    // Removing the last entry returns the menu to the state of a newly created one: a count of 0
    // and a null array, with the name kept.
    EXPECT_EQ(menu->menuItems, nullptr);
    EXPECT_STREQ(menu->menuName, "M");
    DestroyUserMenu(menu);
}

TEST_F(UserMenuTest, RemovingASubmenuLinkDestroysTheSubmenuWithItsEntries) {
    // The leak sanitizer build fails this test if the submenu or its entries survive.
    UserMenu* menu = CreateUserMenu("M");
    UserMenu* games = CreateUserMenu("~Games");
    AddNamed(games, 999, "Chess");
    games->addSeparator(999);
    AddNamed(menu, 999, "A");
    // From here on the menu owns games through the link, so the test never destroys games itself.
    MenuItem* link = menu->addSubmenu(999, games);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->subMenu, games);
    EXPECT_TRUE(IsSubmenuLink(link));
    EXPECT_EQ(link->name, nullptr);
    AddNamed(menu, 999, "B");
    EXPECT_EQ(EntryNames(menu), (std::vector<std::string>{"A", "<sub:~Games>", "B"}));
    // Destroys the link, the submenu and its entries, so neither link nor games may be used after
    // this call.
    menu->removeItem(1);
    EXPECT_EQ(EntryNames(menu), (std::vector<std::string>{"A", "B"}));
    DestroyUserMenu(menu);
}

using CommandIdTest = apptest::ProgramTest;

// A menu's own id is 1000 + 2000 * menu. An entry's id is 1001 + 2000 * menu + 50 * link + entry,
// where link 0 means the menu itself. For (2, 2, 2) that is 1001 + 4000 + 100 + 2 = 5103.
TEST_F(CommandIdTest, EncodesMenusEntriesAndSubmenuEntries) {
    EXPECT_EQ(userMenuCommandId(0), 1000u);
    EXPECT_EQ(userMenuCommandId(7), 15000u);
    EXPECT_EQ(itemCommandId(0, 0, 0), 1001u);
    EXPECT_EQ(itemCommandId(2, 2, 2), 5103u);
    EXPECT_EQ(itemCommandId(1, 1, 0), 3051u);
    EXPECT_EQ(itemCommandId(7, 39, 48), 16999u);
}

// Decoding reverses that sum: 5103 is 4103 above 1000, giving menu 2 with 103 left, hence link 2
// and entry 3 - 1 = 2. By the same steps 1050 gives link 1 and entry -1, so a caller must expect a
// negative entry even when the result is true.
TEST_F(CommandIdTest, DecodesUserIdsOnly) {
    struct Case {
        ULONG id;
        bool user;
        int menu, subLink, entry;
    } cases[] = {
        {1001, true, 0, 0, 0},  {5103, true, 2, 2, 2},  {3051, true, 1, 1, 0},   {16999, true, 7, 39, 48},
        {1049, true, 0, 0, 48}, {1050, true, 0, 1, -1}, {1000, false, 0, 0, 0},  {3000, false, 0, 0, 0},
        {1100, false, 0, 0, 0}, {999, false, 0, 0, 0},  {17000, false, 0, 0, 0}, {17001, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The value -9 is not expected in any case, so a field the decoder leaves unwritten is
        // noticed.
        UserCommand command{-9, -9, -9};
        EXPECT_EQ(DecodeItemCommandId(c.id, command), c.user) << c.id;
        if (!c.user) continue;
        EXPECT_EQ(command.menu, c.menu) << c.id;
        EXPECT_EQ(command.subLink, c.subLink) << c.id;
        EXPECT_EQ(command.entry, c.entry) << c.id;
    }
}

TEST_F(CommandIdTest, FindsEntriesOfMenusAndOfTheSthSubmenuLink) {
    for (int k = 0; k < 3; ++k) {
        userMenus[k] = CreateUserMenu(("M" + std::to_string(k)).c_str());
        // The count has to rise along with the slots filled, because lookup treats slots from
        // numUserMenus on as not in use.
        ++numUserMenus;
    }
    UserMenu* third = userMenus[2];
    AddNamed(third, 999, "first");
    // Links are numbered from 1, since 0 in a command id stands for the menu's own entries. The
    // third menu ends up as first, link S1, separator, link S2, separator.
    for (int s = 1; s <= 2; ++s) {
        UserMenu* sub = CreateUserMenu(("S" + std::to_string(s)).c_str());
        for (int j = 0; j < 3; ++j) AddNamed(sub, 999, ("S" + std::to_string(s) + "." + std::to_string(j)).c_str());
        third->addSubmenu(999, sub);
        third->addSeparator(999);
    }
    // Link 2 means the second submenu link, which sits at array index 3, and not the entry at
    // index 2. The separators between the links are skipped in that count.
    MenuItem* found = FindItemByCommandId(5103);
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->name, "S2.2");
    found = FindItemByCommandId(5051);
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->name, "S1.0");
    EXPECT_EQ(FindItemByCommandId(5001), third->menuItems[0]);
    EXPECT_EQ(FindItemByCommandId(5003), third->menuItems[2]);  // the separator after the first link
    EXPECT_EQ(FindItemByCommandId(5104), nullptr);   // past the submenu's end
    EXPECT_EQ(FindItemByCommandId(5151), nullptr);   // no third link
    EXPECT_EQ(FindItemByCommandId(7001), nullptr);   // menu slot 3 is not in use
    EXPECT_EQ(FindItemByCommandId(1001), nullptr);   // menu 0 is empty
}

// ---- the integrity check ----

class IntegrityCheckTest : public MenusTest {};

// Answering No ends the program, which arrives here as a pm::ProcessExit exception, so the test
// can catch it and read the status.
TEST_F(IntegrityCheckTest, NoEndsTheProcessWithStatusOne) {
    answerBoxesWith(MBID_NO);
    UserMenu* menu = CreateUserMenu("M");
    int status = -1;
    try {
        // The menu is empty, so -1 is refused by the lower bound check. The exit happens there,
        // before anything in the menu changes, and the menu can still be destroyed below.
        menu->removeItem(-1);
    } catch (const pm::ProcessExit& exit) {
        status = exit.status;
    }
    EXPECT_EQ(status, 1);
    ASSERT_EQ(boxes.size(), 1u);
    const menutest::ShownBox& box = boxes[0];
    EXPECT_EQ(box.title, "Assertion failed. Continue?");
    // Owned by the desktop, which the layer may record as no owner at all.
    EXPECT_TRUE(box.owner == HWND_DESKTOP || box.owner == 0) << box.owner;
    // Yes and No, system modal, and nothing else: no icon, not moveable.
    EXPECT_EQ(box.style, static_cast<ULONG>(MB_YESNO | MB_SYSTEMMODAL));
    // The whole text must match. The line number and the last error are left open because they
    // vary, while the unit name and the failed expression are fixed.
    std::regex text(
        "An integrity check has failed at the below location\\.  Please report this error to the author\\.\n\n"
        "Line [1-9][0-9]*\nFile MENUCLAS\nLast Error .+\nExpression \\(itemToRemove>=0\\)\n");
    EXPECT_TRUE(std::regex_match(box.text, text)) << box.text;
    DestroyUserMenu(menu);
}

// Answering Yes lets the program go on, but the removal is still given up and the menu stays as it
// was. Unlike insertion, removal does not accept 999 as meaning the end.
TEST_F(IntegrityCheckTest, YesAbandonsARemovalThatWouldLeaveTheArray) {
    answerBoxesWith(MBID_YES);
    UserMenu* menu = CreateUserMenu("M");
    AddNamed(menu, 999, "A");
    AddNamed(menu, 999, "B");
    struct Case {
        SHORT index;
        const char* expression;
    } cases[] = {{-1, "(itemToRemove>=0)"}, {2, "(itemToRemove<numItems)"}, {999, "(itemToRemove<numItems)"}};
    for (const Case& c : cases) {
        // Boxes pile up across calls, so they are cleared to make boxes[0] belong to the current
        // case.
        boxes.clear();
        menu->removeItem(c.index);
        ASSERT_EQ(boxes.size(), 1u) << c.index;
        EXPECT_NE(boxes[0].text.find(std::string("\nExpression ") + c.expression + "\n"), std::string::npos)
            << boxes[0].text;
        EXPECT_EQ(EntryNames(menu), (std::vector<std::string>{"A", "B"})) << c.index;
    }
    DestroyUserMenu(menu);

    UserMenu* empty = CreateUserMenu("E");
    boxes.clear();
    // Index 0 passes the lower bound but not the upper one, since 0 < 0 is false for an empty
    // menu.
    empty->removeItem(0);
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(boxes[0].text.find("Expression (itemToRemove<numItems)"), std::string::npos);
    EXPECT_EQ(empty->numItems, 0);
    EXPECT_EQ(empty->menuItems, nullptr);
    DestroyUserMenu(empty);
}

TEST_F(IntegrityCheckTest, InsertingNoEntryIsRefused) {
    answerBoxesWith(MBID_YES);
    UserMenu* menu = CreateUserMenu("M");
    AddNamed(menu, 999, "A");
    // Position 0 is valid here, so the missing entry alone causes the refusal. The caller gets
    // null back and the menu keeps its one entry.
    EXPECT_EQ(menu->insertItem(0, nullptr), nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("Expression addItem\n"), std::string::npos) << boxes[0].text;
    EXPECT_EQ(EntryNames(menu), (std::vector<std::string>{"A"}));
    DestroyUserMenu(menu);
}

TEST_F(IntegrityCheckTest, PassedChecksShowNothing) {
    UserMenu* menu = CreateUserMenu("M");
    AddNamed(menu, 999, "A");
    menu->removeItem(0);
    EXPECT_TRUE(IntegrityCheck(true, "never shown"));
    EXPECT_TRUE(boxes.empty());
    DestroyUserMenu(menu);
}

TEST_F(IntegrityCheckTest, ReportsTheCallersUnitAndLine) {
    answerBoxesWith(MBID_YES);
    // This must stay directly above the IntegrityCheck call: the expected number is the line after
    // this one, and a line put between them would make the test fail.
    int line = __LINE__ + 1;
    EXPECT_FALSE(IntegrityCheck(false, "item1!=0", "PELORUS"));
    ASSERT_EQ(boxes.size(), 1u);
    // The line breaks around the number make it match in full, so a longer number that merely
    // begins with the same digits is not accepted.
    EXPECT_NE(boxes[0].text.find("\n\nLine " + std::to_string(line) + "\nFile PELORUS\n"), std::string::npos)
        << boxes[0].text;
    EXPECT_NE(boxes[0].text.find("\nExpression item1!=0\n"), std::string::npos);
}

}  // namespace
