// textprompt.cpp: the one-line text prompt shared by argument and password entry.
#include "launch/textprompt.h"

#include <openssl/crypto.h>

#include <cstdlib>
#include <cstring>

#include "common/dialogs.h"
#include "common/reset.h"
#include "menus/menuclas.h"
#include "resources/ids.h"

char* promptAnswer = nullptr;

namespace {

[[maybe_unused]] const bool answerForgets = OnProgramReset([] { DiscardPromptAnswer(); });

// At most this many characters are read back from the entry field.
constexpr LONG PROMPT_READ_MAX = 511;

}  // namespace

MRESULT TextPromptDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_INITDLG: {
            const TextPromptParams* params = static_cast<const TextPromptParams*>(PVOIDFROMMP(mp2));
            if (params) {
                WinSetWindowText(hwnd, params->title ? params->title : "");
                WinSetDlgItemText(hwnd, ID_PROMPT_LINE, params->prompt ? params->prompt : "");
                WinSendDlgItemMsg(hwnd, ID_PROMPT_ENTRY, EM_SETTEXTLIMIT, MPFROMSHORT(params->limit), MPVOID);
            }
            CentreDialog(hwnd);
            return MRFROMLONG(FALSE);
        }
        case WM_COMMAND: {
            // Every command, Escape included, hands the entry back: the prompt has no cancel.
            CHAR text[PROMPT_READ_MAX + 1];
            WinQueryDlgItemText(hwnd, ID_PROMPT_ENTRY, sizeof text, text);
            text[PROMPT_READ_MAX] = '\0';
            DiscardPromptAnswer();
            SetString(&promptAnswer, text);
            // The entry may be a password: leave no copy in this buffer or in the field.
            OPENSSL_cleanse(text, sizeof text);
            WinSetDlgItemText(hwnd, ID_PROMPT_ENTRY, "");
            WinDismissDlg(hwnd, TRUE);
            return 0;
        }
        default:
            return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}

void DiscardPromptAnswer() {
    if (promptAnswer) OPENSSL_cleanse(promptAnswer, std::strlen(promptAnswer));
    std::free(promptAnswer);
    promptAnswer = nullptr;
}
