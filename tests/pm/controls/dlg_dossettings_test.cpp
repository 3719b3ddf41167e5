// dlg_dossettings_test.cpp: the system's DOS settings editor (PMVDMP entry 11): the block
// shown as lines, adding, changing and removing them, the mode, OK and Cancel, and a block
// that is too small for what was typed.
#include <cstring>
#include <string>
#include <vector>

#include "dlg_fixture.h"
#include "internal/dossettings.h"

using namespace dlgtest;

namespace {

// Loads the settings editor by ordinal, runs it on a caller-owned block and checks what it hands
// back. The editor does not return until its dialog ends, so each test first queues a script that
// runs while the dialog is up, works the controls and posts the closing command. Results come back
// through the return value, the block, the length and the mode, and are checked after the call.
// Locals captured by reference carry what the script saw out to those checks.
typedef PVOID (*EditorEntry)(HWND, HWND, PVOID, ULONG, USHORT*, USHORT*);

constexpr USHORT ID_LINES = 100, ID_LINE = 101, ID_ADD = 102, ID_CHANGE = 103, ID_REMOVE = 104, ID_STANDARD = 105,
                 ID_ENHANCED = 106;

class DlgDosSettings : public DlgTest {
protected:
    EditorEntry editor = nullptr;
    HWND owner = NULLHANDLE;

    void SetUp() override {
        DlgTest::SetUp();
        HMODULE h = 0;
        char failed[32] = "";
        // A failed assertion in SetUp keeps the test body from running, so no test calls a null
        // editor.
        ASSERT_EQ(DosLoadModule(failed, sizeof failed, "PMVDMP", &h), (APIRET)NO_ERROR);
        PFN fn = nullptr;
        ASSERT_EQ(DosQueryProcAddr(h, 11, nullptr, &fn), (APIRET)NO_ERROR);
        // The call is valid only while EditorEntry matches the real signature of the entry, as the
        // casts switch off type checking.
        editor = reinterpret_cast<EditorEntry>(reinterpret_cast<void (*)()>(fn));
        owner = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Owner", WS_VISIBLE, 0, 0, 100, 20, NULLHANDLE, HWND_TOP, 1,
                                nullptr, nullptr);
    }

    // Valid only inside a script, while the editor's dialog is on top: back() on an empty stack is
    // undefined.
    static HWND dialog() { return pm::inspect::modalStack().back().hwnd; }
    static std::vector<std::string> lines() {
        std::vector<std::string> out;
        auto state = pm::port::controlState(item(dialog(), ID_LINES));
        for (const auto& s : state["items"]) out.push_back(s);
        return out;
    }
    static void select(LONG row) {
        WinSendDlgItemMsg(dialog(), ID_LINES, LM_SELECTITEM, MPFROMSHORT(row), MPFROMSHORT(TRUE));
    }
    static void type(const char* text) { WinSetDlgItemText(dialog(), ID_LINE, text); }
    // Sent, not posted, so the click has taken effect before the script's next step.
    static void press(USHORT id) { WinSendDlgItemMsg(dialog(), id, BM_CLICK, MPFROMSHORT(FALSE), MPVOID); }
    // Posted, so the command waits in the queue and the script can finish while its dialog still
    // exists.
    static void end(USHORT id) {
        WinPostMsg(dialog(), WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    }
};

}  // namespace

TEST_F(DlgDosSettings, ShowsTheBlockAsLinesAndOkReturnsTheEditedBlock) {
    char block[4096];
    std::memset(block, 0, sizeof block);
    // Each setting ends in a NUL, and the literal's own NUL adds the empty entry that closes the
    // block. A newline separates several values of one setting, which the list shows as separate
    // lines with the name repeated.
    const char initial[] = "DOS_FILES=20\0DOS_DEVICE=C:\\A.SYS\nC:\\B.SYS\0DOS_HIGH=1\0";
    std::memcpy(block, initial, sizeof initial);
    // The length goes in as 0 and the lines still appear, so the block's extent comes from its
    // NULs and its size.
    USHORT length = 0, mode = 0x20;
    std::vector<std::string> shown;
    pm::inspect::ModalEntry entry;
    size_t alarms = pm::world().alarms.size();
    bool standard = false;
    script({[&] {
        entry = pm::inspect::modalStack().back();
        shown = lines();
        standard = checkOf(dialog(), ID_STANDARD) != 0 && checkOf(dialog(), ID_ENHANCED) == 0;
        select(0);
        EXPECT_EQ(textOf(item(dialog(), ID_LINE)), "DOS_FILES=20") << "a chosen line comes into the field";
        type("DOS_FILES=30");
        press(ID_CHANGE);
        type("DOS_DEVICE=C:\\C.SYS");  // joins its setting's values
        press(ID_ADD);
        type("NEW_ONE=x");
        press(ID_ADD);
        // The added DOS_DEVICE line went in at row 3, behind its two siblings, which moved
        // DOS_HIGH=1 from row 3 to row 4.
        select(4);  // DOS_HIGH=1
        press(ID_REMOVE);
        type("no equals sign");
        press(ID_ADD);
        type("=no name");
        press(ID_ADD);
        press(ID_ENHANCED);
        end(DID_OK);
    }});
    PVOID result = editor(owner, owner, block, sizeof block, &length, &mode);
    EXPECT_EQ(entry.kind, "dialog");
    EXPECT_EQ(entry.templateId, (LONG)pm::controls::kDosSettingsDialogId);
    EXPECT_EQ(entry.title, "DOS Settings");
    EXPECT_EQ(shown, (std::vector<std::string>{"DOS_FILES=20", "DOS_DEVICE=C:\\A.SYS", "DOS_DEVICE=C:\\B.SYS",
                                               "DOS_HIGH=1"}));
    EXPECT_TRUE(standard);
    EXPECT_EQ(pm::world().alarms.size(), alarms + 2) << "two lines without a name were refused";
    ASSERT_EQ(result, static_cast<PVOID>(block));
    const char expected[] = "DOS_FILES=30\0DOS_DEVICE=C:\\A.SYS\nC:\\B.SYS\nC:\\C.SYS\0NEW_ONE=x\0";
    // The length counts the closing NUL: 13 + 38 + 10 bytes of settings plus 1 gives 62.
    ASSERT_EQ(length, sizeof expected);
    // Both strings are built with explicit lengths, since a plain C string comparison would stop
    // at the first NUL.
    EXPECT_EQ(std::string(block, length), std::string(expected, sizeof expected));
    EXPECT_EQ(mode, 0x40);
}

