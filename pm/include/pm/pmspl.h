// pmspl.h: the print spooler: queues and jobs, listed, held, released and deleted.
#pragma once

#include "pm/pmtypes.h"

typedef ULONG SPLERR;

// Results besides NO_ERROR; ERROR_MORE_DATA (bsedos.h) reports a buffer that held only part
// of the queues.
#define NERR_BufTooSmall 2123
#define NERR_QNotFound 2150
#define NERR_JobNotFound 2151
#define NERR_SpoolerNotLoaded 2161
#define NERR_JobInvalidState 2164
#define NERR_InvalidComputer 2351

// Queue status (PRQINFO3 fsStatus & PRQ_STATUS_MASK).
#define PRQ_ACTIVE 0
#define PRQ_PAUSED 1
#define PRQ_ERROR 2
#define PRQ_PENDING 3
#define PRQ_STATUS_MASK 3

// Job status (PRJINFO2 fsStatus & PRJ_QSTATUS).
#define PRJ_QS_QUEUED 0
#define PRJ_QS_PAUSED 1
#define PRJ_QS_SPOOLING 2
#define PRJ_QS_PRINTING 3
#define PRJ_QSTATUS 3

#define PRQ_MAX_PRIORITY 1
#define PRQ_DEF_PRIORITY 5
#define PRQ_MIN_PRIORITY 9
#define PRJ_MAX_PRIORITY 99
#define PRJ_DEF_PRIORITY 50
#define PRJ_MIN_PRIORITY 1

// One print job, as level 4 of SplEnumQueue gives it after its queue's record.
struct PRJINFO2 {
    USHORT uJobId;
    USHORT uPriority;
    PSZ pszUserName;
    USHORT uPosition;
    USHORT fsStatus;
    ULONG ulSubmitted;
    ULONG ulSize;
    PSZ pszComment;
    PSZ pszDocument;
};
typedef PRJINFO2* PPRJINFO2;

// One queue. On the platform's 32-bit ABI this record is 44 bytes and PRJINFO2 28; here
// pointers are wider, so callers step through an enumeration with sizeof.
struct PRQINFO3 {
    PSZ pszName;
    USHORT uPriority;
    USHORT uStartTime;
    USHORT uUntilTime;
    USHORT fsType;
    PSZ pszSepFile;
    PSZ pszPrProc;
    PSZ pszParms;
    PSZ pszComment;
    USHORT fsStatus;
    USHORT cJobs;
    PSZ pszPrinters;
    PSZ pszDriverName;
    PVOID pDriverData;
};
typedef PRQINFO3* PPRQINFO3;

// Every call takes a computer name: null or empty names the local spooler, the only one here.

// The queues at level 3 (PRQINFO3 records) or 4 (each PRQINFO3 followed by its cJobs PRJINFO2
// records), their texts after the records, all within cbBuf bytes of pBuf. *pcTotal is the
// number of queues, *pcbNeeded the bytes all of them need, *pcReturned how many whole queues
// were written: NO_ERROR when all, ERROR_MORE_DATA when some, NERR_BufTooSmall when none fit.
SPLERR SplEnumQueue(PCSZ pszComputerName, ULONG ulLevel, PVOID pBuf, ULONG cbBuf, PULONG pcReturned, PULONG pcTotal,
                    PULONG pcbNeeded, PVOID pReserved);
SPLERR SplHoldQueue(PCSZ pszComputerName, PCSZ pszQueueName);
SPLERR SplReleaseQueue(PCSZ pszComputerName, PCSZ pszQueueName);
SPLERR SplHoldJob(PCSZ pszComputerName, PCSZ pszQueueName, ULONG ulJob);
SPLERR SplReleaseJob(PCSZ pszComputerName, PCSZ pszQueueName, ULONG ulJob);
SPLERR SplDeleteJob(PCSZ pszComputerName, PCSZ pszQueueName, ULONG ulJob);
