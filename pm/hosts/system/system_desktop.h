// system_desktop.h: the desktop duties of a real machine that a display host does not draw:
// shutting the machine down with the command its settings name. A display host that shows the
// background derives from SystemDesktopHost (backgroundChanged) or calls runShutdownCommand.
#pragma once

#include <string>
#include <vector>

#include "hosts/system/system_settings.h"
#include "pm/desktophost.h"

namespace pm::system {

enum class ShutdownOutcome {
    NotConfigured,  // no shutdown command is set
    NotInstalled,   // its program is not there
    Failed,         // it could not start, or ended with another status than 0
    GoingDown,      // it ended with status 0, or is still at work when the wait is over
};

// Runs the shutdown command (split as settings commands are, never through a shell) and waits at
// most `waitMs` for it to end, so that a refused shutdown (a command that fails at once, as
// `systemctl poweroff` does without the right) is not taken for one under way. Every outcome but
// GoingDown is reported on standard error, naming `source` (the settings file) where it helps.
ShutdownOutcome runShutdownCommand(const std::vector<std::string>& command, const std::string& source,
                                   int waitMs = 5000);

class SystemDesktopHost : public DesktopHost {
public:
    explicit SystemDesktopHost(const SystemSettings& settings = {}) { setSettings(settings); }
    void setSettings(const SystemSettings& settings) {
        command_ = settings.shutdownCommand;
        source_ = settings.source;
    }
    // True only when the command goes ahead: otherwise WinShutdownSystem fails, and the bar that
    // the shutdown hid shows again, as after a shutdown the system refused. Without a command the
    // user is told on standard error that shutdown is not configured.
    bool shutdownSystem() override { return runShutdownCommand(command_, source_) == ShutdownOutcome::GoingDown; }

private:
    std::vector<std::string> command_;
    std::string source_;
};

// The process-wide system desktop host, for main on a real desktop.
SystemDesktopHost& systemDesktopHost();

}  // namespace pm::system
