// switchlist.h: copies of the system switch list and the search for the first task that is
// not the bar, for the task list, the work-area engine and the bar's commands.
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
