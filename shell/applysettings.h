// applysettings.h: bringing the bar, its menus, the clock, the selector and the desktop in line
// with the settings after a configuration file was read.
#pragma once

// Re-applies everything after a configuration file was read.
void ApplySettings();
