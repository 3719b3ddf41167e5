// pelorus_shell_test.cpp: the real `pelorus` binary through the test port: start-up, the bar,
// the hook library's calls and input, quitting, and a fatal hook installation.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "port/port_session.h"
#include "resources/ids.h"

using porttest::json;
using porttest::PortSession;

namespace {

// Starts the program on a throwaway C: drive and checks its windows, hook calls, switch list and
// exit status through JSON requests. Machine makes the drive's directory, the fixture maps it in
// SetUp, and Start launches the program and clears the message boxes it raises. Whatever start-up
// should meet, such as other programs' windows, the hook's result or the environment, has to be
// scripted before Start. After that the tests send input, query the state and mostly end with
// "quit", whose answer carries the exit status.
struct Machine {
    std::filesystem::path c;
    Machine() {
        char t[] = "/tmp/pelorus_shell_XXXXXX";
        // mkdtemp writes the unique name over the X's in place, so it needs a writable array and
        // not a string literal.
        c = ::mkdtemp(t);
        std::filesystem::create_directories(c / "PELORUS");
        // Holds comment lines only, so the program finds a configuration file without settings in
        // it. Binary mode keeps the CR LF pairs as written, and the temporary stream closes at the
        // end of the statement, before the program can read the file.
        std::ofstream(c / "PELORUS" / "PELORUS2.INI", std::ios::binary) << "#\r\n# Pelorus 2.05\r\n#\r\n";
    }
    ~Machine() { std::filesystem::remove_all(c); }
};

class PelorusPortTest : public ::testing::Test {
protected:
    PortSession s{PELORUS_BIN, PortSession::Options{{"--headless"}, {}, 20000}};
    Machine machine;
    std::vector<json> boxes;  // every message box answered, in order

    void SetUp() override {
        // Must come before Start, which launches the program from a path on C:.
        json d = s.request(json{{"cmd", "drive"}, {"letter", "C"}, {"path", machine.c.string()}});
        ASSERT_EQ(d["ok"], true) << d.dump();
    }

    // Answers every open message box except one titled `keep`, and returns the last answer.
    json AnswerBoxes(json answer, const std::string& keep = "") {
        // The limit of 10 stops a program that raises boxes without end from hanging the test.
        // "ok" is looked at before "modal", so a refused answer ends the loop at once and is
        // returned to the caller.
        for (int i = 0; i < 10 && answer.value("ok", false) && !answer["modal"].empty(); ++i) {
            const json& top = answer["modal"].back();
            // A menu or dialog on top also ends the loop, since "ok" could mean something else
            // there. The kept box stays open and is not added to boxes.
            if (top["kind"] != "msgbox" || top["title"] == keep) break;
            // Copied before the next request, because top refers into answer and the assignment
            // below replaces what it points to.
            boxes.push_back(top);
            answer = s.request(R"({"cmd":"answer","button":"ok"})");
        }
        return answer;
    }

