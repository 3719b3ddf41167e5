// clock_test.cpp: the clock read-out in its seven modes, the minute timer, the hourly chime
// and the Time/Date Options dialog.
#include <cstring>
#include <ctime>

#include "hosts/headless/headless_sessions.h"
#include "launch/launcher.h"
#include "menus/menuclas.h"
#include "menus/settings.h"
#include "resources/ids.h"
#include "shell/clock.h"
#include "shell_fixture.h"

namespace shelltest {
namespace {

// The host clock counts local time since 1970 as though it were UTC.
int64_t LocalMs(int year, int month, int day, int hour, int minute, int second = 0) {
    // timegm reads the fields as UTC, so the result does not depend on the time zone of the
    // machine running the tests. Years count from 1900 and months from 0: 1995, 1, 5, 10:18
    // becomes tm_year 95 and tm_mon 0, and the result is 789301080000.
    struct tm t {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return static_cast<int64_t>(timegm(&t)) * 1000;
}

// Moves the host clock and nothing else. Tests that want the timer served follow it with Pump; the
// others call ClockTick or UpdateClockText themselves.
void SetNow(int year, int month, int day, int hour, int minute, int second = 0) {
    pm::headlessHost().setNowMs(LocalMs(year, month, day, hour, minute, second));
}

// The second short of mp1 is the buffer size, so a longer text is cut rather than overrun. The
// buffer starts zeroed, so an item without text reads as "".
std::string ItemText(HWND menu, USHORT id = ITEM_CLOCK) {
    char text[128] = {0};
    WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(id, sizeof text), MPFROMP(text));
    return text;
}

// Plants a marker such as "stale" in the clock item, so that a test can tell an update that wrote
// nothing from one that wrote the expected text.
void SetItemText(HWND menu, const char* text) {
    WinSendMsg(menu, MM_SETITEMTEXT, MPFROMSHORT(ITEM_CLOCK), MPFROMP(const_cast<char*>(text)));
}

// Matches on both window and id, as timer ids are only unique within a window. With no such timer
// the zeros and the -1 make the caller's comparison with a real period or due time fail.
pm::inspect::TimerInfo ClockTimer() {
    for (const auto& t : pm::inspect::timers())
        if (t.hwnd == hwndBarClient && t.id == CLOCK_TIMER_ID) return t;
    return {0, 0, 0, -1};
}

// What the chime's launches handed to the system.
const std::vector<pm::SessionRecord>& Starts() { return pm::headlessSessionHost().records(); }

// mp1 carries the flags, a repeat count of 1 and no scan code; mp2 carries the character in its
// low half and the virtual key in its high half. Both flags are set, so a receiver may go by
// either value.
void Key(HWND hwnd, USHORT vk, USHORT ch) {
    WinSendMsg(hwnd, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY | KC_CHAR, 1, 0), MPFROM2SHORT(ch, vk));
}

std::string DlgText(HWND dlg, ULONG id) {
    char text[CCHMAXPATH + 8] = {0};
    WinQueryDlgItemText(dlg, id, sizeof text, text);
    return text;
}

// Any state but 0 counts as checked, the indeterminate state of a three-state button included.
bool Checked(HWND dlg, ULONG id) { return WinQueryButtonCheckstate(dlg, id) != 0; }

// Sent, not posted: the tests read what the click did on the very next line.
void Click(HWND dlg, ULONG id) { WinSendDlgItemMsg(dlg, id, BM_CLICK, MPFROMSHORT(FALSE), MPVOID); }

// Fixture for the clock tests. It puts a player for the chime on the PATH before a test starts the
// shell, and it drives the Time/Date Options dialog through the onModal hook, with a second hook
// for a file dialog opened from inside it.
class ClockTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The system's sound player, found along the PATH as the chime names no directory.
        WriteFile("C:\\OS2\\PLAYFILE.CMD", "");
        // The chime test expects the program to resolve to C:\OS2\PLAYFILE.CMD, which is this
        // directory joined to the file written above.
        std::string path = "C:\\OS2";
        pm::setEnv("PATH", &path);
    }

    // Runs dialog 13 from the program menu; `body` acts on it and returns whether it ended
    // the dialog itself, else it is ended with OK. File dialogs go to `onFileDialog` when set.
    void RunDialog(const std::function<bool(HWND)>& body) {
        // Keeps the body to a single run, should the hook be called again for the same dialog, and
        // tells afterwards whether the dialog opened at all.
        bool ran = false;
        onModal = [&](const pm::inspect::ModalEntry& m) {
            // Tested first because a file dialog opens while the body is still running: the body's
            // click on the find button leads back into this hook. Returning false leaves a dialog
            // unhandled.
            if (m.kind == "filedlg" && onFileDialog) return onFileDialog(m);
            if (m.kind != "dialog" || m.templateId != IDD_TIMEDATE || ran) return false;
            // Set before the body is called, since the body can cause the hook to be entered
            // again.
            ran = true;
            // The OK is posted, so the dialog takes it from its queue after the hook has returned
            // and not in the middle of it.
            if (!body(m.hwnd))
                WinPostMsg(m.hwnd, WM_COMMAND, MPFROMSHORT(DID_OK), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
            return true;
        };
        // The checks below rely on the dialog having run and closed by the time this returns.
        Command(CMD_TIMEDATE);
        // The hook holds references to `ran` and `body`, which end with this call, so it must not
        // outlive it.
        onModal = nullptr;
        EXPECT_TRUE(ran) << "dialog 13 did not open";
        EXPECT_TRUE(pm::inspect::modalStack().empty()) << "dialog 13 is still open";
    }

    std::function<bool(const pm::inspect::ModalEntry&)> onFileDialog;
};

