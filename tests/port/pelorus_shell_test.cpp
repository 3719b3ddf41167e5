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

struct Machine {
    std::filesystem::path c;
    Machine() {
        char t[] = "/tmp/pelorus_shell_XXXXXX";
        c = ::mkdtemp(t);
        std::filesystem::create_directories(c / "PELORUS");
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
        json d = s.request(json{{"cmd", "drive"}, {"letter", "C"}, {"path", machine.c.string()}});
        ASSERT_EQ(d["ok"], true) << d.dump();
    }

    // Answers every open message box except one titled `keep`, and returns the last answer.
    json AnswerBoxes(json answer, const std::string& keep = "") {
        for (int i = 0; i < 10 && answer.value("ok", false) && !answer["modal"].empty(); ++i) {
            const json& top = answer["modal"].back();
            if (top["kind"] != "msgbox" || top["title"] == keep) break;
            boxes.push_back(top);
            answer = s.request(R"({"cmd":"answer","button":"ok"})");
        }
        return answer;
    }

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
    size_t init = calls.size();
    for (size_t i = 0; i < calls.size(); ++i)
        if (calls[i]["name"] == "HookInit") init = i;
    ASSERT_LT(init, calls.size()) << calls.dump();
    EXPECT_EQ(calls[init]["args"], (json{frame, selector, 0}));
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
    std::ifstream saved(machine.c / "PELORUS" / "PELORUS2.INI");
    std::string text((std::istreambuf_iterator<char>(saved)), {});
    EXPECT_NE(text.find("GENERAL="), std::string::npos) << "the configuration was not written at shut-down";
}

TEST_F(PelorusPortTest, HookInitErrorShowsTheFatalBoxThenEndsWithStatusZero) {
    ASSERT_EQ(s.request(R"({"cmd":"hookinit","result":5})")["ok"], true);
    json a = Start("Fatal Error linking DLL");
    ASSERT_FALSE(a["modal"].empty()) << a.dump();
    const json& box = a["modal"].back();
    EXPECT_EQ(box["kind"], "msgbox");
    EXPECT_EQ(box["title"], "Fatal Error linking DLL");
    EXPECT_EQ(box["text"], "Error Code = 5");
    json after = s.request(R"({"cmd":"answer","button":"ok"})");
    EXPECT_EQ(after["exit"], 0) << after.dump();
    json later = s.request(R"({"cmd":"bar"})");
    EXPECT_EQ(later["ok"], false);
    EXPECT_EQ(later["exit"], 0);
    EXPECT_EQ(s.waitExit(), 0);
}

bool HasItem(const json& items, int id) {
    for (const auto& item : items) {
        if (item["id"] == id) return true;
        if (item.contains("items") && HasItem(item["items"], id)) return true;
    }
    return false;
}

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
    EXPECT_NE((*spooler)["attr"].get<int64_t>() & MIA_DISABLED, 0) << "the spooler item stays disabled";

    json list = s.request(R"({"cmd":"switchlist"})");
    bool barListed = false;
    for (const auto& e : list["entries"])
        if (e["hwnd"] == bar["frame"]) barListed = e["title"] == "Pelorus";
    EXPECT_TRUE(barListed) << list.dump();

    json win = s.request(json{{"cmd", "window"}, {"hwnd", editor}});
    ASSERT_EQ(win["ok"], true) << win.dump();
    EXPECT_EQ(win["x"], (1024 - 300) / 2) << win.dump();
    EXPECT_EQ(win["y"], (768 - 201) / 2) << win.dump();
    EXPECT_EQ(s.request(R"({"cmd":"quit"})")["exit"], 0);
}

TEST_F(PelorusPortTest, AsTheShellTheBarHasNoExitAndTheChordOpensThePopup) {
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
    EXPECT_EQ(s.request(R"({"cmd":"hookinit"})")["ok"], false);
    EXPECT_EQ(s.request(R"({"cmd":"hookinit","result":"five"})")["ok"], false);
    EXPECT_EQ(s.request(R"({"cmd":"hookinit","result":-1})")["ok"], false);
    json none = s.request(R"({"cmd":"hook"})");
    EXPECT_EQ(none["ok"], true);
    EXPECT_EQ(none["calls"], json::array());
}

TEST(PelorusCommandLine, HelpAndVersionPrintAndExitZero) {
    {
        PortSession help(PELORUS_BIN, PortSession::Options{{"--help"}, {}, 20000});
        std::string first = help.readLine();
        EXPECT_NE(first.find("Usage: pelorus"), std::string::npos) << first;
        EXPECT_EQ(help.waitExit(), 0);
    }
    {
        PortSession version(PELORUS_BIN, PortSession::Options{{"--version"}, {}, 20000});
        EXPECT_EQ(version.readLine(), "Pelorus 2.05");
        EXPECT_EQ(version.waitExit(), 0);
    }
    {
        PortSession bad(PELORUS_BIN, PortSession::Options{{"--bogus"}, {}, 20000});
        EXPECT_EQ(bad.waitExit(), 2);
    }
}

}  // namespace

namespace {

// The system's spooler module is there unless the script takes it away (by either of its names).
TEST_F(PelorusPortTest, TheSpoolerProbeFindsPmsplUnlessTheScriptRemovesIt) {
    for (const char* name : {"PMSPL", "pmspl.dll"}) {
        PortSession run{PELORUS_BIN, PortSession::Options{{"--headless"}, {}, 20000}};
        ASSERT_EQ(run.request(json{{"cmd", "drive"}, {"letter", "C"}, {"path", machine.c.string()}})["ok"], true);
        ASSERT_EQ(run.request(json{{"cmd", "module"}, {"name", name}, {"present", false}})["ok"], true);
        json a = run.request(R"({"cmd":"start"})");
        ASSERT_FALSE(a["modal"].empty()) << name << ": " << a.dump();
        EXPECT_EQ(a["modal"].back()["text"], "Unable to start print spooler!") << name;
        run.request(R"({"cmd":"answer","button":"ok"})");
        EXPECT_EQ(run.request(R"({"cmd":"quit"})")["exit"], 0);
    }
    json settled = Start();
    EXPECT_EQ(settled["modal"], json::array()) << settled.dump();
    for (const json& box : boxes) EXPECT_NE(box["text"], "Unable to start print spooler!");
}

}  // namespace
