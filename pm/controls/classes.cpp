// classes.cpp: registration of the built-in control classes of the dialog manager.
#include "controls/ctlcommon.h"
#include "internal/builtins.h"

namespace pm::controls {

void registerDialogClasses() {
    WinRegisterClass(NULLHANDLE, WC_BUTTON, buttonProc, 0, 0);
    WinRegisterClass(NULLHANDLE, WC_STATIC, staticProc, 0, 0);
    WinRegisterClass(NULLHANDLE, WC_ENTRYFIELD, entryFieldProc, 0, 0);
    WinRegisterClass(NULLHANDLE, WC_LISTBOX, listBoxProc, 0, 0);
    WinRegisterClass(NULLHANDLE, WC_COMBOBOX, comboBoxProc, 0, 0);
    WinRegisterClass(NULLHANDLE, WC_SPINBUTTON, spinButtonProc, 0, 0);
}

}  // namespace pm::controls
