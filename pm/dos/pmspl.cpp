// pmspl.cpp: the system's print-spooler module PMSPL: its queue-manager start-up entry, so that
// a program's spooler probe finds a spooler, and the spooler calls, which lay out the records
// of the queues and jobs the spooler host answers with.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dos/sysmodules.h"
#include "pm/bsedos.h"
#include "pm/pmspl.h"
#include "pm/spoolerhost.h"
#include "pm/world.h"

namespace pm {

namespace {

SpoolerHost* currentSpoolerHost = nullptr;

// Starts the queue manager for the caller; the result word says how (0: a spooler answers,
// NERR_SpoolerNotLoaded: none does).
APIRET Spl32QmInitialize(PULONG result) {
    SPLERR rc = spoolerHost().initialize();
    if (result) *result = rc;
    return rc;
}

bool isLocal(PCSZ computer) { return computer == nullptr || computer[0] == '\0'; }

// The jobs a queue's record lists at the level (its count field holds at most 65535).
size_t jobCount(const SpoolQueue& q, ULONG level) {
    if (level != 4) return 0;
    return q.jobs.size() > 0xFFFF ? 0xFFFF : q.jobs.size();
}

// Bytes of one queue at the level: its record, its jobs' records and every text with its zero.
size_t queueBytes(const SpoolQueue& q, ULONG level) {
    // The three texts the layer keeps no value for (separator file, processor, parameters)
    // are empty and take one byte each.
    size_t n = sizeof(PRQINFO3) + q.name.size() + q.comment.size() + q.printers.size() + q.driverName.size() + 4 + 3;
    for (size_t k = 0; k < jobCount(q, level); ++k) {
        const SpoolJob& j = q.jobs[k];
        n += sizeof(PRJINFO2) + j.userName.size() + j.comment.size() + j.document.size() + 3;
    }
    return n;
}

// Writes records from the front of the buffer and texts after the last record.
class Writer {
public:
    Writer(char* buf, size_t recordBytes) : buf_(buf), text_(recordBytes) {}
    template <typename Rec>
    void record(const Rec& r) {
        std::memcpy(buf_ + rec_, &r, sizeof r);
        rec_ += sizeof r;
    }
    PSZ text(const std::string& s) {
        char* at = buf_ + text_;
        std::memcpy(at, s.c_str(), s.size() + 1);
        text_ += s.size() + 1;
        return at;
    }

private:
    char* buf_;
    size_t rec_ = 0;
    size_t text_;
};

}  // namespace

// Chosen in main with the host; using the spooler calls before is a fault.
SpoolerHost& spoolerHost() {
    if (!currentSpoolerHost) {
        std::fputs("pelorus: the spooler was used before a spooler host was chosen\n", stderr);
        std::abort();
    }
    return *currentSpoolerHost;
}
void setSpoolerHost(SpoolerHost* h) { currentSpoolerHost = h; }
bool hasSpoolerHost() { return currentSpoolerHost != nullptr; }

namespace dos {

ModuleExports pmsplExports() {
    ModuleExports e;
    e.byName["SPL32QMINITIALIZE"] = reinterpret_cast<void (*)()>(&Spl32QmInitialize);
    return e;
}

}  // namespace dos

}  // namespace pm

