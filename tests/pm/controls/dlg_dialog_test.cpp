// dlg_dialog_test.cpp: dialogs from templates: creation, WM_INITDLG, the modal loop, the
// keyboard interface of the default dialog procedure, focus and tab order.
#include "dlg_fixture.h"

using namespace dlgtest;

namespace {

// A system font 6 wide and 12 + 3 high: dialog units of 1.5 x 1.875 pixels.
void useSixByFifteenSystemFont() {
    // The character height is 12 + 3 = 15. A dialog unit is a quarter of the average width and an
    // eighth of the height: 6 / 4 = 1.5 and 15 / 8 = 1.875.
    pm::FontMetricsEntry f;
    f.maxAscender = 12;
    f.maxDescender = 3;
    f.aveCharWidth = 6;
    // Only conversions made after this see the font, so a test that checks window positions must
    // call it before it loads the dialog.
    pm::headlessHost().fonts[pm::world().systemFont] = f;
}

TEST_F(DlgTest, LoadBuildsAHiddenFrameWithTheItemsInTemplateOrderAndSendsInitDlg) {
    useSixByFifteenSystemFont();
    int data = 42;
    HWND dlg = load(HWND_DESKTOP, 500, &data);
    ASSERT_NE(dlg, NULLHANDLE);
    EXPECT_EQ(pm::controls::className(dlg), WC_FRAME);
    EXPECT_FALSE(behaviour().visibleInInit) << "WM_INITDLG comes before the dialog shows";
    EXPECT_EQ(behaviour().initMp2, (MPARAM)&data) << "mp2 is the creation data";
    EXPECT_EQ(HWNDFROMMP(behaviour().initMp1), item(dlg, ID_OK)) << "mp1 is the first tab stop";
    EXPECT_FALSE(WinIsWindowVisible(dlg)) << "a template without WS_VISIBLE stays hidden until processed";

    std::vector<USHORT> ids;
    for (HWND h : pm::controls::childWindows(dlg)) {
        USHORT id = pm::controls::windowId(h);
        // The frame's own controls, such as the title bar, are children too. Their ids start at
        // FID_SYSMENU, which keeps them out of the comparison with the template.
        if (id < FID_SYSMENU) ids.push_back(id);
        EXPECT_EQ(WinQueryWindow(h, QW_OWNER) == dlg || id >= FID_SYSMENU, true) << "items are owned by the dialog";
    }
    std::vector<USHORT> want;
    for (const auto& it : mainTemplate().items) want.push_back(it.id);
    EXPECT_EQ(ids, want);

    // Dialog units: 1.5 x 1.875 pixels with that system font. The template's size is the inside:
    // the frame adds its dialog border (4) around it and its title bar (20) above it, and the
    // items count from the inside's corner.
    SWP swp{};
    WinQueryWindowPos(dlg, &swp);
    EXPECT_EQ(swp.x, 15);
    EXPECT_EQ(swp.y, 38);
    // In total 300 + 8 = 308 wide and 281 + 8 + 20 = 309 high.
    EXPECT_EQ(swp.cx, 300 + 2 * 4);
    EXPECT_EQ(swp.cy, 281 + 2 * 4 + 20);
    WinQueryWindowPos(item(dlg, ID_CANCEL), &swp);
    // Only the border shifts an item, to 79 and 12. The title bar adds nothing to y because y
    // counts from the bottom and the bar is at the top.
    EXPECT_EQ(swp.x, 4 + 75);
    EXPECT_EQ(swp.y, 4 + 8);
    EXPECT_EQ(swp.cx, 60);
    EXPECT_EQ(swp.cy, 26);
    WinDestroyWindow(dlg);
}

TEST_F(DlgTest, InitDlgFromWinDlgBoxSeesNoModalEntryAndTheLoopRegistersTheDialog) {
    std::vector<pm::inspect::ModalEntry> seen;
    // A script step runs when the modal loop has nothing left to do. The stack has to be copied
    // there, since the entry is gone once WinDlgBox returns.
    script({[&] {
        seen = pm::inspect::modalStack();
        pressEscape();
    }});
    ULONG r = WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, recordingDlgProc, NULLHANDLE, 500, nullptr);
    EXPECT_EQ(r, (ULONG)DID_CANCEL);
    // WM_INITDLG arrives while the dialog is still being loaded, before its loop has entered it in
    // the modal stack.
    EXPECT_EQ(behaviour().modalDepthInInit, 0u);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].kind, "dialog");
    EXPECT_EQ(seen[0].templateId, 500);
    EXPECT_EQ(seen[0].title, "Test Dialog");
    EXPECT_TRUE(pm::inspect::modalStack().empty()) << "the entry goes when the loop ends";
}

