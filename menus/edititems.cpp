// edititems.cpp: editing one user-menu item chosen on the bar with mouse button 2.
#include "menus/edititems.h"

// Not built yet: opening the item editor on the chosen item.
void EditItem(MenuItem* /*item*/) {}
