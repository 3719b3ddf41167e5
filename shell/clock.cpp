// clock.cpp: the clock timer, the read-out text, the hourly chime and dialog 13.
#include "shell/clock.h"

#include <cstdio>
#include <cstring>

#include "common/dialogs.h"
#include "common/globals.h"
#include "common/reset.h"
#include "launch/launcher.h"
#include "menus/menuclas.h"
#include "menus/settings.h"
#include "pm/pmcrt.h"
#include "resources/ids.h"

bool chimedThisHour = false;

namespace {

constexpr USHORT CLOCK_ITEM_STYLE = MIS_TEXT | MIS_STATIC | MIS_BUTTONSEPARATOR;  // 0x0301

constexpr LONG CHIME_FILE_LIMIT = 260;

constexpr size_t PART_SIZE = 24;
constexpr size_t TEXT_SIZE = 64;

CHAR findChimeTitle[] = "Find a Chime (*.WAV) File";

[[maybe_unused]] const bool clockForgets = OnProgramReset([] { chimedThisHour = false; });

// The local time now; false when the clock cannot be read.
bool LocalNow(struct tm& out) {
    time_t now = crt::time(nullptr);
    struct tm* t = crt::localtime(&now);
    if (t == nullptr) return false;
    out = *t;
    return true;
}

// Formats one part into `buf`; a part the buffer cannot hold is left empty.
void FormatPart(char* buf, size_t size, const char* format, const struct tm& t) {
    if (crt::strftime(buf, size, format, &t) == 0) buf[0] = '\0';
}

// A leading zero of an hour or a day shows as a blank.
void BlankLeadingZero(char* text) {
    if (text[0] == '0') text[0] = ' ';
}

// Appends to a fixed buffer, cutting what does not fit.
void Append(char* buf, size_t size, const char* text) {
    size_t used = std::strlen(buf);
    if (used + 1 >= size) return;
    std::snprintf(buf + used, size - used, "%s", text);
}

// The time part of modes 101 and 103: "%I" blank-padded, then minutes and AM/PM.
void BuildTwelveHourTime(char* text, size_t size, const struct tm& t) {
    char hour[PART_SIZE];
    char rest[PART_SIZE];
    FormatPart(hour, sizeof hour, "%I", t);
    BlankLeadingZero(hour);
    FormatPart(rest, sizeof rest, ":%M %p  ", t);
    Append(text, size, hour);
    Append(text, size, rest);
}

// The date part of modes 102 and 103. A day's leading zero, once blanked, is itself the
// separating blank, so the blank after the month goes in only for a two-digit day.
void BuildLongDate(char* text, size_t size, const struct tm& t) {
    char month[PART_SIZE];
    char day[PART_SIZE];
    FormatPart(month, sizeof month, "%B", t);
    FormatPart(day, sizeof day, "%d, %Y  ", t);
    Append(text, size, month);
    if (day[0] != '0') Append(text, size, " ");
    BlankLeadingZero(day);
    Append(text, size, day);
}

// Builds the read-out for `mode` into `text` (TEXT_SIZE bytes); unknown modes give "".
void BuildClockText(char* text, BYTE mode, const struct tm& t) {
    text[0] = '\0';
    switch (mode) {
        case ID_CLOCK_TIME:
            BuildTwelveHourTime(text, TEXT_SIZE, t);
            break;
        case ID_CLOCK_DATE:
            BuildLongDate(text, TEXT_SIZE, t);
            break;
        case ID_CLOCK_TIME_DATE:
            BuildTwelveHourTime(text, TEXT_SIZE, t);
            Append(text, TEXT_SIZE, " ");
            BuildLongDate(text, TEXT_SIZE, t);
            break;
        case ID_CLOCK_INTL_TIME:
            FormatPart(text, TEXT_SIZE, "%H:%M  ", t);
            break;
        case ID_CLOCK_INTL_DATE:
            FormatPart(text, TEXT_SIZE, "%d %B %Y  ", t);
            break;
        case ID_CLOCK_INTL_TIME_DATE: {
            char time[PART_SIZE];
            char date[PART_SIZE];
            FormatPart(time, sizeof time, "%H:%M ", t);
            BlankLeadingZero(time);
            FormatPart(date, sizeof date, "%d %B %Y  ", t);
            Append(text, TEXT_SIZE, time);
            if (date[0] != '0') Append(text, TEXT_SIZE, " ");
            BlankLeadingZero(date);
            Append(text, TEXT_SIZE, date);
            break;
        }
        default:  // ID_CLOCK_NONE and anything out of range: no read-out
            break;
    }
    BlankLeadingZero(text);
}

// The mode of the checked radio button: 100 unless one of 101 to 106 is checked.
BYTE CheckedClockMode(HWND hwndDlg) {
    for (BYTE id = ID_CLOCK_TIME; id <= ID_CLOCK_INTL_TIME_DATE; ++id)
        if (WinQueryButtonCheckstate(hwndDlg, id)) return id;
    return ID_CLOCK_NONE;
}

void RestartClockTimer() {
    WinStopTimer(hab, hwndBarClient, clockTimerId);
    StartClockTimer();
}

void FindChimeFile(HWND hwndDlg) {
    fileDialog.fl = FDS_OPEN_DIALOG | FDS_CENTER;
    fileDialog.pszTitle = findChimeTitle;
    CHAR saved[CCHMAXPATH];
    std::memcpy(saved, fileDialog.szFullFile, sizeof saved);
    // The pattern goes after whatever the name holds; a name too long for it is cut.
    Append(fileDialog.szFullFile, sizeof fileDialog.szFullFile, "*.WAV");
    HWND result = WinFileDlg(HWND_DESKTOP, hwndDlg, &fileDialog);
    if (result == NULLHANDLE || fileDialog.lReturn != DID_OK) {
        std::memcpy(fileDialog.szFullFile, saved, sizeof saved);
        return;
    }
    SetString(&chimeFile, fileDialog.szFullFile);
    TrimFileDialogPath();
    WinSetDlgItemText(hwndDlg, ID_CHIME_FILE, SettingText(chimeFile));
}

void TestChime(HWND hwndDlg) {
    CHAR path[CHIME_FILE_LIMIT + 1] = {0};
    WinQueryDlgItemText(hwndDlg, ID_CHIME_FILE, sizeof path, path);
    PlayChime(path);
}

void StoreAndDismiss(HWND hwndDlg, ULONG result) {
    barSettings.clockMode = CheckedClockMode(hwndDlg);
    barSettings.hourlyChime = WinQueryButtonCheckstate(hwndDlg, ID_PLAY_CHIME) ? 1 : 0;
    RestartClockTimer();
    CHAR path[CHIME_FILE_LIMIT + 2] = {0};
    WinQueryDlgItemText(hwndDlg, ID_CHIME_FILE, sizeof path, path);
    SetString(&chimeFile, path);
    WinDismissDlg(hwndDlg, result);
}

}  // namespace

