// lockup_test.cpp: the System Administrator Options dialog and the lock-up screen.
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/globals.h"
#include "hook/hookmodule.h"
#include "hosts/headless/headless_host.h"
#include "menus/menuclas.h"
#include "menus/settings.h"
#include "options/passwords.h"
#include "pm/input.h"
#include "pm/world.h"
#include "protection_fixture.h"
#include "resources/ids.h"
#include "resources/resources.h"
#include "shell/barclient.h"
#include "shell/hook.h"
#include "shell/menubar.h"
#include "testing/testing.h"
#include "workareas/engine.h"

namespace protectiontest {
namespace {

// Works the administrator options dialog and the lock screen from inside their own modal loops. A
// test queues its steps and then makes a call that blocks, such as WinDlgBox, OptionsGate or
// LockUp; each time the open dialog waits, onDialog takes the next step, and the last one has to
// close the dialog. What a step posts is handled after it returns, so its effect is checked in a
// later step or after the blocking call. Settings, the administrator password and the simulated
// world are globals, which the tests set before they start and read afterwards.
bool Visible(HWND hwnd) { return WinIsWindowVisible(hwnd) != 0; }

std::string StateOf(HWND hwnd) {
    pm::inspect::WindowInfo info;
    pm::inspect::windowInfo(hwnd, info);
    return info.state;
}

// Takes the text from the inspection layer, which for the password field must not give back what
// was typed.
std::string TextOf(HWND hwnd) {
    pm::inspect::WindowInfo info;
    pm::inspect::windowInfo(hwnd, info);
    return info.text;
}

// The click is sent, so whatever the button starts, further prompts included, is over when this
// returns.
void Click(HWND dlg, ULONG id) { WinSendMsg(WinWindowFromID(dlg, id), BM_CLICK, MPFROMSHORT(FALSE), MPVOID); }

// ---- System Administrator Options -------------------------------------------------------------

class SysAdminTest : public ProtectionTest {
protected:
    // Steps run one per wait of the dialog (template 12), each on the open dialog.
    void dialogSteps(std::vector<std::function<void(HWND)>> steps) {
        // The queue is held by a shared pointer because the handler outlives this call, and copies
        // of the handler must all draw from the same queue.
        auto queue = std::make_shared<std::deque<std::function<void(HWND)>>>(steps.begin(), steps.end());
        onDialog = [queue](const pm::inspect::ModalEntry& top) {
            ASSERT_EQ(top.templateId, static_cast<LONG>(IDD_SYSADMIN));
            if (queue->empty()) {
                ADD_FAILURE() << "the dialog is still open after the last step";
                // Without this the blocking WinDlgBox would never return. The 99 cannot be
                // mistaken for the 1 that OK gives.
                WinDismissDlg(top.hwnd, 99);
                return;
            }
            // The step leaves the queue before it runs, so a wait inside it would go on to the
            // next step and not repeat this one.
            auto step = queue->front();
            queue->pop_front();
            step(top.hwnd);
        };
    }
};

// The second, third and fourth steps can run only if the dialog survived the attempt to close it
// made by the step before. The test therefore fails if Escape, WM_CLOSE or a cancel command ends
// it.
TEST_F(SysAdminTest, ShowsTheSwitchIgnoresEscapeAndCloseAndOnlyOkStoresIt) {
    barSettings.adminProtect = 1;
    // Filled in by the first step, since the window no longer exists when the position is checked.
    LONG x = -1, y = -1, cx = 0, cy = 0;
    dialogSteps({
        [&](HWND dlg) {
            EXPECT_EQ(WinQueryButtonCheckstate(dlg, ID_ADMIN_PROTECT), 1u);
            SWP swp;
            WinQueryWindowPos(dlg, &swp);
            x = swp.x, y = swp.y, cx = swp.cx, cy = swp.cy;
            Click(dlg, ID_ADMIN_PROTECT);
            pressEscape();
        },
        [&](HWND dlg) {
            EXPECT_EQ(barSettings.adminProtect, 1) << "nothing is stored before OK";
            WinPostMsg(dlg, WM_CLOSE, MPVOID, MPVOID);
        },
        [&](HWND dlg) {
            WinPostMsg(dlg, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
            // A command from a control that has no action must not close the dialog either.
            WinPostMsg(dlg, WM_COMMAND, MPFROMSHORT(ID_ADMIN_LABEL), MPFROM2SHORT(CMDSRC_OTHER, 0));
        },
        [&](HWND dlg) {
            // The box went from 1 to 0 in the first step, and none of the ignored attempts may
            // have reset it.
            EXPECT_EQ(WinQueryButtonCheckstate(dlg, ID_ADMIN_PROTECT), 0u);
            pressEnter();
        },
    });
    ULONG result = WinDlgBox(HWND_DESKTOP, hwndBarClient, SysAdminDlgProc, NULLHANDLE, IDD_SYSADMIN, nullptr);
    EXPECT_EQ(result, 1u);
    EXPECT_EQ(barSettings.adminProtect, 0);
    // Centred: a dialog 300 wide on a screen of 640 would start at 170.
    EXPECT_EQ(x, (cxScreen - cx) / 2);
    EXPECT_EQ(y, (cyScreen - cy) / 2);
}

TEST_F(SysAdminTest, ThroughTheGateItAsksFirstAndChangesThePasswordWithoutTheOldOne) {
    barSettings.adminProtect = 1;
    SetString(&adminPassword, "Secret");
    // Prompts use these up in order: the gate takes the first, and changing the password takes the
    // new one and its repetition. The old password is not asked for a second time.
    answers = {{"Secret"}, {"New1"}, {"New1"}};
    dialogSteps({
        [&](HWND dlg) {
            EXPECT_EQ(prompts.size(), 1u) << "the gate asked for the current password";
            Click(dlg, ID_ADMIN_CHANGE_PASSWORD);
            // One prompt from the gate and two from the change, all finished within the click.
            EXPECT_EQ(prompts.size(), 3u);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].title, "Set Password");
        },
        [&](HWND dlg) { Click(dlg, DID_OK); },
    });
    OptionsGate(SysAdminDlgProc, hwndBarClient, IDD_SYSADMIN);
    ASSERT_EQ(prompts.size(), 3u);
    EXPECT_EQ(prompts[0].title, "System Administrator Password Protection");
    EXPECT_EQ(prompts[1].title, "Change System Administrator Password");
    EXPECT_EQ(barSettings.adminProtect, 1);
    // The password is kept as a record and not as text, so it is tested with VerifyPassword and
    // not by comparing strings.
    ASSERT_TRUE(IsPasswordRecord(adminPassword));
    EXPECT_TRUE(VerifyPassword("New1", adminPassword));
}

// ---- the lock-up ---------------------------------------------------------------------------

constexpr LONG kOldBackground = 0x123456;

// Adds an application window for each state that a lock must give back: normal, hidden, minimized
// and maximized. The settings are fixed here so that the bar and the selector are expected back
// after unlocking, unless a test changes them.
class LockUpTest : public ProtectionTest {
protected:
    void SetUp() override {
        ProtectionTest::SetUp();
        barSettings.workAreasEnabled = 1;
        barSettings.showSelector = 1;
        barSettings.hidePrimaryMenu = 0;
        // Starts as false so that finding it true afterwards shows that locking and unlocking set
        // it.
        launchMode = false;
        // Any colour but black would do; the lock screen's background is 0, and the old value must
        // return.
        WinSetSysColors(HWND_DESKTOP, 0, LCOLF_CONSECRGB, SYSCLR_BACKGROUND, 1, &kOldBackground);
        // Puts the bar on the system's switch list as a jumpable entry, like the window of any
        // running program.
        SWCNTRL bar{};
        bar.hwnd = hwndBarFrame;
        bar.idProcess = pm::inspect::ownPid();
        bar.uchVisibility = SWL_VISIBLE;
        bar.fbJump = SWL_JUMPABLE;
        std::strcpy(bar.szSwtitle, "Pelorus");
        WinAddSwitchEntry(&bar);
        // Position and size are compared again after the unlock, so these numbers and the ones
        // expected there belong together.
        normal = pm::headlessHost().openApp({.title = "Editor", .x = 10, .y = 20, .cx = 300, .cy = 200});
        hidden = pm::headlessHost().openApp({.title = "Hidden", .visible = false});
        minimized = pm::headlessHost().openApp({.title = "Small", .state = "minimized"});
        maximized = pm::headlessHost().openApp({.title = "Big", .state = "maximized"});
        // The test port's own windows do not exist here; the lock dialog is the only other one.
    }

