// port.cpp: the test port's request loop: phases, settling, busy detection, answers, and the host it drives.
#include "hosts/headless/port/port.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <ext/stdio_filebuf.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "hosts/headless/headless_desktop.h"
#include "hosts/headless/headless_host.h"
#include "hosts/headless/headless_sessions.h"
#include "hosts/headless/headless_spooler.h"
#include "hosts/headless/port/names.h"
#include "hosts/headless/port/port_internal.h"
#include "pm/desktophost.h"
#include "pm/drives.h"
#include "pm/inspect.h"
#include "pm/sessionhost.h"
#include "pm/spoolerhost.h"
#include "pm/pmwin.h"
#include "pm/spoolerhost.h"
#include "pm/world.h"

namespace pm::port {

namespace {

constexpr size_t maxLineBytes = 1u << 20;      // a request line holds at most 1 MiB
constexpr int maxNesting = 64;                  // arrays and objects in a request, itself included
constexpr uint64_t busyDispatchLimit = 10000;   // dispatches without settling before "busy"
constexpr int quitRepostLimit = 100;            // WM_QUIT posts at end of input before giving up
const char* const defaultProgramPath = "C:\\PELORUS\\PELORUS.EXE";

struct Command {
    Kind kind;
    Phase phase;
    Handler handler;
};

std::map<std::string, Command>& registry() {
    static std::map<std::string, Command> r;
    return r;
}

enum class Stage { Setup, Running, Ended };

// A request whose answer waits for the program to settle (an action, `start`, `quit`).
struct Open {
    json id;             // null when the request had none
    json fields = json::object();
    bool answered = false;
    bool quiet = false;  // end of input: nobody waits for an answer
    bool quit = false;
    bool quitPosted = false;  // WM_QUIT is in the queue (a full queue refuses it for a while)
    int64_t advanceTarget = -1;
    std::function<bool()> step;  // more input to give once the program has settled
    uint64_t dispatches = 0;
};

// Reads one line of at most maxLineBytes; longer lines are consumed and reported as such.
// NotYet: a source that reads only what has arrived has no whole line yet.
enum class LineResult { Line, TooLong, End, NotYet };

class LineSource {
public:
    virtual ~LineSource() = default;
    virtual LineResult next(std::string& line) = 0;
};

// Requests from a stream, waiting for each line (the headless host: the program waits with the
// port, its clock standing still).
class StreamLines : public LineSource {
public:
    explicit StreamLines(std::istream& in) : in_(in) {}
    LineResult next(std::string& line) override {
        line.clear();
        bool tooLong = false;
        int c;
        bool any = false;
        while ((c = in_.get()) != EOF) {
            any = true;
            if (c == '\n') break;
            if (line.size() >= maxLineBytes) {
                tooLong = true;
                continue;
            }
            line.push_back((char)c);
        }
        if (c == EOF && !any) return LineResult::End;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return tooLong ? LineResult::TooLong : LineResult::Line;
    }

private:
    std::istream& in_;
};

// Requests from a descriptor, read as they arrive while the program runs on a display (the host
// wakes when the descriptor can be read), and waited for while nothing runs.
class DescriptorLines : public LineSource {
public:
    explicit DescriptorLines(int fd) : fd_(fd) {}
    // Waiting for the next line (before start and after the end) or only taking what has come.
    void setWaiting(bool waiting) { waiting_ = waiting; }
    // Takes in what can be read now without waiting.
    void takeAvailable() { readOnce(false); }
    LineResult next(std::string& line) override {
        for (;;) {
            size_t nl = buf_.find('\n');
            if (nl != std::string::npos) {
                line.assign(buf_, 0, nl);
                buf_.erase(0, nl + 1);
                return finish(line);
            }
            if (eof_) {
                if (buf_.empty() && !discarding_) return LineResult::End;
                line.swap(buf_);
                buf_.clear();
                return finish(line);
            }
            if (buf_.size() > maxLineBytes) {
                // Too long already: the rest of the line is read and thrown away.
                discarding_ = true;
                buf_.clear();
            }
            if (!waiting_ && !readable()) return LineResult::NotYet;
            readOnce(true);
        }
    }

private:
    LineResult finish(std::string& line) {
        bool tooLong = discarding_ || line.size() > maxLineBytes;
        discarding_ = false;
        if (tooLong) {
            line.clear();
            return LineResult::TooLong;
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return LineResult::Line;
    }
    bool readable() {
        pollfd p{fd_, POLLIN, 0};
        return ::poll(&p, 1, 0) > 0;
    }
    void readOnce(bool wait) {
        if (eof_ || (!wait && !readable())) return;
        char chunk[65536];
        ssize_t n;
        do n = ::read(fd_, chunk, sizeof chunk);
        while (n < 0 && errno == EINTR);
        if (n <= 0) {
            eof_ = true;
            return;
        }
        // Of an overlong line only the end is kept: whether a newline came.
        if (discarding_) {
            const char* nl = static_cast<const char*>(std::memchr(chunk, '\n', (size_t)n));
            if (!nl) return;
            buf_.assign(nl, (size_t)(chunk + n - nl));
            buf_.insert(0, 1, 'x');  // stands for the dropped part, so the line counts as too long
            return;
        }
        buf_.append(chunk, (size_t)n);
    }

    int fd_;
    std::string buf_;
    bool eof_ = false;
    bool waiting_ = true;
    bool discarding_ = false;
};

struct PortState {
    LineSource* lines = nullptr;
    std::ostream* out = nullptr;
    bool onDisplay = false;
    DisplayDriver* display = nullptr;
    Stage stage = Stage::Setup;
    int exitStatus = 0;
    bool endOfInput = false;
    int quitPosts = 0;
    std::shared_ptr<Open> open;     // the action waiting to settle
    bool inImmediate = false;       // a world or inspection command is being handled
    json immediateId;               // its id, answered at the end if the program ends under it
    bool serving = false;
};

PortState& ps() {
    static PortState s;
    return s;
}

}  // namespace

DisplayDriver* displayDriver() { return ps().display; }

namespace {

void writeAnswer(json answer) {
    PortState& s = ps();
    *s.out << answer.dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
    s.out->flush();
}

json errorAnswer(const json& id, const std::string& text) {
    json a = {{"ok", false}, {"error", text}};
    if (!id.is_null()) a["id"] = id;
    if (ps().stage == Stage::Ended) a["exit"] = ps().exitStatus;
    return a;
}

json modalJson() {
    json list = json::array();
    for (const auto& m : pm::inspect::modalStack()) {
        json e = {{"hwnd", m.hwnd}, {"kind", m.kind}, {"title", m.title}, {"style", m.style}};
        e["template"] = m.templateId >= 0 ? json(m.templateId) : json(nullptr);
        e["text"] = m.kind == "msgbox" ? json(m.text) : json(nullptr);
        list.push_back(std::move(e));
    }
    return list;
}

// Answers the open action as the program stands now.
void answerOpen(bool busy) {
    PortState& s = ps();
    std::shared_ptr<Open> o = s.open;
    s.open.reset();
    if (!o || o->answered) return;
    o->answered = true;
    if (o->advanceTarget >= 0) {
        // The clock ends where the request said, even when a busy queue kept timers from firing.
        if (pm::headlessHost().nowMs() < o->advanceTarget) pm::headlessHost().setNowMs(o->advanceTarget);
        o->advanceTarget = -1;
    }
    if (o->quiet) return;
    json a = o->fields.is_object() ? o->fields : json::object();
    a["ok"] = true;
    if (!o->id.is_null()) a["id"] = o->id;
    a["modal"] = modalJson();
    if (busy) a["busy"] = true;
    writeAnswer(std::move(a));
}

LineResult readLine(std::string& line) { return ps().lines->next(line); }

void postQuit(Open& o) {
    // As the system ends a program: WM_QUIT to its queue (a post to no window goes there).
    o.quitPosted = WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID) != FALSE;
}

bool isBlank(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

// True when arrays and objects nest deeper than `limit` in a JSON text: brackets counted outside
// strings, as the parser meets them. Checked before parsing, so that no request deep enough to
// exhaust the stack (when copied, printed or destroyed) is ever built. A closing bracket too many
// ends the count: the parser refuses the text there anyway.
bool nestedDeeperThan(const std::string& text, int limit) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;  // the escaped character is never the string's end
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if (c == ']' || c == '}') {
            if (--depth < 0) return false;
        }
    }
    return false;
}

// What only the in-memory desktop has (its screen, other programs and clock), and what sets up or
// reads a headless companion host while the program uses another one: refused on a display.
std::optional<std::string> refusedOnDisplay(const std::string& cmd) {
    static const std::set<std::string> inMemory = {"screen", "app", "clock", "advance", "sessionwindow", "font"};
    if (inMemory.count(cmd)) return cmd + ": only on the headless host; the program runs on a display";
    if ((cmd == "apptype" || cmd == "wps" || cmd == "sessions") && &sessionHost() != &headlessSessionHost())
        return cmd + ": the program starts real programs on this display";
    if ((cmd == "spooler" || cmd == "spoolerstate") && &spoolerHost() != &headlessSpooler())
        return cmd + ": the program uses the machine's print spooler";
    if ((cmd == "shutdown" || cmd == "desktop") && &desktopHost() != &headlessDesktop())
        return cmd + ": the program uses the machine's desktop";
    return std::nullopt;
}

// Parses and carries out one request line. `start` is left to the caller (returns its request).
std::optional<json> handleLine(const std::string& line) {
    PortState& s = ps();
    // The parser would take a NUL for the end of the text and ignore what follows it.
    if (line.find('\0') != std::string::npos) {
        writeAnswer(errorAnswer(nullptr, "malformed JSON: a NUL byte in the line"));
        return std::nullopt;
    }
    if (nestedDeeperThan(line, maxNesting)) {
        writeAnswer(errorAnswer(nullptr, "request nested deeper than " + std::to_string(maxNesting) + " levels"));
        return std::nullopt;
    }
    json req;
    try {
        req = json::parse(line);
    } catch (const json::exception& e) {
        writeAnswer(errorAnswer(nullptr, std::string("malformed JSON: ") + e.what()));
        return std::nullopt;
    }
    json id = req.is_object() && req.contains("id") ? req["id"] : json(nullptr);
    if (!req.is_object()) {
        writeAnswer(errorAnswer(id, "a request is a JSON object"));
        return std::nullopt;
    }
    if (!req.contains("cmd") || !req["cmd"].is_string()) {
        writeAnswer(errorAnswer(id, "field 'cmd': missing or not a string"));
        return std::nullopt;
    }
    std::string cmd = req["cmd"].get<std::string>();
    // After the end, the other programs' windows and the files stay to be looked at.
    if (s.stage == Stage::Ended && cmd != "windows" && cmd != "window" && cmd != "switchlist" && cmd != "files") {
        writeAnswer(errorAnswer(id, "the program has ended"));
        return std::nullopt;
    }
    if (cmd == "start") {
        if (s.stage != Stage::Setup) {
            writeAnswer(errorAnswer(id, "start: the program is already running"));
            return std::nullopt;
        }
        return req;
    }
    if (cmd == "quit") {
        if (s.stage != Stage::Running) {
            writeAnswer(errorAnswer(id, "quit: the program has not started"));
            return std::nullopt;
        }
        auto o = std::make_shared<Open>();
        o->id = id;
        o->quit = true;
        s.open = o;
        postQuit(*o);
        return std::nullopt;
    }
    auto it = registry().find(cmd);
    if (it == registry().end()) {
        writeAnswer(errorAnswer(id, "unknown command '" + shownValue(cmd) + "'"));
        return std::nullopt;
    }
    const Command& c = it->second;
    if (s.onDisplay) {
        if (auto refused = refusedOnDisplay(cmd)) {
            writeAnswer(errorAnswer(id, *refused));
            return std::nullopt;
        }
    }
    if (c.phase == Phase::Setup && s.stage != Stage::Setup) {
        writeAnswer(errorAnswer(id, cmd + ": only before start"));
        return std::nullopt;
    }
    if (c.phase == Phase::Running && s.stage != Stage::Running) {
        writeAnswer(errorAnswer(id, cmd + ": the program has not started"));
        return std::nullopt;
    }
    if (c.kind == Kind::Action && s.stage == Stage::Running) {
        auto o = std::make_shared<Open>();
        o->id = id;
        s.open = o;
        json fields;
        try {
            fields = c.handler(req);
        } catch (const PortError& e) {
            if (s.open == o) s.open.reset();
            if (!o->answered) {
                o->answered = true;
                writeAnswer(errorAnswer(id, e.what()));
            }
            return std::nullopt;
        } catch (const std::exception& e) {  // json's own type errors and the like
            if (s.open == o) s.open.reset();
            if (!o->answered) {
                o->answered = true;
                writeAnswer(errorAnswer(id, std::string(cmd) + ": " + e.what()));
            }
            return std::nullopt;
        }
        // When the program already settled inside the handler (a modal loop it opened), the
        // answer went out then; what the handler returns now is stale.
        if (!o->answered) o->fields = fields.is_object() ? fields : json::object();
        return std::nullopt;
    }
    json fields;
    s.inImmediate = true;
    s.immediateId = id;
    try {
        fields = c.handler(req);
    } catch (const PortError& e) {
        s.inImmediate = false;
        writeAnswer(errorAnswer(id, e.what()));
        return std::nullopt;
    } catch (const std::exception& e) {  // json's own type errors, a wait inside the command
        s.inImmediate = false;
        writeAnswer(errorAnswer(id, cmd + ": " + e.what()));
        return std::nullopt;
    }
    s.inImmediate = false;
    json a = fields.is_object() ? fields : json::object();
    a["ok"] = true;
    if (!id.is_null()) a["id"] = id;
    if (c.kind == Kind::Action) a["modal"] = json::array();  // before start nothing runs to settle
    if (s.stage == Stage::Ended) a["exit"] = s.exitStatus;
    writeAnswer(std::move(a));
    return std::nullopt;
}

// The program has settled (or is busy): answer what waits, then serve requests until an
// action is under way. Runs inside the program's loops.
void serve(bool busy) {
    PortState& s = ps();
    if (s.inImmediate) {
        // A world or inspection command made the program wait for input: nothing sane can be
        // answered in between, so the command fails and the program's wait is unwound.
        throw std::runtime_error("the program waited for input during the command");
    }
    if (s.open) {
        if (s.open->quit && !s.open->quitPosted) {
            postQuit(*s.open);
            if (s.open->quitPosted) return;
        }
        if (s.open->quit && s.endOfInput) {
            // Still waiting after WM_QUIT with no one left to answer: post it again (each modal
            // loop passes it outwards), and give up after a while.
            if (++s.quitPosts > quitRepostLimit) {
                std::fprintf(stderr, "pelorus port: the program did not end after WM_QUIT\n");
                throw pm::ProcessExit{1};
            }
            postQuit(*s.open);
            return;
        }
        answerOpen(busy);
    }
    while (!s.open) {
        if (s.endOfInput) {
            auto o = std::make_shared<Open>();
            o->quit = true;
            o->quiet = true;
            s.open = o;
            s.quitPosts = 1;
            postQuit(*o);
            return;
        }
        std::string line;
        LineResult r = readLine(line);
        if (r == LineResult::NotYet) return;  // on a display: the host wakes when more arrives
        if (r == LineResult::End) {
            s.endOfInput = true;
            continue;
        }
        if (r == LineResult::TooLong) {
            writeAnswer(errorAnswer(nullptr, "request line longer than 1 MiB"));
            continue;
        }
        if (isBlank(line)) continue;
        handleLine(line);  // `start` is refused there, the program being under way
    }
}

// On a display the host calls this whenever the program has settled with the display's events
// taken in: the open action is answered and requests are served while standard input has some.
// True when the program was given something to do.
bool displaySettled() {
    PortState& s = ps();
    if (s.open && s.open->step && !s.inImmediate) {
        auto o = s.open;
        if (o->step()) {
            o->dispatches = 0;
            return true;
        }
        o->step = nullptr;
    }
    serve(false);
    return s.open != nullptr;
}

// The port drives the headless host: it answers whenever the program waits, and counts the
// messages dispatched to notice a queue that never settles.
void portIdle(int64_t nextTimerDueMs) {
    PortState& s = ps();
    if (s.open && s.open->step && !s.inImmediate) {
        auto o = s.open;
        if (o->step()) {
            o->dispatches = 0;
            return;
        }
        o->step = nullptr;
    }
    if (s.open && s.open->advanceTarget >= 0 && !s.inImmediate) {
        int64_t target = s.open->advanceTarget;
        if (nextTimerDueMs >= 0 && nextTimerDueMs <= target) {
            // The next timer fires; the program settles again before the one after.
            if (nextTimerDueMs > headlessHost().nowMs()) headlessHost().setNowMs(nextTimerDueMs);
            s.open->dispatches = 0;
            return;
        }
        headlessHost().setNowMs(target);
        s.open->advanceTarget = -1;
    }
    serve(false);
}

void portDispatched() {
    PortState& s = ps();
    if (!s.open || s.inImmediate) return;
    if (s.open->quit) {
        // A busy program still meets WM_QUIT in its queue; a full one takes it once there is room.
        if (!s.open->quitPosted) postQuit(*s.open);
        return;
    }
    if (++s.open->dispatches < busyDispatchLimit) return;
    serve(true);
}

// For the time of run(): the headless hosts are the hosts (main chose them already; a test that
// runs the port in its own process gets its host back as it was), driven by the port.
class DriveHeadless {
public:
    DriveHeadless() : previous_(hasHost() ? &host() : nullptr) {
        HeadlessHost& h = headlessHost();
        idle_ = h.onIdle;
        dispatched_ = h.onDispatched;
        guard_ = h.guardFruitlessIdles;
        // The port's `sessions` and `shutdown` are the headless ones, and so is its `spooler`
        // unless main chose another print spooler (PELORUS_SPOOLER), which the port then leaves
        // in place.
        SpoolerHost* spooler = hasSpoolerHost() ? &spoolerHost() : nullptr;
        chooseHeadlessHosts();
        if (spooler != nullptr) setSpoolerHost(spooler);
        h.onIdle = portIdle;
        h.onDispatched = portDispatched;
        h.guardFruitlessIdles = false;  // the port waits on its input, never in vain
    }
    ~DriveHeadless() {
        HeadlessHost& h = headlessHost();
        h.onIdle = idle_;
        h.onDispatched = dispatched_;
        h.guardFruitlessIdles = guard_;
        setHost(previous_);
    }
    DriveHeadless(const DriveHeadless&) = delete;
    DriveHeadless& operator=(const DriveHeadless&) = delete;

private:
    Host* previous_;
    std::function<void(int64_t)> idle_;
    std::function<void()> dispatched_;
    bool guard_;
};

// The machine the port serves has a C: drive of its own from the first request on, a fresh
// temporary directory, unless PELORUS_DRIVES maps C: (the script's `drive` may map it later), so
// that a script never reaches the user's own files by accident. It goes when the port ends.
struct ScratchDrive {
    std::string dir;
    ~ScratchDrive() {
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
};

ScratchDrive& scratchDrive() {
    static ScratchDrive scratch;
    return scratch;
}

void provideScratchDriveC() {
    if (pm::dos::configuredDrives().count('C')) return;
    ScratchDrive& scratch = scratchDrive();
    std::error_code ec;
    if (scratch.dir.empty() || !std::filesystem::is_directory(scratch.dir, ec)) {
        char pattern[] = "/tmp/pelorus-C-XXXXXX";
        if (!mkdtemp(pattern)) return;
        scratch.dir = pattern;
        // The default program's directory is there from the start, so that `cwd` can name it.
        std::filesystem::create_directory(scratch.dir + "/PELORUS", ec);
    }
    pm::world().drives['C'] = scratch.dir;
}

// At start, a scratch C: holds the program's directory (C:\PELORUS\PELORUS.EXE -> <scratch>/PELORUS),
// so that the program finds it.
void provideProgramDirectory(const std::string& programPath) {
    const ScratchDrive& scratch = scratchDrive();
    auto c = pm::world().drives.find('C');
    if (scratch.dir.empty() || c == pm::world().drives.end() || c->second != scratch.dir) return;
    if (programPath.size() > 3 && (programPath[0] == 'C' || programPath[0] == 'c') && programPath[1] == ':') {
        std::string rel = programPath.substr(2);
        size_t last = rel.find_last_of('\\');
        if (last != std::string::npos && last > 0) {
            rel = rel.substr(0, last);
            for (char& ch : rel)
                if (ch == '\\') ch = '/';
            // Each component as the file system already has it in some case, else as named.
            std::string platform = "C:";
            for (const auto& part : std::filesystem::path(rel)) {
                if (part == "/" || part.empty()) continue;
                platform += "\\" + part.string();
                auto host = pm::dos::hostPathFor(platform, true);
                std::error_code ec;
                if (!host || (!std::filesystem::is_directory(*host, ec) && !std::filesystem::create_directory(*host, ec)))
                    return;
            }
        }
    }
}

std::vector<std::string> startArguments(const json& req) {
    std::vector<std::string> args;
    if (!req.contains("argv")) return {defaultProgramPath};
    const json& a = req["argv"];
    if (!a.is_array()) throw PortError("field 'argv': not an array of strings");
    for (const auto& v : a) {
        if (!v.is_string()) throw PortError("field 'argv': not an array of strings");
        args.push_back(v.get<std::string>());
    }
    if (args.empty()) args.push_back(defaultProgramPath);
    return args;
}

// For the time of a run on a display: the display host calls the port whenever the program
// settles, standard input joins the host's wait, and the hosts stay those main chose.
class DriveDisplay {
public:
    DriveDisplay(DisplayDriver& display, DescriptorLines& lines, int fd) : display_(display), fd_(fd) {
        display_.drive(displaySettled, portDispatched);
        watching_ = host().watchDescriptor(fd, [&lines] { lines.takeAvailable(); });
    }
    ~DriveDisplay() {
        if (watching_) host().unwatchDescriptor(fd_);
        display_.drive(nullptr, nullptr);
    }
    DriveDisplay(const DriveDisplay&) = delete;
    DriveDisplay& operator=(const DriveDisplay&) = delete;

private:
    DisplayDriver& display_;
    int fd_;
    bool watching_ = false;
};

// Answers are the only thing on standard output: they get their own descriptor, and the
// process's standard output (anything the program or a library prints) goes to stderr.
int answersDescriptor() {
    std::fflush(stdout);
    std::cout.flush();
    int answersFd = ::dup(STDOUT_FILENO);
    if (answersFd < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        std::perror("pelorus port: cannot set up standard output");
        return -1;
    }
    return answersFd;
}

int runOnOwnStdout(std::istream& in, ProgramMain program) {
    int answersFd = answersDescriptor();
    if (answersFd < 0) return 1;
    __gnu_cxx::stdio_filebuf<char> answersBuf(answersFd, std::ios::out);
    std::ostream answers(&answersBuf);
    return run(in, answers, program);
}

void registerAllCommands() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    registerCoreCommands();
    registerMenuCommands();
    registerControlCommands();
    registerSystemCommands();
    registerSessionCommands();
    registerDragCommands();
}

// Set-up until `start`, the program's run, and the requests after its end. `whileRunning` is
// called around the program's run with true and false (a display's source reads only what has
// arrived while the program runs, and waits again after).
int serveRun(ProgramMain program, const std::function<void(bool running)>& whileRunning) {
    PortState& s = ps();
    provideScratchDriveC();

    // Set-up: world commands until `start`.
    json startRequest;
    for (;;) {
        std::string line;
        LineResult r = readLine(line);
        if (r == LineResult::End) return 0;
        if (r == LineResult::TooLong) {
            writeAnswer(errorAnswer(nullptr, "request line longer than 1 MiB"));
            continue;
        }
        if (r != LineResult::Line || isBlank(line)) continue;
        auto start = handleLine(line);
        if (!start) continue;
        try {
            std::vector<std::string> args = startArguments(*start);
            startRequest = *start;
            auto o = std::make_shared<Open>();
            o->id = start->value("id", json(nullptr));
            s.open = o;
            s.stage = Stage::Running;
            // The program's argument vector lives as long as the program.
            static std::vector<std::string> argStore;
            static std::vector<char*> argv;
            argStore = args;
            argv.clear();
            for (auto& a : argStore) argv.push_back(a.data());
            argv.push_back(nullptr);
            provideScratchDriveC();
            provideProgramDirectory(argStore.empty() ? std::string() : argStore[0]);
            int status = 0;
            whileRunning(true);
            try {
                status = program((int)argStore.size(), argv.data());
            } catch (const pm::ProcessExit& e) {
                status = e.status;
            } catch (const std::exception& e) {
                std::fprintf(stderr, "pelorus port: the program failed: %s\n", e.what());
                status = 1;
            }
            whileRunning(false);
            s.stage = Stage::Ended;
            s.exitStatus = status;
            if (s.inImmediate) {
                s.inImmediate = false;
                writeAnswer(errorAnswer(s.immediateId, "the program has ended"));
            }
            // The request under way when the program ended learns how it ended.
            if (s.open && !s.open->answered) {
                auto open = s.open;
                s.open.reset();
                open->answered = true;
                if (!open->quiet) {
                    json a = open->fields.is_object() ? open->fields : json::object();
                    a["ok"] = true;
                    if (!open->id.is_null()) a["id"] = open->id;
                    a["modal"] = json::array();
                    a["exit"] = status;
                    writeAnswer(std::move(a));
                }
            }
            break;
        } catch (const PortError& e) {
            writeAnswer(errorAnswer(start->value("id", json(nullptr)), e.what()));
        }
    }
    // After the end: every request is answered with the exit status.
    if (!s.endOfInput) {
        for (;;) {
            std::string line;
            LineResult r = readLine(line);
            if (r == LineResult::End) break;
            if (r == LineResult::TooLong) {
                writeAnswer(errorAnswer(nullptr, "request line longer than 1 MiB"));
                continue;
            }
            if (r != LineResult::Line || isBlank(line)) continue;
            handleLine(line);
        }
    }
    return s.exitStatus;
}

}  // namespace

