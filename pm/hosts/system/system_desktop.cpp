// system_desktop.cpp: shutting a real machine down with its configured command.
#include "hosts/system/system_desktop.h"

#include <poll.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

#include "hosts/system/children.h"

namespace pm::system {

// Runs the configured command as a child process and turns its end, or the lack of one within the
// wait, into a ShutdownOutcome. The command's file is found first, then spawned with a callback
// that records the wait status. The loop alternates reapChildren, which fires that callback, with
// a poll on childEventFd. The process-wide host at the end gets its command and source from
// setupDesktopMachine through setSettings.
ShutdownOutcome runShutdownCommand(const std::vector<std::string>& command, const std::string& source,
                                   int waitMs) {
    const char* where = source.empty() ? SETTINGS_FILE_NAME_IN_GENERAL : source.c_str();
    if (command.empty()) {
        std::fprintf(stderr, "pelorus: shutdown is not configured: set \"shutdown = COMMAND\" in %s\n", where);
        return ShutdownOutcome::NotConfigured;
    }
    auto file = findHostCommand(command[0]);
    if (!file) {
        std::fprintf(stderr, "pelorus: the shutdown command \"%s\" is not installed (%s)\n", command[0].c_str(), where);
        return ShutdownOutcome::NotInstalled;
    }
    struct End {
        bool ended = false;
        int status = 0;
    };
    // Shared with the reaper, which may call back after this wait has given up.
    auto end = std::make_shared<End>();
    SpawnRequest request;
    request.file = *file;
    request.argv = command;
    pid_t pid = 0;
    int rc = spawnProcess(request, pid, [end](pid_t, int status) {
        end->ended = true;
        end->status = status;
    });
    if (rc != 0) {
        std::fprintf(stderr, "pelorus: cannot start the shutdown command %s: %s\n", file->c_str(), std::strerror(rc));
        return ShutdownOutcome::Failed;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        // Reaping comes before the deadline check, so a command that has already ended is judged
        // by its status even when no time is left.
        reapChildren();
        if (end->ended) break;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return ShutdownOutcome::GoingDown;  // still at work: the shutdown is under way
        // The end of any watched child, or a signal, can wake this early, so the poll's result is
        // not used and the time left is worked out afresh: woken after 2000 of 5000 ms, the next
        // wait is at most 3000.
        pollfd wake{childEventFd(), POLLIN, 0};
        ::poll(&wake, 1, static_cast<int>(left.count()));
    }
    if (WIFEXITED(end->status) && WEXITSTATUS(end->status) == 0) return ShutdownOutcome::GoingDown;
    // The exit status has meaning only after a normal exit; a command killed by a signal takes the
    // else branch.
    if (WIFEXITED(end->status))
        std::fprintf(stderr, "pelorus: the shutdown command %s ended with status %d\n", file->c_str(),
                     WEXITSTATUS(end->status));
    else
        std::fprintf(stderr, "pelorus: the shutdown command %s did not end normally\n", file->c_str());
    return ShutdownOutcome::Failed;
}

SystemDesktopHost& systemDesktopHost() {
    // Never deleted, so references to it stay valid even while static objects are destroyed at
    // exit.
    static SystemDesktopHost* d = new SystemDesktopHost();
    return *d;
}

}  // namespace pm::system
