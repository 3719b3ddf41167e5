// desktop.cpp: system colours, desktop background and shutdown when the program is the shell.
#include "shell/desktop.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/globals.h"
#include "common/reset.h"
#include "menus/config.h"
#include "menus/settings.h"

// Turns stored settings into PM calls for the colours and background of the desktop, and carries
// out a confirmed system shutdown. ApplyPmColors walks the key table, parses each profile string
// with ReadNumber and hands the finished table to PM in one call. ApplyDesktopBackground works
// from barSettings instead and either loads a bitmap or sets a single colour. The flag below
// carries state from one background call to the next, so that a bitmap set earlier is destroyed
// before its successor arrives. Of the three entry points, the background one alone checks isShell
// itself.
bool bitmapActive = false;

namespace {
// The constant exists for its initialiser, which registers the reset; the reset clears the flag
// but destroys no bitmap.
[[maybe_unused]] const bool desktopForgets = OnProgramReset([] { bitmapActive = false; });
}  // namespace

// A key's position is its row number, which picks its slots in the colour table and appears in the
// missing-entry message.
const PmColorKey PM_COLOR_KEYS[PM_COLOR_COUNT] = {
    {"ShadowHiliteBgnd", SYSCLR_SHADOWHILITEBGND},
    {"ShadowHiliteFgnd", SYSCLR_SHADOWHILITEFGND},
    {"ShadowText", SYSCLR_SHADOWTEXT},
    {"EntryField", SYSCLR_ENTRYFIELD},
    {"MenuDisabledText", SYSCLR_MENUDISABLEDTEXT},
    {"MenuHiliteText", SYSCLR_MENUHILITE},
    {"MenuHilite", SYSCLR_MENUHILITEBGND},
    {"PageBackground", SYSCLR_PAGEBACKGROUND},
    {"FieldBackground", SYSCLR_FIELDBACKGROUND},
    {"ButtonLight", SYSCLR_BUTTONLIGHT},
    {"ButtonMiddle", SYSCLR_BUTTONMIDDLE},
    {"ButtonDark", SYSCLR_BUTTONDARK},
    {"ButtonDefault", SYSCLR_BUTTONDEFAULT},
    {"TitleBottom", SYSCLR_TITLEBOTTOM},
    {"Shadow", SYSCLR_SHADOW},
    {"IconText", SYSCLR_ICONTEXT},
    {"DialogBackground", SYSCLR_DIALOGBACKGROUND},
    {"HiliteForeground", SYSCLR_HILITEFOREGROUND},
    {"HiliteBackground", SYSCLR_HILITEBACKGROUND},
    {"InactiveTitleTextBgnd", SYSCLR_INACTIVETITLETEXTBGND},
    {"ActiveTitleTextBgnd", SYSCLR_ACTIVETITLETEXTBGND},
    {"InactiveTitleText", SYSCLR_INACTIVETITLETEXT},
    {"ActiveTitleText", SYSCLR_ACTIVETITLETEXT},
    {"OutputText", SYSCLR_OUTPUTTEXT},
    {"WindowStaticText", SYSCLR_WINDOWSTATICTEXT},
    {"Scrollbar", SYSCLR_SCROLLBAR},
    {"Background", SYSCLR_BACKGROUND},
    {"ActiveTitle", SYSCLR_ACTIVETITLE},
    {"InactiveTitle", SYSCLR_INACTIVETITLE},
    {"Menu", SYSCLR_MENU},
    {"Window", SYSCLR_WINDOW},
    {"WindowFrame", SYSCLR_WINDOWFRAME},
    {"MenuText", SYSCLR_MENUTEXT},
    {"WindowText", SYSCLR_WINDOWTEXT},
    {"TitleText", SYSCLR_TITLETEXT},
    {"ActiveBorder", SYSCLR_ACTIVEBORDER},
    {"InactiveBorder", SYSCLR_INACTIVEBORDER},
    {"AppWorkspace", SYSCLR_APPWORKSPACE},
    {"HelpBackground", SYSCLR_HELPBACKGROUND},
    {"HelpText", SYSCLR_HELPTEXT},
    {"HelpHilite", SYSCLR_HELPHILITE},
};

namespace {

// Reads the next decimal number of a text holding only digits and blanks: blanks are skipped,
// then the digits; a missing number is 0. Returns where the following number may start.
// Numbers are combined unchecked, in unsigned arithmetic so that no size of value is undefined.
const char* ReadNumber(const char* p, ULONG* value) {
    while (*p == ' ') ++p;
    ULONG v = 0;
    while (*p >= '0' && *p <= '9') v = v * 10 + static_cast<ULONG>(*p++ - '0');
    *value = v;
    // The pointer rests on a blank or the terminator, so reading on past the last number is
    // harmless and yields 0.
    return p;
}

}  // namespace

