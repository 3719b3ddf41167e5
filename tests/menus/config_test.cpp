// config_test.cpp: reading and writing the configuration file.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/globals.h"
#include "menus/config.h"
#include "menus/menuclas.h"
#include "menus/settings.h"
#include "menus_fixture.h"
#include "pm/inspect.h"
#include "resources/ids.h"
#include "support/host_files.h"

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
    // Dropping each CR is enough here, because the texts passed in hold CR only as half of a CR
    // LF.
    std::string out;
    for (char c : text)
        if (c != '\r') out += c;
    return out;
}

// Gives each test the same starting values in the globals that ReadConfiguration and
// WriteConfiguration share. A key missing from a file leaves its setting as it was, so without
// this a test could pass or fail on what an earlier one left behind.
class ConfigTest : public MenusTest {
protected:
    void SetUp() override {
        // The base class goes first, so the values below are the ones a test starts with.
        MenusTest::SetUp();
        SetString(&wpsDesktopName, "Desktop");
        SetString(&wpsLaunchPadName, "LaunchPad");
        SetString(&windowsCommand, "WIN.COM");
        SetString(&adminPassword, "");
        SetString(&chimeFile, "C:\\BAR\\CHIME.WAV");
        SetString(&backgroundBitmap, "C:\\BAR\\PELORUS.BMP");
        // The same 91 x 68 as in the WORKAREA line of SAMPLE.
        selectorCx = 91;
        selectorCy = 68;
    }

    // Writes the file as C:\PELORUS2.INI and reads it.
    bool readFile(const std::string& bytes) {
        // The name is fixed here, while ReadConfiguration goes by configFileName. A test that
        // points configFileName elsewhere has to write its file itself, or set the name back
        // before it calls this. The result is false only for a file that could not be read at all;
        // bad lines still give true.
        writeHostFile("PELORUS2.INI", bytes);
        return ReadConfiguration();
    }
    // Reads the fixed name too, so it shows what a save wrote only while configFileName leads to
    // that file.
    std::string written() const { return readHostFile("PELORUS2.INI"); }

    // Boxes of the line-error kind, by line number.
    std::vector<std::string> lineErrors() const {
        // rfind with position 0 can match only at the start of the text, so this is a prefix test.
        // The boxes keep the order in which they were shown.
        std::vector<std::string> texts;
        for (const menutest::ShownBox& box : boxes)
            if (box.text.rfind("Error on line ", 0) == 0) texts.push_back(box.text);
        return texts;
    }
    // Boxes that tell of something the read could not keep.
    std::vector<std::string> lossNotes() const {
        // The first prefix is that of a read that dropped something, the second that of a file
        // over the size limit or one that is not saved over. Boxes about a file that cannot be
        // accessed begin with "Error accessing" and are left out.
        std::vector<std::string> texts;
        for (const menutest::ShownBox& box : boxes)
            if (box.text.rfind("Parts of the configuration file ", 0) == 0 ||
                box.text.rfind("The configuration file ", 0) == 0)
                texts.push_back(box.text);
        return texts;
    }
};

// The note of a read that lost something, with the file as it was read kept as `backup`.
std::string KeptNote(const std::string& file, const std::string& backup) {
    // Compared with the box as a whole string, so the two spaces after the first sentence count as
    // well.
    return "Parts of the configuration file " + file +
           " could not be read and will be missing from it once it is saved.  The file as it was read has been "
           "kept as " + backup + ".";
}


std::string LineError(int n) {
    return "Error on line " + std::to_string(n) + " of configuration file.  That line is being ignored.";
}

// Follows each kind of line in SAMPLE to where its values end up: the settings, the strings, the
// menu tree, the presentation parameters of the bar's menu window and the hook library.
TEST_F(ConfigTest, SampleReadsIntoTheModelItDescribes) {
    // Cleared first, so that the 1 and the 66 expected below can only have come from the file.
    // floatOnTop is the sixth GENERAL value, backgroundFlags the first BACKGROUND value.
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

    // A submenu counts as one entry of the menu that holds it, and its own END closes only the
    // submenu. So ~Programs has three entries: the editor, the link to ~Games and the separator.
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
    // The slot after the last menu is null.
    EXPECT_EQ(userMenus[1], nullptr);

    // The font and the first colour reached the bar's menu window.
    std::vector<std::pair<ULONG, std::string>> params = pm::inspect::presParams(hwndBarMenu);
    // The parameters arrive as raw bytes by id, so they are picked out by id rather than by
    // position.
    std::string font, foreground;
    for (const auto& [id, bytes] : params) {
        if (id == PP_FONTNAMESIZE) font = bytes;
        if (id == PP_FOREGROUNDCOLOR) foreground = bytes;
    }
    // The font is stored with its closing zero: six characters and the zero make 7 bytes. The
    // explicit length is needed because a plain literal would stop before that zero.
    EXPECT_EQ(font, std::string("8.Helv\0", 7));
    EXPECT_EQ(foreground, std::string(4, '\0'));
    // Only the font and the first colour have values in SAMPLE; the stars after them set nothing,
    // which leaves two parameters.
    EXPECT_EQ(params.size(), 2u);

    // The hook library got the eleven keys once.
    ASSERT_EQ(menutest::hookKeyCalls.size(), 1u);
    EXPECT_EQ(menutest::hookKeyCalls[0], (std::vector<LONG>{9, 32, 49, 50, 51, 52, 53, 54, 55, 56, 57}));
}

// Works only because SAMPLE is laid out just as the writer does it, down to the key order and the
// blank line after a menu. The WORKAREA numbers are written from the selector window, so they
// match only while that window has the position and size given in SAMPLE.
TEST_F(ConfigTest, WritingTheSampleGivesItBackByteForByte) {
    ASSERT_TRUE(readFile(std::string(HEADER) + SAMPLE));
    ASSERT_TRUE(WriteConfiguration());
    EXPECT_EQ(written(), std::string(HEADER) + SAMPLE);
}

TEST_F(ConfigTest, BareLineFeedsAndAMissingLastLineEndAreAccepted) {
    // SAMPLE already holds SPOOLER=0, so the line added at the end also shows that a later line
    // for the same key wins. It has no line end of its own and must still be read.
    std::string text = WithBareFeeds(std::string(HEADER) + SAMPLE + "SPOOLER=1");
    ASSERT_TRUE(readFile(text));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(barSettings.spoolerAlways, 1);
    ASSERT_EQ(numUserMenus, 1);
    EXPECT_EQ(userMenus[0]->numItems, 3);
}

