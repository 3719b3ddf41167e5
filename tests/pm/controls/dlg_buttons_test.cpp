// dlg_buttons_test.cpp: push buttons, check boxes and radio buttons: what a click sends, check
// states, radio groups, the default button and pointer focus.
#include "dlg_fixture.h"

using namespace dlgtest;

namespace {

// Checks how buttons react to the mouse, the keyboard and state messages, on a dialog loaded anew
// for each test. SetUp empties the message log after loading, so an expected sequence covers only
// what the test caused; TearDown destroys the dialog if it still exists and then lets the base
// clean up. Tests act on items, compare the logged messages with a list ended by {0}, and read
// check states back. Where a push button is meant to fire, the dialog procedure claims WM_COMMAND
// first, because the default handling would dismiss the dialog.
class DlgButtons : public DlgTest {
protected:
    HWND dlg = NULLHANDLE;
    void SetUp() override {
        DlgTest::SetUp();
        dlg = load();
        msgLog().clear();
    }
    void TearDown() override {
        if (WinIsWindow(NULLHANDLE, dlg)) WinDestroyWindow(dlg);
        DlgTest::TearDown();
    }
};

TEST_F(DlgButtons, AClickOnEachKindSendsItsNotificationToTheOwner) {
    HWND r2 = item(dlg, ID_R2), check = item(dlg, ID_CHECK), ok = item(dlg, ID_OK);
    behaviour().onMessage = [](HWND, ULONG msg, MPARAM, MPARAM) { return msg == WM_COMMAND; };  // stay open
    clickAt(r2);
    clickAt(check);
    clickAt(ok);
    // BM_CLICK clicks without the pointer, so the second half of mp2 in the resulting WM_COMMAND
    // is FALSE, where clickAt gave TRUE.
    WinSendMsg(check, BM_CLICK, MPFROMSHORT(FALSE), MPVOID);
    WinSendMsg(ok, BM_CLICK, MPFROMSHORT(FALSE), MPVOID);
    const MsgExpect want[] = {
        {WM_CONTROL, sent | mp1 | mp2, MPFROM2SHORT(ID_R2, BN_CLICKED), MPFROMHWND(r2)},
        {WM_CONTROL, sent | mp1 | mp2, MPFROM2SHORT(ID_CHECK, BN_CLICKED), MPFROMHWND(check)},
        {WM_COMMAND, sent | mp1 | mp2, MPFROMSHORT(ID_OK), MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE)},
        {WM_CONTROL, sent | mp1 | mp2, MPFROM2SHORT(ID_CHECK, BN_CLICKED), MPFROMHWND(check)},
        {WM_COMMAND, sent | mp1 | mp2, MPFROMSHORT(ID_OK), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE)},
        {0}};
    expectSequence(want, "clicks");
    // The radio button was clicked once. The check box went from 0 to 1 by the mouse and back to 0
    // by BM_CLICK.
    EXPECT_EQ(checkOf(dlg, ID_R2), 1);
    EXPECT_EQ(checkOf(dlg, ID_CHECK), 0) << "two clicks on an auto check box";
}

TEST_F(DlgButtons, ReleasingOutsideTheButtonIsNoClick) {
    HWND ok = item(dlg, ID_OK);
    SWP swp{};
    WinQueryWindowPos(ok, &swp);
    WinSendMsg(ok, WM_BUTTON1DOWN, MPFROM2SHORT(2, 2), MPVOID);
    // The position counts from the button's own corner, so cx + 5 lies beyond its right edge: x =
    // 65 for a button 60 wide. This release uses up the press, which is why the next one, though
    // inside, must do nothing.
    WinSendMsg(ok, WM_BUTTON1UP, MPFROM2SHORT(swp.cx + 5, 2), MPVOID);
    WinSendMsg(ok, WM_BUTTON1UP, MPFROM2SHORT(2, 2), MPVOID);  // a second release without a press
    static const MsgExpect none[] = {{0}};
    expectSequence(none, "released outside");
}

