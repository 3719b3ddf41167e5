// filedlgdriver.h: what a host (the test port) needs of the standard file dialog; a host-side
// header, never included by the application.
#pragma once

#include <string>

#include "pm/pmtypes.h"

namespace pm::controls {
// True for a file dialog that is running.
bool isFileDialog(HWND hwnd);
// Takes `name` as if typed into the dialog's name field and OK pressed: true when the
// dialog ended with OK; otherwise `error` says why (no such file, a pattern, a directory).
// A pattern or a directory changes what the dialog lists, unless `filesOnly` refuses them.
bool fileDialogAccept(HWND hwnd, const std::string& name, std::string& error, bool filesOnly);
}  // namespace pm::controls