// A configuration that uses every field with values unlike the defaults.
std::string FullConfiguration() {
    // 3 characters for the drive, 251 for the name and 6 for the file add up to the 260 that the
    // round trip test measures again. Used three times in one ITEM line, it makes that line longer
    // than 780 characters.
    std::string longPath = "C:\\" + std::string(251, 'P') + "\\X.EXE";  // 260 characters
    // The round trips compare bytes, so nothing here may be something the reader changes. The
    // password is a star and 96 hex digits, which is stored as it stands instead of being hashed.
    // The startup positions are 2 and 1, without a gap, so renumbering leaves them alone. Numbers
    // fit their fields, such as -128 and 127 in KEYS. The literal is split after \xe4 because the
    // c that follows is a hex digit and would be taken into the escape.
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

// Two rounds are needed: the first shows that the writer gives back the text, the second that its
// own output is read and written without drifting.
TEST_F(ConfigTest, ReadingAWrittenFileAndWritingItAgainGivesTheSameBytes) {
    // The writer takes these four numbers from the window, not from the file, so the window has to
    // stand where the WORKAREA line says: x -5, y 700, 100 wide and 50 high.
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
    // The second KEYS value is the lowest a signed byte can hold, so it must come through without
    // wrapping.
    EXPECT_EQ(barSettings.hotKeys[1], -128);
    // 195 is 128 + 64 + 2 + 1, so high and low bits of the byte both survive.
    EXPECT_EQ(barSettings.backgroundFlags, 0xC3);
    EXPECT_STREQ(windowsCommand, "D:\\WIN\\WIN.COM /3");
    ASSERT_EQ(numUserMenus, 3);
    // A menu with no entries between MENU and END is still a menu.
    EXPECT_EQ(userMenus[2]->numItems, 0);
    ASSERT_EQ(userMenus[0]->numItems, 4);
    EXPECT_EQ(std::strlen(userMenus[0]->menuItems[3]->program), 260u);
    // Only the first = parts the key from its values: ITEM=A=1 gives the name A=1.
    ExpectItem(userMenus[0]->menuItems[0], {"A=1", "D:\\", "D:\\A.EXE", "[Args:] x y", "D:\\A.SET", "", 1, 146, 2, 3, 137},
               "item with = in its name");
    // The line has nothing but commas and zeros, yet it stays an ordinary entry in its place
    // between its neighbours.
    ExpectItem(userMenus[0]->menuItems[1], {"", "", "", "", "", "", 0, 0, 0, 0, 0}, "item with an empty name");
}

// The file says 0,0,91,68 and the window 12,34,56,78. The window has to win, otherwise a selector
// moved or resized since the read would be saved at its old place.
TEST_F(ConfigTest, SelectorValuesAreThoseOfTheSelectorWindowWhenWriting) {
    ASSERT_TRUE(readFile(std::string(HEADER) + SAMPLE));
    WinSetWindowPos(hwndSelector, 0, 12, 34, 56, 78, SWP_MOVE | SWP_SIZE);
    ASSERT_TRUE(WriteConfiguration());
    // The line break in front pins the match to the start of a line, and the one behind it makes
    // sure that nothing follows the tenth value.
    EXPECT_NE(written().find("\r\nWORKAREA=1,12,34,56,78,1,1,1,1,1\r\n"), std::string::npos) << written();
    // Writing also brings the settings in memory up to date with the window, not just the file.
    EXPECT_EQ(barSettings.selectorX, 12);
    EXPECT_EQ(selectorCy, 78);
}

TEST_F(ConfigTest, MenubarColoursAreStoredAsBlueGreenRedBytes) {
    // The first value is the font and the rest are colours. 1193046 is hex 123456, which is stored
    // low byte first as 56 34 12 and a zero. The last value, 16777216, is hex 1000000, one more
    // than three bytes can hold.
    ASSERT_TRUE(readFile(std::string(HEADER) + "MENUBAR=*,*,1193046,*,*,*,*,*,*,*,*,*,*,*,*,*,*,*,*,*,*,*,*,*,16777216\r\n"));
    std::string background, icon;
    for (const auto& [id, bytes] : pm::inspect::presParams(hwndBarMenu)) {
        // A star in the font's place must not set an empty font.
        EXPECT_NE(id, static_cast<ULONG>(PP_FONTNAMESIZE));
        if (id == PP_BACKGROUNDCOLOR) background = bytes;
        if (id == PP_ICONTEXTBACKGROUNDCOLOR) icon = bytes;
    }
    // The length is given because the fourth byte is zero and would otherwise end the string
    // early.
    EXPECT_EQ(background, std::string("\x56\x34\x12\x00", 4));
    EXPECT_EQ(icon, std::string(4, '\0'));  // 2^24 keeps only its three low bytes
}

TEST_F(ConfigTest, StarsChangeNoParameterButTheBarIsStillMeasured) {
    // A height no measuring could give, so that any change shows that the bar was measured.
    barHeight = -77;
    std::string stars = "MENUBAR=*";
    // One star for the font and 24 for the colours fill all 25 values of the line.
    for (int i = 0; i < 24; ++i) stars += ",*";
    ASSERT_TRUE(readFile(std::string(HEADER) + stars + "\r\n"));
    EXPECT_TRUE(pm::inspect::presParams(hwndBarMenu).empty());
    EXPECT_NE(barHeight, -77);
}

// Menus and settings are treated differently: the menus are rebuilt from each file that is read,
// so a file without any leaves none, while a setting changes only when its key is there.
TEST_F(ConfigTest, HeaderOnlyEmptiesTheMenusAndKeepsEverySetting) {
    ASSERT_TRUE(readFile(std::string(HEADER) + SAMPLE));
    // These four values differ from those SAMPLE has just set (101, 50, 91 and the chime file), so
    // the checks below would catch a reset to the last file as well as one to the defaults.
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

// A line that is present but too short sets the values it lacks to zero or empty. Only a line that
// is absent altogether leaves settings as they were.
TEST_F(ConfigTest, MissingValuesReadAsZeroAndEmpty) {
    // GENERAL=0 gives one of twelve values. WORKAREA=1,,7 has an empty second value, which counts
    // as a place of its own: x becomes 0 and y becomes 7, not x 7.
    ASSERT_TRUE(readFile(std::string(HEADER) + "GENERAL=0\r\nWPSNAMES=Desktop\r\nTIME=103\r\nWORKAREA=1,,7\r\n"));
    const BarSettings& s = barSettings;
    // Listed in the order of the GENERAL line, so that a failure can name the value by its place.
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
    // KEYS are signed bytes: 300 - 256 is 44, and -129 + 256 is 127. Spaces and a plus sign before
    // a number are accepted, and digits count up to the first other character, so 66x reads as 66,
    // while x and a lone minus read as 0.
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
    // The number is first cut to 32 bits, which leaves 1215752191, and then to its low byte, hex
    // FF, which is -1 in a signed byte.
    EXPECT_EQ(k[6], static_cast<signed char>(99999999999LL % 4294967296LL));
    // 16 bits, signed: 70000 becomes 4464, and -32769 wraps round to 32767.
    EXPECT_EQ(barSettings.selectorX, static_cast<SHORT>(70000 - 65536));
    EXPECT_EQ(barSettings.selectorY, 32767);
    // This field is 32 bits wide, so its lowest value stays as it is.
    EXPECT_EQ(barSettings.popupTrigger, INT32_MIN);
    ASSERT_EQ(numUserMenus, 1);
    const MenuItem* item = userMenus[0]->menuItems[0];
    // The item's small numbers are unsigned bytes: 257 leaves 1, 511 leaves 255, -1 turns into 255
    // and 1000 leaves 232.
    EXPECT_EQ(item->passwordStart, 1);
    EXPECT_EQ(item->sessionFlags, 255);
    EXPECT_EQ(item->windowsFlags, 255);
    EXPECT_EQ(item->areaFlags, 1000 % 256);
    // 200 as a signed byte is negative, which no startup position can be: it leaves the list.
    EXPECT_EQ(item->startupOrder, 0);
    ASSERT_EQ(menutest::hookKeyCalls.size(), 1u);
    // The hook library is given the values after they were cut, not those in the file.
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
    ASSERT_EQ(boxes.size(), 6u);  // and, once, where the file as it was read is kept
    EXPECT_EQ(boxes[5].text, KeptNote("C:\\PELORUS2.INI", "C:\\PELORUS2.BAK"));
    // The note about the copy has another owner and style than the line errors, so it is taken off
    // before the loop checks those.
    boxes.pop_back();
    for (const menutest::ShownBox& box : boxes) {
        EXPECT_EQ(box.owner, hwndBarFrame);
        EXPECT_EQ(box.style, static_cast<ULONG>(MB_OK | MB_ERROR));
    }
    // Lines before and after the bad ones still take effect, and neither attempt at GENERAL
    // changed barAtTop.
    EXPECT_EQ(barSettings.spoolerAlways, 1);
    EXPECT_EQ(barSettings.barAtTop, 1);
    EXPECT_EQ(barSettings.hotKeys[0], 1);
    EXPECT_EQ(numUserMenus, 0);
}

TEST_F(ConfigTest, BlocksTakeAnyKeyAsAnItemAndNeverNestSubmenus) {
    // Inside a block, a line with an unknown key becomes an item made from its values. FOO gives
    // item X in directory D. SUBMENU=S opens a submenu, and SUBMENU=Y inside it is only an item
    // named Y. The first END after that closes S, so MENU=Z is an item of Odd, and the last END
    // closes Odd.
    ASSERT_TRUE(readFile(std::string(HEADER) +
                         "MENU=Tools\r\nEND\r\n\r\n"
                         "MENU=Odd\r\nFOO=X,D\r\nSUBMENU=S\r\nSUBMENU=Y\r\nSEPARATOR\r\nEND\r\nMENU=Z\r\nEND\r\n"));
    ASSERT_EQ(numUserMenus, 2);
    EXPECT_STREQ(userMenus[0]->menuName, "Tools");
    EXPECT_EQ(userMenus[0]->numItems, 0);
    // No array is allocated for a menu without entries, so the count has to be looked at before
    // the pointer is used.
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
    // Their keys are not written back: the file as it was is kept.
    EXPECT_EQ(lossNotes(), std::vector<std::string>{KeptNote("C:\\PELORUS2.INI", "C:\\PELORUS2.BAK")});
}

TEST_F(ConfigTest, ABlankLineOrTheEndOfTheFileClosesOpenBlocks) {
    // The blank line stands inside S, which is inside A, and closes both at once. If it closed
    // only the submenu, SPOOLER=1 would become an item of A instead of a setting.
    ASSERT_TRUE(readFile(std::string(HEADER) +
                         "MENU=A\r\nITEM=a1\r\nSUBMENU=S\r\nITEM=s1\r\n\r\n"  // blank inside the submenu
                         "SPOOLER=1\r\n"                                     // read at the top level again
                         "MENU=B\r\nITEM=b1\r\n"));                          // the file ends inside the block
    // Blocks closed this way lose nothing, so neither a line error nor a note is shown.
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(barSettings.spoolerAlways, 1);
    ASSERT_EQ(numUserMenus, 2);
    ASSERT_EQ(userMenus[0]->numItems, 2);
    ASSERT_NE(userMenus[0]->menuItems[1]->subMenu, nullptr);
    EXPECT_EQ(userMenus[0]->menuItems[1]->subMenu->numItems, 1);
    ASSERT_EQ(userMenus[1]->numItems, 1);
    EXPECT_STREQ(userMenus[1]->menuItems[0]->name, "b1");
}

// Entries are found again through command ids, which have room for a limited number of menus,
// submenus and entries. The reader has to drop the rest without losing its place in the file.
TEST_F(ConfigTest, ExcessMenusAndEntriesAreDroppedWithinTheIdScheme) {
    std::string text = HEADER;
    // Menu 0 has too many entries, menu 1 too many submenus, and the last two menus are beyond the
    // limit. The submenu Big comes after 45 others, so it is dropped whole, and its 55 lines and
    // its END must not spill into menu 1.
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
    // Several things are lost in this file, yet there is one note and one copy for the whole read.
    EXPECT_EQ(lossNotes(), std::vector<std::string>{KeptNote("C:\\PELORUS2.INI", "C:\\PELORUS2.BAK")});
    EXPECT_EQ(readHostFile("PELORUS2.BAK"), text);
    EXPECT_EQ(numUserMenus, MAX_USER_MENUS);
    EXPECT_STREQ(userMenus[7]->menuName, "M7");
    // The first menu had 60 entries and keeps the first 49.
    EXPECT_EQ(userMenus[0]->numItems, 49);
    const UserMenu* second = userMenus[1];
    int links = 0;
    for (int i = 0; i < second->numItems; ++i)
        if (second->menuItems[i]->subMenu) ++links;
    EXPECT_EQ(links, MAX_ID_SUBMENUS);
    // One plain item and the submenus that were kept. Dropped submenus leave no empty entries
    // behind.
    EXPECT_EQ(second->numItems, 1 + MAX_ID_SUBMENUS);
    EXPECT_EQ(barSettings.spoolerAlways, 1);  // lines after the dropped menus are still read
    // Every entry kept has an id that decodes back to it.
    for (int k = 0; k < numUserMenus; ++k) {
        // s is the number of the submenu within its menu, counted from 1; 0 stands for entries of
        // the menu itself. A submenu's own entry therefore has an id with 0, and only then does s
        // go up for the entries inside it.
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
    // 603 characters, used twice in the ITEM line, which makes that line longer than 1200.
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
    // Kept as the number of lines written so far, beginning with the three of the header. It has
    // to follow each addition below, because the expected line error is built from it.
    int line = 3;
    // Keeps the directories as they were made up, so each item can be checked in full after the
    // read.
    std::vector<std::vector<std::string>> want(MAX_USER_MENUS);
    for (int k = 0; k < MAX_USER_MENUS; ++k) {
        file += "MENU=M" + std::to_string(k) + "\r\n";
        ++line;
        for (int i = 0; i < 40; ++i) {
            // 1 to 1999 characters, a different length on each line; CR LF and bare LF mixed.
            std::string directory = "D:\\" + std::string(static_cast<size_t>((k * 40 + i) * 37 % 1999 + 1), 'a' + i % 26);
            want[k].push_back(directory);
            // Items whose number divides by 3 end in a bare LF, the others in CR LF.
            file += "ITEM=I" + std::to_string(i) + "," + directory + ",P,,,,0,0,0,0,0" + (i % 3 ? "\r\n" : "\n");
            ++line;
        }
        file += "END\r\n\r\n";
        // END and the blank line after it.
        line += 2;
    }
    // 200003 characters in a single line, so the line has to be put together from several pieces.
    std::string chime = "C:\\" + std::string(200000, 'c');
    file += "TIME=100,0," + chime + "\r\n";
    file += "bad\r\n";
    // The line for TIME and the bad one. Each of the 8 menus took 43 lines, so the bad line is 3 +
    // 8 * 43 + 2 = 349.
    line += 2;
    file += "SPOOLER=1";  // the last line has no line end
    // Guards the test itself: with a smaller file too few borders would be crossed, and the checks
    // below would prove little.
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
    // The positions 9, 3 and 8 are sorted into one list across menus and submenus: B with 3
    // becomes 1, D with 8 becomes 2 and A with 9 becomes 3. C has 0, which means it is not in the
    // list, and stays 0.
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
    // A star, 32 hex digits and 64 more make 97 characters. A password that already has this form
    // must be kept as it is; hashing it again would make the real password stop matching.
    std::string record = "*" + std::string(32, '0') + std::string(64, 'f');
    ASSERT_TRUE(readFile(std::string(HEADER) + "SYSADMIN=1,secret\r\nMENU=M\r\nITEM=A,,,,,letmein,1,0,0,0,0\r\n"
                         "ITEM=B,,,,,,0,0,0,0,0\r\nITEM=C,,,,," + record + ",1,0,0,0,0\r\nEND\r\n"));
    // Accepts only the exact form: 97 characters, a star first and lower-case hex digits after it.
    // A null pointer counts as an empty text, so it fails the check instead of crashing it.
    auto isRecord = [](const char* text) {
        std::string s = text ? text : "";
        if (s.size() != 97 || s[0] != '*') return false;
        return s.find_first_not_of("0123456789abcdef", 1) == std::string::npos;
    };
    EXPECT_TRUE(isRecord(adminPassword)) << adminPassword;
    const UserMenu* menu = userMenus[0];
    EXPECT_TRUE(isRecord(menu->menuItems[0]->password)) << menu->menuItems[0]->password;
    // An empty password means none and must not be turned into a record.
    EXPECT_STREQ(menu->menuItems[1]->password, "");
    EXPECT_EQ(std::string(menu->menuItems[2]->password), record);
    ASSERT_TRUE(WriteConfiguration());
    std::string file = written();
    EXPECT_EQ(file.find("secret"), std::string::npos);
    EXPECT_EQ(file.find("letmein"), std::string::npos);
    // The record in the file is the one in memory, so writing does not hash it a second time.
    EXPECT_NE(file.find("SYSADMIN=1," + std::string(adminPassword) + "\r\n"), std::string::npos);
}

TEST_F(ConfigTest, AFileThatCannotBeOpenedChangesNothing) {
    ASSERT_TRUE(readFile(std::string(HEADER) + SAMPLE));
    // Differs from the 101 that SAMPLE has set, so a read that fails after it has begun to change
    // settings would show up here.
    barSettings.clockMode = ID_CLOCK_INTL_DATE;
    SetString(&configFileName, "C:\\MISSING.INI");
    EXPECT_FALSE(ReadConfiguration());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "Error accessing the configuration file: C:\\MISSING.INI\n\nThe file cannot be accessed.  The program "
              "will start with default settings.");
    EXPECT_EQ(boxes[0].owner, hwndBarClient);
    EXPECT_EQ(boxes[0].style, static_cast<ULONG>(MB_OK | MB_ERROR | MB_MOVEABLE));
    // The menu from the first read is still there, so the old menus may be thrown away only once
    // the new file is known to be readable.
    EXPECT_EQ(numUserMenus, 1);
    EXPECT_EQ(barSettings.clockMode, ID_CLOCK_INTL_DATE);
    EXPECT_TRUE(menutest::hookKeyCalls.size() == 1u);  // only from the first read
}

TEST_F(ConfigTest, ANameThatOpensButCannotBeReadChangesNothing) {
    ASSERT_TRUE(readFile(std::string(HEADER) + SAMPLE));
    barSettings.clockMode = ID_CLOCK_INTL_DATE;
    // A directory can be opened on some systems and then fails at the first read. It has to end as
    // a file that cannot be opened does, with the same box and with nothing changed.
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
    // Covers the null pointer besides the empty text above. The string is freed by hand, so the
    // pointer is cleared before ConfigurationFileName looks at it again.
    std::free(configFileName);
    configFileName = nullptr;
    EXPECT_STREQ(ConfigurationFileName(), "PELORUS2.INI");
    ASSERT_TRUE(WriteConfiguration());
    // written() looks in the root of C:, so this also shows that a name without a path ended up
    // there, the current directory.
    EXPECT_EQ(written().substr(0, std::strlen(HEADER)), HEADER);
    ASSERT_TRUE(ReadConfiguration());
}

TEST_F(ConfigTest, AFileThatCannotBeWrittenIsReportedAndLeftAlone) {
    // The directories are missing, so there is no place to put a file. The text of the box is the
    // same as for a failed read; the title tells the two apart.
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
    // A directory is listed in no fixed order, so the names are sorted to make them comparable.
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(ConfigTest, AWriteThatFailsHalfWayKeepsTheOldFile) {
    std::string old = std::string(HEADER) + SAMPLE;
    ASSERT_TRUE(readFile(old));
    // Enough menus to pass the size limit set below, so the write itself fails.
    std::string path = "C:\\" + std::string(200, 'D');
    // Each item holds the 203-character path twice, so thirty of them come to more than 12000
    // bytes, well over the 4096 allowed below.
    for (int i = 0; i < 30; ++i)
        userMenus[0]->addMenuItem(999, "Item", path.c_str(), path.c_str(), "", "", "", 0, 0, 0, 0, 0);
    // Only the soft limit, and only for the write: the tests after this one write large files.
    struct rlimit before;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    // Going over the size limit raises SIGXFSZ, which ends the process by default. Once it is
    // ignored, the write call fails with an error instead, and that is the case to be tested.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // The hard limit is kept, since a process without privileges could not raise it again
    // afterwards.
    struct rlimit limit = {4096, before.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    bool wrote = WriteConfiguration();
    // Limit and signal handler are put back before the first check, so that a failed check cannot
    // leave them in force for later tests.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(wrote);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Save Configuration");
    // The old text is whole, so the new one must not go over it before it is complete. The listing
    // below shows that a half-written file is not left lying about either.
    EXPECT_EQ(written(), old);
    EXPECT_EQ(DirectoryEntries(dir), (std::vector<std::string>{"PELORUS2.INI"}));
}

TEST_F(ConfigTest, WritingKeepsPermissionsAndSymbolicLinks) {
    writeHostFile("REAL.INI", "old");
    ASSERT_EQ(chmod(hostPath("REAL.INI").c_str(), 0640), 0);
    // The target is relative and is looked up in the directory of the link, so both names stay
    // inside the test directory.
    ASSERT_EQ(symlink("REAL.INI", hostPath("LINK.INI").c_str()), 0);
    SetString(&configFileName, "C:\\LINK.INI");
    ASSERT_TRUE(WriteConfiguration());
    struct stat st;
    // lstat looks at the link itself, where stat would follow it. If the save put a new file in
    // place of the name, the link would be gone and REAL.INI would still hold its old text.
    ASSERT_EQ(lstat(hostPath("LINK.INI").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(stat(hostPath("REAL.INI").c_str(), &st), 0);
    // The mode 0640 has to carry over even if the save makes a new file, which would otherwise get
    // the default permissions.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(readHostFile("REAL.INI").substr(0, std::strlen(HEADER)), HEADER);
    EXPECT_EQ(DirectoryEntries(dir), (std::vector<std::string>{"LINK.INI", "REAL.INI"}));
}

TEST_F(ConfigTest, TextsCannotBreakTheLinesTheyAreWrittenIn) {
    // A text that came from elsewhere than SetString's callers may hold line breaks; written as
    // they are they would become lines of their own.
    ASSERT_TRUE(readFile(std::string(HEADER) + SAMPLE));
    // The CR LF is taken out and the two parts run together. The comma goes too, as it would start
    // a new value when the line is read again.
    SetString(&windowsCommand, "WIN.COM\r\nSYSADMIN=0,");
    // A bare LF ends a line for the reader just as CR LF does, so it has to go as well. The = may
    // stay, because only the first one in a line counts.
    SetString(&userMenus[0]->menuItems[0]->name, "Ed\nSPOOLER=1");
    ASSERT_TRUE(WriteConfiguration());
    std::string file = written();
    EXPECT_NE(file.find("\r\nSTARTWINDOWS=WIN.COMSYSADMIN=0\r\n"), std::string::npos) << file;
    EXPECT_NE(file.find("\r\nITEM=EdSPOOLER=1,C:\\OS2,"), std::string::npos) << file;
}


// `text` (written with CR LF) with the line end of each line as `end` gives it.
std::string WithLineEnds(const std::string& text, const std::function<const char*(int)>& end) {
    std::string out;
    // Counts from 0 and goes up once for each line end, blank lines included; end uses it to
    // choose the line end.
    int line = 0;
    for (size_t at = 0; at < text.size();) {
        size_t crlf = text.find("\r\n", at);
        // What follows the last CR LF has no line end and is copied without one.
        if (crlf == std::string::npos) {
            out += text.substr(at);
            break;
        }
        out += text.substr(at, crlf - at);
        out += end(line++);
        at = crlf + 2;
    }
    return out;
}

// Carriage returns, line feeds and the two together all end a line; a file written with any
// of them, or a mixture, gives the whole configuration and loses nothing.
TEST_F(ConfigTest, LineEndsOfEveryKindReadAlike) {
    // The mixed case goes round in the order CR LF, LF, CR. A bare LF therefore never comes
    // straight after a bare CR, not even around a blank line; the two would be taken for a single
    // CR LF and a line would vanish from the count.
    struct Case {
        const char* what;
        std::function<const char*(int)> end;
    } cases[] = {
        {"CR LF", [](int) { return "\r\n"; }},
        {"LF", [](int) { return "\n"; }},
        {"CR", [](int) { return "\r"; }},
        {"mixed", [](int line) { return line % 3 == 0 ? "\r\n" : line % 3 == 1 ? "\n" : "\r"; }},
    };
    // As in the round trip above, the window has to agree with the WORKAREA line, or the written
    // file would differ from the original.
    WinSetWindowPos(hwndSelector, 0, -5, 700, 100, 50, SWP_MOVE | SWP_SIZE);
    const std::string original = FullConfiguration();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        // Takes away the menus of the round before, so that the three counted below come from this
        // read.
        DestroyUserMenus();
        ASSERT_TRUE(readFile(WithLineEnds(original, c.end)));
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(numUserMenus, 3);
        ASSERT_TRUE(WriteConfiguration());
        // The writer uses CR LF whatever the file had, so the original comes back in each case.
        EXPECT_EQ(written(), original);
        EXPECT_FALSE(std::filesystem::exists(hostPath("PELORUS2.BAK")));
        // Line numbers count each line end once, blank lines too.
        boxes.clear();
        ASSERT_TRUE(readFile(WithLineEnds(std::string(HEADER) + "SPOOLER=1\r\nbad\r\n\r\nworse\r\n", c.end)));
        EXPECT_EQ(lineErrors(), (std::vector<std::string>{LineError(5), LineError(7)}));
        // The bad lines have just caused a copy to be kept, which would fail the check for no copy
        // in the next round.
        std::filesystem::remove(hostPath("PELORUS2.BAK"));
    }
}

// Whatever the reader cannot keep (so that the next save would lose it) makes it keep the file
// as it was read beside it and say so once; a file that loses nothing is replaced as ever.
TEST_F(ConfigTest, AReadThatLosesAnythingKeepsTheFileAsItWasRead) {
    // Repeats a text to get just past a limit, such as nine menus where eight fit.
    auto times = [](int n, const std::string& text) {
        std::string all;
        for (int i = 0; i < n; ++i) all += text;
        return all;
    };
    // The line is drawn at what a save would give back. Spaces, a plus sign, leading zeros,
    // missing values, a comma at the end and a missing END are only layout, so nothing is lost. A
    // cut number, a value too many, an unknown key or an entry beyond a limit is a loss. The
    // limits are 8 menus, 49 entries in a menu or submenu and 39 submenus in a menu. The text with
    // the zero byte is given its length, 23, because it would otherwise end at that byte.
    struct Case {
        const char* what;
        std::string file;  // after the header, unless it begins with '#' or is a whole file
        bool lost;
    } cases[] = {
        {"the sample", SAMPLE, false},
        {"a file as the program writes it", FullConfiguration(), false},
        {"layout the writer makes anew",
         "GENERAL= 1,+0, 01 ,1\r\n\r\n\r\nSPOOLER=1,\r\nWORKAREA=1,,7\r\nMENU=M\r\nITEM=A\r\n", false},
        {"stars and empty values for colours", "MENUBAR=*,*,,*,0,16777215\r\nPOPUP=-2147483648\r\nKEYS=-128,127\r\n",
         false},
        {"startup positions renumbered", "MENU=M\r\nITEM=A,,,,,,0,0,9,0,0\r\nEND\r\n", false},
        {"unknown line", "SPOOLER=1\r\nFOO=1\r\n", true},
        {"header line that is a setting", "SPOOLER=1\r\n#\r\n#\r\n", true},
        {"value more than the key takes", "SPOOLER=1,1\r\n", true},
        {"text holding a comma", "TIME=101,1,C:\\A,B.WAV\r\n", true},
        {"number beyond its field", "KEYS=300\r\n", true},
        {"number below its field", "GENERAL=-1\r\n", true},
        {"colour beyond three bytes", "MENUBAR=*,16777216\r\n", true},
        {"negative colour", "MENUBAR=*,-1\r\n", true},
        {"text after a number", "GENERAL=1x\r\n", true},
        {"starred colour with more", "MENUBAR=*,*red\r\n", true},
        {"starred font with more", "MENUBAR=*Helv\r\n", true},
        {"font longer than the writer keeps", "MENUBAR=8." + std::string(600, 'H') + "\r\n", true},
        {"zero byte in a text", std::string("MENU=M\r\nITEM=A\0B\r\nEND\r\n", 23), true},
        {"unknown key in a block", "MENU=M\r\nFOO=X\r\nEND\r\n", true},
        {"submenu inside a submenu", "MENU=M\r\nSUBMENU=S\r\nSUBMENU=T\r\nEND\r\nEND\r\n", true},
        {"END with a value", "MENU=M\r\nEND=x\r\n", true},
        {"separator with a value", "MENU=M\r\nSEPARATOR=x\r\nEND\r\n", true},
        {"menu line with a second value", "MENU=M,N\r\nEND\r\n", true},
        {"item line with a twelfth value", "MENU=M\r\nITEM=A,,,,,,0,0,0,0,0,1\r\nEND\r\n", true},
        {"startup position beyond a signed byte", "MENU=M\r\nITEM=A,,,,,,0,0,200,0,0\r\nEND\r\n", true},
        {"lines after a blank line in a block", "MENU=M\r\nITEM=A\r\n\r\nITEM=B\r\nEND\r\n", true},
        {"ninth menu", times(9, "MENU=M\r\nEND\r\n"), true},
        {"fiftieth entry", "MENU=M\r\n" + times(50, "SEPARATOR\r\n") + "END\r\n", true},
        {"fiftieth submenu entry", "MENU=M\r\nSUBMENU=S\r\n" + times(50, "SEPARATOR\r\n") + "END\r\nEND\r\n", true},
        {"fortieth submenu", "MENU=M\r\n" + times(40, "SUBMENU=S\r\nEND\r\n") + "END\r\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy from the case before would hide that this one made none, or made one when it
        // should not have.
        std::filesystem::remove(hostPath("PELORUS2.BAK"));
        boxes.clear();
        std::string file = c.file.rfind('#', 0) == 0 || c.file.rfind("SPOOLER=1\r\n#", 0) == 0 ? c.file : HEADER + c.file;
        ASSERT_TRUE(readFile(file));
        if (c.lost) {
            EXPECT_EQ(lossNotes(), std::vector<std::string>{KeptNote("C:\\PELORUS2.INI", "C:\\PELORUS2.BAK")});
            // The copy holds the bytes of the file as they were, not a text rebuilt from what was
            // understood.
            EXPECT_EQ(readHostFile("PELORUS2.BAK"), file);
        } else {
            EXPECT_TRUE(boxes.empty());
            EXPECT_FALSE(std::filesystem::exists(hostPath("PELORUS2.BAK")));
        }
        // The save goes ahead as ever; the copy stays as it was.
        ASSERT_TRUE(WriteConfiguration());
        EXPECT_EQ(written().substr(0, std::strlen(HEADER)), HEADER);
        if (!c.lost) continue;
        EXPECT_EQ(readHostFile("PELORUS2.BAK"), file);
    }
}

TEST_F(ConfigTest, TheCopyIsNamedAfterTheFileAndTheNoteSaysWhere) {
    // A directory with a dot in its name: for CFG.D\MENUS the dot must not be taken for the start
    // of the file's extension.
    std::filesystem::create_directory(hostPath("CFG.D"));
    // The extension is replaced by BAK, in small letters if the old one was all small: menus.ini
    // gives menus.bak, but Mixed.Ini gives Mixed.BAK. A name without an extension has it added.
    // OLD.BAK becomes OLD.BAK.BAK, since replacing the extension would make the copy and the file
    // the same name. The note gives the full path even when configFileName is only a name.
    struct Case {
        const char* name;    // configFileName
        const char* host;    // the file on C:
        const char* full;    // as the note names it
        const char* backup;  // as the note names it
        const char* backupHost;
    } cases[] = {
        {"C:\\PELORUS2.INI", "PELORUS2.INI", "C:\\PELORUS2.INI", "C:\\PELORUS2.BAK", "PELORUS2.BAK"},
        {"menus.ini", "menus.ini", "C:\\menus.ini", "C:\\menus.bak", "menus.bak"},  // in the current directory
        {"C:\\Mixed.Ini", "Mixed.Ini", "C:\\Mixed.Ini", "C:\\Mixed.BAK", "Mixed.BAK"},
        {"C:\\CFG.D\\MENUS", "CFG.D/MENUS", "C:\\CFG.D\\MENUS", "C:\\CFG.D\\MENUS.BAK", "CFG.D/MENUS.BAK"},
        {"C:\\OLD.BAK", "OLD.BAK", "C:\\OLD.BAK", "C:\\OLD.BAK.BAK", "OLD.BAK.BAK"},
    };
    const std::string file = std::string(HEADER) + "SPOOLER=1\r\nspooler=1\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        writeHostFile(c.host, file);
        SetString(&configFileName, c.name);
        ASSERT_TRUE(ReadConfiguration());
        ASSERT_EQ(boxes.size(), 2u);  // the line's error, then the note
        EXPECT_EQ(boxes[1].text, KeptNote(c.full, c.backup));
        EXPECT_EQ(boxes[1].owner, hwndBarClient);
        EXPECT_EQ(boxes[1].style, static_cast<ULONG>(MB_OK | MB_WARNING | MB_MOVEABLE));
        EXPECT_EQ(readHostFile(c.backupHost), file);
    }
}

TEST_F(ConfigTest, TheCopyIsReplacedOnlyByTheNextLossAndIsAsPrivateAsTheFile) {
    const std::string first = std::string(HEADER) + "SPOOLER=1\r\nFIRST=1\r\n";
    const std::string second = std::string(HEADER) + "SPOOLER=1\r\nSECOND=1\r\n";
    writeHostFile("PELORUS2.INI", first);
    // Only the owner may read the file. It can hold password records, so a copy open to others
    // would give away what the file protects.
    ASSERT_EQ(chmod(hostPath("PELORUS2.INI").c_str(), 0600), 0);
    ASSERT_TRUE(ReadConfiguration());
    EXPECT_EQ(readHostFile("PELORUS2.BAK"), first);
    struct stat st;
    ASSERT_EQ(stat(hostPath("PELORUS2.BAK").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    // Saved, the file reads whole again: the copy stays.
    ASSERT_TRUE(WriteConfiguration());
    boxes.clear();
    // The save left out the line that was not understood, so this read loses nothing. It must not
    // touch the copy, which is now the only place where that line still exists.
    ASSERT_TRUE(ReadConfiguration());
    EXPECT_TRUE(boxes.empty());
    ASSERT_TRUE(WriteConfiguration());
    EXPECT_EQ(readHostFile("PELORUS2.BAK"), first);
    // The next loss replaces it.
    ASSERT_TRUE(readFile(second));
    // There is one copy for each file name, so the newer loss takes the place of the older one.
    EXPECT_EQ(readHostFile("PELORUS2.BAK"), second);
}

// A name that is no regular file (a link to a device, a pipe) is refused at once, as a file that
// cannot be opened is, instead of being read forever or waited on.
TEST_F(ConfigTest, ANameThatIsNoRegularFileIsRefused) {
    ASSERT_TRUE(readFile(std::string(HEADER) + SAMPLE));
    // Unlike the 101 from SAMPLE, so a change made by the refused reads would be seen.
    barSettings.clockMode = 105;
    // /dev/zero never comes to an end, and opening a pipe for reading waits until something opens
    // it for writing. Without the check, the first would fill memory and the second would hang the
    // test.
    ASSERT_EQ(symlink("/dev/zero", hostPath("ZERO.INI").c_str()), 0);
    ASSERT_EQ(mkfifo(hostPath("PIPE.INI").c_str(), 0600), 0);
    for (const char* name : {"C:\\ZERO.INI", "C:\\PIPE.INI"}) {
        SCOPED_TRACE(name);
        boxes.clear();
        SetString(&configFileName, name);
        EXPECT_FALSE(ReadConfiguration());
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, std::string("Error accessing the configuration file: ") + name +
                                     "\n\nThe file cannot be accessed.  The program will start with default settings.");
        EXPECT_EQ(numUserMenus, 1);
        EXPECT_EQ(barSettings.clockMode, 105);
        // Nor is it written.
        EXPECT_FALSE(WriteConfiguration());
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[1].title, "Save Configuration");
    }
    struct stat st;
    // The pipe is still a pipe, so the refused save did not put an ordinary file in its place
    // either.
    ASSERT_EQ(lstat(hostPath("PIPE.INI").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// Shown by a save that is refused after a read that left something behind, either past the size
// limit or where no copy could be kept.
std::string NotSavedNote(const std::string& file) {
    return "The configuration file " + file +
           " has not been saved: parts of it could not be read, and saving would lose them.  Save As can save the "
           "configuration to another file.";
}

// Reading stops at 16 MB with a note; what was not read stays in the file, which is then not
// saved over. A file of exactly that size is still read whole.
TEST_F(ConfigTest, ReadingStopsAtTheSizeLimitAndTheFileIsNotSavedOver) {
    // 16 times 1048576, which is 16777216 bytes.
    const size_t limit = 16u << 20;
    std::string start = std::string(HEADER) + "SPOOLER=1\r\nMENU=M\r\nITEM=a\r\nEND\r\n";
    std::string whole = start + "TIME=100,0,";
    // Fills up to the limit exactly, less the 2 bytes of the CR LF that is added after it.
    whole += std::string(limit - whole.size() - 2, 'c') + "\r\n";
    ASSERT_EQ(whole.size(), limit);
    ASSERT_TRUE(readFile(whole));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(barSettings.clockMode, 100);

    // The line at the limit would set the clock to 100 and the line behind it the first key to 5.
    // These other values show that neither of the two is taken.
    barSettings.clockMode = 101;
    barSettings.hotKeys[0] = 9;
    // Puts two more characters in place of the CR LF, so the limit falls right behind the text of
    // the TIME line and before its line end. From the part that was read it cannot be told whether
    // the line is complete.
    std::string larger = whole.substr(0, whole.size() - 2) + "cc\r\nKEYS=5\r\n";
    ASSERT_TRUE(readFile(larger));
    EXPECT_EQ(lossNotes(), std::vector<std::string>{
                               "The configuration file C:\\PELORUS2.INI is larger than 16 MB, and only its first 16 MB "
                               "have been read.  So that the rest is not lost, the file will not be saved over; Save "
                               "As can save the configuration to another file."});
    EXPECT_EQ(barSettings.spoolerAlways, 1);
    ASSERT_EQ(numUserMenus, 1);
    EXPECT_EQ(barSettings.clockMode, 101);  // the line cut by the limit is not taken
    EXPECT_EQ(barSettings.hotKeys[0], 9);
    // No copy is needed here, since the file itself is left as it is.
    EXPECT_FALSE(std::filesystem::exists(hostPath("PELORUS2.BAK")));

    boxes.clear();
    EXPECT_FALSE(WriteConfiguration());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, NotSavedNote("C:\\PELORUS2.INI"));
    EXPECT_EQ(boxes[0].title, "Save Configuration");
    EXPECT_EQ(boxes[0].owner, hwndBarClient);
    EXPECT_EQ(boxes[0].style, static_cast<ULONG>(MB_OK | MB_ERROR | MB_MOVEABLE));
    // The refused save left the larger file as it was, to the last byte.
    EXPECT_EQ(written(), larger);
    // Save As to another name saves; a later read of the file that reads whole lifts the stop.
    SetString(&configFileName, "C:\\OTHER.INI");
    EXPECT_TRUE(WriteConfiguration());
    SetString(&configFileName, "C:\\PELORUS2.INI");
    ASSERT_TRUE(readFile(std::string(HEADER) + SAMPLE));
    EXPECT_TRUE(WriteConfiguration());
}

// A read-only directory holding a writable file: saving writes the file in place. When a read
// lost something there, no copy can be kept beside it, so the file is not saved over at all.
TEST_F(ConfigTest, AReadOnlyDirectorySavesInPlaceAndNeverLosesWhatWasNotRead) {
    // In RO no new file can be made, neither a copy nor a temporary one, though the two files in
    // it can be written. RW is the place for the save under another name.
    std::filesystem::create_directory(hostPath("RO"));
    std::filesystem::create_directory(hostPath("RW"));
    // Three short header lines and bare LF are layout, so this file loses nothing. They also
    // differ from HEADER, which lets the check at the end tell that the file was really written.
    const std::string whole = "#\n#\n#\nSPOOLER=1\n";
    const std::string lossy = std::string(HEADER) + "SPOOLER=1\r\nFUTURE=1\r\n";
    writeHostFile("RO/WHOLE.INI", whole);
    writeHostFile("RO/LOSSY.INI", lossy);
    ASSERT_EQ(chmod(hostPath("RO/WHOLE.INI").c_str(), 0666), 0);
    ASSERT_EQ(chmod(hostPath("RO/LOSSY.INI").c_str(), 0666), 0);
    ASSERT_EQ(chmod(hostPath("RO").c_str(), 0555), 0);
    ASSERT_EQ(chmod(hostPath("RW").c_str(), 0777), 0);
    // The test directory itself has to be open to the other user, or the files below it could not
    // be reached at all.
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);

    // Permission bits do not hold back root, so these steps need a user without privileges. They
    // hand back what went wrong as text, and the shown boxes with it, and the checks are made on
    // that text afterwards.
    std::string report = testfiles::InUnprivilegedChild([this] {
        std::string out;
        SetString(&configFileName, "C:\\RO\\WHOLE.INI");
        if (!ReadConfiguration() || !WriteConfiguration()) out += "the whole file was not saved; ";
        if (!boxes.empty()) out += "boxes for the whole file; ";
        SetString(&configFileName, "C:\\RO\\LOSSY.INI");
        if (!ReadConfiguration()) out += "the lossy file was not read; ";
        if (WriteConfiguration()) out += "the lossy file was saved over; ";
        SetString(&configFileName, "C:\\RW\\SAVED.INI");
        if (!WriteConfiguration()) out += "Save As elsewhere failed; ";
        for (const menutest::ShownBox& box : boxes) out += box.text + "|";
        return out;
    });
    // Done before the skip and the checks, so that the files in RO can be removed again whichever
    // way the test ends.
    ASSERT_EQ(chmod(hostPath("RO").c_str(), 0755), 0);
    if (report == testfiles::NO_UNPRIVILEGED_USER) GTEST_SKIP() << report;
    // The order matters: reading the lossy file gives the line error and then the note that no
    // copy could be kept, and saving it gives the refusal. Anything from the whole file or from
    // the save in RW would appear as extra text.
    EXPECT_EQ(report, LineError(5) + "|" +
                          "Parts of the configuration file C:\\RO\\LOSSY.INI could not be read, and no copy of the file "
                          "could be kept as C:\\RO\\LOSSY.BAK.  So that they are not lost, the file will not be saved "
                          "over; Save As can save the configuration to another file.|" +
                          NotSavedNote("C:\\RO\\LOSSY.INI") + "|");
    EXPECT_EQ(readHostFile("RO/WHOLE.INI").substr(0, std::strlen(HEADER)), HEADER);
    // Its unknown line FUTURE=1 is still there, because this file is the only place that holds it.
    EXPECT_EQ(readHostFile("RO/LOSSY.INI"), lossy);
    // No copy and no temporary file was left behind.
    EXPECT_EQ(DirectoryEntries(hostPath("RO")), (std::vector<std::string>{"LOSSY.INI", "WHOLE.INI"}));
    EXPECT_EQ(readHostFile("RW/SAVED.INI").substr(0, std::strlen(HEADER)), HEADER);
}

}  // namespace