    // Steps run one per wait of the lock dialog, each on the open dialog.
    void lockSteps(std::vector<std::function<void(const pm::inspect::ModalEntry&)>> steps) {
        auto queue = std::make_shared<std::deque<std::function<void(const pm::inspect::ModalEntry&)>>>(steps.begin(),
                                                                                                      steps.end());
        onDialog = [queue](const pm::inspect::ModalEntry& top) {
            ASSERT_EQ(top.templateId, static_cast<LONG>(IDD_LOCKED));
            if (queue->empty()) {
                // A lock that never opens would hang the test: fail instead.
                ADD_FAILURE() << "the screen is still locked after the last step";
                // Dismissing the box would not help here, because the lock puts it up again; the
                // exception is what gets out of the loop.
                throw pm::IdleWithoutDriver{};
            }
            auto step = queue->front();
            queue->pop_front();
            step(top);
        };
    }

    void typeAndEnter(const std::string& text) {
        typeText(text);
        pressEnter();
    }

    HWND normal = 0, hidden = 0, minimized = 0, maximized = 0;
};

TEST_F(LockUpTest, HidesEverythingBlacksOutAndRestoresEachWindowAsItWas) {
    SetString(&adminPassword, "Secret");
    // Later checks count from this number, so only beeps made during the lock matter.
    ULONG alarmsBefore = static_cast<ULONG>(pm::world().alarms.size());
    lockSteps({
        [&](const pm::inspect::ModalEntry& top) {
            EXPECT_EQ(top.title, "Pelorus -- Locked!");
            EXPECT_NE(top.style & FS_SYSMODAL, 0u) << "system modal";
            pm::inspect::WindowInfo info;
            pm::inspect::windowInfo(top.hwnd, info);
            // The box belongs to the desktop and not to the bar, which is hidden at this moment.
            EXPECT_EQ(info.owner, HWND_DESKTOP);
            EXPECT_EQ(info.parent, HWND_DESKTOP);
            EXPECT_EQ(info.x, (cxScreen - info.cx) / 2);
            EXPECT_EQ(info.y, (cyScreen - info.cy) / 2);
            for (HWND h : {hwndBarFrame, hwndSelector, normal, hidden, minimized, maximized})
                EXPECT_FALSE(Visible(h)) << TextOf(h) << " is hidden while locked";
            EXPECT_EQ(WinQuerySysColor(HWND_DESKTOP, SYSCLR_BACKGROUND, 0), 0);
            bool timer = false;
            // Window, id and period must all match, so another timer cannot pass for the lock's.
            for (const auto& t : pm::inspect::timers())
                if (t.hwnd == top.hwnd && t.id == LOCK_TIMER_ID && t.periodMs == LOCK_MOVE_INTERVAL) timer = true;
            EXPECT_TRUE(timer) << "the lock timer every 5 minutes";
            HWND entry = WinWindowFromID(top.hwnd, ID_LOCK_ENTRY);
            EXPECT_EQ(LONGFROMMR(WinSendMsg(entry, EM_QUERYTEXTLIMIT, MPVOID, MPVOID)), PASSWORD_LIMIT);
            pm::inspect::WindowInfo entryInfo;
            pm::inspect::windowInfo(entry, entryInfo);
            EXPECT_NE(entryInfo.style & ES_UNREADABLE, 0u);
            EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), entry);
            // One letter short of the password, to make the first wrong attempt.
            typeText("Secre");
            EXPECT_EQ(TextOf(entry).find("Secre"), std::string::npos) << "shown as " << TextOf(entry);
            pressEnter();
            // Read within the same step: typed text and Enter have been handled by the time
            // pressEnter returns.
            EXPECT_EQ(pm::world().alarms.size(), alarmsBefore + 1);
            EXPECT_EQ(pm::world().alarms.back(), static_cast<ULONG>(WA_ERROR));
            EXPECT_EQ(TextOf(entry), "") << "the field is emptied";
            // The focus must stay in the emptied field, or the next attempt would be typed into
            // nothing.
            EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), entry);
            pressEscape();
        },
        [&](const pm::inspect::ModalEntry& top) {
            WinPostMsg(top.hwnd, WM_CLOSE, MPVOID, MPVOID);
            WinPostMsg(top.hwnd, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, 0));
        },
        [&](const pm::inspect::ModalEntry& top) {
            // Sent straight to the dialog and not queued, so this tries its procedure, not its
            // message loop. The attempt after it is wrong only by its small s, which shows that
            // case counts.
            WinSendMsg(top.hwnd, WM_QUIT, MPVOID, MPVOID);
            typeAndEnter("secret");
        },
        [&](const pm::inspect::ModalEntry&) { typeAndEnter("Secret"); },
    });

    // Blocks until the fourth step types the right password; everything below sees the desktop
    // after the unlock.
    LockUp();

    EXPECT_TRUE(Visible(normal));
    EXPECT_EQ(StateOf(normal), "normal");
    SWP swp;
    WinQueryWindowPos(normal, &swp);
    EXPECT_EQ(swp.x, 10);
    EXPECT_EQ(swp.y, 20);
    EXPECT_EQ(swp.cx, 300);
    EXPECT_FALSE(Visible(hidden)) << "hidden before, hidden after";
    EXPECT_TRUE(Visible(minimized));
    EXPECT_EQ(StateOf(minimized), "minimized");
    EXPECT_TRUE(Visible(maximized));
    EXPECT_EQ(StateOf(maximized), "maximized");
    EXPECT_TRUE(Visible(hwndBarFrame));
    EXPECT_TRUE(Visible(hwndSelector));
    EXPECT_EQ(barSettings.showSelector, 1);
    EXPECT_EQ(WinQuerySysColor(HWND_DESKTOP, SYSCLR_BACKGROUND, 0), kOldBackground);
    EXPECT_TRUE(launchMode);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), hwndBarFrame) << "switched back to the bar";
    // "Secre" and "secret" make the two beeps; Escape, the close, the cancel and the quit make
    // none.
    EXPECT_EQ(pm::world().alarms.size(), alarmsBefore + 2) << "one beep per wrong password";
    for (const auto& t : pm::inspect::timers()) EXPECT_NE(t.id, LOCK_TIMER_ID) << "the move timer stopped";
    QMSG q;
    // The refresh is posted to the bar and still waits in the queue, as no loop has run since the
    // unlock.
    ASSERT_TRUE(WinPeekMsg(hab, &q, hwndBarClient, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(LONGFROMMP(q.mp1), CMD_REFRESH);
    EXPECT_TRUE(answers.empty());
}

TEST_F(LockUpTest, AQuitWhileLockedDoesNotUnlockAndIsHandedOnAfterwards) {
    SetString(&adminPassword, "Secret");
    lockSteps({
        [&](const pm::inspect::ModalEntry&) { WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID); },
        [&](const pm::inspect::ModalEntry&) {
            for (HWND h : {hwndBarFrame, normal}) EXPECT_FALSE(Visible(h)) << "still locked";
            typeAndEnter("Secret");
        },
    });
    LockUp();
    EXPECT_TRUE(Visible(normal));
    QMSG q;
    // The lock's loop had to take the quit out in order to go on, so it must be posted again for
    // the program's own loop to end.
    EXPECT_TRUE(WinPeekMsg(hab, &q, NULLHANDLE, WM_QUIT, WM_QUIT, PM_NOREMOVE)) << "the quit was kept";
    EXPECT_EQ(q.msg, static_cast<ULONG>(WM_QUIT));
}

