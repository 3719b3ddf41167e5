// dossettings.h: DOS settings files: read into a settings block for a start, and edited with
// the system's DOS settings editor.
#pragma once

#include "pm/os2.h"

// The settings block: NUL-terminated NAME=value entries (the values of one setting joined by
// line feeds), ended by an empty string.
constexpr size_t SETTINGS_BLOCK_SIZE = 4096;
// One line of a settings file: at most 511 characters count.
constexpr size_t SETTINGS_LINE_SIZE = 512;

// Fills `block` (SETTINGS_BLOCK_SIZE bytes) from the settings file at `path`. A setting whose
// entry does not fit is left out whole, so the block is never overrun and always ends in its
// empty string. False when the file could not be opened (the block is then empty).
bool ReadDosSettings(const char* path, char* block);

// Lets the user edit the file's settings in the system's DOS settings editor and writes the
// result back. `mode` is DOSSETTINGS_ENHANCED for Windows enhanced mode, else
// DOSSETTINGS_STANDARD (resources/ids.h). Returns the mode as the editor left it, or 0 when
// the file could not be written. When the editor is not there (the module PMVDMP or its entry
// is missing) it says so and returns `mode` unchanged.
USHORT EditDosSettings(const char* path, USHORT mode);
