// dlg_list_test.cpp: list boxes and combo boxes: insertion, deletion, selection (and its edge
// cases), texts, handles, search, and the LN_/CBN_ notifications.
#include "dlg_fixture.h"

using namespace dlgtest;

namespace {

// Sends LM_ messages to real list and combo boxes and checks the replies, the text and state they
// then report, and the WM_CONTROL notifications their owner receives. SetUp loads the template
// dialog without running it, so no script or modal loop is involved: WinSendMsg answers at once.
// The helpers wrap the messages and serve lists and combos alike, since both take the same LM_
// messages. recordingDlgProc logs the notifications, and expectSequence compares that log with a
// table ending in {0}.
class DlgList : public DlgTest {
protected:
    HWND dlg = NULLHANDLE;
    HWND list = NULLHANDLE;
    void SetUp() override {
        DlgTest::SetUp();
        dlg = load();
        list = item(dlg, ID_LIST);
        // Creating the dialog already logs messages such as WM_INITDLG; clearing here leaves a
        // test with only its own.
        msgLog().clear();
    }
    void TearDown() override {
        // The window goes first, while behaviour() is still as the test left it; the check covers
        // a dialog that was already destroyed.
        if (WinIsWindow(NULLHANDLE, dlg)) WinDestroyWindow(dlg);
        DlgTest::TearDown();
    }
    // The reply's low 16 bits are cast back to SHORT so that negative codes compare as such:
    // 0xFFFF becomes -1. A plain index passes through unchanged.
    SHORT insert(HWND h, SHORT where, const char* text) {
        return (SHORT)SHORT1FROMMR(WinSendMsg(h, LM_INSERTITEM, MPFROMSHORT(where), MPFROMP(text)));
    }
    SHORT selection(HWND h, SHORT after = LIT_FIRST) {
        return (SHORT)SHORT1FROMMR(WinSendMsg(h, LM_QUERYSELECTION, MPFROMSHORT(after), MPVOID));
    }
    bool select(HWND h, SHORT index, bool on = true) {
        return LONGFROMMR(WinSendMsg(h, LM_SELECTITEM, MPFROMSHORT(index), MPFROMSHORT(on ? TRUE : FALSE))) != 0;
    }
    // cch counts the terminator and must not exceed the 256 bytes of buf. The zeroed buffer yields
    // an empty string when nothing is written.
    std::string text(HWND h, SHORT index, SHORT cch = 256) {
        char buf[256] = {0};
        WinSendMsg(h, LM_QUERYITEMTEXT, MPFROM2SHORT(index, cch), MPFROMP(buf));
        return buf;
    }
    std::vector<std::string> items(HWND h) {
        std::vector<std::string> out;
        SHORT n = (SHORT)SHORT1FROMMR(WinSendMsg(h, LM_QUERYITEMCOUNT, MPVOID, MPVOID));
        for (SHORT i = 0; i < n; ++i) out.push_back(text(h, i));
        return out;
    }
};

TEST_F(DlgList, InsertAtEndSortedAndPositionsReturnsTheIndex) {
    EXPECT_EQ(insert(list, LIT_END, "delta"), 0);
    EXPECT_EQ(insert(list, LIT_END, "alpha"), 1);
    EXPECT_EQ(insert(list, 0, "first"), 0);
    EXPECT_EQ(insert(list, 99, "last"), 3) << "a position past the end appends";
    EXPECT_EQ(items(list), (std::vector<std::string>{"first", "delta", "alpha", "last"}));
    EXPECT_EQ(insert(list, -7, "bad"), LIT_ERROR);

    // A child of dlg, so it is destroyed along with it in TearDown.
    HWND sorted = WinCreateWindow(dlg, WC_LISTBOX, "", WS_VISIBLE, 0, 0, 50, 50, dlg, HWND_BOTTOM, 161, nullptr, nullptr);
    EXPECT_EQ(insert(sorted, LIT_SORTASCENDING, "Mike"), 0);
    // In byte order 'M' (77) precedes 'a' (97); index 0 shows that the sort ignores case.
    EXPECT_EQ(insert(sorted, LIT_SORTASCENDING, "alpha"), 0);
    EXPECT_EQ(insert(sorted, LIT_SORTASCENDING, "Zulu"), 2);
    // It lands after Mike at 1 and pushes Zulu from 2 to 3.
    EXPECT_EQ(insert(sorted, LIT_SORTASCENDING, "mike"), 2) << "equal texts (any case) keep their order";
    EXPECT_EQ(items(sorted), (std::vector<std::string>{"alpha", "Mike", "mike", "Zulu"}));
}

TEST_F(DlgList, SelectionEdgeCases) {
    EXPECT_EQ(selection(list), LIT_NONE) << "an empty list has no selection";
    EXPECT_FALSE(select(list, 0)) << "selecting in an empty list fails";
    for (const char* t : {"a", "b", "c"}) insert(list, LIT_END, t);
    EXPECT_EQ(selection(list), LIT_NONE);
    EXPECT_TRUE(select(list, 1));
    EXPECT_EQ(selection(list), 1);
    EXPECT_EQ(selection(list, 1), LIT_NONE) << "nothing selected after the selected item";
    EXPECT_TRUE(select(list, 2));
    EXPECT_EQ(selection(list), 2) << "a single-selection list holds one selection";
    EXPECT_FALSE(select(list, 3));
    EXPECT_FALSE(select(list, -5));
    EXPECT_EQ(selection(list), 2) << "a failed selection changes nothing";
    EXPECT_TRUE(select(list, 2, false));
    EXPECT_EQ(selection(list), LIT_NONE);
    select(list, 0);
    EXPECT_TRUE(select(list, LIT_NONE, false));
    EXPECT_EQ(selection(list), LIT_NONE) << "LIT_NONE deselects everything";
    // Deleting moves the selection with its item; deleting the selected item leaves none.
    select(list, 2);
    // The reply is the number of items left, 3 - 1 = 2, and the selected "c" slides from index 2
    // to 1.
    EXPECT_EQ((SHORT)SHORT1FROMMR(WinSendMsg(list, LM_DELETEITEM, MPFROMSHORT(0), MPVOID)), 2);
    EXPECT_EQ(selection(list), 1);
    // This removes "c", the selected item, and leaves "b" as the sole entry.
    WinSendMsg(list, LM_DELETEITEM, MPFROMSHORT(1), MPVOID);
    EXPECT_EQ(selection(list), LIT_NONE);
    EXPECT_EQ((SHORT)SHORT1FROMMR(WinSendMsg(list, LM_DELETEITEM, MPFROMSHORT(7), MPVOID)), 1)
        << "deleting a missing item changes nothing";
    // After LM_DELETEALL and a refill, selecting the remembered index again works.
    WinSendMsg(list, LM_DELETEALL, MPVOID, MPVOID);
    EXPECT_EQ(selection(list), LIT_NONE);
    for (const char* t : {"x", "y"}) insert(list, LIT_END, t);
    EXPECT_TRUE(select(list, 1));
    EXPECT_EQ(selection(list), 1);
}

TEST_F(DlgList, SelectionChangesNotifyOnceAndRepeatsDoNot) {
    for (const char* t : {"a", "b", "c"}) insert(list, LIT_END, t);
    select(list, 1);
    select(list, 1);  // already selected
    select(list, LIT_NONE, false);
    select(list, LIT_NONE, false);  // nothing left to deselect
    // mp1 carries the control's id in its low word and the notification code in its high word.
    const MPARAM sel = MPFROM2SHORT(ID_LIST, LN_SELECT);
    // Four calls give two entries. The flags name the parameters to compare, so the second entry
    // leaves mp2 unchecked.
    const MsgExpect want[] = {{WM_CONTROL, sent | mp1 | mp2, sel, MPFROMHWND(list)}, {WM_CONTROL, sent | mp1, sel}, {0}};
    expectSequence(want, "selection changes");
}

TEST_F(DlgList, MultipleSelectionWalksWithQuerySelection) {
    HWND multi = WinCreateWindow(dlg, WC_LISTBOX, "", WS_VISIBLE | LS_MULTIPLESEL, 0, 0, 50, 50, dlg, HWND_BOTTOM, 162,
                                 nullptr, nullptr);
    for (const char* t : {"a", "b", "c", "d"}) insert(multi, LIT_END, t);
    select(multi, 0);
    select(multi, 2);
    select(multi, 3);
    select(multi, 3, false);
    std::vector<SHORT> got;
    // Each answer is the starting point of the next question: LIT_FIRST gives 0, 0 gives 2, and 2
    // gives LIT_NONE, which ends the walk.
    for (SHORT i = selection(multi); i != LIT_NONE; i = selection(multi, i)) got.push_back(i);
    EXPECT_EQ(got, (std::vector<SHORT>{0, 2}));
    auto state = pm::port::controlState(multi);
    EXPECT_EQ(state["selection"], 0);
    EXPECT_EQ(state["selected"], (nlohmann::json{0, 2}));
}

TEST_F(DlgList, TextsLengthsHandlesAndSearch) {
    for (const char* t : {"Apple", "banana", "Cherry pie", "apple"}) insert(list, LIT_END, t);
    EXPECT_EQ(text(list, 2, 4), "Che") << "the text is cut to the buffer";
    EXPECT_EQ(text(list, 9), "") << "a missing item gives an empty text";
    EXPECT_EQ((SHORT)SHORT1FROMMR(WinSendMsg(list, LM_QUERYITEMTEXTLENGTH, MPFROMSHORT(2), MPVOID)), 10);
    EXPECT_EQ((SHORT)SHORT1FROMMR(WinSendMsg(list, LM_QUERYITEMTEXTLENGTH, MPFROMSHORT(9), MPVOID)), LIT_ERROR);
    EXPECT_TRUE(LONGFROMMR(WinSendMsg(list, LM_SETITEMTEXT, MPFROMSHORT(1), MPFROMP("Banana split"))));
    EXPECT_EQ(text(list, 1), "Banana split");
    EXPECT_FALSE(LONGFROMMR(WinSendMsg(list, LM_SETITEMTEXT, MPFROMSHORT(9), MPFROMP("x"))));

    // The top bit is set, so a handle cut to 16 bits or otherwise narrowed would not come back
    // equal.
    EXPECT_TRUE(LONGFROMMR(WinSendMsg(list, LM_SETITEMHANDLE, MPFROMSHORT(3), MPFROMLONG(0xdeadbeef))));
    EXPECT_EQ(LONGFROMMR(WinSendMsg(list, LM_QUERYITEMHANDLE, MPFROMSHORT(3), MPVOID)), 0xdeadbeefu);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(list, LM_QUERYITEMHANDLE, MPFROMSHORT(0), MPVOID)), 0u);

    // The search flags go in the low word and the start item in the high word; 0 asks for a whole
    // match in any case.
    auto search = [&](USHORT cmd, SHORT start, const char* s) {
        return (SHORT)SHORT1FROMMR(WinSendMsg(list, LM_SEARCHSTRING, MPFROM2SHORT(cmd, start), MPFROMP(s)));
    };
    EXPECT_EQ(search(0, LIT_FIRST, "APPLE"), 0) << "whole text, any case";
    // Apple at 0 matches too but is the start item, so the search goes on to 3.
    EXPECT_EQ(search(0, 0, "APPLE"), 3) << "from after the start item";
    EXPECT_EQ(search(0, 3, "APPLE"), 0) << "wrapping round";
    EXPECT_EQ(search(LSS_CASESENSITIVE, LIT_FIRST, "apple"), 3);
    EXPECT_EQ(search(LSS_PREFIX, LIT_FIRST, "cher"), 2);
    // This depends on item 1 having been renamed to Banana split above.
    EXPECT_EQ(search(LSS_SUBSTRING, LIT_FIRST, "split"), 1);
    EXPECT_EQ(search(0, LIT_FIRST, "cher"), LIT_NONE);
    EXPECT_EQ(search(0, 42, "apple"), LIT_ERROR);
}

