// pelorus_command_line_test.cpp: the real binary's command line: --help and --version, and every
// wrong command line named on standard error with the exit status 2, before any host starts.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "port/port_session.h"

using porttest::PortSession;

namespace {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Runs the binary with `args` and no display, its input closed, to its end.
Outcome RunPelorus(const std::vector<std::string>& args) {
    PortSession p(PELORUS_BIN, PortSession::Options{args, {{"DISPLAY", ""}}, 20000});
    p.closeInput();
    std::string out;
    while (!p.eof()) {
        std::string line = p.readLine();
        if (!p.eof() || !line.empty()) out += line + "\n";
    }
    int status = p.waitExit();
    return {status, out, p.stderrText()};
}

std::string Wrong(const std::string& what) {
    return "pelorus: " + what + "\nTry 'pelorus --help' for more information.\n";
}

TEST(PelorusCommandLine, WrongCommandLinesAreNamedAndEndWithStatusTwo) {
    const std::string needsName = Wrong("--display needs a display's name (--display :0)");
    const std::string exclusive = Wrong("--headless and --display exclude each other");
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const Case cases[] = {
        {{"--bogus"}, Wrong("unknown option --bogus")},
        {{"-h"}, Wrong("unknown option -h")},
        {{"--port", "--verbose"}, Wrong("unknown option --verbose")},
        // The first wrong option ends the command line, even before --help.
        {{"--bogus", "--help"}, Wrong("unknown option --bogus")},
        {{"--display"}, needsName},
        {{"--display="}, needsName},
        {{"--display", ""}, needsName},
        {{"--headless", "--display", ":1"}, exclusive},
        {{"--display=:1", "--headless"}, exclusive},
        // Without a display the test port serves, and the program's arguments come with `start`.
        {{"C:\\WORK.INI"}, Wrong("under the test port the configuration file comes with `start`, not as C:\\WORK.INI")},
        {{"--headless", "C:\\WORK.INI"},
         Wrong("under the test port the configuration file comes with `start`, not as C:\\WORK.INI")},
        // After "--" an option's name is a file name.
        {{"--", "--help"}, Wrong("under the test port the configuration file comes with `start`, not as --help")},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const auto& a : c.args) line += " '" + a + "'";
        SCOPED_TRACE("pelorus" + line);
        Outcome r = RunPelorus(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "") << "nothing on standard output, where the port's answers go";
    }
}

TEST(PelorusCommandLine, VersionIsOneLineWhereverItStands) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--version"}, {"--headless", "--version"}, {"--display", ":1", "--version"}}) {
        SCOPED_TRACE(args.front());
        Outcome r = RunPelorus(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "Pelorus 2.05\n");
        EXPECT_EQ(r.err, "");
    }
}

// The help names every option, the environment, the files and the exit status, in a screenful.
TEST(PelorusCommandLine, HelpIsCompleteAndShort) {
    Outcome r = RunPelorus({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.rfind("Usage: pelorus [--display NAME] [CONFIG-FILE]\n", 0), 0u) << r.out;
    for (const char* word : {"--display NAME", "--port", "--headless", "--help", "--version", "DISPLAY",
                             "PELORUS_DRIVES", "PELORUS_SPOOLER", "CUPS_SERVER", "XDG_CONFIG_HOME", "PELORUS2.INI",
                             "OS2.INI", "system.conf", "Exit status", "pelorus(1)"})
        EXPECT_NE(r.out.find(word), std::string::npos) << word << " is not in:\n" << r.out;
    std::istringstream lines(r.out);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) EXPECT_LE(line.size(), 100u) << line;
    EXPECT_LE(count, 30) << r.out;
}

}  // namespace
