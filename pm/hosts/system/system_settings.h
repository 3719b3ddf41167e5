// system_settings.h: the machine's own settings file (system.conf, in the program's directory):
// the command each kind of session is started inside, and the command that shuts the machine
// down.
//
// The file is plain text, one setting a line:
//
//     # Pelorus: how this machine starts programs and shuts down.
//     pm             =
//     os2-fullscreen = x-terminal-emulator -e
//     os2-window     = x-terminal-emulator -e
//     dos-fullscreen = dosbox
//     dos-window     = dosbox
//     winos2         = wine
//     shutdown       = systemctl poweroff
//
// A line holds a key, "=" and a command; blanks around either are not part of them. The command
// is split into words by the same rules as a program's parameters (children.h: blanks separate,
// double quotes group), and is never given to a shell. For a session kind, the program's host
// path and then its arguments are added after the words; an empty command starts the program
// itself. Lines that are empty or begin with "#" are comments; a key that is missing keeps its
// default (above, except shutdown: none). A line that is no setting is reported and skipped. The
// kinds, by the item's session type: "PM App" is pm, "OS/2 FS" os2-fullscreen, "OS/2 Win"
// os2-window, "DOS FS" dos-fullscreen (and "WINOS2 FS", which the platform starts as a DOS
// session running the Windows command), "DOS Win" dos-window, "WINOS2 Win" winos2.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pm/pmtypes.h"

namespace pm::system {

enum class SessionKind { Pm, Os2FullScreen, Os2Window, DosFullScreen, DosWindow, WinOs2 };
constexpr size_t SESSION_KINDS = 6;

// The kind of a program category (PROG_*): PROG_DEFAULT and categories the layer does not name
// start as PM programs do, directly.
SessionKind kindOfCategory(ULONG category);
// The key of a kind in the settings file ("os2-window").
const char* kindKey(SessionKind kind);
// The platform's text sessions (OS/2 full screen and windowed): they need a terminal.
bool isTextKind(SessionKind kind);

struct SystemSettings {
    // The words each kind is started inside, by SessionKind; empty: the program itself.
    std::array<std::vector<std::string>, SESSION_KINDS> kindCommands{{
        {},
        {"x-terminal-emulator", "-e"},
        {"x-terminal-emulator", "-e"},
        {"dosbox"},
        {"dosbox"},
        {"wine"},
    }};
    // The command that shuts the machine down; empty: shutdown is not configured.
    std::vector<std::string> shutdownCommand;
    // The file the settings came from ("" for the defaults), for messages.
    std::string source;

    const std::vector<std::string>& commandOf(SessionKind kind) const {
        return kindCommands[static_cast<size_t>(kind)];
    }
};

// How messages name the settings file when the settings came from none.
constexpr const char* SETTINGS_FILE_NAME_IN_GENERAL = "system.conf in the program's directory";
inline const char* settingsFileName(const SystemSettings& s) {
    return s.source.empty() ? SETTINGS_FILE_NAME_IN_GENERAL : s.source.c_str();
}

// The settings of a settings file's text; each line that is no setting adds a problem
// ("system.conf line 3: ...") and is skipped.
// `s` without blanks and tabs at either end (and a line's CR at its end).
std::string_view trimBlanks(std::string_view s);
// Each line of a settings text (system.conf and OS2.INI alike), trimmed, with its number from 1.
void forEachLine(std::string_view text, const std::function<void(int number, std::string_view line)>& take);

SystemSettings parseSystemSettings(std::string_view text, const std::string& source,
                                   std::vector<std::string>& problems);
// The settings of the file at a host path; a missing file gives the defaults, a file that
// exists but cannot be read the defaults and a problem.
SystemSettings readSystemSettings(const std::string& hostPath, std::vector<std::string>& problems);

}  // namespace pm::system