// Calls UpdateClockText directly for each mode and time, without timer or tick, and compares the
// whole text with its padding blanks.
TEST_F(ClockTest, EachModeBuildsItsText) {
    ASSERT_TRUE(Start());
    struct Case {
        BYTE mode;
        int day, hour, minute;
        const char* text;
    };
    // 9:05 on the 5th shows the padding of one-digit values, 22:30 on the 15th the two-digit
    // forms. The 12-hour clock turns 22:30 into 10:30 PM. A one-digit day gets a leading blank in
    // the international date (" 5 January") but not in the other ("January 5").
    const Case cases[] = {
        {ID_CLOCK_NONE, 5, 9, 5, ""},
        {ID_CLOCK_TIME, 5, 9, 5, " 9:05 AM  "},
        {ID_CLOCK_DATE, 5, 9, 5, "January 5, 1995  "},
        {ID_CLOCK_TIME_DATE, 5, 9, 5, " 9:05 AM   January 5, 1995  "},
        {ID_CLOCK_INTL_TIME, 5, 9, 5, " 9:05  "},
        {ID_CLOCK_INTL_DATE, 5, 9, 5, " 5 January 1995  "},
        {ID_CLOCK_INTL_TIME_DATE, 5, 9, 5, " 9:05  5 January 1995  "},
        {ID_CLOCK_NONE, 15, 22, 30, ""},
        {ID_CLOCK_TIME, 15, 22, 30, "10:30 PM  "},
        {ID_CLOCK_DATE, 15, 22, 30, "January 15, 1995  "},
        {ID_CLOCK_TIME_DATE, 15, 22, 30, "10:30 PM   January 15, 1995  "},
        {ID_CLOCK_INTL_TIME, 15, 22, 30, "22:30  "},
        {ID_CLOCK_INTL_DATE, 15, 22, 30, "15 January 1995  "},
        {ID_CLOCK_INTL_TIME_DATE, 15, 22, 30, "22:30  15 January 1995  "},
        // Midnight: the 12-hour clock says 12, the 24-hour clock blanks the zero.
        {ID_CLOCK_TIME, 5, 0, 5, "12:05 AM  "},
        {ID_CLOCK_INTL_TIME, 5, 0, 5, " 0:05  "},
        // No such mode: nothing shown.
        {ID_CLOCK_INTL_TIME_DATE + 1, 5, 9, 5, ""},
        {0, 5, 9, 5, ""},
    };
    for (const auto& c : cases) {
        barSettings.clockMode = c.mode;
        SetNow(1995, 1, c.day, c.hour, c.minute);
        // Without the marker, the cases that expect "" could pass on an item that was never
        // written.
        SetItemText(hwndBarMenu, "stale");
        UpdateClockText(hwndBarMenu);
        EXPECT_EQ(ItemText(hwndBarMenu), c.text) << "mode " << int(c.mode) << " on the " << c.day << " at " << c.hour
                                                 << ":" << c.minute;
    }
}

