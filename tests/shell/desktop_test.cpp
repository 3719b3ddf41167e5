// desktop_test.cpp: the shell's duties: the system colours from the user profile, the desktop
// background from the settings, and shutting the system down.
#include <string>
#include <vector>

#include "hosts/headless/headless_desktop.h"
#include "menus/settings.h"
#include "resources/ids.h"
#include "shell/desktop.h"
#include "shell_fixture.h"

namespace shelltest {
namespace {

class DesktopTest : public ShellTest {
protected:
    void BecomeShell() {
        std::string value = "C:\\PELORUS\\PELORUS.EXE";
        pm::setEnv("RUNWORKPLACE", &value);
    }
    static LONG SysColor(LONG index) { return WinQuerySysColor(HWND_DESKTOP, index, 0); }
    static std::vector<LONG> AllColors() {
        std::vector<LONG> out;
        for (LONG c = SYSCLR_SHADOWHILITEBGND; c <= SYSCLR_HELPHILITE; ++c) out.push_back(SysColor(c));
        return out;
    }
};

TEST_F(DesktopTest, PmColorsValuesReadAsThreeNumbersWhateverStandsBetween) {
    ASSERT_TRUE(Start());
    auto& colors = pm::world().profile["PM_Colors"];
    colors["Window"] = "255 255 255";
    colors["WindowText"] = "0,128,255";
    colors["Menu"] = "10 20";         // blue missing: 0
    colors["MenuText"] = "  7";      // green and blue missing
    colors["TitleText"] = "r1g2b3";
    colors["Shadow"] = "";
    EXPECT_TRUE(ApplyPmColors());
    EXPECT_EQ(SysColor(SYSCLR_WINDOW), 0xFFFFFF);
    EXPECT_EQ(SysColor(SYSCLR_WINDOWTEXT), 0x0080FF);
    EXPECT_EQ(SysColor(SYSCLR_MENU), 0x0A1400);
    EXPECT_EQ(SysColor(SYSCLR_MENUTEXT), 0x070000);
    EXPECT_EQ(SysColor(SYSCLR_TITLETEXT), 0x010203);
    EXPECT_EQ(SysColor(SYSCLR_SHADOW), 0);
    // The names pair with the system colours as the profile has them.
    colors["MenuHiliteText"] = "1 1 1";
    colors["MenuHilite"] = "2 2 2";
    EXPECT_TRUE(ApplyPmColors());
    EXPECT_EQ(SysColor(SYSCLR_MENUHILITE), 0x010101);
    EXPECT_EQ(SysColor(SYSCLR_MENUHILITEBGND), 0x020202);
    EXPECT_TRUE(MessageBoxes().empty());
}

TEST_F(DesktopTest, MissingPmColorsKeyNamesItsRowAndChangesNoColour) {
    ASSERT_TRUE(Start());
    auto& colors = pm::world().profile["PM_Colors"];
    colors["Window"] = "1 2 3";  // row 30, after the missing one
    colors["ShadowText"] = "4 5 6";  // row 2, before it
    colors.erase("Background");
    const std::vector<LONG> before = AllColors();
    EXPECT_FALSE(ApplyPmColors());
    EXPECT_EQ(AllColors(), before);
    auto boxes = MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Could not find entry for\n\n26 - Background\n\nin OS2.INI file");
    EXPECT_EQ(boxes[0].title, "Color Entry Not Found");
    EXPECT_EQ(boxes[0].style, static_cast<ULONG>(MB_OK | MB_ERROR | MB_MOVEABLE));
}

TEST_F(DesktopTest, TheShellStartsWithTheProfilesColours) {
    pm::world().profile["PM_Colors"]["HelpHilite"] = "9 8 7";
    BecomeShell();
    ASSERT_TRUE(Start());
    EXPECT_EQ(SysColor(SYSCLR_HELPHILITE), 0x090807);
    EXPECT_TRUE(MessageBoxes().empty());
}

TEST_F(DesktopTest, TheShellStartsWithoutColoursWhenTheProfileHasNone) {
    pm::world().profile.erase("PM_Colors");
    BecomeShell();
    ASSERT_TRUE(Start());
    auto boxes = MessageBoxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0].text, "Could not find entry for\n\n0 - ShadowHiliteBgnd\n\nin OS2.INI file");
    EXPECT_NE(hwndBarFrame, 0u) << "start-up goes on";
}

TEST_F(DesktopTest, BackgroundFlagsChooseHowTheBitmapIsDrawn) {
    WriteFile("C:\\PELORUS\\PELORUS.BMP", "BM");
    BecomeShell();
    ASSERT_TRUE(Start());
    struct Case {
        BYTE flags;
        ULONG fl;
        LONG tiles;
    };
    const Case cases[] = {
        {0xA3, SDT_LOADFILE | SDT_SCALE, 3},
        {0xC2, SDT_LOADFILE | SDT_TILE, 2},
        {0x80, SDT_LOADFILE | SDT_CENTER, 0},
        {0xE4, SDT_LOADFILE | SDT_SCALE, 4},  // scaled wins over tiled
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        pm::headlessDesktop().reset();
        barSettings.backgroundFlags = c.flags;
        ApplyDesktopBackground();
        const auto& b = pm::world().desktopBackground;
        EXPECT_EQ(b.fl, c.fl);
        EXPECT_EQ(b.tileCount, c.tiles);
        EXPECT_EQ(b.file, "C:\\PELORUS\\PELORUS.BMP");
        EXPECT_TRUE(b.bitmapHeld);
        EXPECT_TRUE(bitmapActive);
        // After the first, each new bitmap destroys the one before.
        const auto& sets = pm::headlessDesktop().backgroundSets();
        ASSERT_EQ(sets.size(), &c == &cases[0] ? 1u : 2u);
        if (sets.size() == 2) {
            EXPECT_EQ(sets[0].fl, static_cast<ULONG>(SDT_DESTROY));
        }
    }
}

