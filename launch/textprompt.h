// textprompt.h: the one-line text prompt (dialogs 11 and 17) and the answer it leaves behind.
#pragma once

#include "pm/os2.h"

// Creation data of the prompt: the dialog's title, the line above the entry field and the
// entry field's text limit.
struct TextPromptParams {
    PCSZ title;
    PCSZ prompt;
    USHORT limit;
};

// The text entered in the most recent prompt, commas dropped (a heap text through SetString).
// Whoever reads it owns it and frees it; a password is wiped before it is freed.
extern char* promptAnswer;

// Shared by dialog 17 (an argument) and dialog 11 (a password): any command, OK and Escape
// alike, stores the entry into promptAnswer and ends the dialog with TRUE.
MRESULT TextPromptDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Frees promptAnswer after overwriting its bytes, so a typed password leaves no copy.
void DiscardPromptAnswer();
