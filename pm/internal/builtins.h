// builtins.h: the built-in window classes that live above the core. The core registers them when
// a program initializes; the controls define them. Shared by the layer's parts only.
#pragma once

namespace pm::controls {
// Class "#4", the menu. Called once by WinInitialize.
void registerMenuClass();
// Classes "#2" combo box, "#3" button, "#5" static, "#6" entry field, "#7" list box, "#32" spin button.
// Called once by WinInitialize.
void registerDialogClasses();
}  // namespace pm::controls
