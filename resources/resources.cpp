// resources.cpp: registers every menu and dialog template of the program file.
#include "resources/templates.h"

void RegisterResources() {
    resources::RegisterMenuTemplates();
    resources::RegisterShellDialogs();
    resources::RegisterMenuEditorDialogs();
    resources::RegisterLaunchDialogs();
    resources::RegisterOptionDialogs();
    resources::RegisterSpoolerDialogs();
}
