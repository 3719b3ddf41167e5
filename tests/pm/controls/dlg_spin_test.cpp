// dlg_spin_test.cpp: spin buttons (limits, values, the arrows, typed values and SPBQ_*) and statics.
#include "dlg_fixture.h"

using namespace dlgtest;

namespace {

// Each test gets a freshly loaded dialog with one numeric spin button in it, limited to 0..255,
// and an empty message log. The tests drive the control by messages or keys and read the result
// back through value() or as text.
class DlgSpin : public DlgTest {
protected:
    HWND dlg = NULLHANDLE;
    HWND spin = NULLHANDLE;
    void SetUp() override {
        DlgTest::SetUp();
        dlg = load();
        // The dialog is parent and owner at once, so the notifications arrive there as WM_CONTROL
        // with 559 in the low half of mp1.
        spin = WinCreateWindow(dlg, WC_SPINBUTTON, "", WS_VISIBLE | WS_TABSTOP | SPBS_NUMERICONLY | SPBS_MASTER, 0, 0,
                               40, 12, dlg, HWND_BOTTOM, 559, nullptr, nullptr);
        // The upper limit goes first, in mp1. The log is cleared afterwards so that setup traffic
        // stays out of a test's table.
        WinSendMsg(spin, SPBM_SETLIMITS, MPFROMLONG(255), MPFROMLONG(0));
        msgLog().clear();
    }
    void TearDown() override {
        // The check covers a dialog that is already gone; destroying the dialog takes its child,
        // the spin button, with it.
        if (WinIsWindow(NULLHANDLE, dlg)) WinDestroyWindow(dlg);
        DlgTest::TearDown();
    }
    // Queries the number: a buffer size of 0 in mp2 asks for a LONG, and the high half carries the
    // query mode. The start value -999 lies outside the limits, so a query that writes nothing
    // shows up. `valid` receives the message's own result, which can be FALSE although a value was
    // written.
    LONG value(USHORT how = SPBQ_DONOTUPDATE, BOOL* valid = nullptr) {
        LONG v = -999;
        BOOL ok = LONGFROMMR(WinSendMsg(spin, SPBM_QUERYVALUE, MPFROMP(&v), MPFROM2SHORT(0, how))) != 0;
        if (valid) *valid = ok;
        return v;
    }
};

TEST_F(DlgSpin, CurrentValueIsKeptWithinTheLimits) {
    EXPECT_TRUE(LONGFROMMR(WinSendMsg(spin, SPBM_SETCURRENTVALUE, MPFROMLONG(200), MPVOID)));
    EXPECT_EQ(value(), 200);
    EXPECT_EQ(textOf(spin), "200");
    WinSendMsg(spin, SPBM_SETCURRENTVALUE, MPFROMLONG(300), MPVOID);
    EXPECT_EQ(value(), 255);
    // The cast only carries the bits of -4 through the message; the control has to read them as
    // signed, or the value would end at 255 instead of 0.
    WinSendMsg(spin, SPBM_SETCURRENTVALUE, MPFROMLONG((ULONG)-4), MPVOID);
    EXPECT_EQ(value(), 0);
    // Both start values differ from the expected limits, so the query must really write them.
    LONG upper = 0, lower = -1;
    WinSendMsg(spin, SPBM_QUERYLIMITS, MPFROMP(&upper), MPFROMP(&lower));
    EXPECT_EQ(upper, 255);
    EXPECT_EQ(lower, 0);
    auto state = pm::port::controlState(spin);
    EXPECT_EQ(state["value"], 0);
    // The reported state lists the lower limit first, the reverse of SPBM_SETLIMITS.
    EXPECT_EQ(state["limits"], (nlohmann::json{0, 255}));
}

TEST_F(DlgSpin, TheArrowsStepAndWrapAndNotify) {
    WinSendMsg(spin, SPBM_SETCURRENTVALUE, MPFROMLONG(254), MPVOID);
    msgLog().clear();
    WinSetFocus(HWND_DESKTOP, spin);
    // Cleared again because the focus change may log messages of its own.
    msgLog().clear();
    typeKey(VK_UP);
    EXPECT_EQ(value(), 255);
    typeKey(VK_UP);
    EXPECT_EQ(value(), 0) << "past the upper limit the arrows wrap round";
    // Two steps down from 0 cross the limit: 0 to 255, then 254.
    WinSendMsg(spin, SPBM_SPINDOWN, MPFROMLONG(2), MPVOID);
    EXPECT_EQ(value(), 254);
    // Each key press gives an arrow, a change and an end-of-spin notification, while the two-step
    // SPBM_SPINDOWN gives a single change.
    const MsgExpect want[] = {{WM_CONTROL, sent | mp1, MPFROM2SHORT(559, SPBN_UPARROW)},
                              {WM_CONTROL, sent | mp1 | mp2, MPFROM2SHORT(559, SPBN_CHANGE), MPFROMHWND(spin)},
                              {WM_CONTROL, sent | mp1, MPFROM2SHORT(559, SPBN_ENDSPIN)},
                              {WM_CONTROL, sent | mp1, MPFROM2SHORT(559, SPBN_UPARROW)},
                              {WM_CONTROL, sent | mp1, MPFROM2SHORT(559, SPBN_CHANGE)},
                              {WM_CONTROL, sent | mp1, MPFROM2SHORT(559, SPBN_ENDSPIN)},
                              {WM_CONTROL, sent | mp1, MPFROM2SHORT(559, SPBN_CHANGE)},
                              {0}};
    expectSequence(want, "arrows");
}

TEST_F(DlgSpin, TypedValuesAndTheQueryModes) {
    WinSendMsg(spin, SPBM_SETCURRENTVALUE, MPFROMLONG(10), MPVOID);
    WinSetFocus(HWND_DESKTOP, spin);
    typeKey(VK_BACKSPACE);
    typeKey(VK_BACKSPACE);
    typeText("4x2");  // numeric only: the letter is refused
    EXPECT_EQ(textOf(spin), "42");
    BOOL valid = FALSE;
    EXPECT_EQ(value(SPBQ_DONOTUPDATE, &valid), 42);
    EXPECT_TRUE(valid);
    EXPECT_EQ(textOf(spin), "42");
    // An out-of-range text: not valid; DONOTUPDATE and UPDATEIFVALID leave it, ALWAYSUPDATE resets it.
    typeText("0");
    EXPECT_EQ(textOf(spin), "420");
    // 420 is above 255, so the current value comes back. It is still 10, as the earlier query of
    // 42 used DONOTUPDATE.
    EXPECT_EQ(value(SPBQ_DONOTUPDATE, &valid), 10);
    EXPECT_FALSE(valid);
    EXPECT_EQ(value(SPBQ_UPDATEIFVALID, &valid), 10);
    EXPECT_EQ(textOf(spin), "420");
    EXPECT_EQ(value(SPBQ_ALWAYSUPDATE, &valid), 10);
    EXPECT_EQ(textOf(spin), "10");
    // A valid typed value becomes current on UPDATEIFVALID.
    typeKey(VK_BACKSPACE);
    EXPECT_EQ(value(SPBQ_UPDATEIFVALID, &valid), 1);
    EXPECT_TRUE(valid);
    typeKey(VK_UP);
    EXPECT_EQ(value(), 2) << "the arrows start from the typed value";
}

TEST_F(DlgSpin, AnArrayOfTexts) {
    const char* names[] = {"Low", "Mid", "High"};
    WinSendMsg(spin, SPBM_SETARRAY, MPFROMP(names), MPFROMLONG(3));
    EXPECT_EQ(textOf(spin), "Low");
    WinSendMsg(spin, SPBM_SPINUP, MPFROMLONG(1), MPVOID);
    EXPECT_EQ(textOf(spin), "Mid");
    char buf[8] = {0};
    // A buffer size other than 0 asks for the text instead of the index.
    WinSendMsg(spin, SPBM_QUERYVALUE, MPFROMP(buf), MPFROM2SHORT(sizeof buf, SPBQ_DONOTUPDATE));
    EXPECT_STREQ(buf, "Mid");
    EXPECT_EQ(value(), 1) << "without a buffer size the index comes back";
}

TEST_F(DlgSpin, StaticsKeepTheirTextAndTakeNoFocus) {
    HWND label = item(dlg, ID_LABEL);
    EXPECT_EQ(textOf(label), "~Label");
    EXPECT_EQ(LONGFROMMR(WinSendMsg(label, WM_QUERYDLGCODE, MPVOID, MPVOID)), (ULONG)DLGC_STATIC);
    // Its mnemonic moves the focus to the next item that can take it.
    WinSetFocus(HWND_DESKTOP, item(dlg, ID_OK));
    // No virtual key, just the character that follows the tilde in "~Label".
    typeKey(0, 'l');
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), item(dlg, ID_LIST));
    EXPECT_TRUE(pm::port::controlState(label).is_null());
}

}  // namespace
