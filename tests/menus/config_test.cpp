// config_test.cpp: reading and writing the configuration file.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/globals.h"
#include "menus/config.h"
#include "menus/menuclas.h"
#include "menus/settings.h"
#include "menus_fixture.h"
#include "pm/inspect.h"
#include "resources/ids.h"

namespace {

using menutest::ExpectItem;
using menutest::MenusTest;

const char* const HEADER = "#\r\n# Pelorus 2.05\r\n#\r\n";

// The settings and menus of a 640 x 480 screen with the program in C:\BAR, as the program
// writes them (after the header).
const char* const SAMPLE =
    "GENERAL=1,0,1,1,1,1,0,1,1,1,1,0\r\n"
    "MENUBAR=8.Helv,0,*,*,*,*,*,*,*,*,*,*,*,*,*,*,*,*,*,*,*,*,*,*,*\r\n"
    "WORKAREA=1,0,0,91,68,1,1,1,1,1\r\n"
    "TIME=101,1,C:\\BAR\\CHIME.WAV\r\n"
    "WPSNAMES=Desktop,LaunchPad\r\n"
    "POPUP=1040,1,0,0\r\n"
    "SYSADMIN=0,\r\n"
    "BACKGROUND=66,41,93,127,1,C:\\BAR\\PELORUS.BMP\r\n"
    "STARTWINDOWS=WIN.COM\r\n"
    "SPOOLER=0\r\n"
    "KEYS=9,32,49,50,51,52,53,54,55,56,57\r\n"
    "MENU=~Programs\r\n"
    "ITEM=~Editor,C:\\OS2,C:\\OS2\\E.EXE,,,,0,0,1,0,2\r\n"
    "SUBMENU=~Games\r\n"
    "ITEM=Chess,C:\\GAMES,C:\\GAMES\\CHESS.EXE,,,,0,0,0,0,0\r\n"
    "END\r\n"
    "SEPARATOR\r\n"
    "END\r\n"
    "\r\n";

// Bare line feeds instead of CR LF.
std::string WithBareFeeds(std::string text) {
    std::string out;
    for (char c : text)
        if (c != '\r') out += c;
    return out;
}

class ConfigTest : public MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        SetString(&wpsDesktopName, "Desktop");
        SetString(&wpsLaunchPadName, "LaunchPad");
        SetString(&windowsCommand, "WIN.COM");
        SetString(&adminPassword, "");
        SetString(&chimeFile, "C:\\BAR\\CHIME.WAV");
        SetString(&backgroundBitmap, "C:\\BAR\\PELORUS.BMP");
        selectorCx = 91;
        selectorCy = 68;
    }

    // Writes the file as C:\PELORUS2.INI and reads it.
    bool readFile(const std::string& bytes) {
        writeHostFile("PELORUS2.INI", bytes);
        return ReadConfiguration();
    }
    std::string written() const { return readHostFile("PELORUS2.INI"); }

    // Boxes of the line-error kind, by line number.
    std::vector<std::string> lineErrors() const {
        std::vector<std::string> texts;
        for (const menutest::ShownBox& box : boxes) texts.push_back(box.text);
        return texts;
    }
};

std::string LineError(int n) {
    return "Error on line " + std::to_string(n) + " of configuration file.  That line is being ignored.";
}