TEST_F(DlgList, EnterAndDoubleClickSendEnterAndEnterStaysWithTheList) {
    for (const char* t : {"a", "b", "c"}) insert(list, LIT_END, t);
    // typeKey sends WM_CHAR to the focus window, so the list must have the focus first.
    WinSetFocus(HWND_DESKTOP, list);
    select(list, 0);
    // Drops the notification of the first selection; the table below starts with the Down key,
    // which moves from 0 to 1.
    msgLog().clear();
    typeKey(VK_DOWN);
    pressEnter();
    // A double click on the first row selects it and enters.
    SWP swp{};
    WinQueryWindowPos(list, &swp);
    // Window coordinates run upward from the bottom edge, so cy - 3 is just below the top, in the
    // first row. The selection was at 1, hence LN_SELECT before LN_ENTER.
    WinSendMsg(list, WM_BUTTON1DBLCLK, MPFROM2SHORT(5, swp.cy - 3), MPVOID);
    const MsgExpect want[] = {{WM_CONTROL, sent | mp1, MPFROM2SHORT(ID_LIST, LN_SELECT)},
                              {WM_CONTROL, sent | mp1 | mp2, MPFROM2SHORT(ID_LIST, LN_ENTER), MPFROMHWND(list)},
                              {WM_CONTROL, sent | mp1, MPFROM2SHORT(ID_LIST, LN_SELECT)},
                              {WM_CONTROL, sent | mp1, MPFROM2SHORT(ID_LIST, LN_ENTER)},
                              {0}};
    expectSequence(want, "keyboard and double click");
    EXPECT_EQ(selection(list), 0);
    EXPECT_TRUE(WinIsWindow(NULLHANDLE, dlg)) << "Enter in a list does not press the default button";
}