// The menu messages one UpdateClockText sends, each with whether updates were locked then.
std::vector<std::string> menuLog;
// The procedure the menu had before it was subclassed; RecordingMenuProc hands every message on to
// it.
PFNWP menuProc = nullptr;

// Locking and unlocking are both WinLockWindowUpdate calls, the second with a null window. Counted
// from a cleared draw log, 0 means not yet locked, 1 means locked and 2 means released again.
int LocksRecorded() {
    int n = 0;
    for (const auto& d : pm::headlessHost().drawLog())
        if (d.rfind("WinLockWindowUpdate(", 0) == 0) ++n;
    return n;
}

// Notes the three messages of interest before passing them on, so a line shows what the sender
// supplied and not what the menu made of it. The item structure and the text belong to the sender
// and are read only during the call.
MRESULT RecordingMenuProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    char line[160];
    const char* locked = LocksRecorded() == 1 ? "locked" : "unlocked";
    if (msg == MM_QUERYITEM) {
        std::snprintf(line, sizeof line, "MM_QUERYITEM %u sub=%u %s", SHORT1FROMMP(mp1), SHORT2FROMMP(mp1), locked);
        menuLog.push_back(line);
    } else if (msg == MM_SETITEM) {
        auto* mi = static_cast<PMENUITEM>(PVOIDFROMMP(mp2));
        std::snprintf(line, sizeof line, "MM_SETITEM %u style=0x%04x sub=%u %s", mi->id, mi->afStyle,
                      SHORT2FROMMP(mp1), locked);
        menuLog.push_back(line);
    } else if (msg == MM_SETITEMTEXT) {
        std::snprintf(line, sizeof line, "MM_SETITEMTEXT %u [%s] %s", SHORT1FROMMP(mp1),
                      static_cast<const char*>(PVOIDFROMMP(mp2)), locked);
        menuLog.push_back(line);
    }
    return menuProc(hwnd, msg, mp1, mp2);
}

// Subclasses the bar's menu to record the order of messages in one update, once as Warp and once
// not, and checks that every one of them falls between a single lock and its release.
TEST_F(ClockTest, WarpMakesTheItemPlainTextForTheChangeInsideOneLock) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(isWarp);
    barSettings.clockMode = ID_CLOCK_INTL_TIME;
    SetNow(1995, 1, 15, 22, 30);
    struct Case {
        bool warp;
        std::vector<std::string> expected;
    };
    const std::string item = std::to_string(ITEM_CLOCK);
    // On Warp the item is queried, its style reduced from 0x0301 to 0x0001, the text set, and the
    // style put back to 0x0301. Otherwise the text is set alone.
    const Case cases[] = {
        {true,
         {"MM_QUERYITEM " + item + " sub=1 locked", "MM_SETITEM " + item + " style=0x0001 sub=1 locked",
          "MM_SETITEMTEXT " + item + " [22:30  ] locked", "MM_SETITEM " + item + " style=0x0301 sub=1 locked"}},
        {false, {"MM_SETITEMTEXT " + item + " [22:30  ] locked"}},
    };
    for (const auto& c : cases) {
        isWarp = c.warp;
        menuLog.clear();
        // LocksRecorded counts from the start of the log, so a lock left from the previous case
        // would make the first message look locked or released wrongly.
        pm::headlessHost().clearDrawLog();
        menuProc = WinSubclassWindow(hwndBarMenu, RecordingMenuProc);
        UpdateClockText(hwndBarMenu);
        // Undone before the results are read, so the query below does not add to menuLog. Left in
        // place, the next round would get RecordingMenuProc back as the old procedure, and it
        // would call itself without end.
        WinSubclassWindow(hwndBarMenu, menuProc);
        EXPECT_EQ(menuLog, c.expected) << "warp " << c.warp;
        std::vector<std::string> locks;
        for (const auto& d : pm::headlessHost().drawLog())
            if (d.rfind("WinLockWindowUpdate(", 0) == 0) locks.push_back(d);
        std::vector<std::string> expectedLocks = {
            "WinLockWindowUpdate(hwnd=" + std::to_string(static_cast<long>(hwndBarMenu)) + ")",
            "WinLockWindowUpdate(hwnd=0)"};
        EXPECT_EQ(locks, expectedLocks);
        // Both ways must leave the item with the style it began with.
        MENUITEM mi;
        std::memset(&mi, 0, sizeof mi);
        ASSERT_TRUE(LONGFROMMR(WinSendMsg(hwndBarMenu, MM_QUERYITEM, MPFROM2SHORT(ITEM_CLOCK, TRUE), MPFROMP(&mi))));
        EXPECT_EQ(mi.afStyle, 0x0301);
    }
}