TEST_F(ConfigTest, SampleReadsIntoTheModelItDescribes) {
    barSettings.floatOnTop = 0;
    barSettings.backgroundFlags = 0;
    ASSERT_TRUE(readFile(std::string(HEADER) + SAMPLE));
    EXPECT_TRUE(boxes.empty());

    EXPECT_EQ(barSettings.barAtTop, 1);
    EXPECT_EQ(barSettings.floatOnTop, 1);
    EXPECT_EQ(barSettings.lockOnStartup, 0);
    EXPECT_EQ(barSettings.backgroundFlags, 66);
    EXPECT_EQ(barSettings.backgroundRed, 41);
    EXPECT_EQ(barSettings.backgroundReserved, 1);
    EXPECT_EQ(barSettings.clockMode, ID_CLOCK_TIME);
    EXPECT_EQ(barSettings.popupTrigger, WM_CHORD);
    EXPECT_EQ(selectorCx, 91);
    EXPECT_EQ(selectorCy, 68);
    EXPECT_STREQ(chimeFile, "C:\\BAR\\CHIME.WAV");
    EXPECT_STREQ(backgroundBitmap, "C:\\BAR\\PELORUS.BMP");
    EXPECT_STREQ(adminPassword, "");

    ASSERT_EQ(numUserMenus, 1);
    const UserMenu* menu = userMenus[0];
    EXPECT_STREQ(menu->menuName, "~Programs");
    ASSERT_EQ(menu->numItems, 3);
    ExpectItem(menu->menuItems[0], {"~Editor", "C:\\OS2", "C:\\OS2\\E.EXE", "", "", "", 0, 0, 1, 0, 2}, "editor");
    ASSERT_NE(menu->menuItems[1]->subMenu, nullptr);
    const UserMenu* games = menu->menuItems[1]->subMenu;
    EXPECT_STREQ(games->menuName, "~Games");
    ASSERT_EQ(games->numItems, 1);
    ExpectItem(games->menuItems[0], {"Chess", "C:\\GAMES", "C:\\GAMES\\CHESS.EXE", "", "", "", 0, 0, 0, 0, 0},
               "chess");
    EXPECT_TRUE(IsSeparator(menu->menuItems[2]));
    EXPECT_EQ(userMenus[1], nullptr);

    // The font and the first colour reached the bar's menu window.
    std::vector<std::pair<ULONG, std::string>> params = pm::inspect::presParams(hwndBarMenu);
    std::string font, foreground;
    for (const auto& [id, bytes] : params) {
        if (id == PP_FONTNAMESIZE) font = bytes;
        if (id == PP_FOREGROUNDCOLOR) foreground = bytes;
    }
    EXPECT_EQ(font, std::string("8.Helv\0", 7));
    EXPECT_EQ(foreground, std::string(4, '\0'));
    EXPECT_EQ(params.size(), 2u);

    // The hook library got the eleven keys once.
    ASSERT_EQ(menutest::hookKeyCalls.size(), 1u);
    EXPECT_EQ(menutest::hookKeyCalls[0], (std::vector<LONG>{9, 32, 49, 50, 51, 52, 53, 54, 55, 56, 57}));
}

TEST_F(ConfigTest, WritingTheSampleGivesItBackByteForByte) {
    ASSERT_TRUE(readFile(std::string(HEADER) + SAMPLE));
    ASSERT_TRUE(WriteConfiguration());
    EXPECT_EQ(written(), std::string(HEADER) + SAMPLE);
}

TEST_F(ConfigTest, BareLineFeedsAndAMissingLastLineEndAreAccepted) {
    std::string text = WithBareFeeds(std::string(HEADER) + SAMPLE + "SPOOLER=1");
    ASSERT_TRUE(readFile(text));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(barSettings.spoolerAlways, 1);
    ASSERT_EQ(numUserMenus, 1);
    EXPECT_EQ(userMenus[0]->numItems, 3);
}

// A configuration that uses every field with values unlike the defaults.
std::string FullConfiguration() {
    std::string longPath = "C:\\" + std::string(251, 'P') + "\\X.EXE";  // 260 characters
    return std::string(HEADER) +
           "GENERAL=0,1,0,0,0,0,1,0,0,0,0,1\r\n"
           "MENUBAR=10.Helvetica Bold,16777215,255,*,65280,*,*,*,*,*,*,*,*,*,*,*,*,*,*,*,*,*,*,*,123456\r\n"
           "WORKAREA=0,-5,700,100,50,0,0,2,0,0\r\n"
           "TIME=106,0,D:\\SOUND\\BONG.WAV\r\n"
           "WPSNAMES=Arbeitsoberfl\xe4" "che,Klick\r\n"
           "POPUP=1046,0,1,1\r\n"
           "SYSADMIN=1,*" + std::string(96, 'a') + "\r\n"
           "BACKGROUND=195,1,2,3,0,D:\\PICS\\SKY.BMP\r\n"
           "STARTWINDOWS=D:\\WIN\\WIN.COM /3\r\n"
           "SPOOLER=1\r\n"
           "KEYS=-1,-128,127,0,65,66,67,68,69,70,71\r\n"
           "MENU=~One\r\n"
           "ITEM=A=1,D:\\,D:\\A.EXE,[Args:] x y,D:\\A.SET,,1,146,2,3,137\r\n"
           "ITEM=,,,,,,0,0,0,0,0\r\n"
           "SEPARATOR\r\n"
           "ITEM=Long," + longPath + "," + longPath + ",a b c," + longPath + ",,0,16,0,0,0\r\n"
           "END\r\n"
           "\r\n"
           "MENU=Two\r\n"
           "SUBMENU=S1\r\n"
           "SEPARATOR\r\n"
           "ITEM=In S1,,,,,,0,128,1,0,0\r\n"
           "END\r\n"
           "SUBMENU=S2\r\n"
           "END\r\n"
           "END\r\n"
           "\r\n"
           "MENU=Empty\r\n"
           "END\r\n"
           "\r\n";
}

