// dlg_entry_test.cpp: entry fields: typing, text limits (typed and set), notifications,
// unreadable and read-only fields.
#include "dlg_fixture.h"

using namespace dlgtest;

namespace {

// Types into an entry field on a loaded dialog, or sends it window messages, then compares its
// text, its flags and the notifications its dialog received. Set-up gives the field the focus,
// because the typing helpers name no target window, and empties the message log last so that an
// expected sequence starts with the test's own actions. Text is read in two ways, as the program
// gets it and as the port shows it, and these differ for unreadable fields. Tests that need
// another style or creation text make a second field on the same dialog.
class DlgEntry : public DlgTest {
protected:
    HWND dlg = NULLHANDLE;
    HWND entry = NULLHANDLE;
    void SetUp() override {
        DlgTest::SetUp();
        dlg = load();
        entry = item(dlg, ID_ENTRY);
        WinSetFocus(HWND_DESKTOP, entry);
        msgLog().clear();
    }
    void TearDown() override {
        // A test may already have destroyed the dialog, so the handle is checked first. This runs
        // before the base class tears down its own state.
        if (WinIsWindow(NULLHANDLE, dlg)) WinDestroyWindow(dlg);
        DlgTest::TearDown();
    }
    LONG limit() { return (LONG)LONGFROMMR(WinSendMsg(entry, EM_QUERYTEXTLIMIT, MPVOID, MPVOID)); }
};

// Typing past a limit keeps exactly the limit's worth; the default limit is 32.
struct LimitCase {
    const char* name;
    SHORT limit;  // < 0: leave the default
    std::string typed;
    std::string want;
};

// Found by the test framework through the argument's type; without it a failing parameter would be
// printed as raw bytes.
void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class DlgEntryLimits : public DlgEntry, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(DlgEntryLimits, TypingStopsAtTheLimit) {
    const LimitCase& c = GetParam();
    // Zero is a real limit that refuses every character, so only negative values mean that nothing
    // is set.
    if (c.limit >= 0) WinSendMsg(entry, EM_SETTEXTLIMIT, MPFROMSHORT(c.limit), MPVOID);
    typeText(c.typed);
    EXPECT_EQ(textOf(entry), c.want) << c.name;
    EXPECT_EQ(limit(), c.limit >= 0 ? c.limit : 32);
}

// The case names contain spaces, which test names may not, so the index is used instead, giving
// case0 to case4. The 260 case would fail if the limit were kept in one byte, where it would
// become 4.
INSTANTIATE_TEST_SUITE_P(
    Limits, DlgEntryLimits,
    ::testing::Values(LimitCase{"default 32", -1, std::string(40, 'x'), std::string(32, 'x')},
                      LimitCase{"exactly the default", -1, std::string(32, 'y'), std::string(32, 'y')},
                      LimitCase{"two characters", 2, "abc", "ab"},
                      LimitCase{"zero", 0, "abc", ""},
                      LimitCase{"260", 260, std::string(300, 'p'), std::string(260, 'p')}),
    [](const ::testing::TestParamInfo<LimitCase>& i) { return "case" + std::to_string(i.index); });

TEST_F(DlgEntry, SetWindowTextBeyondTheLimitIsCutAndLoweringTheLimitCutsTheText) {
    WinSetWindowText(entry, std::string(40, 'a').c_str());
    EXPECT_EQ(textOf(entry).size(), 32u);
    // Raising the limit to 100 lets the same 40 characters through whole, which shows that the
    // earlier cut came from the default of 32.
    WinSendMsg(entry, EM_SETTEXTLIMIT, MPFROMSHORT(100), MPVOID);
    WinSetWindowText(entry, std::string(40, 'b').c_str());
    EXPECT_EQ(textOf(entry), std::string(40, 'b'));
    WinSendMsg(entry, EM_SETTEXTLIMIT, MPFROMSHORT(5), MPVOID);
    EXPECT_EQ(textOf(entry), "bbbbb");
    EXPECT_EQ(inspectText(entry), "bbbbb");
}

TEST_F(DlgEntry, EachEditSendsOneChangeNotification) {
    typeText("ab");
    typeKey(VK_BACKSPACE);
    WinSetWindowText(entry, "xyz");
    WinSetWindowText(entry, "xyz");  // unchanged: nothing to report
    const MPARAM change = MPFROM2SHORT(ID_ENTRY, EN_CHANGE);
    // Four reports are expected: "a", "b", the backspace and the first "xyz". The first entry also
    // checks that the second parameter is the field's handle, and the zero entry ends the list.
    const MsgExpect want[] = {{WM_CONTROL, sent | mp1 | mp2, change, MPFROMHWND(entry)},
                              {WM_CONTROL, sent | mp1, change},
                              {WM_CONTROL, sent | mp1, change},
                              {WM_CONTROL, sent | mp1, change},
                              {0}};
    expectSequence(want, "edits");
    EXPECT_EQ(textOf(entry), "xyz");
    EXPECT_TRUE(LONGFROMMR(WinSendMsg(entry, EM_QUERYCHANGED, MPVOID, MPVOID)));
    EXPECT_FALSE(LONGFROMMR(WinSendMsg(entry, EM_QUERYCHANGED, MPVOID, MPVOID))) << "the query resets the flag";
}

TEST_F(DlgEntry, TypingPastTheLimitSendsNothing) {
    WinSendMsg(entry, EM_SETTEXTLIMIT, MPFROMSHORT(1), MPVOID);
    typeText("a");
    // Drops the notification for the accepted "a", so that the list below, holding only its
    // terminator, means no message at all.
    msgLog().clear();
    typeText("b");
    static const MsgExpect none[] = {{0}};
    expectSequence(none, "refused character");
}

TEST_F(DlgEntry, FocusNotificationsUseTheirCodesAndSetFocusIsOne) {
    WinSetFocus(HWND_DESKTOP, item(dlg, ID_OK));
    WinSetFocus(HWND_DESKTOP, entry);
    const MsgExpect want[] = {{WM_CONTROL, sent | mp1 | mp2, MPFROM2SHORT(ID_ENTRY, EN_KILLFOCUS), MPFROMHWND(entry)},
                              {WM_CONTROL, sent | mp1, MPFROM2SHORT(ID_ENTRY, EN_SETFOCUS)},
                              {0}};
    expectSequence(want, "focus");
    // The two codes share one value, so a dialog must look at the control id in WM_CONTROL as well
    // as the code to tell a focused field from a clicked button.
    EXPECT_EQ(EN_SETFOCUS, BN_CLICKED);
}

TEST_F(DlgEntry, CursorKeysBackspaceAndDeleteEditWhereTheCursorIs) {
    typeText("abcd");
    typeKey(VK_LEFT);
    typeKey(VK_LEFT);
    // Two steps left put the cursor between "b" and "c". Backspace takes the character before it
    // and Delete the one after, which leaves it between "a" and "d", where the "X" goes in.
    typeKey(VK_BACKSPACE);  // removes b
    EXPECT_EQ(textOf(entry), "acd");
    typeKey(VK_DELETE);  // removes c
    EXPECT_EQ(textOf(entry), "ad");
    typeText("X");
    EXPECT_EQ(textOf(entry), "aXd");
    typeKey(VK_HOME);
    typeKey(VK_END, 0, KC_SHIFT);  // select all
    typeText("z");
    EXPECT_EQ(textOf(entry), "z");
    typeKey(VK_HOME);
    typeKey(VK_BACKSPACE);  // nothing before the cursor
    EXPECT_EQ(textOf(entry), "z");
}

TEST_F(DlgEntry, KeysTheFieldDoesNotUseReachTheDialog) {
    // The hook answers for WM_COMMAND alone. The dialog has to outlive both commands, since the
    // Tab check at the end still uses it.
    behaviour().onMessage = [](HWND, ULONG msg, MPARAM, MPARAM) { return msg == WM_COMMAND; };
    pressEnter();
    pressEscape();
    const MsgExpect want[] = {{WM_COMMAND, sent | mp1, MPFROMSHORT(ID_OK)},
                              {WM_COMMAND, sent | mp1, MPFROMSHORT(DID_CANCEL)},
                              {0}};
    expectSequence(want, "enter and escape from an entry field");
    pressTab();
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), item(dlg, ID_CHECK));
}

