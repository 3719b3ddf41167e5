// startup.h: positions of the startup list: finding items by position and closing gaps.
#pragma once

#include "pm/os2.h"

struct MenuItem;

// The highest startupOrder of any item (0: the list is empty).
int HighestStartupOrder();
// Items whose startupOrder is not 0.
int CountStartupItems();
// The first item, in menu order (a submenu's items at its link's place), at position k.
MenuItem* FindStartupItem(int k);
// The smallest startupOrder that is at least a, or 0xFFFF when there is none.
int NextStartupPosition(int a);
// Renumbers the positions to 1 .. n, keeping their order; items without a name leave the list.
void NormaliseStartupList();
// An entry leaves the menus (an item, or a submenu link with its submenu's items): the
// positions it holds leave the startup list and the items after each move up one place, so
// the positions stay 1 to n. Called as the entry is destroyed, while it is still in its
// menu; an entry that is in no menu of the bar (a working copy, one dropped while a file is
// read) changes nothing.
void LeaveStartupList(MenuItem* entry);
