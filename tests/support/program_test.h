// program_test.h: the base of the application's fixtures: each test starts with a fresh layer,
// a fresh program and a freshly loaded hook library, as in a process of its own.
#pragma once

#include "common/reset.h"
#include "hook/hookmodule.h"
#include "testing/testing.h"

namespace apptest {

// The program's process-wide state and the hook library's, back to their initial values.
inline void resetProgram() {
    ResetProgramState();
    pelorushook::resetLibrary();
}

// The layer is reset first (by LayerTest), then the program, before the fixture's members are made.
class ProgramTest : public pm::testing::LayerTest {
protected:
    ProgramTest() { resetProgram(); }
};

}  // namespace apptest
