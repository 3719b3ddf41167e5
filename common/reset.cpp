// reset.cpp: the list of the program's units that forget their process-wide state on a reset.
#include "common/reset.h"

#include <vector>

namespace {
// Built on first use, as the units register from their own initializers.
std::vector<void (*)()>& Registrations() {
    static std::vector<void (*)()> list;
    return list;
}
}  // namespace

bool OnProgramReset(void (*forget)()) {
    Registrations().push_back(forget);
    return true;
}

void ResetProgramState() {
    for (auto forget : Registrations()) forget();
}