TEST_F(ClockTest, TimerFiresAtTheNextWholeMinuteThenEveryMinute) {
    // Set before Start, because the first period is worked out when the timer is started: from
    // 10:17:42 to 10:18:00 is 18 seconds, hence 18000 below.
    SetNow(1995, 1, 5, 10, 17, 42);
    ASSERT_TRUE(Start());
    barSettings.hourlyChime = 0;
    auto first = ClockTimer();
    EXPECT_EQ(first.periodMs, 18000u);
    EXPECT_EQ(clockTimerId, CLOCK_TIMER_ID);
    EXPECT_FALSE(timerRearmed);
    const struct {
        int minute;
        const char* text;
    } fires[] = {{18, "10:18 AM  "}, {19, "10:19 AM  "}, {20, "10:20 AM  "}};
    for (const auto& f : fires) {
        int64_t due = LocalMs(1995, 1, 5, 10, f.minute);
        ASSERT_EQ(ClockTimer().nextDueMs, due) << "minute " << f.minute;
        // One millisecond before the due time the old text must still stand; at the due time
        // itself the new one must be there.
        pm::headlessHost().setNowMs(due - 1);
        Pump();
        EXPECT_NE(ItemText(hwndBarMenu), f.text) << "fired early";
        pm::headlessHost().setNowMs(due);
        Pump();
        EXPECT_EQ(ItemText(hwndBarMenu), f.text);
        // The first fire replaces the short first period by the steady 60000 ms one and sets the
        // flag; later fires leave both as they are.
        EXPECT_TRUE(timerRearmed);
        EXPECT_EQ(ClockTimer().periodMs, 60000u);
    }
}

TEST_F(ClockTest, TicksRefreshDateOnlyModesOnTheHourAndNoneNever) {
    ASSERT_TRUE(Start());
    barSettings.hourlyChime = 0;
    struct Case {
        BYTE mode;
        int hour, minute;
        bool refreshed;
    };
    // A date alone is rewritten only at minute 0, so 10:17 leaves it and 11:00 refreshes it. Modes
    // that show the time are rewritten at 10:17 too, and the empty mode not even on the hour.
    const Case cases[] = {
        {ID_CLOCK_NONE, 10, 17, false},      {ID_CLOCK_NONE, 11, 0, false},
        {ID_CLOCK_DATE, 10, 17, false},      {ID_CLOCK_DATE, 11, 0, true},
        {ID_CLOCK_INTL_DATE, 10, 17, false}, {ID_CLOCK_INTL_DATE, 11, 0, true},
        {ID_CLOCK_TIME, 10, 17, true},       {ID_CLOCK_TIME_DATE, 10, 17, true},
        {ID_CLOCK_INTL_TIME, 10, 17, true},  {ID_CLOCK_INTL_TIME_DATE, 10, 17, true},
    };
    for (const auto& c : cases) {
        barSettings.clockMode = c.mode;
        SetNow(1995, 1, 5, c.hour, c.minute);
        SetItemText(hwndBarMenu, "stale");
        ClockTick();
        std::string text = ItemText(hwndBarMenu);
        if (c.refreshed) {
            EXPECT_NE(text, "stale") << "mode " << int(c.mode) << " at " << c.hour << ":" << c.minute;
            // Only the fact of a rewrite matters here; the exact texts are checked in
            // EachModeBuildsItsText.
            EXPECT_FALSE(text.empty());
        } else {
            EXPECT_EQ(text, "stale") << "mode " << int(c.mode) << " at " << c.hour << ":" << c.minute;
        }
    }
}

