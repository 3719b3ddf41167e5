// bar_standins.h: the bar's windows without the rest of start-up, for code that reads and
// writes configurations on its own (tests, the benchmark, the fuzz target).
#pragma once

#include "common/globals.h"
#include "pm/os2.h"

namespace testbar {

// The anchor block and queue, a hidden bar frame with a client and a menu bar, and a selector.
inline void CreateBarStandIns() {
    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 50);
    hwndBarFrame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Pelorus", 0, 0, 460, 640, 20, 0, HWND_TOP, 1, nullptr,
                                   nullptr);
    hwndBarClient = WinCreateWindow(hwndBarFrame, WC_STATIC, "", 0, 0, 0, 640, 20, hwndBarFrame, HWND_TOP,
                                    FID_CLIENT, nullptr, nullptr);
    hwndBarMenu = WinCreateWindow(hwndBarFrame, WC_MENU, "", MS_ACTIONBAR, 0, 0, 640, 20, hwndBarFrame, HWND_TOP,
                                  FID_MENU, nullptr, nullptr);
    hwndSelector = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "", 0, 0, 0, 91, 68, 0, HWND_TOP, 2, nullptr, nullptr);
}

}  // namespace testbar
