// main.cpp: porttestprog: a small program of the port's own, with a frame in the task list, a timer,
// an object window, message boxes (one may open inside another at a tick), a busy queue and both
// ways of ending, each reachable by a key.
#include <cstdio>
#include <cstring>
#include <string>

#include "hosts/headless/port/port.h"
#include "pm/os2.h"

namespace {

HAB hab;
HWND hwndFrame, hwndClient;
int ticks = 0;
int keyUps = 0;
std::string keys;
std::string answer = "none";
std::string env = "unset";
std::string arg0;
int exitStatus = 0;
bool busy = false;
bool noteOnTick = false;  // the next timer tick opens the note box (inside an open question)
long busyCount = 0;

constexpr ULONG WM_BUSY = WM_USER + 1;

// Everything the tests look at is in the client's window text.
void ShowState() {
    char text[1024];
    std::snprintf(text, sizeof text, "ticks=%d keys=%s ups=%d answer=%s env=%s arg0=%s", ticks, keys.c_str(), keyUps,
                  answer.c_str(), env.c_str(), arg0.c_str());
    WinSetWindowText(hwndClient, text);
}

const char* AnswerName(ULONG id) {
    switch (id) {
    case MBID_OK: return "OK";
    case MBID_CANCEL: return "CANCEL";
    case MBID_YES: return "YES";
    case MBID_NO: return "NO";
    default: return "OTHER";
    }
}

void WriteFile() {
    FILE* f = crt::fopen("C:\\PORTTEST.TXT", "w");
    if (!f) return;
    crt::fprintf(f, "ticks=%d\n", ticks);
    crt::fclose(f);
}

void Command(char c) {
    switch (c) {
    case 'm': {  // a question, answered through the port
        ULONG r = WinMessageBox(HWND_DESKTOP, hwndFrame, "Do you agree?", "Port Test", 0, MB_YESNO | MB_QUERY | MB_MOVEABLE);
        answer = AnswerName(r);
        break;
    }
    case 'o': {  // a box with one button, opened inside the first when asked from there
        ULONG r = WinMessageBox(HWND_DESKTOP, hwndFrame, "Note", "Port Test Note", 0, MB_OK | MB_INFORMATION);
        answer += std::string("+") + AnswerName(r);
        break;
    }
    case 'n':  // the question, with the note coming up inside it at the next tick
        noteOnTick = true;
        Command('m');
        break;
    case 'b':
        busy = true;
        WinPostMsg(hwndClient, WM_BUSY, MPVOID, MPVOID);
        break;
    case 's': busy = false; break;
    case 'w': WriteFile(); break;
    case 'a': WinAlarm(HWND_DESKTOP, WA_ERROR); break;
    case 'p':  // stray output: the port keeps it off the answers
        std::printf("noise on standard output\n");
        std::fflush(stdout);
        break;
    case 'x': DosExit(EXIT_PROCESS, 7); break;
    case 'r':
        exitStatus = 3;
        WinPostMsg(hwndClient, WM_QUIT, MPVOID, MPVOID);
        break;
    default: break;
    }
}

MRESULT ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_TIMER:
        ++ticks;
        ShowState();
        if (noteOnTick) {
            noteOnTick = false;
            Command('o');
        }
        return 0;
    case WM_BUSY:
        // Re-posts itself for as long as the program is told to stay busy.
        ++busyCount;
        if (busy) WinPostMsg(hwnd, WM_BUSY, MPVOID, MPVOID);
        return 0;
    case WM_CHAR: {
        USHORT flags = SHORT1FROMMP(mp1);
        USHORT ch = SHORT1FROMMP(mp2);
        USHORT vk = SHORT2FROMMP(mp2);
        if (flags & KC_KEYUP) {
            ++keyUps;
            ShowState();
            return (MRESULT)TRUE;
        }
        if ((flags & KC_VIRTUALKEY) && vk == VK_NEWLINE) keys += "{ENTER}";
        else if ((flags & KC_VIRTUALKEY) && vk == VK_ESC) keys += "{ESC}";
        else if ((flags & KC_VIRTUALKEY) && vk == VK_TAB) keys += "{TAB}";
        else if (flags & KC_CHAR) keys += (char)ch;
        else keys += "{VK" + std::to_string(vk) + "}";
        ShowState();
        if ((flags & KC_CHAR) && !(flags & KC_VIRTUALKEY)) Command((char)ch);
        ShowState();
        return (MRESULT)TRUE;
    }
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

int TestMain(int argc, char** argv) {
    if (argc > 0) arg0 = argv[0];
    hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 50);
    PCSZ value = nullptr;
    if (DosScanEnv("PORTTEST", &value) == NO_ERROR) env = value;
    if (env == "exit-at-start") DosExit(EXIT_PROCESS, 9);
    WinRegisterClass(hab, "PortTest", ClientProc, 0, 0);
    ULONG flags = FCF_TITLEBAR | FCF_TASKLIST;
    hwndFrame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "PortTest", "Port Test", 0, NULLHANDLE, 0,
                                   &hwndClient);
    WinSetWindowPos(hwndFrame, HWND_TOP, 100, 100, 300, 200, SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE);
    WinSetFocus(HWND_DESKTOP, hwndClient);
    // A window of no screen, under the object window, as programs keep for background work.
    WinRegisterClass(hab, "PortObject", WinDefWindowProc, 0, 0);
    WinCreateWindow(HWND_OBJECT, "PortObject", "object", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 7, nullptr, nullptr);
    WinStartTimer(hab, hwndClient, 1, 1000);
    ShowState();
    QMSG qmsg;
    while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
    WinStopTimer(hab, hwndClient, 1);
    WinDestroyWindow(hwndFrame);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    return exitStatus;
}

}  // namespace

int main(int argc, char** argv) { return pm::port::runHeadless(argc, argv, TestMain); }