TEST_F(DlgButtons, ASpaceKeyClicksTheFocusButtonAndItsReleaseDoesNothing) {
    // A check box shows how often it was clicked: a second click on the key's release would take
    // the 1 back to 0.
    WinSetFocus(HWND_DESKTOP, item(dlg, ID_CHECK));
    typeKey(VK_SPACE, ' ');
    EXPECT_EQ(checkOf(dlg, ID_CHECK), 1);
    typeKey(VK_SPACE, ' ', KC_KEYUP);  // the release does nothing
    EXPECT_EQ(checkOf(dlg, ID_CHECK), 1);
}

TEST_F(DlgButtons, PointerFocusFollowsTheClickUnlessNoPointerFocus) {
    // The focus starts on a third control, so staying put and moving to the clicked button give
    // different results.
    WinSetFocus(HWND_DESKTOP, item(dlg, ID_ENTRY));
    behaviour().onMessage = [](HWND, ULONG msg, MPARAM, MPARAM) { return msg == WM_COMMAND; };
    clickAt(item(dlg, ID_APPLY));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), item(dlg, ID_ENTRY)) << "BS_NOPOINTERFOCUS keeps the focus where it was";
    clickAt(item(dlg, ID_CANCEL));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), item(dlg, ID_CANCEL));
}

TEST_F(DlgButtons, ADisabledButtonIgnoresTheMouse) {
    clickAt(item(dlg, ID_DISABLED));
    static const MsgExpect none[] = {{0}};
    expectSequence(none, "disabled");
}

TEST_F(DlgButtons, AutoRadioButtonsUncheckTheRestOfTheirGroupOnly) {
    // This check in the other group is the witness: the clicks on R1 and R3 below must not clear
    // it.
    WinCheckButton(dlg, ID_S2, 1);
    clickAt(item(dlg, ID_R1));
    EXPECT_EQ(checkOf(dlg, ID_R1), 1);
    clickAt(item(dlg, ID_R3));
    EXPECT_EQ(checkOf(dlg, ID_R1), 0);
    EXPECT_EQ(checkOf(dlg, ID_R2), 0);
    EXPECT_EQ(checkOf(dlg, ID_R3), 1);
    EXPECT_EQ(checkOf(dlg, ID_S2), 1) << "the next group (WS_GROUP) keeps its check";
    // The index counts from 0 within the group, so R3 after R1 and R2 gives 2, although R1 is the
    // button asked.
    EXPECT_EQ((SHORT)SHORT1FROMMR(WinSendDlgItemMsg(dlg, ID_R1, BM_QUERYCHECKINDEX, MPVOID, MPVOID)), 2);
    // BM_SETCHECK alone changes one button and notifies nobody.
    msgLog().clear();
    WinCheckButton(dlg, ID_R1, 1);
    EXPECT_EQ(checkOf(dlg, ID_R3), 1);
    static const MsgExpect none[] = {{0}};
    expectSequence(none, "BM_SETCHECK");
}

TEST_F(DlgButtons, GroupsEndAtTheNextGroupStartWhateverItsClass) {
    // Radio buttons, then a group box that is no group start, then a check box that starts the
    // next group: the group box belongs to the radio group and does not end it.
    pm::DlgTemplate t;
    t.id = 510;
    t.title = "Groups";
    t.cx = 100;
    t.cy = 100;
    // Each item lists class, text, style, id, x, y, width and height. Their order here is the
    // order in which groups are formed.
    t.items = {
        {WC_BUTTON, "A", WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON, 1, 0, 0, 10, 10},
        {WC_STATIC, "box", WS_VISIBLE | SS_GROUPBOX, 2, 0, 0, 90, 90},
        {WC_BUTTON, "B", WS_VISIBLE | BS_AUTORADIOBUTTON, 3, 0, 20, 10, 10},
        {WC_BUTTON, "C", WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON, 4, 0, 40, 10, 10},
    };
    pm::registerDlgTemplate(t);
    HWND d = load(HWND_DESKTOP, 510);
    // C is checked first to show where the group ends. Clicking A and then B must clear A, which
    // fails if the box cuts the group in two, and must leave C alone, which fails if C's WS_GROUP
    // is ignored.
    WinCheckButton(d, 4, 1);
    clickAt(item(d, 1));
    clickAt(item(d, 3));
    EXPECT_EQ(checkOf(d, 1), 0);
    EXPECT_EQ(checkOf(d, 3), 1);
    EXPECT_EQ(checkOf(d, 4), 1);
    WinDestroyWindow(d);
}

