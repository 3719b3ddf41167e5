// ctlcommon.h: helpers shared by the dialog manager and the built-in controls (inside the layer only).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "internal/reset.h"
#include "pm/pmdlg.h"
#include "pm/pmres.h"

namespace pm::controls {

// Per-window state of a control class, keyed by handle. Entries are made on first use and
// dropped on WM_DESTROY (or replaced on WM_CREATE, should a handle come back); a layer reset
// forgets them all.
template <typename T>
class StateTable {
public:
    StateTable() { pm::internal::onReset([this] { map_.clear(); }); }
    StateTable(const StateTable&) = delete;
    StateTable& operator=(const StateTable&) = delete;

    T& get(HWND hwnd) {
        auto it = map_.find(hwnd);
        if (it == map_.end()) it = map_.emplace(hwnd, std::make_unique<T>()).first;
        return *it->second;
    }
    T* find(HWND hwnd) {
        auto it = map_.find(hwnd);
        return it == map_.end() ? nullptr : it->second.get();
    }
    void drop(HWND hwnd) { map_.erase(hwnd); }
    void fresh(HWND hwnd) { map_[hwnd] = std::make_unique<T>(); }

private:
    std::map<HWND, std::unique_ptr<T>> map_;
};

// The window's text through the core.
std::string windowText(HWND hwnd);
// The class name as WinQueryClassName gives it ("#3" ...).
std::string className(HWND hwnd);
ULONG windowStyle(HWND hwnd);
USHORT windowId(HWND hwnd);
// Where a control's notifications go: its owner, or its parent when it has none.
HWND notifyTarget(HWND hwnd);
// WM_CONTROL (id, code) with the control's handle as mp2, to the owner.
MRESULT notifyOwner(HWND hwnd, USHORT code);
// The children of a window in enumeration order (top first, which is template order in a dialog).
std::vector<HWND> childWindows(HWND parent);

// A WM_CHAR decoded the way controls need it.
struct KeyPress {
    bool up = false;      // a key release: controls ignore these
    USHORT vk = 0;        // virtual key, 0 when none
    USHORT ch = 0;        // character, 0 when none
    bool shift = false, ctrl = false, alt = false;
};
KeyPress decodeChar(MPARAM mp1, MPARAM mp2);
bool isEnter(const KeyPress& k);
bool isEscape(const KeyPress& k);
bool isTab(const KeyPress& k);
bool isBackTab(const KeyPress& k);

// A control hands a key it does not use to its dialog (the owner), as the platform's
// controls do, so that Enter, Escape and Tab reach the dialog manager.
MRESULT passKeyToOwner(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Dialog units to pixels (see dialog.cpp for the conversion).
LONG dluToPixelsX(LONG v);
LONG dluToPixelsY(LONG v);
LONG pixelsToDluX(LONG v);
LONG pixelsToDluY(LONG v);
// Height of one line of text in the default font, in pixels (list box rows).
LONG lineHeight();

// The mnemonic of a control text ("~OK" -> 'O'), upper case, or 0.
char mnemonicOf(const std::string& text);

// The dialog manager's own entry points, for dialogs the layer builds itself (the file dialog).
HWND loadDialog(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, const pm::DlgTemplate& t, PVOID pCreateParams);
// Runs the modal loop of a loaded dialog, registered in the modal stack under `kind`.
ULONG processDialog(HWND hwndDlg, const char* kind);

// Class procedures, registered by registerDialogClasses.
MRESULT buttonProc(HWND, ULONG, MPARAM, MPARAM);
MRESULT entryFieldProc(HWND, ULONG, MPARAM, MPARAM);
MRESULT listBoxProc(HWND, ULONG, MPARAM, MPARAM);
MRESULT comboBoxProc(HWND, ULONG, MPARAM, MPARAM);
MRESULT spinButtonProc(HWND, ULONG, MPARAM, MPARAM);
MRESULT staticProc(HWND, ULONG, MPARAM, MPARAM);

// The entry field's text limit (for the test port, which types within it).
LONG entryFieldLimit(HWND hwnd);
}  // namespace pm::controls
