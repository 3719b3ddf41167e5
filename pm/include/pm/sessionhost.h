// sessionhost.h: the host side of starting programs and of the Workplace Shell's objects.
// The layer turns WinStartApp, DosStartSession, DosQueryAppType and the object calls into
// these requests; how a program is really started or an object opened is the host's
// business (the headless host records each request and gives a started program a window,
// a display host spawns a process or opens a file). Installed beside the host of host.h.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "pm/pmtypes.h"

namespace pm {

// One program start, as the program handed it over, in the platform's own terms.
struct SessionRequest {
    enum class Via { WinStartApp, DosStartSession };
    Via via = Via::WinStartApp;
    std::string title;  // the session title ("" when none was given)
    // As given: a platform path ("C:\APPS\EDIT.EXE", "APPS\EDIT.EXE") or a bare name
    // ("PLAYFILE.CMD"). None (or empty): the category's default program, a command processor.
    std::optional<std::string> executable;
    std::string parameters;  // the command line after the program's name, as one string
    std::string directory;   // the startup directory as given (a platform path; may be empty)
    // The program's current drive and directory at the moment of the call ("C:\PELORUS"):
    // what a relative executable or an empty startup directory is taken against.
    std::string currentDirectory;
    // The environment block's NAME=value entries in order (a DOS session's settings); none:
    // the new program inherits the system's environment.
    std::optional<std::vector<std::string>> environment;
    ULONG category = 0;  // PROG_* (STARTDATA.SessionType takes the same values)
    // How the first window shows: SWP_HIDE, SWP_ACTIVATE, SWP_MINIMIZE, SWP_MAXIMIZE (for
    // DosStartSession derived from FgBg and PgmControl).
    ULONG state = 0;
    // WinStartApp only.
    ULONG options = 0;     // SAF_*
    ULONG visibility = 0;  // PROGTYPE.fbVisible, SHE_*
    // DosStartSession only, the STARTDATA fields as given.
    ULONG related = 0;     // SSF_RELATED_*
    ULONG fgbg = 0;        // SSF_FGBG_*
    ULONG traceOpt = 0;    // SSF_TRACEOPT_*
    ULONG inheritOpt = 0;  // SSF_INHERTOPT_*
    ULONG control = 0;     // SSF_CONTROL_*
};

// What a started program is known by afterwards.
struct SessionStarted {
    PID pid = 0;
    ULONG sessionId = 0;
};

class SessionHost {
public:
    virtual ~SessionHost() = default;

    // Starts a program: NO_ERROR with its process and session ids, or the platform's error
    // (ERROR_FILE_NOT_FOUND when the executable names no program file, see findProgramFile).
    virtual APIRET startSession(const SessionRequest& request, SessionStarted& started) = 0;
    // The FAPPTYP_* value of a program file named as for a start.
    virtual APIRET queryAppType(const std::string& name, ULONG& flags) = 0;

    // The object registry of the Workplace Shell. An object id is a path ("C:\DESKTOP\Games");
    // NULLHANDLE: no such object.
    virtual HOBJECT queryObject(const std::string& objectId) = 0;
    // Sends a setup string ("OPEN=DEFAULT", "OPEN=SETTINGS") to an object; false when the
    // handle names no object.
    virtual bool setObjectData(HOBJECT object, const std::string& setup) = 0;
    // Creates an object `title` of class `className` in the folder `location` and sets it up;
    // `flags` (CO_*) say what to do when it exists already. NULLHANDLE when it cannot be made.
    virtual HOBJECT createObject(const std::string& className, const std::string& title, const std::string& setup,
                                 const std::string& location, ULONG flags) = 0;
};

// The session host in use, chosen in main with the host (no default: using it before is a fault).
SessionHost& sessionHost();
void setSessionHost(SessionHost* h);

// Helpers for every session host, over the layer's drives, environment and current directory.
// The program's current drive and directory ("C:\PELORUS", "D:\").
std::string currentDirectory();
// The absolute platform path of the program file a name stands for, or nothing when it names
// no file on the drives. A name with a drive letter or a backslash is taken against the
// current directory; a bare name is looked for in the current directory and then in each
// directory of the program's PATH (entries separated by ';'), in order. Names are compared
// without regard to case, and no extension is added.
std::optional<std::string> findProgramFile(const std::string& name);

}  // namespace pm