// Escape, Enter (default button), Enter on a focused push button, WM_CLOSE: what the dialog
// procedure receives and what WinDlgBox returns.
struct KeyCase {
    const char* name;
    // Runs inside the modal loop with the handle of the waiting dialog.
    std::function<void(HWND)> act;
    // Written without the closing {0}, which the test body adds.
    std::vector<MsgExpect> want;
    ULONG result;
};

// googletest finds this overload by argument lookup and prints the case's name in failures;
// otherwise it would dump the bytes of the struct.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

// DlgTest is a plain fixture, so the parameter interface is mixed in here for the one test that
// needs it.
class DlgKeys : public DlgTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(DlgKeys, TheDefaultProcedureTurnsTheKeyIntoACommandThatEndsTheDialog) {
    const KeyCase& c = GetParam();
    HWND seenDlg = NULLHANDLE;
    script({[&] {
        // WinDlgBox creates and destroys the dialog itself and never hands out the handle, so the
        // modal stack is the way to get it.
        seenDlg = pm::inspect::modalStack().back().hwnd;
        // Drops the messages of creation and first display, so the sequence starts with the case's
        // own action.
        msgLog().clear();
        c.act(seenDlg);
    }});
    ULONG r = WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, recordingDlgProc, NULLHANDLE, 500, nullptr);
    EXPECT_EQ(r, c.result) << c.name;
    // The parameter is const, so a copy takes the {0} that tells expectSequence, which gets a bare
    // pointer, where the list ends.
    std::vector<MsgExpect> want = c.want;
    want.push_back({0});
    expectSequence(want.data(), c.name);
}

// The source in mp2 tells keys from buttons: Escape gives CMDSRC_OTHER, a pressed button
// CMDSRC_PUSHBUTTON. Closing posts its command where the key cases send theirs, hence the
// different flags. Where Enter is tested, the focus is set first because it decides which button
// is pressed. The generated names run from case0 to case5, since a test name may not contain the
// spaces of the descriptions.
INSTANTIATE_TEST_SUITE_P(
    Keys, DlgKeys,
    ::testing::Values(
        KeyCase{"escape", [](HWND) { pressEscape(); },
                {{WM_COMMAND, sent | mp1 | mp2, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE)}},
                DID_CANCEL},
        KeyCase{"enter presses the default button", [](HWND dlg) { WinSetFocus(HWND_DESKTOP, item(dlg, ID_ENTRY)); msgLog().clear(); pressEnter(); },
                {{WM_COMMAND, sent | mp1 | mp2, MPFROMSHORT(ID_OK), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE)},
                 {WM_CONTROL, optional | mp1, MPFROM2SHORT(ID_ENTRY, EN_KILLFOCUS)}},
                ID_OK},
        KeyCase{"enter on a focused push button presses that one",
                [](HWND dlg) { WinSetFocus(HWND_DESKTOP, item(dlg, ID_CANCEL)); pressEnter(); },
                {{WM_COMMAND, sent | mp1 | mp2, MPFROMSHORT(ID_CANCEL), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE)}},
                ID_CANCEL},
        KeyCase{"close posts the cancel command",
                [](HWND dlg) { WinSendMsg(dlg, WM_CLOSE, MPVOID, MPVOID); },
                {{WM_CLOSE, sent},
                 {WM_COMMAND, posted | mp1 | mp2, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE)}},
                DID_CANCEL},
        KeyCase{"the system menu's close", [](HWND dlg) { WinSendMsg(dlg, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPVOID); },
                {{WM_CLOSE, posted}, {WM_COMMAND, posted | mp1, MPFROMSHORT(DID_CANCEL)}},
                DID_CANCEL},
        KeyCase{"a mnemonic presses its button", [](HWND dlg) { WinSetFocus(HWND_DESKTOP, item(dlg, ID_R1)); msgLog().clear(); typeKey(0, 'a'); },
                {{WM_COMMAND, sent | mp1, MPFROMSHORT(ID_APPLY)}},
                ID_APPLY}),
    [](const ::testing::TestParamInfo<KeyCase>& i) { return "case" + std::to_string(i.index); });

