// cups_server.h: a private CUPS scheduler for tests. It keeps everything (configuration, spool,
// state, cache, logs) under a temporary directory of its own, listens on a free loopback port
// only, and prints to file:/dev/null. Jobs are submitted with lp; the server's own view of jobs
// and printers is read back over IPP. The scheduler ends with the test process.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cups/cups.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace cupstest {

struct QueueSpec {
    std::string name;
    std::string info;
    bool stopped = false;    // printer-state stopped: its jobs stay queued
    bool accepting = true;
    bool locked = false;     // holding, releasing, pausing and cancelling need a password
};

// Polls `done` until it holds or `ms` have passed; true when it held.
inline bool WaitUntil(const std::function<bool()>& done, int ms = 10000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        ::poll(nullptr, 0, 10);
    }
}

// A loopback port nothing listens on at the moment of asking.
inline int FreePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

class CupsServer {
public:
    explicit CupsServer(std::vector<QueueSpec> queues) : queues_(std::move(queues)) {}
    ~CupsServer() {
        stop();
        if (!base_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(base_, ec);
        }
    }
    CupsServer(const CupsServer&) = delete;
    CupsServer& operator=(const CupsServer&) = delete;

    // The next job id the fresh server hands out (0: its own default).
    void setFirstJobId(int id) { firstJobId_ = id; }

    // Starts the scheduler; false with the reason when it cannot start here.
    bool start(std::string* why) {
        std::string cupsd = FindProgram("cupsd", {"/usr/sbin/cupsd", "/usr/local/sbin/cupsd"});
        if (cupsd.empty()) return Fail(why, "no cupsd installed");
        if (FindProgram("lp", {"/usr/bin/lp"}).empty()) return Fail(why, "no lp installed");
        if (!MakeDirectories(why)) return false;
        // Another process may take the port between asking and binding: try a few.
        for (int attempt = 0; attempt < 3; ++attempt) {
            port_ = FreePort();
            if (port_ == 0) return Fail(why, "no free loopback port");
            WriteConfiguration();
            if (Launch(cupsd, why)) return true;
        }
        return false;
    }

    // Ends the scheduler (and waits for it).
    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        bool ended = WaitUntil([&] {
            int st;
            return ::waitpid(pid_, &st, WNOHANG) == pid_;
        });
        if (!ended) {
            ::kill(pid_, SIGKILL);
            int st;
            ::waitpid(pid_, &st, 0);
        }
        pid_ = -1;
    }

    bool running() const { return pid_ > 0; }
    int port() const { return port_; }
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
    const std::vector<QueueSpec>& queues() const { return queues_; }

    // The environment of a client of this server (lp, pelorus): its address, and a client
    // configuration of its own, so that the machine's client.conf and lpoptions play no part.
    std::vector<std::pair<std::string, std::string>> clientEnv() const {
        return {{"CUPS_SERVER", address()}, {"CUPS_SERVERROOT", base_ + "/client"}, {"HOME", base_ + "/home"}};
    }

    // Runs a CUPS client program against this server; its exit status, and what it printed.
    int run(const std::vector<std::string>& argv, std::string* output = nullptr) const {
        std::string outPath = base_ + "/log/client.out";
        // cupsenable and its kind live in sbin, which a user's PATH often leaves out.
        const std::string program = FindProgram(argv[0], {"/usr/sbin/" + argv[0], "/usr/bin/" + argv[0]});
        if (program.empty()) {
            if (output) *output = "no " + argv[0] + " installed";
            return 127;
        }
        pid_t pid = ::fork();
        if (pid == 0) {
            for (const auto& [name, value] : clientEnv()) ::setenv(name.c_str(), value.c_str(), 1);
            int fd = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd >= 0) {
                ::dup2(fd, 1);
                ::dup2(fd, 2);
            }
            std::vector<char*> args;
            for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            ::execv(program.c_str(), args.data());
            ::_exit(127);
        }
        int st = 0;
        ::waitpid(pid, &st, 0);
        if (output) *output = ReadFile(outPath);
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }

    // Submits a small text file to `queue` with lp, held when asked; the job id, 0 on failure
    // (with lp's words in `error`).
    int submit(const std::string& queue, const std::string& title, bool held = false, std::string* error = nullptr) const {
        std::vector<std::string> argv{"lp", "-d", queue, "-t", title};
        if (held) argv.insert(argv.end(), {"-H", "hold"});
        argv.push_back(base_ + "/page.txt");
        std::string out;
        int rc = run(argv, &out);
        // "request id is QUEUE-12 (1 file(s))"
        size_t at = out.find("request id is " + queue + "-");
        if (rc != 0 || at == std::string::npos) {
            if (error) *error = out;
            return 0;
        }
        return std::atoi(out.c_str() + at + 14 + queue.size() + 1);
    }

    // A job's state as the server has it; 0 when it knows no such job.
    int jobState(int job) const {
        return IntAttribute(IPP_OP_GET_JOB_ATTRIBUTES, "/jobs/" + std::to_string(job), "job-uri", "job-state");
    }
    // A queue's printer-state (3 idle, 4 processing, 5 stopped); 0 when there is no such queue.
    int printerState(const std::string& queue) const {
        return IntAttribute(IPP_OP_GET_PRINTER_ATTRIBUTES, "/printers/" + queue, "printer-uri", "printer-state");
    }

    // Every queue as configured again, and no jobs.
    bool reset(std::string* why) const {
        std::string out;
        if (run({"cancel", "-a", "-x"}, &out) != 0) return Fail(why, "cancel -a -x: " + out);
        for (const QueueSpec& q : queues_) {
            // A locked queue is never paused or resumed (and its tools would ask for a password).
            if (!q.locked && run({q.stopped ? "cupsdisable" : "cupsenable", q.name}, &out) != 0)
                return Fail(why, "cupsenable/cupsdisable " + q.name + ": " + out);
            if (run({q.accepting ? "cupsaccept" : "cupsreject", q.name}, &out) != 0)
                return Fail(why, "cupsaccept/cupsreject " + q.name + ": " + out);
        }
        return true;
    }

    std::string errorLog() const { return ReadFile(base_ + "/log/error_log") + ReadFile(base_ + "/log/cupsd.out"); }

