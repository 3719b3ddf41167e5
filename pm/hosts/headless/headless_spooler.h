// headless_spooler.h: a print spooler in memory: the queues and jobs the test port's `spooler`
// gives, changed by the program's hold, release and delete calls, each call recorded.
#pragma once

#include <string>
#include <vector>

#include "pm/spoolerhost.h"

namespace pm {

class HeadlessSpooler : public SpoolerHost {
public:
    struct Call {
        std::string name;  // "SplEnumQueue", "SplHoldQueue", ... as the program called it
        std::string queue; // empty for SplEnumQueue
        LONG job = -1;     // -1 for the calls without a job
        SPLERR result = 0;
    };

    SPLERR initialize() override { return loaded ? NO_ERROR : NERR_SpoolerNotLoaded; }
    SPLERR enumQueues(std::vector<SpoolQueue>& out) override;
    SPLERR holdQueue(const std::string& queue) override;
    SPLERR releaseQueue(const std::string& queue) override;
    SPLERR holdJob(const std::string& queue, ULONG job) override;
    SPLERR releaseJob(const std::string& queue, ULONG job) override;
    SPLERR deleteJob(const std::string& queue, ULONG job) override;

    // false: no spooler answers; every call fails with NERR_SpoolerNotLoaded, and so does the
    // queue manager's start-up.
    bool loaded = true;
    // Queue names are compared exactly.
    std::vector<SpoolQueue> queues;
    std::vector<Call> calls;

    void reset() {
        loaded = true;
        queues.clear();
        calls.clear();
    }

private:
    SPLERR record(const char* name, const std::string& queue, LONG job, SPLERR result);
    SpoolQueue* findQueue(const std::string& name);
    // The job's index in `q`, or -1.
    static long findJob(const SpoolQueue& q, ULONG job);
    SPLERR setQueuePaused(const char* name, const std::string& queue, bool paused);
    SPLERR setJobPaused(const char* name, const std::string& queue, ULONG job, bool paused);
};

HeadlessSpooler& headlessSpooler();

}  // namespace pm
