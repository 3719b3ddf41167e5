// main.cpp: the `pelorus` binary: chooses the host (the X11 host on a display, else the headless
// host under the test port) and runs the program on it.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "hook/hookmodule.h"
#include "hosts/cups/spooler_choice.h"
#include "hosts/headless/headless_desktop.h"
#include "hosts/headless/headless_host.h"
#include "hosts/headless/headless_sessions.h"
#include "hosts/headless/headless_spooler.h"
#include "hosts/headless/port/port.h"
#include "hosts/system/desktop_machine.h"
#include "hosts/x11/x11_host.h"
#include "pm/desktophost.h"
#include "pm/drives.h"
#include "pm/sessionhost.h"
#include "pm/spoolerhost.h"
#include "pm/world.h"
#include "shell/startup.h"

namespace {

const char* const usage =
    "Usage: pelorus [--display NAME] [--port] [--headless] [--help] [--version]\n"
    "\n"
    "Runs the Pelorus desktop menu bar. On an X display (DISPLAY set, or --display NAME) the\n"
    "bar, its menus, the selector and its dialogs are windows of that display. With --port the\n"
    "test port reads one JSON request per line on standard input and answers one JSON object per\n"
    "line on standard output while the program runs on the display (see docs/automation.md).\n"
    "Without a display, or with --headless, the program runs on the headless host (an in-memory\n"
    "desktop with a virtual clock) under the test port.\n"
    "\n"
    "Drives: PELORUS_DRIVES=\"C=/some/dir;D=/other\" maps drive letters to directories. On a\n"
    "display without it, C: is $XDG_CONFIG_HOME/pelorus (~/.config/pelorus), and the program's\n"
    "directory C:\\PELORUS holds its configuration file PELORUS2.INI.\n"
    "\n"
    "The print spooler dialog shows the CUPS server's queues and jobs on a display and the\n"
    "headless host's own spooler without one; PELORUS_SPOOLER=cups or =headless chooses\n"
    "(CUPS_SERVER or client.conf name the server).\n";

const char* const programPath = "C:\\PELORUS\\PELORUS.EXE";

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

// The drives of a real desktop: PELORUS_DRIVES as given, and C: the user's own directory for
// Pelorus when it maps no C:, with the program's directory in it.
void MapDesktopDrives() {
    if (pm::dos::configuredDrives().count('C')) return;
    namespace fs = std::filesystem;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    fs::path base = config && *config ? fs::path(config) : fs::path(home && *home ? home : "/tmp") / ".config";
    fs::path c = base / "pelorus";
    std::error_code ec;
    fs::create_directories(c / "PELORUS", ec);
    pm::world().drives['C'] = c.string();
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
    // The X11 host with the headless host's companions for now: program starts and WPS objects
    // are recorded and a shutdown is refused (nothing to run it); the print spooler is CUPS
    // unless PELORUS_SPOOLER names the headless one.
    pm::setHost(x11.get());
    pm::setSessionHost(&pm::headlessSessionHost());
    pm::setSpoolerHost(&pm::headlessSpooler());
    pm::setDesktopHost(&pm::headlessDesktop());
    pm::headlessDesktop().shutdownResult = false;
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
        MapDesktopDrives();
        // The program sees its own path as the system gives it, and the arguments after the options.
        std::vector<std::string> store{programPath};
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
    pm::setHost(nullptr);
    x11.reset();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    Arguments args;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(usage, stdout);
            std::fputs("\n", stdout);
            std::fputs(pm::system::desktopMachineHelp().c_str(), stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::puts("Pelorus 2.05");
            return 0;
        }
        if (std::strcmp(argv[i], "--headless") == 0) {
            args.headless = true;
        } else if (std::strcmp(argv[i], "--port") == 0) {
            args.port = true;
        } else if (std::strcmp(argv[i], "--display") == 0) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "pelorus: --display needs a display's name\n%s", usage);
                return 2;
            }
            args.displayGiven = true;
            args.display = argv[++i];
        } else if (argv[i][0] == '-') {
            std::fprintf(stderr, "pelorus: unknown option %s\n%s", argv[i], usage);
            return 2;
        } else {
            rest.push_back(argv[i]);
        }
    }
    if (args.headless && args.displayGiven) {
        std::fprintf(stderr, "pelorus: --headless and --display exclude each other\n%s", usage);
        return 2;
    }
    const char* display = std::getenv("DISPLAY");
    const bool onDisplay = !args.headless && (args.displayGiven || (display && *display));
    // Under the port the program's arguments come with `start`.
    if (rest.size() > 1 && (!onDisplay || args.port)) {
        std::fprintf(stderr, "pelorus: unknown option %s\n%s", rest[1], usage);
        return 2;
    }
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
