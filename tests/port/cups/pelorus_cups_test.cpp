// pelorus_cups_test.cpp: the real `pelorus` with PELORUS_SPOOLER=cups over a private CUPS
// scheduler, through the test port: the spooler dialog lists the server's queues and jobs,
// holds, releases and cancels jobs, pauses and resumes queues and shows jobs submitted
// meanwhile; a refusal shows where the dialog reports one; a server that went away gives the
// not-loaded message; and the start-up probe wants a server that answers.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/cups_server.h"
#include "port/pm_colors.h"
#include "port/port_session.h"
#include "port/shell_machine.h"
#include "resources/ids.h"

using cupstest::CupsServer;
using porttest::json;
using porttest::PortSession;

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

// One scheduler for the cases that need one, started on first use and ended with the process;
// each case starts from its queues as configured and no jobs.
struct Shared {
    std::unique_ptr<CupsServer> server;
    std::string why;
};
Shared& shared() {
    static Shared s = [] {
        Shared made;
        made.server = std::make_unique<CupsServer>(std::vector<cupstest::QueueSpec>{
            {"CLOSED", "", false, false, false},
            {"DRAFT", "Drafts", true, true, false},
            {"LASER", "Laser", false, true, false},
            {"LOCKED", "", false, true, true},
        });
        made.server->start(&made.why);
        return made;
    }();
    return s;
}

std::string QueueLine(const char* name, int jobs, const char* status) {
    char line[256];
    std::snprintf(line, sizeof line, "%-12s - %2d job(s) - %s", name, jobs, status);
    return line;
}

std::string JobLine(int id, const char* status, const char* document) {
    char line[256];
    std::snprintf(line, sizeof line, " * %3d [%8s] %-10s %-10s", id, status, document, "");
    return line;
}

const char* const spoolerError = "Pelorus Spooler Error!\n\nIf you are running with the WPS, try the WPS spooler instead.";

// `pelorus` as the user shell, its spooler CUPS.
class CupsProgram {
public:
    explicit CupsProgram(const Env& env) {
        PortSession::Options options{{"--headless"}, env, 20000};
        options.env.emplace_back("PELORUS_SPOOLER", "cups");
        s = std::make_unique<PortSession>(PELORUS_BIN, options);
    }

    json Ok(const json& req) {
        json a = s->request(req);
        EXPECT_EQ(a["ok"], true) << req.dump() << " -> " << a.dump() << "\n" << s->stderrText();
        return a;
    }

    // Starts as the shell; answers the start.
    json Start() {
        Ok(json{{"cmd", "drive"}, {"letter", "C"}, {"path", machine.c.string()}});
        Ok(json{{"cmd", "env"}, {"name", "RUNWORKPLACE"}, {"value", "C:\\PELORUS\\PELORUS.EXE"}});
        porttest::FillPmColors(*s);
        return Ok(json{{"cmd", "start"}});
    }

    // Opens the spooler dialog from the bar menu.
    void OpenDialog() {
        barMenu = Ok(json{{"cmd", "bar"}})["menu"].get<int64_t>();
        json open = Ok(json{{"cmd", "menuselect"}, {"hwnd", barMenu}, {"id", CMD_SPOOLER}, {"by", "button1"}});
        ASSERT_FALSE(open["modal"].empty()) << open.dump();
        ASSERT_EQ(open["modal"].back()["template"], IDD_SPOOLER);
        dialog = open["modal"].back()["hwnd"].get<int64_t>();
        const json windows = Ok(json{{"cmd", "windows"}, {"parent", dialog}});
        for (const json& w : windows["windows"]) {
            if (w["parent"] != dialog) continue;
            controls[w["id"].get<int>()] = w["hwnd"].get<int64_t>();
        }
    }

    std::vector<std::string> Lines() {
        return Ok(json{{"cmd", "window"}, {"hwnd", controls[ID_SPOOLER_LIST]}})["control"]["items"].get<std::vector<std::string>>();
    }
    int64_t Selection() { return Ok(json{{"cmd", "window"}, {"hwnd", controls[ID_SPOOLER_LIST]}})["control"]["selection"].get<int64_t>(); }
    void Select(int index) { Ok(json{{"cmd", "select"}, {"hwnd", controls[ID_SPOOLER_LIST]}, {"index", index}}); }

    // Presses a button of the dialog; the message box it left open, or "" when none.
    std::string Press(int id) {
        json a = Ok(json{{"cmd", "click"}, {"hwnd", controls[id]}});
        if (a["modal"].empty() || a["modal"].back()["kind"] != "msgbox") return "";
        return a["modal"].back()["text"].get<std::string>();
    }

    // Whether item `id` of the bar menu (or one of its submenus) is enabled.
    bool ItemEnabled(int id) {
        json bar = Ok(json{{"cmd", "bar"}});
        if (const json* item = FindItem(bar["items"], id)) return ((*item)["attr"].get<int64_t>() & MIA_DISABLED) == 0;
        ADD_FAILURE() << "no item " << id << " in " << bar.dump();
        return false;
    }
    static const json* FindItem(const json& items, int id) {
        for (const json& item : items) {
            if (item["id"] == id) return &item;
            if (item.contains("items"))
                if (const json* found = FindItem(item["items"], id)) return found;
        }
        return nullptr;
    }

