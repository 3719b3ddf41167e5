// paths.cpp: resolves platform paths against the drive map, component by component, ignoring case.
#include "pm/drives.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <vector>

#include "internal/reset.h"
#include "pm/world.h"

namespace pm::dos {

namespace {

struct EnvDrives {
    bool read = false;
    std::map<char, std::string> drives;
};

EnvDrives& envDrives() {
    static EnvDrives d;
    return d;
}

// PELORUS_DRIVES is read again after a reset, so a changed variable takes effect.
[[maybe_unused]] const bool envDrivesForget = pm::internal::onReset([] { envDrives() = EnvDrives{}; });

std::string trimTrailingSlashes(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

// "C=/some/dir;D=/other": malformed pieces are skipped, so a typo drops one drive only.
std::map<char, std::string> parseDriveList(const char* text) {
    std::map<char, std::string> out;
    std::string all = text ? text : "";
    size_t pos = 0;
    while (pos <= all.size()) {
        size_t end = all.find(';', pos);
        if (end == std::string::npos) end = all.size();
        std::string piece = all.substr(pos, end - pos);
        if (piece.size() >= 3 && std::isalpha((unsigned char)piece[0]) && piece[1] == '=' && piece[2] == '/')
            out[(char)std::toupper((unsigned char)piece[0])] = trimTrailingSlashes(piece.substr(2));
        pos = end + 1;
    }
    return out;
}

bool isSeparator(char c) { return c == '\\' || c == '/'; }

std::vector<std::string> splitComponents(const std::string& s) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : s) {
        if (isSeparator(c)) {
            if (!cur.empty()) parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) parts.push_back(cur);
    return parts;
}

bool zIsHostRoot();

// Drive letter and folded components of a platform path, resolved against the current directory.
bool splitPlatformPath(const std::string& path, char& drive, std::vector<std::string>& parts) {
    const World& w = world();
    std::string rest = path;
    if (path.size() >= 2 && path[1] == ':') {
        if (!std::isalpha((unsigned char)path[0])) return false;
        drive = (char)std::toupper((unsigned char)path[0]);
        rest = path.substr(2);
    } else if (!path.empty() && path[0] == '/' && zIsHostRoot()) {
        // A host's absolute path ("/usr/bin/xterm", as a user copies it from a terminal) is
        // the Z: path of the same file, but only while Z: is the host's root: then both name
        // one file. Otherwise a leading slash is the current drive's root, as the platform
        // has it (the headless host's drives keep that rule).
        drive = 'Z';
    } else {
        if (w.currentDisk < 1 || w.currentDisk > 26) return false;
        drive = (char)('A' + w.currentDisk - 1);
    }
    std::vector<std::string> raw;
    if (rest.empty() || !isSeparator(rest[0])) {
        auto cur = w.currentDirs.find(drive);
        if (cur != w.currentDirs.end()) raw = splitComponents(cur->second);
    }
    for (auto& p : splitComponents(rest)) raw.push_back(p);
    parts.clear();
    for (auto& p : raw) {
        if (p == ".") continue;
        if (p == "..") {
            if (!parts.empty()) parts.pop_back();  // never above the drive's root
            continue;
        }
        parts.push_back(p);
    }
    return true;
}

bool exists(const std::string& p) {
    struct stat sb;
    return ::lstat(p.c_str(), &sb) == 0;
}

bool isDirectory(const std::string& p) {
    struct stat sb;
    return ::stat(p.c_str(), &sb) == 0 && S_ISDIR(sb.st_mode);
}

// The entry of `dir` named `name` ignoring case: the exact name when present, else the first
// case-insensitive match in name order (so the choice does not depend on directory order).
std::optional<std::string> matchEntry(const std::string& dir, const std::string& name) {
    std::string exact = dir == "/" ? "/" + name : dir + "/" + name;
    if (exists(exact)) return name;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return std::nullopt;
    std::optional<std::string> best;
    while (struct dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        if (::strcasecmp(n.c_str(), name.c_str()) == 0 && (!best || n < *best)) best = n;
    }
    ::closedir(d);
    return best;
}

std::string join(const std::string& dir, const std::string& name) { return dir == "/" ? "/" + name : dir + "/" + name; }

}  // namespace

std::map<char, std::string> configuredDrives() {
    EnvDrives& e = envDrives();
    if (!e.read) {
        e.drives = parseDriveList(std::getenv("PELORUS_DRIVES"));
        e.read = true;
    }
    // Letter by letter: the world's mapping of a letter replaces the environment's, and the
    // environment's other letters stay.
    std::map<char, std::string> out = e.drives;
    for (auto& [letter, dir] : world().drives) out[(char)std::toupper((unsigned char)letter)] = trimTrailingSlashes(dir);
    return out;
}

std::map<char, std::string> driveMap() {
    std::map<char, std::string> out = configuredDrives();
    if (out.empty()) return {{'C', "/"}};
    return out;
}

namespace {
bool zIsHostRoot() {
    auto z = driveDirectory('Z');
    return z && *z == "/";
}
}  // namespace

std::optional<std::string> driveDirectory(char letter) {
    auto map = driveMap();
    auto it = map.find((char)std::toupper((unsigned char)letter));
    if (it == map.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> absolutePlatformPath(const std::string& platformPath) {
    char drive = 0;
    std::vector<std::string> parts;
    if (!splitPlatformPath(platformPath, drive, parts)) return std::nullopt;
    std::string out = std::string(1, drive) + ":";
    if (parts.empty()) return out + "\\";
    for (auto& p : parts) out += "\\" + p;
    return out;
}

std::optional<std::string> hostPathFor(const std::string& platformPath, bool forCreate) {
    char drive = 0;
    std::vector<std::string> parts;
    if (platformPath.empty() || !splitPlatformPath(platformPath, drive, parts)) return std::nullopt;
    auto root = driveDirectory(drive);
    if (!root) return std::nullopt;
    std::string cur = *root;
    if (!isDirectory(cur)) return std::nullopt;
    for (size_t i = 0; i < parts.size(); ++i) {
        bool last = i + 1 == parts.size();
        if (!last && !isDirectory(cur)) return std::nullopt;
        auto found = matchEntry(cur, parts[i]);
        if (found) {
            cur = join(cur, *found);
        } else if (last && forCreate && isDirectory(cur)) {
            cur = join(cur, parts[i]);
        } else {
            return std::nullopt;
        }
    }
    return cur;
}

std::optional<std::string> platformPathFor(const std::string& hostPath) {
    if (hostPath.empty() || hostPath[0] != '/') return std::nullopt;
    std::string path = trimTrailingSlashes(hostPath);
    char bestDrive = 0;
    size_t bestLen = 0;
    for (auto& [letter, dir] : driveMap()) {
        bool inside = dir == "/" || path == dir || (path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 &&
                                                    path[dir.size()] == '/');
        if (inside && (bestDrive == 0 || dir.size() > bestLen)) {
            bestDrive = letter;
            bestLen = dir.size();
        }
    }
    if (!bestDrive) return std::nullopt;
    std::string rest = bestLen == 1 ? path.substr(1) : path.substr(std::min(path.size(), bestLen + 1));
    std::string out = std::string(1, bestDrive) + ":\\";
    for (char c : rest) out += c == '/' ? '\\' : c;
    return out;
}

}  // namespace pm::dos
