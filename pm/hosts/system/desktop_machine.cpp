// desktop_machine.cpp: a real desktop's drives, program directory, environment, user profile and
// settings, set up for the program before it starts.
#include "hosts/system/desktop_machine.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>

#include "hosts/system/program_files.h"
#include "hosts/system/system_desktop.h"
#include "hosts/system/system_sessions.h"
#include "pm/drives.h"
#include "pm/world.h"

extern char** environ;

namespace pm::system {

namespace {

constexpr off_t MAX_PROFILE_BYTES = 1024 * 1024;

bool isDirectory(const std::string& path) {
    struct stat sb;
    return ::stat(path.c_str(), &sb) == 0 && S_ISDIR(sb.st_mode);
}

std::string withoutTrailingSlashes(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

// $HOME, else the user's entry in the password database.
std::optional<std::string> homeDirectory() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return withoutTrailingSlashes(home);
    if (struct passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
        return withoutTrailingSlashes(pw->pw_dir);
    return std::nullopt;
}

// $XDG_CONFIG_HOME when it is an absolute path (the base directory rules ignore any other),
// else ~/.config.
std::optional<std::string> configHome() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return withoutTrailingSlashes(xdg);
    if (auto home = homeDirectory()) return *home + "/.config";
    return std::nullopt;
}

// mkdir -p with the user's rights only, as the base directory rules ask of what they create.
bool makeDirectories(const std::string& path, std::string& why) {
    std::string done;
    size_t pos = 0;
    while (pos < path.size()) {
        size_t end = path.find('/', pos + 1);
        if (end == std::string::npos) end = path.size();
        done = path.substr(0, end);
        pos = end;
        if (done.empty() || isDirectory(done)) continue;
        if (::mkdir(done.c_str(), 0700) != 0 && !(errno == EEXIST && isDirectory(done))) {
            why = done + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

bool readSmallFile(const std::string& path, off_t limit, std::string& text, std::string& why) {
    struct stat sb;
    if (::stat(path.c_str(), &sb) != 0 || !S_ISREG(sb.st_mode) || sb.st_size > limit) {
        why = "not a readable file of at most " + std::to_string(limit / 1024) + " KiB";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "cannot be read";
        return false;
    }
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}

// The host PATH in the platform's form: each absolute entry as the platform path of that
// directory, joined by ';'. Entries outside every drive, or relative, are left out.
std::string platformSearchPath(const std::string& hostPath) {
    std::string out;
    size_t pos = 0;
    while (pos <= hostPath.size()) {
        size_t end = hostPath.find(':', pos);
        if (end == std::string::npos) end = hostPath.size();
        std::string dir = hostPath.substr(pos, end - pos);
        pos = end + 1;
        if (dir.empty() || dir[0] != '/') continue;
        if (auto platform = dos::platformPathFor(dir)) {
            if (!out.empty()) out += ';';
            out += *platform;
        }
    }
    return out;
}

}  // namespace

std::map<std::string, std::map<std::string, std::string>> parseProfile(std::string_view text,
                                                                       const std::string& source,
                                                                       std::vector<std::string>& problems) {
    std::map<std::string, std::map<std::string, std::string>> profile;
    std::string app;
    bool inApp = false;
    forEachLine(text, [&](int number, std::string_view line) {
        auto report = [&](const char* why) {
            problems.push_back(source + " line " + std::to_string(number) + ": " + why + "; the line is ignored");
        };
        if (line.empty() || line.front() == ';' || line.front() == '#') return;
        if (line.front() == '[') {
            std::string_view name = line.back() == ']' ? trimBlanks(line.substr(1, line.size() - 2)) : std::string_view();
            if (line.size() < 2 || line.back() != ']' || name.empty()) {
                report("an application is written [name]");
                return;
            }
            app = std::string(name);
            inApp = true;
            return;
        }
        size_t eq = line.find('=');
        if (eq == std::string_view::npos || trimBlanks(line.substr(0, eq)).empty()) {
            report("an entry is written key=value");
            return;
        }
        if (!inApp) {
            report("an entry before any [application]");
            return;
        }
        profile[app][std::string(trimBlanks(line.substr(0, eq)))] = std::string(trimBlanks(line.substr(eq + 1)));
    });
    return profile;
}

DesktopMachine setupDesktopMachine() {
    DesktopMachine machine;
    World& w = world();

    // The defaults, each only where PELORUS_DRIVES (read by the layer) leaves the letter free.
    std::map<char, std::string> fromEnvironment = dos::configuredDrives();
    auto offer = [&](char letter, const std::optional<std::string>& dir) {
        if (dir && !fromEnvironment.count(letter)) w.drives[letter] = *dir;
    };
    std::optional<std::string> config = configHome();
    if (config && !fromEnvironment.count('C')) {
        std::string why;
        if (!makeDirectories(*config + "/pelorus", why)) {
            machine.problems.push_back("cannot make the program's directory " + why);
        }
    } else if (!config && !fromEnvironment.count('C')) {
        machine.problems.push_back("neither XDG_CONFIG_HOME nor a home directory is known: drive C: is not mapped");
    }
    offer('C', config);
    offer('Z', std::string("/"));
    offer('H', homeDirectory());

    // The program's directory on C:, as the program will enter it; a C: of PELORUS_DRIVES may
    // lack it, and then it is made there too.
    const std::string programDir = "C:\\PELORUS";
    auto dir = dos::hostPathFor(programDir, false);
    if (!dir) {
        if (auto create = dos::hostPathFor(programDir, true); create && ::mkdir(create->c_str(), 0700) == 0) dir = create;
    }
    if (dir && isDirectory(*dir)) {
        machine.programDirectory = *dir;
        provideProgramFiles(machine.programDirectory, machine.problems);
    } else {
        machine.problems.push_back("the program's directory C:\\PELORUS is on no directory of this machine");
    }

    // The program's environment is this process's; PATH in the platform's form.
    w.env.clear();
    for (char** e = environ; e && *e; ++e) {
        std::string entry = *e;
        size_t eq = entry.find('=');
        if (eq == std::string::npos || eq == 0) continue;
        std::string name = entry.substr(0, eq);
        std::string value = entry.substr(eq + 1);
        if (name == "PATH") value = platformSearchPath(value);
        w.env.emplace_back(name, value);
    }

    if (!machine.programDirectory.empty()) {
        // Both files are looked up as the program looks up its own, without regard to case.
        if (auto profile = dos::hostPathFor(programDir + "\\OS2.INI", false)) {
            std::string text, why;
            if (readSmallFile(*profile, MAX_PROFILE_BYTES, text, why))
                w.profile = parseProfile(text, *profile, machine.problems);
            else
                machine.problems.push_back(*profile + ": " + why + "; the user profile is empty");
        }
        std::string settingsFile = machine.programDirectory + "/system.conf";
        if (auto existing = dos::hostPathFor(programDir + "\\system.conf", false)) settingsFile = *existing;
        machine.settings = readSystemSettings(settingsFile, machine.problems);
        machine.settings.source = settingsFile;
    }
    systemSessionHost().setSettings(machine.settings);
    systemDesktopHost().setSettings(machine.settings);
    return machine;
}

}  // namespace pm::system
