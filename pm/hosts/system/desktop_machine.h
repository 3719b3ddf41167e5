// desktop_machine.h: the machine the program sees when it runs on a real desktop: its drives,
// its directory and path, its environment, the user profile and the machine's settings file.
// main calls setupDesktopMachine once, when it runs on a display host, before the program starts.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/system/system_settings.h"

namespace pm::system {

// The program's path as it sees it on a desktop, its argv[0]: its directory is C:\PELORUS.
constexpr const char* DESKTOP_PROGRAM_PATH = "C:\\PELORUS\\PELORUS.EXE";

struct DesktopMachine {
    std::string programPath = DESKTOP_PROGRAM_PATH;  // argv[0] for the program's main
    std::string programDirectory;  // the host directory behind C:\PELORUS ("" when there is none)
    SystemSettings settings;       // system.conf of the program's directory (or the defaults)
    // What could not be set up, and lines of OS2.INI or system.conf that were skipped: main
    // writes them to standard error; none stops the program.
    std::vector<std::string> problems;
};

// Makes the layer's machine (World) a real desktop's:
//  - Drives: Z: is the host's root, so that every file is reachable and a host path such as
//    /usr/bin/xterm reads as Z:\usr\bin\xterm; C: is $XDG_CONFIG_HOME (~/.config when unset), so
//    that the program's directory C:\PELORUS, where PELORUS2.INI lives, is
//    $XDG_CONFIG_HOME/pelorus (made, private to the user, when missing). C: because it is the
//    platform's boot drive, where the program's directory has always been and where the headless
//    host has it: every path the program makes from its directory (C:\PELORUS\CHIME.WAV ...) and
//    every configuration written on one host reads the same on the other. H: is $HOME, so that a
//    configuration can name the user's home (the example's items start there) without a path of
//    one user's. PELORUS_DRIVES ("C=/some/dir;D=/other") replaces any of these,
//    letter by letter, and adds others.
//  - The program's own files: PLAYFILE.CMD and CHIME.WAV, for the hourly chime, are put into the
//    program's directory when it has none of that name (program_files.h).
//  - Environment: this process's, with PATH in the platform's form (Z:\usr\bin;Z:\bin), so that a
//    bare program name is found along it.
//  - User profile: OS2.INI in the program's directory (parseProfile), when there is one.
//  - Settings: system.conf in the program's directory (system_settings.h), also given to
//    systemSessionHost() and systemDesktopHost(); main chooses those hosts itself.
// Called once, before the program starts.
DesktopMachine setupDesktopMachine();

// The user profile (OS2.INI) as text, one entry a line:
//
//     ; Pelorus user profile
//     [PM_Colors]
//     Background=41 93 127
//     Window=255 255 255
//
// "[name]" begins an application; "key=value" is an entry of the last one begun (blanks around
// the key and the value are not part of them; the value runs to the end of the line). Empty lines
// and lines beginning with ";" or "#" are comments. A later entry of the same key replaces an
// earlier one. A line of another form, or an entry before any application, adds a problem
// ("OS2.INI line 4: ...") and is skipped.
std::map<std::string, std::map<std::string, std::string>> parseProfile(std::string_view text,
                                                                       const std::string& source,
                                                                       std::vector<std::string>& problems);

}  // namespace pm::system