TEST_F(ConfigTest, ReadingAWrittenFileAndWritingItAgainGivesTheSameBytes) {
    WinSetWindowPos(hwndSelector, 0, -5, 700, 100, 50, SWP_MOVE | SWP_SIZE);
    std::string original = FullConfiguration();
    ASSERT_TRUE(readFile(original));
    EXPECT_TRUE(boxes.empty());
    ASSERT_TRUE(WriteConfiguration());
    std::string first = written();
    EXPECT_EQ(first, original);
    ASSERT_TRUE(ReadConfiguration());
    ASSERT_TRUE(WriteConfiguration());
    EXPECT_EQ(written(), first);
    EXPECT_EQ(barSettings.hotKeys[1], -128);
    EXPECT_EQ(barSettings.backgroundFlags, 0xC3);
    EXPECT_STREQ(windowsCommand, "D:\\WIN\\WIN.COM /3");
    ASSERT_EQ(numUserMenus, 3);
    EXPECT_EQ(userMenus[2]->numItems, 0);
    ASSERT_EQ(userMenus[0]->numItems, 4);
    EXPECT_EQ(std::strlen(userMenus[0]->menuItems[3]->program), 260u);
    ExpectItem(userMenus[0]->menuItems[0], {"A=1", "D:\\", "D:\\A.EXE", "[Args:] x y", "D:\\A.SET", "", 1, 146, 2, 3, 137},
               "item with = in its name");
    ExpectItem(userMenus[0]->menuItems[1], {"", "", "", "", "", "", 0, 0, 0, 0, 0}, "item with an empty name");
}

TEST_F(ConfigTest, SelectorValuesAreThoseOfTheSelectorWindowWhenWriting) {
    ASSERT_TRUE(readFile(std::string(HEADER) + SAMPLE));
    WinSetWindowPos(hwndSelector, 0, 12, 34, 56, 78, SWP_MOVE | SWP_SIZE);
    ASSERT_TRUE(WriteConfiguration());
    EXPECT_NE(written().find("\r\nWORKAREA=1,12,34,56,78,1,1,1,1,1\r\n"), std::string::npos) << written();
    EXPECT_EQ(barSettings.selectorX, 12);
    EXPECT_EQ(selectorCy, 78);
}

TEST_F(ConfigTest, MenubarColoursAreStoredAsBlueGreenRedBytes) {
    ASSERT_TRUE(readFile(std::string(HEADER) + "MENUBAR=*,*,1193046,*,*,*,*,*,*,*,*,*,*,*,*,*,*,*,*,*,*,*,*,*,16777216\r\n"));
    std::string background, icon;
    for (const auto& [id, bytes] : pm::inspect::presParams(hwndBarMenu)) {
        EXPECT_NE(id, static_cast<ULONG>(PP_FONTNAMESIZE));
        if (id == PP_BACKGROUNDCOLOR) background = bytes;
        if (id == PP_ICONTEXTBACKGROUNDCOLOR) icon = bytes;
    }
    EXPECT_EQ(background, std::string("\x56\x34\x12\x00", 4));
    EXPECT_EQ(icon, std::string(4, '\0'));  // 2^24 keeps only its three low bytes
}

TEST_F(ConfigTest, StarsChangeNoParameterButTheBarIsStillMeasured) {
    barHeight = -77;
    std::string stars = "MENUBAR=*";
    for (int i = 0; i < 24; ++i) stars += ",*";
    ASSERT_TRUE(readFile(std::string(HEADER) + stars + "\r\n"));
    EXPECT_TRUE(pm::inspect::presParams(hwndBarMenu).empty());
    EXPECT_NE(barHeight, -77);
}