void registerCommand(const std::string& name, Kind kind, Phase phase, Handler handler) {
    registry()[name] = Command{kind, phase, std::move(handler)};
}

void setAdvanceTarget(int64_t targetMs) {
    if (ps().open) ps().open->advanceTarget = targetMs;
}

void setContinuation(std::function<bool()> step) {
    if (ps().open) ps().open->step = std::move(step);
}

bool programRunning() { return ps().stage == Stage::Running; }
bool programEnded() { return ps().stage == Stage::Ended; }

int64_t requireInt(const json& req, const char* field) {
    if (!req.contains(field)) throw PortError(std::string("field '") + field + "': missing");
    const json& v = req[field];
    if (!v.is_number_integer()) throw PortError(std::string("field '") + field + "': not an integer");
    if (v.is_number_unsigned() && v.get<uint64_t>() > (uint64_t)INT64_MAX)
        throw PortError(std::string("field '") + field + "': out of range");
    return v.get<int64_t>();
}

int64_t requireIntIn(const json& req, const char* field, int64_t lo, int64_t hi) {
    int64_t v = requireInt(req, field);
    if (v < lo || v > hi)
        throw PortError(std::string("field '") + field + "': " + std::to_string(v) + " is outside " + std::to_string(lo) +
                        " to " + std::to_string(hi));
    return v;
}

