// cups_mapping.cpp: CUPS states, answers, names and job ids as the platform spooler has them.
#include "hosts/cups/cups_mapping.h"

#include <bitset>

#include "pm/bsedos.h"

namespace pm::cups {

namespace {

// Whether a printer-state-reasons list holds a keyword of the error severity.
bool hasErrorReason(const std::string& reasons) {
    static const std::string suffix = "-error";
    size_t start = 0;
    while (start <= reasons.size()) {
        size_t end = reasons.find(',', start);
        if (end == std::string::npos) end = reasons.size();
        if (end - start > suffix.size() && reasons.compare(end - suffix.size(), suffix.size(), suffix) == 0) return true;
        start = end + 1;
    }
    return false;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

USHORT queueStatus(int printerState, bool accepting, const std::string& reasons) {
    // A printer reporting a fault is in error whatever else it says; a stopped one is paused
    // (Pause-Printer stops it, Resume-Printer starts it again); a queue that refuses new jobs
    // takes no more work, as a queue pending deletion does.
    if (hasErrorReason(reasons)) return PRQ_ERROR;
    if (printerState == IPP_PSTATE_STOPPED) return PRQ_PAUSED;
    if (!accepting) return PRQ_PENDING;
    return PRQ_ACTIVE;
}

std::optional<USHORT> jobStatus(ipp_jstate_t state) {
    switch (state) {
    case IPP_JSTATE_PENDING: return PRJ_QS_QUEUED;
    // Held by someone, or stopped by the print system: either way it waits for an action.
    case IPP_JSTATE_HELD:
    case IPP_JSTATE_STOPPED: return PRJ_QS_PAUSED;
    case IPP_JSTATE_PROCESSING: return PRJ_QS_PRINTING;
    default: return std::nullopt;
    }
}

SPLERR splError(ipp_status_t status, int connectionErrno, bool timedOut, Target target) {
    if (timedOut) return NERR_SpoolerNotLoaded;
    if (status <= IPP_STATUS_OK_EVENTS_COMPLETE) return NO_ERROR;
    switch (status) {
    // libcups reports a server it cannot reach, or that broke off, as unavailable or as an
    // internal error with the connection's errno.
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE: return NERR_SpoolerNotLoaded;
    case IPP_STATUS_ERROR_INTERNAL: return connectionErrno != 0 ? NERR_SpoolerNotLoaded : ERROR_GEN_FAILURE;
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
    case IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED: return ERROR_ACCESS_DENIED;
    case IPP_STATUS_ERROR_NOT_FOUND:
    case IPP_STATUS_ERROR_GONE: return target == Target::Job ? NERR_JobNotFound : NERR_QNotFound;
    case IPP_STATUS_ERROR_NOT_POSSIBLE: return target == Target::Job ? NERR_JobInvalidState : ERROR_GEN_FAILURE;
    default: return ERROR_GEN_FAILURE;
    }
}

std::string listName(const std::string& cupsName) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : cupsName) {
        if (c <= ' ' || c == 0x7F || c == '%') {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::optional<std::string> cupsName(const std::string& listName) {
    std::string out;
    for (size_t i = 0; i < listName.size(); ++i) {
        if (listName[i] != '%') {
            out += listName[i];
            continue;
        }
        if (i + 2 >= listName.size()) return std::nullopt;
        int hi = hexDigit(listName[i + 1]), lo = hexDigit(listName[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    if (out.empty()) return std::nullopt;
    return out;
}

std::vector<USHORT> JobIds::assign(const std::vector<int>& cupsIds) {
    constexpr int maxId = 0xFFFF;
    std::vector<USHORT> out(cupsIds.size(), 0);
    std::bitset<maxId + 1> used;
    for (size_t i = 0; i < cupsIds.size(); ++i) {
        if (cupsIds[i] >= 1 && cupsIds[i] <= maxId) {
            out[i] = static_cast<USHORT>(cupsIds[i]);
            used.set(out[i]);
        }
    }
    std::map<int, USHORT> kept;
    // A job keeps its stand-in while no job of its own id has taken it.
    for (size_t i = 0; i < cupsIds.size(); ++i) {
        if (cupsIds[i] <= maxId) continue;
        auto it = standIns_.find(cupsIds[i]);
        if (it != standIns_.end() && !used.test(it->second)) {
            out[i] = it->second;
            used.set(it->second);
            kept[cupsIds[i]] = it->second;
        }
    }
    for (size_t i = 0; i < cupsIds.size(); ++i) {
        if (cupsIds[i] <= maxId || out[i] != 0) continue;
        for (int tried = 0; tried < maxId; ++tried) {
            USHORT candidate = next_;
            next_ = static_cast<USHORT>(next_ % maxId + 1);
            if (!used.test(candidate)) {
                out[i] = candidate;
                used.set(candidate);
                kept[cupsIds[i]] = candidate;
                break;
            }
        }
    }
    standIns_ = std::move(kept);
    return out;
}

int JobIds::cupsId(ULONG id) const {
    if (id < 1 || id > 0xFFFF) return 0;
    for (const auto& [cups, standIn] : standIns_)
        if (standIn == id) return cups;
    return static_cast<int>(id);
}

}  // namespace pm::cups
