// itemeditor.cpp: dialog 9, Edit Item Data: filling it from the working copy, the rules that
// enable its controls, OK's stores (with the startup list kept dense), Reset, Set Password,
// Find a File, Settings, and objects or files dropped on it.
#include "launch/itemeditor.h"

#include <cstdio>
#include <cstring>

#include "common/dialogs.h"
#include "common/globals.h"
#include "common/reset.h"
#include "launch/dossettings.h"
#include "launch/startup.h"
#include "menus/menuclas.h"
#include "options/passwords.h"
#include "resources/ids.h"

MenuItem* itemBeingEdited = nullptr;

namespace {

constexpr USHORT NAME_LIMIT = 64;
constexpr USHORT PATH_LIMIT = 260;
constexpr USHORT ARGUMENTS_LIMIT = 64;

// The session-type radio buttons and the type bits each stands for.
struct TypeButton {
    ULONG id;
    BYTE bits;
};
constexpr TypeButton TYPE_BUTTONS[] = {
    {ID_ITEM_DOS_FS, SESSION_DOS_FS},         {ID_ITEM_DOS_WIN, SESSION_DOS_WIN},
    {ID_ITEM_WINOS2_FS, SESSION_WINOS2_FS},   {ID_ITEM_WINOS2_WIN, SESSION_WINOS2_WIN},
    {ID_ITEM_OS2_FS, SESSION_OS2_FS},         {ID_ITEM_OS2_WIN, SESSION_OS2_WIN},
    {ID_ITEM_PM_APP, SESSION_PM},             {ID_ITEM_WPS_OBJECT, SESSION_WPS_OBJECT},
};

// The work areas the combo box offers: "(current)" and 1 to 9.
constexpr int AREA_CHOICES = 10;

// The item's startup position when the dialog opened; OK decides the list from it.
int startupOrderAtOpen = 0;

// The working copy belongs to EditItem, which frees it; a reset only lets go of it.
[[maybe_unused]] const bool itemEditorForgets = OnProgramReset([] {
    itemBeingEdited = nullptr;
    startupOrderAtOpen = 0;
});

CHAR findTitle[] = "Find a File";

bool Checked(HWND hwnd, ULONG id) { return WinQueryButtonCheckstate(hwnd, id) != 0; }

void Check(HWND hwnd, ULONG id, bool on) { WinCheckButton(hwnd, id, on ? 1 : 0); }

void SetField(HWND hwnd, ULONG id, const char* text, USHORT limit) {
    WinSendDlgItemMsg(hwnd, id, EM_SETTEXTLIMIT, MPFROMSHORT(limit), MPVOID);
    WinSetDlgItemText(hwnd, id, text ? text : "");
}

// The radio button of a session type: bits tested in this order, so that odd combinations
// read from a file still show as one type.
ULONG TypeButtonFor(BYTE sessionFlags) {
    if (sessionFlags & 0x20) return sessionFlags & SESSION_FULLSCREEN ? ID_ITEM_DOS_FS : ID_ITEM_DOS_WIN;
    if (sessionFlags & 0x40) return sessionFlags & SESSION_FULLSCREEN ? ID_ITEM_WINOS2_FS : ID_ITEM_WINOS2_WIN;
    if (sessionFlags & 0x10) return sessionFlags & SESSION_FULLSCREEN ? ID_ITEM_OS2_FS : ID_ITEM_OS2_WIN;
    if (sessionFlags & 0x80) return ID_ITEM_WPS_OBJECT;
    return ID_ITEM_PM_APP;
}

BYTE CheckedTypeBits(HWND hwnd) {
    for (const TypeButton& b : TYPE_BUTTONS)
        if (Checked(hwnd, b.id)) return b.bits;
    return SESSION_PM;
}

// The window state the check boxes give: minimized wins over maximized.
BYTE WindowStateBits(HWND hwnd) {
    if (Checked(hwnd, ID_ITEM_MINIMIZED)) return SESSION_MINIMIZED;
    if (Checked(hwnd, ID_ITEM_MAXIMIZED)) return SESSION_MAXIMIZED;
    return 0;
}

// The enabling rules; `clicked` is the control a BN_CLICKED came from (0 for none).
void ApplyEnablingRules(HWND hwnd, ULONG clicked) {
    if (Checked(hwnd, ID_ITEM_WPS_OBJECT)) {
        WinEnableControl(hwnd, ID_ITEM_SETTINGS_FILE, FALSE);
        WinEnableControl(hwnd, ID_ITEM_SETTINGS_LABEL, FALSE);
        WinEnableControl(hwnd, ID_ITEM_SETTINGS, TRUE);
        return;
    }
    // Only DOS and Windows sessions have a DOS settings file.
    const BOOL dosSettings =
        Checked(hwnd, ID_ITEM_PM_APP) || Checked(hwnd, ID_ITEM_OS2_FS) || Checked(hwnd, ID_ITEM_OS2_WIN) ? FALSE : TRUE;
    WinEnableControl(hwnd, ID_ITEM_SETTINGS_FILE, dosSettings);
    WinEnableControl(hwnd, ID_ITEM_SETTINGS_LABEL, dosSettings);
    WinEnableControl(hwnd, ID_ITEM_SETTINGS, dosSettings);
    if (clicked == ID_ITEM_MAXIMIZED) Check(hwnd, ID_ITEM_MINIMIZED, false);
    if (clicked == ID_ITEM_MINIMIZED) Check(hwnd, ID_ITEM_MAXIMIZED, false);
    const bool winos2 = Checked(hwnd, ID_ITEM_WINOS2_FS) || Checked(hwnd, ID_ITEM_WINOS2_WIN);
    WinEnableControl(hwnd, ID_ITEM_ENHANCED_MODE, winos2 ? TRUE : FALSE);
    WinEnableControl(hwnd, ID_ITEM_SEPARATE_SESSION, Checked(hwnd, ID_ITEM_WINOS2_WIN) ? TRUE : FALSE);
}

// Cuts `text` at a '.' that stands fourth from its end: a three-letter extension goes.
void CutExtension(char* text) {
    size_t n = std::strlen(text);
    if (n >= 4 && text[n - 4] == '.') text[n - 4] = '\0';
}

void ReadField(HWND hwnd, ULONG id, char* buffer, LONG size) {
    buffer[0] = '\0';
    WinQueryDlgItemText(hwnd, id, size, buffer);
}

// OK: the controls into the working copy, in this order.
void StoreItem(HWND hwnd) {
    MenuItem* item = itemBeingEdited;
    CHAR name[NAME_LIMIT + 1], program[PATH_LIMIT + 1], directory[PATH_LIMIT + 1], arguments[ARGUMENTS_LIMIT + 1],
        settings[PATH_LIMIT + 1];
    ReadField(hwnd, ID_ITEM_NAME, name, sizeof name);
    ReadField(hwnd, ID_ITEM_PROGRAM, program, sizeof program);
    ReadField(hwnd, ID_ITEM_DIRECTORY, directory, sizeof directory);
    ReadField(hwnd, ID_ITEM_ARGUMENTS, arguments, sizeof arguments);
    ReadField(hwnd, ID_ITEM_SETTINGS_FILE, settings, sizeof settings);
    SetString(&item->name, name);
    SetString(&item->program, program);
    item->setDirectory(directory);
    SetString(&item->arguments, arguments);
    SetString(&item->settingsFile, settings);

    item->passwordStart = Checked(hwnd, ID_ITEM_PASSWORD_START) ? 1 : 0;

    LONG area = static_cast<SHORT>(
        SHORT1FROMMR(WinSendDlgItemMsg(hwnd, ID_ITEM_START_AREA, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID)));
    if (area < 0 || area >= AREA_CHOICES) area = 0;
    item->areaFlags = static_cast<BYTE>((item->areaFlags & ~AREA_NUMBER_MASK) | area);

    // The startup positions stay 1 to n: a new member joins at the end, one that leaves closes
    // its gap. Decided from the position the item had when the dialog opened.
    const int k = startupOrderAtOpen;
    if (Checked(hwnd, ID_ITEM_LAUNCH_AT_START)) {
        if (k > 0) {
            item->startupOrder = static_cast<signed char>(k);
        } else {
            const int highest = HighestStartupOrder();
            // The position is a signed byte: a list of 127 takes no more.
            item->startupOrder = highest < 127 ? static_cast<signed char>(highest + 1) : 0;
        }
    } else {
        if (k > 0) {
            const int highest = HighestStartupOrder();
            for (int p = k + 1; p <= highest; ++p)
                if (MenuItem* later = FindStartupItem(p)) later->startupOrder = static_cast<signed char>(p - 1);
        }
        item->startupOrder = 0;
    }

    item->sessionFlags = static_cast<BYTE>(WindowStateBits(hwnd) | CheckedTypeBits(hwnd));
    item->windowsFlags = static_cast<BYTE>((Checked(hwnd, ID_ITEM_ENHANCED_MODE) ? WINDOWS_ENHANCED : 0) |
                                           (Checked(hwnd, ID_ITEM_SEPARATE_SESSION) ? WINDOWS_SEPARATE : 0));
    if (Checked(hwnd, ID_ITEM_HIDDEN))
        item->areaFlags = static_cast<BYTE>(item->areaFlags | AREA_START_HIDDEN);
    else
        item->areaFlags = static_cast<BYTE>(item->areaFlags & ~AREA_START_HIDDEN);
}

// The type bits of a program file, from its exact type value. A Presentation Manager program
// (FAPPTYP_WINDOWAPI) is a "PM App", the one button that starts it as what it is.
BYTE TypeBitsOfFile(const char* program) {
    ULONG type = 0;
    if (DosQueryAppType(program, &type) != NO_ERROR) return SESSION_PM;
    switch (type) {
        case FAPPTYP_NOTWINDOWCOMPAT: return SESSION_OS2_FS;
        case FAPPTYP_WINDOWCOMPAT: return SESSION_OS2_WIN;
        case FAPPTYP_WINDOWAPI: return SESSION_PM;
        case FAPPTYP_DOS: return SESSION_DOS_FS;
        case FAPPTYP_WINDOWSREAL:
        case FAPPTYP_WINDOWSPROT: return SESSION_WINOS2_FS;
        default: return SESSION_PM;  // a combination (such as FAPPTYP_32BIT with another) matches nothing
    }
}

void AppendToFileName(const char* text) {
    size_t used = std::strlen(fileDialog.szFullFile);
    size_t room = sizeof fileDialog.szFullFile - 1 - used;
    size_t n = std::strlen(text);
    if (n > room) n = room;
    std::memcpy(fileDialog.szFullFile + used, text, n);
    fileDialog.szFullFile[used + n] = '\0';
}

void FindAFile(HWND hwnd) {
    MenuItem* item = itemBeingEdited;
    TrimFileDialogPath();
    fileDialog.fl = FDS_OPEN_DIALOG | FDS_CENTER;
    fileDialog.pszTitle = findTitle;
    AppendToFileName("*.*");
    HWND done = WinFileDlg(HWND_DESKTOP, hwnd, &fileDialog);
    if (done == NULLHANDLE || fileDialog.lReturn != DID_OK) {
        fileDialog.szFullFile[0] = '\0';
        return;
    }
    CHAR chosen[CCHMAXPATH];
    std::memcpy(chosen, fileDialog.szFullFile, sizeof chosen);
    chosen[sizeof chosen - 1] = '\0';
    SetString(&item->program, chosen);

    // The file's name without its extension, and its folder. A dot in a folder's name is no
    // extension: only the file's own name is cut.
    char* slash = std::strrchr(chosen, '\\');
    char* base = slash ? slash + 1 : chosen;
    CutExtension(base);
    SetString(&item->name, base);
    if (slash) {
        *slash = '\0';
        item->setDirectory(chosen);
    } else {
        item->setDirectory("");
    }

    item->sessionFlags = static_cast<BYTE>(WindowStateBits(hwnd) | TypeBitsOfFile(item->program));
    item->startupOrder = 0;
    FillItemDialog(hwnd);

    // The next file dialog opens in the chosen file's folder.
    if (slash) {
        std::snprintf(fileDialog.szFullFile, sizeof fileDialog.szFullFile, "%s\\", chosen);
    } else {
        fileDialog.szFullFile[0] = '\0';
    }
}

void ShowError(const char* text) {
    WinMessageBox(HWND_DESKTOP, hwndBarFrame, text, "Pelorus - Error!", 0, MB_OK | MB_ERROR | MB_MOVEABLE);
}

void OpenSettings(HWND hwnd) {
    MenuItem* item = itemBeingEdited;
    if (Checked(hwnd, ID_ITEM_WPS_OBJECT)) {
        // The Workplace Shell is not there to open a notebook when the program replaces it.
        if (isShell) return;
        CHAR path[2 * PATH_LIMIT + 2];
        std::snprintf(path, sizeof path, "%s\\%s", item->directory, item->program);
        HOBJECT object = WinQueryObject(path);
        if (object != NULLHANDLE) {
            WinSetObjectData(object, "OPEN=SETTINGS");
        } else if (WinCreateObject("WPProgram", item->program, "OPEN=SETTINGS", item->directory, CO_UPDATEIFEXISTS) ==
                   NULLHANDLE) {
            ShowError(
                "Could not locate the specified WPS object!\n\nThe pathname and/or directory you specified may not be "
                "correct.");
        }
        return;
    }
    CHAR settings[PATH_LIMIT + 1];
    ReadField(hwnd, ID_ITEM_SETTINGS_FILE, settings, sizeof settings);
    if (settings[0] == '\0') {
        ShowError(
            "You need to first specify a pathname in the settings file field!  A location for the settings file needs "
            "to be established before settings can be used.");
        return;
    }
    const USHORT mode = item->windowsFlags & WINDOWS_ENHANCED ? DOSSETTINGS_ENHANCED : DOSSETTINGS_STANDARD;
    const USHORT result = EditDosSettings(settings, mode);
    if (result == DOSSETTINGS_ENHANCED)
        item->windowsFlags = static_cast<BYTE>(item->windowsFlags | WINDOWS_ENHANCED);
    else
        item->windowsFlags = static_cast<BYTE>(item->windowsFlags & ~WINDOWS_ENHANCED);
    Check(hwnd, ID_ITEM_ENHANCED_MODE, (item->windowsFlags & WINDOWS_ENHANCED) != 0);
}

MRESULT DragOver(PDRAGINFO pdinfo) {
    if (!DrgAccessDraginfo(pdinfo)) return MRFROM2SHORT(DOR_NEVERDROP, DO_UNKNOWN);
    const ULONG count = pdinfo->cditem;
    DRAGITEM first{};
    DrgQueryDragitem(pdinfo, sizeof first, &first, 0);
    DrgFreeDraginfo(pdinfo);
    // Any single object or file will do: its type is not looked at.
    return MRFROM2SHORT(count == 1 ? DOR_DROP : DOR_NEVERDROP, DO_UNKNOWN);
}

void Drop(HWND hwnd, PDRAGINFO pdinfo) {
    MenuItem* item = itemBeingEdited;
    if (!DrgAccessDraginfo(pdinfo)) return;
    DRAGITEM dragged{};
    if (!DrgQueryDragitem(pdinfo, sizeof dragged, &dragged, 0)) {
        DrgFreeDraginfo(pdinfo);
        return;
    }
    CHAR source[PATH_LIMIT + 1];
    DrgQueryStrName(dragged.hstrSourceName, sizeof source, source);
    if (std::strpbrk(source, "\r\n") != nullptr) {
        WinMessageBox(HWND_DESKTOP, hwnd,
                      "Cannot process the dropped object!\n\nThe given object has embedded carriage return "
                      "characters in it that cannot be processed by Pelorus.  Please remove these from its name and "
                      "try again!",
                      nullptr, 0, MB_OK | MB_ERROR | MB_MOVEABLE);
        DrgFreeDraginfo(pdinfo);
        return;
    }
    SetString(&item->program, source);

    CHAR target[NAME_LIMIT + 1];
    DrgQueryStrName(dragged.hstrTargetName, sizeof target, target);
    for (char* c = target; *c; ++c)
        if (*c == '\r' || *c == '\n') *c = ' ';
    CutExtension(target);
    SetString(&item->name, target);

    CHAR container[PATH_LIMIT + 1];
    DrgQueryStrName(dragged.hstrContainerName, sizeof container, container);
    item->setDirectory(container);

    item->sessionFlags = SESSION_WPS_OBJECT;
    item->startupOrder = 0;
    DrgFreeDraginfo(pdinfo);
    FillItemDialog(hwnd);
    WinSetFocus(HWND_DESKTOP, hwnd);
    WinSendMsg(hwnd, WM_CONTROL, MPVOID, MPVOID);
}

}  // namespace

