// launcher.cpp: starting one item in its session kind, work area and directory.
#include "launch/launcher.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/globals.h"
#include "launch/dossettings.h"
#include "launch/textprompt.h"
#include "menus/menuclas.h"
#include "menus/settings.h"
#include "resources/resources.h"
#include "shell/barclient.h"
#include "workareas/engine.h"

namespace {

constexpr ULONG MSGBOX_ERROR = MB_OK | MB_ERROR | MB_MOVEABLE;

// Working buffers, each with its terminating NUL.
constexpr size_t TITLE_SIZE = 66;
constexpr size_t PROMPT_TEXT_SIZE = 264;
constexpr size_t PROMPT_TITLE_SIZE = 264;
constexpr size_t PROMPT_LINE_SIZE = 280;
constexpr size_t ARGUMENTS_SIZE = 2048;
constexpr size_t OBJECT_PATH_SIZE = 781;
constexpr size_t WINDOWS_LINE_SIZE = 781;
constexpr size_t OBJECT_BUFFER_SIZE = 256;
constexpr USHORT PROMPT_LIMIT = 261;

// A Hidden start looks for its window this many times, sleeping between the looks.
constexpr int HIDDEN_POLLS = 500;
constexpr ULONG HIDDEN_POLL_MS = 10;

// What the launch reads of the item, taken before anything else runs: the argument prompts
// are modal loops in which the menus may be edited or read again, and the item with them.
struct ItemCopy {
    std::string name, directory, program, arguments, settingsFile;
    BYTE sessionFlags = 0;
    BYTE windowsFlags = 0;
    BYTE areaFlags = 0;
};

ItemCopy CopyOf(const MenuItem* item) {
    ItemCopy c;
    c.name = SettingText(item->name);
    c.directory = SettingText(item->directory);
    c.program = SettingText(item->program);
    c.arguments = SettingText(item->arguments);
    c.settingsFile = SettingText(item->settingsFile);
    c.sessionFlags = item->sessionFlags;
    c.windowsFlags = item->windowsFlags;
    c.areaFlags = item->areaFlags;
    return c;
}

// Appends `text` to the buffer holding `used` characters, cutting what does not fit.
void Append(char* buf, size_t size, size_t& used, const char* text) {
    for (const char* p = text; *p && used + 1 < size; ++p) buf[used++] = *p;
    buf[used] = '\0';
}

// The session title: the name without its mnemonic markers.
void SessionTitle(const std::string& name, char* title) {
    size_t used = 0;
    for (char c : name)
        if (c != '~' && used + 1 < TITLE_SIZE) title[used++] = c;
    title[used] = '\0';
}

// Asks for one bracketed argument in dialog 17 and appends the answer.
void PromptForArgument(const char* title, const char* promptText, char* args, size_t& used) {
    char dialogTitle[PROMPT_TITLE_SIZE];
    std::snprintf(dialogTitle, sizeof dialogTitle, "%s %s", title, "parameter...");
    char line[PROMPT_LINE_SIZE];
    std::snprintf(line, sizeof line, "%s '%s'", "Please enter", promptText);
    TextPromptParams params{dialogTitle, line, PROMPT_LIMIT};
    // A prompt that cannot be shown leaves no answer, rather than an older one.
    DiscardPromptAnswer();
    WinDlgBox(HWND_DESKTOP, hwndBarFrame, TextPromptDlgProc, NULLHANDLE, IDD_ARGUMENTPROMPT, &params);
    if (promptAnswer) Append(args, ARGUMENTS_SIZE, used, promptAnswer);
    DiscardPromptAnswer();
}

// The arguments with every [prompt] replaced by what the user typed for it, after one blank.
void ExpandArguments(const char* title, const std::string& arguments, char* args) {
    size_t used = 0;
    args[used++] = ' ';
    args[used] = '\0';
    const char* p = arguments.c_str();
    while (*p) {
        if (*p != '[') {
            if (used + 1 < ARGUMENTS_SIZE) args[used++] = *p;
            args[used] = '\0';
            ++p;
            continue;
        }
        ++p;
        char promptText[PROMPT_TEXT_SIZE];
        size_t n = 0;
        for (; *p && *p != ']'; ++p)
            if (n + 1 < sizeof promptText) promptText[n++] = *p;
        promptText[n] = '\0';
        if (*p == ']') ++p;
        PromptForArgument(title, promptText, args, used);
    }
    args[used] = '\0';
}

// The item's start area 1-9 when work areas are on; anything else leaves the area alone.
void SwitchToItemArea(BYTE areaFlags) {
    int n = areaFlags & AREA_NUMBER_MASK;
    if (barSettings.workAreasEnabled && n >= 1 && n <= 9) SwitchToArea(n - 1);
}

void OpenWpsObject(const ItemCopy& item) {
    char path[OBJECT_PATH_SIZE];
    std::snprintf(path, sizeof path, "%s\\%s", item.directory.c_str(), item.program.c_str());
    HOBJECT object = WinQueryObject(path);
    SwitchToItemArea(item.areaFlags);
    bool opened;
    if (object != NULLHANDLE) {
        // An object that is there but does not take the setup is not open either.
        opened = WinSetObjectData(object, "OPEN=DEFAULT") != FALSE;
    } else {
        object = WinCreateObject("WPProgram", item.program.c_str(), "OPEN=DEFAULT", item.directory.c_str(),
                                 CO_UPDATEIFEXISTS);
        opened = object != NULLHANDLE;
    }
    if (opened) {
        WinSetFocus(HWND_DESKTOP, HWND_DESKTOP);
        return;
    }
    char text[OBJECT_PATH_SIZE];
    std::snprintf(text, sizeof text,
                  "Sorry, you cannot open the WPS object (%s) when the WPS is not your current shell.",
                  item.name.c_str());
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text, "Pelorus - Error!", 0, MSGBOX_ERROR);
}

