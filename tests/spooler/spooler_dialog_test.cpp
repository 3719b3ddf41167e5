// spooler_dialog_test.cpp: the Spooler dialog over the headless spooler: its lines and status
// texts, the refresh and its timer, what a selected line acts on, and the spooler not loaded.
#include <string>
#include <vector>

#include "hosts/headless/headless_spooler.h"
#include "pm/inspect.h"
#include "resources/ids.h"
#include "shell/dialog_driver.h"
#include "spooler/spooler.h"

namespace shelltest {
namespace {

// The three queues give six lines, whose indices the tests use: 0 LASER, 1 and 2 its jobs 12 and
// 13, 3 PLOTTER, 4 INKJET, 5 its job 4. Tests drive the dialog by messages and then compare the
// list, the recorded spooler calls and the message boxes.
class SpoolerDialog : public DialogTest {
protected:
    // A reference to the shared headless spooler, not a copy, so a test can change queues while
    // the dialog is up and the next call sees it.
    pm::HeadlessSpooler& spl = pm::headlessSpooler();
    void SetUp() override {
        DialogTest::SetUp();
        pm::SpoolQueue laser;
        laser.name = "LASER";
        laser.jobs = {Job(12, PRJ_QS_QUEUED, "report", "ann"), Job(13, PRJ_QS_PRINTING, "memo", "")};
        pm::SpoolQueue plotter;
        plotter.name = "PLOTTER";
        plotter.status = PRQ_PAUSED;
        pm::SpoolQueue ink;
        ink.name = "INKJET";
        ink.jobs = {Job(4, PRJ_QS_PAUSED, "photo", "big")};
        // The order here is the order of the lines. LASER and INKJET keep the default status,
        // which shows as Active.
        spl.queues = {laser, plotter, ink};
    }
    static pm::SpoolJob Job(USHORT id, USHORT status, const char* document, const char* comment) {
        pm::SpoolJob j;
        j.id = id;
        j.status = status;
        j.document = document;
        j.comment = comment;
        return j;
    }
    static HWND List(HWND dlg) { return WinWindowFromID(dlg, ID_SPOOLER_LIST); }
    static std::vector<std::string> Lines(HWND dlg) {
        std::vector<std::string> out;
        HWND list = List(dlg);
        LONG n = SHORT1FROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, MPVOID, MPVOID));
        for (LONG i = 0; i < n; ++i) {
            // Larger than the longest line, which is 255 characters, so a text is never cut by the
            // reading itself.
            char text[512] = {0};
            WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof text), MPFROMP(text));
            out.push_back(text);
        }
        return out;
    }
    static void Select(HWND dlg, LONG index) {
        WinSendMsg(List(dlg), LM_SELECTITEM, MPFROMSHORT(index), MPFROMSHORT(TRUE));
    }
    static LONG Selection(HWND dlg) {
        // With nothing selected the list box answers LIT_NONE, which is -1; without the cast to
        // SHORT it would arrive as 65535.
        return static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(List(dlg), LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID)));
    }
    // Sent, not posted, so the handler has finished on return. A refresh the handler posts is
    // still in the queue then, which is why tests count it there or press Refresh themselves.
    static void Press(HWND dlg, ULONG id) {
        WinSendMsg(dlg, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    }
    // The calls other than enumerations, as "name queue job result".
    std::vector<std::string> Actions() const {
        std::vector<std::string> out;
        for (const auto& c : spl.calls) {
            // Refreshes make these calls too, so keeping them would tie each expected list to the
            // number of refreshes.
            if (c.name == "SplEnumQueue") continue;
            // A negative job marks a call on a whole queue and is left out: "SplHoldJob LASER 12
            // 0" has job 12 and result 0, while in "SplHoldQueue PLOTTER 0" the 0 is the result.
            out.push_back(c.name + " " + c.queue + (c.job >= 0 ? " " + std::to_string(c.job) : "") + " " +
                          std::to_string(c.result));
        }
        return out;
    }
};

// The columns are fixed: the queue name is padded to 12 characters, the job id right-aligned in 3,
// the status right-aligned in 8, and document and comment padded to 10 each. An empty comment
// still takes its 10 spaces.
const std::vector<std::string> FIRST_LINES = {
    "LASER        -  2 job(s) - Active",
    " *  12 [  Queued] report     ann       ",
    " *  13 [Printing] memo                 ",
    "PLOTTER      -  0 job(s) - Paused",
    "INKJET       -  1 job(s) - Active",
    " *   4 [  Paused] photo      big       ",
};