TEST_F(DlgTest, DismissDuringInitDlgEndsWithoutShowingOrWaiting) {
    // The dismissal happens while the dialog loads, before there is a loop to end, so the 77 has
    // to be kept until WinDlgBox can return it.
    behaviour().dismissInInit = true;
    behaviour().dismissValue = 77;
    // No idle driver: a loop that waited would throw IdleWithoutDriver.
    ULONG r = WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, recordingDlgProc, NULLHANDLE, 500, nullptr);
    EXPECT_EQ(r, 77u);
    EXPECT_TRUE(pm::inspect::modalStack().empty());
    pm::testing::pumpUntilEmpty();  // the wake-up post finds no window: harmless
}

TEST_F(DlgTest, DismissDuringInitDlgOfALoadedDialogLeavesItHiddenAndProcessReturnsAtOnce) {
    behaviour().dismissInInit = true;
    behaviour().dismissValue = 5;
    HWND dlg = load();
    ASSERT_NE(dlg, NULLHANDLE);
    EXPECT_FALSE(WinIsWindowVisible(dlg));
    // No script is set, so a wait here would throw. The 5 stored during loading comes back at
    // once.
    EXPECT_EQ(WinProcessDlg(dlg), 5u);
    EXPECT_FALSE(WinIsWindowVisible(dlg));
    WinDestroyWindow(dlg);
}

TEST_F(DlgTest, ADialogThatDestroysItselfInInitDlgFailsToLoad) {
    behaviour().onInit = [](HWND dlg) { WinDestroyWindow(dlg); };
    // The window is gone before loading has finished, so there is no handle to return. WinDlgBox
    // returns a number instead of a handle and reports the same failure as DID_ERROR.
    EXPECT_EQ(WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, recordingDlgProc, NULLHANDLE, 500, nullptr), NULLHANDLE);
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, recordingDlgProc, NULLHANDLE, 500, nullptr), (ULONG)DID_ERROR);
    EXPECT_TRUE(pm::inspect::modalStack().empty());
}

TEST_F(DlgTest, ProcessShowsTheDialogFocusesTheFirstTabStopAndReturnsTheDismissValue) {
    HWND dlg = load();
    bool visible = false;
    HWND focus = NULLHANDLE;
    script({[&] {
        // Visibility and focus are sampled inside the loop, because the dialog is hidden again by
        // the time WinProcessDlg returns.
        visible = WinIsWindowVisible(dlg);
        focus = WinQueryFocus(HWND_DESKTOP);
        WinDismissDlg(dlg, 1234);
    }});
    EXPECT_EQ(WinProcessDlg(dlg), 1234u);
    EXPECT_TRUE(visible);
    EXPECT_EQ(focus, item(dlg, ID_OK));
    EXPECT_FALSE(WinIsWindowVisible(dlg)) << "a dismissed dialog is hidden";
    EXPECT_TRUE(WinIsWindow(NULLHANDLE, dlg)) << "WinProcessDlg leaves the window to its caller";
    WinDestroyWindow(dlg);
}

