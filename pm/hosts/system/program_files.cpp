// program_files.cpp: the chime's player and sound, put into a new program directory.
#include "hosts/system/program_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "playfile_text.h"

namespace pm::system {

namespace {

void put16(std::string& out, uint16_t v) {
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>(v >> 8);
}

void put32(std::string& out, uint32_t v) {
    put16(out, static_cast<uint16_t>(v & 0xffff));
    put16(out, static_cast<uint16_t>(v >> 16));
}

// A name in the directory matching `name` without regard to case, as the program looks its
// files up.
bool present(const std::string& directory, const char* name) {
    DIR* d = ::opendir(directory.c_str());
    if (!d) return false;
    bool found = false;
    while (dirent* e = ::readdir(d))
        if (::strcasecmp(e->d_name, name) == 0) found = true;
    ::closedir(d);
    return found;
}

// Writes a new file whole (beside it first, then renamed in), never over one that is there.
bool writeNew(const std::string& path, const std::string& bytes, mode_t mode, std::string& why) {
    const std::string temporary = path + ".new";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    const bool whole = done == bytes.size();
    if (!whole) why = std::strerror(errno ? errno : EIO);
    if (::close(fd) != 0 && whole) why = std::strerror(errno);
    // link() does not replace a file that appeared meanwhile.
    if (!whole || ::link(temporary.c_str(), path.c_str()) != 0) {
        if (whole) why = std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    ::unlink(temporary.c_str());
    return true;
}

}  // namespace

const std::string& playfileScript() {
    static const std::string text = PLAYFILE_TEXT;
    return text;
}

std::string chimeWave() {
    constexpr uint32_t rate = 16000;
    constexpr double seconds = 0.9;
    const uint32_t samples = static_cast<uint32_t>(rate * seconds);
    // A bell's partials above its strike note, each fading at its own pace.
    struct Partial {
        double ratio, amplitude, decay;
    };
    constexpr Partial partials[] = {{1.0, 0.55, 3.5}, {2.0, 0.25, 5.0}, {2.76, 0.18, 7.0}, {5.4, 0.08, 11.0}};
    constexpr double strike = 1046.5;  // C6
    constexpr double pi = 3.14159265358979323846;
    std::string out;
    out.reserve(44 + samples * 2);
    out += "RIFF";
    put32(out, 36 + samples * 2);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, rate);
    put32(out, rate * 2);
    put16(out, 2);
    put16(out, 16);
    out += "data";
    put32(out, samples * 2);
    for (uint32_t i = 0; i < samples; ++i) {
        const double t = static_cast<double>(i) / rate;
        double v = 0;
        for (const Partial& p : partials) v += p.amplitude * std::exp(-p.decay * t) * std::sin(2 * pi * strike * p.ratio * t);
        // A soft onset of 4 ms, and the last 50 ms faded to silence, so it neither clicks in nor out.
        v *= std::min(1.0, t / 0.004) * std::min(1.0, (seconds - t) / 0.05);
        put16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 30000))));
    }
    return out;
}

void provideProgramFiles(const std::string& programDirectory, std::vector<std::string>& problems) {
    if (programDirectory.empty()) return;
    struct File {
        const char* name;
        mode_t mode;
        std::string (*bytes)();
    };
    const File files[] = {
        {"PLAYFILE.CMD", 0755, [] { return playfileScript(); }},
        {"CHIME.WAV", 0644, [] { return chimeWave(); }},
    };
    for (const File& f : files) {
        if (present(programDirectory, f.name)) continue;
        std::string why;
        const std::string path = programDirectory + "/" + f.name;
        if (!writeNew(path, f.bytes(), f.mode, why)) problems.push_back("cannot write " + path + ": " + why);
    }
}

}  // namespace pm::system