TEST_F(SpoolerDialog, ListsEachQueueWithItsJobsInCourierAndRefreshesEveryFifteenSeconds) {
    ASSERT_TRUE(Start());
    HWND dialog = 0;
    ASSERT_TRUE(RunDialog(CMD_SPOOLER, IDD_SPOOLER, [&](HWND dlg) {
        // Kept outside the callback, because the check for a stopped timer comes after the dialog
        // has closed.
        dialog = dlg;
        EXPECT_EQ(Lines(dlg), FIRST_LINES);
        char font[32] = {0};
        // QPF_NOINHERIT accepts only a font set on the list itself; one inherited from the dialog
        // would not count.
        WinQueryPresParam(List(dlg), PP_FONTNAMESIZE, 0, nullptr, sizeof font, font, QPF_NOINHERIT);
        EXPECT_STREQ(font, "9.Courier");
        bool timer = false;
        for (const auto& t : pm::inspect::timers())
            if (t.hwnd == dlg && t.id == SPOOLER_TIMER_ID && t.periodMs == 15000) timer = true;
        EXPECT_TRUE(timer);
        // The timer's tick asks for a refresh.
        WinSendMsg(dlg, WM_TIMER, MPFROMSHORT(SPOOLER_TIMER_ID), MPVOID);
        bool posted = false;
        // The tick does not refresh by itself but posts the Refresh command, so the test looks for
        // it in the queue and not for changed lines.
        for (const QMSG& m : Queued(dlg)) posted = posted || (m.msg == WM_COMMAND && SHORT1FROMMP(m.mp1) == ID_SPOOLER_REFRESH);
        EXPECT_TRUE(posted);
        PressOk(dlg);
    }));
    for (const auto& t : pm::inspect::timers()) EXPECT_NE(t.hwnd, dialog) << "Dismiss stops the timer";
}

TEST_F(SpoolerDialog, StatusTextsLookAtTheLowTwoBitsOnly) {
    struct Case {
        USHORT status;
        const char* queue;
        const char* job;
    };
    // 0x104 has both low bits clear and so reads as 0, Active and Queued; 0xFFFF has both set and
    // reads as 3. For a queue, 2 and 3 give the same text.
    const Case cases[] = {{0, "Active", "Queued"},   {1, "Paused", "Paused"},     {2, "Error!", "Spooling"},
                          {3, "Error!", "Printing"}, {0x104, "Active", "Queued"}, {0xFFFF, "Error!", "Printing"}};
    for (const Case& c : cases) {
        EXPECT_STREQ(QueueStatusText(c.status), c.queue) << c.status;
        EXPECT_STREQ(JobStatusText(c.status), c.job) << c.status;
    }
}

TEST_F(SpoolerDialog, PauseAndReleaseActOnTheSelectedJobInItsQueueOrOnTheQueue) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(RunDialog(CMD_SPOOLER, IDD_SPOOLER, [&](HWND dlg) {
        // A job line does not name its queue, so the INKJET in the recorded call shows that the
        // right one was found. Hold and release change no line order, so the indices stay good
        // throughout.
        Select(dlg, 5);  // job 4 of INKJET
        Press(dlg, ID_SPOOLER_RELEASE);
        Press(dlg, ID_SPOOLER_PAUSE);
        Select(dlg, 1);  // job 12 of LASER
        Press(dlg, ID_SPOOLER_PAUSE);
        Select(dlg, 3);  // the queue PLOTTER
        Press(dlg, ID_SPOOLER_RELEASE);
        Press(dlg, ID_SPOOLER_PAUSE);
        Press(dlg, ID_SPOOLER_DELETE);  // Delete on a queue line: nothing
        PressOk(dlg);
    }));
    // Five calls for six presses: Delete on the queue line made none.
    EXPECT_EQ(Actions(), (std::vector<std::string>{"SplReleaseJob INKJET 4 0", "SplHoldJob INKJET 4 0",
                                                   "SplHoldJob LASER 12 0", "SplReleaseQueue PLOTTER 0",
                                                   "SplHoldQueue PLOTTER 0"}));
    EXPECT_TRUE(MessageBoxes().empty());
    EXPECT_EQ(spl.queues[0].jobs[0].status, PRJ_QS_PAUSED);
}

TEST_F(SpoolerDialog, NothingSelectedOnlyRefreshes) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(RunDialog(CMD_SPOOLER, IDD_SPOOLER, [&](HWND dlg) {
        // Each of the three buttons posts a refresh even without a selection, which the count of 3
        // below checks; no spooler action may come with it.
        for (ULONG id : {ID_SPOOLER_PAUSE, ID_SPOOLER_RELEASE, ID_SPOOLER_DELETE}) Press(dlg, id);
        int refreshes = 0;
        for (const QMSG& m : Queued(dlg)) refreshes += m.msg == WM_COMMAND && SHORT1FROMMP(m.mp1) == ID_SPOOLER_REFRESH;
        EXPECT_EQ(refreshes, 3);
        PressOk(dlg);
    }));
    EXPECT_TRUE(Actions().empty());
    EXPECT_TRUE(MessageBoxes().empty());
}