TEST_F(ClockTest, ChimePlaysOncePerHourAndRearmsAtHalfPast) {
    ASSERT_TRUE(Start());
    barSettings.clockMode = ID_CLOCK_NONE;
    SetString(&chimeFile, "C:\\SOUNDS\\BELL.WAV");
    struct Step {
        int hour, minute, second;
        BYTE chimeOn;
        size_t plays;
        bool flag;
    };
    // The steps build on each other: `plays` is a running total and the flag carries over.
    // 11:00:00 plays and sets the flag, which holds back a second play at 11:00:40; 11:30 clears
    // it, so 12:00 plays again. At 12:30 the flag is cleared even with the chime off, and 13:00
    // then stays silent.
    const Step steps[] = {
        {10, 59, 0, 1, 0, false}, {11, 0, 0, 1, 1, true},   {11, 0, 40, 1, 1, true}, {11, 1, 0, 1, 1, true},
        {11, 29, 0, 1, 1, true},  {11, 30, 0, 1, 1, false}, {11, 31, 0, 1, 1, false}, {12, 0, 0, 1, 2, true},
        {12, 30, 0, 0, 2, false}, {13, 0, 0, 0, 2, false},
    };
    for (const auto& s : steps) {
        barSettings.hourlyChime = s.chimeOn;
        SetNow(1995, 1, 5, s.hour, s.minute, s.second);
        ClockTick();
        EXPECT_EQ(Starts().size(), s.plays) << s.hour << ":" << s.minute << ":" << s.second;
        EXPECT_EQ(chimedThisHour, s.flag) << s.hour << ":" << s.minute << ":" << s.second;
    }
    // Stops the test here, as front() on an empty vector is undefined.
    ASSERT_FALSE(Starts().empty());
    // An OS/2 windowed session started with its window hidden, with nothing of an item's own.
    const pm::SessionRecord& r = Starts().front();
    EXPECT_EQ(r.via, "WinStartApp");
    EXPECT_EQ(r.request.executable.value_or("(none)"), "PLAYFILE.CMD");
    EXPECT_EQ(r.programFile.value_or("(none)"), "C:\\OS2\\PLAYFILE.CMD");
    EXPECT_EQ(r.request.parameters, " FILE=\"C:\\SOUNDS\\BELL.WAV\"");
    EXPECT_EQ(r.request.category, static_cast<ULONG>(PROG_WINDOWABLEVIO));
    EXPECT_EQ(r.request.state, static_cast<ULONG>(SWP_HIDE));
    EXPECT_EQ(r.request.options, 0u);
    EXPECT_EQ(r.request.title + r.request.directory, "");
    EXPECT_EQ(r.request.environment, std::vector<std::string>{});
    EXPECT_EQ(r.error, 0u);
    EXPECT_TRUE(MessageBoxes().empty());
}

TEST_F(ClockTest, PlayChimeGivesTheFocusBackAndKeepsThePathInOneArgument) {
    ASSERT_TRUE(Start());
    WinSetFocus(HWND_DESKTOP, hwndBarClient);
    ASSERT_EQ(WinQueryFocus(HWND_DESKTOP), hwndBarClient);
    const struct {
        const char* path;
        const char* arguments;
    } cases[] = {
        {"D:\\MY SOUNDS\\GONG.WAV", "FILE=\"D:\\MY SOUNDS\\GONG.WAV\""},
        // A quote cannot be in a file name; it must not end the argument early.
        {"D:\\A\" /X \"B.WAV", "FILE=\"D:\\A /X B.WAV\""},
        {"", "FILE=\"\""},
    };
    for (const auto& c : cases) {
        // The records pile up over the cases, so each case is measured against the count before
        // it.
        size_t before = Starts().size();
        PlayChime(c.path);
        ASSERT_EQ(Starts().size(), before + 1);
        // The launch puts one blank in front of the arguments. An empty path still launches, with
        // an empty quoted name.
        EXPECT_EQ(Starts().back().request.parameters, std::string(" ") + c.arguments);
        EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), hwndBarClient) << c.path;
    }
}