TEST_F(ConfigTest, HeaderOnlyEmptiesTheMenusAndKeepsEverySetting) {
    ASSERT_TRUE(readFile(std::string(HEADER) + SAMPLE));
    barSettings.clockMode = ID_CLOCK_INTL_TIME;
    barSettings.hotKeys[3] = 77;
    selectorCx = 5;
    SetString(&chimeFile, "KEEP.WAV");
    ASSERT_TRUE(readFile(HEADER));
    EXPECT_EQ(numUserMenus, 0);
    EXPECT_EQ(userMenus[0], nullptr);
    EXPECT_EQ(barSettings.clockMode, ID_CLOCK_INTL_TIME);
    EXPECT_EQ(barSettings.hotKeys[3], 77);
    EXPECT_EQ(selectorCx, 5);
    EXPECT_STREQ(chimeFile, "KEEP.WAV");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ConfigTest, TheFirstThreeLinesAreSkippedWhateverTheyHold) {
    ASSERT_TRUE(readFile("SPOOLER=1\r\nGENERAL=0\r\nKEYS=1\r\nPOPUP=1043\r\n"));
    EXPECT_EQ(barSettings.spoolerAlways, 0);
    EXPECT_EQ(barSettings.barAtTop, 1);
    EXPECT_EQ(barSettings.hotKeys[0], 9);
    EXPECT_EQ(barSettings.popupTrigger, 1043);
}

TEST_F(ConfigTest, MissingValuesReadAsZeroAndEmpty) {
    ASSERT_TRUE(readFile(std::string(HEADER) + "GENERAL=0\r\nWPSNAMES=Desktop\r\nTIME=103\r\nWORKAREA=1,,7\r\n"));
    const BarSettings& s = barSettings;
    const BYTE general[12] = {s.barAtTop,          s.abbreviatedMenus, s.confirmClose,       s.resizeDesktop,
                              s.startupListOnBoot, s.floatOnTop,       s.lockOnStartup,      s.startupOnlyIfShell,
                              s.keepInTaskList,    s.restoreAreaOnExit, s.ctrlSpaceHotkey,   s.redrawMaximized};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(general[i], 0) << "GENERAL value " << i + 1;
    EXPECT_STREQ(wpsDesktopName, "Desktop");
    EXPECT_STREQ(wpsLaunchPadName, "");
    EXPECT_EQ(s.clockMode, ID_CLOCK_TIME_DATE);
    EXPECT_EQ(s.hourlyChime, 0);
    EXPECT_STREQ(chimeFile, "");
    EXPECT_EQ(s.workAreasEnabled, 1);
    EXPECT_EQ(s.selectorX, 0);  // an empty number
    EXPECT_EQ(s.selectorY, 7);
    EXPECT_EQ(s.edgeSwitch, 0);
}

TEST_F(ConfigTest, NumbersAreCutToTheirFieldsWidth) {
    ASSERT_TRUE(readFile(std::string(HEADER) +
                         "KEYS=300,-129, +65,  66x,x,-,99999999999,56,57,58,59\r\n"
                         "WORKAREA=1,70000,-32769\r\n"
                         "POPUP=-2147483648\r\n"
                         "MENU=M\r\nITEM=I,,,,,,257,511,200,-1,1000\r\nEND\r\n"));
    const signed char* k = barSettings.hotKeys;
    EXPECT_EQ(k[0], 44);
    EXPECT_EQ(k[1], 127);
    EXPECT_EQ(k[2], 65);
    EXPECT_EQ(k[3], 66);
    EXPECT_EQ(k[4], 0);
    EXPECT_EQ(k[5], 0);
    EXPECT_EQ(k[6], static_cast<signed char>(99999999999LL % 4294967296LL));
    EXPECT_EQ(barSettings.selectorX, static_cast<SHORT>(70000 - 65536));
    EXPECT_EQ(barSettings.selectorY, 32767);
    EXPECT_EQ(barSettings.popupTrigger, INT32_MIN);
    ASSERT_EQ(numUserMenus, 1);
    const MenuItem* item = userMenus[0]->menuItems[0];
    EXPECT_EQ(item->passwordStart, 1);
    EXPECT_EQ(item->sessionFlags, 255);
    EXPECT_EQ(item->windowsFlags, 255);
    EXPECT_EQ(item->areaFlags, 1000 % 256);
    // 200 as a signed byte is negative, which no startup position can be: it leaves the list.
    EXPECT_EQ(item->startupOrder, 0);
    ASSERT_EQ(menutest::hookKeyCalls.size(), 1u);
    EXPECT_EQ(menutest::hookKeyCalls[0][0], 44);
    EXPECT_EQ(menutest::hookKeyCalls[0][1], 127);
}

