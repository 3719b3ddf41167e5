// dialog_driver.h: a user in front of one dialog of the program: the bar command opens it, the
// test acts on it once it waits for input, and ends it with OK or Escape like a user.
#pragma once

#include <functional>
#include <string>

#include "shell_fixture.h"

namespace shelltest {

class DialogTest : public ShellTest {
protected:
    // Runs bar command `command`; when dialog `templateId` is up, `act` gets it and must end
    // it (or open another modal window, which `onOther` then handles). Returns whether the
    // dialog was seen.
    bool RunDialog(ULONG command, LONG templateId, std::function<void(HWND)> act,
                   std::function<bool(const pm::inspect::ModalEntry&)> onOther = nullptr) {
        bool seen = false;
        onModal = [&](const pm::inspect::ModalEntry& m) {
            if (m.kind == "dialog" && m.templateId == templateId) {
                seen = true;
                act(m.hwnd);
                return true;
            }
            return onOther ? onOther(m) : false;
        };
        Command(command);
        onModal = nullptr;
        return seen;
    }

    static void Click(HWND dlg, ULONG id) { WinSendDlgItemMsg(dlg, id, BM_CLICK, MPFROMSHORT(FALSE), MPVOID); }
    static void PressOk(HWND dlg) { Click(dlg, DID_OK); }
    static void PressEscape(HWND dlg) {
        WinSendMsg(dlg, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY, 1, 0), MPFROM2SHORT(0, VK_ESC));
    }
    static bool Checked(HWND dlg, ULONG id) { return WinQueryButtonCheckstate(dlg, id) != 0; }
    static bool Enabled(HWND dlg, ULONG id) { return WinIsControlEnabled(dlg, id) != 0; }
    static std::string Text(HWND dlg, ULONG id) {
        char text[512] = {0};
        WinQueryDlgItemText(dlg, id, sizeof text, text);
        return text;
    }
    static ULONG TextLimit(HWND dlg, ULONG id) {
        return LONGFROMMR(WinSendDlgItemMsg(dlg, id, EM_QUERYTEXTLIMIT, MPVOID, MPVOID));
    }
};

}  // namespace shelltest
