// settings.cpp: storage of the options record, the selector size and the settings texts.
#include "menus/settings.h"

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
