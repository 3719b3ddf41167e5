// background.cpp: dialog 15, Background options: a plain colour with a live preview, or a
// bitmap drawn normally, scaled or tiled n x n. Only OK stores the mode, the tiling and the
// colour; a bitmap chosen with "Find File" is kept however the dialog ends.
#include "options/background.h"

#include <cstdio>
#include <cstring>

#include "common/dialogs.h"
#include "common/globals.h"
#include "common/reset.h"
#include "menus/menuclas.h"
#include "menus/settings.h"
#include "resources/ids.h"

namespace {


// The controls of the tiling, enabled exactly while "Tiled" is checked.
constexpr ULONG TILE_CONTROLS[] = {ID_BG_TILE_COUNT, ID_BG_TILING_LABEL, ID_BG_FEWER_TILES, ID_BG_MORE_TILES};

constexpr USHORT BITMAP_LIMIT = 260;
constexpr LONG MAX_TILES = 16;
constexpr LONG PREVIEW_COLOUR_INDEX = 128;

CHAR findBitmapTitle[] = "Find a Bitmap";

// The dialog's working copy of the tile count; only OK puts it into backgroundFlags.
LONG workingTiles = 0;
// The preview static's own procedure.
PFNWP previewStaticProc = nullptr;

[[maybe_unused]] const bool backgroundDialogForgets = OnProgramReset([] {
    workingTiles = 0;
    previewStaticProc = nullptr;
});

void EnableTileControls(HWND hwnd, bool enable) {
    for (ULONG id : TILE_CONTROLS) WinEnableControl(hwnd, id, enable ? TRUE : FALSE);
}

void ShowTileCount(HWND hwnd) {
    CHAR text[32];
    std::snprintf(text, sizeof text, "%d x %d", static_cast<int>(workingTiles), static_cast<int>(workingTiles));
    WinSetDlgItemText(hwnd, ID_BG_TILE_COUNT, text);
}

// A spin button's value as it is shown, without making the shown text the value.
LONG SpinValue(HWND hwnd, ULONG id) {
    LONG value = 0;
    WinSendDlgItemMsg(hwnd, id, SPBM_QUERYVALUE, MPFROMP(&value), MPFROM2SHORT(0, SPBQ_DONOTUPDATE));
    return value;
}

// Paints the colour of the three spin buttons into the static, then lets the static draw its frame.
MRESULT PreviewProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_PAINT) {
        HWND dialog = WinQueryWindow(hwnd, QW_PARENT);
        HPS hps = WinGetPS(hwnd);
        LONG colour = (SpinValue(dialog, ID_BG_RED) << 16) + (SpinValue(dialog, ID_BG_GREEN) << 8) + SpinValue(dialog, ID_BG_BLUE);
        GpiCreateLogColorTable(hps, 0, LCOLF_CONSECRGB, PREVIEW_COLOUR_INDEX, 1, &colour);
        RECTL rcl;
        WinQueryWindowRect(hwnd, &rcl);
        WinFillRect(hps, &rcl, PREVIEW_COLOUR_INDEX);
        WinReleasePS(hps);
    }
    return previewStaticProc ? previewStaticProc(hwnd, msg, mp1, mp2) : WinDefWindowProc(hwnd, msg, mp1, mp2);
}

void InitSpin(HWND hwnd, ULONG id, BYTE value) {
    WinSendDlgItemMsg(hwnd, id, SPBM_SETLIMITS, MPFROMLONG(255), MPFROMLONG(0));
    WinSendDlgItemMsg(hwnd, id, SPBM_SETCURRENTVALUE, MPFROMLONG(value), MPVOID);
}

