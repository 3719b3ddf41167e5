// startup.cpp: start-up in its fixed order, the message loop, and shut-down.
#include "shell/startup.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "common/globals.h"
#include "common/switchlist.h"
#include "launch/startuplist.h"
#include "menus/config.h"
#include "menus/menuclas.h"
#include "menus/settings.h"
#include "options/passwords.h"
#include "resources/ids.h"
#include "resources/resources.h"
#include "shell/applysettings.h"
#include "shell/barclient.h"
#include "shell/desktop.h"
#include "shell/hook.h"
#include "shell/menubar.h"
#include "shell/placement.h"
#include "spooler/spooler.h"
#include "workareas/engine.h"
#include "workareas/selector.h"

namespace {

constexpr ULONG MSGBOX_ERROR = MB_OK | MB_ERROR | MB_MOVEABLE;

void SetSystemPointer(LONG id) { WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, id, FALSE)); }

// The WPS desktop folder lies at the bottom of the z-order; its WC_CONTAINER child is the container.
void FindWpsContainer() {
    hwndWpsContainer = 0;
    HWND bottom = WinQueryWindow(HWND_DESKTOP, QW_BOTTOM);
    if (bottom != 0) {
        HENUM henum = WinBeginEnumWindows(bottom);
        for (HWND child = WinGetNextWindow(henum); child != 0; child = WinGetNextWindow(henum)) {
            CHAR className[12] = {0};
            WinQueryClassName(child, sizeof className, className);
            if (std::strcmp(className, WC_CONTAINER) == 0) {
                hwndWpsContainer = child;
                break;
            }
        }
        WinEndEnumWindows(henum);
    }
    hwndDesktop = WinQueryDesktopWindow(hab, NULLHANDLE);
}

void SpoolerAtStartUp() {
    if (!SpoolerStartupProbe()) {
        if (barSettings.spoolerAlways) {
            spoolerAvailable = true;
        } else {
            WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Unable to start print spooler!", nullptr, 0, MSGBOX_ERROR);
        }
    }
    if (!isShell && !barSettings.spoolerAlways) spoolerAvailable = false;
    SetSpoolerItemState();
}

void CentreFirstSwitchEntry() {
    PSWBLOCK list = QuerySwitchList();
    if (list == nullptr) return;
    if (PSWENTRY first = FirstEntryOtherThanBar(list)) {
        HWND hwnd = first->swctl.hwnd;
        SWP swp;
        if (WinQueryWindowPos(hwnd, &swp)) {
            WinSetWindowPos(hwnd, 0, (cxScreen - swp.cx) / 2, (cyScreen - swp.cy) / 2, 0, 0, SWP_MOVE);
        }
    }
    ReleaseSwitchList(list);
}

}  // namespace

void EnterProgramDirectory(const char* programPath) {
    CHAR path[261] = {0};
    // A longer path is cut so the buffer always keeps its terminator.
    std::strncpy(path, programPath ? programPath : "", sizeof path - 1);
    if (path[0] != '\0' && path[1] == ':') {
        DosSetDefaultDisk(static_cast<ULONG>(std::toupper(static_cast<unsigned char>(path[0])) - 64));
    }
    LONG i = static_cast<LONG>(std::strlen(path)) - 1;
    while (i > 0 && path[i] != '\\') --i;
    // With no backslash after the first character the directory stays as it is and the
    // whole path is taken as the program's directory; the system always passes a full path.
    if (i > 0) {
        path[i] = '\0';
        if (DosSetCurrentDir(path) != NO_ERROR) {
            WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Could not switch to the directory holding the application",
                          path, 0, MSGBOX_ERROR);
        }
    }
    SetString(&programDirectory, path);
}

bool NamesThisProgram(const char* runWorkplace) {
    if (runWorkplace == nullptr) return false;
    static const char name[] = "pelorus";
    size_t len = std::strlen(runWorkplace);
    for (size_t start = 0; start + 7 <= len; ++start) {
        size_t n = 0;
        while (n < 7 && std::tolower(static_cast<unsigned char>(runWorkplace[start + n])) == name[n]) ++n;
        if (n == 7) return true;
    }
    return false;
}

void RemoveBarFromTaskList() {
    HSWITCH hswitch = WinQuerySwitchHandle(hwndBarFrame, 0);
    if (hswitch == 0) return;
    SWCNTRL entry;
    std::memset(&entry, 0, sizeof entry);
    WinQuerySwitchEntry(hswitch, &entry);
    entry.fbJump = SWL_NOTJUMPABLE;
    entry.uchVisibility = SWL_INVISIBLE;
    WinChangeSwitchEntry(hswitch, &entry);
    WinRemoveSwitchEntry(hswitch);
}

namespace {

// The program's one message queue; the size is the platform's usual for a program's thread.
void OpenMessageQueue() {
    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 50);
}