std::optional<uint32_t> colorFromText(const std::string& text) {
    size_t skip = text.rfind("0x", 0) == 0 || text.rfind("0X", 0) == 0 ? 2 : text.rfind('#', 0) == 0 ? 1 : 0;
    if (skip == 0 || text.size() != skip + 6) return std::nullopt;
    uint32_t value = 0;
    for (size_t i = skip; i < text.size(); ++i) {
        char c = text[i];
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0) return std::nullopt;
        value = value * 16 + (uint32_t)digit;
    }
    return value;
}

// The parser has checked that texts are UTF-8, so only control characters need escaping.
std::string shownValue(const std::string& value) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (unsigned char c : value) {
        if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += (char)c;
        }
    }
    return out;
}

std::string requireString(const json& req, const char* field) {
    if (!req.contains(field)) throw PortError(std::string("field '") + field + "': missing");
    const json& v = req[field];
    if (!v.is_string()) throw PortError(std::string("field '") + field + "': not a string");
    return v.get<std::string>();
}

HWND requireWindow(const json& req, const char* field) {
    int64_t h = requireInt(req, field);
    if (h <= 0 || h > 0xffffffffLL || !WinIsWindow(1, (HWND)h))
        throw PortError(std::string("field '") + field + "': " + std::to_string(h) + " is no window");
    return (HWND)h;
}

