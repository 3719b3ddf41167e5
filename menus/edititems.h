// edititems.h: editing one user-menu item chosen on the bar with mouse button 2.
#pragma once

struct MenuItem;

void EditItem(MenuItem* item);
