// drives.h: platform paths (drive letter, backslashes, any case) mapped onto host directories.
// A host-side header: the layer resolves paths with it, hosts and the port map drives; the
// application sees paths only through the platform calls.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace pm::dos {

// The drive letters in use and the host directory behind each. The port's `drive` fills
// World::drives; PELORUS_DRIVES ("C=/some/dir;D=/other", read once) gives the letters World
// does not; with neither, C: is the host's root so that every host file is reachable.
std::map<char, std::string> driveMap();
// The drives World::drives and PELORUS_DRIVES map, letter by letter (World first), without the
// host-root fallback.
std::map<char, std::string> configuredDrives();
// The host directory of a drive letter (any case), or nothing when the drive is not mapped.
std::optional<std::string> driveDirectory(char letter);

// The platform path made absolute against the current drive and directory, with "." and ".."
// folded (".." never climbs above the drive's root) and backslashes only: "C:\DIR\FILE".
// Nothing when the path names no drive letter that could exist. While Z: maps to the host's
// root ("/"), a path beginning with '/' is a host path and reads as the Z: path of that file
// ("/usr/bin/xterm" is "Z:\usr\bin\xterm"); otherwise it is the current drive's root.
std::optional<std::string> absolutePlatformPath(const std::string& platformPath);

// The host path of a platform path. Every component is matched without regard to case,
// an exact match preferred. The whole path must exist, except that with `forCreate` the
// last component may be missing (its parent must exist). Nothing when the drive is not
// mapped or the path does not resolve.
std::optional<std::string> hostPathFor(const std::string& platformPath, bool forCreate);

// The platform path of a host path inside a mapped drive ("C:\DIR\FILE"), or nothing.
std::optional<std::string> platformPathFor(const std::string& hostPath);

}  // namespace pm::dos
