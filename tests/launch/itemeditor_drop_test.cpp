// itemeditor_drop_test.cpp: the item editor as a drop target, seen from the drag's source: what
// it answers while objects are dragged over it, and that every hold it takes on the drag
// information is freed again, also when it refuses the dropped object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/edititems.h"
#include "menus/menuclas.h"
#include "pm/inspect.h"
#include "resources/ids.h"
#include "shell/shell_fixture.h"

namespace {

using shelltest::ShellTest;

// Plays the source of a drag: it allocates the drag information and keeps its own hold on each
// until the test is over, as a real source would.
class ItemEditorDropTest : public ShellTest {
protected:
    std::vector<PDRAGINFO> made;

    void TearDown() override {
        for (PDRAGINFO info : made) {
            // The string handles are found through the items inside the information, so they must
            // be deleted before it is freed.
            DrgDeleteDraginfoStrHandles(info);
            DrgFreeDraginfo(info);
        }
        ShellTest::TearDown();
    }

    // The drag information of a source dragging objects with these source names.
    PDRAGINFO Drag(const std::vector<std::string>& sources) {
        PDRAGINFO info = DrgAllocDraginfo(static_cast<ULONG>(sources.size()));
        for (size_t i = 0; i < sources.size(); ++i) {
            DRAGITEM item{};
            item.hstrSourceName = DrgAddStrHandle(sources[i].c_str());
            // Every field gets a handle of its own, even for equal text, because the clean-up
            // deletes the handles field by field.
            item.hstrTargetName = DrgAddStrHandle(sources[i].c_str());
            item.hstrContainerName = DrgAddStrHandle("C:\\DESKTOP\\");
            DrgSetDragitem(info, &item, sizeof item, static_cast<ULONG>(i));
        }
        made.push_back(info);
        return info;
    }
};

TEST_F(ItemEditorDropTest, EveryHoldTakenIsFreedWhetherTheObjectIsTakenOrRefused) {
    ASSERT_TRUE(Start());
    MenuItem* item = CreateMenuItem("Old", "C:\\APPS", "C:\\APPS\\P.EXE", "", "", "", 0, 0x10, 0, 0, 0);
    ASSERT_NE(item, nullptr);

    PDRAGINFO two = Drag({"A", "B"});
    PDRAGINFO one = Drag({"Games"});
    // The line break in the name is what makes the editor refuse this object.
    PDRAGINFO broken = Drag({"Two\nLines"});
    USHORT overTwo = 0, overOne = 0, operation = 0;
    // Starting at -1 keeps a handler that never ran from looking like a correct count.
    int holdsAfterOver = -1, holdsAfterRefusal = -1;
    std::string refusal;
    int step = 0;
    // Runs while EditItem is blocked in its dialog. `step` leads it from the dialog to the
    // refusal's message box and back to the dialog; returning true means the modal was dealt with
    // here.
    onModal = [&](const pm::inspect::ModalEntry& m) {
        if (step == 0 && m.templateId == static_cast<LONG>(IDD_EDITITEM)) {
            overTwo = SHORT1FROMMR(WinSendMsg(m.hwnd, DM_DRAGOVER, MPFROMP(two), MPFROM2SHORT(10, 10)));
            MRESULT r = WinSendMsg(m.hwnd, DM_DRAGOVER, MPFROMP(one), MPFROM2SHORT(10, 10));
            overOne = SHORT1FROMMR(r);
            operation = SHORT2FROMMR(r);
            // The source holds each of the two once, so a sum above 2 means that a DM_DRAGOVER
            // kept its hold.
            holdsAfterOver = pm::inspect::draginfoHolds(one) + pm::inspect::draginfoHolds(two);
            // Posted, not sent: the refusal opens a message box, and this handler has to return
            // before it can be called for that box.
            WinPostMsg(m.hwnd, DM_DROP, MPFROMP(broken), MPVOID);
            step = 1;
            return true;
        }
        if (step == 1 && m.kind == "msgbox") {
            refusal = m.text;
            step = 2;
            return false;  // OK
        }
        if (step == 2 && m.templateId == static_cast<LONG>(IDD_EDITITEM)) {
            // Counted only once the box is closed and the drop's handling has come to its end.
            holdsAfterRefusal = pm::inspect::draginfoHolds(broken);
            WinPostMsg(m.hwnd, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
            step = 3;
            return true;
        }
        return false;
    };
    EXPECT_FALSE(EditItem(item));
    // The handler refers to this test's local variables, so it must not stay installed for the
    // modals of a later step.
    onModal = nullptr;

    EXPECT_EQ(step, 3);
    EXPECT_EQ(overTwo, DOR_NEVERDROP);
    EXPECT_EQ(overOne, DOR_DROP);
    EXPECT_EQ(operation, DO_UNKNOWN);
    EXPECT_EQ(holdsAfterOver, 2) << "only the source's two holds are left";
    // Searching backwards from position 0 matches only at the start, so whatever follows the first
    // sentence may vary.
    EXPECT_EQ(refusal.rfind("Cannot process the dropped object!", 0), 0u) << refusal;
    EXPECT_EQ(holdsAfterRefusal, 1) << "the refused drop freed its hold too";
    EXPECT_STREQ(item->program, "C:\\APPS\\P.EXE");
    EXPECT_STREQ(item->name, "Old");
    // The item was never added to a menu, so the test still owns it.
    DestroyMenuItem(item);
    EXPECT_EQ(Quit(), 0);
}

}  // namespace