TEST_F(LockUpTest, OnlyThePasswordEndsTheLock) {
    SetString(&adminPassword, "Secret");
    // Stays false if the last step is never reached, so a lock that opened early fails the test.
    bool stillLocked = false;
    lockSteps({
        [&](const pm::inspect::ModalEntry& top) {
            // Commands the box has no use for would end a dialog in the default processing.
            const USHORT unused[] = {ID_LOCK_LABEL, ID_LOCK_ENTRY, DID_ERROR, 0x7FFF};
            for (USHORT id : unused)
                WinPostMsg(top.hwnd, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_OTHER, 0));
        },
        [&](const pm::inspect::ModalEntry& top) {
            EXPECT_FALSE(Visible(normal));
            // Even the result DID_OK must not count as an unlock. The box has to come back, and
            // the next step uses the handle it is given then, which may be a new one.
            WinDismissDlg(top.hwnd, DID_OK);  // a dismissal that did not come from the password
        },
        [&](const pm::inspect::ModalEntry& top) {
            stillLocked = Visible(top.hwnd) && !Visible(normal) && !Visible(hwndBarFrame);
            typeAndEnter("Secret");
        },
    });
    LockUp();
    EXPECT_TRUE(stillLocked) << "the box came back and every window stayed hidden";
    EXPECT_TRUE(Visible(normal));
    EXPECT_TRUE(answers.empty());
}

