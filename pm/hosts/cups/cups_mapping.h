// cups_mapping.h: how CUPS's printers, jobs, names and answers read as the platform spooler's
// queues, jobs and error codes. Pure functions and one small table, kept apart from the calls
// to the server so that each rule can be checked on its own.
#pragma once

#include <cups/cups.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "pm/pmspl.h"
#include "pm/pmtypes.h"

namespace pm::cups {

// A queue's status (PRQ_*) from a destination's printer-state (3 idle, 4 processing,
// 5 stopped; 0 when not given), printer-is-accepting-jobs and printer-state-reasons (the
// comma-separated keywords, "none" or empty when there are none).
USHORT queueStatus(int printerState, bool accepting, const std::string& reasons);

// A job's status (PRJ_QS_*) from its job-state; nothing for a job that has ended (cancelled,
// aborted, completed): the spooler lists only jobs still to be printed.
std::optional<USHORT> jobStatus(ipp_jstate_t state);

// What a request acted on, for the codes that name it.
enum class Target { Spooler, Queue, Job };

// The spooler's code for the outcome of one request: its IPP status, the connection's error
// (errno, 0 for none) and whether the request ran out of its time. A server that did not
// answer is NERR_SpoolerNotLoaded; a refusal has its own code.
SPLERR splError(ipp_status_t status, int connectionErrno, bool timedOut, Target target);

// Queue names. The dialog takes a queue's name up to the first blank of its line, so the
// name it shows may hold no blank or control character; CUPS forbids these in its own
// queues, yet a name from elsewhere (a remote or discovered printer) could carry one. Such
// characters and '%' are written as %XX; every other name reads as CUPS has it.
std::string listName(const std::string& cupsName);
// The CUPS name behind a listed name; nothing for a malformed %XX.
std::optional<std::string> cupsName(const std::string& listName);

// The spooler's job ids are 1 to 65535, CUPS's grow without that bound on a long-lived
// server. A CUPS id within the range is its own id; a larger one gets a stand-in among the
// ids no listed job uses, kept as long as the job is listed and handed out in turn, so that
// an id that has just gone away does not come back at once for another job.
class JobIds {
public:
    // The ids for one listing of CUPS ids, in their order (0: no id left, the job is not
    // listed). Forgets the stand-ins of jobs no longer listed.
    std::vector<USHORT> assign(const std::vector<int>& cupsIds);
    // The CUPS id behind a spooler id: its stand-in's job, or the id itself; 0 when the id
    // cannot name a job.
    int cupsId(ULONG id) const;

private:
    std::map<int, USHORT> standIns_;  // CUPS id -> spooler id
    USHORT next_ = 1;
};

}  // namespace pm::cups
