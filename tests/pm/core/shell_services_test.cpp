// shell_services_test.cpp: the user profile, the desktop background, system shutdown, and the
// logical colour table a presentation space keeps.
#include <gtest/gtest.h>

#include <vector>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "hosts/headless/headless_desktop.h"
#include "hosts/headless/headless_host.h"
#include "pm/os2.h"
#include "pm/world.h"
#include "testing/testing.h"

namespace {

// Checks profile lookup, the desktop background, system colours, shutdown and logical colour
// tables by making the PM calls and reading the outcome from pm::world(), the headless desktop or
// the draw log. SetUp maps drive C to a fresh temporary directory with a small SKY.BMP in it, so
// paths in a DESKTOP record lead to a real file, and TearDown deletes the directory. Record builds
// a zeroed DESKTOP with its size filled in, because the background call refuses a wrong size.
// Tests may also write world state directly and then watch how a call changes it.
struct ShellServices : pm::testing::LayerTest {
    pm::testing::Session session;
    std::filesystem::path dir;
    void SetUp() override {
        // mkdtemp overwrites the X characters in place, so the path has to be a writable array and
        // not a pointer to a literal.
        char t[] = "/tmp/pm-shell-XXXXXX";
        ASSERT_NE(::mkdtemp(t), nullptr);
        dir = t;
        pm::world().drives['C'] = dir.string();
        // The stream is a temporary: it is closed at the end of the statement, which puts the two
        // bytes on disk before a test reads them.
        std::ofstream(dir / "SKY.BMP") << "BM";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    static DESKTOP Record(ULONG fl, const char* file = "", LONG tiles = 0) {
        DESKTOP d{};
        d.cbSize = sizeof d;
        d.fl = fl;
        d.lTileCount = tiles;
        // snprintf cuts a long name to the field and still ends it with a zero.
        std::snprintf(d.szFile, sizeof d.szFile, "%s", file);
        return d;
    }
};

TEST_F(ShellServices, ProfileStringsKeysDefaultsAndShortBuffers) {
    pm::world().profile["PM_Colors"]["Window"] = "255 255 255";
    pm::world().profile["PM_Colors"]["Menu"] = "1 2 3";
    char buf[16];
    // The count includes the terminating zero: 11 characters plus 1.
    EXPECT_EQ(PrfQueryProfileString(HINI_USERPROFILE, "PM_Colors", "Window", nullptr, buf, sizeof buf), 12u);
    EXPECT_STREQ(buf, "255 255 255");
    // A missing key with no default writes nothing and answers 0; with one, the default.
    std::strcpy(buf, "untouched");
    EXPECT_EQ(PrfQueryProfileString(HINI_USERPROFILE, "PM_Colors", "Shadow", nullptr, buf, sizeof buf), 0u);
    EXPECT_STREQ(buf, "untouched");
    // A missing section is treated like a missing key. The default has 5 characters, so the answer
    // is 6.
    EXPECT_EQ(PrfQueryProfileString(HINI_USERPROFILE, "Nothing", "Shadow", "0 0 0", buf, sizeof buf), 6u);
    EXPECT_STREQ(buf, "0 0 0");
    // A short buffer gets the start of the value and its terminating zero.
    char tiny[4];
    // Four bytes hold "255" and its zero, and the answer is the number of bytes written, not the
    // full length of 12.
    EXPECT_EQ(PrfQueryProfileString(HINI_USERPROFILE, "PM_Colors", "Window", nullptr, tiny, sizeof tiny), 4u);
    EXPECT_STREQ(tiny, "255");
    // Without a key: the key names, each ending in a zero, and one more zero.
    char keys[32];
    ULONG n = PrfQueryProfileString(HINI_USERPROFILE, "PM_Colors", nullptr, nullptr, keys, sizeof keys);
    // Menu and its zero take 5 bytes, Window and its zero 7, and the last zero makes 13. Menu
    // comes first although it was stored second. The explicit length is needed because the
    // expected string contains zeros.
    EXPECT_EQ(std::string(keys, n), std::string("Menu\0Window\0\0", 13));
    // In 8 bytes Menu takes 5, and Window would need 7 more. It is left out whole, and the closing
    // zero makes 6.
    EXPECT_EQ(PrfQueryProfileString(HINI_USERPROFILE, "PM_Colors", nullptr, nullptr, keys, 8), 6u);
    EXPECT_EQ(std::string(keys, 6), std::string("Menu\0\0", 6));
}

TEST_F(ShellServices, DesktopBackgroundLoadsDestroysAndKeepsTheRecord) {
    DESKTOP now{};
    ASSERT_TRUE(WinQueryDesktopBkgnd(HWND_DESKTOP, &now));
    // The query fills in the size itself, as the record passed in was all zeros.
    EXPECT_EQ(now.cbSize, 284u);
    EXPECT_EQ(now.hbm, 0u);

    // The file was created as SKY.BMP and is asked for in lower case, so this also covers lookup
    // without regard to case.
    DESKTOP tiled = Record(SDT_LOADFILE | SDT_TILE, "c:\\sky.bmp", 3);
    HBITMAP hbm = WinSetDesktopBkgnd(HWND_DESKTOP, &tiled);
    EXPECT_NE(hbm, 0u);
    // This is a reference to the live state, so the later checks of b see what each call has
    // changed.
    const pm::DesktopBackground& b = pm::world().desktopBackground;
    EXPECT_TRUE(b.bitmapHeld);
    EXPECT_EQ(b.fl, (ULONG)(SDT_LOADFILE | SDT_TILE));
    EXPECT_EQ(b.tileCount, 3);
    ASSERT_TRUE(WinQueryDesktopBkgnd(HWND_DESKTOP, &now));
    EXPECT_EQ(now.hbm, hbm);
    EXPECT_STREQ(now.szFile, "c:\\sky.bmp");

    // The copy carries the bitmap handle just queried; only the flags change, to ask for its
    // destruction.
    DESKTOP destroy = now;
    destroy.fl = SDT_DESTROY;
    EXPECT_EQ(WinSetDesktopBkgnd(HWND_DESKTOP, &destroy), 0u);
    EXPECT_FALSE(b.bitmapHeld);

    // A file that cannot be loaded leaves no bitmap.
    DESKTOP missing = Record(SDT_LOADFILE | SDT_CENTER, "C:\\NONE.BMP");
    EXPECT_EQ(WinSetDesktopBkgnd(HWND_DESKTOP, &missing), 0u);
    EXPECT_FALSE(b.bitmapHeld);

    // Wrong size, no record, or another window than the desktop: refused and not recorded.
    DESKTOP small = tiled;
    small.cbSize = 100;
    EXPECT_EQ(WinSetDesktopBkgnd(HWND_DESKTOP, &small), 0u);
    EXPECT_EQ(WinSetDesktopBkgnd(HWND_DESKTOP, nullptr), 0u);
    EXPECT_EQ(WinSetDesktopBkgnd(HWND_OBJECT, &tiled), 0u);
    EXPECT_FALSE(WinQueryDesktopBkgnd(HWND_DESKTOP, nullptr));

    const auto& sets = pm::headlessDesktop().backgroundSets();
    // The three recorded sets are the tiled one, the destroy and the missing file. The missing
    // file is recorded although no bitmap came of it, while the three refused calls add nothing.
    ASSERT_EQ(sets.size(), 3u);
    EXPECT_TRUE(sets[0].bitmapHeld);
    EXPECT_EQ(sets[1].fl, (ULONG)SDT_DESTROY);
    EXPECT_EQ(sets[2].file, "C:\\NONE.BMP");
}

// The desktop's colour counts as set once the program sets SYSCLR_BACKGROUND, alone, in a table
// or by a reset of all colours, and not for other colours (a display host shows it only then).
TEST_F(ShellServices, SettingTheBackgroundColourMarksTheDesktopsColourAsSet) {
    const pm::DesktopBackground& b = pm::world().desktopBackground;
    // Describes one WinSetSysColors call and whether it should mark the colour as set. With
    // LCOLF_INDRGB the table holds pairs of index and value; with LCOLF_CONSECRGB it holds values
    // only, and first is the index of the first one.
    struct Case {
        const char* what;
        ULONG options, format;
        LONG first;
        std::vector<LONG> table;
        bool set;
    } cases[] = {
        {"another colour", 0, LCOLF_CONSECRGB, SYSCLR_WINDOW, {0x112233}, false},
        {"a table without it", 0, LCOLF_INDRGB, 0, {SYSCLR_WINDOW, 1, SYSCLR_MENU, 2}, false},
        {"the colour alone", 0, LCOLF_CONSECRGB, SYSCLR_BACKGROUND, {0x295D7F}, true},
        {"in a table", 0, LCOLF_INDRGB, 0, {SYSCLR_WINDOW, 1, SYSCLR_BACKGROUND, 2}, true},
        {"a reset", LCOL_RESET, LCOLF_CONSECRGB, 0, {}, true},
    };
    for (const Case& c : cases) {
        // The flag would otherwise stay set from an earlier case and hide a call that fails to set
        // it.
        pm::world().desktopBackground.colorSet = false;
        // The count is in table elements, so two index and value pairs make 4. The reset case
        // passes no table at all.
        EXPECT_TRUE(WinSetSysColors(HWND_DESKTOP, c.options, c.format, c.first, (ULONG)c.table.size(),
                                    c.table.empty() ? nullptr : c.table.data()));
        EXPECT_EQ(b.colorSet, c.set) << c.what;
    }
}

TEST_F(ShellServices, ShutdownAsTheSystemAnswersAndQuitOnlyWhenItGoesDown) {
    pm::headlessDesktop().shutdownResult = false;
    EXPECT_FALSE(WinShutdownSystem(session.hab, session.hmq));
    QMSG q;
    // A refused shutdown must leave the queue empty, or the program would quit while the system
    // stays up.
    EXPECT_FALSE(WinPeekMsg(session.hab, &q, NULLHANDLE, 0, 0, PM_REMOVE));
    pm::headlessDesktop().shutdownResult = true;
    EXPECT_TRUE(WinShutdownSystem(session.hab, session.hmq));
    ASSERT_TRUE(WinPeekMsg(session.hab, &q, NULLHANDLE, 0, 0, PM_REMOVE));
    EXPECT_EQ(q.msg, (ULONG)WM_QUIT);
    // The refused request counts as well as the accepted one.
    EXPECT_EQ(pm::headlessDesktop().shutdownCalls(), 2);
}

TEST_F(ShellServices, FillWithALogicalColourShowsItsRgb) {
    HPS hps = WinGetPS(HWND_DESKTOP);
    LONG colour = 0x2A5D7F;
    // Defines a single entry at index 128, leaving 127 outside the table.
    ASSERT_TRUE(GpiCreateLogColorTable(hps, 0, LCOLF_CONSECRGB, 128, 1, &colour));
    RECTL r{0, 0, 10, 10};
    // Cleared here so that the two fills are entries 0 and 1 of the log.
    pm::headlessHost().clearDrawLog();
    WinFillRect(hps, &r, 128);
    WinFillRect(hps, &r, 127);
    const auto& log = pm::headlessHost().drawLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[0].find("color=128 rgb=0x2a5d7f"), std::string::npos) << log[0];
    // Index 127 has no entry in the table, so its log line names no RGB value.
    EXPECT_EQ(log[1].find("rgb="), std::string::npos) << log[1];
    EXPECT_FALSE(GpiCreateLogColorTable(hps, 0, 7, 0, 1, &colour)) << "an unknown format";
    WinReleasePS(hps);
}

}  // namespace