TEST_F(DlgDosSettings, EveryControlLiesInsideTheDialogAndNoneOverlaps) {
    char block[16] = {0};
    USHORT length = 0, mode = 0x20;
    std::vector<SWP> controls;
    SWP frame{};
    script({[&] {
        WinQueryWindowPos(dialog(), &frame);
        for (USHORT id : {107, 100, 108, 101, 102, 103, 104, 105, 106, DID_OK, DID_CANCEL, FID_TITLEBAR}) {
            SWP swp{};
            EXPECT_TRUE(WinQueryWindowPos(item(dialog(), id), &swp)) << id;
            // The handle is overwritten with the control's id so that a failure below names the
            // control.
            swp.hwnd = id;
            controls.push_back(swp);
        }
        end(DID_CANCEL);
    }});
    editor(owner, owner, block, sizeof block, &length, &mode);
    for (size_t i = 0; i < controls.size(); ++i) {
        const SWP& a = controls[i];
        EXPECT_GE(a.x, 0) << a.hwnd;
        EXPECT_GE(a.y, 0) << a.hwnd;
        EXPECT_LE(a.x + a.cx, frame.cx) << a.hwnd;
        EXPECT_LE(a.y + a.cy, frame.cy) << a.hwnd;
        for (size_t j = i + 1; j < controls.size(); ++j) {
            const SWP& b = controls[j];
            // Edges that merely touch count as apart: with a at x 0 and width 10, b may start at x
            // 10, but at 9 it must be clear vertically.
            bool apart = a.x + a.cx <= b.x || b.x + b.cx <= a.x || a.y + a.cy <= b.y || b.y + b.cy <= a.y;
            EXPECT_TRUE(apart) << a.hwnd << " overlaps " << b.hwnd;
        }
    }
}

TEST_F(DlgDosSettings, CancelReturnsNothingAndChangesNothing) {
    char block[64] = "A=1";
    USHORT length = 0, mode = 0x33;  // a mode of the system's own: neither button
    bool neither = false;
    script({[&] {
        neither = checkOf(dialog(), ID_STANDARD) == 0 && checkOf(dialog(), ID_ENHANCED) == 0;
        type("B=2");
        press(ID_ADD);
        press(ID_ENHANCED);
        end(DID_CANCEL);
    }});
    EXPECT_EQ(editor(owner, owner, block, sizeof block, &length, &mode), nullptr);
    EXPECT_TRUE(neither);
    EXPECT_EQ(std::string(block), "A=1");
    // "A=1" and its NUL fill bytes 0 to 3, so an added entry would begin at byte 4, where the
    // string comparison above cannot see it.
    EXPECT_EQ(block[4], '\0');
    EXPECT_EQ(length, 0);
    EXPECT_EQ(mode, 0x33);
}

TEST_F(DlgDosSettings, ASettingThatDoesNotFitIsLeftOutWhole) {
    // 24 bytes: "A=1\0" and "LONGER=123456\0" fit with the final NUL; "B=2222" no longer does,
    // while the shorter "C=3" after it still does.
    char block[24];
    std::memset(block, 'x', sizeof block);  // no NUL at all: the editor reads only the block
    USHORT length = 0, mode = 0x20;
    std::vector<std::string> shown;
    script({[&] {
        shown = lines();
        // The order matters. The first two settings take 4 + 14 = 18 bytes; "B=2222" would need 7
        // more plus the closing NUL, 26 in all, while "C=3" brings the total to 23. Saving must
        // therefore skip a setting and go on, not stop at the first that fails.
        for (const char* line : {"A=1", "LONGER=123456", "B=2222", "C=3"}) {
            type(line);
            press(ID_ADD);
        }
        end(DID_OK);
    }});
    ASSERT_EQ(editor(owner, owner, block, sizeof block, &length, &mode), static_cast<PVOID>(block));
    EXPECT_TRUE(shown.empty()) << "an entry without its NUL inside the block is not read";
    const char expected[] = "A=1\0LONGER=123456\0C=3\0";
    ASSERT_EQ(length, sizeof expected);
    EXPECT_EQ(std::string(block, length), std::string(expected, sizeof expected));
    EXPECT_LE(length, sizeof block);
}