    // Returns the last answer, so a caller sees an empty "modal" once start-up has settled, or the
    // box named by keep still open.
    json Start(const std::string& keep = "") {
        json a = s.request(R"({"cmd":"start","argv":["C:\\PELORUS\\PELORUS.EXE"]})");
        EXPECT_EQ(a["ok"], true) << a.dump();
        return AnswerBoxes(a, keep);
    }
};

TEST_F(PelorusPortTest, StartsWithTheBarCallsTheHookAndQuitsWithStatusZero) {
    json settled = Start();
    ASSERT_EQ(settled["modal"], json::array()) << settled.dump();

    json bar = s.request(R"({"cmd":"bar"})");
    ASSERT_EQ(bar["ok"], true) << bar.dump();
    int64_t frame = bar["frame"].get<int64_t>();
    int64_t selector = bar["selector"].get<int64_t>();
    EXPECT_NE(frame, 0);
    EXPECT_NE(bar["client"].get<int64_t>(), 0);
    EXPECT_NE(selector, 0);
    ASSERT_EQ(bar["buttons"].size(), 9u);
    for (const auto& b : bar["buttons"]) EXPECT_NE(b.get<int64_t>(), 0);
    bool hasProgramMenu = false;
    for (const auto& item : bar["items"])
        if (item["id"] == MENU_PROGRAM) hasProgramMenu = true;
    EXPECT_TRUE(hasProgramMenu) << bar["items"].dump();

    json hook = s.request(R"({"cmd":"hook"})");
    ASSERT_EQ(hook["ok"], true) << hook.dump();
    const json& calls = hook["calls"];
    // The size serves as "not found": the assertion after the loop fails if no HookInit call was
    // recorded.
    size_t init = calls.size();
    for (size_t i = 0; i < calls.size(); ++i)
        if (calls[i]["name"] == "HookInit") init = i;
    ASSERT_LT(init, calls.size()) << calls.dump();
    // The third argument is 0 because the program is not the shell here; the shell test expects 1
    // in the same place.
    EXPECT_EQ(calls[init]["args"], (json{frame, selector, 0}));
    // Exactly two entries from HookInit on means that HookSetBar follows it directly and nothing
    // comes after.
    ASSERT_EQ(calls.size(), init + 2) << calls.dump();
    EXPECT_EQ(calls[init + 1]["name"], "HookSetBar");

    // Ctrl+Tab through the hook: the pop-up opens at its Tasks item.
    json key = s.request(R"({"cmd":"hotkey","ctrl":true,"char":"\t"})");
    ASSERT_EQ(key["ok"], true) << key.dump();
    ASSERT_FALSE(key["modal"].empty()) << key.dump();
    EXPECT_EQ(key["modal"].back()["kind"], "menu");
    EXPECT_EQ(s.request(R"({"cmd":"menuaway"})")["ok"], true);

    json quit = s.request(R"({"cmd":"quit"})");
    EXPECT_EQ(quit["ok"], true) << quit.dump();
    EXPECT_EQ(quit["exit"], 0);
    EXPECT_EQ(s.waitExit(), 0);
    // The file began with comment lines only, so a GENERAL= line can only come from the program's
    // own save.
    std::ifstream saved(machine.c / "PELORUS" / "PELORUS2.INI");
    std::string text((std::istreambuf_iterator<char>(saved)), {});
    EXPECT_NE(text.find("GENERAL="), std::string::npos) << "the configuration was not written at shut-down";
}

TEST_F(PelorusPortTest, HookInitErrorShowsTheFatalBoxThenEndsWithStatusZero) {
    // A nonzero result makes the hook's installation fail, and the same 5 must appear in the box
    // text. It has to be set before Start, as the hook is installed during start-up.
    ASSERT_EQ(s.request(R"({"cmd":"hookinit","result":5})")["ok"], true);
    // Without the title to keep, Start would answer the fatal box and the program would be gone
    // before its text could be checked.
    json a = Start("Fatal Error linking DLL");
    ASSERT_FALSE(a["modal"].empty()) << a.dump();
    const json& box = a["modal"].back();
    EXPECT_EQ(box["kind"], "msgbox");
    EXPECT_EQ(box["title"], "Fatal Error linking DLL");
    EXPECT_EQ(box["text"], "Error Code = 5");
    json after = s.request(R"({"cmd":"answer","button":"ok"})");
    EXPECT_EQ(after["exit"], 0) << after.dump();
    // The session still answers after the program's end: the request is refused, but the exit
    // status comes with it.
    json later = s.request(R"({"cmd":"bar"})");
    EXPECT_EQ(later["ok"], false);
    EXPECT_EQ(later["exit"], 0);
    EXPECT_EQ(s.waitExit(), 0);
}

// Searches depth first through submenus, which are the entries that have an "items" array of their
// own.
bool HasItem(const json& items, int id) {
    for (const auto& item : items) {
        if (item["id"] == id) return true;
        if (item.contains("items") && HasItem(item["items"], id)) return true;
    }
    return false;
}

// The same search as HasItem, but it returns a pointer into the caller's JSON. The result is valid
// only while that JSON lives unchanged, so pass a named variable and not a temporary answer;
// nullptr means that no entry has the id.
const json* FindItem(const json& items, int id) {
    for (const auto& item : items) {
        if (item["id"] == id) return &item;
        if (item.contains("items"))
            if (const json* found = FindItem(item["items"], id)) return found;
    }
    return nullptr;
}

// The bar's menu and the switch list as start-up leaves them when the program is not the
// shell, and the program that was already running centred on the screen.
TEST_F(PelorusPortTest, StartUpLeavesTheMenuTheSwitchListAndTheFirstTaskCentred) {
    // Opened before Start, because only a window that is already there can be centred at start-up.
    // The odd height of 201 also tests the rounding.
    json app = s.request(json{{"cmd", "app"},     {"title", "Editor"},  {"x", 0},          {"y", 0},
                              {"cx", 300},        {"cy", 201},          {"pid", 77},       {"visible", true},
                              {"state", "normal"}, {"jumpable", true},  {"listed", true}});
    ASSERT_EQ(app["ok"], true) << app.dump();
    int64_t editor = app["hwnd"].get<int64_t>();
    json settled = Start();
    ASSERT_EQ(settled["modal"], json::array()) << settled.dump();

    json bar = s.request(R"({"cmd":"bar"})");
    EXPECT_TRUE(HasItem(bar["items"], CMD_EXIT));
    EXPECT_TRUE(HasItem(bar["items"], ITEM_EXIT_SEPARATOR));
    const json* spooler = FindItem(bar["items"], CMD_SPOOLER);
    ASSERT_NE(spooler, nullptr) << bar["items"].dump();
    // The attribute is a set of bits, so only the disabled bit is tested and others may be set
    // beside it.
    EXPECT_NE((*spooler)["attr"].get<int64_t>() & MIA_DISABLED, 0) << "the spooler item stays disabled";

    json list = s.request(R"({"cmd":"switchlist"})");
    bool barListed = false;
    // Matched by window handle first, so another entry that happens to have the same title would
    // not count.
    for (const auto& e : list["entries"])
        if (e["hwnd"] == bar["frame"]) barListed = e["title"] == "Pelorus";
    EXPECT_TRUE(barListed) << list.dump();

    json win = s.request(json{{"cmd", "window"}, {"hwnd", editor}});
    ASSERT_EQ(win["ok"], true) << win.dump();
    // On a screen of 1024 x 768 this gives x = 362 and y = 283, the half of 567 being rounded
    // down.
    EXPECT_EQ(win["x"], (1024 - 300) / 2) << win.dump();
    EXPECT_EQ(win["y"], (768 - 201) / 2) << win.dump();
    EXPECT_EQ(s.request(R"({"cmd":"quit"})")["exit"], 0);
}

TEST_F(PelorusPortTest, AsTheShellTheBarHasNoExitAndTheChordOpensThePopup) {
    // This path differs from the one Start passes as argv, and the program must still take itself
    // for the shell.
    ASSERT_EQ(s.request(R"({"cmd":"env","name":"RUNWORKPLACE","value":"D:\\TOOLS\\PELORUS\\BAR.EXE"})")["ok"], true);
    json settled = Start();
    ASSERT_EQ(settled["modal"], json::array()) << settled.dump();
    json bar = s.request(R"({"cmd":"bar"})");
    EXPECT_FALSE(HasItem(bar["items"], CMD_EXIT)) << bar["items"].dump();
    EXPECT_FALSE(HasItem(bar["items"], ITEM_EXIT_SEPARATOR));
    EXPECT_TRUE(HasItem(bar["items"], CMD_SHUTDOWN));
    json hook = s.request(R"({"cmd":"hook"})");
    bool shellFlag = false;
    for (const auto& c : hook["calls"])
        if (c["name"] == "HookInit") shellFlag = c["args"][2] == 1;
    EXPECT_TRUE(shellFlag) << hook.dump();
    json chord = s.request(R"({"cmd":"mouse","event":"WM_CHORD","x":500,"y":300})");
    ASSERT_FALSE(chord["modal"].empty()) << chord.dump();
    EXPECT_EQ(chord["modal"].back()["kind"], "menu");
    s.request(R"({"cmd":"menuaway"})");
    EXPECT_EQ(s.request(R"({"cmd":"quit"})")["exit"], 0);
}

TEST_F(PelorusPortTest, HookPortCommandsCheckTheirFields) {
    // The program is never started here: the port itself refuses a missing, a non-numeric and a
    // negative result, and the hook's call list is still empty.
    EXPECT_EQ(s.request(R"({"cmd":"hookinit"})")["ok"], false);
    EXPECT_EQ(s.request(R"({"cmd":"hookinit","result":"five"})")["ok"], false);
    EXPECT_EQ(s.request(R"({"cmd":"hookinit","result":-1})")["ok"], false);
    json none = s.request(R"({"cmd":"hook"})");
    EXPECT_EQ(none["ok"], true);
    EXPECT_EQ(none["calls"], json::array());
}

}  // namespace

