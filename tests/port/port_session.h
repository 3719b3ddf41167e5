// port_session.h: spawns a program under the test port with pipes and talks to it one JSON line at a time.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

extern char** environ;

namespace porttest {

using json = nlohmann::json;

// One running program. Every read has a watchdog: a program that stops answering fails the
// test with what it wrote to stderr instead of hanging it.
class PortSession {
public:
    struct Options {
        std::vector<std::string> args;                           // after the binary
        std::vector<std::pair<std::string, std::string>> env;    // added to this process's environment
        int watchdogMs = 20000;
    };

    explicit PortSession(const std::string& binary) : PortSession(binary, Options{}) {}
    PortSession(const std::string& binary, Options options) : options_(std::move(options)) {
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) throw std::runtime_error("pipe failed");
        char errTemplate[] = "/tmp/port_session_stderr_XXXXXX";
        int errFd = ::mkstemp(errTemplate);
        if (errFd < 0) throw std::runtime_error("mkstemp failed");
        errPath_ = errTemplate;

        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, in[0], 0);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_adddup2(&fa, errFd, 2);
        for (int fd : {in[0], in[1], out[0], out[1], errFd}) posix_spawn_file_actions_addclose(&fa, fd);

        std::vector<std::string> argStore{binary};
        for (auto& a : options_.args) argStore.push_back(a);
        std::vector<char*> argv;
        for (auto& a : argStore) argv.push_back(a.data());
        argv.push_back(nullptr);
        // The options' variables replace the same names of this process's environment.
        std::vector<std::string> envStore;
        for (char** e = environ; *e; ++e) {
            std::string entry = *e;
            bool replaced = false;
            for (auto& [k, v] : options_.env) replaced = replaced || entry.rfind(k + "=", 0) == 0;
            if (!replaced) envStore.push_back(entry);
        }
        for (auto& [k, v] : options_.env) envStore.push_back(k + "=" + v);
        std::vector<char*> envp;
        for (auto& e : envStore) envp.push_back(e.data());
        envp.push_back(nullptr);

        // The program starts with the signals' default actions, whatever this process
        // ignores (SIGPIPE, below).
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigdefault(&attr, &defaults);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
        int rc = ::posix_spawn(&pid_, binary.c_str(), &fa, &attr, argv.data(), envp.data());
        posix_spawnattr_destroy(&attr);
        posix_spawn_file_actions_destroy(&fa);
        ::close(in[0]);
        ::close(out[1]);
        ::close(errFd);
        if (rc != 0) throw std::runtime_error("cannot start " + binary);
        toChild_ = in[1];
        fromChild_ = out[0];
        ::signal(SIGPIPE, SIG_IGN);  // a program that ended early must not kill the test
    }

    ~PortSession() {
        closeInput();
        if (pid_ > 0 && !exited_) {
            // Give it the watchdog's time to end on end of input, then stop it.
            if (!waitFor(options_.watchdogMs)) {
                ::kill(pid_, SIGKILL);
                int st;
                ::waitpid(pid_, &st, 0);
            }
        }
        if (fromChild_ >= 0) ::close(fromChild_);
        if (!errPath_.empty()) ::unlink(errPath_.c_str());
    }

    PortSession(const PortSession&) = delete;
    PortSession& operator=(const PortSession&) = delete;

    // Sends one request and returns its answer.
    json request(const json& req) {
        sendLine(req.dump());
        return readAnswer();
    }
    json request(const std::string& jsonText) { return request(json::parse(jsonText)); }
    json request(const char* jsonText) { return request(json::parse(jsonText)); }

    void sendLine(const std::string& line) { sendRaw(line + "\n"); }
    void sendRaw(const std::string& bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = ::write(toChild_, bytes.data() + done, bytes.size() - done);
            if (n <= 0) throw std::runtime_error("the program stopped reading its input\n" + stderrText());
            done += (size_t)n;
        }
    }

    // The next answer line, parsed; throws when none comes within the watchdog's time.
    json readAnswer() {
        std::string line = readLine();
        try {
            return json::parse(line);
        } catch (const json::exception&) {
            throw std::runtime_error("not a JSON answer: " + line);
        }
    }

    // The next line on stdout (without the newline); "" and eof() at the end.
    std::string readLine() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(options_.watchdogMs);
        for (;;) {
            size_t nl = buffer_.find('\n');
            if (nl != std::string::npos) {
                std::string line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return line;
            }
            if (eof_) {
                std::string rest = std::move(buffer_);
                buffer_.clear();
                return rest;
            }
            int left = (int)std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
            if (left <= 0) throw std::runtime_error("no answer within the watchdog's time\nstderr:\n" + stderrText());
            pollfd p{fromChild_, POLLIN, 0};
            int r = ::poll(&p, 1, left);
            if (r <= 0) continue;
            char buf[65536];
            ssize_t n = ::read(fromChild_, buf, sizeof buf);
            if (n <= 0) eof_ = true;
            else buffer_.append(buf, (size_t)n);
        }
    }

    bool eof() const { return eof_ && buffer_.empty(); }
    pid_t pid() const { return pid_; }

    void closeInput() {
        if (toChild_ >= 0) ::close(toChild_);
        toChild_ = -1;
    }

    // Closes the input and returns the exit status (-1 when it had to be killed or was signalled).
    int waitExit() {
        closeInput();
        if (exited_) return status_;
        if (!waitFor(options_.watchdogMs)) {
            ::kill(pid_, SIGKILL);
            int st;
            ::waitpid(pid_, &st, 0);
            exited_ = true;
            status_ = -1;
        }
        return status_;
    }

    std::string stderrText() const {
        std::ifstream f(errPath_);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }

private:
    bool waitFor(int ms) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            int st = 0;
            pid_t r = ::waitpid(pid_, &st, WNOHANG);
            if (r == pid_) {
                exited_ = true;
                status_ = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
                return true;
            }
            if (std::chrono::steady_clock::now() >= deadline) return false;
            // Drain output meanwhile so that a chatty program cannot block on a full pipe.
            pollfd p{fromChild_, POLLIN, 0};
            if (fromChild_ >= 0 && !eof_ && ::poll(&p, 1, 10) > 0) {
                char buf[65536];
                ssize_t n = ::read(fromChild_, buf, sizeof buf);
                if (n <= 0) eof_ = true;
                else buffer_.append(buf, (size_t)n);
            } else if (eof_) {
                ::poll(nullptr, 0, 5);
            }
        }
    }

    Options options_;
    pid_t pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
    std::string errPath_;
    std::string buffer_;
    bool eof_ = false;
    bool exited_ = false;
    int status_ = -1;
};

}  // namespace porttest
