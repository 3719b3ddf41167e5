// host_files.h: whole files on the host side of a mapped drive, for tests that prepare or read them.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace testfiles {

inline void WriteHostFile(const std::string& hostPath, const std::string& bytes) {
    std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string ReadHostFile(const std::string& hostPath) {
    std::ifstream in(hostPath, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// What InUnprivilegedChild reports when a root process cannot give up its rights (a user
// namespace without that id): the test cannot be made, and is skipped.
constexpr const char* NO_UNPRIVILEGED_USER = "cannot drop privileges";

// Runs `check` in a child process for which file permissions bind as they do for a user: a
// test process running as root gives its child the ids of "nobody" (65534), which therefore
// needs search rights on the directories involved. Returns what `check` returned (empty when
// all was well), or how the child ended otherwise.
inline std::string InUnprivilegedChild(const std::function<std::string()>& check) {
    int report[2];
    if (::pipe(report) != 0) return "pipe failed";
    pid_t child = ::fork();
    if (child < 0) return "fork failed";
    if (child == 0) {
        ::close(report[0]);
        std::string text;
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            text = NO_UNPRIVILEGED_USER;
        else
            text = check();
        size_t done = 0;
        while (done < text.size()) {
            ssize_t n = ::write(report[1], text.data() + done, text.size() - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        ::_exit(0);  // no exit handlers of the test process run twice
    }
    ::close(report[1]);
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(report[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
    ::close(report[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) text += " (the child ended abnormally)";
    return text;
}

}  // namespace testfiles