namespace {

// The system's spooler module is there unless the script takes it away (by either of its names).
TEST_F(PelorusPortTest, TheSpoolerProbeFindsPmsplUnlessTheScriptRemovesIt) {
    for (const char* name : {"PMSPL", "pmspl.dll"}) {
        // A module is taken away for one session only, so each spelling gets a fresh process. The
        // fixture's own session stays untouched for the opposite case below.
        PortSession run{PELORUS_BIN, PortSession::Options{{"--headless"}, {}, 20000}};
        ASSERT_EQ(run.request(json{{"cmd", "drive"}, {"letter", "C"}, {"path", machine.c.string()}})["ok"], true);
        ASSERT_EQ(run.request(json{{"cmd", "module"}, {"name", name}, {"present", false}})["ok"], true);
        json a = run.request(R"({"cmd":"start"})");
        // The start request is sent directly and not through Start, which would answer the box
        // before its text could be read.
        ASSERT_FALSE(a["modal"].empty()) << name << ": " << a.dump();
        EXPECT_EQ(a["modal"].back()["text"], "Unable to start print spooler!") << name;
        run.request(R"({"cmd":"answer","button":"ok"})");
        EXPECT_EQ(run.request(R"({"cmd":"quit"})")["exit"], 0);
    }
    json settled = Start();
    EXPECT_EQ(settled["modal"], json::array()) << settled.dump();
    // An empty "modal" alone would prove nothing, since Start answers boxes on its way; the
    // recorded ones show that this message never came up.
    for (const json& box : boxes) EXPECT_NE(box["text"], "Unable to start print spooler!");
}

}  // namespace