void Init(HWND hwnd) {
    previewStaticProc = WinSubclassWindow(WinWindowFromID(hwnd, ID_BG_PREVIEW), PreviewProc);
    CentreDialog(hwnd);
    const BYTE flags = barSettings.backgroundFlags;
    WinCheckButton(hwnd, (flags & 0x80) ? ID_BG_SHOW_BITMAP : ID_BG_SHOW_COLOUR, 1);
    if (flags & 0x40) {
        WinCheckButton(hwnd, ID_BG_TILED, 1);
        EnableTileControls(hwnd, true);
    } else {
        WinCheckButton(hwnd, (flags & 0x20) ? ID_BG_SCALED : ID_BG_NORMAL, 1);
    }
    workingTiles = flags & 0x1F;
    ShowTileCount(hwnd);
    InitSpin(hwnd, ID_BG_RED, barSettings.backgroundRed);
    InitSpin(hwnd, ID_BG_GREEN, barSettings.backgroundGreen);
    InitSpin(hwnd, ID_BG_BLUE, barSettings.backgroundBlue);
    WinSendDlgItemMsg(hwnd, ID_BG_BITMAP_FILE, EM_SETTEXTLIMIT, MPFROMSHORT(BITMAP_LIMIT), MPVOID);
    WinSetDlgItemText(hwnd, ID_BG_BITMAP_FILE, SettingText(backgroundBitmap));
}

void FindBitmap(HWND hwnd) {
    fileDialog.fl = FDS_OPEN_DIALOG | FDS_CENTER;
    fileDialog.pszTitle = findBitmapTitle;
    CHAR saved[CCHMAXPATH];
    std::memcpy(saved, fileDialog.szFullFile, sizeof saved);
    // The dialog opens in the directory last used, with the pattern after it; a name too long
    // for the pattern is cut.
    size_t used = strnlen(fileDialog.szFullFile, sizeof fileDialog.szFullFile - 1);
    fileDialog.szFullFile[used] = '\0';
    std::snprintf(fileDialog.szFullFile + used, sizeof fileDialog.szFullFile - used, "%s", "*.BMP");
    HWND result = WinFileDlg(HWND_DESKTOP, HWND_DESKTOP, &fileDialog);
    if (result != NULLHANDLE && fileDialog.lReturn == DID_OK) {
        SetString(&backgroundBitmap, fileDialog.szFullFile);
    } else {
        std::memcpy(fileDialog.szFullFile, saved, sizeof saved);
    }
    WinSetDlgItemText(hwnd, ID_BG_BITMAP_FILE, SettingText(backgroundBitmap));
    TrimFileDialogPath();
}

void Store(HWND hwnd) {
    LONG flags = workingTiles;
    if (WinQueryButtonCheckstate(hwnd, ID_BG_SHOW_BITMAP)) flags += 0x80;
    if (WinQueryButtonCheckstate(hwnd, ID_BG_TILED)) flags += 0x40;
    if (WinQueryButtonCheckstate(hwnd, ID_BG_SCALED)) flags += 0x20;
    barSettings.backgroundFlags = static_cast<BYTE>(flags);
    CHAR file[BITMAP_LIMIT + 2] = {0};
    WinQueryDlgItemText(hwnd, ID_BG_BITMAP_FILE, sizeof file, file);
    SetString(&backgroundBitmap, file);
    barSettings.backgroundRed = static_cast<BYTE>(SpinValue(hwnd, ID_BG_RED) & 0xFF);
    barSettings.backgroundGreen = static_cast<BYTE>(SpinValue(hwnd, ID_BG_GREEN) & 0xFF);
    barSettings.backgroundBlue = static_cast<BYTE>(SpinValue(hwnd, ID_BG_BLUE) & 0xFF);
}

}  // namespace

MRESULT BackgroundDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_INITDLG:
        Init(hwnd);
        return 0;
    case WM_CONTROL:
        // Any change may be a new colour: the preview paints again with the spin buttons' values.
        WinInvalidateRect(WinWindowFromID(hwnd, ID_BG_PREVIEW), nullptr, FALSE);
        if (SHORT2FROMMP(mp1) == BN_CLICKED) EnableTileControls(hwnd, WinQueryButtonCheckstate(hwnd, ID_BG_TILED) != 0);
        break;
    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case ID_BG_FEWER_TILES:
            if (workingTiles > 1) --workingTiles;
            ShowTileCount(hwnd);
            return 0;
        case ID_BG_MORE_TILES:
            if (workingTiles < MAX_TILES) ++workingTiles;
            ShowTileCount(hwnd);
            return 0;
        case ID_BG_FIND_FILE:
            FindBitmap(hwnd);
            return 0;
        case DID_OK:
            Store(hwnd);
            WinDismissDlg(hwnd, 1);
            return 0;
        default:
            // Escape among them: the dialog ends and stores nothing.
            break;
        }
        break;
    default:
        break;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
