// dossettings.h: the system's DOS settings editor, entry 11 of module PMVDMP: the controls define
// it, the module table of base services offers it. Shared by the layer's parts only.
#pragma once

#include "pm/pmtypes.h"

namespace pm::controls {

// The editor's dialog as the modal stack reports it: kind "dialog", this template id.
constexpr ULONG kDosSettingsDialogId = 1011;

// Shows the settings block (NUL-terminated NAME=value entries, the values of one setting
// joined by line feeds, ended by an empty string) as NAME=value lines in a modal dialog owned
// by `hwndOwner`, where the user adds, changes and removes lines and picks the mode: 0x20
// standard, 0x40 enhanced. OK writes the edited settings back into the same block, in the
// same form and never past `cbBlock` bytes (a setting that does not fit is left out whole),
// puts their size (up to and including the final empty string) into *pcbData and the mode
// into *pusMode, and returns the block. Cancel returns null and changes nothing.
PVOID dosSettingsEditor(HWND hwndOwner, HWND hwndOwner2, PVOID pBlock, ULONG cbBlock, USHORT* pcbData,
                        USHORT* pusMode);

}  // namespace pm::controls
