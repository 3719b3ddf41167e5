// functionkeys.cpp: dialog 22, Function Keys: the eleven Ctrl hot keys, each shown as one
// character or as a backslash and a letter, stored on any command and handed to the hook
// library.
#include "options/functionkeys.h"

#include "common/dialogs.h"
#include "menus/settings.h"
#include "resources/ids.h"
#include "shell/hook.h"

namespace {

constexpr int KEY_COUNT = ID_FKEY_LAST - ID_FKEY_FIRST + 1;
constexpr USHORT KEY_FIELD_LIMIT = 2;

// Only the letters A to Z change.
CHAR LowerLetter(CHAR c) { return c >= 'A' && c <= 'Z' ? static_cast<CHAR>(c - 'A' + 'a') : c; }

}  // namespace

void KeyCodeText(signed char code, CHAR text[3]) {
    if (code > 31) {
        text[0] = static_cast<CHAR>(code);
        text[1] = '\0';
    } else {
        text[0] = '\\';
        text[1] = static_cast<CHAR>((static_cast<unsigned char>(code) + 96) % 256);
        text[2] = '\0';
    }
}

signed char KeyCodeFromText(const CHAR* text) {
    if (text[0] == '\\') {
        const unsigned char second = static_cast<unsigned char>(LowerLetter(text[1]));
        return static_cast<signed char>(static_cast<unsigned char>(second - 96));
    }
    if (static_cast<signed char>(text[0]) > 31) return static_cast<signed char>(LowerLetter(text[0]));
    return '#';
}

MRESULT FunctionKeysDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_INITDLG:
        CentreDialog(hwnd);
        for (int i = 0; i < KEY_COUNT; ++i) {
            const ULONG id = ID_FKEY_FIRST + static_cast<ULONG>(i);
            WinSendDlgItemMsg(hwnd, id, EM_SETTEXTLIMIT, MPFROMSHORT(KEY_FIELD_LIMIT), MPVOID);
            CHAR text[3];
            KeyCodeText(barSettings.hotKeys[i], text);
            WinSetDlgItemText(hwnd, id, text);
        }
        return 0;
    case WM_COMMAND:
        // OK and Escape alike: the keys are stored and the hook library told.
        for (int i = 0; i < KEY_COUNT; ++i) {
            CHAR text[KEY_FIELD_LIMIT + 1] = {0};
            WinQueryDlgItemText(hwnd, ID_FKEY_FIRST + static_cast<ULONG>(i), sizeof text, text);
            barSettings.hotKeys[i] = KeyCodeFromText(text);
        }
        HookSetKeys(barSettings.hotKeys);
        WinDismissDlg(hwnd, 1);
        return 0;
    default:
        break;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