TEST_F(ConfigTest, UnknownTopLevelLinesAreReportedByLineNumber) {
    std::string text = std::string(HEADER) +
                       "SPOOLER=1\r\n"     // 4
                       "\r\n"              // 5, blank
                       "general=0\r\n"     // 6
                       "# comment\r\n"     // 7
                       " GENERAL=0\r\n"    // 8
                       "ITEM=x\r\n"        // 9
                       "END\r\n"           // 10
                       "KEYS=1\r\n";       // 11
    ASSERT_TRUE(readFile(text));
    EXPECT_EQ(lineErrors(), (std::vector<std::string>{LineError(6), LineError(7), LineError(8), LineError(9),
                                                      LineError(10)}));
    for (const menutest::ShownBox& box : boxes) {
        EXPECT_EQ(box.owner, hwndBarFrame);
        EXPECT_EQ(box.style, static_cast<ULONG>(MB_OK | MB_ERROR));
    }
    EXPECT_EQ(barSettings.spoolerAlways, 1);
    EXPECT_EQ(barSettings.barAtTop, 1);
    EXPECT_EQ(barSettings.hotKeys[0], 1);
    EXPECT_EQ(numUserMenus, 0);
}

TEST_F(ConfigTest, BlocksTakeAnyKeyAsAnItemAndNeverNestSubmenus) {
    ASSERT_TRUE(readFile(std::string(HEADER) +
                         "MENU=Tools\r\nEND\r\n\r\n"
                         "MENU=Odd\r\nFOO=X,D\r\nSUBMENU=S\r\nSUBMENU=Y\r\nSEPARATOR\r\nEND\r\nMENU=Z\r\nEND\r\n"));
    ASSERT_EQ(numUserMenus, 2);
    EXPECT_STREQ(userMenus[0]->menuName, "Tools");
    EXPECT_EQ(userMenus[0]->numItems, 0);
    EXPECT_EQ(userMenus[0]->menuItems, nullptr);
    const UserMenu* odd = userMenus[1];
    ASSERT_EQ(odd->numItems, 3);
    ExpectItem(odd->menuItems[0], {"X", "D", "", "", "", "", 0, 0, 0, 0, 0}, "FOO line");
    ASSERT_NE(odd->menuItems[1]->subMenu, nullptr);
    const UserMenu* sub = odd->menuItems[1]->subMenu;
    ASSERT_EQ(sub->numItems, 2);
    ExpectItem(sub->menuItems[0], {"Y", "", "", "", "", "", 0, 0, 0, 0, 0}, "nested SUBMENU line");
    EXPECT_TRUE(IsSeparator(sub->menuItems[1]));
    ExpectItem(odd->menuItems[2], {"Z", "", "", "", "", "", 0, 0, 0, 0, 0}, "MENU line inside a block");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ConfigTest, ABlankLineOrTheEndOfTheFileClosesOpenBlocks) {
    ASSERT_TRUE(readFile(std::string(HEADER) +
                         "MENU=A\r\nITEM=a1\r\nSUBMENU=S\r\nITEM=s1\r\n\r\n"  // blank inside the submenu
                         "SPOOLER=1\r\n"                                     // read at the top level again
                         "MENU=B\r\nITEM=b1\r\n"));                          // the file ends inside the block
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(barSettings.spoolerAlways, 1);
    ASSERT_EQ(numUserMenus, 2);
    ASSERT_EQ(userMenus[0]->numItems, 2);
    ASSERT_NE(userMenus[0]->menuItems[1]->subMenu, nullptr);
    EXPECT_EQ(userMenus[0]->menuItems[1]->subMenu->numItems, 1);
    ASSERT_EQ(userMenus[1]->numItems, 1);
    EXPECT_STREQ(userMenus[1]->menuItems[0]->name, "b1");
}