TEST_F(DlgEntry, AnUnreadableFieldNeverShowsItsTextButGivesItToTheProgram) {
    HWND secret = WinCreateWindow(dlg, WC_ENTRYFIELD, "", WS_VISIBLE | ES_UNREADABLE, 0, 0, 50, 10, dlg, HWND_BOTTOM,
                                  400, nullptr, nullptr);
    WinSetFocus(HWND_DESKTOP, secret);
    typeText("pass");
    char buf[16] = {0};
    EXPECT_EQ(WinQueryDlgItemText(dlg, 400, sizeof buf, buf), 4u);
    EXPECT_STREQ(buf, "pass");
    EXPECT_EQ(WinQueryWindowTextLength(secret), 4);
    EXPECT_EQ(inspectText(secret), "****") << "hosts and the port see only masks";
    auto state = pm::port::controlState(secret);
    // The port's state leaves the text out altogether instead of sending a mask.
    EXPECT_FALSE(state.contains("text"));
    EXPECT_EQ(state["textLimit"], 32);
    WinSetWindowText(secret, "other");
    EXPECT_EQ(textOf(secret), "other");
    EXPECT_EQ(inspectText(secret), "*****");
    WinSendMsg(secret, EM_SETSEL, MPFROM2SHORT(0, 5), MPVOID);
    WinSendMsg(secret, EM_COPY, MPVOID, MPVOID);
    // The readable field serves as the probe: it would show whatever the copy had put on the
    // clipboard. The check depends on the clipboard holding no earlier text.
    WinSendMsg(entry, EM_PASTE, MPVOID, MPVOID);
    EXPECT_EQ(textOf(entry), "") << "an unreadable field's text never reaches the clipboard";
}