TEST_F(DesktopTest, ABitmapReplacedByAColourIsDestroyedFirstAndOtherColoursStay) {
    WriteFile("C:\\PELORUS\\PELORUS.BMP", "BM");
    BecomeShell();
    ASSERT_TRUE(Start());
    barSettings.backgroundFlags = 0xC2;
    ApplyDesktopBackground();
    ASSERT_TRUE(pm::world().desktopBackground.bitmapHeld);
    const LONG window = SysColor(SYSCLR_WINDOW);
    pm::headlessDesktop().reset();
    barSettings.backgroundFlags = 0x42;
    barSettings.backgroundRed = 1;
    barSettings.backgroundGreen = 2;
    barSettings.backgroundBlue = 3;
    ApplyDesktopBackground();
    const auto& sets = pm::headlessDesktop().backgroundSets();
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].fl, static_cast<ULONG>(SDT_DESTROY));
    EXPECT_FALSE(pm::world().desktopBackground.bitmapHeld);
    EXPECT_FALSE(bitmapActive);
    EXPECT_EQ(SysColor(SYSCLR_BACKGROUND), 0x010203);
    EXPECT_EQ(SysColor(SYSCLR_WINDOW), window);
    // A colour after a colour sets nothing on the desktop record.
    ApplyDesktopBackground();
    EXPECT_EQ(pm::headlessDesktop().backgroundSets().size(), 1u);
}

TEST_F(DesktopTest, NotTheShellLeavesTheDesktopAlone) {
    ASSERT_TRUE(Start());
    const LONG background = SysColor(SYSCLR_BACKGROUND);
    for (BYTE flags : {BYTE(0xC2), BYTE(0x42)}) {
        barSettings.backgroundFlags = flags;
        barSettings.backgroundRed = 200;
        ApplyDesktopBackground();
    }
    EXPECT_TRUE(pm::headlessDesktop().backgroundSets().empty());
    EXPECT_EQ(SysColor(SYSCLR_BACKGROUND), background);
    EXPECT_FALSE(pm::world().desktopBackground.everSet);
}

const char* const SHUTDOWN_TEXT =
    "Are you sure that you want to close all windows and active programs and shutdown your system?  Select OK to "
    "continue shutdown.  Select Cancel to end this task.";

TEST_F(DesktopTest, ShutdownAsksFirstAndCancelDoesNothing) {
    ASSERT_TRUE(Start());
    const std::string before = *ReadFile("C:\\PELORUS\\PELORUS2.INI");
    HWND owner = 0;
    onModal = [&](const pm::inspect::ModalEntry& m) {
        owner = WinQueryWindow(m.hwnd, QW_OWNER);
        return false;
    };
    answers = {MBID_CANCEL};
    barSettings.barAtTop = 0;
    Command(CMD_SHUTDOWN);
    auto boxes = MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, SHUTDOWN_TEXT);
    EXPECT_EQ(boxes[0].title, "Pelorus - Shutdown System");
    EXPECT_EQ(boxes[0].style, static_cast<ULONG>(MB_OKCANCEL | MB_WARNING | MB_MOVEABLE));
    EXPECT_EQ(owner, hwndBarFrame);
    EXPECT_EQ(pm::headlessDesktop().shutdownCalls(), 0);
    EXPECT_EQ(*ReadFile("C:\\PELORUS\\PELORUS2.INI"), before);
    EXPECT_TRUE(WinIsWindowVisible(hwndBarFrame));
}

TEST_F(DesktopTest, ShutdownRefusedShowsTheBarAgainUnlessItIsHidden) {
    ASSERT_TRUE(Start());
    struct Case {
        BYTE hidePrimaryMenu;
        bool systemGoesDown;
        bool barVisible;
        bool quit;
    };
    const Case cases[] = {{0, false, true, false}, {1, false, false, false}, {0, true, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.hidePrimaryMenu) << c.systemGoesDown);
        barSettings.hidePrimaryMenu = c.hidePrimaryMenu;
        WinShowWindow(hwndBarFrame, !c.hidePrimaryMenu);
        pm::headlessDesktop().reset();
        pm::headlessDesktop().shutdownResult = c.systemGoesDown;
        barSettings.barAtTop = 0;
        answers = {MBID_OK};
        Command(CMD_SHUTDOWN);
        EXPECT_EQ(pm::headlessDesktop().shutdownCalls(), 1);
        EXPECT_EQ(WinIsWindowVisible(hwndBarFrame) != 0, c.barVisible);
        EXPECT_NE(ReadFile("C:\\PELORUS\\PELORUS2.INI")->find("GENERAL=0,"), std::string::npos) << "written first";
        bool quit = false;
        for (const QMSG& m : Queued(0)) quit = quit || m.msg == WM_QUIT;
        EXPECT_EQ(quit, c.quit);
        Pump();
        WriteFile("C:\\PELORUS\\PELORUS2.INI", MinimalConfig());
    }
}

}  // namespace
}  // namespace shelltest