TEST_F(DlgTest, InitDlgReturningTrueKeepsTheFocusItSet) {
    // TRUE says that the procedure has placed the focus itself. With FALSE it would go to the
    // first tab stop, ID_OK, and the entry field would lose it.
    behaviour().initReturn = TRUE;
    behaviour().onInit = [](HWND dlg) { WinSetFocus(HWND_DESKTOP, item(dlg, ID_ENTRY)); };
    HWND focus = NULLHANDLE;
    script({[&] {
        focus = WinQueryFocus(HWND_DESKTOP);
        pressEscape();
    }});
    HWND dlg = load();
    EXPECT_EQ(WinProcessDlg(dlg), (ULONG)DID_CANCEL);
    EXPECT_EQ(focus, item(dlg, ID_ENTRY));
    WinDestroyWindow(dlg);
}

TEST_F(DlgTest, NestedDialogsStackAndUnstackInOrder) {
    std::vector<size_t> depths;
    ULONG inner = 0;
    script({[&] {
                depths.push_back(pm::inspect::modalStack().size());
                HWND outer = pm::inspect::modalStack().back().hwnd;
                // This starts a second loop inside the first step and returns only when step 2 has
                // ended the inner dialog. The depth recorded next therefore shows that its entry
                // was removed: 1, then 2, then 1.
                inner = WinDlgBox(HWND_DESKTOP, outer, recordingDlgProc, NULLHANDLE, 500, nullptr);
                depths.push_back(pm::inspect::modalStack().size());
            },
            [&] {
                depths.push_back(pm::inspect::modalStack().size());
                WinDismissDlg(pm::inspect::modalStack().back().hwnd, 9);
            },
            [&] { WinDismissDlg(pm::inspect::modalStack().back().hwnd, 8); }});
    // Steps: outer waits (step 1 runs the inner dialog, which waits: step 2 ends it), then
    // the outer waits again (step 3 ends it).
    ULONG outer = WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, recordingDlgProc, NULLHANDLE, 500, nullptr);
    // Each result belongs to its own dialog: the 9 must not leak into the outer one, which is
    // still running when it is set.
    EXPECT_EQ(inner, 9u);
    EXPECT_EQ(outer, 8u);
    EXPECT_EQ(depths, (std::vector<size_t>{1, 2, 1}));
}

TEST_F(DlgTest, CommandsReachTheDialogBeforeItEndsAndTheDefaultEndsWithTheId) {
    HWND dlg = load();
    // This only queues the click. It happens when WinProcessDlg goes idle, so clearing the log on
    // the next line loses none of its messages.
    script({[&] { clickAt(item(dlg, ID_APPLY)); }});
    msgLog().clear();
    EXPECT_EQ(WinProcessDlg(dlg), (ULONG)ID_APPLY);
    static const MsgExpect want[] = {
        {WM_COMMAND, sent | mp1 | mp2, MPFROMSHORT(ID_APPLY), MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE)}, {0}};
    expectSequence(want, "mouse click on a push button");
    WinDestroyWindow(dlg);
}