namespace {

json Window(PortSession& s, int64_t hwnd) { return s.request(json{{"cmd", "window"}, {"hwnd", hwnd}}); }

// The pointer as a user moves it: button 2 on a selector button drags the whole selector
// (through the frame's tracking), a drag cancelled with Escape moves nothing, and sizing the
// selector by its border stops at its tracking limit of 8 x 8.
TEST_F(PelorusPortTest, DraggingTheSelectorMovesItAndSizingMeetsItsLimits) {
    ASSERT_EQ(Start()["modal"], json::array());
    json bar = s.request(R"({"cmd":"bar"})");
    int64_t selector = bar["selector"].get<int64_t>();
    int64_t button = bar["buttons"][4].get<int64_t>();
    json before = Window(s, selector);
    json b = Window(s, button);
    // The press lands on the middle of the button: where is that on the desktop?
    json client = Window(s, bar["selectorClient"].get<int64_t>());
    // Window positions are relative to the parent, so the selector, its client and the button are
    // added up, plus half the button's width, to get a desktop coordinate.
    int64_t pressX = before["x"].get<int64_t>() + client["x"].get<int64_t>() + b["x"].get<int64_t>() + b["cx"].get<int64_t>() / 2;
    int64_t pressY = before["y"].get<int64_t>() + client["y"].get<int64_t>() + b["y"].get<int64_t>() + b["cy"].get<int64_t>() / 2;
    // The target is a desktop position. Taking it from the exact press point makes the pointer
    // travel -100 and -50, and the selector must move by just that much.
    json d = s.request(json{{"cmd", "drag"}, {"hwnd", button}, {"button", 2}, {"to", {pressX - 100, pressY - 50}}});
    ASSERT_EQ(d["ok"], true) << d.dump();
    EXPECT_EQ(d["modal"], json::array());
    json after = Window(s, selector);
    EXPECT_EQ(after["x"], before["x"].get<int64_t>() - 100) << after.dump();
    EXPECT_EQ(after["y"], before["y"].get<int64_t>() - 50);
    EXPECT_EQ(after["cx"], before["cx"]);

    // A cancelled drag needs no target, and x must equal the value after the first drag, not the
    // one before it.
    json c = s.request(json{{"cmd", "drag"}, {"hwnd", button}, {"button", 2}, {"cancel", true}});
    ASSERT_EQ(c["ok"], true) << c.dump();
    EXPECT_EQ(Window(s, selector)["x"], after["x"]);

    // The bottom-left corner of the sizing border, dragged far up and right.
    json sz = s.request(json{{"cmd", "drag"}, {"hwnd", selector}, {"at", {0, 0}}, {"to", {1000, 760}}});
    ASSERT_EQ(sz["ok"], true) << sz.dump();
    json small = Window(s, selector);
    EXPECT_EQ(small["cx"], 8) << small.dump();
    EXPECT_EQ(small["cy"], 8);
    // Pulling the left edge moves x as well as the width, so the new x plus 8 has to equal the old
    // right edge.
    EXPECT_EQ(small["x"].get<int64_t>() + 8, after["x"].get<int64_t>() + after["cx"].get<int64_t>()) << "the right edge stays";

    // Refused are a drag with neither target nor cancel, a target of three numbers, a button 4,
    // and a press at x 500 on a selector that is now only 8 wide.
    for (const json& bad : {json{{"cmd", "drag"}, {"hwnd", button}},
                            json{{"cmd", "drag"}, {"hwnd", button}, {"to", {1, 2, 3}}},
                            json{{"cmd", "drag"}, {"hwnd", button}, {"button", 4}, {"to", {1, 2}}},
                            json{{"cmd", "drag"}, {"hwnd", selector}, {"at", {500, 0}}, {"to", {1, 2}}}}) {
        json a = s.request(bad);
        EXPECT_EQ(a["ok"], false) << bad.dump() << " " << a.dump();
    }
    EXPECT_EQ(s.request(R"({"cmd":"quit"})")["exit"], 0);
}

// A click on another program's window activates it, as its window manager would; the program's
// own windows then are inactive.
TEST_F(PelorusPortTest, AClickOnAnotherProgramsWindowActivatesIt) {
    json app = s.request(R"({"cmd":"app","title":"Editor","x":100,"y":100,"cx":300,"cy":200})");
    int64_t editor = app["hwnd"].get<int64_t>();
    ASSERT_EQ(Start()["modal"], json::array());
    json focus = s.request(R"({"cmd":"focus"})");
    // Makes sure that the click is what activates the window, and that it was not active already.
    ASSERT_NE(focus["active"], editor);
    json click = s.request(json{{"cmd", "click"}, {"hwnd", editor}});
    ASSERT_EQ(click["ok"], true) << click.dump();
    focus = s.request(R"({"cmd":"focus"})");
    EXPECT_EQ(focus["active"], editor) << focus.dump();
    EXPECT_EQ(focus["hwnd"], editor);
    EXPECT_EQ(s.request(R"({"cmd":"quit"})")["exit"], 0);
}

// After the program ended the state it left can be looked at: shut-down gathered the other
// programs' windows onto the screen, and its own windows and entries went with it.
TEST_F(PelorusPortTest, AfterTheEndTheWindowsShowWhatShutDownLeft) {
    // The first task is centred at start-up; the second lies two screens to the right.
    ASSERT_EQ(s.request(R"({"cmd":"app","title":"Near","x":10,"y":10,"cx":100,"cy":100})")["ok"], true);
    json app = s.request(R"({"cmd":"app","title":"Far","x":2100,"y":100,"cx":100,"cy":100})");
    int64_t far = app["hwnd"].get<int64_t>();
    ASSERT_EQ(Start()["modal"], json::array());
    // Still at 2100 after start-up, so the move found later is the work of shut-down.
    EXPECT_EQ(Window(s, far)["x"], 2100);
    json quit = s.request(R"({"cmd":"quit"})");
    ASSERT_EQ(quit["exit"], 0) << quit.dump();
    json windows = s.request(R"({"cmd":"windows"})");
    ASSERT_EQ(windows["ok"], true) << windows.dump();
    EXPECT_EQ(windows["exit"], 0);
    // Exactly two windows remain, which shows that the bar, the selector and the program's other
    // windows are gone.
    ASSERT_EQ(windows["windows"].size(), 2u) << windows.dump();
    for (const auto& w : windows["windows"]) EXPECT_TRUE(w["text"] == "Near" || w["text"] == "Far") << w.dump();
    json one = Window(s, far);
    EXPECT_EQ(one["ok"], true);
    // Shifted by whole screen widths: 2100 - 2048 = 52, so the window keeps its place within the
    // screen.
    EXPECT_EQ(one["x"], 2100 - 2 * 1024) << "gathered onto the screen";
    json list = s.request(R"({"cmd":"switchlist"})");
    ASSERT_EQ(list["entries"].size(), 2u) << list.dump();
    EXPECT_EQ(s.request(R"({"cmd":"bar"})")["ok"], false);
    // The session goes on answering queries after the program's end; closing the input tells the
    // process that no more will come, and it can exit.
    s.closeInput();
    EXPECT_EQ(s.waitExit(), 0);
}

}  // namespace