void StartClockTimer() {
    crt::tzset();
    struct tm now {};
    int second = LocalNow(now) ? now.tm_sec : 0;
    if (second < 0 || second > 59) second = 0;  // a leap second waits for the next minute too
    timerRearmed = false;
    clockTimerId = WinStartTimer(hab, hwndBarClient, CLOCK_TIMER_ID, static_cast<ULONG>(60 - second) * 1000);
}

void UpdateClockText(HWND hwndMenu) {
    char text[TEXT_SIZE];
    struct tm now {};
    if (LocalNow(now)) {
        BuildClockText(text, barSettings.clockMode, now);
    } else {
        text[0] = '\0';
    }
    WinLockWindowUpdate(HWND_DESKTOP, hwndMenu);
    if (isWarp) {
        // On Warp the static item takes its new text as a plain text item; its static,
        // right-hand style goes back afterwards.
        MENUITEM mi;
        std::memset(&mi, 0, sizeof mi);
        bool found = LONGFROMMR(WinSendMsg(hwndMenu, MM_QUERYITEM, MPFROM2SHORT(ITEM_CLOCK, TRUE), MPFROMP(&mi)));
        if (found) {
            mi.afStyle = MIS_TEXT;
            WinSendMsg(hwndMenu, MM_SETITEM, MPFROM2SHORT(0, TRUE), MPFROMP(&mi));
        }
        WinSendMsg(hwndMenu, MM_SETITEMTEXT, MPFROMSHORT(ITEM_CLOCK), MPFROMP(text));
        if (found) {
            mi.afStyle = CLOCK_ITEM_STYLE;
            WinSendMsg(hwndMenu, MM_SETITEM, MPFROM2SHORT(0, TRUE), MPFROMP(&mi));
        }
    } else {
        WinSendMsg(hwndMenu, MM_SETITEMTEXT, MPFROMSHORT(ITEM_CLOCK), MPFROMP(text));
    }
    WinLockWindowUpdate(HWND_DESKTOP, NULLHANDLE);
}

