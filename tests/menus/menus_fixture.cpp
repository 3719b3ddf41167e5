// menus_fixture.cpp: the shared set-up of the model and configuration tests.
#include "menus_fixture.h"

#include "support/host_files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/globals.h"
#include "hook/pelorushook.h"
#include "hosts/headless/headless_host.h"
#include "pm/inspect.h"
#include "pm/world.h"
#include "support/bar_standins.h"

namespace menutest {

std::vector<std::vector<LONG>> hookKeyCalls;

namespace {

ULONG FakeHookInit(ULONG, ULONG, ULONG) { return 0; }
void FakeHookTerm() {}
ULONG FakeHookSetBar(LONG, LONG, LONG, LONG, LONG, LONG) { return 0; }
void FakeHookSetKeys(LONG k0, LONG k1, LONG k2, LONG k3, LONG k4, LONG k5, LONG k6, LONG k7, LONG k8, LONG k9,
                     LONG k10) {
    hookKeyCalls.push_back({k0, k1, k2, k3, k4, k5, k6, k7, k8, k9, k10});
}

// Erases a function's signature so that functions of different types fit one export table. The
// pointer must be cast back to its real type before it is called.
template <typename Fn>
void (*Untyped(Fn fn))() {
    return reinterpret_cast<void (*)()>(fn);
}

}  // namespace

void MenusTest::SetUp() {
    char pattern[] = "/tmp/pelorus-menus-XXXXXX";
    // mkdtemp overwrites the X's in place, so the pattern has to be a writable array, and dir may
    // be taken from it only after success.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    pm::world().drives['C'] = dir;
    // Disks count from 1 for A:, so 3 is C:.
    pm::world().currentDisk = 3;
    pm::world().currentDirs['C'] = "\\";

    pm::ModuleExports hook;
    hook.byOrdinal[pelorushook::ORD_HOOKINIT] = Untyped(&FakeHookInit);
    hook.byOrdinal[pelorushook::ORD_HOOKTERM] = Untyped(&FakeHookTerm);
    hook.byOrdinal[pelorushook::ORD_HOOKSETBAR] = Untyped(&FakeHookSetBar);
    hook.byOrdinal[pelorushook::ORD_HOOKSETKEYS] = Untyped(&FakeHookSetKeys);
    pm::registerModule("PELORUS", hook);
    hookKeyCalls.clear();

    testbar::CreateBarStandIns();
    cxScreen = 640;
    cyScreen = 480;
    ASSERT_NE(hwndBarFrame, 0u);
    ASSERT_NE(hwndBarClient, 0u);
    ASSERT_NE(hwndBarMenu, 0u);
    ASSERT_NE(hwndSelector, 0u);

    SetString(&configFileName, "C:\\PELORUS2.INI");
    answerBoxesWith(MBID_OK);
}

void MenusTest::TearDown() {
    pm::headlessHost().onIdle = nullptr;
    DestroyUserMenus();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

void MenusTest::answerBoxesWith(ULONG answer) {
    boxAnswer = answer;
    pm::headlessHost().onIdle = [this](int64_t) {
        std::vector<pm::inspect::ModalEntry> stack = pm::inspect::modalStack();
        // Only a message box on top of the stack can be answered here; for anything else the throw
        // ends the wait.
        if (stack.empty() || stack.back().kind != "msgbox") throw pm::IdleWithoutDriver{};
        const pm::inspect::ModalEntry& box = stack.back();
        pm::inspect::WindowInfo info;
        pm::inspect::windowInfo(box.hwnd, info);
        boxes.push_back({box.title, box.text, box.style, info.owner});
        WinPostMsg(box.hwnd, WM_COMMAND, MPFROMSHORT(boxAnswer), MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
    };
}

void MenusTest::writeHostFile(const std::string& name, const std::string& bytes) const {
    testfiles::WriteHostFile(hostPath(name), bytes);
}

std::string MenusTest::readHostFile(const std::string& name) const { return testfiles::ReadHostFile(hostPath(name)); }

void ExpectItem(const MenuItem* item, const ItemFields& want, const std::string& context) {
    SCOPED_TRACE(context);
    // An ASSERT leaves only this helper, so the caller's test carries on after a failure.
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->subMenu, nullptr);
    ASSERT_NE(item->name, nullptr);
    EXPECT_STREQ(item->name, want.name);
    EXPECT_STREQ(item->directory, want.directory);
    EXPECT_STREQ(item->program, want.program);
    EXPECT_STREQ(item->arguments, want.arguments);
    EXPECT_STREQ(item->settingsFile, want.settingsFile);
    EXPECT_STREQ(item->password, want.password);
    EXPECT_EQ(item->passwordStart, want.passwordStart);
    EXPECT_EQ(item->sessionFlags, want.sessionFlags);
    EXPECT_EQ(item->startupOrder, want.startupOrder);
    EXPECT_EQ(item->windowsFlags, want.windowsFlags);
    EXPECT_EQ(item->areaFlags, want.areaFlags);
}

}  // namespace menutest