// The program category of the item's session kind; the type bits are tested 0x40, 0x20, 0x10.
ULONG SessionCategory(BYTE sessionFlags, BYTE windowsFlags) {
    bool fullScreen = (sessionFlags & SESSION_FULLSCREEN) != 0;
    if (sessionFlags & 0x40) {
        if (fullScreen) return PROG_VDM;
        switch (windowsFlags & (WINDOWS_SEPARATE | WINDOWS_ENHANCED)) {
            case WINDOWS_SEPARATE: return PROG_31_STDSEAMLESSVDM;
            case WINDOWS_ENHANCED: return PROG_31_ENHSEAMLESSCOMMON;
            case WINDOWS_SEPARATE | WINDOWS_ENHANCED: return PROG_31_ENHSEAMLESSVDM;
            default: return PROG_31_STDSEAMLESSCOMMON;
        }
    }
    if (sessionFlags & 0x20) return fullScreen ? PROG_VDM : PROG_WINDOWEDVDM;
    if (sessionFlags & 0x10) return fullScreen ? PROG_FULLSCREEN : PROG_WINDOWABLEVIO;
    return PROG_PM;
}

// The current drive and directory as "C:\DIR", to come back to after the start.
struct SavedDirectory {
    ULONG disk = 0;
    char path[CCHMAXPATH + 4] = {0};
    bool haveDirectory = false;
};

SavedDirectory RememberDirectory() {
    SavedDirectory saved;
    ULONG logical = 0;
    if (DosQueryCurrentDisk(&saved.disk, &logical) != NO_ERROR || saved.disk < 1 || saved.disk > 26) {
        saved.disk = 0;
        return saved;
    }
    saved.path[0] = static_cast<char>('A' + saved.disk - 1);
    saved.path[1] = ':';
    saved.path[2] = '\\';
    ULONG length = CCHMAXPATH;
    saved.haveDirectory = DosQueryCurrentDir(0, reinterpret_cast<PBYTE>(saved.path + 3), &length) == NO_ERROR;
    return saved;
}