// Moves are forecast by drawing from the same random sequence in advance: four numbers, an x and a
// y for each of two moves. This works only while nothing else calls rand during the lock.
TEST_F(LockUpTest, TheBoxJumpsEveryFiveMinutesAndStaysOnTheScreen) {
    SetString(&adminPassword, "");
    LONG cx = 0, cy = 0;
    std::vector<POINTL> places;
    int expected[4];
    lockSteps({
        [&](const pm::inspect::ModalEntry& top) {
            SWP swp;
            WinQueryWindowPos(top.hwnd, &swp);
            cx = swp.cx, cy = swp.cy;
            std::srand(77);
            for (int& e : expected) e = std::rand();
            // Seeding again rewinds the sequence, so the first move draws the very numbers just
            // noted.
            std::srand(77);
            // Moving the simulated clock on by one interval makes the timer due without any real
            // waiting.
            pm::headlessHost().setNowMs(pm::headlessHost().nowMs() + LOCK_MOVE_INTERVAL);
        },
        [&](const pm::inspect::ModalEntry& top) {
            SWP swp;
            WinQueryWindowPos(top.hwnd, &swp);
            places.push_back({swp.x, swp.y});
            pm::headlessHost().setNowMs(pm::headlessHost().nowMs() + LOCK_MOVE_INTERVAL);
        },
        [&](const pm::inspect::ModalEntry& top) {
            SWP swp;
            WinQueryWindowPos(top.hwnd, &swp);
            places.push_back({swp.x, swp.y});
            EXPECT_EQ(swp.cx, cx) << "moved, not resized";
            pressEnter();  // no administrator password: the empty field unlocks
        },
    });
    LockUp();
    ASSERT_EQ(places.size(), 2u);
    // The remainder keeps the whole box on the screen: with a screen 640 wide and a box of 240, x
    // runs from 0 to 399, so the right edge is at most 639.
    EXPECT_EQ(places[0].x, expected[0] % (cxScreen - cx));
    EXPECT_EQ(places[0].y, expected[1] % (cyScreen - cy));
    EXPECT_EQ(places[1].x, expected[2] % (cxScreen - cx));
    EXPECT_EQ(places[1].y, expected[3] % (cyScreen - cy));
    for (const POINTL& p : places) {
        EXPECT_GE(p.x, 0);
        EXPECT_GE(p.y, 0);
        EXPECT_LE(p.x + cx, cxScreen);
        EXPECT_LE(p.y + cy, cyScreen);
    }
}

