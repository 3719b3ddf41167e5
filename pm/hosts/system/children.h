// children.h: the processes a real machine starts for the program: command lines split as the
// platform's C runtime splits them, host commands found along the PATH, processes spawned
// without a shell, and their ends reaped without blocking the program's one thread.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pm::system {

// The arguments of a parameter string, split as the platform's C runtime splits a program's
// command line into argv:
//   - blanks (spaces and tabs) separate arguments; blanks at either end make no argument;
//   - a double quote begins or ends a quoted part, inside which blanks are ordinary characters;
//     the quotes are not kept and a quoted part may sit inside an argument (a"b c"d is the one
//     argument ab cd); "" is an empty argument; a quote left open runs to the end;
//   - a backslash is an ordinary character except in a run of backslashes right before a double
//     quote: 2n backslashes and a quote give n backslashes, and the quote begins or ends a quoted
//     part; 2n+1 backslashes and a quote give n backslashes and a literal quote (\" is ");
//   - nothing else is special: ; | & < > $ ` ' * ? ( ) ~ stay as they are, for no shell ever
//     reads them.
std::vector<std::string> splitArguments(std::string_view parameters);

// The executable file a host command names: a name with a slash as it stands, any other name
// in the directories of this process's PATH in order (empty and relative entries are skipped,
// so the current directory is never searched by accident). Only an executable regular file
// counts; nothing when the command is not installed.
std::optional<std::string> findHostCommand(const std::string& name);

struct SpawnRequest {
    std::string file;               // host path of the file to run
    std::vector<std::string> argv;  // argv[0] first
    std::string directory;          // host directory to start in; empty: this process's
    // NAME=value entries put into this process's environment for the child (a name already there
    // takes the new value); the rest of the environment is inherited.
    std::vector<std::string> environment;
};

// Starts a process with posix_spawn, never through a shell: standard input from /dev/null,
// standard output onto this process's standard error (the program's standard output may be a
// protocol, as under the test port), standard error shared; in a session of its own, so that it
// outlives the bar and gets no signal meant for the bar's terminal; every signal at its default
// and none blocked; no descriptor inherited beyond the three. The child is watched until it ends
// (reapChildren); `onEnd` then gets its wait status. Returns 0 with the process id, or the errno
// of the failure (ENOENT, EACCES, ENOEXEC ...), with no child left behind.
int spawnProcess(const SpawnRequest& request, pid_t& pid, std::function<void(pid_t, int status)> onEnd = nullptr);

// Children that end. A SIGCHLD handler (installed at the first call of either function, chaining
// to a handler installed before) writes a byte into a pipe whose reading end is childEventFd():
// non-blocking and close-on-exec, for a host's wait to poll beside its display connection. When
// it is readable, the host calls reapChildren(), which empties the pipe and reaps every watched
// child that has ended, never blocking, then calls each one's onEnd; it returns how many ended.
// Only children started by spawnProcess are waited for (never waitpid(-1): other parts of the
// process wait for their own). A wait that sleeps in poll() sees EINTR when a child ends, and
// the handler uses SA_RESTART, so other reads go on. A host that does not watch the descriptor
// leaves no child for long: the session host reaps at each of its calls too.
int childEventFd();
int reapChildren();
// The children started here that have not been reaped yet.
size_t watchedChildren();

}  // namespace pm::system
