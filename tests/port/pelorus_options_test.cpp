// pelorus_options_test.cpp: the real `pelorus` through the test port as the user shell: the
// spooler dialog over the port's spooler, the background dialog and the desktop it sets, and
// a shutdown the system refuses while the bar is hidden.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "port/pm_colors.h"
#include "port/port_session.h"
#include "port/shell_machine.h"
#include "resources/ids.h"

using porttest::json;
using porttest::PortSession;
using porttest::ShellMachine;

namespace {

// Runs the program as a child process and talks to it in JSON requests, so the tests see only what
// it shows and what the port records. A test first scripts the system side (spooler queues,
// shutdown result), then calls StartShell, which also fetches the bar menu handle that Choose
// needs. Choose opens a dialog, Click works its controls by resource id, and state queries then
// show the effect on the port. The last entry of an answer's "modal" array is the box, dialog or
// menu the program now waits in; an empty array means it waits in none.
class PelorusOptionsTest : public ::testing::Test {
protected:
    PortSession s{PELORUS_BIN, PortSession::Options{{"--headless"}, {}, 20000}};
    ShellMachine machine;
    int64_t barMenu = 0;

    // Records a refused request as a failure but still returns the answer, so the test goes on.
    // Requests that are meant to be refused must go through s.request directly.
    json Ok(const json& req) {
        json a = s.request(req);
        EXPECT_EQ(a["ok"], true) << req.dump() << " -> " << a.dump();
        return a;
    }

    // The program as the shell, with a user profile that holds every system colour.
    void StartShell() {
        // The drive, the environment and the colours must be in place before "start", because the
        // program takes them up as it comes up.
        Ok(json{{"cmd", "drive"}, {"letter", "C"}, {"path", machine.c.string()}});
        Ok(json{{"cmd", "env"}, {"name", "RUNWORKPLACE"}, {"value", "C:\\PELORUS\\PELORUS.EXE"}});
        FillPmColors(s);
        json started = Ok(json{{"cmd", "start"}});
        // A fatal assertion in a helper leaves only the helper: the test would run on with barMenu
        // still 0.
        ASSERT_EQ(started["modal"], json::array()) << started.dump();
        barMenu = Ok(json{{"cmd", "bar"}})["menu"].get<int64_t>();
    }

    // Chooses an item of the bar menu; answers what the program then waits in.
    json Choose(int id) { return Ok(json{{"cmd", "menuselect"}, {"hwnd", barMenu}, {"id", id}, {"by", "button1"}}); }

    // The child of `dialog` with this id.
    int64_t Control(int64_t dialog, int id) {
        // The parent is compared again below, so a window with the same id under another parent
        // cannot match.
        const json windows = Ok(json{{"cmd", "windows"}, {"parent", dialog}});
        for (const json& w : windows["windows"])
            if (w["id"] == id && w["parent"] == dialog) return w["hwnd"].get<int64_t>();
        // With 0 returned, the request that follows goes to no real window, so one missing control
        // can bring further failures after this one.
        ADD_FAILURE() << "no control " << id;
        return 0;
    }
    json Click(int64_t dialog, int id) { return Ok(json{{"cmd", "click"}, {"hwnd", Control(dialog, id)}}); }
};

TEST_F(PelorusOptionsTest, SpoolerDialogListsControlsAndRefreshesThePortsSpooler) {
    // A status may be given by name or as a number, and fields may be left out: job 13 has no
    // comment and PLOTTER has no jobs, which the list must show as blanks and as 0 jobs.
    Ok(json::parse(R"({"cmd":"spooler","queues":[
        {"name":"LASER","status":"PRQ_ACTIVE","jobs":[{"id":12,"status":0,"document":"report","comment":"ann"},
                                                   {"id":13,"status":"PRJ_QS_PRINTING","document":"memo"}]},
        {"name":"PLOTTER","status":1}]})"));
    StartShell();
    // The colours came from the profile.
    EXPECT_EQ(Ok(json{{"cmd", "syscolors"}})["colors"]["SYSCLR_WINDOW"], 0x40);

    json open = Choose(CMD_SPOOLER);
    ASSERT_FALSE(open["modal"].empty()) << open.dump();
    EXPECT_EQ(open["modal"].back()["template"], IDD_SPOOLER);
    int64_t dialog = open["modal"].back()["hwnd"].get<int64_t>();
    int64_t list = Control(dialog, ID_SPOOLER_LIST);
    json items = Ok(json{{"cmd", "window"}, {"hwnd", list}})["control"]["items"];
    // Rows have fixed columns: the queue name fills 12, the status is right-aligned in 8 ("
    // Queued", "Printing"), and document and comment fill 10 each with a space between. The
    // missing comment of job 13 therefore still leaves trailing blanks.
    EXPECT_EQ(items, (json{"LASER        -  2 job(s) - Active", " *  12 [  Queued] report     ann       ",
                           " *  13 [Printing] memo                 ", "PLOTTER      -  0 job(s) - Paused"}));

