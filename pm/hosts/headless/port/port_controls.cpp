// port_controls.cpp: placeholder until the control commands of the port land (dialogs helper; replace whole).
#include "hosts/headless/port/port.h"

namespace pm::port {
void registerControlCommands() {}
json controlState(HWND) { return nullptr; }
}  // namespace pm::port