TEST_F(ConfigTest, ExcessMenusAndEntriesAreDroppedWithinTheIdScheme) {
    std::string text = HEADER;
    for (int k = 0; k < 10; ++k) {
        text += "MENU=M" + std::to_string(k) + "\r\n";
        int entries = k == 0 ? 60 : 1;
        for (int i = 0; i < entries; ++i) text += "ITEM=I" + std::to_string(i) + "\r\n";
        if (k == 1) {
            for (int s = 0; s < 45; ++s) text += "SUBMENU=S\r\nITEM=x\r\nEND\r\n";
            text += "SUBMENU=Big\r\n";
            for (int i = 0; i < 55; ++i) text += "ITEM=y\r\n";
            text += "END\r\n";
        }
        text += "END\r\n\r\n";
    }
    text += "SPOOLER=1\r\n";
    ASSERT_TRUE(readFile(text));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(numUserMenus, MAX_USER_MENUS);
    EXPECT_STREQ(userMenus[7]->menuName, "M7");
    EXPECT_EQ(userMenus[0]->numItems, 49);
    const UserMenu* second = userMenus[1];
    int links = 0;
    for (int i = 0; i < second->numItems; ++i)
        if (second->menuItems[i]->subMenu) ++links;
    EXPECT_EQ(links, MAX_ID_SUBMENUS);
    EXPECT_EQ(second->numItems, 1 + MAX_ID_SUBMENUS);
    EXPECT_EQ(barSettings.spoolerAlways, 1);  // lines after the dropped menus are still read
    // Every entry kept has an id that decodes back to it.
    for (int k = 0; k < numUserMenus; ++k) {
        int s = 0;
        for (int i = 0; i < userMenus[k]->numItems; ++i) {
            MenuItem* item = userMenus[k]->menuItems[i];
            EXPECT_EQ(FindItemByCommandId(itemCommandId(k, 0, i)), item);
            if (!item->subMenu) continue;
            ++s;
            for (int j = 0; j < item->subMenu->numItems; ++j)
                EXPECT_EQ(FindItemByCommandId(itemCommandId(k, s, j)), item->subMenu->menuItems[j]);
        }
    }
}

TEST_F(ConfigTest, LongLinesAreReadWhole) {
    std::string path = "D:\\" + std::string(600, 'x');
    ASSERT_TRUE(readFile(std::string(HEADER) + "TIME=102,1," + path + "\r\nMENU=M\r\nITEM=N," + path + "," + path +
                         ",,,,0,0,0,0,7\r\nEND\r\nSPOOLER=1\r\n"));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(std::string(chimeFile), path);
    ASSERT_EQ(numUserMenus, 1);
    ExpectItem(userMenus[0]->menuItems[0], {"N", path.c_str(), path.c_str(), "", "", "", 0, 0, 0, 0, 7}, "long item");
    EXPECT_EQ(barSettings.spoolerAlways, 1);
}

// The file comes in by blocks: lines of every length fall across their borders, one line is
// longer than a block, and line numbers still count physical lines.
TEST_F(ConfigTest, LinesAcrossReadingBlocksAreWholeAndCounted) {
    std::string file = HEADER;
    int line = 3;
    std::vector<std::vector<std::string>> want(MAX_USER_MENUS);
    for (int k = 0; k < MAX_USER_MENUS; ++k) {
        file += "MENU=M" + std::to_string(k) + "\r\n";
        ++line;
        for (int i = 0; i < 40; ++i) {
            // 1 to 1999 characters, a different length on each line; CR LF and bare LF mixed.
            std::string directory = "D:\\" + std::string(static_cast<size_t>((k * 40 + i) * 37 % 1999 + 1), 'a' + i % 26);
            want[k].push_back(directory);
            file += "ITEM=I" + std::to_string(i) + "," + directory + ",P,,,,0,0,0,0,0" + (i % 3 ? "\r\n" : "\n");
            ++line;
        }
        file += "END\r\n\r\n";
        line += 2;
    }
    std::string chime = "C:\\" + std::string(200000, 'c');
    file += "TIME=100,0," + chime + "\r\n";
    file += "bad\r\n";
    line += 2;
    file += "SPOOLER=1";  // the last line has no line end
    ASSERT_GT(file.size(), 4u * 65536u);
    ASSERT_TRUE(readFile(file));
    EXPECT_EQ(lineErrors(), std::vector<std::string>{LineError(line)});
    ASSERT_EQ(numUserMenus, MAX_USER_MENUS);
    for (int k = 0; k < MAX_USER_MENUS; ++k) {
        EXPECT_STREQ(userMenus[k]->menuName, ("M" + std::to_string(k)).c_str());
        ASSERT_EQ(userMenus[k]->numItems, 40) << k;
        for (int i = 0; i < 40; ++i) {
            ExpectItem(userMenus[k]->menuItems[i],
                       {("I" + std::to_string(i)).c_str(), want[k][i].c_str(), "P", "", "", "", 0, 0, 0, 0, 0},
                       "menu " + std::to_string(k) + " item " + std::to_string(i));
        }
    }
    EXPECT_EQ(std::string(chimeFile), chime);
    EXPECT_EQ(barSettings.clockMode, ID_CLOCK_NONE);
    EXPECT_EQ(barSettings.spoolerAlways, 1);
}

