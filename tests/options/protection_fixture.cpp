// protection_fixture.cpp: the shared set-up of the password, gate and lock-up tests.
#include "protection_fixture.h"

#include "support/host_files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/globals.h"
#include "hook/pelorushook.h"
#include "hosts/headless/headless_host.h"
#include "menus/menuclas.h"
#include "menus/settings.h"
#include "pm/world.h"
#include "resources/ids.h"
#include "resources/resources.h"

namespace protectiontest {

// Gives each test a simulated desktop and plays the user at it. SetUp maps a new host directory to
// drive C:, puts fakes in place of the hook library, builds a bar and a selector window and
// installs an idle handler. When the program waits in a modal loop, that handler answers the
// topmost window: message boxes get OK, password prompts take the next scripted answer and other
// dialogs go to onDialog. What was shown collects in boxes and prompts, and bar settings in
// hookBarCalls, for the tests to compare.
std::vector<HookBar> hookBarCalls;

namespace {

ULONG FakeHookInit(ULONG, ULONG, ULONG) { return 0; }
void FakeHookTerm() {}
ULONG FakeHookSetBar(LONG atTop, LONG height, LONG floatOnTop, LONG popupOn, LONG trigger, LONG ctrlSpace) {
    hookBarCalls.push_back({atTop, height, floatOnTop, popupOn, trigger, ctrlSpace});
    return 0;
}
void FakeHookSetKeys(LONG, LONG, LONG, LONG, LONG, LONG, LONG, LONG, LONG, LONG, LONG) {}

// The export table holds plain void functions, so the real signature is lost here. A caller has to
// cast back to exactly the fake's type before the call.
template <typename Fn>
void (*Untyped(Fn fn))() {
    return reinterpret_cast<void (*)()>(fn);
}

// A zero vk or ch leaves its flag out: Key(0, 'a') carries KC_CHAR alone, Key(VK_ESC, 0x1b) both
// flags. The message is sent, so its effect is complete on return.
void Key(USHORT vk, USHORT ch) {
    USHORT fl = 0;
    if (vk) fl |= KC_VIRTUALKEY;
    if (ch) fl |= KC_CHAR;
    WinSendMsg(WinQueryFocus(HWND_DESKTOP), WM_CHAR, MPFROMSH2CH(fl, 1, 0), MPFROM2SHORT(ch, vk));
}

std::string TextOf(HWND hwnd) {
    pm::inspect::WindowInfo info;
    pm::inspect::windowInfo(hwnd, info);
    return info.text;
}

}  // namespace

void ProtectionTest::typeText(const std::string& text) {
    // Going through unsigned char keeps codes above 0x7F positive; where char is signed, 0xE4
    // would otherwise widen to 0xFFE4.
    for (unsigned char c : text) Key(0, c);
}
void ProtectionTest::pressEnter() { Key(VK_NEWLINE, '\r'); }
void ProtectionTest::pressEscape() { Key(VK_ESC, 0x1b); }

void ProtectionTest::SetUp() {
    char pattern[] = "/tmp/pelorus-protection-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    pm::world().drives['C'] = dir;
    pm::world().currentDisk = 3;
    pm::world().currentDirs['C'].assign(1, '\\');

    pm::ModuleExports hook;
    hook.byOrdinal[pelorushook::ORD_HOOKINIT] = Untyped(&FakeHookInit);
    hook.byOrdinal[pelorushook::ORD_HOOKTERM] = Untyped(&FakeHookTerm);
    hook.byOrdinal[pelorushook::ORD_HOOKSETBAR] = Untyped(&FakeHookSetBar);
    hook.byOrdinal[pelorushook::ORD_HOOKSETKEYS] = Untyped(&FakeHookSetKeys);
    pm::registerModule("PELORUS", hook);
    // The vector is global and keeps the calls of earlier tests in the same process.
    hookBarCalls.clear();

    RegisterResources();
    // The anchor block and then the message queue must exist before the first window is created.
    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 50);
    cxScreen = pm::world().cxScreen;
    cyScreen = pm::world().cyScreen;
    hwndDesktop = WinQueryDesktopWindow(hab, NULLHANDLE);
    barHeight = 20;
    // Window coordinates start at the bottom left, so y = cyScreen - 20 puts the 20 high bar
    // against the top edge; on a screen 480 high it covers 460 to 480.
    hwndBarFrame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Pelorus", WS_VISIBLE, 0, cyScreen - 20, cxScreen, 20, 0,
                                   HWND_TOP, 1, nullptr, nullptr);
    hwndBarClient = WinCreateWindow(hwndBarFrame, WC_STATIC, "", WS_VISIBLE, 0, 0, cxScreen, 20, hwndBarFrame,
                                    HWND_TOP, FID_CLIENT, nullptr, nullptr);
    hwndBarMenu = WinCreateWindow(hwndBarFrame, WC_MENU, "", MS_ACTIONBAR | WS_VISIBLE, 0, 0, cxScreen, 20,
                                  hwndBarFrame, HWND_TOP, FID_MENU, nullptr, nullptr);
    hwndSelector = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "", WS_VISIBLE, 0, 0, 91, 68, 0, HWND_TOP, 2, nullptr,
                                   nullptr);
    ASSERT_NE(hwndBarFrame, 0u);
    ASSERT_NE(hwndBarClient, 0u);
    ASSERT_NE(hwndSelector, 0u);
    SetString(&adminPassword, "");
    SetString(&configFileName, "C:\\PELORUS2.INI");

    pm::headlessHost().onIdle = [this](int64_t) {
        std::vector<pm::inspect::ModalEntry> stack = pm::inspect::modalStack();
        // With no modal window there is nobody to answer, and throwing ends a wait that would last
        // for ever.
        if (stack.empty()) throw pm::IdleWithoutDriver{};
        const pm::inspect::ModalEntry top = stack.back();
        pm::inspect::WindowInfo info;
        pm::inspect::windowInfo(top.hwnd, info);
        if (top.kind == "msgbox") {
            boxes.push_back({top.title, top.text, top.style, info.owner});
            // Posted, not sent, so the box handles it in its own loop after this handler has
            // returned.
            WinPostMsg(top.hwnd, WM_COMMAND, MPFROMSHORT(MBID_OK), MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
            return;
        }
        if (top.kind == "dialog" && top.templateId == static_cast<LONG>(IDD_PASSWORDPROMPT)) {
            HWND entry = WinWindowFromID(top.hwnd, ID_PROMPT_ENTRY);
            ShownPrompt shown;
            shown.title = TextOf(top.hwnd);
            shown.prompt = TextOf(WinWindowFromID(top.hwnd, ID_PROMPT_LINE));
            shown.textLimit = LONGFROMMR(WinSendMsg(entry, EM_QUERYTEXTLIMIT, MPVOID, MPVOID));
            pm::inspect::WindowInfo entryInfo;
            pm::inspect::windowInfo(entry, entryInfo);
            shown.unreadable = (entryInfo.style & ES_UNREADABLE) != 0;
            shown.owner = info.owner;
            EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), entry) << "the prompt's entry field has the focus";
            if (answers.empty()) {
                ADD_FAILURE() << "unexpected password prompt \"" << shown.title << "\"";
                prompts.push_back(shown);
                // The test has failed already; Enter still goes out so that the program can carry
                // on.
                pressEnter();
                return;
            }
            Answer a = answers.front();
            // The answer leaves the queue before a key is sent, so a prompt opened by those keys
            // takes the following one.
            answers.pop_front();
            typeText(a.text);
            // Read and recorded before the closing key, which can destroy the entry field or bring
            // up the next prompt.
            shown.shownAfterTyping = TextOf(entry);
            prompts.push_back(shown);
            if (a.escape)
                pressEscape();
            else
                pressEnter();
            return;
        }
        if (onDialog) {
            onDialog(top);
            return;
        }
        ADD_FAILURE() << "nobody answers the modal " << top.kind << " " << top.templateId << " \"" << top.title
                      << "\"";
        throw pm::IdleWithoutDriver{};
    };
}

void ProtectionTest::TearDown() {
    // The handler captured this fixture and must not outlive it.
    pm::headlessHost().onIdle = nullptr;
    DestroyUserMenus();
    // The error_code form keeps a failed removal from throwing out of TearDown.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

void ProtectionTest::writeHostFile(const std::string& name, const std::string& bytes) const {
    testfiles::WriteHostFile(hostPath(name), bytes);
}

std::string ProtectionTest::readHostFile(const std::string& name) const { return testfiles::ReadHostFile(hostPath(name)); }

}  // namespace protectiontest
