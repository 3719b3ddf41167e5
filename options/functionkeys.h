// functionkeys.h: dialog 22, Function Keys.
#pragma once

#include "pm/os2.h"

// The text a key field shows for `code`: the character itself above 31 (as a signed 8-bit
// value), otherwise a backslash and the character code + 96. `text` holds at least 3 bytes.
void KeyCodeText(signed char code, CHAR text[3]);
// The code a key field's text (at most its first two characters count) stands for: a
// backslash and a character c gives (lower case c) - 96; a character above 31 gives itself in
// lower case; anything else (an empty field among them) gives "#".
signed char KeyCodeFromText(const CHAR* text);

MRESULT FunctionKeysDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
