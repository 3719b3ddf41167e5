// main.cpp: the `pelorus` binary: chooses the host (the X11 host on a display, else the headless
// host under the test port) and runs the program on it.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "hook/hookmodule.h"
#include "hosts/cups/spooler_choice.h"
#include "hosts/headless/headless_desktop.h"
#include "hosts/headless/headless_host.h"
#include "hosts/headless/headless_sessions.h"
#include "hosts/headless/headless_spooler.h"
#include "hosts/headless/port/port.h"
#include "hosts/system/children.h"
#include "hosts/system/desktop_machine.h"
#include "hosts/system/system_desktop.h"
#include "hosts/system/system_sessions.h"
#include "hosts/x11/x11_host.h"
#include "pm/desktophost.h"
#include "pm/foreign.h"
#include "pm/sessionhost.h"
#include "pm/spoolerhost.h"
#include "shell/startup.h"

namespace {

const char* const usage =
    "Usage: pelorus [--display NAME] [CONFIG-FILE]\n"
    "       pelorus [--display NAME] --port\n"
    "       pelorus --headless\n"
    "       pelorus --help | --version\n"
    "\n"
    "Pelorus, a desktop menu bar. On an X display (DISPLAY, or --display NAME) the bar, its menus,\n"
    "the selector and its dialogs are windows of that display; CONFIG-FILE (C:\\PELORUS\\WORK.INI)\n"
    "is the configuration instead of PELORUS2.INI. Without a display, or with --headless, it runs\n"
    "on the headless host (an in-memory desktop) under the test port: one JSON request per line on\n"
    "standard input, one JSON answer per line on standard output.\n"
    "\n"
    "  --display NAME  run on the X display NAME (:0) instead of $DISPLAY\n"
    "  --port          serve the test port on standard input and output while on the display\n"
    "  --headless      run on the headless host under the test port, even with a display\n"
    "  --help          show this text\n"
    "  --version       show the version\n"
    "\n"
    "Drives on a display: Z: is / (/usr/bin/xterm reads as Z:\\usr\\bin\\xterm), C: is $XDG_CONFIG_HOME\n"
    "(~/.config), H: is $HOME.\n"
    "Environment: DISPLAY; PELORUS_DRIVES=\"C=/some/dir;D=/other\" replaces or adds drives;\n"
    "PELORUS_SPOOLER=cups (on a display) or headless: the spooler dialog's spooler; CUPS_SERVER;\n"
    "XDG_CONFIG_HOME.\n"
    "Files: the program's directory C:\\PELORUS is $XDG_CONFIG_HOME/pelorus\n"
    "(~/.config/pelorus): PELORUS2.INI, the configuration (an example is in share/pelorus\n"
    "where Pelorus is installed); OS2.INI, the user profile; system.conf, the machine's commands.\n"
    "Exit status: 0, the program ended; 1, the display cannot be opened or was lost; 2, a wrong\n"
    "command line or PELORUS_SPOOLER.\n"
    "More in pelorus(1).\n";

// A wrong command line: what is wrong, on standard error, and the exit status 2.
int CommandLineError(const std::string& what) {
    std::fprintf(stderr, "pelorus: %s\nTry 'pelorus --help' for more information.\n", what.c_str());
    return 2;
}

const char* const programPath = pm::system::DESKTOP_PROGRAM_PATH;

// The hook library's port commands: what HookInit will return, and every call the program
// made into the library.
void RegisterHookCommands() {
    using pm::port::json;
    pm::port::registerCommand("hookinit", pm::port::Kind::World, pm::port::Phase::Any, [](const json& req) {
        int64_t result = pm::port::requireInt(req, "result");
        if (result < 0 || result > 0xFFFFFFFFLL) throw pm::port::PortError("hookinit: result must be 0 to 4294967295");
        pelorushook::setForcedInitResult(static_cast<ULONG>(result));
        return json::object();
    });
    pm::port::registerCommand("hook", pm::port::Kind::Inspect, pm::port::Phase::Any, [](const json&) {
        json calls = json::array();
        for (const auto& call : pelorushook::callLog()) calls.push_back({{"name", call.name}, {"args", call.args}});
        return json{{"calls", calls}};
    });
}

struct Arguments {
    bool headless = false;
    bool port = false;
    bool displayGiven = false;
    std::string display;
};

// The port drives the X11 host through its hooks.
class X11Driver : public pm::port::DisplayDriver {
public:
    explicit X11Driver(pm::x11::X11Host& host) : host_(host) {}
    void drive(std::function<bool()> settled, std::function<void()> dispatched) override {
        host_.onSettled = std::move(settled);
        host_.onDispatched = std::move(dispatched);
    }
    void programEnded() override { host_.sync(); }
    bool screenshot(HWND hwnd, const std::string& file, LONG& cx, LONG& cy, std::string& error) override {
        return host_.writePicture(hwnd, file, cx, cy, error);
    }

private:
    pm::x11::X11Host& host_;
};

// A request to end from outside (the session ending, Ctrl+C in a terminal) ends the program as the
// system ends it: WM_QUIT, and its own shut-down, which saves its configuration. The signal only
// writes a byte; the descriptor is read in the host's wait.
int quitPipe[2] = {-1, -1};

void onQuitSignal(int) {
    const char byte = 'q';
    [[maybe_unused]] ssize_t n = ::write(quitPipe[1], &byte, 1);
}

void quitOnSignals(pm::Host& host) {
    if (::pipe2(quitPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    host.watchDescriptor(quitPipe[0], [] {
        char bytes[16];
        while (::read(quitPipe[0], bytes, sizeof bytes) > 0) {
        }
        WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID);
    });
    struct sigaction sa {};
    sa.sa_handler = onQuitSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &sa, nullptr);
}

// The program on the X display, under the port or on its own.
int RunOnDisplay(const Arguments& args, int argc, char** argv) {
    std::string error;
    pm::x11::Options options;
    options.display = args.display;
    std::unique_ptr<pm::x11::X11Host> x11 = pm::x11::X11Host::open(options, error);
    if (!x11) {
        std::fprintf(stderr, "pelorus: %s\n", error.c_str());
        return 1;
    }
    // On its own the program runs on this machine: its drives and directory, programs started as
    // processes (reaped from the host's wait, their windows matched by process id), and shutdown
    // by the configured command. Under the port the tests keep the headless host's companions:
    // starts and WPS objects are recorded and a shutdown is refused, and the port maps drives.
    // The print spooler is CUPS unless PELORUS_SPOOLER names the headless one.
    pm::setHost(x11.get());
    pm::setSpoolerHost(&pm::headlessSpooler());
    std::string program = programPath;
    if (args.port) {
        pm::setSessionHost(&pm::headlessSessionHost());
        pm::setDesktopHost(&pm::headlessDesktop());
        pm::headlessDesktop().shutdownResult = false;
    } else {
        pm::system::DesktopMachine machine = pm::system::setupDesktopMachine();
        for (const std::string& problem : machine.problems) std::fprintf(stderr, "pelorus: %s\n", problem.c_str());
        program = machine.programPath;
        pm::system::SystemSessionHost& sessions = pm::system::systemSessionHost();
        pm::setSessionHost(&sessions);
        pm::setDesktopHost(&pm::system::systemDesktopHost());
        // A program that ends takes its windows and switch-list entries with it.
        sessions.onProgramEnded = [](PID pid, int) { pm::foreign::processEnded(pid); };
        x11->watchDescriptor(pm::system::childEventFd(), [] { pm::system::reapChildren(); });
        // The windows of a program started here are known by the process id it was started with.
        x11->startedProgram = [&sessions](PID pid, ULONG& initialState) {
            const pm::system::StartedProgram* started = sessions.startedProgram(pid);
            if (started) initialState = started->state;
            return started != nullptr;
        };
    }
    if (!pm::cups::chooseSpooler(pm::cups::SpoolerKind::Cups, &error)) {
        std::fprintf(stderr, "pelorus: %s\n", error.c_str());
        pm::setHost(nullptr);
        return 2;
    }
    x11->onExit = [](int status) { throw pm::ProcessExit{status}; };
    quitOnSignals(*x11);
    pelorushook::registerModule();

    int status = 0;
    if (args.port) {
        RegisterHookCommands();
        X11Driver driver(*x11);
        status = pm::port::runOnDisplay(driver, PelorusMain);
    } else {
        // The program sees its own path as the system gives it, and the arguments after the options.
        std::vector<std::string> store{program};
        for (int i = 1; i < argc; ++i) store.push_back(argv[i]);
        std::vector<char*> programArgv;
        for (auto& a : store) programArgv.push_back(a.data());
        programArgv.push_back(nullptr);
        try {
            status = PelorusMain((int)store.size(), programArgv.data());
        } catch (const pm::ProcessExit& e) {
            status = e.status;
        }
    }
    // A lost display ends the program as a failure, whatever its shut-down returned.
    if (x11->connectionLost()) status = 1;
    x11->startedProgram = nullptr;
    pm::system::systemSessionHost().onProgramEnded = nullptr;
    pm::setHost(nullptr);
    x11.reset();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    Arguments args;
    std::vector<char*> rest{argv[0]};
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (optionsEnded || arg.empty() || arg[0] != '-') {
            rest.push_back(argv[i]);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help") {
            std::fputs(usage, stdout);
            return 0;
        } else if (arg == "--version") {
            std::puts("Pelorus 2.05");
            return 0;
        } else if (arg == "--headless") {
            args.headless = true;
        } else if (arg == "--port") {
            args.port = true;
        } else if (arg == "--display" || arg.starts_with("--display=")) {
            std::string_view name;
            if (arg == "--display") {
                if (i + 1 >= argc) return CommandLineError("--display needs a display's name (--display :0)");
                name = argv[++i];
            } else {
                name = arg.substr(std::strlen("--display="));
            }
            if (name.empty()) return CommandLineError("--display needs a display's name (--display :0)");
            args.displayGiven = true;
            args.display = name;
        } else {
            return CommandLineError("unknown option " + std::string(arg));
        }
    }
    if (args.headless && args.displayGiven) return CommandLineError("--headless and --display exclude each other");
    const char* display = std::getenv("DISPLAY");
    const bool onDisplay = !args.headless && (args.displayGiven || (display && *display));
    // Under the port the program's arguments come with `start`.
    if (rest.size() > 1 && (!onDisplay || args.port))
        return CommandLineError(std::string("under the test port the configuration file comes with `start`, not as ") +
                                rest[1]);
    // The host, first of all.
    if (onDisplay) return RunOnDisplay(args, (int)rest.size(), rest.data());
    // The headless host, driven by the test port on standard input and output.
    pm::chooseHeadlessHosts();
    // Then the print spooler alone: the headless host keeps its own unless PELORUS_SPOOLER
    // names CUPS.
    std::string spoolerError;
    if (!pm::cups::chooseSpooler(pm::cups::SpoolerKind::Headless, &spoolerError)) {
        std::fprintf(stderr, "pelorus: %s\n", spoolerError.c_str());
        return 2;
    }
    pelorushook::registerModule();
    RegisterHookCommands();
    return pm::port::run(std::cin, std::cout, PelorusMain);
}
