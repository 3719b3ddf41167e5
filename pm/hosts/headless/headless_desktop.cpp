// headless_desktop.cpp: the headless host's desktop duties.
#include "hosts/headless/headless_desktop.h"

namespace pm {

HeadlessDesktop& headlessDesktop() {
    static HeadlessDesktop* d = new HeadlessDesktop();
    return *d;
}

}  // namespace pm
