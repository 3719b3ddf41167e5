// system_settings.cpp: reading the machine's settings file.
#include "hosts/system/system_settings.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "hosts/system/children.h"
#include "pm/pmshl.h"

namespace pm::system {

namespace {

// Inclusive limit: a file of exactly 65536 bytes is still read, one of 65537 is refused.
constexpr off_t MAX_SETTINGS_BYTES = 64 * 1024;

// The order must follow SessionKind, since kindKey indexes this table by the enum's value and the
// parser stores a command under the index of the key it matched. "dos-window" at index 4, for
// instance, fills the slot that commandOf(SessionKind::DosWindow) reads.
constexpr const char* KIND_KEYS[SESSION_KINDS] = {"pm",         "os2-fullscreen", "os2-window",
                                                  "dos-fullscreen", "dos-window", "winos2"};

}  // namespace

// The result is a view into the caller's text, so it must not outlive that text. A string of
// nothing but blanks comes back empty.
std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

void forEachLine(std::string_view text, const std::function<void(int number, std::string_view line)>& take) {
    int number = 0;
    size_t pos = 0;
    // Blank lines are passed on too, which keeps the numbers true to the file: "a\n\nb" gives 1
    // "a", 2 "" and 3 "b". A newline at the very end starts no further line.
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        take(++number, trimBlanks(text.substr(pos, end - pos)));
        pos = end + 1;
    }
}

SessionKind kindOfCategory(ULONG category) {
    switch (category) {
        case PROG_FULLSCREEN: return SessionKind::Os2FullScreen;
        case PROG_WINDOWABLEVIO: return SessionKind::Os2Window;
        case PROG_VDM: return SessionKind::DosFullScreen;
        case PROG_WINDOWEDVDM: return SessionKind::DosWindow;
        case PROG_31_STDSEAMLESSVDM:
        case PROG_31_STDSEAMLESSCOMMON:
        case PROG_31_ENHSEAMLESSVDM:
        case PROG_31_ENHSEAMLESSCOMMON: return SessionKind::WinOs2;
        default: return SessionKind::Pm;
    }
}

const char* kindKey(SessionKind kind) { return KIND_KEYS[static_cast<size_t>(kind)]; }

bool isTextKind(SessionKind kind) { return kind == SessionKind::Os2FullScreen || kind == SessionKind::Os2Window; }

SystemSettings parseSystemSettings(std::string_view text, const std::string& source,
                                   std::vector<std::string>& problems) {
    // Starting from the defaults is what lets a missing key keep its command; a key given twice
    // takes its last line.
    SystemSettings settings;
    settings.source = source;
    forEachLine(text, [&](int number, std::string_view line) {
        if (line.empty() || line.front() == '#') return;
        auto report = [&](const std::string& why) {
            problems.push_back(source + " line " + std::to_string(number) + ": " + why + "; the line is ignored");
        };
        // Only the first "=" divides the line, so a command may hold more of them: "pm = env A=1
        // prog" has the key "pm" and the words "env", "A=1" and "prog".
        size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            report("no \"=\" in it");
            return;
        }
        std::string key(trimBlanks(line.substr(0, eq)));
        std::vector<std::string> words = splitArguments(trimBlanks(line.substr(eq + 1)));
        if (key == "shutdown") {
            settings.shutdownCommand = words;
            return;
        }
        bool known = false;
        for (size_t k = 0; k < SESSION_KINDS; ++k) {
            if (key == KIND_KEYS[k]) {
                settings.kindCommands[k] = words;
                known = true;
            }
        }
        if (!known) report("unknown key \"" + key + "\"");
    });
    return settings;
}

SystemSettings readSystemSettings(const std::string& hostPath, std::vector<std::string>& problems) {
    struct stat sb;
    if (::stat(hostPath.c_str(), &sb) != 0) {
        // A missing file is the ordinary case and stays silent; errno is read before any other
        // call can change it.
        if (errno != ENOENT) problems.push_back(hostPath + ": " + std::strerror(errno) + "; the defaults apply");
        return SystemSettings{};
    }
    // A settings file is a few lines; anything else is no settings file (and is not read whole).
    if (!S_ISREG(sb.st_mode) || sb.st_size > MAX_SETTINGS_BYTES) {
        problems.push_back(hostPath + ": not a settings file of at most 64 KiB; the defaults apply");
        return SystemSettings{};
    }
    // Opened only after the checks above, because opening a FIFO, for one, could block here.
    std::ifstream in(hostPath, std::ios::binary);
    if (!in) {
        problems.push_back(hostPath + ": cannot be read; the defaults apply");
        return SystemSettings{};
    }
    std::ostringstream all;
    all << in.rdbuf();
    // The parser's views point into this temporary string, which lives until the call returns; the
    // settings keep copies of their own.
    return parseSystemSettings(all.str(), hostPath, problems);
}

}  // namespace pm::system