void EnterItemDirectory(const std::string& directory) {
    if (directory.size() >= 2 && directory[1] == ':' && std::isalpha(static_cast<unsigned char>(directory[0])))
        DosSetDefaultDisk(static_cast<ULONG>(std::toupper(static_cast<unsigned char>(directory[0])) - 64));
    if (!directory.empty()) DosSetCurrentDir(directory.c_str());
}

void RestoreDirectory(const SavedDirectory& saved) {
    if (saved.disk == 0) return;
    DosSetDefaultDisk(saved.disk);
    if (saved.haveDirectory) DosSetCurrentDir(saved.path);
}

// The window of the process in the switch list, or 0.
HWND WindowOfProcess(PID pid) {
    ULONG count = WinQuerySwitchList(hab, nullptr, 0);
    if (count == 0 || pid == 0) return NULLHANDLE;
    ULONG bytes = 4 + 100 * count;
    PSWBLOCK list = static_cast<PSWBLOCK>(std::calloc(bytes, 1));
    if (!list) return NULLHANDLE;
    HWND found = NULLHANDLE;
    ULONG got = WinQuerySwitchList(hab, list, bytes);
    for (ULONG i = 0; i < got && i < count; ++i) {
        if (list->aswentry[i].swctl.idProcess == pid) {
            found = list->aswentry[i].swctl.hwnd;
            break;
        }
    }
    std::free(list);
    return found;
}

// Starts a Hidden item as a child session and has the bar hide its window once it appears.
void StartHidden(const PROGDETAILS& details, PCSZ parameters, char* settings, BYTE sessionFlags) {
    char objectBuffer[OBJECT_BUFFER_SIZE] = {0};
    STARTDATA sd;
    std::memset(&sd, 0, sizeof sd);
    sd.Length = STARTDATA_SIZE;
    sd.Related = SSF_RELATED_CHILD;
    sd.FgBg = SSF_FGBG_FORE;
    sd.TraceOpt = SSF_TRACEOPT_NONE;
    sd.PgmTitle = details.pszTitle;
    sd.PgmName = details.pszExecutable;
    sd.PgmInputs = reinterpret_cast<PBYTE>(const_cast<char*>(parameters));
    sd.TermQ = nullptr;
    sd.Environment = reinterpret_cast<PBYTE>(settings);
    sd.InheritOpt = SSF_INHERTOPT_PARENT;
    sd.SessionType = static_cast<USHORT>(details.progt.progc);
    if (sessionFlags & SESSION_MINIMIZED) sd.PgmControl = SSF_CONTROL_MINIMIZE;
    else if (sessionFlags & SESSION_MAXIMIZED) sd.PgmControl = SSF_CONTROL_MAXIMIZE;
    sd.ObjectBuffer = objectBuffer;
    sd.ObjectBuffLen = sizeof objectBuffer;
    ULONG session = 0;
    PID pid = 0;
    // A start that fails is not reported; the polls below simply find nothing.
    DosStartSession(&sd, &session, &pid);
    HWND window = NULLHANDLE;
    for (int poll = 0; poll < HIDDEN_POLLS && window == NULLHANDLE; ++poll) {
        DosSleep(HIDDEN_POLL_MS);
        window = WindowOfProcess(pid);
    }
    // No window after every poll: there is nothing to hide, and a request for no window would
    // only come back to the bar again and again.
    if (window != NULLHANDLE)
        WinPostMsg(hwndBarClient, WM_COMMAND, MPFROMLONG(CMD_HIDE_NEW_WINDOW), MPFROMHWND(window));
}

}  // namespace

