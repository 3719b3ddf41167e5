// dialogs_launch.cpp: dialog templates of launching: 9 (item editor), 11 and 17 (text prompts), 18 (startup list).
#include "resources/templates.h"

namespace resources {

namespace {

// Builds the item editor as one flat list. Positions are dialog units from the lower left corner,
// so a larger y sits higher: the name entry at 159 is near the top of the 184 unit dialog, OK at 5
// is at its foot. The order of the list sets the order of keyboard movement, whatever the
// positions say. ~Hidden, for example, is drawn at y 40 between the rows at 51 and 29, yet comes
// last. The eight session type radio buttons must stay together behind their GroupStart, as they
// form one choice.
pm::DlgTemplate EditItem() {
    // The work area combo box starts at y -23 and is 94 high, so its top edge is at 71, level with
    // its label, which spans 62 to 70. Changing the height without lowering y by the same amount
    // would shift the visible field off that line.
    return {IDD_EDITITEM, "Edit Item Data...", kDlgFrameFlags, kDlgFrameStyle, 26, 6, 364, 184,
            {
                Mnemonic(Text(102, "I~tem Name: (Enter changes, if necessary):", 4, 171, 173, 9)),
                Entry(ID_ITEM_NAME, 5, 159, 354, 12),
                GroupBox(109, "Item Session Type", 4, 75, 171, 82),
                // The drop area: a frame with three right-aligned lines beside it.
                FgFrame(104, 279, 6, 80, 34),
                Text(111, "", 180, 4, 93, 42),
                Text(103, "Drop a WPS", 189, 28, 82, 8, DT_RIGHT),
                Text(110, "object here ->", 185, 12, 86, 8, DT_RIGHT),
                GroupStart(Radio(ID_ITEM_DOS_FS, "DOS FS", 17, 135, 75, 10)),
                Radio(ID_ITEM_DOS_WIN, "DOS Win", 17, 125, 74, 10),
                Radio(ID_ITEM_WINOS2_FS, "WINOS2 FS", 17, 115, 73, 10),
                Radio(ID_ITEM_WINOS2_WIN, "WINOS2 Win", 17, 105, 75, 10),
                Radio(ID_ITEM_OS2_FS, "OS/2 FS", 107, 135, 59, 10),
                Radio(ID_ITEM_OS2_WIN, "OS/2 Win", 107, 125, 61, 10),
                Radio(ID_ITEM_PM_APP, "PM App", 107, 115, 52, 10),
                Radio(ID_ITEM_WPS_OBJECT, "WPS Object", 107, 105, 64, 10),
                GroupBox(115, "Item Startup Options", 4, 25, 171, 47),
                GroupStart(Check(ID_ITEM_MINIMIZED, "M~inimized", 18, 51, 77, 10)),
                Check(ID_ITEM_MAXIMIZED, "Ma~ximized", 107, 51, 62, 10),
                Check(ID_ITEM_LAUNCH_AT_START, "La~unch Item at Start", 18, 29, 151, 10),
                Entry(ID_ITEM_PROGRAM, 235, 125, 124, 12),
                Entry(ID_ITEM_ARGUMENTS, 235, 109, 124, 12),
                Entry(ID_ITEM_DIRECTORY, 235, 93, 124, 12),
                Text(108, "Pgm Path:", 179, 126, 53, 8, DT_RIGHT),
                Text(119, "Arguments:", 179, 110, 53, 8, DT_RIGHT),
                Text(118, "Directory:", 180, 95, 52, 8, DT_RIGHT),
                Push(ID_ITEM_FIND_FILE, "~Find a File", 212, 43, 56, 14),
                Push(ID_ITEM_SETTINGS, "~Settings", 282, 43, 57, 14),
                Push(ID_ITEM_RESET, "~Reset", 64, 5, 51, 14),
                DefPush(DID_OK, "OK", 6, 5, 51, 14),
                Push(DID_CANCEL, "Cancel", 122, 5, 51, 14),
                Text(105, "or executable", 187, 20, 84, 8, DT_RIGHT),
                Push(ID_ITEM_SET_PASSWORD, "Set P~assword", 275, 141, 82, 14),
                GroupStart(Check(ID_ITEM_PASSWORD_START, "Pass~word Start", 184, 143, 89, 10)),
                Entry(ID_ITEM_SETTINGS_FILE, 235, 77, 124, 12),
                Text(ID_ITEM_SETTINGS_LABEL, "Settings:", 180, 79, 52, 8, DT_RIGHT),
                GroupStart(Check(ID_ITEM_SEPARATE_SESSION, "~Separate Windows Session", 18, 91, 138, 10)),
                Check(ID_ITEM_ENHANCED_MODE, "Use Windows ~Enhanced Mode", 18, 81, 138, 10),
                // The height includes the drop-down list, which opens below the label's line.
                Combo(ID_ITEM_START_AREA, 292, -23, 60, 94),
                Mnemonic(Text(106, "Start in Wor~k Area:", 189, 62, 98, 8, DT_RIGHT)),
                Check(ID_ITEM_HIDDEN, "~Hidden", 18, 40, 151, 10),
            }};
}

// Dialogs 11 and 17 differ only in the entry: a password is typed unseen. Their title is
// set by the prompt's caller.
pm::DlgTemplate TextPrompt(ULONG id, bool unreadable) {
    // Kept as a separate value because the password variant has to alter the entry before it is
    // copied into the item list. Both variants use the same ID_PROMPT_ENTRY, so one dialog
    // procedure can read the typed text from either.
    pm::DlgItemTemplate entry = Entry(ID_PROMPT_ENTRY, 6, 20, 195, 12);
    if (unreadable) entry = Unreadable(entry);
    // The id is the one difference by which a caller selects a prompt. OK is centred: 78 units to
    // its left, 51 for the button and 77 to its right make the width of 206.
    return {id, "", kDlgFrameFlags, kDlgFrameStyle, 9, 7, 206, 45,
            {
                Text(ID_PROMPT_LINE, "", 6, 34, 194, 8, DT_CENTER),
                entry,
                DefPush(DID_OK, "OK", 78, 2, 51, 14),
            }};
}

// The explanation at the lower right is one sentence cut into four texts, 8 units high and 8 apart
// (28, 20, 12, 4), so rewording it means refitting the lines by hand. The last line is wider but
// keeps the common centre: 187 + 91 / 2 and 189 + 87 / 2 are both 232.5.
pm::DlgTemplate StartupList() {
    return {IDD_STARTUPLIST, "Edit Startup List...", kDlgFrameFlags, kDlgFrameStyle, 19, 29, 283, 122,
            {
                Text(103, "Current Startup List:", 13, 108, 95, 9),
                List(ID_STARTUP_LIST, 13, 43, 171, 64),
                Push(ID_STARTUP_REMOVE, "~Remove Item", 189, 94, 88, 14),
                Push(ID_STARTUP_EARLIER, "Move Item ~<", 189, 78, 88, 14),
                Push(ID_STARTUP_LATER, "Move Item ~>", 189, 62, 88, 14),
                DefPush(DID_OK, "~Done", 65, 3, 51, 14),
                Text(101, "Items are added to", 189, 28, 87, 8, DT_CENTER),
                Text(105, "startup list via the", 189, 20, 87, 8, DT_CENTER),
                Text(102, "launch option for", 189, 12, 87, 8, DT_CENTER),
                Text(104, "individual menu items", 187, 4, 91, 8, DT_CENTER),
                Check(ID_STARTUP_ON_BOOT, "Launch ~Startup List on Boot", 13, 32, 159, 10),
                Check(ID_STARTUP_ONLY_IF_SHELL, "Launch ~only if shell replacement", 13, 22, 169, 10),
            }};
}

}  // namespace

// Must run before a launch dialog is loaded by its id. The builders are local to this file, so
// other code gets these templates through the registration alone, and has to call this again after
// a reset that drops registered templates.
void RegisterLaunchDialogs() {
    pm::registerDlgTemplate(EditItem());
    // The flag decides whether typing is masked. Exchanging true and false would show passwords
    // and mask program arguments.
    pm::registerDlgTemplate(TextPrompt(IDD_PASSWORDPROMPT, true));
    pm::registerDlgTemplate(TextPrompt(IDD_ARGUMENTPROMPT, false));
    pm::registerDlgTemplate(StartupList());
}

}  // namespace resources
