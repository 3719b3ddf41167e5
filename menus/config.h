// config.h: reading and writing the configuration file (settings, bar menu font and colours,
// user menus).
#pragma once

// The file that is read and written: configFileName, or "PELORUS2.INI" when none is set.
const char* ConfigurationFileName();

// Loads the file into the settings, the bar menu's presentation parameters and the user menus;
// false (after telling the user) when it cannot be opened, and then nothing changes.
bool ReadConfiguration();

// Stores everything; false (after telling the user) when the file cannot be written, and then
// the file on disk is left as it was.
bool WriteConfiguration();

#include <vector>

// How the reader turns clear passwords into their stored form: ConvertClearPasswords. Only a
// fuzzing harness replaces it, with a cheap stand-in, so that it can explore the reader at
// speed instead of deriving keys.
using PasswordConversion = void (*)(const std::vector<char**>& fields);
extern PasswordConversion convertReadPasswords;