TEST_F(ClockTest, DialogShowsTheSettingsAndAClickChangesTheModeAtOnce) {
    SetNow(1995, 1, 5, 10, 17, 42);
    ASSERT_TRUE(Start());
    SetString(&chimeFile, "C:\\PELORUS\\CHIME.WAV");
    barSettings.hourlyChime = 1;
    // The first tick has made the timer a steady one; the click restarts it minute-aligned.
    pm::headlessHost().setNowMs(LocalMs(1995, 1, 5, 10, 18));
    Pump();
    ASSERT_TRUE(timerRearmed);
    // Twenty seconds past the minute, so that a restart that ignored the minute would show: a full
    // 60 seconds from here falls due at 10:19:20, not 10:19:00.
    pm::headlessHost().setNowMs(LocalMs(1995, 1, 5, 10, 18, 20));
    RunDialog([&](HWND dlg) -> bool {
        EXPECT_TRUE(Checked(dlg, ID_CLOCK_TIME));
        for (ULONG id : {ID_CLOCK_NONE, ID_CLOCK_DATE, ID_CLOCK_TIME_DATE, ID_CLOCK_INTL_TIME, ID_CLOCK_INTL_DATE,
                          ID_CLOCK_INTL_TIME_DATE})
            EXPECT_FALSE(Checked(dlg, id)) << id;
        EXPECT_TRUE(Checked(dlg, ID_PLAY_CHIME));
        EXPECT_EQ(DlgText(dlg, ID_CHIME_FILE), "C:\\PELORUS\\CHIME.WAV");
        struct Step {
            ULONG button;
            const char* text;
        };
        const Step steps[] = {{ID_CLOCK_DATE, "January 5, 1995  "},
                              {ID_CLOCK_NONE, ""},
                              {ID_CLOCK_INTL_TIME_DATE, "10:18  5 January 1995  "}};
        for (const auto& s : steps) {
            Click(dlg, s.button);
            // The radio buttons' ids double as the mode values, so the two can be compared
            // directly.
            EXPECT_EQ(barSettings.clockMode, s.button);
            EXPECT_EQ(ItemText(hwndBarMenu), s.text) << "after clicking " << s.button;
            // The steady timer begun at 10:18:00 would also be due at 10:19:00, so it is the
            // cleared flag that proves the click restarted it.
            EXPECT_FALSE(timerRearmed);
            EXPECT_EQ(ClockTimer().nextDueMs, LocalMs(1995, 1, 5, 10, 19));
        }
        return false;
    });
    EXPECT_EQ(barSettings.clockMode, ID_CLOCK_INTL_TIME_DATE);
}

