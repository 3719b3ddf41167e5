// crt.cpp: the C runtime's files over platform paths and its time functions over the host's clock.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <string>
#include <clocale>
#include <cstdarg>
#include <cstring>
#include <locale.h>

#include "internal/reset.h"
#include "pm/drives.h"
#include "pm/host.h"
#include "pm/pmcrt.h"

namespace crt {

namespace {

bool modeWrites(const char* mode) { return mode && (std::strchr(mode, 'w') || std::strchr(mode, 'a') || std::strchr(mode, '+')); }
bool modeCreates(const char* mode) { return mode && (std::strchr(mode, 'w') || std::strchr(mode, 'a')); }

// Files open for writing, so that closing one stamps it with the host's clock: on a virtual
// clock the program's files then carry the times the program itself saw.
std::map<FILE*, std::string>& writers() {
    static std::map<FILE*, std::string> m;
    return m;
}

// Files left open by a program that was dropped are no longer stamped when closed.
[[maybe_unused]] const bool writersForget = pm::internal::onReset([] { writers().clear(); });

}  // namespace

FILE* fopen(const char* platformPath, const char* mode) {
    if (!platformPath || !mode) {
        errno = EINVAL;
        return nullptr;
    }
    auto host = pm::dos::hostPathFor(platformPath, modeCreates(mode));
    if (!host) {
        errno = ENOENT;
        return nullptr;
    }
    FILE* f = std::fopen(host->c_str(), mode);
    if (f && modeWrites(mode)) writers()[f] = *host;
    return f;
}

FILE* fopenRegular(const char* platformPath, const char* mode) {
    if (!platformPath || !mode || modeWrites(mode)) {
        errno = EINVAL;
        return nullptr;
    }
    auto host = pm::dos::hostPathFor(platformPath, false);
    if (!host) {
        errno = ENOENT;
        return nullptr;
    }
    // Non-blocking, so that opening a pipe does not wait for a writer; the type is checked on
    // what was opened, not on the name, which could change in between.
    int fd = ::open(host->c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return nullptr;
    }
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    FILE* f = ::fdopen(fd, "rb");
    if (!f) ::close(fd);
    return f;
}

char* _fullpath(char* buffer, const char* path, size_t size) {
    if (!buffer || !path || size == 0) return nullptr;
    auto absolute = pm::dos::absolutePlatformPath(path);
    if (!absolute || absolute->size() >= size) return nullptr;
    std::memcpy(buffer, absolute->c_str(), absolute->size() + 1);
    return buffer;
}

int fclose(FILE* f) {
    if (!f) return EOF;
    auto it = writers().find(f);
    std::string written = it != writers().end() ? it->second : std::string();
    if (it != writers().end()) writers().erase(it);
    int r = std::fclose(f);
    if (!written.empty()) {
        int64_t ms = pm::host().nowMs();
        struct timespec times[2];
        times[0].tv_sec = times[1].tv_sec = (time_t)(ms / 1000);
        times[0].tv_nsec = times[1].tv_nsec = (long)(ms % 1000) * 1000000L;
        ::utimensat(AT_FDCWD, written.c_str(), times, 0);
    }
    return r;
}

char* fgets(char* buf, int n, FILE* f) { return std::fgets(buf, n, f); }

int fputs(const char* s, FILE* f) { return std::fputs(s, f); }

int fprintf(FILE* f, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int n = std::vfprintf(f, format, args);
    va_end(args);
    return n;
}

int remove(const char* platformPath) {
    auto host = platformPath ? pm::dos::hostPathFor(platformPath, false) : std::nullopt;
    if (!host) {
        errno = ENOENT;
        return -1;
    }
    return std::remove(host->c_str());
}

int rename(const char* platformFrom, const char* platformTo) {
    auto from = platformFrom ? pm::dos::hostPathFor(platformFrom, false) : std::nullopt;
    auto to = platformTo ? pm::dos::hostPathFor(platformTo, true) : std::nullopt;
    if (!from || !to) {
        errno = ENOENT;
        return -1;
    }
    return std::rename(from->c_str(), to->c_str());
}

// The host's clock counts local time since 1970 as though it were UTC (the platform keeps
// local time and knows no zones), so seconds since the epoch read back with gmtime give the
// local calendar time the user sees.
time_t time(time_t* t) {
    time_t now = (time_t)(pm::host().nowMs() / 1000);
    if (t) *t = now;
    return now;
}

struct tm* localtime(const time_t* t) {
    static struct tm result;
    if (!t) return nullptr;
    if (!::gmtime_r(t, &result)) return nullptr;
    return &result;
}

size_t strftime(char* s, size_t max, const char* format, const struct tm* tm) {
    // Names of days and months in the C locale, whatever locale the host process runs in.
    static locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", (locale_t)0);
    if (!s || !format || !tm || max == 0) return 0;
    return cLocale ? ::strftime_l(s, max, format, tm, cLocale) : std::strftime(s, max, format, tm);
}

// Nothing to do: the clock is already local time and localtime applies no zone offset,
// so there is no TZ setting to read.
void tzset() {}

}  // namespace crt