// Warp is version 20.30 or later; both parts are compared, as the system has always reported them.
void CheckForWarp() {
    ULONG version[2] = {0, 0};
    DosQuerySysInfo(QSV_VERSION_MAJOR, QSV_VERSION_MINOR, version, sizeof version);
    isWarp = version[0] >= 20 && version[1] >= 30;
}

// The switch-list titles by which the work areas recognise the WPS objects, until the
// configuration names others.
void NameWpsObjects() {
    SetString(&wpsLaunchPadName, "LaunchPad");
    SetString(&wpsDesktopName, "Desktop");
}

// The DOS settings editor (entry 11 of PMVDMP) is optional: a missing module or entry is not
// reported at start-up, only when the user asks for the editor.
void LoadDosSettingsEditor() {
    CHAR failName[512] = {0};
    DosSettingsEditor = nullptr;
    if (DosLoadModule(failName, sizeof failName, "PMVDMP", &hmodVdm) == NO_ERROR) {
        if (DosQueryProcAddr(hmodVdm, DOSSETTINGS_EDITOR_ORDINAL, nullptr, &DosSettingsEditor) != NO_ERROR) DosSettingsEditor = nullptr;
    } else {
        hmodVdm = 0;
    }
}

// The background bitmap and the chime live beside the program unless the configuration says otherwise.
void NameFilesBesideTheProgram() {
    CHAR buffer[CCHMAXPATH + 32];
    std::snprintf(buffer, sizeof buffer, "%s%s", SettingText(programDirectory), "\\PELORUS.BMP");
    SetString(&backgroundBitmap, buffer);
    std::snprintf(buffer, sizeof buffer, "%s%s", SettingText(programDirectory), "\\CHIME.WAV");
    SetString(&chimeFile, buffer);
}

// RUNWORKPLACE names the shell the system started; when it is this program, the program takes
// over the shell's duties, beginning with the system colours from the user profile (a missing
// key is reported and changes no colour; start-up goes on either way).
void TakeOverTheShellIfNamed() {
    PCSZ runWorkplace = nullptr;
    isShell = DosScanEnv("RUNWORKPLACE", &runWorkplace) == NO_ERROR && NamesThisProgram(runWorkplace);
    if (isShell) ApplyPmColors();
}

// The selector's colours follow the title bars', and the bar's first height the title bar's,
// until the menu's font gives it its own.
void ReadSystemColoursAndSizes() {
    buttonBackground = WinQuerySysColor(HWND_DESKTOP, SYSCLR_INACTIVETITLE, 0);
    buttonForeground = WinQuerySysColor(HWND_DESKTOP, SYSCLR_MENUTEXT, 0);
    currentButtonBackground = WinQuerySysColor(HWND_DESKTOP, SYSCLR_ACTIVETITLE, 0);
    currentButtonForeground = WinQuerySysColor(HWND_DESKTOP, SYSCLR_ACTIVETITLETEXT, 0);
    cxScreen = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    cyScreen = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    barHeight = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR) + 1;
}

// The bar is a frame with the bar menu and the client that takes its commands. The shell
// leaves itself out of the task list unless the settings keep it there; the settings still hold
// their defaults here, and a stored choice takes effect once the file is read.
void CreateBar() {
    WinRegisterClass(hab, BAR_CLIENT_CLASS, BarClientProc, 0, 0);
    ULONG frameFlags = FCF_MENU | FCF_TASKLIST | FCF_AUTOICON;
    if (isShell && !barSettings.keepInTaskList) frameFlags = FCF_MENU | FCF_AUTOICON;
    hwndBarFrame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &frameFlags, BAR_CLIENT_CLASS, "Pelorus", 0,
                                      NULLHANDLE, IDM_BAR, &hwndBarClient);
    hwndBarMenu = WinWindowFromID(hwndBarFrame, FID_MENU);
}

// Nobody exits the shell: its bar offers no Exit (shutting the system down stays in the Tasks menu).
void FitTheBarToTheShell() {
    if (!isShell) return;
    if (!barSettings.keepInTaskList) RemoveBarFromTaskList();
    WinSendMsg(hwndBarMenu, MM_REMOVEITEM, MPFROM2SHORT(CMD_EXIT, TRUE), MPVOID);
    WinSendMsg(hwndBarMenu, MM_REMOVEITEM, MPFROM2SHORT(ITEM_EXIT_SEPARATOR, TRUE), MPVOID);
}

// One argument names the configuration file; only Warp passes it through as the user gave it.
void TakeConfigurationFileFromCommandLine(int argc, char** argv) {
    if (argc == 2 && isWarp) SetString(&configFileName, argv[1]);
}

// Defaults that depend on the machine, before the configuration file may replace them.
void SetMachineDefaults() {
    SetString(&windowsCommand, "WIN.COM");
    selectorCx = static_cast<SHORT>(cxScreen / 7);
    selectorCy = static_cast<SHORT>(cyScreen / 7);
    InitAdminPassword();
}

