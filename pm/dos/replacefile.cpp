// replacefile.cpp: replacing a whole file safely: temporary file, flush, rename, directory flush;
// stale temporary files of earlier writers are removed, and a read-only directory falls back to
// writing the file in place.
#include "pm/pmcrt.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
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

std::string BaseName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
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

// Stamped with the host's clock, as every file the program writes is.
void StampWithHostClock(int fd) {
    int64_t ms = pm::host().nowMs();
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = (time_t)(ms / 1000);
    times[0].tv_nsec = times[1].tv_nsec = (long)(ms % 1000) * 1000000L;
    ::futimens(fd, times);
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Temporary files are named "<file>.tmp<pid>.<n>": the writer's process id and a counter.
// Their writer holds an exclusive lock (flock) on the file from creating it to renaming it.
const char* const TEMPORARY_MARK = ".tmp";

std::string TemporaryName(const std::string& target, unsigned counter) {
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, "%s%ld.%u", TEMPORARY_MARK, static_cast<long>(getpid()), counter);
    return target + suffix;
}

// The process id in `entry` when it is a temporary file of `base` ("<base>.tmp<pid>.<n>").
std::optional<pid_t> TemporaryWriter(const std::string& entry, const std::string& base) {
    std::string prefix = base + TEMPORARY_MARK;
    if (entry.size() <= prefix.size() || entry.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    size_t at = prefix.size();
    long long pid = 0;
    size_t digits = 0;
    while (at < entry.size() && entry[at] >= '0' && entry[at] <= '9' && digits < 11) {
        pid = pid * 10 + (entry[at++] - '0');
        ++digits;
    }
    if (digits == 0 || pid < 1 || pid > INT_MAX || at >= entry.size() || entry[at++] != '.') return std::nullopt;
    size_t counterDigits = 0;
    while (at < entry.size() && entry[at] >= '0' && entry[at] <= '9') {
        ++at;
        ++counterDigits;
    }
    if (counterDigits == 0 || counterDigits > 10 || at != entry.size()) return std::nullopt;
    return static_cast<pid_t>(pid);
}

bool ProcessExists(pid_t pid) { return kill(pid, 0) == 0 || errno == EPERM; }

// Removes the temporary files of `base` in `directory` whose writer is gone: a save killed
// between writing its temporary file and renaming it leaves one behind, and nothing else would
// ever remove it. A writer is gone when no process of that id exists on this machine (our own
// id counts as gone: this process writes one file at a time, and not this one now) and nobody
// holds the writer's lock. Both must agree, so that neither a process id reused by another
// program nor a writer whose id means nothing here (another pid namespace, another machine on
// a shared directory) costs a live writer its file.
void RemoveStaleTemporaries(const std::string& directory, const std::string& base) {
    DIR* dir = opendir(directory.c_str());
    if (!dir) return;
    int dirFd = dirfd(dir);
    while (struct dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        std::optional<pid_t> writer = TemporaryWriter(name, base);
        if (!writer) continue;
        if (*writer != getpid() && ProcessExists(*writer)) continue;
        struct stat seen;
        if (fstatat(dirFd, name, &seen, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(seen.st_mode)) continue;
        int fd = openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat opened;
        if (fstat(fd, &opened) == 0 && SameFile(opened, seen) && flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // Still the file under that name, now that it is held: then nobody writes it.
            struct stat now;
            if (fstatat(dirFd, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(now, opened)) unlinkat(dirFd, name, 0);
        }
        close(fd);
    }
    closedir(dir);
}

// Creates a temporary file of our own beside `target`, locked; -1 with errno on failure.
int CreateTemporary(const std::string& target, std::string& temporary) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = TemporaryName(target, counter++);
        // O_EXCL, so that nothing already there is reused; private while it is written, since
        // the old file may hold what others must not read.
        int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return -1;
        }
        // Between creating and locking, another writer's clean-up may have taken the file for a
        // stale one; then it is no longer ours under that name, and another name is tried.
        struct stat opened, named;
        if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &opened) == 0 &&
            lstat(temporary.c_str(), &named) == 0 && SameFile(opened, named))
            return fd;
        close(fd);
    }
    errno = EEXIST;
    return -1;
}

// The owner and permissions the new file gets: those of `like`. Keeping the owner needs the
// right to give files away; without it the file is ours, with those permissions, which is all
// a user's own save can do.
bool TakePermissions(int fd, const struct stat& like) {
    if (fchown(fd, like.st_uid, like.st_gid) != 0) errno = 0;
    return fchmod(fd, like.st_mode & 07777) == 0;
}

// The fallback for a directory that takes no new file while the file itself may be written
// (a read-only directory holding a writable file): the file is rewritten in place. This is not
// atomic as the rename is: a crash or a kill during the write leaves old and new text mixed, so
// it is used only when the safe replace cannot be. Room for the new text is reserved first, so
// that a full disk fails before anything has changed; the file is then written from its start,
// cut to the new length and flushed to disk.
bool WriteInPlace(const std::string& target, const struct stat& old, const std::string& data,
                  const struct stat* like) {
    int fd = open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat opened;
    bool ok = fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && SameFile(opened, old);
    if (ok && !data.empty() && fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(data.size())) != 0)
        ok = errno == EOPNOTSUPP || errno == ENOSYS;  // a file system without reservations: write anyway
    size_t done = 0;
    while (ok && done < data.size()) {
        ssize_t n = pwrite(fd, data.data() + done, data.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else done += static_cast<size_t>(n);
    }
    if (ok) ok = ftruncate(fd, static_cast<off_t>(data.size())) == 0;
    if (ok && like) ok = TakePermissions(fd, *like);
    if (ok) {
        StampWithHostClock(fd);
        ok = fsync(fd) == 0;
    }
    if (close(fd) != 0) ok = false;
    return ok;
}

bool Replace(const char* platformPath, const std::string& data, const char* permissionsOf) {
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

    struct stat likeStat;
    const struct stat* like = nullptr;
    if (permissionsOf) {
        std::optional<std::string> likePath = pm::dos::hostPathFor(permissionsOf, false);
        if (likePath && stat(likePath->c_str(), &likeStat) == 0) like = &likeStat;
    }

    RemoveStaleTemporaries(directory, BaseName(target));

    std::string temporary;
    int fd = CreateTemporary(target, temporary);
    if (fd < 0) {
        if (exists && (errno == EACCES || errno == EPERM)) return WriteInPlace(target, old, data, like);
        return false;
    }

    bool ok = WriteAll(fd, data);
    if (ok && like) {
        ok = TakePermissions(fd, *like);
    } else if (ok && exists) {
        ok = TakePermissions(fd, old);
    } else if (ok) {
        // A new file gets what creating it directly would have given it.
        mode_t mask = umask(0);
        umask(mask);
        ok = fchmod(fd, 0666 & ~mask) == 0;
    }
    if (ok) {
        StampWithHostClock(fd);
        ok = fsync(fd) == 0;
    }
    // The rename happens while the lock is held, so that no clean-up takes the file for stale.
    if (ok) ok = ::rename(temporary.c_str(), target.c_str()) == 0;  // host paths here, not crt::rename
    if (!ok) unlink(temporary.c_str());
    close(fd);  // everything is on the disk already (fsync above)
    if (!ok) return false;
    int dirFd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);  // the rename itself reaches the disk
        close(dirFd);
    }
    return true;
}

}  // namespace

bool crt::replaceFile(const char* platformPath, const std::string& data) { return Replace(platformPath, data, nullptr); }

bool crt::replaceFile(const char* platformPath, const std::string& data, const char* permissionsOf) {
    return Replace(platformPath, data, permissionsOf);
}
