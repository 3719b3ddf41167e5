// config.h: reading and writing the configuration file (settings, bar menu font and colours,
// user menus).
#pragma once

// The file that is read and written: configFileName, or "PELORUS2.INI" when none is set.
const char* ConfigurationFileName();

// Loads the file into the settings, the bar menu's presentation parameters and the user menus;
// false (after telling the user) when it cannot be opened or is no regular file, and then
// nothing changes. When the read could not keep everything the file holds, the file as it was
// read is kept beside it (PELORUS2.INI as PELORUS2.BAK) and the user is told where; when no such
// copy can be made, or the file is too large to be read whole, it is not saved over afterwards.
bool ReadConfiguration();

// Stores everything; false (after telling the user) when the file cannot be written, or may not
// be (see above), and then the file on disk is left as it was.
bool WriteConfiguration();

#include <vector>

// How the reader turns clear passwords into their stored form: ConvertClearPasswords. Only a
// fuzzing harness replaces it, with a cheap stand-in, so that it can explore the reader at
// speed instead of deriving keys.
using PasswordConversion = void (*)(const std::vector<char**>& fields);
extern PasswordConversion convertReadPasswords;
