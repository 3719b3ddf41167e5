// desktophost.h: what a host does for the desktop duties of a program that is the user shell:
// showing the desktop background the layer keeps (WinSetDesktopBkgnd), and shutting the system
// down (WinShutdownSystem). The headless host records both and answers shutdown as the test
// port's `shutdown` says.
#pragma once

#include "pm/world.h"

namespace pm {

class DesktopHost {
public:
    virtual ~DesktopHost() = default;
    // The background changed: World::desktopBackground holds it, as passed here.
    virtual void backgroundChanged(const DesktopBackground& /*now*/) {}
    // The program asks the system to shut down: true when it goes down (the layer then posts
    // WM_QUIT to the program), false when the system refuses or the user cancels. Returns
    // promptly.
    virtual bool shutdownSystem() = 0;
};

// The desktop host in use, chosen in main with the host (no default: using it before is a fault).
DesktopHost& desktopHost();
void setDesktopHost(DesktopHost* h);

}  // namespace pm
