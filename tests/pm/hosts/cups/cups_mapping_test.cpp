// cups_mapping_test.cpp: CUPS printer and job states as queue and job statuses, CUPS answers as
// the spooler's codes, queue names the list can carry, job ids past 65535, and the choice of
// spooler from PELORUS_SPOOLER.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "hosts/cups/cups_mapping.h"
#include "hosts/cups/cups_spooler.h"
#include "hosts/cups/spooler_choice.h"
#include "hosts/headless/headless_spooler.h"
#include "pm/bsedos.h"
#include "testing/testing.h"

namespace {

using namespace pm::cups;

// Like every case of the suite, each starts from a fresh layer.
using CupsMapping = pm::testing::LayerTest;

TEST_F(CupsMapping, PrinterStatesAsQueueStatuses) {
    struct Case {
        int state;
        bool accepting;
        const char* reasons;
        USHORT status;
    } cases[] = {
        {IPP_PSTATE_IDLE, true, "none", PRQ_ACTIVE},
        {IPP_PSTATE_PROCESSING, true, "none", PRQ_ACTIVE},
        {IPP_PSTATE_IDLE, true, "", PRQ_ACTIVE},
        {0, true, "", PRQ_ACTIVE},  // no printer-state given
        {IPP_PSTATE_STOPPED, true, "paused", PRQ_PAUSED},
        {IPP_PSTATE_STOPPED, false, "paused", PRQ_PAUSED},
        {IPP_PSTATE_IDLE, false, "none", PRQ_PENDING},
        {IPP_PSTATE_PROCESSING, true, "media-empty-error", PRQ_ERROR},
        {IPP_PSTATE_STOPPED, true, "paused,toner-empty-error", PRQ_ERROR},
        {IPP_PSTATE_IDLE, false, "cups-missing-filter-error,paused", PRQ_ERROR},
        // Warnings and reports are no fault; a bare "-error" keyword is no keyword.
        {IPP_PSTATE_PROCESSING, true, "toner-low-warning,offline-report", PRQ_ACTIVE},
        {IPP_PSTATE_IDLE, true, "-error", PRQ_ACTIVE},
        {IPP_PSTATE_IDLE, true, "error-free", PRQ_ACTIVE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(queueStatus(c.state, c.accepting, c.reasons), c.status)
            << "state " << c.state << (c.accepting ? " accepting " : " rejecting ") << c.reasons;
}

TEST_F(CupsMapping, JobStatesAsJobStatusesAndEndedJobsAsNone) {
    struct Case {
        ipp_jstate_t state;
        std::optional<USHORT> status;
    } cases[] = {
        {IPP_JSTATE_PENDING, PRJ_QS_QUEUED},   {IPP_JSTATE_HELD, PRJ_QS_PAUSED},
        {IPP_JSTATE_PROCESSING, PRJ_QS_PRINTING}, {IPP_JSTATE_STOPPED, PRJ_QS_PAUSED},
        {IPP_JSTATE_CANCELED, std::nullopt},   {IPP_JSTATE_ABORTED, std::nullopt},
        {IPP_JSTATE_COMPLETED, std::nullopt},  {static_cast<ipp_jstate_t>(0), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(jobStatus(c.state), c.status) << "job-state " << c.state;
}

TEST_F(CupsMapping, AnswersAsSpoolerCodes) {
    struct Case {
        ipp_status_t status;
        int connectionErrno;
        bool timedOut;
        Target target;
        SPLERR code;
    } cases[] = {
        {IPP_STATUS_OK, 0, false, Target::Queue, NO_ERROR},
        {IPP_STATUS_OK_CONFLICTING, 0, false, Target::Job, NO_ERROR},
        // No answer: refused, broken off, out of time.
        {IPP_STATUS_ERROR_SERVICE_UNAVAILABLE, ECONNREFUSED, false, Target::Spooler, NERR_SpoolerNotLoaded},
        {IPP_STATUS_ERROR_SERVICE_UNAVAILABLE, 0, false, Target::Job, NERR_SpoolerNotLoaded},
        {IPP_STATUS_ERROR_INTERNAL, EPIPE, false, Target::Queue, NERR_SpoolerNotLoaded},
        {IPP_STATUS_ERROR_INTERNAL, ETIMEDOUT, false, Target::Job, NERR_SpoolerNotLoaded},
        {IPP_STATUS_ERROR_INTERNAL, 0, true, Target::Job, NERR_SpoolerNotLoaded},
        {IPP_STATUS_OK, 0, true, Target::Spooler, NERR_SpoolerNotLoaded},
        // A server that answered with its own internal error refused.
        {IPP_STATUS_ERROR_INTERNAL, 0, false, Target::Queue, ERROR_GEN_FAILURE},
        // Not authorised, however the server puts it.
        {IPP_STATUS_ERROR_FORBIDDEN, 0, false, Target::Job, ERROR_ACCESS_DENIED},
        {IPP_STATUS_ERROR_NOT_AUTHENTICATED, 0, false, Target::Queue, ERROR_ACCESS_DENIED},
        {IPP_STATUS_ERROR_NOT_AUTHORIZED, 0, false, Target::Job, ERROR_ACCESS_DENIED},
        {IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED, 0, false, Target::Queue, ERROR_ACCESS_DENIED},
        // Not found names what was looked for.
        {IPP_STATUS_ERROR_NOT_FOUND, 0, false, Target::Queue, NERR_QNotFound},
        {IPP_STATUS_ERROR_NOT_FOUND, 0, false, Target::Job, NERR_JobNotFound},
        {IPP_STATUS_ERROR_GONE, 0, false, Target::Job, NERR_JobNotFound},
        {IPP_STATUS_ERROR_NOT_POSSIBLE, 0, false, Target::Job, NERR_JobInvalidState},
        {IPP_STATUS_ERROR_NOT_POSSIBLE, 0, false, Target::Queue, ERROR_GEN_FAILURE},
        {IPP_STATUS_ERROR_BUSY, 0, false, Target::Spooler, ERROR_GEN_FAILURE},
        {IPP_STATUS_ERROR_BAD_REQUEST, 0, false, Target::Job, ERROR_GEN_FAILURE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splError(c.status, c.connectionErrno, c.timedOut, c.target), c.code)
            << ippErrorString(c.status) << " errno " << c.connectionErrno << (c.timedOut ? " timed out" : "");
}

TEST_F(CupsMapping, QueueNamesTheListCanCarryAndBack) {
    struct Case {
        std::string cups;
        std::string listed;
    } cases[] = {
        {"LaserJet_4", "LaserJet_4"},
        {"Front Office", "Front%20Office"},
        {"50%off", "50%25off"},
        {"tab\there", "tab%09here"},
        {"del\x7f", "del%7F"},
        {"caf\xc3\xa9", "caf\xc3\xa9"},  // a UTF-8 name reads as it is
        {" lead", "%20lead"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(listName(c.cups), c.listed) << c.cups;
        EXPECT_EQ(cupsName(c.listed), c.cups) << c.listed;
        EXPECT_EQ(listName(c.cups).find_first_of(" \t\r\n"), std::string::npos) << c.cups;
    }
    EXPECT_EQ(cupsName("front%2eoffice"), "front.office") << "either case of hex digits";
    for (const char* malformed : {"50%", "50%2", "50%zz", "%G0", ""})
        EXPECT_EQ(cupsName(malformed), std::nullopt) << malformed;
}

TEST_F(CupsMapping, JobIdsPastTheSpoolersRangeGetStandIns) {
    JobIds ids;
    // Ids within the range are their own; larger ones take free ids in turn.
    EXPECT_EQ(ids.assign({7, 70000, 1, 70001}), (std::vector<USHORT>{7, 2, 1, 3}));
    EXPECT_EQ(ids.cupsId(2), 70000);
    EXPECT_EQ(ids.cupsId(3), 70001);
    EXPECT_EQ(ids.cupsId(7), 7);
    EXPECT_EQ(ids.cupsId(0), 0);
    EXPECT_EQ(ids.cupsId(65536), 0);
    EXPECT_EQ(ids.cupsId(9), 9) << "an id the listing did not hold is taken as it is";

    // A job keeps its stand-in while listed; one that went away does not pass its id on at once.
    EXPECT_EQ(ids.assign({70001, 70002}), (std::vector<USHORT>{3, 4}));
    EXPECT_EQ(ids.cupsId(2), 2) << "70000 is gone";
    // A job of its own id takes the id back; its stand-in's job moves to another.
    EXPECT_EQ(ids.assign({70001, 3}), (std::vector<USHORT>{5, 3}));
    EXPECT_EQ(ids.cupsId(5), 70001);
    EXPECT_EQ(ids.cupsId(3), 3);
    // Ids that cannot be a job's are listed as none.
    EXPECT_EQ(ids.assign({0, -4}), (std::vector<USHORT>{0, 0}));
}

TEST_F(CupsMapping, JobIdStandInsNeverCollideWhenTheRangeIsNearlyFull) {
    JobIds ids;
    std::vector<int> listing;
    for (int id = 1; id <= 65534; ++id) listing.push_back(id);
    listing.push_back(100000);
    listing.push_back(100001);
    std::vector<USHORT> got = ids.assign(listing);
    EXPECT_EQ(got[65534], 65535) << "the one id left";
    EXPECT_EQ(got[65535], 0) << "no id is left for the last job";
}

// The choice installs a spooler for the whole process and reads the process's environment: each
// case starts from a fresh layer (the headless spooler chosen) and without PELORUS_SPOOLER.
class SpoolerChoice : public pm::testing::LayerTest {
protected:
    SpoolerChoice() { ::unsetenv("PELORUS_SPOOLER"); }
    ~SpoolerChoice() override { ::unsetenv("PELORUS_SPOOLER"); }
};

TEST_F(SpoolerChoice, PelorusSpoolerValues) {
    struct Case {
        const char* value;
        SpoolerKind hostDefault;
        std::optional<SpoolerKind> kind;
    } cases[] = {
        {nullptr, SpoolerKind::Headless, SpoolerKind::Headless},
        {"", SpoolerKind::Headless, SpoolerKind::Headless},
        {nullptr, SpoolerKind::Cups, SpoolerKind::Cups},
        {"cups", SpoolerKind::Headless, SpoolerKind::Cups},
        {"CUPS", SpoolerKind::Headless, SpoolerKind::Cups},
        {"headless", SpoolerKind::Cups, SpoolerKind::Headless},
        {"lpd", SpoolerKind::Headless, std::nullopt},
        {"cups ", SpoolerKind::Headless, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(spoolerFromSetting(c.value, c.hostDefault), c.kind) << (c.value ? c.value : "(unset)");
}

TEST_F(SpoolerChoice, InstallsTheChosenSpoolerUnderTheCalls) {
    installSpooler(SpoolerKind::Cups);
    EXPECT_EQ(&pm::spoolerHost(), static_cast<pm::SpoolerHost*>(&cupsSpooler()));
    installSpooler(SpoolerKind::Headless);
    EXPECT_EQ(&pm::spoolerHost(), static_cast<pm::SpoolerHost*>(&pm::headlessSpooler()));

    ::setenv("PELORUS_SPOOLER", "bogus", 1);
    std::string error;
    EXPECT_FALSE(chooseSpooler(SpoolerKind::Headless, &error));
    EXPECT_EQ(error, "PELORUS_SPOOLER is \"bogus\"; it must be \"cups\" or \"headless\"");
    EXPECT_EQ(&pm::spoolerHost(), static_cast<pm::SpoolerHost*>(&pm::headlessSpooler())) << "nothing installed";
    ::setenv("PELORUS_SPOOLER", "cups", 1);
    EXPECT_TRUE(chooseSpooler(SpoolerKind::Headless, &error));
    EXPECT_EQ(&pm::spoolerHost(), static_cast<pm::SpoolerHost*>(&cupsSpooler()));
}

}  // namespace