// The bar menu's eight slot items as the template made them, so that the menu composition can
// give an unused slot back its submenu when a menu comes to use it.
void KeepTheUserMenuSlots() {
    for (int k = 0; k < 8; ++k) {
        userMenus[k] = nullptr;
        std::memset(&menuPlaceholders[k], 0, sizeof menuPlaceholders[k]);
        WinSendMsg(hwndBarMenu, MM_QUERYITEM, MPFROM2SHORT(userMenuCommandId(k), TRUE),
                   MPFROMP(&menuPlaceholders[k]));
    }
}

// Every file dialog shares one record, so each starts where the last one ended.
void PrepareTheFileDialogRecord() {
    std::memset(&fileDialog, 0, sizeof fileDialog);
    fileDialog.cbSize = FILEDLG_SIZE;
}

// The configuration file, then what the bar's creation decided from the defaults: a stored
// "remove from task list when shell" takes effect only now that the file has been read.
void LoadConfiguration() {
    ReadConfiguration();
    if (isShell && !barSettings.keepInTaskList) RemoveBarFromTaskList();
}

// The program cannot work without its hook library: failing to install it ends the process at
// once, with the error code shown and nothing cleaned up.
void InstallHookOrExit() {
    ULONG rc = HookInit(hwndBarFrame, hwndSelector, isShell);
    if (rc == 0) return;
    CHAR text[32];
    std::snprintf(text, sizeof text, "Error Code = %d", static_cast<int>(rc));
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text, "Fatal Error linking DLL", 0, MSGBOX_ERROR);
    DosExit(EXIT_PROCESS, 0);
}

// The hook library learns the bar's state, the wait is over, and the bar takes the focus as a
// window of the desktop.
void HandTheBarToTheUser() {
    SetBarHookFromSettings();
    SetSystemPointer(SPTR_ARROW);
    WinSetParent(hwndBarFrame, HWND_DESKTOP, FALSE);
    WinSetFocus(HWND_DESKTOP, hwndBarFrame);
}

// The startup list runs at boot when the settings ask for it and it holds anything; some users
// want it only when the program is the shell.
void LaunchStartupListIfWanted() {
    if (barSettings.startupListOnBoot && HighestStartupOrder() > 0 && (!barSettings.startupOnlyIfShell || isShell)) {
        LaunchStartupList();
    }
}

// The lock-up is posted, not run, so that it comes as one of the first messages of the loop.
void LockUpSoonIfWanted() {
    if (barSettings.lockOnStartup) {
        DosSleep(5);
        WinPostMsg(hwndBarClient, WM_COMMAND, MPFROMLONG(CMD_LOCKUP), MPVOID);
    }
}

}  // namespace

void StartUp(int argc, char** argv) {
    // The templates first: the bar's frame loads its menu from them.
    RegisterResources();
    OpenMessageQueue();
    CheckForWarp();
    NameWpsObjects();
    LoadDosSettingsEditor();
    EnterProgramDirectory(argc > 0 ? argv[0] : "");
    NameFilesBesideTheProgram();
    TakeOverTheShellIfNamed();
    ReadSystemColoursAndSizes();
    CreateBar();
    CreateSelector();
    FindWpsContainer();
    FitTheBarToTheShell();
    TakeConfigurationFileFromCommandLine(argc, argv);
    SetMachineDefaults();
    KeepTheUserMenuSlots();
    InstallMenuSubclass();
    PrepareTheFileDialogRecord();
    // Busy from here until the settings are in force.
    SetSystemPointer(SPTR_WAIT);
    SpoolerAtStartUp();
    LoadConfiguration();
    // Everything the file set takes effect, the shell's desktop background included.
    ApplySettings();
    // No area is current yet, so this marks area 1 without moving any window.
    SwitchToArea(0);
    InstallHookOrExit();
    HandTheBarToTheUser();
    LaunchStartupListIfWanted();
    LockUpSoonIfWanted();
    CentreFirstSwitchEntry();
    // From now on a chosen user item is launched.
    launchMode = true;
}

void RunMessageLoop() {
    QMSG qmsg;
    while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
}

int ShutDown() {
    WriteConfiguration();
    SwitchToArea(0);
    // After the file was written, so the stored setting is unchanged: the WPS desktop gets
    // the geometry it has with the bar at the bottom.
    barSettings.barAtTop = 0;
    FindWpsWindows();
    if (clockTimerId != 0) WinStopTimer(hab, hwndBarClient, clockTimerId);
    if (barSettings.restoreAreaOnExit) GatherWindows();
    if (hmodVdm != 0) DosFreeModule(hmodVdm);
    hmodVdm = 0;
    DosSettingsEditor = nullptr;
    FreeSpoolerModule();
    HookTerm();
    WinDestroyWindow(hwndSelector);
    WinDestroyWindow(hwndBarFrame);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    return 0;
}

int PelorusMain(int argc, char** argv) {
    StartUp(argc, argv);
    RunMessageLoop();
    return ShutDown();
}