void FillItemDialog(HWND hwnd) {
    const MenuItem* item = itemBeingEdited;
    if (item == nullptr) return;

    // Exactly ten entries, however often it is filled.
    HWND areas = WinWindowFromID(hwnd, ID_ITEM_START_AREA);
    WinSendMsg(areas, LM_DELETEALL, MPVOID, MPVOID);
    WinSendMsg(areas, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("(current)"));
    for (int n = 1; n < AREA_CHOICES; ++n) {
        CHAR number[4];
        std::snprintf(number, sizeof number, "%d", n);
        WinSendMsg(areas, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(number));
    }
    // An area beyond 9 (only a damaged file holds one) shows as "(current)", and that is what
    // OK stores, so that it never reaches the work areas.
    int area = item->areaFlags & AREA_NUMBER_MASK;
    if (area >= AREA_CHOICES) area = 0;
    WinSendMsg(areas, LM_SELECTITEM, MPFROMSHORT(area), MPFROMSHORT(TRUE));

    SetField(hwnd, ID_ITEM_NAME, item->name, NAME_LIMIT);
    SetField(hwnd, ID_ITEM_PROGRAM, item->program, PATH_LIMIT);
    SetField(hwnd, ID_ITEM_DIRECTORY, item->directory, PATH_LIMIT);
    SetField(hwnd, ID_ITEM_ARGUMENTS, item->arguments, ARGUMENTS_LIMIT);
    SetField(hwnd, ID_ITEM_SETTINGS_FILE, item->settingsFile, PATH_LIMIT);

    Check(hwnd, ID_ITEM_PASSWORD_START, item->passwordStart != 0);
    Check(hwnd, ID_ITEM_MAXIMIZED, (item->sessionFlags & SESSION_MAXIMIZED) != 0);
    Check(hwnd, ID_ITEM_MINIMIZED, (item->sessionFlags & SESSION_MINIMIZED) != 0);
    Check(hwnd, ID_ITEM_LAUNCH_AT_START, item->startupOrder != 0);
    Check(hwnd, ID_ITEM_ENHANCED_MODE, (item->windowsFlags & WINDOWS_ENHANCED) != 0);
    Check(hwnd, ID_ITEM_SEPARATE_SESSION, (item->windowsFlags & WINDOWS_SEPARATE) != 0);
    Check(hwnd, ID_ITEM_HIDDEN, (item->areaFlags & AREA_START_HIDDEN) != 0);

    // Setting a radio button's check leaves the others of its group as they are: the one of
    // the type is checked and every other cleared, so that a refill never leaves two.
    const ULONG type = TypeButtonFor(item->sessionFlags);
    for (const TypeButton& b : TYPE_BUTTONS) Check(hwnd, b.id, b.id == type);
    // The texts set above told the dialog of their change before the type was checked: the
    // enabled controls follow the type now, not at the user's next touch.
    ApplyEnablingRules(hwnd, 0);
}

