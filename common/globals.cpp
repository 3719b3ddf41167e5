// globals.cpp: storage of the process-wide handles and values set at start-up.
#include "common/globals.h"

#include <cstring>

#include "common/reset.h"

// Defines the shared variables with their fresh-process values and registers one callback that
// puts the same values back. The two lists must stay in step: a variable missing from the callback
// would carry its value into the next run.
HAB hab = 0;
HMQ hmq = 0;
bool isWarp = false;
PFN DosSettingsEditor = nullptr;
HMODULE hmodVdm = 0;
bool isShell = false;
LONG buttonBackground = 0;
LONG buttonForeground = 0;
LONG currentButtonBackground = 0;
LONG currentButtonForeground = 0;
LONG cxScreen = 0;
LONG cyScreen = 0;
LONG barHeight = 0;
HWND hwndBarFrame = 0;
HWND hwndBarClient = 0;
HWND hwndBarMenu = 0;
HWND hwndSelector = 0;
HWND hwndSelectorClient = 0;
HWND selectorButtons[9] = {0};
HWND hwndWpsContainer = 0;
HWND hwndDesktop = 0;
MENUITEM menuPlaceholders[8] = {};
FILEDLG fileDialog = {};
bool launchMode = false;
bool timerRearmed = false;
ULONG clockTimerId = 0;

namespace {
// Initializing this constant performs the registration; its value is not read. The lambda captures
// nothing, so it converts to the plain function pointer.
[[maybe_unused]] const bool globalsForget = OnProgramReset([] {
    hab = 0;
    hmq = 0;
    isWarp = false;
    DosSettingsEditor = nullptr;
    hmodVdm = 0;
    isShell = false;
    buttonBackground = buttonForeground = 0;
    currentButtonBackground = currentButtonForeground = 0;
    cxScreen = cyScreen = barHeight = 0;
    hwndBarFrame = hwndBarClient = hwndBarMenu = 0;
    hwndSelector = hwndSelectorClient = 0;
    for (HWND& button : selectorButtons) button = 0;
    hwndWpsContainer = hwndDesktop = 0;
    std::memset(menuPlaceholders, 0, sizeof menuPlaceholders);
    // Also drops the last chosen path, which would otherwise carry over.
    std::memset(&fileDialog, 0, sizeof fileDialog);
    launchMode = false;
    timerRearmed = false;
    clockTimerId = 0;
});
}  // namespace
