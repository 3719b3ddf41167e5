// menus_fixture.h: a bar with its menu window, a selector, a temporary drive C:, a recording
// hook library and a driver that answers message boxes, for the model and file tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/menuclas.h"
#include "menus/settings.h"
#include "pm/os2.h"
#include "support/program_test.h"

namespace menutest {

// One message box the program showed, as the layer saw it.
struct ShownBox {
    std::string title;
    std::string text;
    ULONG style = 0;
    HWND owner = 0;
};

// Calls the program made into the hook library's HookSetKeys.
extern std::vector<std::vector<LONG>> hookKeyCalls;

class MenusTest : public apptest::ProgramTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Every message box is answered with `answer` (an MBID) and recorded.
    void answerBoxesWith(ULONG answer);

    // Host path of a file on drive C: (name relative to the drive's root).
    std::string hostPath(const std::string& name) const { return dir + "/" + name; }
    void writeHostFile(const std::string& name, const std::string& bytes) const;
    std::string readHostFile(const std::string& name) const;

    std::string dir;  // host directory mapped as C:
    std::vector<ShownBox> boxes;
    ULONG boxAnswer = MBID_OK;
};

// A launchable item of a menu, checked field by field.
struct ItemFields {
    const char* name;
    const char* directory;
    const char* program;
    const char* arguments;
    const char* settingsFile;
    const char* password;
    int passwordStart, sessionFlags, startupOrder, windowsFlags, areaFlags;
};
void ExpectItem(const MenuItem* item, const ItemFields& want, const std::string& context);

}  // namespace menutest