TEST_F(ConfigTest, StartupPositionsAreRenumberedWithoutGaps) {
    ASSERT_TRUE(readFile(std::string(HEADER) +
                         "MENU=M\r\nITEM=A,,,,,,0,0,9,0,0\r\nSUBMENU=S\r\nITEM=B,,,,,,0,0,3,0,0\r\nEND\r\n"
                         "ITEM=C,,,,,,0,0,0,0,0\r\nITEM=D,,,,,,0,0,8,0,0\r\nEND\r\n"));
    const UserMenu* menu = userMenus[0];
    EXPECT_EQ(menu->menuItems[0]->startupOrder, 3);
    EXPECT_EQ(menu->menuItems[1]->subMenu->menuItems[0]->startupOrder, 1);
    EXPECT_EQ(menu->menuItems[2]->startupOrder, 0);
    EXPECT_EQ(menu->menuItems[3]->startupOrder, 2);
}

TEST_F(ConfigTest, ClearPasswordsAreStoredAsHashRecords) {
    std::string record = "*" + std::string(32, '0') + std::string(64, 'f');
    ASSERT_TRUE(readFile(std::string(HEADER) + "SYSADMIN=1,secret\r\nMENU=M\r\nITEM=A,,,,,letmein,1,0,0,0,0\r\n"
                         "ITEM=B,,,,,,0,0,0,0,0\r\nITEM=C,,,,," + record + ",1,0,0,0,0\r\nEND\r\n"));
    auto isRecord = [](const char* text) {
        std::string s = text ? text : "";
        if (s.size() != 97 || s[0] != '*') return false;
        return s.find_first_not_of("0123456789abcdef", 1) == std::string::npos;
    };
    EXPECT_TRUE(isRecord(adminPassword)) << adminPassword;
    const UserMenu* menu = userMenus[0];
    EXPECT_TRUE(isRecord(menu->menuItems[0]->password)) << menu->menuItems[0]->password;
    EXPECT_STREQ(menu->menuItems[1]->password, "");
    EXPECT_EQ(std::string(menu->menuItems[2]->password), record);
    ASSERT_TRUE(WriteConfiguration());
    std::string file = written();
    EXPECT_EQ(file.find("secret"), std::string::npos);
    EXPECT_EQ(file.find("letmein"), std::string::npos);
    EXPECT_NE(file.find("SYSADMIN=1," + std::string(adminPassword) + "\r\n"), std::string::npos);
}

TEST_F(ConfigTest, AFileThatCannotBeOpenedChangesNothing) {
    ASSERT_TRUE(readFile(std::string(HEADER) + SAMPLE));
    barSettings.clockMode = ID_CLOCK_INTL_DATE;
    SetString(&configFileName, "C:\\MISSING.INI");
    EXPECT_FALSE(ReadConfiguration());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "Error accessing the configuration file: C:\\MISSING.INI\n\nThe file cannot be accessed.  The program "
              "will start with default settings.");
    EXPECT_EQ(boxes[0].owner, hwndBarClient);
    EXPECT_EQ(boxes[0].style, static_cast<ULONG>(MB_OK | MB_ERROR | MB_MOVEABLE));
    EXPECT_EQ(numUserMenus, 1);
    EXPECT_EQ(barSettings.clockMode, ID_CLOCK_INTL_DATE);
    EXPECT_TRUE(menutest::hookKeyCalls.size() == 1u);  // only from the first read
}

TEST_F(ConfigTest, ANameThatOpensButCannotBeReadChangesNothing) {
    ASSERT_TRUE(readFile(std::string(HEADER) + SAMPLE));
    barSettings.clockMode = ID_CLOCK_INTL_DATE;
    std::filesystem::create_directory(hostPath("FOLDER.INI"));
    SetString(&configFileName, "C:\\FOLDER.INI");
    boxes.clear();
    EXPECT_FALSE(ReadConfiguration());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "Error accessing the configuration file: C:\\FOLDER.INI\n\nThe file cannot be accessed.  The program "
              "will start with default settings.");
    EXPECT_EQ(boxes[0].owner, hwndBarClient);
    EXPECT_EQ(boxes[0].style, static_cast<ULONG>(MB_OK | MB_ERROR | MB_MOVEABLE));
    EXPECT_EQ(numUserMenus, 1);
    EXPECT_EQ(barSettings.clockMode, ID_CLOCK_INTL_DATE);
    EXPECT_EQ(menutest::hookKeyCalls.size(), 1u);
}