TEST_F(DlgEntry, AReadOnlyFieldRefusesTypingButNotTheProgram) {
    WinSendMsg(entry, EM_SETREADONLY, MPFROMSHORT(TRUE), MPVOID);
    typeText("abc");
    EXPECT_EQ(textOf(entry), "");
    // Read-only blocks the keyboard, while the program can still replace the text.
    WinSetWindowText(entry, "set");
    EXPECT_EQ(textOf(entry), "set");
    EXPECT_TRUE(LONGFROMMR(WinSendMsg(entry, EM_QUERYREADONLY, MPVOID, MPVOID)));
    EXPECT_EQ(pm::port::controlState(entry)["readonly"], true);
}

TEST_F(DlgEntry, CreationTextIsCutToTheDefaultLimit) {
    std::string longText(50, 'q');
    HWND e = WinCreateWindow(dlg, WC_ENTRYFIELD, longText.c_str(), WS_VISIBLE, 0, 0, 50, 10, dlg, HWND_BOTTOM, 401,
                             nullptr, nullptr);
    EXPECT_EQ(textOf(e), std::string(32, 'q'));
    // Text given at creation does not count as a change, even when it was cut.
    EXPECT_FALSE(LONGFROMMR(WinSendMsg(e, EM_QUERYCHANGED, MPVOID, MPVOID)));
}

TEST_F(DlgEntry, CutAndPasteStayWithinTheLimit) {
    WinSendMsg(entry, EM_SETTEXTLIMIT, MPFROMSHORT(6), MPVOID);
    typeText("abcdef");
    WinSendMsg(entry, EM_SETSEL, MPFROM2SHORT(0, 3), MPVOID);
    EXPECT_TRUE(LONGFROMMR(WinSendMsg(entry, EM_CUT, MPVOID, MPVOID)));
    EXPECT_EQ(textOf(entry), "def");
    // An empty selection at 3 puts the cursor behind "def", so the paste appends. The three
    // characters cut earlier fill the limit of 6 exactly, which leaves the second paste no room.
    WinSendMsg(entry, EM_SETSEL, MPFROM2SHORT(3, 3), MPVOID);
    WinSendMsg(entry, EM_PASTE, MPVOID, MPVOID);
    EXPECT_EQ(textOf(entry), "defabc");
    WinSendMsg(entry, EM_PASTE, MPVOID, MPVOID);
    EXPECT_EQ(textOf(entry), "defabc") << "no room left";
}

// The platform's clipboard keys on an entry field.
TEST_F(DlgEntry, ShiftDeleteCutsCtrlInsertCopiesShiftInsertPastes) {
    typeText("abcdef");
    WinSendMsg(entry, EM_SETSEL, MPFROM2SHORT(0, 2), MPVOID);
    typeKey(VK_DELETE, 0, KC_SHIFT);
    EXPECT_EQ(textOf(entry), "cdef");
    typeKey(VK_END);
    typeKey(VK_INSERT, 0, KC_SHIFT);
    EXPECT_EQ(textOf(entry), "cdefab");
    // Copying "c" replaces the "ab" left on the clipboard by the cut, so the next paste shows
    // which of the two is there.
    WinSendMsg(entry, EM_SETSEL, MPFROM2SHORT(0, 1), MPVOID);
    typeKey(VK_INSERT, 0, KC_CTRL);
    EXPECT_EQ(textOf(entry), "cdefab") << "a copy leaves the text";
    // Home also drops the selection; otherwise the paste would replace the selected "c" instead of
    // inserting before it.
    typeKey(VK_HOME);
    typeKey(VK_INSERT, 0, KC_SHIFT);
    EXPECT_EQ(textOf(entry), "ccdefab");
    // Without Shift, Insert still toggles the insert mode and Delete deletes.
    typeKey(VK_DELETE);
    // The cursor stands behind the pasted "c", so Delete removes the second one.
    EXPECT_EQ(textOf(entry), "cdefab");
}

}  // namespace