bool optionalBool(const json& req, const char* field, bool fallback) {
    if (!req.contains(field) || req[field].is_null()) return fallback;
    if (!req[field].is_boolean()) throw PortError(std::string("field '") + field + "': not true or false");
    return req[field].get<bool>();
}

int64_t optionalInt(const json& req, const char* field, int64_t fallback) {
    if (!req.contains(field) || req[field].is_null()) return fallback;
    return requireInt(req, field);
}

int64_t requireNamedValue(const json& req, const char* field, int64_t lo, int64_t hi) {
    if (!req.contains(field)) throw PortError(std::string("field '") + field + "': missing");
    const json& v = req[field];
    if (v.is_number_integer()) return requireIntIn(req, field, lo, hi);
    if (!v.is_string()) throw PortError(std::string("field '") + field + "': not a name or a number");
    auto value = valueOfName(v.get<std::string>());
    if (!value) throw PortError(std::string("field '") + field + "': unknown name '" + shownValue(v.get<std::string>()) + "'");
    if (*value < lo || *value > hi) throw PortError(std::string("field '") + field + "': " + v.get<std::string>() + " does not fit");
    return *value;
}

ULONG requireNamedValue(const json& req, const char* field) {
    return (ULONG)requireNamedValue(req, field, INT32_MIN, UINT32_MAX);
}

