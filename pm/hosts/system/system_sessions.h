// system_sessions.h: the session host of a real machine: program starts become processes
// (posix_spawn, never a shell), program types are read from the files, and the Workplace
// Shell's objects are the files and folders on the drives, opened with xdg-open. Usable by any
// host that runs on a real desktop; the layer never sees it (it is chosen through sessionhost.h).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "hosts/system/system_settings.h"
#include "pm/sessionhost.h"

namespace pm::system {

// A program this host started and that has not ended yet.
struct StartedProgram {
    PID pid = 0;
    ULONG sessionId = 0;
    std::string title;  // the session title ("" when none was given)
    ULONG category = 0;  // PROG_*
    // The first window's state as the start asked for it (SWP_HIDE, SWP_ACTIVATE, SWP_MINIMIZE,
    // SWP_MAXIMIZE): a display host gives it to the first window it sees of this process.
    ULONG state = 0;
};

class SystemSessionHost : public SessionHost {
public:
    explicit SystemSessionHost(SystemSettings settings = {});
    ~SystemSessionHost() override;
    SystemSessionHost(const SystemSessionHost&) = delete;
    SystemSessionHost& operator=(const SystemSessionHost&) = delete;

    // Starts the program as a process of its own and answers its real process id. The
    // executable (a platform path, a bare name along the platform's PATH, or a host path
    // beginning with "/" while Z: is the host's root) must be a file on the drives, else
    // ERROR_FILE_NOT_FOUND. The session kind's command (settings) is put before it; a kind whose
    // command is not installed fails with ERROR_FILE_NOT_FOUND and a line on standard error. The
    // parameters are split by splitArguments; the process starts in the startup directory (else
    // the current directory) through the drive map; the environment block's entries are added to
    // the inherited environment. Without an executable, a text session starts the user's shell
    // ($SHELL, else /bin/sh) and a DOS or Windows session its command alone; a PM session fails.
    APIRET startSession(const SessionRequest& request, SessionStarted& started) override;
    // FAPPTYP_WINDOWAPI | FAPPTYP_32BIT for an executable ELF file or a script with "#!" and the
    // execute right; ERROR_BAD_EXE_FORMAT for any other file; ERROR_FILE_NOT_FOUND when the name
    // names no file.
    APIRET queryAppType(const std::string& name, ULONG& flags) override;
    // An object is the file or folder at the object's path on the drives.
    HOBJECT queryObject(const std::string& objectId) override;
    // "OPEN=DEFAULT" (or another OPEN= view but SETTINGS) opens it with xdg-open.
    bool setObjectData(HOBJECT object, const std::string& setup) override;
    // Finds, never makes, the object `title` in the folder `location`, and sets it up.
    HOBJECT createObject(const std::string& className, const std::string& title, const std::string& setup,
                         const std::string& location, ULONG flags) override;

    void setSettings(SystemSettings settings) { settings_ = std::move(settings); }
    const SystemSettings& settings() const { return settings_; }

    // The programs started here that have not ended (been reaped) yet, by process id; one of
    // them, or null.
    const std::map<PID, StartedProgram>& runningPrograms() const { return started_; }
    const StartedProgram* startedProgram(PID pid) const;
    // Called when a program started here has ended and been reaped, with its wait status.
    std::function<void(PID pid, int waitStatus)> onProgramEnded;

    // Back to a fresh host (default settings, no objects, no programs, no callback) for the next
    // test in the same process. Children still running stay watched and are reaped as ever;
    // their ends are no longer reported here.
    void reset();

private:
    struct Object {
        std::string hostPath;
        std::string platformPath;
    };
    APIRET spawn(const std::vector<std::string>& argv, const std::string& directory,
                 const std::vector<std::string>& environment, PID& pid);
    bool open(const Object& object, const std::string& setup);
    HOBJECT objectFor(const std::string& platformPath);

    SystemSettings settings_;
    std::map<PID, StartedProgram> started_;
    std::map<HOBJECT, Object> objects_;
    HOBJECT nextObject_ = 0x1000;
    ULONG nextSession_ = 1;
    // The children's end callbacks hold this weakly: a host that is gone is not called.
    std::shared_ptr<SystemSessionHost*> self_;
};

// The process-wide system session host, for main to choose (setSessionHost) on a real desktop.
SystemSessionHost& systemSessionHost();
// The process-wide system hosts (this one and systemDesktopHost) fresh again, for tests.
void resetSystemHosts();

}  // namespace pm::system
