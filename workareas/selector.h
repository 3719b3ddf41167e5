// selector.h: the floating work-area selector: its creation, client procedure and layout.
#pragma once

#include "pm/os2.h"

// Registers "ControlBox", creates the selector frame with its client and nine buttons
// (ids 280-288, texts "1"-"9") and subclasses the frame and the buttons. True on success.
bool CreateSelector();
// Client procedure of the class "ControlBox".
MRESULT SelectorClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Places the nine buttons in a client of width cx and height cy, as the arrangement says.
void LayoutSelectorButtons(SHORT cx, SHORT cy);