void LaunchItem(MenuItem* menuItem, int startMode) {
    if (menuItem == nullptr || menuItem->subMenu != nullptr) return;
    const ItemCopy item = CopyOf(menuItem);
    if (item.areaFlags & AREA_START_HIDDEN) startMode = 1;
    WinSetFocus(HWND_DESKTOP, hwndBarFrame);

    char title[TITLE_SIZE];
    SessionTitle(item.name, title);
    char args[ARGUMENTS_SIZE];
    ExpandArguments(title, item.arguments, args);

    if (item.sessionFlags & SESSION_WPS_OBJECT) {
        // A WPS object takes no arguments; they were asked for all the same.
        OpenWpsObject(item);
        return;
    }

    PROGDETAILS details;
    std::memset(&details, 0, sizeof details);
    details.Length = PROGDETAILS_SIZE;
    details.pszTitle = title;
    details.pszExecutable = const_cast<char*>(item.program.c_str());
    details.pszParameters = args;
    details.pszStartupDir = const_cast<char*>(item.directory.c_str());
    details.pszIcon = nullptr;
    char noEnvironment[2] = {0, 0};
    details.pszEnvironment = noEnvironment;
    ULONG size = (item.sessionFlags & SESSION_MINIMIZED)   ? SWP_MINIMIZE
                 : (item.sessionFlags & SESSION_MAXIMIZED) ? SWP_MAXIMIZE
                                                           : 0;
    if (startMode == 2) {
        details.swpInitial.fl = SWP_HIDE | size;
    } else {
        details.swpInitial.fl = SWP_ACTIVATE | size;
        details.swpInitial.hwndInsertBehind = HWND_TOP;
        details.progt.fbVisible = SHE_VISIBLE;
    }

    // DOS and WINOS2 sessions take their settings file as their environment.
    char* settings = nullptr;
    if (!item.settingsFile.empty() && (item.sessionFlags & (0x20 | 0x40))) {
        settings = static_cast<char*>(std::calloc(SETTINGS_BLOCK_SIZE, 1));
        if (IntegrityCheck(settings != nullptr, "SettingsBuffer", "FUNCS_2")) {
            if (ReadDosSettings(item.settingsFile.c_str(), settings)) {
                details.pszEnvironment = settings;
            } else {
                WinMessageBox(HWND_DESKTOP, HWND_DESKTOP,
                              "Could not locate the specified settings file.  This item will launch with default "
                              "settings.",
                              "Pelorus - Error!", 0, MSGBOX_ERROR);
                std::free(settings);
                settings = nullptr;
            }
        }
    }

    details.progt.progc = SessionCategory(item.sessionFlags, item.windowsFlags);
    char windowsLine[WINDOWS_LINE_SIZE] = {0};
    if ((item.sessionFlags & 0x40) && (item.sessionFlags & SESSION_FULLSCREEN)) {
        details.pszExecutable = const_cast<char*>(SettingText(windowsCommand));
        int length = std::snprintf(windowsLine, sizeof windowsLine, "/%c %s %s",
                                   (item.windowsFlags & WINDOWS_ENHANCED) ? '3' : 's', item.program.c_str(), args);
        // A longer line (a long program path, long answers) is cut at the buffer.
        if (length < 0) windowsLine[0] = '\0';
        details.pszParameters = windowsLine;
    }
    // Without a program the system starts its default program of the session kind.
    if (item.program.empty()) details.pszExecutable = nullptr;

    SwitchToItemArea(item.areaFlags);
    SavedDirectory saved = RememberDirectory();
    EnterItemDirectory(item.directory);

    bool failed = false;
    if (startMode == 1) {
        StartHidden(details, details.pszParameters, settings, item.sessionFlags);
    } else {
        bool winos2 = (item.sessionFlags & 0x40) != 0;
        HAPP app = WinStartApp(NULLHANDLE, &details, winos2 ? "" : args, nullptr, winos2 ? SAF_INSTALLEDCMDLINE : 0);
        failed = app == NULLHANDLE;
    }

    DosSleep(2);
    std::free(settings);
    RestoreDirectory(saved);
    if (failed) {
        WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Unable to open the specified item.  File not found!", nullptr, 0,
                      MSGBOX_ERROR);
    }
}
