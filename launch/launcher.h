// launcher.h: starting one user-menu item.
#pragma once

struct MenuItem;

// Starts `item` the way it describes: prompts for its bracketed arguments, switches to its work
// area, reads its DOS settings file, and starts it from its directory. startMode 0 starts it
// shown, 1 as a child session whose window the bar hides once it appears (chosen whenever the
// item is marked Hidden), 2 with its window hidden from the outset (the chime). Returns once
// the start has been handed to the system.
void LaunchItem(MenuItem* item, int startMode);
