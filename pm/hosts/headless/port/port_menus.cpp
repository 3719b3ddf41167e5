// port_menus.cpp: placeholder until the menu commands of the port land (menus helper; replace whole).
#include "hosts/headless/port/port.h"

namespace pm::port {
void registerMenuCommands() {}
}  // namespace pm::port
