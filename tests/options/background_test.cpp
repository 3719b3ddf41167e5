// background_test.cpp: the Background dialog: what it shows, the tile count, what only OK
// stores, the bitmap chosen with Find File, and the colour preview.
#include <cstring>
#include <string>

#include "hosts/headless/headless_host.h"
#include "menus/menuclas.h"
#include "menus/settings.h"
#include "resources/ids.h"
#include "shell/dialog_driver.h"

namespace shelltest {
namespace {

using BackgroundDialog = DialogTest;

// Opens the Background dialog through its menu command, works its controls with messages and
// compares what it shows with what ends up in barSettings and backgroundBitmap. RunDialog hands
// the open dialog to a callback, which either closes it or posts a command and is called again at
// a later wait. In the flags byte 0x80 stands for the bitmap, 0x40 for tiled and 0x20 for scaled,
// with the tile count added in the low bits, so 0x42 is the colour tiled 2 x 2. The list here
// names the controls that only tiling enables.
const ULONG TILE_CONTROLS[] = {ID_BG_TILING_LABEL, ID_BG_TILE_COUNT, ID_BG_FEWER_TILES, ID_BG_MORE_TILES};

// Sets the value outright instead of turning the button, so any number is reached in one message.
void Spin(HWND dlg, ULONG id, LONG value) {
    WinSendDlgItemMsg(dlg, id, SPBM_SETCURRENTVALUE, MPFROMLONG(value), MPVOID);
}

TEST_F(BackgroundDialog, DefaultsShowTheColourTiledTwoByTwo) {
    ASSERT_TRUE(Start());
    ASSERT_EQ(barSettings.backgroundFlags, 0x42);
    ASSERT_TRUE(RunDialog(CMD_BACKGROUND, IDD_BACKGROUND, [&](HWND dlg) {
        EXPECT_TRUE(Checked(dlg, ID_BG_SHOW_COLOUR));
        EXPECT_FALSE(Checked(dlg, ID_BG_SHOW_BITMAP));
        EXPECT_TRUE(Checked(dlg, ID_BG_TILED));
        for (ULONG id : TILE_CONTROLS) EXPECT_TRUE(Enabled(dlg, id)) << id;
        EXPECT_EQ(Text(dlg, ID_BG_TILE_COUNT), "2 x 2");
        EXPECT_EQ(Text(dlg, ID_BG_RED), "41");
        EXPECT_EQ(Text(dlg, ID_BG_GREEN), "93");
        EXPECT_EQ(Text(dlg, ID_BG_BLUE), "127");
        EXPECT_EQ(Text(dlg, ID_BG_BITMAP_FILE), "C:\\PELORUS\\PELORUS.BMP");
        EXPECT_EQ(TextLimit(dlg, ID_BG_BITMAP_FILE), 260u);
        // "Normal" takes the tiling's controls away, "Tiled" gives them back.
        Click(dlg, ID_BG_NORMAL);
        for (ULONG id : TILE_CONTROLS) EXPECT_FALSE(Enabled(dlg, id)) << id;
        Click(dlg, ID_BG_TILED);
        for (ULONG id : TILE_CONTROLS) EXPECT_TRUE(Enabled(dlg, id)) << id;
        PressOk(dlg);
    }));
    // Going to "Normal" and back to "Tiled" must lose neither the mode nor the count of 2.
    EXPECT_EQ(barSettings.backgroundFlags, 0x42);
}

TEST_F(BackgroundDialog, TileCountStopsAtOneAndSixteenAndStartsFromAStoredZero) {
    ASSERT_TRUE(Start());
    struct Case {
        BYTE stored;
        ULONG button;
        int presses;
        const char* shown;
        BYTE result;
    };
    // The count is simply added to the mode bits: 0x4F is 0x40 plus 15, the first "+" makes it 16,
    // the other four change nothing, and OK stores 0x40 + 16 = 0x50.
    const Case cases[] = {
        {0x41, ID_BG_FEWER_TILES, 3, "1 x 1", 0x41},    // "-" at 1 x 1 changes nothing
        {0x4F, ID_BG_MORE_TILES, 5, "16 x 16", 0x50},  // "+" stops at 16 x 16
        {0x40, ID_BG_MORE_TILES, 1, "1 x 1", 0x41},    // a stored 0 shows 0 x 0; "+" makes it 1
        {0x02, ID_BG_MORE_TILES, 0, "2 x 2", 0x22},    // not tiled: the count is kept, the controls grey
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        barSettings.backgroundFlags = c.stored;
        ASSERT_TRUE(RunDialog(CMD_BACKGROUND, IDD_BACKGROUND, [&](HWND dlg) {
            if (c.stored == 0x40) {
                EXPECT_EQ(Text(dlg, ID_BG_TILE_COUNT), "0 x 0");
            }
            EXPECT_EQ(Enabled(dlg, ID_BG_MORE_TILES), (c.stored & 0x40) != 0);
            // Sent, not posted, so each press has been handled before the count is read below.
            for (int i = 0; i < c.presses; ++i) WinSendMsg(dlg, WM_COMMAND, MPFROMSHORT(c.button), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
            EXPECT_EQ(Text(dlg, ID_BG_TILE_COUNT), c.shown);
            // The stored 0x02 has no tiled or scaled bit. Choosing "Scaled" adds 0x20 to the kept
            // count of 2, which gives 0x22.
            if (!(c.stored & 0x40)) Click(dlg, ID_BG_SCALED);
            PressOk(dlg);
        }));
        EXPECT_EQ(barSettings.backgroundFlags, c.result);
    }
}

TEST_F(BackgroundDialog, OkBuildsTheFlagsAndColourEscapeStoresNothing) {
    ASSERT_TRUE(Start());
    // Escape has to come first: it must leave the defaults in place, and the OK pass then starts
    // from them. In the other order the Escape pass would find the values OK had stored.
    for (bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "OK");
        ASSERT_TRUE(RunDialog(CMD_BACKGROUND, IDD_BACKGROUND, [&](HWND dlg) {
            Click(dlg, ID_BG_SHOW_BITMAP);
            Click(dlg, ID_BG_SCALED);
            WinSendMsg(dlg, WM_COMMAND, MPFROMSHORT(ID_BG_MORE_TILES), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
            Spin(dlg, ID_BG_RED, 255);
            Spin(dlg, ID_BG_GREEN, 0);
            Spin(dlg, ID_BG_BLUE, 17);
            // The comma is there to be dropped: OK stores this path as SEASIDE.BMP.
            WinSetDlgItemText(dlg, ID_BG_BITMAP_FILE, "D:\\PICS\\SEA,SIDE.BMP");
            if (escape) PressEscape(dlg); else PressOk(dlg);
        }));
        if (escape) {
            EXPECT_EQ(barSettings.backgroundFlags, 0x42);
            EXPECT_EQ(barSettings.backgroundRed, 41);
            EXPECT_EQ(barSettings.backgroundGreen, 93);
            EXPECT_EQ(barSettings.backgroundBlue, 127);
            EXPECT_STREQ(backgroundBitmap, "C:\\PELORUS\\PELORUS.BMP");
        } else {
            // 0x80 + 0x20 + 3; the count rose from the default 2 by one press of "+".
            EXPECT_EQ(barSettings.backgroundFlags, 0xA3);  // bitmap, scaled, 3 x 3
            EXPECT_EQ(barSettings.backgroundRed, 255);
            EXPECT_EQ(barSettings.backgroundGreen, 0);
            EXPECT_EQ(barSettings.backgroundBlue, 17);
            EXPECT_STREQ(backgroundBitmap, "D:\\PICS\\SEASIDE.BMP");
        }
    }
}

TEST_F(BackgroundDialog, FindFileKeepsTheChosenBitmapEvenOnEscape) {
    WriteFile("D:\\PICS\\SEA.BMP", "BM");
    ASSERT_TRUE(Start());
    // The record holds only a directory; the file dialog is expected to open with the pattern
    // *.BMP added to it.
    std::strcpy(fileDialog.szFullFile, "D:\\PICS\\");
    std::string startField, title;
    int visits = 0;
    auto fileDialogAnswer = [&](const pm::inspect::ModalEntry& m) {
        // False tells the driver that this entry was not handled here, so only the file dialog
        // gets this answer.
        if (m.kind != "filedlg") return false;
        char text[CCHMAXPATH] = {0};
        WinQueryDlgItemText(m.hwnd, DID_FILENAME_ED, sizeof text, text);
        startField = text;
        title = m.title;
        WinSetDlgItemText(m.hwnd, DID_FILENAME_ED, "D:\\PICS\\SEA.BMP");
        WinPostMsg(m.hwnd, WM_COMMAND, MPFROMSHORT(DID_OK), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
        return true;
    };
    ASSERT_TRUE(RunDialog(CMD_BACKGROUND, IDD_BACKGROUND, [&](HWND dlg) {
        // The first visit only asks for the file dialog. The second comes after that dialog has
        // closed, when the chosen name can be checked.
        if (visits++ == 0) {
            Click(dlg, ID_BG_SHOW_BITMAP);
            // Posted, because a sent command would run the file dialog inside this callback,
            // before it could return.
            WinPostMsg(dlg, WM_COMMAND, MPFROMSHORT(ID_BG_FIND_FILE), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
            return;
        }
        EXPECT_EQ(Text(dlg, ID_BG_BITMAP_FILE), "D:\\PICS\\SEA.BMP");
        PressEscape(dlg);
    }, fileDialogAnswer));
    EXPECT_EQ(visits, 2);
    EXPECT_EQ(startField, "D:\\PICS\\*.BMP");
    EXPECT_EQ(title, "Find a Bitmap");
    // The chosen file is stored at once, so Escape no longer takes it back; the mode clicked
    // before it is still dropped.
    EXPECT_STREQ(backgroundBitmap, "D:\\PICS\\SEA.BMP");
    EXPECT_EQ(barSettings.backgroundFlags, 0x42) << "Escape keeps the mode";
    EXPECT_STREQ(fileDialog.szFullFile, "D:\\PICS\\") << "the shared record keeps the directory";
}

TEST_F(BackgroundDialog, CancelledFindFileLeavesTheBitmapAndTheDirectory) {
    ASSERT_TRUE(Start());
    std::strcpy(fileDialog.szFullFile, "D:\\OLD\\");
    int visits = 0;
    // No answer for the file dialog is passed, so the driver's own handling closes it.
    ASSERT_TRUE(RunDialog(CMD_BACKGROUND, IDD_BACKGROUND, [&](HWND dlg) {
        if (visits++ == 0) {
            WinPostMsg(dlg, WM_COMMAND, MPFROMSHORT(ID_BG_FIND_FILE), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
            return;
        }
        EXPECT_EQ(Text(dlg, ID_BG_BITMAP_FILE), "C:\\PELORUS\\PELORUS.BMP");
        PressOk(dlg);
    }));
    EXPECT_STREQ(backgroundBitmap, "C:\\PELORUS\\PELORUS.BMP");
    EXPECT_STREQ(fileDialog.szFullFile, "D:\\OLD\\");
}

TEST_F(BackgroundDialog, PreviewPaintsTheSpinButtonsColourAndRepaintsOnEachChange) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(RunDialog(CMD_BACKGROUND, IDD_BACKGROUND, [&](HWND dlg) {
        HWND preview = WinWindowFromID(dlg, ID_BG_PREVIEW);
        pm::headlessHost().clearDrawLog();
        // A turn of a spin button tells the dialog, which has the preview painted again.
        WinSendDlgItemMsg(dlg, ID_BG_RED, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY, 1, 0), MPFROM2SHORT(0, VK_UP));
        // The space after the handle keeps window 12 from matching a line about window 120, and
        // position 0 ties the match to the start of the line.
        bool invalidated = false;
        for (const auto& d : pm::headlessHost().drawLog())
            if (d.find("WinInvalidateRect(hwnd=" + std::to_string(preview) + " ") == 0) invalidated = true;
        EXPECT_TRUE(invalidated);
        pm::headlessHost().clearDrawLog();
        // Painting is asked for directly, so the log is complete when the call returns. If several
        // lines match, the last one is kept.
        WinSendMsg(preview, WM_PAINT, MPVOID, MPVOID);
        std::string table, fill;
        for (const auto& d : pm::headlessHost().drawLog()) {
            if (d.rfind("GpiCreateLogColorTable", 0) == 0) table = d;
            if (d.rfind("WinFillRect", 0) == 0) fill = d;
        }
        // One step up takes red from 41 to 42, which is 0x2a. Both lines must name index 128,
        // since the fill gets its colour through that table entry.
        EXPECT_NE(table.find("start=128 count=1 128=0x2a5d7f"), std::string::npos) << table;  // 42, 93, 127
        EXPECT_NE(fill.find("color=128 rgb=0x2a5d7f"), std::string::npos) << fill;
        PressEscape(dlg);
    }));
    // The preview showed 42, but Escape leaves the stored 41.
    EXPECT_EQ(barSettings.backgroundRed, 41);
}

}  // namespace
}  // namespace shelltest
