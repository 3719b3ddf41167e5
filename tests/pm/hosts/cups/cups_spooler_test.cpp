// cups_spooler_test.cpp: the CUPS spooler against a private scheduler: what an enumeration
// lists, the checks that keep a job call on the job of the named queue, names and job ids the
// list cannot carry as CUPS has them, and servers that do not answer.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/cups_server.h"
#include "hosts/cups/cups_spooler.h"
#include "pm/bsedos.h"
#include "testing/testing.h"

namespace {

using cupstest::CupsServer;
using cupstest::QueueSpec;
using pm::cups::CupsSpooler;

// The scheduler the cases here share, started on first use and ended with the process; each
// case starts from its queues as configured and no jobs.
struct Shared {
    std::unique_ptr<CupsServer> server;
    std::string why;
};
Shared& shared() {
    static Shared s = [] {
        Shared made;
        made.server = std::make_unique<CupsServer>(std::vector<QueueSpec>{
            {"DRAFT", "Drafts", true, true, false},
            {"LASER", "Laser by the door", false, true, false},
            {"LOCKED", "", false, true, true},
            {"CLOSED", "", false, false, false},
            {"50%OFF", "", true, true, false},
        });
        made.server->start(&made.why);
        return made;
    }();
    return s;
}

// The process's libcups reads a client configuration of its own: neither the machine's
// client.conf nor a user's lpoptions play a part.
class ClientEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        char t[] = "/tmp/pelorus_cups_client_XXXXXX";
        if (::mkdtemp(t) == nullptr) return;
        dir_ = t;
        ::setenv("CUPS_SERVERROOT", t, 1);
        ::setenv("HOME", t, 1);
    }
    void TearDown() override {
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }

private:
    std::string dir_;
};

[[maybe_unused]] const auto* const environment = ::testing::AddGlobalTestEnvironment(new ClientEnvironment);

// Each case starts from a fresh layer, the shared scheduler's queues as configured and no jobs,
// and libcups pointed at that scheduler.
class CupsSpoolerTest : public pm::testing::LayerTest {
protected:
    CupsServer& server = *shared().server;
    void SetUp() override {
        if (!server.running()) GTEST_SKIP() << "cupsd cannot start here: " << shared().why;
        std::string why;
        ASSERT_TRUE(server.reset(&why)) << why;
        cupsSetServer(server.address().c_str());
    }
    int Submit(const std::string& queue, const std::string& title, bool held = false) {
        std::string error;
        int id = server.submit(queue, title, held, &error);
        EXPECT_NE(id, 0) << "lp: " << error << server.errorLog();
        return id;
    }
};

TEST_F(CupsSpoolerTest, ListsEveryDestinationWithItsActiveJobs) {
    int report = Submit("DRAFT", "report");
    int memo = Submit("DRAFT", "memo", true);
    int done = Submit("LASER", "letter");
    ASSERT_TRUE(cupstest::WaitUntil([&] { return server.jobState(done) == IPP_JSTATE_COMPLETED; })) << server.errorLog();

    CupsSpooler spl;
    EXPECT_EQ(spl.initialize(), (SPLERR)NO_ERROR);
    std::vector<pm::SpoolQueue> queues;
    ASSERT_EQ(spl.enumQueues(queues), (SPLERR)NO_ERROR);
    std::vector<std::string> lines;
    for (const pm::SpoolQueue& q : queues) {
        lines.push_back(q.name + " " + std::to_string(q.status) + " [" + q.comment + "] " + q.printers + " " + q.driverName);
        for (const pm::SpoolJob& j : q.jobs)
            lines.push_back("  " + std::to_string(j.id) + " " + std::to_string(j.status) + " " + j.document + " " +
                            j.userName + " " + std::to_string(j.size) + " " + std::to_string(j.priority));
    }
    const std::string user = cupsUser();
    // A queue without a description of its own has its name as printer-info.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "50%25OFF 1 [50%OFF] 50%25OFF Local Raw Printer",
                         "CLOSED 3 [CLOSED] CLOSED Local Raw Printer",
                         "DRAFT 1 [Drafts] DRAFT Local Raw Printer",
                         "  " + std::to_string(report) + " 0 report " + user + " 1024 50",
                         "  " + std::to_string(memo) + " 1 memo " + user + " 1024 50",
                         "LASER 0 [Laser by the door] LASER Local Raw Printer",
                         "LOCKED 0 [LOCKED] LOCKED Local Raw Printer",
                     }))
        << "the printed letter is not listed";
    ASSERT_EQ(queues[2].jobs.size(), 2u);
    EXPECT_GT(queues[2].jobs[0].submitted, 0u);
}

TEST_F(CupsSpoolerTest, QueueNamesTheListCannotCarryReachTheirQueue) {
    CupsSpooler spl;
    EXPECT_EQ(spl.releaseQueue("50%25OFF"), (SPLERR)NO_ERROR);
    EXPECT_EQ(server.printerState("50%OFF"), IPP_PSTATE_IDLE);
    EXPECT_EQ(spl.holdQueue("50%25OFF"), (SPLERR)NO_ERROR);
    EXPECT_EQ(server.printerState("50%OFF"), IPP_PSTATE_STOPPED);
}

