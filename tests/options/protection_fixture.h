// protection_fixture.h: a bar, a selector, the program's templates, a recording hook library
// and a scripted user who answers password prompts, message boxes and dialogs.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "pm/inspect.h"
#include "pm/os2.h"
#include "support/program_test.h"

namespace protectiontest {

// One message box the program showed.
struct ShownBox {
    std::string title;
    std::string text;
    ULONG style = 0;
    HWND owner = 0;
};

// One password prompt (dialog 11) as the user saw it.
struct ShownPrompt {
    std::string title;
    std::string prompt;
    ULONG textLimit = 0;
    bool unreadable = false;
    std::string shownAfterTyping;  // the field's text as anything outside the program sees it
    HWND owner = 0;
};

// What the user does at the next prompt: types `text` and ends it with Enter or Escape.
struct Answer {
    std::string text;
    bool escape = false;
};

// Arguments of one HookSetBar call.
struct HookBar {
    LONG atTop, height, floatOnTop, popupOn, trigger, ctrlSpace;
};
extern std::vector<HookBar> hookBarCalls;

class ProtectionTest : public apptest::ProgramTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Types into the focus window, as the keyboard does.
    static void typeText(const std::string& text);
    static void pressEnter();
    static void pressEscape();

    // Host path of a file on drive C:.
    std::string hostPath(const std::string& name) const { return dir + "/" + name; }
    void writeHostFile(const std::string& name, const std::string& bytes) const;
    std::string readHostFile(const std::string& name) const;

    // Prompts take the next answer; message boxes are recorded and answered with OK; any
    // other modal dialog goes to `onDialog`, which must make it end (or the test fails).
    std::deque<Answer> answers;
    std::vector<ShownPrompt> prompts;
    std::vector<ShownBox> boxes;
    std::function<void(const pm::inspect::ModalEntry&)> onDialog;

    std::string dir;  // host directory mapped as C:
};

}  // namespace protectiontest