    // Whether the program has SIGPIPE ignored, as its own /proc entry says.
    bool IgnoresSigpipe() {
        std::ifstream status("/proc/" + std::to_string(s->pid()) + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("SigIgn:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (SIGPIPE - 1)) & 1;
        ADD_FAILURE() << "no SigIgn line";
        return false;
    }

    std::unique_ptr<PortSession> s;
    porttest::ShellMachine machine;
    int64_t barMenu = 0;
    int64_t dialog = 0;
    std::map<int, int64_t> controls;
};

class PelorusCupsTest : public ::testing::Test {
protected:
    CupsServer& server = *shared().server;
    std::unique_ptr<CupsProgram> program;

    void SetUp() override {
        if (!server.running()) GTEST_SKIP() << "cupsd cannot start here: " << shared().why;
        std::string why;
        ASSERT_TRUE(server.reset(&why)) << why;
    }
    int Submit(const std::string& queue, const std::string& title, bool held = false) {
        std::string error;
        int id = server.submit(queue, title, held, &error);
        EXPECT_NE(id, 0) << "lp: " << error << server.errorLog();
        return id;
    }
    // The program on this server, started, with the spooler dialog open.
    CupsProgram& Open(const Env& env) {
        program = std::make_unique<CupsProgram>(env);
        json started = program->Start();
        EXPECT_EQ(started["modal"], json::array()) << "the probe found the server: " << started.dump();
        program->OpenDialog();
        return *program;
    }
};

TEST_F(PelorusCupsTest, ListsHoldsReleasesAndCancelsTheServersJobs) {
    const int report = Submit("DRAFT", "report");
    const int memo = Submit("DRAFT", "memo", true);
    CupsProgram& p = Open(server.clientEnv());
    EXPECT_TRUE(p.ItemEnabled(CMD_SPOOLER));
    EXPECT_EQ(p.Lines(), (std::vector<std::string>{QueueLine("CLOSED", 0, "Error!"), QueueLine("DRAFT", 2, "Paused"),
                                                   JobLine(report, "Queued", "report"), JobLine(memo, "Paused", "memo"),
                                                   QueueLine("LASER", 0, "Active"), QueueLine("LOCKED", 0, "Active")}));

    p.Select(2);
    EXPECT_EQ(p.Press(ID_SPOOLER_PAUSE), "");
    EXPECT_EQ(server.jobState(report), IPP_JSTATE_HELD);
    EXPECT_EQ(p.Lines()[2], JobLine(report, "Paused", "report"));
    EXPECT_EQ(p.Selection(), 2) << "kept across the refresh";

    EXPECT_EQ(p.Press(ID_SPOOLER_RELEASE), "");
    EXPECT_EQ(server.jobState(report), IPP_JSTATE_PENDING);
    EXPECT_EQ(p.Lines()[2], JobLine(report, "Queued", "report"));

    p.Select(3);
    EXPECT_EQ(p.Press(ID_SPOOLER_DELETE), "");
    EXPECT_EQ(server.jobState(memo), IPP_JSTATE_CANCELED);
    EXPECT_EQ(p.Lines(), (std::vector<std::string>{QueueLine("CLOSED", 0, "Error!"), QueueLine("DRAFT", 1, "Paused"),
                                                   JobLine(report, "Queued", "report"), QueueLine("LASER", 0, "Active"),
                                                   QueueLine("LOCKED", 0, "Active")}));

    // Talking to CUPS left the program's own signal dispositions as they were.
    EXPECT_FALSE(p.IgnoresSigpipe());
    // The port's spooler is not the one the program uses.
    json refused = p.s->request(json{{"cmd", "spooler"}, {"loaded", false}});
    EXPECT_EQ(refused["ok"], false);
    EXPECT_EQ(refused["error"], "spooler: the program uses another print spooler, not the port's");
    EXPECT_EQ(p.Ok(json{{"cmd", "quit"}})["exit"], 0);
}

TEST_F(PelorusCupsTest, PausesAndResumesAQueueAndShowsJobsSubmittedMeanwhile) {
    CupsProgram& p = Open(server.clientEnv());
    p.Select(2);
    EXPECT_EQ(p.Press(ID_SPOOLER_PAUSE), "");
    EXPECT_EQ(server.printerState("LASER"), IPP_PSTATE_STOPPED);
    EXPECT_EQ(p.Lines()[2], QueueLine("LASER", 0, "Paused"));

    // Another program prints while the queue is paused; Refresh shows its job.
    const int letter = Submit("LASER", "letter");
    EXPECT_EQ(p.Press(ID_SPOOLER_REFRESH), "");
    EXPECT_EQ(p.Lines(), (std::vector<std::string>{QueueLine("CLOSED", 0, "Error!"), QueueLine("DRAFT", 0, "Paused"),
                                                   QueueLine("LASER", 1, "Paused"), JobLine(letter, "Queued", "letter"),
                                                   QueueLine("LOCKED", 0, "Active")}));

    // Released, the queue prints the letter.
    p.Select(2);
    EXPECT_EQ(p.Press(ID_SPOOLER_RELEASE), "");
    EXPECT_NE(server.printerState("LASER"), IPP_PSTATE_STOPPED);
    ASSERT_TRUE(cupstest::WaitUntil([&] { return server.jobState(letter) == IPP_JSTATE_COMPLETED; })) << server.errorLog();

    // The dialog's own 15-second refresh shows what happened since.
    const int later = Submit("DRAFT", "later", true);
    p.Ok(json{{"cmd", "advance"}, {"ms", 15000}});
    EXPECT_EQ(p.Lines(), (std::vector<std::string>{QueueLine("CLOSED", 0, "Error!"), QueueLine("DRAFT", 1, "Paused"),
                                                   JobLine(later, "Paused", "later"), QueueLine("LASER", 0, "Active"),
                                                   QueueLine("LOCKED", 0, "Active")}));
}

TEST_F(PelorusCupsTest, RefusalsShowWhereTheDialogReportsThem) {
    const int secret = Submit("LOCKED", "secret", true);
    CupsProgram& p = Open(server.clientEnv());
    ASSERT_EQ(p.Lines().size(), 5u);
    EXPECT_EQ(p.Lines()[4], JobLine(secret, "Paused", "secret"));

    // The locked queue wants a password; the program has none and is refused.
    p.Select(4);
    EXPECT_EQ(p.Press(ID_SPOOLER_DELETE), spoolerError);
    p.Ok(json{{"cmd", "answer"}, {"button", "ok"}});
    EXPECT_EQ(server.jobState(secret), IPP_JSTATE_HELD);
    // Hold and release report nothing: the list shows that nothing changed.
    EXPECT_EQ(p.Press(ID_SPOOLER_RELEASE), "");
    EXPECT_EQ(server.jobState(secret), IPP_JSTATE_HELD);
    EXPECT_EQ(p.Lines()[4], JobLine(secret, "Paused", "secret"));
    p.Select(3);
    EXPECT_EQ(p.Press(ID_SPOOLER_PAUSE), "");
    EXPECT_EQ(server.printerState("LOCKED"), IPP_PSTATE_IDLE);
    EXPECT_EQ(p.Lines()[3], QueueLine("LOCKED", 1, "Active"));
    // Delete on a queue line does nothing.
    EXPECT_EQ(p.Press(ID_SPOOLER_DELETE), "");
    EXPECT_EQ(server.jobState(secret), IPP_JSTATE_HELD);
}

TEST_F(PelorusCupsTest, AServerThatWentAwayGivesTheNotLoadedMessage) {
    CupsServer solo({{"SOLO", "", true, true, false}});
    std::string why;
    ASSERT_TRUE(solo.start(&why)) << why;
    const int draft = solo.submit("SOLO", "draft", true);
    ASSERT_NE(draft, 0) << solo.errorLog();
    CupsProgram& p = Open(solo.clientEnv());
    const std::vector<std::string> listed{QueueLine("SOLO", 1, "Paused"), JobLine(draft, "Paused", "draft")};
    EXPECT_EQ(p.Lines(), listed);

    solo.stop();
    p.Select(1);
    EXPECT_EQ(p.Press(ID_SPOOLER_DELETE), "error code = 2161");
    p.Ok(json{{"cmd", "answer"}, {"button", "ok"}});
    EXPECT_EQ(p.Press(ID_SPOOLER_PAUSE), "");
    EXPECT_EQ(p.Press(ID_SPOOLER_REFRESH), "");
    EXPECT_EQ(p.Lines(), listed) << "the list keeps what it showed";
}

// The program's start, with no scheduler of its own needed.
TEST(PelorusCupsStart, TheProbeWantsAServerThatAnswers) {
    char clientRoot[] = "/tmp/pelorus_cups_client_XXXXXX";
    ASSERT_NE(::mkdtemp(clientRoot), nullptr);
    CupsProgram p({{"CUPS_SERVER", "127.0.0.1:" + std::to_string(cupstest::FreePort())},
                   {"CUPS_SERVERROOT", clientRoot},
                   {"HOME", clientRoot}});
    json started = p.Start();
    ASSERT_FALSE(started["modal"].empty()) << started.dump();
    EXPECT_EQ(started["modal"].back()["text"], "Unable to start print spooler!");
    p.Ok(json{{"cmd", "answer"}, {"button", "ok"}});
    EXPECT_FALSE(p.ItemEnabled(CMD_SPOOLER));
    EXPECT_EQ(p.Ok(json{{"cmd", "quit"}})["exit"], 0);
    p.s.reset();
    std::filesystem::remove_all(clientRoot);
}

TEST(PelorusCupsStart, AnUnknownSpoolerIsRefused) {
    PortSession s(PELORUS_BIN, PortSession::Options{{"--headless"}, {{"PELORUS_SPOOLER", "lpd"}}, 20000});
    EXPECT_EQ(s.waitExit(), 2);
    EXPECT_EQ(s.stderrText(), "pelorus: PELORUS_SPOOLER is \"lpd\"; it must be \"cups\" or \"headless\"\n");
}

}  // namespace