    // Row 0 is the LASER queue itself, so index 1 is its first job, number 12.
    Ok(json{{"cmd", "select"}, {"hwnd", list}, {"index", 1}});
    Click(dialog, ID_SPOOLER_PAUSE);
    json state = Ok(json{{"cmd", "spoolerstate"}});
    EXPECT_EQ(state["queues"][0]["jobs"][0]["status"], 1);
    bool held = false;
    // The flag is overwritten by each SplHoldJob call, so the last one decides; a call for another
    // job or with a nonzero result would leave it false.
    for (const json& c : state["calls"])
        if (c["name"] == "SplHoldJob") held = c["queue"] == "LASER" && c["job"] == 12 && c["result"] == 0;
    EXPECT_TRUE(held) << state["calls"].dump();
    items = Ok(json{{"cmd", "window"}, {"hwnd", list}})["control"];
    EXPECT_EQ(items["items"][1], " *  12 [  Paused] report     ann       ");
    EXPECT_EQ(items["selection"], 1) << "kept across the refresh";

    // Another program's job arrives; the 15-second timer shows it.
    Ok(json::parse(R"({"cmd":"spooler","queues":[{"name":"PLOTTER","jobs":[{"id":20,"document":"plan"}]}]})"));
    // Time moves only by this request as far as the test is concerned, so no real waiting is
    // needed. The spooler request before it replaced the whole set of queues, which is why LASER
    // must vanish from the list as well.
    Ok(json{{"cmd", "advance"}, {"ms", 15000}});
    items = Ok(json{{"cmd", "window"}, {"hwnd", list}})["control"]["items"];
    // Neither the queue nor the job was given a status here, and they show as Active and Queued.
    EXPECT_EQ(items, (json{"PLOTTER      -  1 job(s) - Active", " *  20 [  Queued] plan                 "}));

    // Deleting while no spooler answers.
    Ok(json{{"cmd", "spooler"}, {"loaded", false}});
    // The list still holds the rows of the last refresh, so job 20 can be selected although the
    // spooler has gone.
    Ok(json{{"cmd", "select"}, {"hwnd", list}, {"index", 1}});
    json refused = Click(dialog, ID_SPOOLER_DELETE);
    ASSERT_FALSE(refused["modal"].empty());
    EXPECT_EQ(refused["modal"].back()["text"], "error code = 2161");
    Ok(json{{"cmd", "answer"}, {"button", "ok"}});

    json dismissed = Click(dialog, DID_OK);
    EXPECT_EQ(dismissed["modal"], json::array());
    const json timers = Ok(json{{"cmd", "timers"}});
    // The refresh timer must end with the dialog, or it would go on firing for a window that no
    // longer exists.
    for (const json& t : timers["timers"]) EXPECT_NE(t["hwnd"], dialog);
    EXPECT_EQ(Ok(json{{"cmd", "quit"}})["exit"], 0);
}

TEST_F(PelorusOptionsTest, BackgroundDialogSetsABitmapThenAColourOnTheDesktop) {
    StartShell();
    json desktop = Ok(json{{"cmd", "desktop"}});
    EXPECT_EQ(desktop["record"], nullptr) << "the default is a colour";

    json open = Choose(CMD_BACKGROUND);
    int64_t dialog = open["modal"].back()["hwnd"].get<int64_t>();
    Click(dialog, ID_BG_SHOW_BITMAP);
    Click(dialog, ID_BG_MORE_TILES);
    Click(dialog, DID_OK);
    desktop = Ok(json{{"cmd", "desktop"}});
    EXPECT_EQ(desktop["record"]["flags"], (json{"SDT_TILE", "SDT_LOADFILE"})) << desktop.dump();
    EXPECT_EQ(desktop["record"]["tileCount"], 3);
    // The test never types a file name, so this path is the one the dialog offers by itself.
    EXPECT_EQ(desktop["record"]["file"], "C:\\PELORUS\\PELORUS.BMP");
    EXPECT_EQ(desktop["bitmap"], true);

    open = Choose(CMD_BACKGROUND);
    // The dialog is a new window on its second opening, so the earlier handle must not be reused.
    dialog = open["modal"].back()["hwnd"].get<int64_t>();
    Click(dialog, ID_BG_SHOW_COLOUR);
    Ok(json{{"cmd", "spin"}, {"hwnd", Control(dialog, ID_BG_RED)}, {"value", 255}});
    Click(dialog, DID_OK);
    desktop = Ok(json{{"cmd", "desktop"}});
    EXPECT_EQ(desktop["bitmap"], false);
    EXPECT_EQ(desktop["sets"].back()["flags"], json{"SDT_DESTROY"});
    // Red is the high byte: 255 gives FF, while 5D and 7F are the green and blue that the test
    // left alone.
    EXPECT_EQ(Ok(json{{"cmd", "syscolors"}})["colors"]["SYSCLR_BACKGROUND"], 0xFF5D7F);
    EXPECT_EQ(Ok(json{{"cmd", "quit"}})["exit"], 0);
}

