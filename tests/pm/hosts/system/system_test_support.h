// system_test_support.h: what the tests of real program starts share: a temporary directory,
// environment variables set for one test, waiting for children as a host's loop does (poll the
// child event descriptor, then reap), a process's state from /proc, and argdump's reports.
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "hosts/system/children.h"

namespace systemtest {

namespace fs = std::filesystem;
using json = nlohmann::json;

// How long a test waits for a child of its own to end: far beyond what a small program takes.
constexpr int CHILD_TIMEOUT_MS = 20000;

struct TempDir {
    fs::path path;
    TempDir() {
        char t[] = "/tmp/pelorus_system_XXXXXX";
        path = ::mkdtemp(t);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
};

// Environment variables changed for one test and put back as they were.
class ScopedEnv {
public:
    ScopedEnv() = default;
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    ~ScopedEnv() {
        for (auto& [name, old] : saved_) {
            if (old) ::setenv(name.c_str(), old->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
    }
    void set(const std::string& name, const std::optional<std::string>& value) {
        if (!saved_.count(name)) {
            const char* old = std::getenv(name.c_str());
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) ::setenv(name.c_str(), value->c_str(), 1);
        else ::unsetenv(name.c_str());
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

// Waits, as a display host's loop does, until `done` holds: reap what has ended, then sleep in
// poll() on the child event descriptor until a child ends or the time is up. False on timeout.
inline bool WaitForChildren(const std::function<bool()>& done, int timeoutMs = CHILD_TIMEOUT_MS) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        pm::system::reapChildren();
        if (done()) return true;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd wake{pm::system::childEventFd(), POLLIN, 0};
        ::poll(&wake, 1, static_cast<int>(left.count()));
    }
}

// Waits until every child started here has been reaped.
inline bool WaitForAllChildren(int timeoutMs = CHILD_TIMEOUT_MS) {
    return WaitForChildren([] { return pm::system::watchedChildren() == 0; }, timeoutMs);
}

// The state letter of a process in /proc ('R', 'S', 'Z' ...), or 0 when there is no such process.
inline char ProcessState(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(in, stat)) return 0;
    size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() ? stat[close + 2] : '?';
}

// What argdump wrote, or null when it wrote nothing (yet).
inline json ReadReport(const fs::path& file) {
    std::ifstream in(file);
    if (!in) return nullptr;
    std::stringstream all;
    all << in.rdbuf();
    return json::parse(all.str(), nullptr, false);
}

inline void WriteFile(const fs::path& file, const std::string& text, fs::perms perms = fs::perms::owner_read |
                                                                                          fs::perms::owner_write) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    fs::permissions(file, perms);
}

}  // namespace systemtest
