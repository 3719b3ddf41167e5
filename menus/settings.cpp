// settings.cpp: storage of the options record, the selector size and the settings texts.
#include "menus/settings.h"

#include <cstdlib>

#include "common/reset.h"

// Holds the single copy of the options and texts that the dialogs edit, and registers a reset
// function that returns them to their starting state.
BarSettings barSettings;

SHORT selectorCx = 0;
SHORT selectorCy = 0;

char* windowsCommand = nullptr;
char* configFileName = nullptr;
char* adminPassword = nullptr;
char* chimeFile = nullptr;
char* backgroundBitmap = nullptr;
char* programDirectory = nullptr;
char* wpsLaunchPadName = nullptr;
char* wpsDesktopName = nullptr;

namespace {
[[maybe_unused]] const bool settingsForget = OnProgramReset([] {
    barSettings = BarSettings{};
    selectorCx = selectorCy = 0;
    for (char** text : {&windowsCommand, &configFileName, &adminPassword, &chimeFile, &backgroundBitmap,
                        &programDirectory, &wpsLaunchPadName, &wpsDesktopName}) {
        // The list holds the addresses of the globals, so each one becomes null after its text is
        // freed and a second reset frees nothing twice.
        std::free(*text);
        *text = nullptr;
    }
});
}  // namespace
