// builtins.h: the built-in window classes that live above the core. The core registers them when
// a program initializes; the controls define them. Shared by the layer's parts only.
#pragma once

#include "pm/pmtypes.h"

namespace pm::controls {
// Class "#4", the menu. Called once by WinInitialize.
void registerMenuClass();
// The height a menu bar takes in its frame: the system's menu height, or more for a big font.
LONG menuBarHeight(HWND menu);
// The painters of the core's frame and title bar classes, defined with the other painters.
void paintFrame(HWND frame);
void paintTitleBar(HWND titleBar);
// Classes "#2" combo box, "#3" button, "#5" static, "#6" entry field, "#7" list box, "#32" spin button.
// Called once by WinInitialize.
void registerDialogClasses();
}  // namespace pm::controls
