// resources.h: registration of the program's menu and dialog templates (their ids: ids.h).
#pragma once

#include "resources/ids.h"

// Registers every menu and dialog template of the program file (module NULLHANDLE).
// Called at start-up before the bar is created; calling it again re-registers the same data.
void RegisterResources();
