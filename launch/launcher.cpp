// launcher.cpp: starting one item in its session kind, work area and directory.
#include "launch/launcher.h"

// Not built yet: prompted arguments, DOS settings, session start, hidden windows.
void LaunchItem(MenuItem* /*item*/, int /*startMode*/) {}