TEST_F(DlgTest, QuitDuringADialogEndsItAndLeavesTheQuitForTheMainLoop) {
    // Without a window handle the message goes to the thread's queue, where the dialog's loop
    // meets it.
    script({[&] { WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID); }});
    ULONG r = WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, recordingDlgProc, NULLHANDLE, 500, nullptr);
    EXPECT_EQ(r, (ULONG)DID_CANCEL);
    QMSG q{};
    // PM_NOREMOVE only looks. The quit must still be waiting, because a main loop that never saw
    // it would go on running.
    ASSERT_TRUE(WinPeekMsg(1, &q, NULLHANDLE, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(q.msg, (ULONG)WM_QUIT);
}

TEST_F(DlgTest, ALoadedDialogCanBeProcessedAgainAfterItEnded) {
    HWND dlg = load();
    // First run ends by WM_QUIT (held back by the caller, as the lock-up does), the second by
    // a dismissal, the third runs again after that dismissal.
    script({[&] { WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID); },
            [&] { WinDismissDlg(dlg, 21); },
            [&] { WinDismissDlg(dlg, 22); }});
    EXPECT_EQ(WinProcessDlg(dlg), (ULONG)DID_CANCEL);
    QMSG q{};
    // The quit has to be taken out first, or the next WinProcessDlg would meet it again and end
    // with DID_CANCEL instead of 21.
    ASSERT_TRUE(WinPeekMsg(1, &q, NULLHANDLE, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(WinProcessDlg(dlg), 21u);
    // A dismissal left over from the second run would return 21 here without waiting.
    EXPECT_EQ(WinProcessDlg(dlg), 22u);
    WinDestroyWindow(dlg);
}

TEST_F(DlgTest, AnUnknownTemplateOrControlClassFails) {
    EXPECT_EQ(WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, recordingDlgProc, NULLHANDLE, 999, nullptr), NULLHANDLE);
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, recordingDlgProc, NULLHANDLE, 999, nullptr), (ULONG)DID_ERROR);
    // A copy of the template that loads elsewhere, so the added item with the unknown class is the
    // one possible cause of the failure.
    pm::DlgTemplate t = mainTemplate();
    t.id = 501;
    t.items.push_back({"NoSuchClass", "", WS_VISIBLE, 9, 0, 0, 10, 10});
    pm::registerDlgTemplate(t);
    EXPECT_EQ(WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, recordingDlgProc, NULLHANDLE, 501, nullptr), NULLHANDLE);
}

TEST_F(DlgTest, TabMovesThroughTabStopsInTemplateOrderSkippingDisabledAndWrapping) {
    HWND dlg = load();
    WinSetFocus(HWND_DESKTOP, item(dlg, ID_OK));
    std::vector<USHORT> order;
    // There are seven stops, so the eighth Tab shows the wrap: it reaches Cancel for the second
    // time.
    for (int i = 0; i < 8; ++i) {
        pressTab();
        order.push_back(pm::controls::windowId(WinQueryFocus(HWND_DESKTOP)));
    }
    // OK -> Cancel -> first radio group (at its first button, none checked) -> second group ->
    // entry -> check box -> (disabled button skipped) list -> back to OK.
    EXPECT_EQ(order, (std::vector<USHORT>{ID_CANCEL, ID_R1, ID_S1, ID_ENTRY, ID_CHECK, ID_LIST, ID_OK, ID_CANCEL}));
    // The focus is on Cancel after the eight Tabs. Going back gives OK, and once more wraps
    // backwards to the list.
    typeKey(VK_BACKTAB);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), item(dlg, ID_OK));
    typeKey(VK_BACKTAB);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), item(dlg, ID_LIST));
    // A hidden item is passed over too.
    WinShowWindow(item(dlg, ID_OK), FALSE);
    // From the list the next stop would be OK; with that hidden, the focus wraps to Cancel.
    pressTab();
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), item(dlg, ID_CANCEL));
    WinDestroyWindow(dlg);
}

TEST_F(DlgTest, TabIntoARadioGroupStopsAtItsCheckedButtonAndArrowsMoveWithinTheGroup) {
    HWND dlg = load();
    WinCheckButton(dlg, ID_R3, 1);
    WinSetFocus(HWND_DESKTOP, item(dlg, ID_CANCEL));
    // With nothing checked this Tab would stop at R1; the check on R3 moves the entry point.
    pressTab();
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), item(dlg, ID_R3));
    typeKey(VK_DOWN);  // wraps to the group's first button and checks it
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), item(dlg, ID_R1));
    EXPECT_EQ(checkOf(dlg, ID_R1), 1);
    EXPECT_EQ(checkOf(dlg, ID_R3), 0);
    // Up from the first button wraps the other way, back to R3.
    typeKey(VK_UP);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), item(dlg, ID_R3));
    EXPECT_EQ(checkOf(dlg, ID_S1) + checkOf(dlg, ID_S2), 0) << "the other group is not touched";
    WinDestroyWindow(dlg);
}