TEST_F(DlgList, ControlStateListsItemsAndSelection) {
    for (const char* t : {"one", "two"}) insert(list, LIT_END, t);
    auto state = pm::port::controlState(list);
    EXPECT_EQ(state["items"], (nlohmann::json{"one", "two"}));
    EXPECT_EQ(state["selection"], -1);
    select(list, 1);
    EXPECT_EQ(pm::port::controlState(list)["selection"], 1);
}

TEST_F(DlgList, ADropDownListComboShowsTheSelectedEntryAndNotifies) {
    HWND combo = WinCreateWindow(dlg, WC_COMBOBOX, "", WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 0, 0, 60, 90, dlg,
                                 HWND_BOTTOM, 280, nullptr, nullptr);
    insert(combo, LIT_END, "(current)");
    // With "(current)" at index 0, entry n sits at index n, so selecting 3 shows "3".
    for (int i = 1; i <= 9; ++i) insert(combo, LIT_END, std::to_string(i).c_str());
    msgLog().clear();
    EXPECT_TRUE(select(combo, 3));
    EXPECT_EQ(textOf(combo), "3");
    EXPECT_EQ(selection(combo), 3);
    WinSetFocus(HWND_DESKTOP, combo);
    pressEnter();
    const MsgExpect want[] = {{WM_CONTROL, sent | mp1 | mp2, MPFROM2SHORT(280, CBN_LBSELECT), MPFROMHWND(combo)},
                              {WM_CONTROL, sent | mp1, MPFROM2SHORT(280, CBN_EFCHANGE)},
                              {WM_CONTROL, sent | mp1, MPFROM2SHORT(280, CBN_ENTER)},
                              {0}};
    expectSequence(want, "combo");
    // Refilling replaces the entries: no second set, and the shown text goes with them.
    WinSendMsg(combo, LM_DELETEALL, MPVOID, MPVOID);
    EXPECT_EQ(textOf(combo), "");
    insert(combo, LIT_END, "(current)");
    EXPECT_EQ(items(combo).size(), 1u);
    // Nothing is selected after the refill, so Down takes the first entry; the combo still has the
    // focus.
    typeKey(VK_DOWN);
    EXPECT_EQ(textOf(combo), "(current)");
    auto state = pm::port::controlState(combo);
    EXPECT_EQ(state["text"], "(current)");
    EXPECT_EQ(state["selection"], 0);
}

}  // namespace
