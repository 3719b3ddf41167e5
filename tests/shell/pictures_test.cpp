// pictures_test.cpp: what the program looks like, against reference pictures: the bar, an open
// pull-down, dialog 9 and a message box, at 96 and 192 dpi, in the pinned fonts.
//
// When the look changes on purpose: `cmake --build build --target update_reference_images`
// redraws the references into tests/shell/reference/ (look at them before committing). The
// pictures of every run are written to build/pictures/ beside a diff image of any mismatch.
#include <cairo.h>

#include <cstdlib>
#include <string>

#include "common/globals.h"
#include "pm/menudriver.h"
#include "pmdraw/picture.h"
#include "resources/ids.h"
#include "shell_fixture.h"

namespace shelltest {
namespace {

class PicturesTest : public ShellTest, public ::testing::WithParamInterface<double> {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        pm::world().dpi = GetParam();
        // A fixed time, so the clock shows the same text in every run.
        pm::headlessHost().setNowMs(789296700000);  // 1995-01-05 09:05
    }

    std::string Name(const char* what) const { return std::string(what) + "-" + std::to_string((int)GetParam()); }

    // Compares a picture with its reference; with PELORUS_UPDATE_REFERENCES set, replaces the
    // reference instead. A channel may differ by 48 and 0.2 % of the pixels may differ, so that
    // a change of the rasteriser's rounding passes and a changed look does not.
    void Check(const pm::Picture& picture, const std::string& name) {
        ASSERT_TRUE(picture) << name;
        const std::string actual = std::string(PELORUS_PICTURES_DIR) + "/" + name + ".png";
        const std::string reference = std::string(PELORUS_REFERENCE_DIR) + "/" + name + ".png";
        ASSERT_TRUE(pm::HeadlessHost::writePicture(picture.get(), actual));
        if (std::getenv("PELORUS_UPDATE_REFERENCES")) {
            ASSERT_TRUE(pm::HeadlessHost::writePicture(picture.get(), reference));
            return;
        }
        const std::string diff = std::string(PELORUS_PICTURES_DIR) + "/" + name + "-diff.png";
        const pm::draw::Comparison c = pm::draw::comparePngFiles(reference, actual, pm::draw::Tolerance{48, 0.002}, diff);
        EXPECT_TRUE(c.match) << name << ": " << c.summary;
    }

    // Pumps the queue and paints what needs painting, as the program does before it waits.
    void Settle() { Pump(); }
};

TEST_P(PicturesTest, TheBar) {
    ASSERT_TRUE(Start());
    Settle();
    Check(pm::headlessHost().windowPicture(hwndBarFrame), Name("bar"));
}

TEST_P(PicturesTest, AnOpenPullDown) {
    ASSERT_TRUE(Start());
    Settle();
    std::string error;
    // The work areas' grid: columns, a check mark, a highlighted cascading item above it.
    HWND areas = pm::menus::openSubmenu(hwndBarMenu, ITEM_WORKAREAS, error);
    ASSERT_NE(areas, NULLHANDLE) << error;
    HWND program = WinQueryWindow(areas, QW_OWNER);
    bool taken = false;
    // The menu's loop runs once the queue is read; the pictures are taken while it waits.
    onModal = [&](const pm::inspect::ModalEntry& top) {
        if (top.kind != "menu") return false;
        Check(pm::headlessHost().windowPicture(program), Name("pulldown"));
        Check(pm::headlessHost().windowPicture(areas), Name("workareas"));
        taken = true;
        return false;
    };
    Settle();
    EXPECT_TRUE(taken);
}

TEST_P(PicturesTest, Dialog9) {
    ASSERT_TRUE(Start());
    Settle();
    // The item editor's dialog as its fill leaves it for a windowed OS/2 program.
    HWND dlg = WinLoadDlg(HWND_DESKTOP, hwndBarFrame, WinDefDlgProc, NULLHANDLE, IDD_EDITITEM, nullptr);
    ASSERT_NE(dlg, NULLHANDLE);
    WinSetDlgItemText(dlg, 528, "Editor");
    WinSetDlgItemText(dlg, 530, "C:\\APPS\\EDIT.EXE");
    WinSetDlgItemText(dlg, 532, "C:\\APPS");
    WinSendDlgItemMsg(dlg, 538, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
    WinSendDlgItemMsg(dlg, 541, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
    HWND combo = WinWindowFromID(dlg, 280);
    for (const char* area : {"(current)", "1", "2", "3"})
        WinSendMsg(combo, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(area));
    WinSendMsg(combo, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
    for (USHORT id : {543, 551, 545}) WinEnableWindow(WinWindowFromID(dlg, id), FALSE);
    WinSetWindowPos(dlg, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ACTIVATE | SWP_ZORDER);
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(dlg, 528));
    WinSendDlgItemMsg(dlg, 528, EM_SETSEL, MPFROM2SHORT(0, 6), MPVOID);
    Settle();
    Check(pm::headlessHost().windowPicture(dlg), Name("dialog9"));
    WinDestroyWindow(dlg);
}

TEST_P(PicturesTest, AMessageBox) {
    ASSERT_TRUE(Start());
    Settle();
    bool taken = false;
    onModal = [&](const pm::inspect::ModalEntry& top) {
        if (top.kind != "msgbox") return false;
        Check(pm::headlessHost().windowPicture(top.hwnd), Name("msgbox"));
        taken = true;
        return false;  // answered as usual
    };
    WinMessageBox(HWND_DESKTOP, hwndBarFrame, "Unable to open the specified item.  File not found!", "Pelorus - Error!", 0,
                  MB_OK | MB_ERROR | MB_MOVEABLE);
    EXPECT_TRUE(taken);
}

INSTANTIATE_TEST_SUITE_P(Resolutions, PicturesTest, ::testing::Values(96.0, 192.0),
                         [](const ::testing::TestParamInfo<double>& i) { return "dpi" + std::to_string((int)i.param); });

}  // namespace
}  // namespace shelltest