TEST_F(PelorusOptionsTest, RefusedShutdownLeavesAHiddenBarHiddenAndAGrantedOneEndsTheProgram) {
    // Scripts the refusal in advance; the same command without "result" later reads how often the
    // program asked.
    Ok(json{{"cmd", "shutdown"}, {"result", false}});
    StartShell();
    json open = Choose(CMD_POPUPOPTIONS);
    int64_t dialog = open["modal"].back()["hwnd"].get<int64_t>();
    Click(dialog, ID_POPUP_HIDE_PRIMARY);
    Click(dialog, DID_OK);
    int64_t frame = Ok(json{{"cmd", "bar"}})["frame"].get<int64_t>();
    EXPECT_EQ(Ok(json{{"cmd", "window"}, {"hwnd", frame}})["visible"], false);

    // The bar is hidden: the pop-up is the way in.
    json popup = Ok(json::parse(R"({"cmd":"mouse","event":"WM_CHORD","x":500,"y":300})"));
    ASSERT_FALSE(popup["modal"].empty()) << popup.dump();
    int64_t menu = popup["modal"].back()["hwnd"].get<int64_t>();
    json ask = Ok(json{{"cmd", "menuselect"}, {"hwnd", menu}, {"id", CMD_SHUTDOWN}, {"by", "button1"}});
    ASSERT_FALSE(ask["modal"].empty()) << ask.dump();
    EXPECT_EQ(ask["modal"].back()["title"], "Pelorus - Shutdown System");
    json after = Ok(json{{"cmd", "answer"}, {"button", "ok"}});
    EXPECT_EQ(after["modal"], json::array());
    // One call proves that the program really asked the system, so the bar staying hidden below is
    // the outcome of a refusal and not of a request never made.
    EXPECT_EQ(Ok(json{{"cmd", "shutdown"}})["calls"], 1);
    EXPECT_EQ(Ok(json{{"cmd", "window"}, {"hwnd", frame}})["visible"], false);

    // Now the system goes down: the program ends as every program does.
    Ok(json{{"cmd", "shutdown"}, {"result", true}});
    popup = Ok(json::parse(R"({"cmd":"mouse","event":"WM_CHORD","x":500,"y":300})"));
    menu = popup["modal"].back()["hwnd"].get<int64_t>();
    Ok(json{{"cmd", "menuselect"}, {"hwnd", menu}, {"id", CMD_SHUTDOWN}, {"by", "button1"}});
    json down = Ok(json{{"cmd", "answer"}, {"button", "ok"}});
    EXPECT_EQ(down["exit"], 0) << down.dump();
    // Read only after the exit was reported, when the program has finished writing its
    // configuration.
    std::ifstream saved(machine.c / "PELORUS" / "PELORUS2.INI");
    std::string text((std::istreambuf_iterator<char>(saved)), {});
    EXPECT_NE(text.find("POPUP=1040,1,1"), std::string::npos) << text;
}

TEST_F(PelorusOptionsTest, SpoolerCommandRefusesBadQueuesAndChangesNothing) {
    // The cases cover an empty name, a name with a space, a repeated queue, job id 0, one job id
    // in two queues, a constant that is no queue status, and wrong JSON types.
    const char* bad[] = {
        R"({"cmd":"spooler","queues":[{"name":""}]})",
        R"({"cmd":"spooler","queues":[{"name":"TWO WORDS"}]})",
        R"({"cmd":"spooler","queues":[{"name":"A"},{"name":"A"}]})",
        R"({"cmd":"spooler","queues":[{"name":"A","jobs":[{"id":0}]}]})",
        R"({"cmd":"spooler","queues":[{"name":"A","jobs":[{"id":5}]},{"name":"B","jobs":[{"id":5}]}]})",
        R"({"cmd":"spooler","queues":[{"name":"A","status":"SWP_HIDE"}]})",
        R"({"cmd":"spooler","queues":[{"name":"A"}],"loaded":"no"})",
        R"({"cmd":"spooler","queues":"A"})",
        R"({"cmd":"shutdown","result":1})",
    };
    for (const char* req : bad) EXPECT_EQ(s.request(req)["ok"], false) << req;
    json state = Ok(json{{"cmd", "spoolerstate"}});
    // Several bad requests begin with a valid queue "A", so an empty list shows that a request is
    // checked as a whole before any of it is applied.
    EXPECT_EQ(state["queues"], json::array());
    EXPECT_EQ(state["loaded"], true);
}

}  // namespace