void ClockTick() {
    struct tm now {};
    if (!LocalNow(now)) return;
    BYTE mode = barSettings.clockMode;
    bool dateOnly = mode == ID_CLOCK_DATE || mode == ID_CLOCK_INTL_DATE;
    if (mode != ID_CLOCK_NONE && !(dateOnly && now.tm_min != 0)) UpdateClockText(hwndBarMenu);
    if (now.tm_min == 30) chimedThisHour = false;
    if (!chimedThisHour && now.tm_min == 0 && barSettings.hourlyChime) {
        chimedThisHour = true;
        PlayChime(SettingText(chimeFile));
    }
}

void PlayChime(const char* path) {
    // A double quote cannot be part of a file name; dropping it keeps the whole path inside
    // the one quoted FILE= argument, so no path can add arguments of its own.
    char arguments[CCHMAXPATH + 16];
    size_t n = 0;
    const char* prefix = "FILE=\"";
    for (const char* p = prefix; *p; ++p) arguments[n++] = *p;
    for (const char* p = path ? path : ""; *p && n + 2 < sizeof arguments; ++p)
        if (*p != '"') arguments[n++] = *p;
    arguments[n++] = '"';
    arguments[n] = '\0';

    // The temporary item lives on the stack, not through CreateMenuItem: destroying a model
    // entry counts as a menu change, and a chime that falls inside an item's password
    // prompt must not make the bar drop that item's launch.
    char empty[1] = "";
    char program[] = "PLAYFILE.CMD";
    MenuItem item;
    item.name = empty;
    item.directory = empty;
    item.program = program;
    item.arguments = arguments;
    item.settingsFile = empty;
    item.password = empty;
    item.sessionFlags = SESSION_OS2_WIN;

    HWND focus = WinQueryFocus(HWND_DESKTOP);
    LaunchItem(&item, 2);
    if (focus != NULLHANDLE) WinSetFocus(HWND_DESKTOP, focus);
}

MRESULT TimeDateDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_INITDLG:
            CentreDialog(hwnd);
            WinCheckButton(hwnd, barSettings.clockMode, 1);
            WinCheckButton(hwnd, ID_PLAY_CHIME, barSettings.hourlyChime ? 1 : 0);
            WinSendDlgItemMsg(hwnd, ID_CHIME_FILE, EM_SETTEXTLIMIT, MPFROMSHORT(CHIME_FILE_LIMIT), MPVOID);
            WinSetDlgItemText(hwnd, ID_CHIME_FILE, SettingText(chimeFile));
            break;
        case WM_CONTROL:
            // BN_CLICKED, and the entry field's EN_SETFOCUS with the same code: the bar shows
            // the chosen mode while the dialog is still open.
            if (SHORT2FROMMP(mp1) != BN_CLICKED) break;
            barSettings.clockMode = CheckedClockMode(hwnd);
            RestartClockTimer();
            UpdateClockText(hwndBarMenu);
            return 0;
        case WM_COMMAND:
            switch (SHORT1FROMMP(mp1)) {
                case ID_FIND_WAV: FindChimeFile(hwnd); return 0;
                case ID_TEST_CHIME: TestChime(hwnd); return 0;
                // OK, Escape and anything else: there is no leaving without storing.
                default: StoreAndDismiss(hwnd, SHORT1FROMMP(mp1)); return 0;
            }
        default: break;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
