// startup.h: positions of the startup list: finding items by position and closing gaps.
#pragma once

#include "pm/os2.h"

struct MenuItem;

// Items whose startupOrder is not 0.
int CountStartupItems();
// The first item, in menu order (a submenu's items at its link's place), at position k.
MenuItem* FindStartupItem(int k);
// The smallest startupOrder that is at least a, or 0xFFFF when there is none.
int NextStartupPosition(int a);
// Renumbers the positions to 1 .. n, keeping their order; items without a name leave the list.
void NormaliseStartupList();