bool ApplyPmColors() {
    // Each row fills two slots, index then colour: row 3 uses slots 6 and 7.
    LONG table[2 * PM_COLOR_COUNT];
    for (int row = 0; row < PM_COLOR_COUNT; ++row) {
        CHAR value[16] = {0};
        if (PrfQueryProfileString(HINI_USERPROFILE, "PM_Colors", PM_COLOR_KEYS[row].key, nullptr, value,
                                  sizeof value) == 0) {
            CHAR text[96];
            std::snprintf(text, sizeof text, "Could not find entry for\n\n%d - %s\n\nin OS2.INI file", row,
                          PM_COLOR_KEYS[row].key);
            WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text, "Color Entry Not Found", 0,
                          MB_OK | MB_ERROR | MB_MOVEABLE);
            // Leaving here discards the rows gathered so far; PM has not been given any of them
            // yet.
            return false;
        }
        value[sizeof value - 1] = '\0';
        // ReadNumber skips blanks and nothing else, so every other separator must become one
        // first: "255,128,0" turns into "255 128 0".
        for (CHAR* c = value; *c != '\0'; ++c) {
            if (*c < '0' || *c > '9') *c = ' ';
        }
        ULONG red = 0, green = 0, blue = 0;
        // Each call resumes where the last one stopped; "255 128" therefore leaves blue at 0.
        const char* p = ReadNumber(value, &red);
        p = ReadNumber(p, &green);
        ReadNumber(p, &blue);
        table[2 * row] = PM_COLOR_KEYS[row].index;
        // Packs the colour as 0xRRGGBB: 255, 128 and 0 give 16711680 + 32768 + 0 = 0xFF8000.
        table[2 * row + 1] = static_cast<LONG>(red * 65536u + green * 256u + blue);
    }
    WinSetSysColors(HWND_DESKTOP, 0, LCOLF_INDRGB, 0, 2 * PM_COLOR_COUNT, table);
    return true;
}

void ApplyDesktopBackground() {
    if (!isShell) return;
    DESKTOP desktop;
    std::memset(&desktop, 0, sizeof desktop);
    WinQueryDesktopBkgnd(HWND_DESKTOP, &desktop);
    // This must come before the new background is chosen, because the colour branch does not touch
    // the bitmap. Clearing the flag keeps a later call from destroying it twice.
    if (bitmapActive) {
        desktop.fl = SDT_DESTROY;
        WinSetDesktopBkgnd(hwndDesktop, &desktop);
        bitmapActive = false;
    }
    const BYTE flags = barSettings.backgroundFlags;
    // Bit 0x80 chooses bitmap over plain colour; the lower bits matter for a bitmap alone. For
    // example, 0xC4 means a bitmap, tiled, with a tile count of 4.
    if (flags & 0x80) {
        desktop.cbSize = sizeof desktop;
        std::memset(desktop.szFile, 0, sizeof desktop.szFile);
        // Copying one byte less than the cleared buffer holds keeps a terminator even when the
        // path is cut.
        std::strncpy(desktop.szFile, SettingText(backgroundBitmap), sizeof desktop.szFile - 1);
        desktop.x = 0;
        desktop.y = 0;
        desktop.lTileCount = flags & 0x1F;
        ULONG mode = SDT_CENTER;
        // Scaling wins when both 0x20 and 0x40 are set; with neither, the bitmap is centred.
        if (flags & 0x20) {
            mode = SDT_SCALE;
        } else if (flags & 0x40) {
            mode = SDT_TILE;
        }
        desktop.fl = SDT_LOADFILE | mode;
        WinSetDesktopBkgnd(hwndDesktop, &desktop);
        bitmapActive = true;
    } else {
        // Only the background colour changes: a reset of the whole table would throw away the
        // colours loaded from the profile at start-up.
        LONG colour = static_cast<LONG>(barSettings.backgroundRed) * 65536 +
                      static_cast<LONG>(barSettings.backgroundGreen) * 256 + barSettings.backgroundBlue;
        // The consecutive format takes bare colours from a starting index, so one value suffices
        // here, without the index pairs ApplyPmColors builds.
        WinSetSysColors(HWND_DESKTOP, 0, LCOLF_CONSECRGB, SYSCLR_BACKGROUND, 1, &colour);
    }
}

void ShutdownSystem() {
    ULONG answer = WinMessageBox(HWND_DESKTOP, hwndBarFrame,
                                 "Are you sure that you want to close all windows and active programs and shutdown "
                                 "your system?  Select OK to continue shutdown.  Select Cancel to end this task.",
                                 "Pelorus - Shutdown System", 0, MB_OKCANCEL | MB_WARNING | MB_MOVEABLE);
    if (answer != MBID_OK) return;
    // Settings are written before the shutdown request, as no later step here would save them.
    WriteConfiguration();
    WinSetWindowPos(hwndBarFrame, 0, 0, 0, 0, 0, SWP_HIDE);
    // The bar comes back after a failed shutdown unless the settings keep the primary menu hidden.
    if (!WinShutdownSystem(hab, hmq) && !barSettings.hidePrimaryMenu) {
        WinSetWindowPos(hwndBarFrame, 0, 0, 0, 0, 0, SWP_SHOW);
    }
}
