// placement.h: the bar's height, position and visibility, the hook's view of the bar, and the
// selector's visibility.
#pragma once

#include "pm/os2.h"

// barHeight from the bar menu's font, then PlaceBar and SetBarHook with the settings.
void MeasureBar();
// Positions and sizes the bar frame from the settings, then shows or hides it.
void PlaceBar();
// PlaceBar, then tells the hook library the bar's state; a hidden bar is never floated.
void SetBarHook(LONG atTop, LONG height, LONG floatOnTop, LONG popupOn, LONG trigger, LONG ctrlSpace);
// SetBarHook with the current settings in the usual order.
void SetBarHookFromSettings();
// Shows the selector frame when work areas and the selector are both on, else hides it.
void UpdateSelectorVisibility();
