// dialogs_options.cpp: dialog templates of the options and protection: 2, 3, 10, 12, 14, 15 and 22.
#include "resources/templates.h"

namespace resources {

namespace {

// The option dialogs' frames carry the window id 100 whatever their template id.
constexpr USHORT kOptionsFrameId = 100;

// Two columns start near x 6 and x 176. A label beside an entry field sits 2 units higher than the
// field, 42 against 40 for the desktop name, which centres 8 units of text on a 12 unit field. The
// Windows command label has an id of its own, 102, so its place in the list is free, unlike the
// two labels that share an id with their field.
pm::DlgTemplate General() {
    // The frame id is the last value, after the items. General, Work Areas, Pop-Up Menu,
    // Background and Function Key options pass it; the lock and administrator dialogs leave it out
    // and get the template's default.
    return {IDD_GENERAL, "General Options", kDlgFrameFlags, kDlgFrameStyle, 20, 50, 343, 134,
            {
                DefPush(DID_OK, "OK", 146, 4, 51, 14),
                GroupBox(101, "Bar Position", 6, 92, 160, 30),
                GroupStart(Radio(ID_GENERAL_TOP, "~Top", 14, 98, 60, 10)),
                Radio(ID_GENERAL_BOTTOM, "~Bottom", 84, 98, 70, 10),
                Check(ID_GENERAL_ABBREVIATED, "Use ~Abbreviated Pelorus Menus", 8, 80, 160, 10),
                Check(ID_GENERAL_CONFIRM_CLOSE, "~Confirm on Task Close", 8, 70, 160, 10),
                Check(ID_GENERAL_RESIZE_DESKTOP, "~Resize WPS Desktop On Boot", 8, 60, 160, 10),
                Check(ID_GENERAL_FLOAT_ON_TOP, "~Force on Top/Auto Resize", 8, 50, 160, 10),
                Check(ID_GENERAL_LOCK_ON_STARTUP, "~Lockup On Startup", 8, 40, 160, 10),
                Check(ID_GENERAL_REMOVE_FROM_TASKLIST, "Re~move from task list when shell", 176, 110, 160, 10),
                Check(ID_GENERAL_SPOOLER_ALWAYS, "Enable ~spooler even when not shell", 176, 100, 160, 10),
                Check(ID_GENERAL_CTRL_SPACE, "Use CTRL+Space focus ~hotkey", 176, 90, 160, 10),
                Check(ID_GENERAL_REDRAW_MAXIMIZED, "Redraw Window When Maximized", 176, 80, 160, 10),
                Text(102, "How to Launch Windows Sessions:", 176, 68, 160, 8),
                Entry(ID_GENERAL_WINDOWS_COMMAND, 178, 56, 156, 12),
                // Each label shares its entry field's id and follows it, so lookups by id
                // reach the entry field.
                Entry(ID_GENERAL_DESKTOP_NAME, 256, 40, 80, 12),
                Text(ID_GENERAL_DESKTOP_NAME, "WPS Desktop Name:", 176, 42, 78, 8),
                Entry(ID_GENERAL_LAUNCHPAD_NAME, 256, 24, 80, 12),
                Text(ID_GENERAL_LAUNCHPAD_NAME, "WPS LaunchPad Name:", 176, 26, 78, 8),
            },
            kOptionsFrameId};
}

// A check box here is one line high, so two of the captions run on in a separate text, 8 units
// lower and indented to x 20: 97 continues at 89, and 78 at 70. Those texts are not part of the
// buttons. Code that disables or hides such a check box must treat the second line as well, which
// is why it has an id of its own. The three arrangement buttons end the list, so a control added
// after them needs a GroupStart to stay out of their group.
pm::DlgTemplate WorkAreas() {
    return {IDD_WORKAREAS, "Work Areas...", kDlgFrameFlags, kDlgFrameStyle, 34, 60, 172, 154,
            {
                DefPush(DID_OK, "OK", 60, 3, 51, 14),
                Check(ID_AREAS_ENABLED, "~Enable virtual work areas", 8, 130, 156, 10),
                Check(ID_AREAS_LAUNCHPAD_ALL, "~Keep WPS launchpad in all areas", 8, 119, 156, 10),
                Check(ID_AREAS_SHOW_SELECTOR, "~Show floating window selector", 8, 108, 156, 10),
                Check(ID_AREAS_RESTORE_ON_EXIT, "~Move windows back to work area 1", 8, 97, 156, 10),
                Text(ID_AREAS_RESTORE_LABEL, "when closing Pelorus", 20, 89, 140, 8),
                Check(ID_AREAS_SELECTOR_ON_TOP, "Keep Se~lector Window on top", 8, 78, 156, 10),
                Text(ID_AREAS_ON_TOP_LABEL, "when Pelorus floats to top", 20, 70, 140, 8),
                Check(ID_AREAS_EDGE_SWITCH, "Hitting desktop edges change area", 8, 59, 156, 10),
                GroupBox(ID_AREAS_ARRANGEMENT, "Window Selector Arrangement", 6, 20, 160, 36),
                GroupStart(Radio(ID_AREAS_GRID, "3 x 3 ~Grid", 12, 36, 66, 10)),
                Radio(ID_AREAS_ROW, "~Horizontal Row", 82, 36, 80, 10),
                Radio(ID_AREAS_COLUMN, "~Vertical Column", 12, 24, 80, 10),
            },
            kOptionsFrameId};
}

// Spells out its frame style instead of using kDlgFrameStyle, so a change to that constant does
// not reach this dialog. FS_SYSMODAL keeps input from going to other windows while it is up. There
// is no Cancel button, only OK, and the entry is masked. Label, entry and button share one row:
// the label ends at x 110, the entry runs from 112 to 184 and OK from 192 to 243.
pm::DlgTemplate Locked() {
    // System modal, and drawn over saved bits so the blacked-out desktop need not repaint.
    return {IDD_LOCKED, "Pelorus -- Locked!", kDlgFrameFlags,
            FS_DLGBORDER | FS_SYSMODAL | WS_SAVEBITS | WS_CLIPSIBLINGS | WS_VISIBLE, 40, 80, 249, 46,
            {
                Text(ID_LOCK_LABEL, "Enter password to unlock:", 6, 13, 104, 8),
                Unreadable(Entry(ID_LOCK_ENTRY, 112, 11, 72, 12)),
                DefPush(DID_OK, "OK", 192, 10, 51, 14),
            }};
}

// The check box caption continues in ID_ADMIN_LABEL, 8 units below it and indented, so the two
// must be moved, hidden or disabled together.
pm::DlgTemplate SysAdmin() {
    return {IDD_SYSADMIN, "System Administrator Options...", kDlgFrameFlags, kDlgFrameStyle, 40, 60, 186, 73,
            {
                DefPush(DID_OK, "OK", 67, 4, 51, 14),
                Check(ID_ADMIN_PROTECT, "~System Administrator password", 8, 48, 170, 10),
                Text(ID_ADMIN_LABEL, "protection over Pelorus functions", 20, 40, 158, 8),
                Push(ID_ADMIN_CHANGE_PASSWORD, "~Change System Administrator Password", 8, 22, 170, 14),
            }};
}

// The seven mouse settings are one choice, opened by the GroupStart on the first and placed 10
// units apart from y 74 down to 14. They have no mnemonics, so from the keyboard they are reached
// by moving through the group. The notice is three texts 9 units apart that read as one sentence.
// OK is centred under the right column: 239 + 51 / 2 equals 182 + 165 / 2, both 264.5.
pm::DlgTemplate PopupOptions() {
    return {IDD_POPUPOPTIONS, "Pop-Up Menu Options...", kDlgFrameFlags, kDlgFrameStyle, 20, 50, 353, 103,
            {
                DefPush(DID_OK, "~OK", 239, 2, 51, 14),
                GroupBox(101, " PopUp Menu Mouse Setting ", 6, 4, 170, 86),
                GroupStart(Radio(ID_POPUP_BUTTON1, "Mouse Button 1", 12, 74, 158, 10)),
                Radio(ID_POPUP_BUTTON2, "Mouse Button 2", 12, 64, 158, 10),
                Radio(ID_POPUP_BUTTON3, "Mouse button 3", 12, 54, 158, 10),
                Radio(ID_POPUP_BUTTON1_DOUBLE, "Mouse Button 1 Double Click", 12, 44, 158, 10),
                Radio(ID_POPUP_BUTTON2_DOUBLE, "Mouse Button 2 Double Click", 12, 34, 158, 10),
                Radio(ID_POPUP_BUTTON3_DOUBLE, "Mouse Button 3 Double Click", 12, 24, 158, 10),
                Radio(ID_POPUP_CHORD, "Mouse buttons 1 and 2 together", 12, 14, 158, 10),
                GroupBox(102, "NOTICE", 182, 52, 165, 38),
                Text(103, "You need a mouse driver that supports", 188, 72, 154, 8),
                Text(104, "3 buttons if using the 3-button option", 188, 63, 154, 8),
                Text(105, "and Pelorus as your replacement shell", 188, 54, 154, 8),
                Check(ID_POPUP_ENABLED, "~Enable Pop-Up Menu", 186, 38, 160, 10),
                Check(ID_POPUP_HIDE_PRIMARY, "~Hide Primary Pelorus Menu", 186, 28, 160, 10),
                Check(ID_POPUP_OVER_ANY_WINDOW, "~Pop-up over any window", 186, 18, 160, 10),
            },
            kOptionsFrameId};
}

// Holds two independent choices, colour or bitmap and normal, scaled or tiled. The second
// GroupStart separates them; without it, checking ~Tiled would clear the colour or bitmap button.
// The four tiling controls start disabled, so code that finds tiling already chosen when the
// dialog opens must enable all four as well as check the button. The spin buttons get only a place
// here, with no range passed, and their labels sit 2 units above the fields' lower edge.
pm::DlgTemplate Background() {
    return {IDD_BACKGROUND, "Pelorus - Background Bitmap...", kDlgFrameFlags, kDlgFrameStyle, 20, 10, 318, 190,
            {
                DefPush(DID_OK, "~OK", 133, 2, 51, 14),
                GroupBox(109, "Background Options", 6, 146, 150, 32),
                GroupStart(Radio(ID_BG_SHOW_COLOUR, "Display Background ~Color", 12, 160, 138, 10)),
                Radio(ID_BG_SHOW_BITMAP, "Display Background ~Bitmap", 12, 149, 138, 10),
                GroupBox(101, "Color Information", 6, 84, 150, 58),
                Spin(ID_BG_RED, 44, 124, 48, 12),
                Spin(ID_BG_GREEN, 44, 110, 48, 12),
                Spin(ID_BG_BLUE, 44, 96, 48, 12),
                Text(115, "Red", 12, 126, 30, 8),
                Text(116, "Green", 12, 112, 30, 8),
                Text(117, "Blue", 12, 98, 30, 8),
                FgFrame(ID_BG_PREVIEW, 100, 92, 48, 44),
                GroupBox(99, "Bitmap Information", 162, 84, 150, 94),
                GroupStart(Radio(ID_BG_NORMAL, "~Normal", 168, 160, 60, 10)),
                Radio(ID_BG_SCALED, "~Scaled", 168, 149, 60, 10),
                Radio(ID_BG_TILED, "~Tiled", 168, 138, 60, 10),
                // Enabled only while "~Tiled" is checked.
                Disabled(Text(ID_BG_TILING_LABEL, "Tiling as:", 182, 128, 44, 8)),
                Disabled(Text(ID_BG_TILE_COUNT, "-", 228, 128, 40, 8)),
                Disabled(Push(ID_BG_FEWER_TILES, "~-", 182, 112, 24, 14)),
                Disabled(Push(ID_BG_MORE_TILES, "~+", 210, 112, 24, 14)),
                Text(98, "Current image:", 168, 102, 80, 8),
                Entry(ID_BG_BITMAP_FILE, 170, 90, 136, 12),
                Push(ID_BG_FIND_FILE, "~Find File", 246, 112, 60, 14),
                Text(102, "Background settings are useful -only-", 8, 72, 300, 8),
                Text(103, "when Pelorus is your replacement shell!", 8, 64, 300, 8),
                GroupBox(104, "WARNING!", 6, 20, 306, 40),
                Text(105, "The background bitmap does not work correctly in OS/2 Warp v3.0.", 12, 44, 294, 8),
                Text(106, "It is a problem with Warp v3.0 that IBM is aware of and they", 12, 35, 294, 8),
                Text(107, "are working to resolve the problem in a future version (or CSD).", 12, 26, 294, 8),
            },
            kOptionsFrameId};
}

// Unlike the other templates of this file, the items are generated: one caption, one prefix and
// one entry field for each table row, then the help lines and OK. The positions follow from the
// row count, so adding a row also means making room.
pm::DlgTemplate FunctionKeys() {
    // One line of the dialog: the ids of its three controls and the caption. The text points at a
    // string literal, so the table owns nothing.
    struct Row {
        USHORT label;
        const char* text;
        USHORT prefix;
        USHORT entry;
    };
    // The order is the order on screen, top to bottom. Entry ids rise by one from ID_FKEY_FIRST,
    // so the field for work area n is ID_FKEY_FIRST + n + 1: area 1 gives + 2 and area 9 gives +
    // 10. Caption ids do not follow that pattern (area 5 has 112, area 6 has 108), so they cannot
    // be computed from the row.
    static constexpr Row rows[] = {
        {102, "Switch to Pelorus Task List", 123, ID_FKEY_FIRST + 0},
        {103, "Switch to Pelorus from Any PM Application", 124, ID_FKEY_FIRST + 1},
        {104, "Switch to Virtual Work Area #1", 125, ID_FKEY_FIRST + 2},
        {105, "Switch to Virtual Work Area #2", 126, ID_FKEY_FIRST + 3},
        {106, "Switch to Virtual Work Area #3", 127, ID_FKEY_FIRST + 4},
        {107, "Switch to Virtual Work Area #4", 128, ID_FKEY_FIRST + 5},
        {112, "Switch to Virtual Work Area #5", 129, ID_FKEY_FIRST + 6},
        {108, "Switch to Virtual Work Area #6", 130, ID_FKEY_FIRST + 7},
        {109, "Switch to Virtual Work Area #7", 131, ID_FKEY_FIRST + 8},
        {110, "Switch to Virtual Work Area #8", 132, ID_FKEY_FIRST + 9},
        {111, "Switch to Virtual Work Area #9", 133, ID_FKEY_FIRST + 10},
    };
    // The empty braces hold the place of the items, because the frame id comes after them. The
    // list is filled below.
    pm::DlgTemplate t{IDD_FUNCTIONKEYS, "Function Key Options...", kDlgFrameFlags, kDlgFrameStyle, 40, 5, 249, 218,
                      {}, kOptionsFrameId};
    // The lower edge of the top entry field. Eleven rows 14 units apart put the last at 192 - 10 *
    // 14 = 52. A twelfth would land at 38 and run into the help line, which spans 36 to 44.
    SHORT y = 192;
    for (const Row& r : rows) {
        // Raising the text by 2 centres its 8 units on the 12 unit field. The sum is an int, hence
        // the cast back to SHORT; the values run from 194 to 54 and fit easily.
        t.items.push_back(Text(r.label, r.text, 4, static_cast<SHORT>(y + 2), 176, 8));
        t.items.push_back(Text(r.prefix, "CTRL+", 182, static_cast<SHORT>(y + 2), 26, 8));
        // Pushed after its caption and prefix, so the fields follow each other down the screen in
        // keyboard order.
        t.items.push_back(Entry(r.entry, 212, y, 28, 12));
        y = static_cast<SHORT>(y - 14);
    }
    // The doubled backslash is C++ escaping: the user sees a single one before the #.
    t.items.push_back(Text(113, "Enter escaped keys as \\# (where # is a letter)", 4, 36, 240, 8));
    t.items.push_back(Text(101, "(Non escaped ('\\') keys *are* case sensitive)", 4, 26, 240, 8));
    // Added last, so keyboard movement reaches OK after the eleven fields, whereas General lists
    // it first.
    t.items.push_back(DefPush(DID_OK, "OK", 99, 4, 51, 14));
    return t;
}

}  // namespace

// Run this before opening any of the seven dialogs by id. Each template is built anew at the call,
// so calling again after the registered templates were dropped restores them in full.
void RegisterOptionDialogs() {
    pm::registerDlgTemplate(General());
    pm::registerDlgTemplate(WorkAreas());
    pm::registerDlgTemplate(Locked());
    pm::registerDlgTemplate(SysAdmin());
    pm::registerDlgTemplate(PopupOptions());
    pm::registerDlgTemplate(Background());
    pm::registerDlgTemplate(FunctionKeys());
}

}  // namespace resources
