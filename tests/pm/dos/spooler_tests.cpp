// spooler_tests.cpp: the spooler calls over the headless spooler: the records of a level-4
// enumeration, buffers too small for all queues, the hold, release and delete rules, and
// every call while no spooler is loaded.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "hosts/headless/headless_spooler.h"
#include "pm/os2.h"
#include "testing/testing.h"

namespace {

// Every test starts from the same two queues: LPT1Q, active with job 7 waiting and job 9 printing,
// and EMPTYQ, paused without jobs. The calls go through the Spl functions, and the results are
// read back from the headless spooler's own queues and call list.
struct SpoolerCalls : pm::testing::LayerTest {
    pm::HeadlessSpooler& spl = pm::headlessSpooler();
    void SetUp() override {
        pm::SpoolQueue lpt1;
        lpt1.name = "LPT1Q";
        lpt1.comment = "Laser";
        lpt1.jobs = {{7, PRJ_QS_QUEUED, 50, 0, 100, "ann", "report.txt", "first"},
                     {9, PRJ_QS_PRINTING, 50, 0, 200, "bob", "letter", ""}};
        pm::SpoolQueue empty;
        empty.name = "EMPTYQ";
        empty.status = PRQ_PAUSED;
        // Assigning the whole list replaces whatever queues were there before.
        spl.queues = {lpt1, empty};
    }

