// cups_spooler.h: the print spooler on a CUPS server. Queues are CUPS destinations, jobs their
// active jobs; holding and releasing a queue pauses and resumes the printer, holding and
// releasing a job holds and releases it, deleting cancels it. The server is the one libcups
// names itself (CUPS_SERVER, client.conf, else the local scheduler).
#pragma once

#include <vector>

#include "hosts/cups/cups_mapping.h"
#include "pm/spoolerhost.h"

namespace pm::cups {

class CupsSpooler : public SpoolerHost {
public:
    // Every call connects afresh and gives up once `timeoutMs` has passed without the
    // server's answer (libcups may add up to about a second to a request that was under way).
    static constexpr int defaultTimeoutMs = 2000;
    explicit CupsSpooler(int timeoutMs = defaultTimeoutMs);

    SPLERR initialize() override;
    SPLERR enumQueues(std::vector<SpoolQueue>& out) override;
    SPLERR holdQueue(const std::string& queue) override;
    SPLERR releaseQueue(const std::string& queue) override;
    SPLERR holdJob(const std::string& queue, ULONG job) override;
    SPLERR releaseJob(const std::string& queue, ULONG job) override;
    SPLERR deleteJob(const std::string& queue, ULONG job) override;

private:
    SPLERR printerOperation(ipp_op_t op, const std::string& queue);
    SPLERR jobOperation(ipp_op_t op, const std::string& queue, ULONG job);

    int timeoutMs_;
    JobIds jobIds_;
};

// The process's CUPS spooler, made on first use.
CupsSpooler& cupsSpooler();

}  // namespace pm::cups
