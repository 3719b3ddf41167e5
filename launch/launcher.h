// launcher.h: starting one user-menu item.
#pragma once

struct MenuItem;

// Starts `item`; startMode 0 is a start from a menu.
void LaunchItem(MenuItem* item, int startMode);
