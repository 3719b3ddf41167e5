// main.cpp: the `pelorus` binary: chooses the host and runs the program on it (today the
// headless host under the test port).
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "hook/hookmodule.h"
#include "hosts/cups/spooler_choice.h"
#include "hosts/headless/headless_host.h"
#include "hosts/headless/port/port.h"
#include "hosts/system/desktop_machine.h"
#include "shell/startup.h"

namespace {

const char* const usage =
    "Usage: pelorus [--headless | --help | --version]\n"
    "\n"
    "Runs the Pelorus desktop menu bar. With --headless (and, while no display host exists,\n"
    "without it too) the program runs on the headless host: one JSON request per line on\n"
    "standard input, one JSON answer per line on standard output (see docs/automation.md).\n"
    "\n"
    "The print spooler dialog shows the headless host's own spooler; PELORUS_SPOOLER=cups\n"
    "shows the CUPS server's queues and jobs instead (CUPS_SERVER or client.conf name it).\n";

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

}  // namespace

int main(int argc, char** argv) {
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
        if (std::strcmp(argv[i], "--headless") != 0) {
            std::fprintf(stderr, "pelorus: unknown option %s\n%s", argv[i], usage);
            return 2;
        }
    }
    // The host, first of all: the headless host, driven by the test port on standard input and
    // output. A display host will be the other choice here; the layer itself has none.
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