MRESULT EditItemDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_INITDLG:
            CentreDialog(hwnd);
            if (itemBeingEdited == nullptr) {
                WinDismissDlg(hwnd, FALSE);
                return MRFROMLONG(FALSE);
            }
            startupOrderAtOpen = itemBeingEdited->startupOrder;
            FillItemDialog(hwnd);
            return MRFROMLONG(FALSE);
        case WM_CONTROL:
            ApplyEnablingRules(hwnd, SHORT2FROMMP(mp1) == BN_CLICKED ? SHORT1FROMMP(mp1) : 0);
            return 0;
        case DM_DRAGOVER: return DragOver(static_cast<PDRAGINFO>(PVOIDFROMMP(mp1)));
        case DM_DROP:
            if (itemBeingEdited != nullptr) Drop(hwnd, static_cast<PDRAGINFO>(PVOIDFROMMP(mp1)));
            return 0;
        case WM_COMMAND:
            if (itemBeingEdited == nullptr) break;
            switch (SHORT1FROMMP(mp1)) {
                case DID_OK:
                    StoreItem(hwnd);
                    WinDismissDlg(hwnd, TRUE);
                    return 0;
                case DID_CANCEL: WinDismissDlg(hwnd, FALSE); return 0;
                case ID_ITEM_RESET: FillItemDialog(hwnd); return 0;
                case ID_ITEM_SET_PASSWORD: SetPassword(PasswordKind::Item, itemBeingEdited); return 0;
                case ID_ITEM_FIND_FILE: FindAFile(hwnd); return 0;
                case ID_ITEM_SETTINGS: OpenSettings(hwnd); return 0;
                default: break;
            }
            break;
        default: break;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
