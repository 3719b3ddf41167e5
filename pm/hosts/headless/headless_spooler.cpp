// headless_spooler.cpp: the headless host's print spooler: holding pauses a queue or a queued
// job, releasing lets a paused one go on, deleting removes a job in any state.
#include "hosts/headless/headless_spooler.h"

#include "pm/bsedos.h"

namespace pm {

// Appends the call to `calls` and hands `result` back unchanged, so a caller can log and return in
// one statement. Failed calls are logged the same way as successful ones.
SPLERR HeadlessSpooler::record(const char* name, const std::string& queue, LONG job, SPLERR result) {
    calls.push_back(Call{name, queue, job, result});
    return result;
}

// The pointer goes into `queues`, so it holds only until that vector is changed. Of two queues
// with the same name, the first is found.
SpoolQueue* HeadlessSpooler::findQueue(const std::string& name) {
    for (SpoolQueue& q : queues)
        if (q.name == name) return &q;
    return nullptr;
}

long HeadlessSpooler::findJob(const SpoolQueue& q, ULONG job) {
    for (size_t i = 0; i < q.jobs.size(); ++i)
        if (q.jobs[i].id == job) return (long)i;
    return -1;
}

SPLERR HeadlessSpooler::enumQueues(std::vector<SpoolQueue>& out) {
    // Emptied before the `loaded` check, so a failed call leaves no stale queues with the caller.
    out.clear();
    if (!loaded) return record("SplEnumQueue", "", -1, NERR_SpoolerNotLoaded);
    // A copy: later holds, releases and deletes show only when the caller enumerates again.
    out = queues;
    return record("SplEnumQueue", "", -1, NO_ERROR);
}

SPLERR HeadlessSpooler::setQueuePaused(const char* name, const std::string& queue, bool paused) {
    if (!loaded) return record(name, queue, -1, NERR_SpoolerNotLoaded);
    SpoolQueue* q = findQueue(queue);
    if (!q) return record(name, queue, -1, NERR_QNotFound);
    // Only the bits under the mask are the queue's state; the other status bits are kept below.
    USHORT state = q->status & PRQ_STATUS_MASK;
    if (paused) {
        q->status = (USHORT)((q->status & ~PRQ_STATUS_MASK) | PRQ_PAUSED);
    } else if (state == PRQ_PAUSED) {
        // Releasing a queue in a state other than PRQ_PAUSED changes nothing, yet still reports
        // NO_ERROR.
        q->status = (USHORT)(q->status & ~PRQ_STATUS_MASK);
    }
    return record(name, queue, -1, NO_ERROR);
}

SPLERR HeadlessSpooler::setJobPaused(const char* name, const std::string& queue, ULONG job, bool paused) {
    if (!loaded) return record(name, queue, (LONG)job, NERR_SpoolerNotLoaded);
    SpoolQueue* q = findQueue(queue);
    if (!q) return record(name, queue, (LONG)job, NERR_QNotFound);
    // Only the named queue is searched, so the id of a job in another queue gives
    // NERR_JobNotFound.
    long i = findJob(*q, job);
    if (i < 0) return record(name, queue, (LONG)job, NERR_JobNotFound);
    SpoolJob& j = q->jobs[(size_t)i];
    USHORT state = j.status & PRJ_QSTATUS;
    // A job being spooled or printed can be neither held nor released.
    if (state == PRJ_QS_SPOOLING || state == PRJ_QS_PRINTING) return record(name, queue, (LONG)job, NERR_JobInvalidState);
    // Unlike a queue's release, this does not ask whether the job was paused: from any state that
    // gets here, releasing sets PRJ_QS_QUEUED.
    j.status = (USHORT)((j.status & ~PRJ_QSTATUS) | (paused ? PRJ_QS_PAUSED : PRJ_QS_QUEUED));
    return record(name, queue, (LONG)job, NO_ERROR);
}

SPLERR HeadlessSpooler::holdQueue(const std::string& queue) { return setQueuePaused("SplHoldQueue", queue, true); }
SPLERR HeadlessSpooler::releaseQueue(const std::string& queue) { return setQueuePaused("SplReleaseQueue", queue, false); }
SPLERR HeadlessSpooler::holdJob(const std::string& queue, ULONG job) { return setJobPaused("SplHoldJob", queue, job, true); }
SPLERR HeadlessSpooler::releaseJob(const std::string& queue, ULONG job) {
    return setJobPaused("SplReleaseJob", queue, job, false);
}

SPLERR HeadlessSpooler::deleteJob(const std::string& queue, ULONG job) {
    if (!loaded) return record("SplDeleteJob", queue, (LONG)job, NERR_SpoolerNotLoaded);
    SpoolQueue* q = findQueue(queue);
    if (!q) return record("SplDeleteJob", queue, (LONG)job, NERR_QNotFound);
    long i = findJob(*q, job);
    if (i < 0) return record("SplDeleteJob", queue, (LONG)job, NERR_JobNotFound);
    // Later jobs move down one place: with three jobs, erasing index 1 puts the third at index 1,
    // so earlier indexes no longer hold.
    q->jobs.erase(q->jobs.begin() + i);
    return record("SplDeleteJob", queue, (LONG)job, NO_ERROR);
}

HeadlessSpooler& headlessSpooler() {
    // Created at the first call and never deleted, so it outlives static destructors; its contents
    // last between runs until `reset`.
    static HeadlessSpooler* s = new HeadlessSpooler();
    return *s;
}

}  // namespace pm