TEST_F(ConfigTest, TheDefaultNameIsPelorus2IniInTheCurrentDirectory) {
    SetString(&configFileName, nullptr);  // an empty name counts as none
    EXPECT_STREQ(ConfigurationFileName(), "PELORUS2.INI");
    std::free(configFileName);
    configFileName = nullptr;
    EXPECT_STREQ(ConfigurationFileName(), "PELORUS2.INI");
    ASSERT_TRUE(WriteConfiguration());
    EXPECT_EQ(written().substr(0, std::strlen(HEADER)), HEADER);
    ASSERT_TRUE(ReadConfiguration());
}

TEST_F(ConfigTest, AFileThatCannotBeWrittenIsReportedAndLeftAlone) {
    SetString(&configFileName, "C:\\NO\\SUCH\\DIR\\P.INI");
    EXPECT_FALSE(WriteConfiguration());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Save Configuration");
    EXPECT_EQ(boxes[0].text,
              "Error accessing the configuration file: C:\\NO\\SUCH\\DIR\\P.INI\n\nThe file cannot be accessed.  The "
              "program will start with default settings.");
    EXPECT_EQ(boxes[0].owner, hwndBarClient);
    EXPECT_EQ(boxes[0].style, static_cast<ULONG>(MB_OK | MB_ERROR | MB_MOVEABLE));
}

// The directory as the writer leaves it: only the files named.
std::vector<std::string> DirectoryEntries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(ConfigTest, AWriteThatFailsHalfWayKeepsTheOldFile) {
    std::string old = std::string(HEADER) + SAMPLE;
    ASSERT_TRUE(readFile(old));
    // Enough menus to pass the size limit set below, so the write itself fails.
    std::string path = "C:\\" + std::string(200, 'D');
    for (int i = 0; i < 30; ++i)
        userMenus[0]->addMenuItem(999, "Item", path.c_str(), path.c_str(), "", "", "", 0, 0, 0, 0, 0);
    // Only the soft limit, and only for the write: the tests after this one write large files.
    struct rlimit before;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {4096, before.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    bool wrote = WriteConfiguration();
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(wrote);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Save Configuration");
    EXPECT_EQ(written(), old);
    EXPECT_EQ(DirectoryEntries(dir), (std::vector<std::string>{"PELORUS2.INI"}));
}

TEST_F(ConfigTest, WritingKeepsPermissionsAndSymbolicLinks) {
    writeHostFile("REAL.INI", "old");
    ASSERT_EQ(chmod(hostPath("REAL.INI").c_str(), 0640), 0);
    ASSERT_EQ(symlink("REAL.INI", hostPath("LINK.INI").c_str()), 0);
    SetString(&configFileName, "C:\\LINK.INI");
    ASSERT_TRUE(WriteConfiguration());
    struct stat st;
    ASSERT_EQ(lstat(hostPath("LINK.INI").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(stat(hostPath("REAL.INI").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(readHostFile("REAL.INI").substr(0, std::strlen(HEADER)), HEADER);
    EXPECT_EQ(DirectoryEntries(dir), (std::vector<std::string>{"LINK.INI", "REAL.INI"}));
}

TEST_F(ConfigTest, TextsCannotBreakTheLinesTheyAreWrittenIn) {
    // A text that came from elsewhere than SetString's callers may hold line breaks; written as
    // they are they would become lines of their own.
    ASSERT_TRUE(readFile(std::string(HEADER) + SAMPLE));
    SetString(&windowsCommand, "WIN.COM\r\nSYSADMIN=0,");
    SetString(&userMenus[0]->menuItems[0]->name, "Ed\nSPOOLER=1");
    ASSERT_TRUE(WriteConfiguration());
    std::string file = written();
    EXPECT_NE(file.find("\r\nSTARTWINDOWS=WIN.COMSYSADMIN=0\r\n"), std::string::npos) << file;
    EXPECT_NE(file.find("\r\nITEM=EdSPOOLER=1,C:\\OS2,"), std::string::npos) << file;
}

}  // namespace