TEST_F(DlgTest, TabThroughRadioButtonsThatAreAllTabStopsMovesOnAndNeverBack) {
    pm::DlgTemplate t;
    t.id = 504;
    t.title = "Stops";
    t.cx = 100;
    t.cy = 100;
    // Each radio button is a tab stop of its own here, not just one for the group.
    const ULONG radio = WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON;
    t.items = {
        {WC_BUTTON, "OK", WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON, 1, 0, 0, 10, 10},
        {WC_BUTTON, "A", radio | WS_GROUP, 11, 0, 10, 10, 10},
        {WC_BUTTON, "B", radio, 12, 0, 20, 10, 10},
        {WC_BUTTON, "C", radio, 13, 0, 30, 10, 10},
        {WC_STATIC, "box", WS_VISIBLE | WS_GROUP | SS_GROUPBOX, 14, 0, 0, 90, 90},
        {WC_BUTTON, "Cancel", WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON, 2, 20, 0, 10, 10},
    };
    pm::registerDlgTemplate(t);
    HWND dlg = load(HWND_DESKTOP, 504);
    WinCheckButton(dlg, 12, 1);
    WinSetFocus(HWND_DESKTOP, item(dlg, 1));
    std::vector<USHORT> order;
    for (int i = 0; i < 4; ++i) {
        pressTab();
        order.push_back(pm::controls::windowId(WinQueryFocus(HWND_DESKTOP)));
    }
    // Tab enters the group at the checked button, 12, and so passes over 11. From 12 it goes on to
    // 13; if it looked for the checked button again there, it would return to 12 for ever. The
    // static box 14 is no stop, so 2 follows and then the wrap to 1.
    EXPECT_EQ(order, (std::vector<USHORT>{12, 13, 2, 1}));
    WinDestroyWindow(dlg);
}

TEST_F(DlgTest, TabIntoAnEntryFieldSelectsItsText) {
    HWND dlg = load();
    WinSetDlgItemText(dlg, ID_ENTRY, "hello");
    WinSetFocus(HWND_DESKTOP, item(dlg, ID_S1));
    pressTab();
    ASSERT_EQ(WinQueryFocus(HWND_DESKTOP), item(dlg, ID_ENTRY));
    MRESULT sel = WinSendDlgItemMsg(dlg, ID_ENTRY, EM_QUERYSEL, MPVOID, MPVOID);
    // The result packs the start and the end of the selection: 0 and 5 cover all five characters
    // of "hello".
    EXPECT_EQ(SHORT1FROMMR(sel), 0);
    EXPECT_EQ(SHORT2FROMMR(sel), 5);
    typeText("x");
    EXPECT_EQ(textOf(item(dlg, ID_ENTRY)), "x") << "typing replaces the selected text";
    WinDestroyWindow(dlg);
}

TEST_F(DlgTest, RepeatedIdsReachTheFirstControlInTemplateOrder) {
    // As in the clock dialog: a radio button and, later, a group box with the same id.
    pm::DlgTemplate t;
    t.id = 502;
    t.title = "Repeated";
    t.frameFlags = FCF_TITLEBAR | FCF_DLGBORDER;
    t.style = FS_DLGBORDER;
    t.cx = 100;
    t.cy = 100;
    t.items = {
        {WC_BUTTON, "Radio", WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 104, 4, 40, 60, 10},
        {WC_STATIC, "Group", WS_VISIBLE | SS_GROUPBOX, 104, 2, 2, 90, 90},
    };
    pm::registerDlgTemplate(t);
    HWND dlg = load(HWND_DESKTOP, 502);
    HWND first = WinWindowFromID(dlg, 104);
    EXPECT_EQ(pm::controls::className(first), WC_BUTTON);
    // The helpers that take an id are tried one by one, since each of them has to settle on the
    // radio button and not on the group box.
    WinCheckButton(dlg, 104, 1);
    EXPECT_EQ(checkOf(dlg, 104), 1);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(first, BM_QUERYCHECK, MPVOID, MPVOID)), 1u);
    EXPECT_TRUE(WinSetDlgItemText(dlg, 104, "Renamed"));
    EXPECT_EQ(textOf(first), "Renamed");
    WinDestroyWindow(dlg);
}

