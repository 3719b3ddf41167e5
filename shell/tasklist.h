// tasklist.h: the running programs: the switch list, the Tasks menu and its commands.
#pragma once

#include "pm/os2.h"

// A fresh copy of the system switch list (an empty list has cswentry 0); null only when
// memory runs out.
// The caller releases it with ReleaseSwitchList.
PSWBLOCK QuerySwitchList();
void ReleaseSwitchList(PSWBLOCK list);
// The first entry of `list` that is not the bar's own, or null. The bar is docked: moving it
// to centre it or to the pointer would take it off its edge.
PSWENTRY FirstEntryOtherThanBar(PSWBLOCK list);
// Fills the Tasks menu `hwndMenu` with the running programs.
void FillTaskMenu(HWND hwndMenu);
// The task commands 271-279 (move to work area) and 293-299 on the current task.
void TaskCommand(ULONG id);