private:
    static bool Fail(std::string* why, const std::string& text) {
        if (why) *why = text;
        return false;
    }

    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }

    static std::string FindProgram(const std::string& name, const std::vector<std::string>& places) {
        if (const char* path = std::getenv("PATH")) {
            std::stringstream dirs(path);
            std::string dir;
            while (std::getline(dirs, dir, ':'))
                if (!dir.empty() && ::access((dir + "/" + name).c_str(), X_OK) == 0) return dir + "/" + name;
        }
        for (const std::string& p : places)
            if (::access(p.c_str(), X_OK) == 0) return p;
        return "";
    }

    bool MakeDirectories(std::string* why) {
        if (!base_.empty()) return true;
        char t[] = "/tmp/pelorus_cupsd_XXXXXX";
        if (::mkdtemp(t) == nullptr) return Fail(why, "mkdtemp failed");
        base_ = t;
        // The scheduler's filters run as its unprivileged user and read the spool through here.
        ::chmod(base_.c_str(), 0755);
        for (const char* d : {"spool", "spool/temp", "log", "cache", "state", "client", "home"})
            std::filesystem::create_directories(base_ + "/" + d);
        std::ofstream(base_ + "/page.txt") << "A page for the spooler tests.\n";
        return true;
    }

    void WriteConfiguration() const {
        std::ofstream conf(base_ + "/cupsd.conf");
        conf << "Listen 127.0.0.1:" << port_ << "\n"
             << "Browsing No\nBrowseLocalProtocols none\nWebInterface No\nLogLevel warn\nMaxLogSize 0\n"
             << "DefaultAuthType Basic\n"
             // Anyone may do anything, except on a locked queue.
             << "<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n"
             << "<Policy locked>\n<Limit Pause-Printer Resume-Printer Hold-Job Release-Job Cancel-Job>\n"
             << "AuthType Basic\nRequire user @SYSTEM\nOrder deny,allow\n</Limit>\n"
             << "<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n";
        // As root the scheduler runs its filters as an unprivileged user; as anyone else it
        // runs them as itself.
        std::string userName, groupName;
        if (::geteuid() == 0) {
            userName = ::getpwnam("lp") ? "lp" : "nobody";
            groupName = ::getgrnam("lp") ? "lp" : "nogroup";
        } else {
            const struct passwd* pw = ::getpwuid(::geteuid());
            const struct group* gr = ::getgrgid(::getegid());
            userName = pw ? pw->pw_name : std::to_string(::geteuid());
            groupName = gr ? gr->gr_name : std::to_string(::getegid());
        }
        std::ofstream files(base_ + "/cups-files.conf");
        files << "ServerRoot " << base_ << "\nStateDir " << base_ << "/state\nCacheDir " << base_ << "/cache\n"
              << "RequestRoot " << base_ << "/spool\nTempDir " << base_ << "/spool/temp\n"
              << "AccessLog " << base_ << "/log/access_log\nErrorLog " << base_ << "/log/error_log\n"
              << "PageLog " << base_ << "/log/page_log\nPrintcap " << base_ << "/printcap\n"
              << "ServerBin /usr/lib/cups\nDataDir /usr/share/cups\nFileDevice Yes\n"
              << "User " << userName << "\nGroup " << groupName << "\n";
        std::ofstream printers(base_ + "/printers.conf");
        for (const QueueSpec& q : queues_) {
            printers << "<Printer " << q.name << ">\n";
            if (!q.info.empty()) printers << "Info " << q.info << "\n";
            printers << "DeviceURI file:/dev/null\nState " << (q.stopped ? "Stopped" : "Idle") << "\n"
                     << "Accepting " << (q.accepting ? "Yes" : "No") << "\nShared No\nErrorPolicy abort-job\n";
            if (q.locked) printers << "OpPolicy locked\n";
            printers << "</Printer>\n";
        }
        if (firstJobId_ > 0) std::ofstream(base_ + "/cache/job.cache") << "NextJobId " << firstJobId_ << "\n";
    }

    bool Launch(const std::string& cupsd, std::string* why) {
        std::string conf = base_ + "/cupsd.conf", files = base_ + "/cups-files.conf", out = base_ + "/log/cupsd.out";
        pid_t parent = ::getpid();
        pid_ = ::fork();
        if (pid_ < 0) return Fail(why, "fork failed");
        if (pid_ == 0) {
            // The scheduler goes when the test process goes, however it ends.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (::getppid() != parent) ::_exit(1);
            int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            if (fd >= 0) {
                ::dup2(fd, 1);
                ::dup2(fd, 2);
            }
            ::execl(cupsd.c_str(), "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        bool ended = false;
        bool listening = WaitUntil([&] {
            int st;
            if (::waitpid(pid_, &st, WNOHANG) == pid_) {
                ended = true;
                return true;
            }
            return Connects(port_);
        });
        if (ended || !listening) {
            if (!ended) {
                ::kill(pid_, SIGKILL);
                int st;
                ::waitpid(pid_, &st, 0);
            }
            pid_ = -1;
            return Fail(why, "cupsd did not start:\n" + errorLog());
        }
        return true;
    }

    static bool Connects(int port) {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(port));
        bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(fd);
        return ok;
    }

    int IntAttribute(ipp_op_t op, const std::string& resource, const char* uriName, const char* attribute) const {
        http_t* http = httpConnect2("127.0.0.1", port_, nullptr, AF_INET, HTTP_ENCRYPTION_IF_REQUESTED, 1, 5000, nullptr);
        if (http == nullptr) return 0;
        ipp_t* request = ippNewRequest(op);
        char uri[HTTP_MAX_URI];
        httpAssembleURI(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", port_, resource.c_str());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, uriName, nullptr, uri);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, attribute);
        ipp_t* response = cupsDoRequest(http, request, "/");
        int value = 0;
        if (response != nullptr && ippGetStatusCode(response) <= IPP_STATUS_OK_EVENTS_COMPLETE) {
            if (ipp_attribute_t* a = ippFindAttribute(response, attribute, IPP_TAG_ENUM)) value = ippGetInteger(a, 0);
        }
        ippDelete(response);
        httpClose(http);
        return value;
    }

    std::vector<QueueSpec> queues_;
    std::string base_;
    int port_ = 0;
    int firstJobId_ = 0;
    pid_t pid_ = -1;
};

}  // namespace cupstest