TEST_F(DlgButtons, PlainCheckBoxesAndRadioButtonsLeaveTheStateToTheOwner) {
    // The dialog is both parent and owner: as parent it finds the buttons by their ids, as owner
    // it receives their WM_CONTROL.
    HWND plain = WinCreateWindow(dlg, WC_BUTTON, "plain", WS_VISIBLE | BS_CHECKBOX, 0, 0, 20, 20, dlg, HWND_BOTTOM, 300,
                                 nullptr, nullptr);
    HWND radio = WinCreateWindow(dlg, WC_BUTTON, "radio", WS_VISIBLE | BS_RADIOBUTTON, 0, 0, 20, 20, dlg, HWND_BOTTOM,
                                 301, nullptr, nullptr);
    msgLog().clear();
    clickAt(plain);
    clickAt(radio);
    EXPECT_EQ(checkOf(dlg, 300), 0);
    EXPECT_EQ(checkOf(dlg, 301), 0);
    const MsgExpect want[] = {{WM_CONTROL, sent | mp1, MPFROM2SHORT(300, BN_CLICKED)},
                              {WM_CONTROL, sent | mp1, MPFROM2SHORT(301, BN_CLICKED)},
                              {0}};
    expectSequence(want, "plain kinds");
    // The check state is a value the button keeps: set, queried, answered with the old one.
    EXPECT_EQ(WinCheckButton(dlg, 300, 1), 0u);
    EXPECT_EQ(WinCheckButton(dlg, 300, 0), 1u);
    // The call returns the old state, 0, and the 5 is stored as 1.
    EXPECT_EQ(WinCheckButton(dlg, 300, 5), 0u);
    EXPECT_EQ(checkOf(dlg, 300), 1) << "a two-state box has no third state";
}

TEST_F(DlgButtons, SetDefaultMovesWhatEnterPresses) {
    // Being the default is the BS_DEFAULT style bit of the single button, so the test takes it
    // from OK before giving it to Cancel and then reads both styles.
    EXPECT_TRUE(LONGFROMMR(WinSendDlgItemMsg(dlg, ID_OK, BM_SETDEFAULT, MPFROMSHORT(FALSE), MPVOID)));
    WinSendDlgItemMsg(dlg, ID_CANCEL, BM_SETDEFAULT, MPFROMSHORT(TRUE), MPVOID);
    EXPECT_EQ(pm::controls::windowStyle(item(dlg, ID_OK)) & BS_DEFAULT, 0u);
    EXPECT_NE(pm::controls::windowStyle(item(dlg, ID_CANCEL)) & BS_DEFAULT, 0u);
    auto state = pm::port::controlState(item(dlg, ID_CANCEL));
    EXPECT_EQ(state["default"], true);
    // The focus goes to a radio button because Enter on a focused push button would press that
    // button and not the default one. The log is cleared afterwards to drop what the focus change
    // caused.
    WinSetFocus(HWND_DESKTOP, item(dlg, ID_R1));
    msgLog().clear();
    behaviour().onMessage = [](HWND, ULONG msg, MPARAM, MPARAM) { return msg == WM_COMMAND; };
    pressEnter();
    const MsgExpect want[] = {{WM_COMMAND, sent | mp1, MPFROMSHORT(ID_CANCEL)}, {0}};
    expectSequence(want, "enter after BM_SETDEFAULT");
}

TEST_F(DlgButtons, ControlStateReportsChecksAndDefaults) {
    WinCheckButton(dlg, ID_CHECK, 1);
    auto check = pm::port::controlState(item(dlg, ID_CHECK));
    EXPECT_EQ(check["check"], 1);
    // The key is missing altogether for a check box, not present with the value false.
    EXPECT_FALSE(check.contains("default"));
    auto ok = pm::port::controlState(item(dlg, ID_OK));
    EXPECT_EQ(ok["default"], true);
    EXPECT_TRUE(pm::port::controlState(dlg).is_null()) << "a dialog frame is no control";
}

}  // namespace