TEST_F(CupsSpoolerTest, JobCallsActOnlyOnAJobOfTheNamedQueue) {
    const int pending = Submit("DRAFT", "pending");
    const int held = Submit("DRAFT", "held", true);
    const int locked = Submit("LOCKED", "locked", true);
    CupsSpooler spl;
    enum Call { Hold, Release, Delete, HoldQueue };
    struct Case {
        Call call;
        const char* queue;
        ULONG job;
        SPLERR code;
    } cases[] = {
        // CUPS itself would act on these jobs whatever queue the request names.
        {Hold, "LASER", (ULONG)pending, NERR_JobNotFound},
        {Delete, "LASER", (ULONG)held, NERR_JobNotFound},
        // Id 0 would be the queue's current job to CUPS, -1 every job.
        {Delete, "DRAFT", 0, NERR_JobNotFound},
        {Delete, "DRAFT", 0xFFFFFFFFu, NERR_JobNotFound},
        {Hold, "NOSUCH", (ULONG)pending, NERR_QNotFound},
        {Release, "DRAFT%", (ULONG)pending, NERR_QNotFound},
        {HoldQueue, "NOSUCH", 0, NERR_QNotFound},
        // A queued job is not held.
        {Release, "DRAFT", (ULONG)pending, NERR_JobInvalidState},
        // The locked queue wants a password; the spooler has none to give.
        {Hold, "LOCKED", (ULONG)locked, ERROR_ACCESS_DENIED},
        {Release, "LOCKED", (ULONG)locked, ERROR_ACCESS_DENIED},
        {Delete, "LOCKED", (ULONG)locked, ERROR_ACCESS_DENIED},
        {HoldQueue, "LOCKED", 0, ERROR_ACCESS_DENIED},
    };
    for (const Case& c : cases) {
        SPLERR rc = c.call == Hold        ? spl.holdJob(c.queue, c.job)
                    : c.call == Release   ? spl.releaseJob(c.queue, c.job)
                    : c.call == Delete    ? spl.deleteJob(c.queue, c.job)
                                          : spl.holdQueue(c.queue);
        EXPECT_EQ(rc, c.code) << "call " << c.call << " on " << c.queue << " job " << c.job;
    }
    // Nothing changed on the server.
    EXPECT_EQ(server.jobState(pending), IPP_JSTATE_PENDING);
    EXPECT_EQ(server.jobState(held), IPP_JSTATE_HELD);
    EXPECT_EQ(server.jobState(locked), IPP_JSTATE_HELD);
    EXPECT_EQ(server.printerState("LOCKED"), IPP_PSTATE_IDLE);
}

TEST_F(CupsSpoolerTest, JobIdsPastTheSpoolersRangeActOnTheirJobs) {
    CupsServer big({{"BIG", "", true, true, false}});
    big.setFirstJobId(70000);
    std::string why;
    ASSERT_TRUE(big.start(&why)) << why;
    const int first = big.submit("BIG", "first");
    const int second = big.submit("BIG", "second", true);
    ASSERT_GE(first, 70000) << big.errorLog();
    cupsSetServer(big.address().c_str());

    CupsSpooler spl;
    std::vector<pm::SpoolQueue> queues;
    ASSERT_EQ(spl.enumQueues(queues), (SPLERR)NO_ERROR);
    ASSERT_EQ(queues.size(), 1u);
    ASSERT_EQ(queues[0].jobs.size(), 2u);
    const USHORT firstId = queues[0].jobs[0].id, secondId = queues[0].jobs[1].id;
    EXPECT_EQ(queues[0].jobs[0].document, "first");
    EXPECT_NE(firstId, secondId);
    EXPECT_EQ(spl.holdJob("BIG", firstId), (SPLERR)NO_ERROR);
    EXPECT_EQ(big.jobState(first), IPP_JSTATE_HELD);
    EXPECT_EQ(spl.deleteJob("BIG", secondId), (SPLERR)NO_ERROR);
    EXPECT_EQ(big.jobState(second), IPP_JSTATE_CANCELED);
    // A listing keeps the stand-in of a job that stays.
    ASSERT_EQ(spl.enumQueues(queues), (SPLERR)NO_ERROR);
    ASSERT_EQ(queues[0].jobs.size(), 1u);
    EXPECT_EQ(queues[0].jobs[0].id, firstId);
    EXPECT_EQ(queues[0].jobs[0].status, PRJ_QS_PAUSED);
}

TEST_F(CupsSpoolerTest, AServerThatDoesNotAnswerIsNotLoaded) {
    // Nobody listens.
    cupsSetServer(("127.0.0.1:" + std::to_string(cupstest::FreePort())).c_str());
    CupsSpooler spl;
    std::vector<pm::SpoolQueue> queues{pm::SpoolQueue{}};
    EXPECT_EQ(spl.initialize(), (SPLERR)NERR_SpoolerNotLoaded);
    EXPECT_EQ(spl.enumQueues(queues), (SPLERR)NERR_SpoolerNotLoaded);
    EXPECT_TRUE(queues.empty());
    EXPECT_EQ(spl.holdQueue("DRAFT"), (SPLERR)NERR_SpoolerNotLoaded);
    EXPECT_EQ(spl.releaseQueue("DRAFT"), (SPLERR)NERR_SpoolerNotLoaded);
    EXPECT_EQ(spl.holdJob("DRAFT", 1), (SPLERR)NERR_SpoolerNotLoaded);
    EXPECT_EQ(spl.releaseJob("DRAFT", 1), (SPLERR)NERR_SpoolerNotLoaded);
    EXPECT_EQ(spl.deleteJob("DRAFT", 1), (SPLERR)NERR_SpoolerNotLoaded);

    // Something takes the connection and never answers: the calls give up on their own.
    int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(silent, 8), 0);
    ASSERT_EQ(::getsockname(silent, reinterpret_cast<sockaddr*>(&a), &len), 0);
    cupsSetServer(("127.0.0.1:" + std::to_string(ntohs(a.sin_port))).c_str());
    // (Each request waits a second for the server's first word whatever the timeout.)
    CupsSpooler hurried(200);
    EXPECT_EQ(hurried.enumQueues(queues), (SPLERR)NERR_SpoolerNotLoaded);
    ::close(silent);
}

}  // namespace