TEST_F(SpoolerDialog, DeleteRemovesTheJobAndTheSameIndexStaysSelectedAfterTheRefresh) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(RunDialog(CMD_SPOOLER, IDD_SPOOLER, [&](HWND dlg) {
        Select(dlg, 1);
        Press(dlg, ID_SPOOLER_DELETE);
        // Pressed by hand so that the new list can be read at once, without waiting for a posted
        // refresh.
        Press(dlg, ID_SPOOLER_REFRESH);
        auto lines = Lines(dlg);
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_EQ(lines[0], "LASER        -  1 job(s) - Active");
        EXPECT_EQ(lines[1], " *  13 [Printing] memo                 ");
        EXPECT_EQ(Selection(dlg), 1) << "the index, though its line is another job now";
        // A refresh with no queues at all leaves the list as it is.
        spl.queues.clear();
        Press(dlg, ID_SPOOLER_REFRESH);
        EXPECT_EQ(Lines(dlg).size(), 5u);
        PressOk(dlg);
    }));
    EXPECT_EQ(Actions(), (std::vector<std::string>{"SplDeleteJob LASER 12 0"}));
}

TEST_F(SpoolerDialog, RefusedDeleteIsReportedInFull) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(RunDialog(CMD_SPOOLER, IDD_SPOOLER, [&](HWND dlg) {
        Select(dlg, 2);
        spl.queues[0].jobs.pop_back();  // job 13 finished meanwhile
        Press(dlg, ID_SPOOLER_DELETE);
        PressOk(dlg);
    }));
    auto boxes = MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Pelorus Spooler Error!\n\nIf you are running with the WPS, try the WPS spooler instead.");
    EXPECT_EQ(boxes[0].title, "Error") << "no title of its own: the system's";
    EXPECT_EQ(boxes[0].style, static_cast<ULONG>(MB_OK | MB_ERROR | MB_MOVEABLE));
}

TEST_F(SpoolerDialog, EveryCallWhileTheSpoolerIsNotLoaded) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(RunDialog(CMD_SPOOLER, IDD_SPOOLER, [&](HWND dlg) {
        // Switched off only after the dialog has filled its list, so there are lines left to
        // select and act on.
        spl.loaded = false;
        Press(dlg, ID_SPOOLER_REFRESH);
        EXPECT_EQ(Lines(dlg), FIRST_LINES) << "the list keeps what it showed";
        Select(dlg, 1);
        for (ULONG id : {ID_SPOOLER_PAUSE, ID_SPOOLER_RELEASE, ID_SPOOLER_DELETE}) Press(dlg, id);
        Select(dlg, 0);
        // Delete is left out here, as it does nothing on a queue line.
        for (ULONG id : {ID_SPOOLER_PAUSE, ID_SPOOLER_RELEASE}) Press(dlg, id);
        PressOk(dlg);
    }));
    // Each call is still made and fails with 2161. Of the five failures only the deletion shows a
    // box, with the code in its text.
    EXPECT_EQ(Actions(), (std::vector<std::string>{"SplHoldJob LASER 12 2161", "SplReleaseJob LASER 12 2161",
                                                   "SplDeleteJob LASER 12 2161", "SplHoldQueue LASER 2161",
                                                   "SplReleaseQueue LASER 2161"}));
    auto boxes = MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << "hold and release are silent";
    EXPECT_EQ(boxes[0].text, "error code = 2161");
}

TEST_F(SpoolerDialog, LongNamesNeverOverflowALineAndStillDecode) {
    // Set before the dialog opens, so the first filling already has to cope with the long texts.
    spl.queues[0].name = std::string(127, 'Q');
    spl.queues[0].jobs[0].document = std::string(1000, 'd');
    spl.queues[0].jobs[0].comment = std::string(1000, 'c');
    ASSERT_TRUE(Start());
    ASSERT_TRUE(RunDialog(CMD_SPOOLER, IDD_SPOOLER, [&](HWND dlg) {
        auto lines = Lines(dlg);
        ASSERT_GE(lines.size(), 2u);
        for (const auto& l : lines) EXPECT_LE(l.size(), 255u);
        // Exactly 255 shows that the line was cut at the limit, not dropped or shortened further.
        EXPECT_EQ(lines[1].size(), 255u);
        Select(dlg, 1);
        SpoolerSelection sel;
        // Decoding has to give job 12 and the whole 127-character queue name although the job's
        // line was cut, so neither may depend on the lost end of the text.
        ASSERT_TRUE(DecodeSpoolerSelection(List(dlg), &sel));
        EXPECT_TRUE(sel.job);
        EXPECT_EQ(sel.jobId, 12u);
        EXPECT_EQ(std::string(sel.queue), std::string(127, 'Q'));
        PressOk(dlg);
    }));
}

}  // namespace
}  // namespace shelltest