TEST_F(LockUpTest, IsKnownWhileUpAndALockUpInsideItAddsNothing) {
    SetString(&adminPassword, "");
    int locks = 0;
    EXPECT_FALSE(LockUpActive());
    lockSteps({[&](const pm::inspect::ModalEntry&) {
        // Counts the boxes that were really opened. A second one would also find the queue empty
        // and fail in onDialog.
        ++locks;
        EXPECT_TRUE(LockUpActive());
        LockUp();  // returns at once: no second box, nothing restored early
        EXPECT_FALSE(Visible(normal));
        // The inner call must not clear the mark of the outer lock when it returns.
        EXPECT_TRUE(LockUpActive());
        pressEnter();
    }});
    LockUp();
    EXPECT_EQ(locks, 1);
    EXPECT_FALSE(LockUpActive());
    EXPECT_TRUE(Visible(normal));
}

TEST_F(LockUpTest, TheHooksGesturesOpenNoMenuOverTheLockScreen) {
    SetString(&adminPassword, "");
    // Switched on so that this setting cannot be the reason why no menu opens.
    barSettings.popupOverAnyWindow = 1;
    lockSteps({[&](const pm::inspect::ModalEntry&) {
        // The commands go straight to the bar's procedure, so their effect is complete before the
        // check.
        for (ULONG command : {CMD_POPUP, CMD_TASKS_POPUP, CMD_WINDOWLIST})
            BarClientProc(hwndBarClient, WM_COMMAND, MPFROMLONG(command), MPFROMHWND(hwndDesktop));
        EXPECT_EQ(hwndPopupMenu, NULLHANDLE);
        // Nor do the area hot keys and edge switching change the area behind it.
        int areaBefore = currentArea;
        // Both switches are turned on again so that only the lock can be what stops the area
        // change.
        barSettings.workAreasEnabled = 1;
        barSettings.edgeSwitch = 1;
        BarClientProc(hwndBarClient, WM_COMMAND, MPFROMLONG(CMD_AREA_FIRST + 4), MPVOID);
        // The left edge of the screen is where edge switching would act.
        WinSetPointerPos(HWND_DESKTOP, 0, 300);
        BarClientProc(hwndBarClient, WM_COMMAND, MPFROMLONG(CMD_POINTER), MPVOID);
        EXPECT_EQ(currentArea, areaBefore);
        pressEnter();
    }});
    LockUp();
    EXPECT_EQ(hwndPopupMenu, NULLHANDLE);
    // Unlocked, the same gesture opens the pop-up again.
    BarClientProc(hwndBarClient, WM_COMMAND, MPFROMLONG(CMD_TASKS_POPUP), MPVOID);
    // Shows that the gesture works at all, without which the checks above would prove little.
    EXPECT_NE(hwndPopupMenu, NULLHANDLE);
}