    struct Listing {
        SPLERR rc;
        ULONG returned, total, needed;
        std::vector<std::string> lines;  // "queue name cJobs status" and "  job id status document"
    };
    // Makes one level-4 call with a buffer of cb bytes and turns what comes back into text, so
    // that a whole listing can be compared at once.
    static Listing Enumerate(ULONG cb) {
        Listing out{};
        // A size of 0 goes with a null buffer; that is the probe that asks only for the size
        // needed.
        void* buf = cb ? std::malloc(cb) : nullptr;
        out.rc = SplEnumQueue(nullptr, 4, buf, cb, &out.returned, &out.total, &out.needed, nullptr);
        const char* p = static_cast<const char*>(buf);
        // Only the queues reported as returned are read, so a probe never touches the null buffer
        // and a partial listing stops after its last whole queue.
        for (ULONG i = 0; i < out.returned; ++i) {
            auto* q = reinterpret_cast<const PRQINFO3*>(p);
            out.lines.push_back(std::string(q->pszName) + " " + std::to_string(q->cJobs) + " " +
                                std::to_string(q->fsStatus) + " " + q->pszComment);
            // The records lie back to back: a PRQINFO3, then as many PRJINFO2 as its cJobs says,
            // then the next queue. Stepping by the wrong size would misread everything after it.
            p += sizeof(PRQINFO3);
            for (USHORT j = 0; j < q->cJobs; ++j) {
                auto* job = reinterpret_cast<const PRJINFO2*>(p);
                out.lines.push_back("  " + std::to_string(job->uJobId) + " " + std::to_string(job->fsStatus) + " " +
                                    job->pszDocument + " " + std::to_string(job->uPosition));
                p += sizeof(PRJINFO2);
            }
        }
        // The names and comments have been copied into lines by now, so nothing in the result
        // depends on the buffer.
        std::free(buf);
        return out;
    }
};

TEST_F(SpoolerCalls, LevelFourListsEachQueueFollowedByItsJobs) {
    Listing probe = Enumerate(0);
    EXPECT_EQ(probe.rc, (SPLERR)NERR_BufTooSmall);
    EXPECT_EQ(probe.total, 2u);
    EXPECT_EQ(probe.returned, 0u);
    // Strictly more than the four records, because the strings they point to need room as well.
    ASSERT_GT(probe.needed, 2 * sizeof(PRQINFO3) + 2 * sizeof(PRJINFO2));
    Listing all = Enumerate(probe.needed);
    EXPECT_EQ(all.rc, (SPLERR)NO_ERROR);
    EXPECT_EQ(all.returned, 2u);
    // In "  9 3 letter 2" the job id is 9, its status 3 (printing) and its position 2. EMPTYQ has
    // no comment, so its line ends in a blank.
    EXPECT_EQ(all.lines, (std::vector<std::string>{"LPT1Q 2 0 Laser", "  7 0 report.txt 1", "  9 3 letter 2",
                                                   "EMPTYQ 0 1 "}));
    // One byte short: only the whole first queue fits.
    Listing part = Enumerate(probe.needed - 1);
    EXPECT_EQ(part.rc, (SPLERR)ERROR_MORE_DATA);
    EXPECT_EQ(part.returned, 1u);
    // The queue line of LPT1Q and its two jobs; a queue is never listed with only some of its
    // jobs.
    EXPECT_EQ(part.lines.size(), 3u);

    spl.queues.clear();
    // With no queues there is nothing to fit, so even a null buffer is enough and the probe
    // succeeds.
    Listing none = Enumerate(0);
    EXPECT_EQ(none.rc, (SPLERR)NO_ERROR);
    EXPECT_EQ(none.total, 0u);
}

TEST_F(SpoolerCalls, ArgumentsTheLayerRefuses) {
    ULONG r, t, n;
    EXPECT_EQ(SplEnumQueue(nullptr, 2, nullptr, 0, &r, &t, &n, nullptr), (SPLERR)ERROR_INVALID_LEVEL);
    EXPECT_EQ(SplEnumQueue("\\\\OTHER", 4, nullptr, 0, &r, &t, &n, nullptr), (SPLERR)NERR_InvalidComputer);
    // A null buffer is accepted only with size 0; here it claims 100 bytes.
    EXPECT_EQ(SplEnumQueue(nullptr, 4, nullptr, 100, &r, &t, &n, nullptr), (SPLERR)ERROR_INVALID_PARAMETER);
    EXPECT_EQ(SplEnumQueue(nullptr, 4, nullptr, 0, nullptr, &t, &n, nullptr), (SPLERR)ERROR_INVALID_PARAMETER);
    EXPECT_EQ(SplHoldQueue("\\\\OTHER", "LPT1Q"), (SPLERR)NERR_InvalidComputer);
    EXPECT_TRUE(spl.calls.empty()) << "refused calls never reach the spooler";
}

TEST_F(SpoolerCalls, HoldReleaseAndDeleteFollowTheJobsState) {
    // The rows run in order on the same queues, so each depends on those before it: job 7 must be
    // held before its release, and job 9 deleted before the second attempt can miss it.
    struct Case {
        const char* what;
        SPLERR (*call)(const char* q, ULONG job);
        const char* queue;
        ULONG job;
        SPLERR rc;
    };
    // These lambdas capture nothing, so they convert to the plain function pointer in Case. The
    // queue calls take a job number only to share that signature, and ignore it.
    auto hq = [](const char* q, ULONG) { return SplHoldQueue(nullptr, q); };
    auto rq = [](const char* q, ULONG) { return SplReleaseQueue(nullptr, q); };
    auto hj = [](const char* q, ULONG j) { return SplHoldJob(nullptr, q, j); };
    auto rj = [](const char* q, ULONG j) { return SplReleaseJob(nullptr, q, j); };
    auto dj = [](const char* q, ULONG j) { return SplDeleteJob(nullptr, q, j); };
    const Case cases[] = {
        {"hold a queue", hq, "LPT1Q", 0, NO_ERROR},
        {"release a paused queue", rq, "EMPTYQ", 0, NO_ERROR},
        {"hold an unknown queue", hq, "NOQ", 0, NERR_QNotFound},
        {"hold a queued job", hj, "LPT1Q", 7, NO_ERROR},
        {"hold a printing job", hj, "LPT1Q", 9, NERR_JobInvalidState},
        {"a job of another queue", hj, "EMPTYQ", 7, NERR_JobNotFound},
        {"release the held job", rj, "LPT1Q", 7, NO_ERROR},
        {"delete the printing job", dj, "LPT1Q", 9, NO_ERROR},
        {"delete it again", dj, "LPT1Q", 9, NERR_JobNotFound},
    };
    for (const Case& c : cases) EXPECT_EQ(c.call(c.queue, c.job), c.rc) << c.what;
    // What the rows add up to: LPT1Q was held, EMPTYQ released, job 7 held and released again, and
    // job 9 deleted, which leaves one job.
    EXPECT_EQ(spl.queues[0].status, PRQ_PAUSED);
    EXPECT_EQ(spl.queues[1].status, PRQ_ACTIVE);
    ASSERT_EQ(spl.queues[0].jobs.size(), 1u);
    EXPECT_EQ(spl.queues[0].jobs[0].status, PRJ_QS_QUEUED);
    // Failed calls are recorded as well, so calls and rows share their index: calls[4] is the
    // fifth row, the attempt to hold the printing job.
    ASSERT_EQ(spl.calls.size(), std::size(cases));
    EXPECT_EQ(spl.calls[4].name, "SplHoldJob");
    EXPECT_EQ(spl.calls[4].queue, "LPT1Q");
    EXPECT_EQ(spl.calls[4].job, 9);
    EXPECT_EQ(spl.calls[4].result, (SPLERR)NERR_JobInvalidState);
}

TEST_F(SpoolerCalls, EveryCallFailsWhileTheSpoolerIsNotLoaded) {
    spl.loaded = false;
    // Preset to 9 to show that a failed enumeration still sets the total and the needed size to 0.
    ULONG r = 9, t = 9, n = 9;
    EXPECT_EQ(SplEnumQueue(nullptr, 4, nullptr, 0, &r, &t, &n, nullptr), (SPLERR)NERR_SpoolerNotLoaded);
    EXPECT_EQ(t, 0u);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(SplHoldQueue(nullptr, "LPT1Q"), (SPLERR)NERR_SpoolerNotLoaded);
    EXPECT_EQ(SplReleaseQueue(nullptr, "LPT1Q"), (SPLERR)NERR_SpoolerNotLoaded);
    EXPECT_EQ(SplHoldJob(nullptr, "LPT1Q", 7), (SPLERR)NERR_SpoolerNotLoaded);
    EXPECT_EQ(SplReleaseJob(nullptr, "LPT1Q", 7), (SPLERR)NERR_SpoolerNotLoaded);
    EXPECT_EQ(SplDeleteJob(nullptr, "LPT1Q", 7), (SPLERR)NERR_SpoolerNotLoaded);
    // The enumeration and the five calls after it: each reaches the spooler and is recorded,
    // although it fails.
    EXPECT_EQ(spl.calls.size(), 6u);
    EXPECT_EQ(spl.queues[0].jobs.size(), 2u) << "nothing changed";
}

// The queue manager's start-up entry answers for the spooler in use: the headless one, or any
// other a host installs.
TEST_F(SpoolerCalls, QueueManagerStartUpReportsWhetherASpoolerAnswers) {
    CHAR failName[80] = {0};
    HMODULE hmod = 0;
    ASSERT_EQ(DosLoadModule(failName, sizeof failName, "PMSPL", &hmod), (APIRET)NO_ERROR);
    PFN entry = nullptr;
    ASSERT_EQ(DosQueryProcAddr(hmod, 0, "SPL32QMINITIALIZE", &entry), (APIRET)NO_ERROR);
    // PFN is a generic function pointer, so it has to be cast back to the entry's real signature
    // before it can be called.
    auto initialize = reinterpret_cast<APIRET (*)(PULONG)>(reinterpret_cast<void (*)()>(entry));
    // Starts at a value that is neither result, so the checks show that the entry writes it.
    ULONG result = 99;
    EXPECT_EQ(initialize(&result), (APIRET)NO_ERROR);
    EXPECT_EQ(result, (ULONG)NO_ERROR);
    spl.loaded = false;
    EXPECT_EQ(initialize(&result), (APIRET)NERR_SpoolerNotLoaded);
    EXPECT_EQ(result, (ULONG)NERR_SpoolerNotLoaded);

    // Overrides only the start-up answer, to show that the entry asks whichever host is installed.
    struct Answering : pm::HeadlessSpooler {
        SPLERR initialize() override { return NO_ERROR; }
    } other;
    pm::setSpoolerHost(&other);
    EXPECT_EQ(initialize(&result), (APIRET)NO_ERROR);
    // The other host is a local object, so the fixture's own has to be back before this test ends.
    // It is still unloaded, and the next call fails again.
    pm::setSpoolerHost(&spl);
    EXPECT_EQ(initialize(&result), (APIRET)NERR_SpoolerNotLoaded);
    EXPECT_TRUE(spl.calls.empty()) << "start-up is no spooler call";
    DosFreeModule(hmod);
}

}  // namespace