TEST_F(ClockTest, EveryWayOutStoresTheSettingsWithoutCommas) {
    struct Case {
        const char* how;
        std::function<void(HWND)> end;
    };
    const Case cases[] = {
        {"OK", [](HWND dlg) { Click(dlg, DID_OK); }},
        {"Escape", [](HWND dlg) { Key(dlg, VK_ESC, 0x1b); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // The bar started in the first round serves the second as well. The settings below are set
        // anew each time because the round before has changed them.
        if (hwndBarClient == NULLHANDLE) {
            ASSERT_TRUE(Start());
        }
        barSettings.clockMode = ID_CLOCK_TIME;
        barSettings.hourlyChime = 1;
        SetString(&chimeFile, "C:\\PELORUS\\CHIME.WAV");
        // Forced to true so that finding it false after the dialog shows that the dismissal
        // restarted the timer.
        timerRearmed = true;
        RunDialog([&](HWND dlg) -> bool {
            // Checked without a notification: only the dismissal stores it.
            WinCheckButton(dlg, ID_CLOCK_TIME, 0);
            WinCheckButton(dlg, ID_CLOCK_INTL_DATE, 1);
            WinCheckButton(dlg, ID_PLAY_CHIME, 0);
            // Commas in both the directory and the file name: each is dropped and the rest closes
            // up, giving D:\WAVS\AB.WAV.
            WinSetDlgItemText(dlg, ID_CHIME_FILE, "D:\\WAV,S\\A,B.WAV");
            c.end(dlg);
            // The body has already ended the dialog, so RunDialog must not post an OK of its own.
            return true;
        });
        EXPECT_EQ(barSettings.clockMode, ID_CLOCK_INTL_DATE);
        EXPECT_EQ(barSettings.hourlyChime, 0);
        EXPECT_STREQ(SettingText(chimeFile), "D:\\WAVS\\AB.WAV");
        EXPECT_FALSE(timerRearmed);
    }
}

TEST_F(ClockTest, FindWavFileChoosesOrLeavesEverythingAsItWas) {
    WriteFile("D:\\SOUNDS\\BELL.WAV", "RIFF");
    struct Case {
        bool choose;
        const char* chime;
        const char* field;  // the shared file dialog's name afterwards
    };
    // The shared name ends as the bare directory in both cases: neither the *.WAV pattern nor the
    // chosen file may remain in it.
    const Case cases[] = {
        {false, "C:\\PELORUS\\CHIME.WAV", "D:\\SOUNDS\\"},
        {true, "D:\\SOUNDS\\BELL.WAV", "D:\\SOUNDS\\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choose ? "chosen" : "cancelled");
        if (hwndBarClient == NULLHANDLE) {
            ASSERT_TRUE(Start());
        }
        SetString(&chimeFile, "C:\\PELORUS\\CHIME.WAV");
        std::strcpy(fileDialog.szFullFile, "D:\\SOUNDS\\");
        std::string startField, title;
        HWND owner = 0;
        // Refers to locals of this round, so it is cleared again before they go out of scope.
        onFileDialog = [&](const pm::inspect::ModalEntry& m) {
            title = m.title;
            pm::inspect::WindowInfo info;
            pm::inspect::windowInfo(m.hwnd, info);
            owner = info.owner;
            char text[CCHMAXPATH] = {0};
            WinQueryDlgItemText(m.hwnd, DID_FILENAME_ED, sizeof text, text);
            startField = text;
            if (!c.choose) return false;  // the driver cancels it
            WinSetDlgItemText(m.hwnd, DID_FILENAME_ED, "D:\\SOUNDS\\BELL.WAV");
            WinPostMsg(m.hwnd, WM_COMMAND, MPFROMSHORT(DID_OK), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
            return true;
        };
        RunDialog([&](HWND dlg) -> bool {
            // The file dialog opens and closes inside this click, with onFileDialog called
            // meanwhile, so its title, owner and starting name are filled in when the next line
            // reads them.
            Click(dlg, ID_FIND_WAV);
            EXPECT_EQ(title, "Find a Chime (*.WAV) File");
            EXPECT_EQ(owner, dlg);
            EXPECT_EQ(startField, "D:\\SOUNDS\\*.WAV");
            EXPECT_EQ(DlgText(dlg, ID_CHIME_FILE), c.chime);
            EXPECT_STREQ(SettingText(chimeFile), c.chime);
            EXPECT_STREQ(fileDialog.szFullFile, c.field);
            return false;
        });
        onFileDialog = nullptr;
        // Checked again because the OK that ends the dialog stores the field once more.
        EXPECT_STREQ(SettingText(chimeFile), c.chime);
        EXPECT_STREQ(fileDialog.szFullFile, c.field);
    }
}

TEST_F(ClockTest, TestChimePlaysTheTypedFileAndStoresNothing) {
    ASSERT_TRUE(Start());
    SetString(&chimeFile, "C:\\PELORUS\\CHIME.WAV");
    RunDialog([&](HWND dlg) -> bool {
        WinSetDlgItemText(dlg, ID_CHIME_FILE, "D:\\TRY.WAV");
        Click(dlg, ID_TEST_CHIME);
        EXPECT_EQ(Starts().size(), 1u);
        // EXPECT does not stop the body, and ASSERT cannot be used in a lambda that returns a
        // value, so the index needs its own guard.
        if (!Starts().empty()) {
            EXPECT_EQ(Starts()[0].request.parameters, " FILE=\"D:\\TRY.WAV\"");
        }
        // The typed name is played straight from the field; the stored one must not have moved.
        EXPECT_STREQ(SettingText(chimeFile), "C:\\PELORUS\\CHIME.WAV");
        EXPECT_TRUE(pm::inspect::modalStack().size() == 1) << "the test closed the dialog";
        WinSetDlgItemText(dlg, ID_CHIME_FILE, "C:\\PELORUS\\CHIME.WAV");
        return false;
    });
}

}  // namespace
}  // namespace shelltest