// The hook library acts on Ctrl+Space itself (the bar comes to the front with the focus), not
// through a bar command; behind the lock screen it must leave the focus in the lock box, or the
// password typed next would reach nothing.
TEST_F(LockUpTest, TheHooksFocusKeyLeavesTheFocusInTheLockBox) {
    SetString(&adminPassword, "Secret");
    // The real hook module is needed here, as the behaviour under test lies in the library and not
    // in the bar.
    pelorushook::registerModule();
    ASSERT_EQ(HookInit(hwndBarFrame, hwndSelector, false), 0u);
    HookSetBar(1, barHeight, 0, 1, WM_CHORD, 1);
    HookSetKeys(barSettings.hotKeys);
    // Ctrl+Space as the keyboard gives it: down and up, to whichever window has the focus.
    auto ctrlSpace = [] {
        pm::input::KeyEvent k;
        k.ch = ' ';
        k.flags = KC_CHAR | KC_CTRL;
        pm::input::key(k);
        k.down = false;
        pm::input::key(k);
    };
    // Kept outside the steps, because the second one compares the focus with the field found by
    // the first.
    HWND entry = NULLHANDLE;
    lockSteps({
        [&](const pm::inspect::ModalEntry& top) {
            entry = WinWindowFromID(top.hwnd, ID_LOCK_ENTRY);
            ASSERT_EQ(WinQueryFocus(HWND_DESKTOP), entry);
            ctrlSpace();  // read by the lock dialog's loop once this step returns
        },
        [&](const pm::inspect::ModalEntry& top) {
            EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), entry) << "the focus left the lock box";
            EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), top.hwnd);
            typeAndEnter("Secret");
        },
    });
    LockUp();
    EXPECT_FALSE(LockUpActive());
    // Unlocked, the key brings the bar forward with the focus again.
    WinSetFocus(HWND_DESKTOP, normal);
    ctrlSpace();
    // No dialog loop is running any more, so the queued key has to be pumped through by hand.
    pm::testing::pumpUntilEmpty();
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), hwndBarFrame);
    // Ends what HookInit began, so that the hook does not stay active after this test.
    HookTerm();
}

