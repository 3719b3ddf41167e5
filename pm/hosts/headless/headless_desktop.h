// headless_desktop.h: the desktop duties on the headless host: every background the program
// set, recorded, and shutdown answered as the test port's `shutdown` says.
#pragma once

#include <vector>

#include "pm/desktophost.h"

namespace pm {

class HeadlessDesktop : public DesktopHost {
public:
    void backgroundChanged(const DesktopBackground& now) override { sets_.push_back(now); }
    bool shutdownSystem() override {
        ++shutdownCalls_;
        return shutdownResult;
    }

    // What WinShutdownSystem answers (the system goes down unless told otherwise).
    bool shutdownResult = true;

    // Every background set, oldest first, as the layer left it after each call.
    const std::vector<DesktopBackground>& backgroundSets() const { return sets_; }
    int shutdownCalls() const { return shutdownCalls_; }
    void reset() {
        sets_.clear();
        shutdownCalls_ = 0;
        shutdownResult = true;
    }

private:
    std::vector<DesktopBackground> sets_;
    int shutdownCalls_ = 0;
};

HeadlessDesktop& headlessDesktop();

}  // namespace pm
