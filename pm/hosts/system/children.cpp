// children.cpp: splitting command lines, finding host commands, spawning processes and reaping
// them through a self-pipe that a host's wait can watch.
#include "hosts/system/children.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>

extern char** environ;

namespace pm::system {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool isExecutableFile(const std::string& path) {
    struct stat sb;
    return ::stat(path.c_str(), &sb) == 0 && S_ISREG(sb.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The self-pipe's writing end, for the signal handler; -1 until the pipe exists.
std::atomic<int> wakeFd{-1};
// The SIGCHLD action found when ours was installed, called after ours (set before ours is).
struct sigaction previousAction;

void onChildSignal(int sig, siginfo_t* info, void* context) {
    int saved = errno;
    int fd = wakeFd.load(std::memory_order_relaxed);
    if (fd >= 0) {
        // A full pipe already holds a wake-up: the byte is not needed then.
        char byte = 1;
        ssize_t written = ::write(fd, &byte, 1);
        (void)written;
    }
    if (previousAction.sa_flags & SA_SIGINFO) {
        if (previousAction.sa_sigaction) previousAction.sa_sigaction(sig, info, context);
    } else if (previousAction.sa_handler != SIG_DFL && previousAction.sa_handler != SIG_IGN) {
        previousAction.sa_handler(sig);
    }
    errno = saved;
}

struct Reaper {
    int readFd = -1;
    std::map<pid_t, std::function<void(pid_t, int)>> watched;
};

// Made once per process: the pipe, then the handler (a SIGCHLD that was ignored, which would
// let the system reap children before we see their status, is handled from now on).
Reaper& reaper() {
    static Reaper* r = [] {
        auto* made = new Reaper();
        int fds[2];
        if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
            made->readFd = fds[0];
            wakeFd.store(fds[1]);
        }
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        action.sa_sigaction = onChildSignal;
        action.sa_flags = SA_SIGINFO | SA_RESTART | SA_NOCLDSTOP;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGCHLD, &action, &previousAction);
        return made;
    }();
    return *r;
}

// This process's environment with the entries given put in (same name: the new value).
std::vector<std::string> childEnvironment(const std::vector<std::string>& entries) {
    std::vector<std::string> out;
    for (char** e = environ; e && *e; ++e) out.emplace_back(*e);
    for (const std::string& entry : entries) {
        size_t eq = entry.find('=');
        if (eq == std::string::npos || eq == 0) continue;
        bool replaced = false;
        for (std::string& have : out) {
            if (have.size() > eq && have.compare(0, eq + 1, entry, 0, eq + 1) == 0) {
                have = entry;
                replaced = true;
                break;
            }
        }
        if (!replaced) out.push_back(entry);
    }
    return out;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

}  // namespace

std::vector<std::string> splitArguments(std::string_view s) {
    std::vector<std::string> out;
    size_t i = 0;
    const size_t n = s.size();
    for (;;) {
        while (i < n && isBlank(s[i])) ++i;
        if (i >= n) break;
        std::string arg;
        bool quoted = false;
        while (i < n) {
            char c = s[i];
            if (c == '\\') {
                size_t run = 0;
                while (i < n && s[i] == '\\') {
                    ++run;
                    ++i;
                }
                if (i < n && s[i] == '"') {
                    arg.append(run / 2, '\\');
                    if (run % 2 == 1) {
                        arg += '"';
                        ++i;
                    }
                    // An even run leaves the quote to begin or end a quoted part.
                } else {
                    arg.append(run, '\\');
                }
                continue;
            }
            if (c == '"') {
                quoted = !quoted;
                ++i;
                continue;
            }
            if (!quoted && isBlank(c)) break;
            arg += c;
            ++i;
        }
        out.push_back(std::move(arg));
    }
    return out;
}

std::optional<std::string> findHostCommand(const std::string& name) {
    if (name.empty()) return std::nullopt;
    if (name.find('/') != std::string::npos) {
        if (isExecutableFile(name)) return name;
        return std::nullopt;
    }
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t pos = 0;
    while (pos <= dirs.size()) {
        size_t end = dirs.find(':', pos);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(pos, end - pos);
        pos = end + 1;
        if (dir.empty() || dir[0] != '/') continue;
        std::string candidate = dir.back() == '/' ? dir + name : dir + "/" + name;
        if (isExecutableFile(candidate)) return candidate;
    }
    return std::nullopt;
}

int spawnProcess(const SpawnRequest& request, pid_t& pid, std::function<void(pid_t, int)> onEnd) {
    // The handler first, so that a child that ends at once is noticed.
    Reaper& r = reaper();
    if (request.file.empty() || request.argv.empty()) return EINVAL;
    std::vector<std::string> args = request.argv;
    std::vector<std::string> env = childEnvironment(request.environment);
    std::vector<char*> argv = pointers(args);
    std::vector<char*> envp = pointers(env);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (::fcntl(2, F_GETFD) != -1)
        posix_spawn_file_actions_adddup2(&actions, 2, 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (!request.directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, request.directory.c_str());
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    sigset_t all;
    sigfillset(&all);
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);

    pid_t child = 0;
    int rc = ::posix_spawn(&child, request.file.c_str(), &actions, &attr, argv.data(), envp.data());
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return rc;
    pid = child;
    r.watched[child] = std::move(onEnd);
    return 0;
}

int childEventFd() { return reaper().readFd; }

int reapChildren() {
    Reaper& r = reaper();
    char drain[64];
    while (r.readFd >= 0 && ::read(r.readFd, drain, sizeof drain) > 0) {
    }
    std::vector<std::pair<pid_t, std::function<void(pid_t, int)>>> ended;
    std::vector<int> statuses;
    for (auto it = r.watched.begin(); it != r.watched.end();) {
        int status = 0;
        pid_t got = ::waitpid(it->first, &status, WNOHANG);
        // ECHILD: somebody reaped it already; it has ended all the same (status unknown: -1).
        if (got == it->first || (got < 0 && errno == ECHILD)) {
            ended.emplace_back(it->first, std::move(it->second));
            statuses.push_back(got < 0 ? -1 : status);
            it = r.watched.erase(it);
        } else {
            ++it;
        }
    }
    // Called once the table is consistent: a callback may start another child.
    for (size_t i = 0; i < ended.size(); ++i)
        if (ended[i].second) ended[i].second(ended[i].first, statuses[i]);
    return static_cast<int>(ended.size());
}

size_t watchedChildren() { return reaper().watched.size(); }

}  // namespace pm::system