TEST_F(LockUpTest, AProgramThatEndsWhileLockedDoesNotKeepTheOthersHidden) {
    SetString(&adminPassword, "");
    pm::inspect::WindowInfo info;
    // The process id is read before the lock, while the window surely exists.
    pm::inspect::windowInfo(normal, info);
    lockSteps({[&](const pm::inspect::ModalEntry&) {
        EXPECT_TRUE(pm::headlessHost().endProgram(info.pid));
        pressEnter();
    }});
    LockUp();
    // One of the windows to be restored is gone by now. The unlock has to pass over it and still
    // show the others.
    EXPECT_FALSE(WinIsWindow(hab, normal));
    EXPECT_TRUE(Visible(minimized));
    EXPECT_TRUE(Visible(maximized));
    EXPECT_TRUE(Visible(hwndBarFrame));
}

TEST_F(LockUpTest, WithoutAPasswordOnlyTheEmptyFieldUnlocks) {
    SetString(&adminPassword, "");
    ULONG alarmsBefore = static_cast<ULONG>(pm::world().alarms.size());
    lockSteps({
        [&](const pm::inspect::ModalEntry&) { typeAndEnter("x"); },
        [&](const pm::inspect::ModalEntry&) {
            EXPECT_EQ(pm::world().alarms.size(), alarmsBefore + 1);
            pressEnter();
        },
    });
    LockUp();
    EXPECT_TRUE(Visible(normal));
}