json windowJson(HWND hwnd) {
    pm::inspect::WindowInfo w;
    if (!pm::inspect::windowInfo(hwnd, w)) return nullptr;
    return json{{"hwnd", w.hwnd},       {"parent", w.parent},   {"owner", w.owner}, {"class", w.className},
                {"id", w.id},           {"text", w.text},       {"x", w.x},         {"y", w.y},
                {"cx", w.cx},           {"cy", w.cy},           {"visible", w.visible}, {"enabled", w.enabled},
                {"state", w.state},     {"z", w.z}};
}

int run(std::istream& in, std::ostream& out, ProgramMain program) {
    // Answers on the process's own standard output get a descriptor to themselves.
    if (&out == &std::cout) return runOnOwnStdout(in, program);
    StreamLines lines(in);
    PortState& s = ps();
    s = PortState{};
    s.lines = &lines;
    s.out = &out;
    registerAllCommands();
    DriveHeadless drive;
    int status = serveRun(program, [](bool) {});
    s.lines = nullptr;
    return status;
}

int runOnDisplay(DisplayDriver& display, ProgramMain program) {
    int answersFd = answersDescriptor();
    if (answersFd < 0) return 1;
    __gnu_cxx::stdio_filebuf<char> answersBuf(answersFd, std::ios::out);
    std::ostream answers(&answersBuf);
    DescriptorLines lines(STDIN_FILENO);
    PortState& s = ps();
    s = PortState{};
    s.lines = &lines;
    s.out = &answers;
    s.onDisplay = true;
    s.display = &display;
    registerAllCommands();
    DriveDisplay drive(display, lines, STDIN_FILENO);
    int status = serveRun(program, [&lines, &display](bool running) {
        lines.setWaiting(!running);
        if (!running) display.programEnded();
    });
    s.lines = nullptr;
    s.out = nullptr;
    s.display = nullptr;
    return status;
}

int runHeadless(int /*argc*/, char** /*argv*/, ProgramMain program) { return runOnOwnStdout(std::cin, program); }

}  // namespace pm::port
