// shell_fixture.h: runs the program's start-up in the test process on the headless host,
// answers its modal windows from a script, and records what they showed.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/globals.h"
#include "hook/hookmodule.h"
#include "hosts/headless/headless_host.h"
#include "pm/inspect.h"
#include "pm/os2.h"
#include "pm/world.h"
#include "shell/desktop.h"
#include "shell/startup.h"
#include "support/program_test.h"

namespace shelltest {

// What a modal window showed while the program waited in it.
struct Modal {
    std::string kind;  // "msgbox", "dialog", "filedlg", "menu"
    LONG templateId;
    std::string title;
    std::string text;
    ULONG style;
};

inline APIRET FakeSplInitialize(PULONG result) {
    if (result) *result = 0;
    return 0;
}

class ShellTest : public apptest::ProgramTest {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        char templ[] = "/tmp/pelorus-shell-XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        root = templ;
        fs::create_directories(root / "C" / "PELORUS");
        fs::create_directories(root / "D");
        pm::world().drives['C'] = (root / "C").string();
        pm::world().drives['D'] = (root / "D").string();
        pm::world().currentDisk = 3;
        pm::world().currentDirs['C'] = "";
        WriteFile("C:\\PELORUS\\PELORUS2.INI", MinimalConfig());
        FillPmColors();

        pm::ModuleExports spl;
        spl.byName["SPL32QMINITIALIZE"] = reinterpret_cast<void (*)()>(&FakeSplInitialize);
        pm::registerModule("PMSPL", spl);
        pelorushook::registerModule();
        pelorushook::clearCallLog();

        pm::headlessHost().onIdle = [this](int64_t due) { OnIdle(due); };
    }

    void TearDown() override {
        pm::headlessHost().onIdle = nullptr;
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    // A user profile holds the system colours as the shell reads them at start-up: here the
    // colours the machine has now, as "red green blue".
    static void FillPmColors() {
        for (const PmColorKey& k : PM_COLOR_KEYS) {
            LONG rgb = pm::world().sysColors[static_cast<size_t>(k.index - SYSCLR_SHADOWHILITEBGND)];
            pm::world().profile["PM_Colors"][k.key] = std::to_string((rgb >> 16) & 0xFF) + " " +
                                                      std::to_string((rgb >> 8) & 0xFF) + " " + std::to_string(rgb & 0xFF);
        }
    }

    // Three header lines only: every setting keeps its default, no menus.
    static std::string MinimalConfig() { return "#\r\n# Pelorus 2.05\r\n#\r\n"; }

    // The host file behind a platform path on C: or D: (no case folding: tests name files exactly).
    std::filesystem::path HostPath(const std::string& platformPath) const {
        std::string rest = platformPath.substr(3);
        for (char& c : rest)
            if (c == '\\') c = '/';
        return root / std::string(1, platformPath[0]) / rest;
    }
    void WriteFile(const std::string& platformPath, const std::string& text) {
        auto p = HostPath(platformPath);
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    std::optional<std::string> ReadFile(const std::string& platformPath) const {
        std::ifstream in(HostPath(platformPath), std::ios::binary);
        if (!in) return std::nullopt;
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Runs start-up; false when the program ended its process (exitStatus then holds it).
    bool Start(std::vector<std::string> args = {"C:\\PELORUS\\PELORUS.EXE"}) {
        argStore = std::move(args);
        argv.clear();
        for (auto& a : argStore) argv.push_back(a.data());
        argv.push_back(nullptr);
        try {
            StartUp(static_cast<int>(argStore.size()), argv.data());
            return true;
        } catch (const pm::ProcessExit& e) {
            exitStatus = e.status;
            return false;
        }
    }

    // Lets the loop run until it waits with nothing to do, then ends it as the system would.
    int Quit() {
        quitWhenIdle = true;
        RunMessageLoop();
        return ShutDown();
    }

    // Dispatches what is queued without waiting.
    void Pump() {
        QMSG q;
        int guard = 0;
        while (WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_REMOVE) && ++guard < 100000) {
            if (q.msg == WM_QUIT) {
                quitSeen = true;
                continue;
            }
            WinDispatchMsg(hab, &q);
        }
    }

    MRESULT Command(ULONG id, HWND mp2 = 0) {
        return WinSendMsg(hwndBarClient, WM_COMMAND, MPFROMLONG(id), MPFROMHWND(mp2));
    }

    // Queued messages for `hwnd`, left in the queue. WM_PAINT is not queued: the layer makes it
    // for a window that needs painting once nothing else waits.
    std::vector<QMSG> Queued(HWND hwnd) {
        std::vector<QMSG> all, mine;
        QMSG q;
        while (WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_REMOVE))
            if (q.msg != WM_PAINT) all.push_back(q);
        for (auto& m : all) {
            if (m.hwnd == hwnd) mine.push_back(m);
            WinPostMsg(m.hwnd, m.msg, m.mp1, m.mp2);
        }
        return mine;
    }

    std::vector<Modal> MessageBoxes() const {
        std::vector<Modal> out;
        for (auto& m : modals)
            if (m.kind == "msgbox") out.push_back(m);
        return out;
    }

    std::vector<std::string> HookCallNames() const {
        std::vector<std::string> out;
        for (auto& c : pelorushook::callLog()) out.push_back(c.name);
        return out;
    }

    // The scripted driver: each modal window gets `onModal`, or the default: a message box
    // its scripted answer (else OK, or Yes), a dialog OK, a file dialog Cancel, a menu its end.
    void OnIdle(int64_t) {
        auto stack = pm::inspect::modalStack();
        if (!stack.empty()) {
            const auto& top = stack.back();
            if (top.hwnd == lastHandled) {
                // The window did not end on our answer: fail instead of looping.
                throw std::runtime_error("modal window " + top.title + " ignored its answer");
            }
            lastHandled = top.hwnd;
            modals.push_back({top.kind, top.templateId, top.title, top.text, top.style});
            if (onModal && onModal(top)) return;
            if (top.kind == "msgbox") {
                ULONG answer = MBID_OK;
                if (!answers.empty()) {
                    answer = answers.front();
                    answers.pop_front();
                } else if ((top.style & 0xF) == MB_YESNO || (top.style & 0xF) == MB_YESNOCANCEL) {
                    answer = MBID_YES;
                }
                WinPostMsg(top.hwnd, WM_COMMAND, MPFROMSHORT(answer), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
            } else if (top.kind == "menu") {
                WinSendMsg(top.hwnd, MM_ENDMENUMODE, MPFROMSHORT(TRUE), MPVOID);
            } else if (top.kind == "filedlg") {
                WinPostMsg(top.hwnd, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
            } else {
                // Option dialogs end on OK (some, like dialog 12, on nothing else).
                WinPostMsg(top.hwnd, WM_COMMAND, MPFROMSHORT(DID_OK), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
            }
            return;
        }
        lastHandled = 0;
        if (quitWhenIdle) {
            quitWhenIdle = false;
            WinPostQueueMsg(hmq, WM_QUIT, MPVOID, MPVOID);
            return;
        }
        throw pm::IdleWithoutDriver{};
    }

    std::filesystem::path root;
    std::vector<std::string> argStore;
    std::vector<char*> argv;
    std::optional<int> exitStatus;
    std::vector<Modal> modals;
    std::deque<ULONG> answers;
    // Handles a modal window itself when it returns true.
    std::function<bool(const pm::inspect::ModalEntry&)> onModal;
    bool quitWhenIdle = false;
    bool quitSeen = false;
    HWND lastHandled = 0;
};

}  // namespace shelltest
