// port_request_fuzz.cpp: feeds arbitrary request lines to the test port, which drives a small
// program (a frame with an entry field, a list, a button and a message box on a key). Every
// request line gets exactly one answer, a JSON object with "ok"; nothing crashes, hangs or leaks.
// The seeds hold deep nesting, NUL bytes, huge numbers and colour texts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "hosts/headless/port/port.h"
#include "pm/os2.h"
#include "testing/testing.h"

namespace {

MRESULT ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CHAR && (SHORT1FROMMP(mp1) & KC_CHAR) && !(SHORT1FROMMP(mp1) & KC_KEYUP) &&
        SHORT1FROMMP(mp2) == 'm') {
        WinMessageBox(HWND_DESKTOP, hwnd, "Go on?", "Fuzz", 0, MB_OKCANCEL | MB_QUERY | MB_MOVEABLE);
        return (MRESULT)TRUE;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

int SmallProgram(int, char**) {
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 50);
    WinRegisterClass(hab, "FuzzClient", ClientProc, 0, 0);
    ULONG flags = FCF_TITLEBAR | FCF_TASKLIST;
    HWND client = NULLHANDLE;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "FuzzClient", "Fuzz", 0, NULLHANDLE, 0, &client);
    WinSetWindowPos(frame, HWND_TOP, 10, 10, 300, 200, SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE);
    WinCreateWindow(client, WC_ENTRYFIELD, "text", WS_VISIBLE, 5, 150, 100, 12, client, HWND_TOP, 1, nullptr, nullptr);
    HWND list = WinCreateWindow(client, WC_LISTBOX, "", WS_VISIBLE, 5, 40, 100, 100, client, HWND_TOP, 2, nullptr,
                                nullptr);
    for (const char* item : {"one", "two", "three"})
        WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(item));
    WinCreateWindow(client, WC_BUTTON, "OK", WS_VISIBLE | BS_PUSHBUTTON, 5, 5, 60, 20, client, HWND_TOP, 3, nullptr,
                    nullptr);
    WinSetFocus(HWND_DESKTOP, client);
    QMSG qmsg;
    while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
    if (WinIsWindow(hab, frame)) WinDestroyWindow(frame);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    return 0;
}

// The lines the port answers: each line of the input (a last one without its line feed too),
// except blank ones (spaces and tabs only, after a carriage return at the end is taken off).
size_t AnsweredLines(const std::string& input) {
    size_t count = 0;
    for (size_t at = 0; at < input.size();) {
        size_t feed = input.find('\n', at);
        size_t end = feed == std::string::npos ? input.size() : feed;
        std::string line = input.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") != std::string::npos) ++count;
        at = end + 1;
    }
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Each input starts from a fresh layer, with the headless hosts chosen, as a program's main
    // chooses its host: nothing the last one left (windows, other programs, entries) is met.
    pm::testing::resetLayer();
    std::string input(reinterpret_cast<const char*>(data), size);
    std::istringstream in(input);
    std::ostringstream out;
    pm::port::run(in, out, SmallProgram);

    size_t answers = 0;
    std::istringstream written(out.str());
    for (std::string line; std::getline(written, line);) {
        nlohmann::json answer = nlohmann::json::parse(line, nullptr, false);
        if (!answer.is_object() || !answer.contains("ok") || !answer["ok"].is_boolean()) std::abort();
        ++answers;
    }
    if (answers != AnsweredLines(input)) std::abort();
    return 0;
}