TEST_F(LockUpTest, ACommaIsDroppedAndTwelveCharactersUnlock) {
    // The limit cuts the 13 typed letters to the 12 stored ones, and commas are left out of the
    // comparison, so "a,b" and ",ab," both count as "ab".
    struct Case {
        const char* stored;
        const char* typed;
    } cases[] = {
        {"abcdefghijkl", "abcdefghijklm"},  // the 13th character cannot be typed
        {"ab", "a,b"},
        {"ab", ",ab,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " typed as " + c.typed);
        SetString(&adminPassword, c.stored);
        // Steps are used up by a lock, so each round has to queue its own.
        lockSteps({[&](const pm::inspect::ModalEntry& top) {
            typeText(c.typed);
            EXPECT_LE(TextOf(WinWindowFromID(top.hwnd, ID_LOCK_ENTRY)).size(), PASSWORD_LIMIT);
            pressEnter();
        }});
        LockUp();
        EXPECT_TRUE(Visible(normal));
    }
}

TEST_F(LockUpTest, UnlocksWithTheAdministratorPasswordOfARecord) {
    // One byte more than the record, for the closing zero.
    char record[PASSWORD_RECORD_LENGTH + 1];
    ASSERT_TRUE(MakePasswordRecord("ab", 2, record));
    SetString(&adminPassword, record);
    // "AB" fails because case counts with a record too; "a,b" then matches "ab" once the comma is
    // dropped.
    lockSteps({
        [&](const pm::inspect::ModalEntry&) { typeAndEnter("AB"); },
        [&](const pm::inspect::ModalEntry&) { typeAndEnter("a,b"); },
    });
    LockUp();
    EXPECT_TRUE(Visible(normal));
    // An absolute count, so the test relies on starting with no alarms.
    EXPECT_EQ(pm::world().alarms.size(), 1u);
}

TEST_F(LockUpTest, AnAdministratorPasswordSetWithACommaMatchesWithOrWithoutItAndIsNeverShown) {
    // Emptied before the password is first typed, so everything drawn from then on is searched
    // below.
    pm::headlessHost().clearDrawLog();
    // The new password and its repetition.
    answers = {{"Qz,7k"}, {"Qz,7k"}};
    SetPassword(PasswordKind::Administrator, nullptr);
    ASSERT_TRUE(IsPasswordRecord(adminPassword)) << adminPassword;

    barSettings.adminProtect = 1;
    // One answer for each of the two checks below, without the comma and with it.
    answers = {{"Qz7k"}, {"Qz,7k"}};
    EXPECT_TRUE(AdminCheck());
    EXPECT_TRUE(AdminCheck());

    std::vector<std::string> shown;
    for (const char* typed : {"Qz7k", "Qz,7k"}) {
        SCOPED_TRACE(typed);
        lockSteps({[&](const pm::inspect::ModalEntry&) {
            typeText(typed);
            // Collected after typing and before Enter, while the field still holds the password.
            for (HWND h : pm::inspect::windows(HWND_DESKTOP)) shown.push_back(TextOf(h));
            pressEnter();
        }});
        LockUp();
        EXPECT_TRUE(Visible(normal));
    }
    // Setting the password showed this one box; a failed check would have added another.
    ASSERT_EQ(boxes.size(), 1u) << "only the thank-you: every check matched";
    EXPECT_TRUE(pm::world().alarms.empty());
    for (const ShownPrompt& p : prompts) shown.push_back(p.shownAfterTyping);
    for (const std::string& d : pm::headlessHost().drawLog()) shown.push_back(d);
    for (const std::string& text : shown) {
        // The two halves are looked for separately, so a leak is found whether or not the comma
        // was kept.
        EXPECT_EQ(text.find("Qz"), std::string::npos) << text;
        EXPECT_EQ(text.find("7k"), std::string::npos) << text;
    }
}

TEST_F(LockUpTest, AHiddenPrimaryMenuStaysHidden) {
    barSettings.hidePrimaryMenu = 1;
    barSettings.workAreasEnabled = 0;
    // Only the hide flag is given, so the zeros for position and size have no effect.
    WinSetWindowPos(hwndSelector, 0, 0, 0, 0, 0, SWP_HIDE);
    SetString(&adminPassword, "");
    hookBarCalls.clear();
    lockSteps({[&](const pm::inspect::ModalEntry&) { pressEnter(); }});
    LockUp();
    EXPECT_FALSE(Visible(hwndSelector)) << "work areas are off: the selector stays hidden";
    EXPECT_FALSE(Visible(hwndBarFrame)) << "a bar the user hides is not shown by the switch back";
    SWP swp;
    WinQueryWindowPos(hwndBarFrame, &swp);
    EXPECT_EQ(swp.cx, cxScreen);
    EXPECT_EQ(swp.cy, barHeight);
    // The vertical axis starts at the bottom of the screen, so a bar at the top has its lower edge
    // one bar height below the screen's height: 480 and 24 would give 456.
    EXPECT_EQ(swp.y, cyScreen - barHeight);
}

}  // namespace
}  // namespace protectiontest
