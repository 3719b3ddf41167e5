// replacefile.cpp: replacing a whole file safely: temporary file, flush, rename, directory flush.
#include "pm/pmcrt.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>

#include "pm/drives.h"
#include "pm/host.h"

namespace {

std::string DirectoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The file a path finally names, following symbolic links (a bounded number of them, so a
// loop of links ends), so that saving through a link replaces its target, not the link.
std::string FollowLinks(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        char target[4096];
        ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
        if (n <= 0) return path;
        target[n] = '\0';
        if (target[0] == '/')
            path = target;
        else
            path = DirectoryOf(path) + "/" + target;
    }
    return path;
}

bool WriteAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool crt::replaceFile(const char* platformPath, const std::string& data) {
    if (!platformPath) return false;
    std::optional<std::string> hostPath = pm::dos::hostPathFor(platformPath, true);
    if (!hostPath) return false;
    std::string target = FollowLinks(*hostPath);
    std::string directory = DirectoryOf(target);

    struct stat old;
    bool exists = stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) return false;  // never replace a directory or device
    // A file we may not write stays as it is, as it would when opened for writing in place.
    if (exists && access(target.c_str(), W_OK) != 0) return false;

    // A name of our own beside the target; O_EXCL so that nothing already there is reused.
    static unsigned counter = 0;
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        char suffix[64];
        std::snprintf(suffix, sizeof suffix, ".tmp%ld.%u", static_cast<long>(getpid()), counter++);
        temporary = target + suffix;
        // Private while it is written: the old file may hold what others must not read.
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;

    bool ok = WriteAll(fd, data);
    if (ok && exists) {
        // Keeping the owner needs the right to give files away; without it the new file is
        // ours, with the old permissions, which is all a user's own save can do.
        if (fchown(fd, old.st_uid, old.st_gid) != 0) errno = 0;
        ok = fchmod(fd, old.st_mode & 07777) == 0;
    } else if (ok) {
        // A new file gets what creating it directly would have given it.
        mode_t mask = umask(0);
        umask(mask);
        ok = fchmod(fd, 0666 & ~mask) == 0;
    }
    if (ok) {
        // Stamped with the host's clock, as every file the program writes is.
        int64_t ms = pm::host().nowMs();
        struct timespec times[2];
        times[0].tv_sec = times[1].tv_sec = (time_t)(ms / 1000);
        times[0].tv_nsec = times[1].tv_nsec = (long)(ms % 1000) * 1000000L;
        ::futimens(fd, times);
        ok = fsync(fd) == 0;
    }
    if (close(fd) != 0) ok = false;
    if (ok) ok = ::rename(temporary.c_str(), target.c_str()) == 0;  // host paths here, not crt::rename
    if (!ok) {
        unlink(temporary.c_str());
        return false;
    }
    int dirFd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);  // the rename itself reaches the disk
        close(dirFd);
    }
    return true;
}