TEST_F(DlgTest, SystemModalTemplatesGiveASystemModalFrame) {
    pm::DlgTemplate t = mainTemplate();
    t.id = 503;
    t.style |= FS_SYSMODAL;
    pm::registerDlgTemplate(t);
    HWND dlg = load(HWND_DESKTOP, 503);
    EXPECT_NE(pm::controls::windowStyle(dlg) & FS_SYSMODAL, 0u);
    // Starts at 0, so the last check also fails if the script step never ran.
    ULONG st = 0;
    script({[&] {
        st = pm::inspect::modalStack().back().style;
        pressEscape();
    }});
    WinProcessDlg(dlg);
    EXPECT_NE(st & FS_SYSMODAL, 0u);
    WinDestroyWindow(dlg);
}

// The frame takes the template's frame id when it has one; the modal stack still names the
// template, and a template without one gives its own id to the frame.
TEST_F(DlgTest, AFrameIdOfTheTemplateIsTheDialogsWindowId) {
    pm::DlgTemplate t = mainTemplate();
    t.id = 504;
    t.frameId = 100;
    pm::registerDlgTemplate(t);
    HWND dlg = load(HWND_DESKTOP, 504);
    EXPECT_EQ(pm::controls::windowId(dlg), 100);
    EXPECT_EQ(WinWindowFromID(HWND_DESKTOP, 100), dlg);
    LONG tmpl = 0;
    script({[&] {
        tmpl = pm::inspect::modalStack().back().templateId;
        pressEscape();
    }});
    WinProcessDlg(dlg);
    // The modal entry gives 504 and not the frame's 100, so a script can still tell which template
    // is showing.
    EXPECT_EQ(tmpl, 504);
    WinDestroyWindow(dlg);

    HWND plain = load(HWND_DESKTOP, 500);
    EXPECT_EQ(pm::controls::windowId(plain), 500);
    WinDestroyWindow(plain);
}

TEST_F(DlgTest, DismissGivesTheFocusBackToWhereItWas) {
    // This button has no tie to the dialog, neither as owner nor as parent, so getting the focus
    // back depends on the dialog having remembered it.
    HWND other = WinCreateWindow(HWND_DESKTOP, WC_BUTTON, "outside", WS_VISIBLE, 0, 0, 20, 20, HWND_DESKTOP, HWND_TOP,
                                 7, nullptr, nullptr);
    WinSetFocus(HWND_DESKTOP, other);
    script({[&] { pressEscape(); }});
    WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, recordingDlgProc, NULLHANDLE, 500, nullptr);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), other);
}

TEST_F(DlgTest, TheOwnerIsDisabledWhileTheDialogRunsAndGetsTheFocusBack) {
    WinRegisterClass(1, "DlgTestClient", WinDefWindowProc, 0, 0);
    ULONG fcf = FCF_TITLEBAR;
    HWND client = NULLHANDLE;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fcf, "DlgTestClient", "Owner", 0, NULLHANDLE, 0, &client);
    ASSERT_NE(client, NULLHANDLE);
    WinSetFocus(HWND_DESKTOP, client);
    // Starts as true, so the later check for false also proves that the step ran.
    bool enabledDuring = true;
    script({[&] {
        enabledDuring = WinIsWindowEnabled(frame);
        pressEscape();
    }});
    // The client is passed as owner, yet it is the frame around it that gets disabled, while the
    // focus returns to the client itself.
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, client, recordingDlgProc, NULLHANDLE, 500, nullptr), (ULONG)DID_CANCEL);
    EXPECT_FALSE(enabledDuring);
    EXPECT_TRUE(WinIsWindowEnabled(frame));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client);
    // An owner the program disabled itself stays disabled afterwards.
    WinEnableWindow(frame, FALSE);
    script({[&] { pressEscape(); }});
    WinDlgBox(HWND_DESKTOP, client, recordingDlgProc, NULLHANDLE, 500, nullptr);
    EXPECT_FALSE(WinIsWindowEnabled(frame));
    WinDestroyWindow(frame);
}