SPLERR SplEnumQueue(PCSZ pszComputerName, ULONG ulLevel, PVOID pBuf, ULONG cbBuf, PULONG pcReturned, PULONG pcTotal,
                    PULONG pcbNeeded, PVOID) {
    using namespace pm;
    if (pcReturned == nullptr || pcTotal == nullptr || pcbNeeded == nullptr) return ERROR_INVALID_PARAMETER;
    *pcReturned = *pcTotal = *pcbNeeded = 0;
    if (!isLocal(pszComputerName)) return NERR_InvalidComputer;
    if (ulLevel != 3 && ulLevel != 4) return ERROR_INVALID_LEVEL;
    if (cbBuf > 0 && pBuf == nullptr) return ERROR_INVALID_PARAMETER;
    std::vector<SpoolQueue> queues;
    SPLERR rc = spoolerHost().enumQueues(queues);
    if (rc != NO_ERROR) return rc;
    // The records keep their alignment when the buffer has it (every record's size is a
    // multiple of the strictest alignment among them).
    static_assert(sizeof(PRQINFO3) % alignof(PRJINFO2) == 0 && sizeof(PRJINFO2) % alignof(PRQINFO3) == 0,
                  "records follow each other aligned");
    size_t needed = 0, fitting = 0, fitBytes = 0, fitRecords = 0;
    bool full = false;
    for (const SpoolQueue& q : queues) {
        size_t n = queueBytes(q, ulLevel);
        needed += n;
        if (!full && fitBytes + n <= cbBuf) {
            fitBytes += n;
            fitRecords += sizeof(PRQINFO3) + jobCount(q, ulLevel) * sizeof(PRJINFO2);
            ++fitting;
        } else {
            full = true;  // whole queues only, in order
        }
    }
    *pcTotal = (ULONG)queues.size();
    *pcbNeeded = needed > 0xFFFFFFFFu ? 0xFFFFFFFFu : (ULONG)needed;
    Writer out(static_cast<char*>(pBuf), fitRecords);
    for (size_t i = 0; i < fitting; ++i) {
        const SpoolQueue& q = queues[i];
        PRQINFO3 r;
        std::memset(&r, 0, sizeof r);
        r.pszName = out.text(q.name);
        r.uPriority = q.priority;
        r.pszSepFile = out.text("");
        r.pszPrProc = out.text("");
        r.pszParms = out.text("");
        r.pszComment = out.text(q.comment);
        r.fsStatus = q.status;
        // Level 3 counts the jobs without listing them.
        r.cJobs = (USHORT)jobCount(q, 4);
        r.pszPrinters = out.text(q.printers);
        r.pszDriverName = out.text(q.driverName);
        r.pDriverData = nullptr;
        out.record(r);
        for (size_t k = 0; k < jobCount(q, ulLevel); ++k) {
            const SpoolJob& j = q.jobs[k];
            PRJINFO2 jr;
            std::memset(&jr, 0, sizeof jr);
            jr.uJobId = j.id;
            jr.uPriority = j.priority;
            jr.pszUserName = out.text(j.userName);
            jr.uPosition = (USHORT)(k + 1);
            jr.fsStatus = j.status;
            jr.ulSubmitted = j.submitted;
            jr.ulSize = j.size;
            jr.pszComment = out.text(j.comment);
            jr.pszDocument = out.text(j.document);
            out.record(jr);
        }
    }
    *pcReturned = (ULONG)fitting;
    if (fitting == queues.size()) return NO_ERROR;
    return fitting == 0 ? NERR_BufTooSmall : ERROR_MORE_DATA;
}

namespace {

template <typename Call>
SPLERR queueCall(PCSZ computer, PCSZ queue, Call call) {
    if (!pm::isLocal(computer)) return NERR_InvalidComputer;
    return call(std::string(queue ? queue : ""));
}

}  // namespace

SPLERR SplHoldQueue(PCSZ pszComputerName, PCSZ pszQueueName) {
    return queueCall(pszComputerName, pszQueueName, [](const std::string& q) { return pm::spoolerHost().holdQueue(q); });
}

SPLERR SplReleaseQueue(PCSZ pszComputerName, PCSZ pszQueueName) {
    return queueCall(pszComputerName, pszQueueName, [](const std::string& q) { return pm::spoolerHost().releaseQueue(q); });
}

SPLERR SplHoldJob(PCSZ pszComputerName, PCSZ pszQueueName, ULONG ulJob) {
    return queueCall(pszComputerName, pszQueueName,
                     [ulJob](const std::string& q) { return pm::spoolerHost().holdJob(q, ulJob); });
}

SPLERR SplReleaseJob(PCSZ pszComputerName, PCSZ pszQueueName, ULONG ulJob) {
    return queueCall(pszComputerName, pszQueueName,
                     [ulJob](const std::string& q) { return pm::spoolerHost().releaseJob(q, ulJob); });
}

SPLERR SplDeleteJob(PCSZ pszComputerName, PCSZ pszQueueName, ULONG ulJob) {
    return queueCall(pszComputerName, pszQueueName,
                     [ulJob](const std::string& q) { return pm::spoolerHost().deleteJob(q, ulJob); });
}
