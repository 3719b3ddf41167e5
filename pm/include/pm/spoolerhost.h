// spoolerhost.h: the print system under the layer's spooler calls (pmspl.h). The layer lays out
// the records and checks the arguments; a host only answers for the local spooler's queues and
// jobs. The headless host answers from the test port's `spooler`; the CUPS spooler
// (pm/hosts/cups/) maps these calls onto a CUPS server. Every call returns promptly: no
// waiting on the print system beyond one short request, and a print system that does not
// answer is NERR_SpoolerNotLoaded.
#pragma once

#include <string>
#include <vector>

#include "pm/bsedos.h"
#include "pm/pmspl.h"
#include "pm/pmtypes.h"

namespace pm {

struct SpoolJob {
    USHORT id = 0;                       // unique within the spooler, 1 to 65535
    USHORT status = PRJ_QS_QUEUED;       // PRJ_QS_* in the low two bits
    USHORT priority = PRJ_DEF_PRIORITY;
    ULONG submitted = 0;                 // seconds since 1970-01-01 00:00
    ULONG size = 0;                      // bytes
    std::string userName;
    std::string document;
    std::string comment;
};

struct SpoolQueue {
    std::string name;                    // no blanks, not empty
    USHORT status = PRQ_ACTIVE;          // PRQ_* in the low two bits
    USHORT priority = PRQ_DEF_PRIORITY;
    std::string comment;
    std::string printers;                // the queue's printers, comma-separated
    std::string driverName;
    std::vector<SpoolJob> jobs;          // in printing order
};

class SpoolerHost {
public:
    virtual ~SpoolerHost() = default;
    // Asked once by the queue manager's start-up entry: NO_ERROR when a spooler answers,
    // NERR_SpoolerNotLoaded when none does.
    virtual SPLERR initialize() { return NO_ERROR; }
    // Every queue with its jobs, in the spooler's order. NO_ERROR, or an error code
    // (NERR_SpoolerNotLoaded when no spooler answers); `out` is then left empty.
    virtual SPLERR enumQueues(std::vector<SpoolQueue>& out) = 0;
    // Each returns NO_ERROR or an error code: NERR_SpoolerNotLoaded, NERR_QNotFound,
    // NERR_JobNotFound (no such job in that queue), NERR_JobInvalidState (the job cannot be
    // held or released as it stands), or whatever else the print system refuses with.
    virtual SPLERR holdQueue(const std::string& queue) = 0;
    virtual SPLERR releaseQueue(const std::string& queue) = 0;
    virtual SPLERR holdJob(const std::string& queue, ULONG job) = 0;
    virtual SPLERR releaseJob(const std::string& queue, ULONG job) = 0;
    virtual SPLERR deleteJob(const std::string& queue, ULONG job) = 0;
};

// The spooler in use, chosen in main with the host (no default: using it before is a fault).
SpoolerHost& spoolerHost();
void setSpoolerHost(SpoolerHost* h);
// Whether one is chosen (the port keeps a spooler main chose over the headless one).
bool hasSpoolerHost();

}  // namespace pm