TEST_F(DlgTest, DialogItemHelpers) {
    HWND dlg = load();
    SHORT v = 0;
    struct Case {
        const char* text;
        BOOL fSigned;
        bool ok;
        SHORT value;
    };
    // Blanks around the number and a leading plus are accepted. The range follows fSigned: 32768
    // is one too many for a signed value, whereas 65535 fits unsigned and reads as -1 from the
    // SHORT. A minus sign without fSigned, trailing letters and an empty text all fail.
    const Case cases[] = {
        {"123", FALSE, true, 123},   {" -45 ", TRUE, true, -45}, {"-45", FALSE, false, 0},
        {"32768", TRUE, false, 0},   {"65535", FALSE, true, -1}, {"12a", TRUE, false, 0},
        {"", TRUE, false, 0},        {"+7", TRUE, true, 7},
    };
    for (const Case& c : cases) {
        WinSetDlgItemText(dlg, ID_ENTRY, c.text);
        // No case yields 999, so finding it afterwards shows that a failed call left the variable
        // alone.
        v = 999;
        EXPECT_EQ(WinQueryDlgItemShort(dlg, ID_ENTRY, &v, c.fSigned) != 0, c.ok) << c.text;
        EXPECT_EQ(v, c.ok ? c.value : 999) << c.text << ": the result is written only on success";
    }
    // The cast makes 65536 - 12 = 65524. The last argument decides whether those bits are written
    // as -12 or as 65524.
    EXPECT_TRUE(WinSetDlgItemShort(dlg, ID_ENTRY, (USHORT)-12, TRUE));
    EXPECT_EQ(textOf(item(dlg, ID_ENTRY)), "-12");
    EXPECT_TRUE(WinSetDlgItemShort(dlg, ID_ENTRY, (USHORT)-12, FALSE));
    EXPECT_EQ(textOf(item(dlg, ID_ENTRY)), "65524");

    char buf[4] = "zzz";
    EXPECT_EQ(WinQueryDlgItemText(dlg, 4242, sizeof buf, buf), 0u);
    EXPECT_STREQ(buf, "") << "a missing item gives an empty text";
    WinSetDlgItemText(dlg, ID_ENTRY, "abcdef");
    // The buffer of 4 holds three characters and the closing zero, so "abcdef" is cut to "abc" and
    // the returned length leaves the zero out.
    EXPECT_EQ(WinQueryDlgItemText(dlg, ID_ENTRY, sizeof buf, buf), 3u);
    EXPECT_STREQ(buf, "abc");
    EXPECT_EQ(WinSendDlgItemMsg(dlg, 4242, BM_QUERYCHECK, MPVOID, MPVOID), (MRESULT)0);

    useSixByFifteenSystemFont();
    POINTL pts[2] = {{4, 8}, {100, 16}};
    // TRUE turns units into pixels in place: 4 * 1.5 = 6 and 8 * 1.875 = 15, then 100 * 1.5 = 150
    // and 16 * 1.875 = 30.
    EXPECT_TRUE(WinMapDlgPoints(dlg, pts, 2, TRUE));
    EXPECT_EQ(pts[0].x, 6);
    EXPECT_EQ(pts[0].y, 15);
    EXPECT_EQ(pts[1].x, 150);
    EXPECT_EQ(pts[1].y, 30);
    // FALSE takes the same array back to units: 150 / 1.5 = 100 and 30 / 1.875 = 16.
    EXPECT_TRUE(WinMapDlgPoints(dlg, pts, 2, FALSE));
    EXPECT_EQ(pts[1].x, 100);
    EXPECT_EQ(pts[1].y, 16);
    WinDestroyWindow(dlg);
}

}  // namespace
