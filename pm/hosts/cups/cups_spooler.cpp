// cups_spooler.cpp: the spooler calls as requests to a CUPS server, each on a connection of its
// own that gives up after the spooler's timeout.
#include "hosts/cups/cups_spooler.h"

#include <pthread.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>

#include "internal/reset.h"
#include "pm/bsedos.h"

namespace pm::cups {

namespace {

using Clock = std::chrono::steady_clock;

// How often a waiting request checks its deadline.
constexpr double pollSeconds = 0.1;

// libcups ignores SIGPIPE for the whole process once it connects. The program keeps its own
// disposition (programs it starts inherit it); while a request runs the signal is blocked, so
// that a write to a server that went away fails instead of ending the program, and a SIGPIPE
// the request raised is dropped before the signal is let through again.
class SigpipeGuard {
public:
    SigpipeGuard() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigaction(SIGPIPE, nullptr, &savedAction_);
        pthread_sigmask(SIG_BLOCK, &pipe_, &savedMask_);
        sigset_t pending;
        sigpending(&pending);
        pendingBefore_ = sigismember(&pending, SIGPIPE) == 1;
    }
    ~SigpipeGuard() {
        sigset_t pending;
        sigpending(&pending);
        if (!pendingBefore_ && sigismember(&pending, SIGPIPE) == 1) {
            const timespec now{0, 0};
            sigtimedwait(&pipe_, nullptr, &now);
        }
        sigaction(SIGPIPE, &savedAction_, nullptr);
        pthread_sigmask(SIG_SETMASK, &savedMask_, nullptr);
    }
    SigpipeGuard(const SigpipeGuard&) = delete;
    SigpipeGuard& operator=(const SigpipeGuard&) = delete;

private:
    sigset_t pipe_;
    sigset_t savedMask_;
    struct sigaction savedAction_;
    bool pendingBefore_ = false;
};

// A server asking for a password would have libcups prompt on the terminal and wait there:
// the spooler gives none, and the server refuses the request instead.
const char* noPassword(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

// One connection to the server, for one spooler call, with its deadline.
class Session {
public:
    explicit Session(int timeoutMs) : deadline_(Clock::now() + std::chrono::milliseconds(timeoutMs)) {
        cupsSetPasswordCB2(noPassword, nullptr);
        http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, timeoutMs, nullptr);
        if (http_ != nullptr) httpSetTimeout(http_, pollSeconds, onTimeout, this);
    }
    ~Session() {
        if (http_ != nullptr) httpClose(http_);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Null when no server took the connection in time.
    http_t* http() const { return http_; }

    // The spooler's code for a request's status.
    SPLERR result(ipp_status_t status, Target target) const {
        return splError(status, http_ != nullptr ? httpError(http_) : ECONNREFUSED, timedOut_, target);
    }

private:
    // libcups asks whenever a wait has lasted `pollSeconds`: go on waiting until the deadline.
    static int onTimeout(http_t*, void* data) {
        auto* self = static_cast<Session*>(data);
        if (Clock::now() < self->deadline_) return 1;
        self->timedOut_ = true;
        return 0;
    }

    SigpipeGuard guard_;  // first: it outlives the connection
    Clock::time_point deadline_;
    http_t* http_ = nullptr;
    bool timedOut_ = false;
};

// A request on the queue of this CUPS name, from this process's user.
ipp_t* queueRequest(ipp_op_t op, const std::string& name) {
    ipp_t* request = ippNewRequest(op);
    char uri[HTTP_MAX_URI];
    // The server goes by the resource; "localhost" is how its own tools name it.
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s", name.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    return request;
}

std::string option(const cups_dest_t& dest, const char* name) {
    const char* value = cupsGetOption(name, dest.num_options, dest.options);
    return value != nullptr ? value : "";
}

SpoolQueue queueOf(const cups_dest_t& dest) {
    SpoolQueue q;
    q.name = listName(dest.name);
    const std::string state = option(dest, "printer-state");
    q.status = queueStatus(state.empty() ? 0 : std::atoi(state.c_str()), option(dest, "printer-is-accepting-jobs") != "false",
                           option(dest, "printer-state-reasons"));
    q.comment = option(dest, "printer-info");
    // A CUPS queue is its own printer.
    q.printers = q.name;
    q.driverName = option(dest, "printer-make-and-model");
    return q;
}

SpoolJob jobOf(const cups_job_t& job, USHORT id, USHORT status) {
    SpoolJob j;
    j.id = id;
    j.status = status;
    j.priority = static_cast<USHORT>(job.priority < PRJ_MIN_PRIORITY   ? PRJ_MIN_PRIORITY
                                     : job.priority > PRJ_MAX_PRIORITY ? PRJ_MAX_PRIORITY
                                                                       : job.priority);
    j.submitted = job.creation_time > 0 ? static_cast<ULONG>(job.creation_time) : 0;
    // CUPS counts kilobytes.
    const unsigned long long bytes = job.size > 0 ? static_cast<unsigned long long>(job.size) * 1024 : 0;
    j.size = bytes > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<ULONG>(bytes);
    j.userName = job.user != nullptr ? job.user : "";
    j.document = job.title != nullptr ? job.title : "";
    return j;
}

}  // namespace

CupsSpooler::CupsSpooler(int timeoutMs) : timeoutMs_(timeoutMs) {}

SPLERR CupsSpooler::initialize() {
    Session s(timeoutMs_);
    if (s.http() == nullptr) return NERR_SpoolerNotLoaded;
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-name");
    ippDelete(cupsDoRequest(s.http(), request, "/"));
    // Any answer shows a server, "no default destination" too.
    return s.result(cupsLastError(), Target::Spooler) == NERR_SpoolerNotLoaded ? NERR_SpoolerNotLoaded : NO_ERROR;
}

SPLERR CupsSpooler::enumQueues(std::vector<SpoolQueue>& out) {
    out.clear();
    Session s(timeoutMs_);
    if (s.http() == nullptr) return NERR_SpoolerNotLoaded;
    cups_dest_t* dests = nullptr;
    const int destCount = cupsGetDests2(s.http(), &dests);
    // A server without queues answers "not found".
    const ipp_status_t destStatus = cupsLastError();
    if (destStatus != IPP_STATUS_ERROR_NOT_FOUND) {
        SPLERR rc = s.result(destStatus, Target::Spooler);
        if (rc != NO_ERROR) {
            cupsFreeDests(destCount, dests);
            return rc;
        }
    }
    cups_job_t* jobs = nullptr;
    const int jobCount = cupsGetJobs2(s.http(), &jobs, nullptr, 0, CUPS_WHICHJOBS_ACTIVE);
    if (jobCount < 0) {
        SPLERR rc = s.result(cupsLastError(), Target::Spooler);
        cupsFreeDests(destCount, dests);
        return rc != NO_ERROR ? rc : ERROR_GEN_FAILURE;
    }

    std::vector<SpoolQueue> queues;
    std::map<std::string, size_t> byName;  // CUPS name -> index in `queues`
    for (int i = 0; i < destCount; ++i) {
        // An instance is a set of options on a queue that is listed already.
        if (dests[i].instance != nullptr) continue;
        byName.emplace(dests[i].name, queues.size());
        queues.push_back(queueOf(dests[i]));
    }
    struct Listed {
        size_t queue;
        const cups_job_t* job;
        USHORT status;
    };
    std::vector<Listed> listed;
    std::vector<int> cupsIds;
    for (int i = 0; i < jobCount; ++i) {
        auto queue = jobs[i].dest != nullptr ? byName.find(jobs[i].dest) : byName.end();
        std::optional<USHORT> status = jobStatus(jobs[i].state);
        if (queue == byName.end() || !status) continue;
        listed.push_back({queue->second, &jobs[i], *status});
        cupsIds.push_back(jobs[i].id);
    }
    const std::vector<USHORT> ids = jobIds_.assign(cupsIds);
    for (size_t k = 0; k < listed.size(); ++k) {
        if (ids[k] == 0) continue;
        queues[listed[k].queue].jobs.push_back(jobOf(*listed[k].job, ids[k], listed[k].status));
    }
    cupsFreeJobs(jobCount, jobs);
    cupsFreeDests(destCount, dests);
    out = std::move(queues);
    return NO_ERROR;
}

SPLERR CupsSpooler::printerOperation(ipp_op_t op, const std::string& queue) {
    const std::optional<std::string> name = cupsName(queue);
    if (!name) return NERR_QNotFound;
    Session s(timeoutMs_);
    if (s.http() == nullptr) return NERR_SpoolerNotLoaded;
    ippDelete(cupsDoRequest(s.http(), queueRequest(op, *name), "/admin/"));
    return s.result(cupsLastError(), Target::Queue);
}

SPLERR CupsSpooler::jobOperation(ipp_op_t op, const std::string& queue, ULONG job) {
    const std::optional<std::string> name = cupsName(queue);
    if (!name) return NERR_QNotFound;
    Session s(timeoutMs_);
    if (s.http() == nullptr) return NERR_SpoolerNotLoaded;
    // CUPS acts on a job by its id whichever queue a request names (and on all of a queue's
    // jobs for id 0): the job must be one of this queue's, as the spooler's calls promise.
    const int id = jobIds_.cupsId(job);
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(s.http(), &jobs, name->c_str(), 0, CUPS_WHICHJOBS_ACTIVE);
    if (count < 0) {
        SPLERR rc = s.result(cupsLastError(), Target::Queue);
        return rc != NO_ERROR ? rc : ERROR_GEN_FAILURE;
    }
    bool inQueue = false;
    for (int i = 0; i < count && !inQueue; ++i)
        inQueue = id != 0 && jobs[i].id == id && jobs[i].dest != nullptr && *name == jobs[i].dest;
    cupsFreeJobs(count, jobs);
    if (!inQueue) return NERR_JobNotFound;
    if (op == IPP_OP_CANCEL_JOB) return s.result(cupsCancelJob2(s.http(), name->c_str(), id, 0), Target::Job);
    ipp_t* request = queueRequest(op, *name);
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", id);
    ippDelete(cupsDoRequest(s.http(), request, "/jobs/"));
    return s.result(cupsLastError(), Target::Job);
}

SPLERR CupsSpooler::holdQueue(const std::string& queue) { return printerOperation(IPP_OP_PAUSE_PRINTER, queue); }
SPLERR CupsSpooler::releaseQueue(const std::string& queue) { return printerOperation(IPP_OP_RESUME_PRINTER, queue); }
SPLERR CupsSpooler::holdJob(const std::string& queue, ULONG job) { return jobOperation(IPP_OP_HOLD_JOB, queue, job); }
SPLERR CupsSpooler::releaseJob(const std::string& queue, ULONG job) { return jobOperation(IPP_OP_RELEASE_JOB, queue, job); }
SPLERR CupsSpooler::deleteJob(const std::string& queue, ULONG job) { return jobOperation(IPP_OP_CANCEL_JOB, queue, job); }

namespace {
CupsSpooler* processSpooler = nullptr;
// A fresh process has handed out no stand-in job ids yet.
[[maybe_unused]] const bool forgetsJobIds = internal::onReset([] {
    if (processSpooler != nullptr) *processSpooler = CupsSpooler();
});
}  // namespace

CupsSpooler& cupsSpooler() {
    if (processSpooler == nullptr) processSpooler = new CupsSpooler();
    return *processSpooler;
}

}  // namespace pm::cups
