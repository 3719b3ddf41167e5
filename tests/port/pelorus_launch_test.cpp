// pelorus_launch_test.cpp: launching through the port: prompts and the arguments they make,
// the session kinds, the directory around a start, DOS settings files, Hidden starts and
// command 124, failing starts, WPS objects, the startup list with dialog 18, and the chime.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "port/pm_colors.h"
#include "port/port_session.h"
#include "resources/ids.h"

using porttest::json;
using porttest::PortSession;
namespace fs = std::filesystem;

namespace {

// One ITEM line of the configuration file.
std::string Item(const std::string& name, const std::string& dir, const std::string& program,
                 const std::string& args = "", int sessionFlags = 0x10, int startupOrder = 0, int windowsFlags = 0,
                 int areaFlags = 0, const std::string& settings = "") {
    // The numbers go out in decimal and nothing is escaped, so a comma inside a value would shift
    // the fields behind it. Item("Win", "C:\\APPS", "P.EXE", "", 0x48) gives
    // "ITEM=Win,C:\APPS,P.EXE,,,,0,72,0,0,0". Counted from 0, the session flags are field 7, the
    // startup position 8, the Windows flags 9 and the area flags 10; SavedPositions relies on the
    // 8.
    std::ostringstream o;
    o << "ITEM=" << name << "," << dir << "," << program << "," << args << "," << settings << ",,0," << sessionFlags
      << "," << startupOrder << "," << windowsFlags << "," << areaFlags << "\r\n";
    return o.str();
}

// The items text may itself hold a SUBMENU block with its own END; the END added here closes the
// outer menu.
std::string Menu(const std::string& name, const std::string& items) { return "MENU=" + name + "\r\n" + items + "END\r\n\r\n"; }

// The command of entry i of the first user menu.
constexpr int Entry(int i) { return static_cast<int>(itemCommandId(0, 0, i)); }

// Gives each test a fresh port process on two temporary host directories that serve as drives C:
// and D:. A test first sets up what the machine should do, then calls Start once, then drives the
// menu with Choose and reads the result from Sessions.
class LaunchPortTest : public ::testing::Test {
protected:
    // Host directories behind the drives C: and D:; files a test puts there are what the port
    // finds on those drives.
    fs::path c, d;
    // Held by pointer so that TearDown can end the session before the directories go, and so that
    // a test can call TearDown and SetUp itself to begin again.
    std::unique_ptr<PortSession> s;
    // The answer to the "bar" command, filled by Start. Choose takes the menu handle from it, so
    // Choose works only after Start.
    json bar;

    void SetUp() override {
        // mkdtemp writes the generated name into its argument, so these must be writable arrays
        // and not string literals.
        char t1[] = "/tmp/pelorus_launch_c_XXXXXX";
        char t2[] = "/tmp/pelorus_launch_d_XXXXXX";
        c = ::mkdtemp(t1);
        d = ::mkdtemp(t2);
        for (const char* dir : {"PELORUS/SUB", "APPS", "WINDOWS", "OS2", "DESKTOP"}) fs::create_directories(c / dir);
        fs::create_directories(d / "WORK");
        // Empty files are enough, because the tests look at how a start is requested and no
        // program code runs. A name absent here, such as GONE.EXE, makes the start fail with error
        // 2.
        for (const char* f : {"APPS/P.EXE", "WINDOWS/WIN.COM", "OS2/PLAYFILE.CMD"}) HostFile(c / f, "");
        s = std::make_unique<PortSession>(PELORUS_BIN, PortSession::Options{{"--headless"}, {}, 20000});
        Ok(json{{"cmd", "drive"}, {"letter", "C"}, {"path", c.string()}});
        Ok(json{{"cmd", "drive"}, {"letter", "D"}, {"path", d.string()}});
        // Lets bare names be found: the chime asks for PLAYFILE.CMD and gets C:\OS2\PLAYFILE.CMD.
        Ok(json{{"cmd", "env"}, {"name", "PATH"}, {"value", "C:\\WINDOWS;C:\\OS2"}});
        // Half past nine: no chime comes due unless a test waits for it.
        Ok(json{{"cmd", "clock"}, {"set", "1995-01-05T09:30:00"}});
    }
    // The session ends before its drives are deleted. Some tests call this in mid-test, followed
    // by SetUp, so the two must stay a matching pair.
    void TearDown() override {
        s.reset();
        fs::remove_all(c);
        fs::remove_all(d);
    }

    // Replaces a file that is already there. Binary mode keeps the \r\n line ends as the caller
    // wrote them.
    static void HostFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

    // Sends a request that is expected to succeed. A refusal is recorded as a failure with both
    // texts, but the test goes on with the refused answer, since EXPECT does not return.
    json Ok(const json& r) {
        json a = s->request(r);
        EXPECT_EQ(a["ok"], true) << r.dump() << " -> " << a.dump();
        return a;
    }

    // Starts with these settings lines and menu blocks; answers nothing.
    json Start(const std::string& body) {
        // The configuration must be on disk before "start", because the port reads it while
        // starting. Machine settings that matter during start-up, such as RUNWORKPLACE, also have
        // to be made before this call.
        HostFile(c / "PELORUS" / "PELORUS2.INI", "#\r\n# Pelorus 2.05\r\n#\r\n" + body);
        json a = Ok(json{{"cmd", "start"}});
        bar = Ok(json{{"cmd", "bar"}});
        return a;
    }
    // Picks a command as a mouse click on the bar's menu would. The answer's "modal" array lists
    // the boxes left open afterwards, and is empty when the start went through without a question.
    json Choose(int id) { return Ok(json{{"cmd", "menuselect"}, {"hwnd", bar["menu"]}, {"id", id}, {"by", "button1"}}); }
    // The record of start requests in the order they were made. Failed starts are in it too, with
    // "error" set, so back() is the latest attempt whether it worked or not.
    json Sessions() { return Ok(json{{"cmd", "sessions"}})["sessions"]; }

    // The innermost open box is the last in the array. Calling back() on an empty array is
    // undefined, so callers check "modal" first. The result refers into the answer and is valid
    // only while that answer is neither changed nor destroyed.
    static const json& Top(const json& answer) { return answer["modal"].back(); }
    // Asks for the child windows on each call, so the handle is current. If no control has the id
    // the test fails and gets an empty object, whose "hwnd" then reads as null.
    json Child(const json& dlg, int id) {
        json all = Ok(json{{"cmd", "windows"}, {"parent", dlg["hwnd"]}});
        for (const auto& w : all["windows"])
            if (w["id"] == id) return w;
        ADD_FAILURE() << "no control " << id;
        return json::object();
    }
    // Types the answer into the open prompt and presses OK.
    json AnswerPrompt(const json& answer, const std::string& text) {
        const json& dlg = Top(answer);
        Ok(json{{"cmd", "settext"}, {"hwnd", Child(dlg, ID_PROMPT_ENTRY)["hwnd"]}, {"text", text}});
        // The answer to this click already shows what came next: another prompt if the item has a
        // further bracket, or an empty "modal" once the program has been started.
        return Ok(json{{"cmd", "click"}, {"hwnd", Child(dlg, DID_OK)["hwnd"]}});
    }
    json AnswerBox(const std::string& button = "ok") { return Ok(json{{"cmd", "answer"}, {"button", button}}); }
};

// Each request has one thing wrong: a missing field, an empty path, an unknown type name, a number
// out of range, or a number where a boolean belongs.
TEST_F(LaunchPortTest, TheMachinesStartCommandsRefuseBadFields) {
    const char* bad[] = {
        R"({"cmd":"apptype","path":"C:\\A.EXE"})",
        R"({"cmd":"apptype","path":"","type":2})",
        R"({"cmd":"apptype","path":"C:\\A.EXE","type":"NO_SUCH_NAME"})",
        R"({"cmd":"apptype","path":"C:\\A.EXE","type":65536})",
        R"({"cmd":"wps","path":"C:\\DESKTOP\\X","exists":1,"creatable":false})",
        R"({"cmd":"wps","path":"C:\\DESKTOP\\X","exists":true})",
        R"({"cmd":"sessionwindow","delayMs":10,"cx":1,"cy":1})",
        R"({"cmd":"sessionwindow","delayMs":-1,"cx":1,"cy":1,"sizeAfterMs":0})",
        R"({"cmd":"sessionwindow","delayMs":0,"cx":40000,"cy":1,"sizeAfterMs":0})",
    };
    for (const char* r : bad) {
        // Goes to the session directly, because Ok would count the expected refusal as a failure.
        json a = s->request(r);
        EXPECT_EQ(a["ok"], false) << r;
        EXPECT_TRUE(a["error"].is_string()) << r;
    }
    // A well-formed request of the same kind is accepted, so the refusals above come from the
    // fields and not from the command. Setting up the machine starts nothing, hence the empty
    // session list.
    Ok(json{{"cmd", "apptype"}, {"path", "C:\\A.EXE"}, {"type", "FAPPTYP_WINDOWCOMPAT"}});
    EXPECT_EQ(Ok(json{{"cmd", "sessions"}})["sessions"], json::array());
}

TEST_F(LaunchPortTest, PromptsAskForEachBracketAndTheirAnswersMakeTheArguments) {
    // The parameters are one blank followed by the item's arguments, with each bracket replaced by
    // its answer: "-f [File name] -v" answered with x.txt becomes " -f x.txt -v". A missing
    // closing bracket ends the prompt text at the end of the line, commas in an answer are dropped
    // ("1,2" gives "12"), and a blank the item already has is kept, so " lead" ends up with two.
    const struct {
        const char* args;
        std::vector<std::string> prompts;  // prompt lines, in order
        std::vector<std::string> answers;
        std::string parameters;
    } cases[] = {
        {"-f [File name] -v", {"Please enter 'File name'"}, {"x.txt"}, " -f x.txt -v"},
        {"[a", {"Please enter 'a'"}, {"answer"}, " answer"},
        {"[a][b]", {"Please enter 'a'", "Please enter 'b'"}, {"one", "two"}, " onetwo"},
        {"[n]", {"Please enter 'n'"}, {"1,2"}, " 12"},
        {"", {}, {}, " "},
        {" lead", {}, {}, "  lead"},
    };
    std::string items;
    // Items are written in the order of the cases, so case i is chosen with Entry(i). The ~ in the
    // name must be gone from the prompt title and from the session title.
    for (const auto& k : cases) items += Item("~Editor", "C:\\APPS", "C:\\APPS\\P.EXE", k.args);
    Start(Menu("Programs", items));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& k = cases[i];
        SCOPED_TRACE(k.args);
        json a = Choose(Entry(static_cast<int>(i)));
        for (size_t p = 0; p < k.prompts.size(); ++p) {
            ASSERT_FALSE(a["modal"].empty()) << a.dump();
            // This refers into a, so all reading through it has to happen before a is replaced at
            // the end of the loop body.
            const json& dlg = Top(a);
            EXPECT_EQ(dlg["template"], IDD_ARGUMENTPROMPT);
            EXPECT_EQ(dlg["title"], "Editor parameter...");
            EXPECT_EQ(Child(dlg, ID_PROMPT_LINE)["text"], k.prompts[p]);
            json entry = Ok(json{{"cmd", "window"}, {"hwnd", Child(dlg, ID_PROMPT_ENTRY)["hwnd"]}});
            EXPECT_EQ(entry["control"]["textLimit"], 261);
            a = AnswerPrompt(a, k.answers[p]);
        }
        // No box may be left after the last expected answer, which also catches a prompt too many.
        EXPECT_EQ(a["modal"], json::array()) << a.dump();
        json last = Sessions().back();
        EXPECT_EQ(last["parameters"], k.parameters);
        EXPECT_EQ(last["title"], "Editor");
    }
    // One start per case: answering several prompts must not start the program more than once.
    EXPECT_EQ(Sessions().size(), std::size(cases));
}

TEST_F(LaunchPortTest, LongAnswersTitlesAndCommandLinesAreCutAtTheirBuffers) {
    // Longer than the title buffer: of the 100 characters, 65 arrive.
    std::string longName(100, 'N');
    // 3 + 900 + 4 = 907 characters, more than the 780 that the Windows command line holds. No such
    // file is needed on the drive, because the program started is WIN.COM and this path is only
    // part of its parameters.
    std::string longProgram = "C:\\" + std::string(900, 'p') + ".EXE";
    Start(Menu("Programs", Item(longName, "C:\\APPS", "C:\\APPS\\P.EXE", "[1][2][3][4][5][6][7][8][9]") +
                               Item("Win", "C:\\APPS", longProgram, "", 0x48)));
    json a = Choose(Entry(0));
    // Nine answers of 261 characters and the leading blank would make 2350 characters, well past
    // the 2047 that are kept.
    for (int p = 0; p < 9; ++p) {
        ASSERT_FALSE(a["modal"].empty());
        a = AnswerPrompt(a, std::string(300, static_cast<char>('a' + p)));  // the entry takes 261
    }
    json first = Sessions().back();
    EXPECT_EQ(first["title"], std::string(65, 'N'));
    std::string params = first["parameters"];
    EXPECT_EQ(params.size(), 2047u);
    // The blank, the whole first answer and the first letter of the second: 1 + 261 + 1 = 263. The
    // first answer was cut to 261 by the entry field, and the second follows without a gap.
    EXPECT_EQ(params.substr(0, 263), " " + std::string(261, 'a') + "b");
    // The full-screen Windows command line: 780 characters at most.
    a = Choose(Entry(1));
    json win = Sessions().back();
    EXPECT_EQ(win["executable"], "WIN.COM");
    EXPECT_EQ(win["parameters"].get<std::string>().size(), 780u);
    EXPECT_EQ(win["parameters"].get<std::string>().substr(0, 6), "/s C:\\");
}

TEST_F(LaunchPortTest, EverySessionKindStartsInItsCategory) {
    // In the session flags 0x40 selects WINOS2, 0x20 DOS and 0x10 OS/2, tested in that order, and
    // none of them means PM; 0x08 asks for full screen, 0x01 for maximized and 0x02 for minimized.
    // For windowed WINOS2 sessions the category is 15, plus 1 if shared, plus 2 if enhanced:
    // shared enhanced gives 18. The Windows flags have no effect on OS/2 and PM items, and 0x01
    // (separate) none on full-screen WINOS2.
    const struct {
        const char* kind;
        int sessionFlags, windowsFlags;
        int category;
        const char* executable;  // nullptr: none
        const char* parameters;
        int options;
        int state;
    } cases[] = {
        {"DOS FS", 0x28, 0, 4, "C:\\APPS\\P.EXE", " ", 0, 0x80},
        {"DOS Win", 0x20, 0, 7, "C:\\APPS\\P.EXE", " ", 0, 0x80},
        {"WINOS2 FS", 0x48, 0, 4, "WIN.COM", "/s C:\\APPS\\P.EXE  ", 1, 0x80},
        {"WINOS2 FS enhanced", 0x48, 0x02, 4, "WIN.COM", "/3 C:\\APPS\\P.EXE  ", 1, 0x80},
        {"WINOS2 FS separate", 0x48, 0x01, 4, "WIN.COM", "/s C:\\APPS\\P.EXE  ", 1, 0x80},
        {"WINOS2 Win shared standard", 0x40, 0, 16, "C:\\APPS\\P.EXE", " ", 1, 0x80},
        {"WINOS2 Win shared enhanced", 0x40, 0x02, 18, "C:\\APPS\\P.EXE", " ", 1, 0x80},
        {"WINOS2 Win separate standard", 0x40, 0x01, 15, "C:\\APPS\\P.EXE", " ", 1, 0x80},
        {"WINOS2 Win separate enhanced", 0x40, 0x03, 17, "C:\\APPS\\P.EXE", " ", 1, 0x80},
        {"OS/2 FS", 0x18, 0x03, 1, "C:\\APPS\\P.EXE", " ", 0, 0x80},
        {"OS/2 Win", 0x10, 0x03, 2, "C:\\APPS\\P.EXE", " ", 0, 0x80},
        {"PM App", 0x00, 0x03, 3, "C:\\APPS\\P.EXE", " ", 0, 0x80},
        {"DOS before OS/2", 0x30, 0, 7, "C:\\APPS\\P.EXE", " ", 0, 0x80},
        {"WINOS2 before DOS", 0x60, 0, 16, "C:\\APPS\\P.EXE", " ", 1, 0x80},
        {"maximized", 0x11, 0, 2, "C:\\APPS\\P.EXE", " ", 0, 0x880},
        {"minimized wins", 0x13, 0, 2, "C:\\APPS\\P.EXE", " ", 0, 0x480},
    };
    // The two items without a program come after the cases, so they are entries size(cases) and
    // size(cases) + 1.
    std::string items;
    for (const auto& k : cases) items += Item(k.kind, "C:\\APPS", "C:\\APPS\\P.EXE", "", k.sessionFlags, 0, k.windowsFlags);
    items += Item("No program", "C:\\APPS", "", "", 0x10);
    items += Item("No program WINOS2 FS", "C:\\APPS", "", "", 0x48);
    Start(Menu("Kinds", items));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& k = cases[i];
        SCOPED_TRACE(k.kind);
        json a = Choose(Entry(static_cast<int>(i)));
        EXPECT_EQ(a["modal"], json::array()) << a.dump();
        json r = Sessions().back();
        EXPECT_EQ(r["via"], "WinStartApp");
        EXPECT_EQ(r["title"], k.kind);
        EXPECT_EQ(r["category"], k.category);
        EXPECT_EQ(r["executable"], k.executable);
        EXPECT_EQ(r["parameters"], k.parameters);
        EXPECT_EQ(r["options"], k.options);
        EXPECT_EQ(r["state"], k.state);
        EXPECT_EQ(r["directory"], "C:\\APPS");
        // An empty array, meaning an environment was handed over with nothing in it; a Hidden
        // start, which goes another way, shows null instead.
        EXPECT_EQ(r["environment"], json::array());
        EXPECT_EQ(r["error"], nullptr);
    }
    // Without a program no executable is handed over: the system's default program starts.
    Choose(Entry(static_cast<int>(std::size(cases))));
    EXPECT_EQ(Sessions().back()["executable"], nullptr);
    EXPECT_EQ(Sessions().back()["error"], nullptr);
    Choose(Entry(static_cast<int>(std::size(cases)) + 1));
    EXPECT_EQ(Sessions().back()["executable"], nullptr);
    // The command line is the switch "/s ", the program, a blank and the arguments. With no
    // program, and arguments that are just their leading blank, three blanks remain after /s.
    EXPECT_EQ(Sessions().back()["parameters"], "/s   ");
}

TEST_F(LaunchPortTest, TheStartRunsInTheItemsDirectoryAndTheOldOneComesBack) {
    // "Plain" has no directory of its own, so it runs wherever the bar currently stands. That
    // makes it the probe that shows whether the directory was put back after the start before it.
    Start(Menu("Dirs", Item("Other drive", "D:\\WORK", "C:\\APPS\\P.EXE") + Item("Plain", "", "C:\\APPS\\P.EXE") +
                           Item("Relative", "SUB", "C:\\APPS\\P.EXE") + Item("Missing", "C:\\NOSUCH", "C:\\APPS\\P.EXE") +
                           Item("Found here", "C:\\APPS", "P.EXE") + Item("Fails", "D:\\WORK", "NONE.EXE")));
    // The order of the steps matters: "Plain" follows a start on another drive and, at the end,
    // one that failed on another drive. "cwd" is where the start really ran, "directory" the text
    // that was passed on, and the two differ for C:\NOSUCH.
    const struct {
        int id;
        const char* cwd;
        const char* directory;
    } steps[] = {
        {Entry(0), "D:\\WORK", "D:\\WORK"},
        {Entry(1), "C:\\PELORUS", ""},         // C: and its directory came back after the last start
        {Entry(2), "C:\\PELORUS\\SUB", "SUB"},  // no drive letter: the drive stays
        {Entry(3), "C:\\PELORUS", "C:\\NOSUCH"},  // a directory that cannot be entered: the start goes on
        {Entry(4), "C:\\APPS", "C:\\APPS"},    // a bare program name is found in the item's directory
        {Entry(5), "D:\\WORK", "D:\\WORK"},
        {Entry(1), "C:\\PELORUS", ""},         // also after a start that failed
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.id);
        json a = Choose(step.id);
        // The failing start leaves its message open, and it has to be answered before the next
        // item can be chosen.
        if (!a["modal"].empty()) AnswerBox();
        json r = Sessions().back();
        EXPECT_EQ(r["cwd"], step.cwd);
        EXPECT_EQ(r["directory"], step.directory);
    }
    // Record 4 belongs to the fifth step, the item with the bare name P.EXE.
    EXPECT_EQ(Sessions()[4]["programFile"], "C:\\APPS\\P.EXE");
}

TEST_F(LaunchPortTest, SettingsFilesAreReadForDosAndWinos2SessionsOnly) {
    // DOS_DEVICE stands twice on purpose, and the last line has no line end, so that reading up to
    // the end of the file is covered too.
    HostFile(c / "APPS" / "GAME.SET", "DOS_FILES=20\r\nDOS_DEVICE=C:\\A.SYS\r\nDOS_DEVICE=C:\\B.SYS\r\nDOS_HIGH=1");
    Start(Menu("Settings", Item("Dos", "C:\\APPS", "C:\\APPS\\P.EXE", "", 0x20, 0, 0, 0, "C:\\APPS\\GAME.SET") +
                               Item("Win", "C:\\APPS", "C:\\APPS\\P.EXE", "", 0x40, 0, 0, 0, "C:\\APPS\\GAME.SET") +
                               Item("OS2", "C:\\APPS", "C:\\APPS\\P.EXE", "", 0x10, 0, 0, 0, "C:\\APPS\\GAME.SET") +
                               Item("Missing", "C:\\APPS", "C:\\APPS\\P.EXE", "", 0x28, 0, 0, 0, "C:\\APPS\\NONE.SET")));
    // One string per setting in file order. The repeated DOS_DEVICE becomes a single string, its
    // values joined by a newline.
    const json block = {"DOS_FILES=20", "DOS_DEVICE=C:\\A.SYS\nC:\\B.SYS", "DOS_HIGH=1"};
    EXPECT_EQ(Choose(Entry(0))["modal"], json::array());
    EXPECT_EQ(Sessions().back()["environment"], block);
    EXPECT_EQ(Choose(Entry(1))["modal"], json::array());
    EXPECT_EQ(Sessions().back()["environment"], block);
    EXPECT_EQ(Choose(Entry(2))["modal"], json::array()) << "an OS/2 item's settings file is not read";
    EXPECT_EQ(Sessions().back()["environment"], json::array());
    // Counted before the choice, to show that the program starts only after the message has been
    // answered.
    size_t before = Sessions().size();
    json a = Choose(Entry(3));
    ASSERT_EQ(a["modal"].size(), 1u) << a.dump();
    EXPECT_EQ(Top(a)["kind"], "msgbox");
    EXPECT_EQ(Top(a)["title"], "Pelorus - Error!");
    EXPECT_EQ(Top(a)["text"],
              "Could not locate the specified settings file.  This item will launch with default settings.");
    EXPECT_EQ(Sessions().size(), before) << "the start waits for the message";
    EXPECT_EQ(AnswerBox()["modal"], json::array()) << "the message comes once";
    EXPECT_EQ(Sessions().size(), before + 1);
    EXPECT_EQ(Sessions().back()["environment"], json::array());
    // The default settings replace only the environment; the item's own flags 0x28 still make it a
    // full-screen DOS session.
    EXPECT_EQ(Sessions().back()["category"], 4);
}

TEST_F(LaunchPortTest, AFailingStartIsReportedAndNothingElseChanges) {
    // One full path and one bare name, so that both ways of looking for a program fail.
    Start(Menu("Bad", Item("Gone", "C:\\APPS", "C:\\APPS\\GONE.EXE") + Item("Nowhere", "", "NOWHERE.EXE")));
    for (int id : {Entry(0), Entry(1)}) {
        json a = Choose(id);
        ASSERT_EQ(a["modal"].size(), 1u) << a.dump();
        EXPECT_EQ(Top(a)["text"], "Unable to open the specified item.  File not found!");
        EXPECT_EQ(Top(a)["title"], "Error") << "the system's own caption";
        EXPECT_EQ(AnswerBox()["modal"], json::array());
        // The attempt is recorded with error 2 and without a process id.
        json r = Sessions().back();
        EXPECT_EQ(r["error"], 2);
        EXPECT_EQ(r["pid"], nullptr);
    }
    json list = Ok(json{{"cmd", "switchlist"}})["entries"];
    EXPECT_EQ(list.size(), 1u) << "only the bar";
}

TEST_F(LaunchPortTest, AHiddenItemIsStartedAsAChildAndItsWindowHiddenOnceItHasASize) {
    // Each session started from here on shows its window after 55 ms and gives it a size 30 ms
    // later. This must be set before the item is chosen.
    Ok(json{{"cmd", "sessionwindow"}, {"delayMs", 55}, {"cx", 300}, {"cy", 200}, {"sizeAfterMs", 30}});
    // Hidden is 0x80 in the area flags, the last argument. The same value in the session flags
    // means something else, a WPS object. 0x13 asks for maximized and minimized together.
    Start(Menu("Hidden", Item("~Quiet", "C:\\APPS", "C:\\APPS\\P.EXE", "-q", 0x10, 0, 0, 0x80) +
                             Item("Small", "C:\\APPS", "C:\\APPS\\P.EXE", "", 0x13, 0, 0, 0x80)));
    int64_t before = Ok(json{{"cmd", "clock"}})["ms"];
    EXPECT_EQ(Choose(Entry(0))["modal"], json::array());
    json r = Sessions().back();
    // A Hidden item goes through DosStartSession, where ordinary items use WinStartApp, so its
    // record has other fields, such as "related" and "control".
    EXPECT_EQ(r["via"], "DosStartSession");
    EXPECT_EQ(r["title"], "Quiet");
    EXPECT_EQ(r["parameters"], " -q");
    EXPECT_EQ(r["related"], 1);       // SSF_RELATED_CHILD
    EXPECT_EQ(r["fgbg"], 0);          // SSF_FGBG_FORE
    EXPECT_EQ(r["traceOpt"], 0);
    EXPECT_EQ(r["inheritOpt"], 1);    // SSF_INHERTOPT_PARENT
    EXPECT_EQ(r["control"], 0);
    EXPECT_EQ(r["category"], 2);
    EXPECT_EQ(r["environment"], nullptr);
    json list = Ok(json{{"cmd", "switchlist"}})["entries"];
    // Entry 0 is the bar and new windows are appended, so the one just started is entry 1, and the
    // next one below is entry 2.
    ASSERT_EQ(list.size(), 2u);
    json w = Ok(json{{"cmd", "window"}, {"hwnd", list[1]["hwnd"]}});
    EXPECT_EQ(w["visible"], false) << w.dump();
    EXPECT_EQ(list[1]["pid"], r["pid"]);
    // Found at the first poll after it appeared (60 ms), hidden once it had its size (85 ms),
    // the bar asking again every millisecond meanwhile.
    int64_t now = Ok(json{{"cmd", "clock"}})["ms"];
    // The window cannot be hidden before it has its size, at 85 ms. The upper limit of 100 leaves
    // room for the polling steps but would catch a bar that waits much longer.
    EXPECT_GE(now - before, 55 + 30);
    EXPECT_LT(now - before, 100);
    // Minimized wins over maximized; a minimized window has its size at once.
    EXPECT_EQ(Choose(Entry(1))["modal"], json::array());
    EXPECT_EQ(Sessions().back()["control"], 4);  // SSF_CONTROL_MINIMIZE
    list = Ok(json{{"cmd", "switchlist"}})["entries"];
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(Ok(json{{"cmd", "window"}, {"hwnd", list[2]["hwnd"]}})["visible"], false);
}

TEST_F(LaunchPortTest, AHiddenStartThatFindsNoWindowAsksNothingOfTheBar) {
    // The window comes after the 500 polls of 10 ms: no hide request is made, and it stays shown.
    Ok(json{{"cmd", "sessionwindow"}, {"delayMs", 6000}, {"cx", 300}, {"cy", 200}, {"sizeAfterMs", 0}});
    Start(Menu("Hidden", Item("Late", "C:\\APPS", "C:\\APPS\\P.EXE", "", 0x10, 0, 0, 0x80) +
                             Item("Broken", "C:\\APPS", "C:\\APPS\\GONE.EXE", "", 0x10, 0, 0, 0x80)));
    int64_t t0 = Ok(json{{"cmd", "clock"}})["ms"];
    json a = Choose(Entry(0));
    EXPECT_EQ(a["modal"], json::array());
    EXPECT_FALSE(a.contains("busy"));
    int64_t t1 = Ok(json{{"cmd", "clock"}})["ms"];
    // The choice returns only when the polling has run out: 500 times 10 ms is 5000 ms.
    EXPECT_GE(t1 - t0, 5000);
    // Brings the clock to at least 7000 ms after the start, past the 6000 ms at which the window
    // appears, so it is there to be looked at.
    Ok(json{{"cmd", "advance"}, {"ms", 2000}});
    json list = Ok(json{{"cmd", "switchlist"}})["entries"];
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(Ok(json{{"cmd", "window"}, {"hwnd", list[1]["hwnd"]}})["visible"], true);
    // A Hidden start that fails is not reported; the bar waits out its polls all the same.
    a = Choose(Entry(1));
    EXPECT_EQ(a["modal"], json::array());
    EXPECT_EQ(Sessions().back()["error"], 2);
    // t1 was read before the 2000 ms advance, so that time counts as well as the 5000 ms of
    // polling for the failed start.
    EXPECT_GE(Ok(json{{"cmd", "clock"}})["ms"].get<int64_t>() - t1, 2000 + 5000);
}

TEST_F(LaunchPortTest, Command124StopsForAWindowThatWentAwayBeforeItHadASize) {
    // The window appears at once but gets its size only after a minute: the bar asks again
    // every millisecond until the window is closed.
    Ok(json{{"cmd", "sessionwindow"}, {"delayMs", 0}, {"cx", 300}, {"cy", 200}, {"sizeAfterMs", 60000}});
    Start(Menu("Hidden", Item("Slow", "C:\\APPS", "C:\\APPS\\P.EXE", "", 0x10, 0, 0, 0x80)));
    json a = Choose(Entry(0));
    // The answer comes back although the bar still has work queued for itself, because the window
    // has no size yet and the requests do not stop on their own.
    EXPECT_EQ(a["busy"], true) << "the bar keeps asking";
    json list = Ok(json{{"cmd", "switchlist"}})["entries"];
    ASSERT_EQ(list.size(), 2u);
    json closed = Ok(json{{"cmd", "close"}, {"hwnd", list[1]["hwnd"]}});
    EXPECT_FALSE(closed.contains("busy")) << "the requests end with the window";
    EXPECT_EQ(closed["modal"], json::array());
    EXPECT_EQ(Ok(json{{"cmd", "switchlist"}})["entries"].size(), 1u);
    // Further time brings no message and no late request for the closed window.
    EXPECT_EQ(Ok(json{{"cmd", "advance"}, {"ms", 100}})["modal"], json::array());
}

TEST_F(LaunchPortTest, WpsObjectsAreOpenedCreatedOrReported) {
    // Tells the machine which objects exist and which could be created. C:\DESKTOP\None gets no
    // entry here, so it can be neither opened nor created.
    Ok(json{{"cmd", "wps"}, {"path", "C:\\DESKTOP\\Games"}, {"exists", true}, {"creatable", false}});
    Ok(json{{"cmd", "wps"}, {"path", "C:\\DESKTOP\\New"}, {"exists", false}, {"creatable", true}});
    // 0x80 in the session flags marks a WPS object. Its program field is the object's name, and
    // joined to the directory it gives the path looked up: C:\DESKTOP\Games.
    Start(Menu("Objects", Item("~Games", "C:\\DESKTOP", "Games", "[level]", 0x80) +
                              Item("New", "C:\\DESKTOP", "New", "", 0x80) + Item("~None", "C:\\DESKTOP", "None", "", 0x80)));
    json a = Choose(Entry(0));
    ASSERT_FALSE(a["modal"].empty());
    EXPECT_EQ(Top(a)["template"], IDD_ARGUMENTPROMPT) << "the prompt is asked for a WPS object too";
    EXPECT_EQ(AnswerPrompt(a, "3")["modal"], json::array());
    json r = Sessions().back();
    EXPECT_EQ(r["via"], "WinSetObjectData");
    EXPECT_EQ(r["objectPath"], "C:\\DESKTOP\\Games");
    EXPECT_EQ(r["setup"], "OPEN=DEFAULT");
    EXPECT_EQ(Ok(json{{"cmd", "focus"}})["hwnd"], 0) << "the focus goes to the desktop: no window has it";

    EXPECT_EQ(Choose(Entry(1))["modal"], json::array());
    r = Sessions().back();
    EXPECT_EQ(r["via"], "WinCreateObject");
    EXPECT_EQ(r["className"], "WPProgram");
    EXPECT_EQ(r["title"], "New");
    EXPECT_EQ(r["directory"], "C:\\DESKTOP");
    EXPECT_EQ(r["setup"], "OPEN=DEFAULT");
    EXPECT_EQ(r["options"], 2);  // CO_UPDATEIFEXISTS
    // The second choice of the same item finds the object that the first one made, and takes the
    // opening path.
    EXPECT_EQ(Choose(Entry(1))["modal"], json::array());
    EXPECT_EQ(Sessions().back()["via"], "WinSetObjectData") << "once created, the object is found";

    a = Choose(Entry(2));
    ASSERT_EQ(a["modal"].size(), 1u);
    EXPECT_EQ(Top(a)["title"], "Pelorus - Error!");
    // The message shows the name as stored, with its ~, where prompts and session titles drop it.
    EXPECT_EQ(Top(a)["text"], "Sorry, you cannot open the WPS object (~None) when the WPS is not your current shell.");
    EXPECT_EQ(Sessions().back()["error"], 2);
}

TEST_F(LaunchPortTest, TheStartAreaIsEnteredOnlyWithWorkAreasOn) {
    // The switch is read from the configuration at start-up, so each value needs a port of its
    // own; hence TearDown and SetUp inside the loop.
    for (int enabled : {1, 0}) {
        SCOPED_TRACE(enabled);
        TearDown();
        SetUp();
        // The other program has to be there before Start, because start-up moves it and the
        // position after that move is the one compared.
        json app = Ok(json{{"cmd", "app"}, {"title", "Other"}, {"x", 100}, {"y", 100}, {"cx", 200}, {"cy", 100}});
        // The first WORKAREA number is the switch under test. The items' area flags, 3 and 11, are
        // the areas to enter.
        Start("WORKAREA=" + std::to_string(enabled) + ",0,0,91,68,1,1,1,1,1\r\n" +
              Menu("Areas", Item("Three", "C:\\APPS", "C:\\APPS\\P.EXE", "", 0x10, 0, 0, 3) +
                                Item("Eleven", "C:\\APPS", "C:\\APPS\\P.EXE", "", 0x10, 0, 0, 11)));
        // Start-up centres the first task; that is where it stands in work area 1.
        json x = Ok(json{{"cmd", "window"}, {"hwnd", app["hwnd"]}})["x"];
        Choose(Entry(1));  // not an area: nothing moves
        EXPECT_EQ(Ok(json{{"cmd", "window"}, {"hwnd", app["hwnd"]}})["x"], x);
        Choose(Entry(0));
        json w = Ok(json{{"cmd", "window"}, {"hwnd", app["hwnd"]}});
        if (enabled)
            EXPECT_NE(w["x"], x) << "work area 3: the windows of area 1 move off the screen";
        else
            EXPECT_EQ(w["x"], x);
    }
}

TEST_F(LaunchPortTest, TheStartupListRunsInPositionOrderForTheShellOnly) {
    // The position numbers run against the order in the file and cross two menus and a submenu, so
    // a plain walk through the menus would give the wrong order. Position 0 means not in the list.
    std::string menus = Menu("One", Item("Third", "C:\\APPS", "C:\\APPS\\P.EXE", "", 0x10, 3) +
                                        Item("Not listed", "C:\\APPS", "C:\\APPS\\P.EXE", "", 0x10, 0)) +
                        Menu("Two", Item("First", "C:\\APPS", "C:\\APPS\\P.EXE", "", 0x10, 1) + "SUBMENU=Sub\r\n" +
                                        Item("Second", "C:\\APPS", "C:\\APPS\\P.EXE", "", 0x10, 2) + "END\r\n");
    // Names the bar as the shell, and must be set before Start, because the list runs during
    // start-up.
    Ok(json{{"cmd", "env"}, {"name", "RUNWORKPLACE"}, {"value", "C:\\PELORUS\\PELORUS.EXE"}});
    FillPmColors(*s);
    Start(menus);
    json list = Sessions();
    ASSERT_EQ(list.size(), 3u) << list.dump();
    EXPECT_EQ(list[0]["title"], "First");
    EXPECT_EQ(list[1]["title"], "Second");
    EXPECT_EQ(list[2]["title"], "Third");
    for (const auto& r : list) EXPECT_EQ(r["state"], 0x80);  // started shown, from a menu-like start

    // Beside the WPS with "only if shell replacement" on: nothing.
    TearDown();
    SetUp();
    // The fresh session has no RUNWORKPLACE. The menus bring no GENERAL line either, so "only if
    // shell" keeps its default, which is on.
    Start(menus);
    EXPECT_EQ(Sessions(), json::array());
}

// Dialog 18 through the port: the list, its buttons and the two options.
class StartupDialogTest : public LaunchPortTest {
protected:
    // The open dialog as last reported. Child looks for controls through its handle, so it must be
    // set again whenever the dialog is reopened.
    json dlg;
    // Makes four items, ~A, B, C and D, and gives the first itemsInList of them the positions 1,
    // 2, 3 and so on; the rest get 0. Open("", 3) yields the positions 1, 2, 3, 0. The dialog is
    // open on return.
    void Open(const std::string& settings, int itemsInList) {
        std::string items;
        for (int i = 1; i <= 4; ++i)
            items += Item(std::string(i == 1 ? "~" : "") + static_cast<char>('A' + i - 1), "C:\\APPS", "C:\\APPS\\P.EXE",
                          "", 0x10, i <= itemsInList ? i : 0);
        Start(settings + Menu("List", items));
        json a = Choose(CMD_STARTUPLIST);
        ASSERT_FALSE(a["modal"].empty()) << a.dump();
        dlg = Top(a);
        ASSERT_EQ(dlg["template"], IDD_STARTUPLIST);
        EXPECT_EQ(dlg["title"], "Edit Startup List...");
    }
    json List() { return Ok(json{{"cmd", "window"}, {"hwnd", Child(dlg, ID_STARTUP_LIST)["hwnd"]}})["control"]; }
    json Press(int id) { return Ok(json{{"cmd", "click"}, {"hwnd", Child(dlg, id)["hwnd"]}}); }
    void Select(int row) { Ok(json{{"cmd", "select"}, {"hwnd", Child(dlg, ID_STARTUP_LIST)["hwnd"]}, {"index", row}}); }
    // A running total for the session, so tests compare it with a count taken earlier and not with
    // zero.
    size_t Alarms() { return Ok(json{{"cmd", "alarms"}})["alarms"].size(); }
    // The startup positions of the items as the configuration file holds them after Save.
    std::vector<int> SavedPositions() {
        // Works only when the dialog is closed, since Save is chosen from the menu. Saving opens a
        // message, which is answered before the file is read.
        Ok(json{{"cmd", "menuselect"}, {"hwnd", bar["menu"]}, {"id", CMD_SAVE}, {"by", "button1"}});
        AnswerBox();  // the saved message
        std::ifstream in(c / "PELORUS" / "PELORUS2.INI", std::ios::binary);
        std::string line;
        std::vector<int> out;
        while (std::getline(in, line)) {
            // Items are taken in file order, including those not in the list, so the result lines
            // up with A, B, C, D.
            if (line.rfind("ITEM=", 0) != 0) continue;
            std::vector<std::string> f;
            std::stringstream ss(line);
            for (std::string part; std::getline(ss, part, ',');) f.push_back(part);
            // "ITEM=" stays attached to the name in f[0], so the index is the one that Item
            // writes: 8 is the startup position.
            out.push_back(std::stoi(f[8]));
        }
        return out;
    }
};

TEST_F(StartupDialogTest, ShowsTheListAndMovesItsEntries) {
    Open("", 3);
    json l = List();
    // The extra parentheses keep the commas inside the braces from being taken as separate macro
    // arguments.
    EXPECT_EQ(l["items"], (json{"~A", "B", "C"})) << "names as stored, with their ~";
    EXPECT_EQ(l["selection"], 0);
    size_t alarms = Alarms();
    Press(ID_STARTUP_EARLIER);  // row 0 cannot move earlier
    EXPECT_EQ(Alarms(), alarms + 1);
    // Row 1 is B. Moving it earlier gives B, ~A, C, and the selection follows B to row 0.
    Select(1);
    Press(ID_STARTUP_EARLIER);
    EXPECT_EQ(List()["items"], (json{"B", "~A", "C"}));
    EXPECT_EQ(List()["selection"], 0);
    Select(2);
    Press(ID_STARTUP_LATER);  // the last row cannot move later
    EXPECT_EQ(Alarms(), alarms + 2);
    // Moves B back down to row 1, so the list ends as it began and the saved positions are 1, 2,
    // 3, with 0 for D.
    Select(0);
    Press(ID_STARTUP_LATER);
    EXPECT_EQ(List()["items"], (json{"~A", "B", "C"}));
    EXPECT_EQ(List()["selection"], 1);
    EXPECT_EQ(Press(DID_OK)["modal"], json::array());
    EXPECT_EQ(SavedPositions(), (std::vector<int>{1, 2, 3, 0}));
}

TEST_F(StartupDialogTest, RemoveClosesTheGapAndSelectsTheRowAfterTheNext) {
    Open("", 4);
    Select(1);
    Press(ID_STARTUP_REMOVE);
    json l = List();
    EXPECT_EQ(l["items"], (json{"~A", "C", "D"}));
    // Removing row 1 selects row 2, which in the shortened list is D and not C, the entry that
    // moved up. Removing row 2 next would ask for row 3 of a list of two, so nothing is selected.
    EXPECT_EQ(l["selection"], 2);
    Press(ID_STARTUP_REMOVE);  // the last row: nothing selected afterwards
    EXPECT_EQ(List()["items"], (json{"~A", "C"}));
    EXPECT_EQ(List()["selection"], -1);
    size_t alarms = Alarms();
    for (int id : {ID_STARTUP_REMOVE, ID_STARTUP_EARLIER, ID_STARTUP_LATER}) Press(id);
    EXPECT_EQ(Alarms(), alarms + 3) << "no selection: every button only sounds the alarm";
    // Closing without Done keeps the positions; the items stay in their menu.
    EXPECT_EQ(Ok(json{{"cmd", "key"}, {"keys", "{ESC}"}})["modal"], json::array());
    // A keeps 1, B was removed, C moved up from 3 to 2 and D was removed. The removals act on the
    // items at once, which is why leaving with Escape does not undo them.
    EXPECT_EQ(SavedPositions(), (std::vector<int>{1, 0, 2, 0}));
    EXPECT_EQ(Ok(json{{"cmd", "menu"}, {"hwnd", bar["menu"]}})["items"].is_array(), true);
}

TEST_F(StartupDialogTest, AnEmptyListOnlySoundsTheAlarm) {
    Open("", 0);
    EXPECT_EQ(List()["items"], json::array());
    EXPECT_EQ(List()["selection"], -1);
    size_t alarms = Alarms();
    // With nothing to select, each button sounds one alarm and changes nothing.
    for (int id : {ID_STARTUP_REMOVE, ID_STARTUP_EARLIER, ID_STARTUP_LATER}) Press(id);
    EXPECT_EQ(Alarms(), alarms + 3);
}

TEST_F(StartupDialogTest, DoneStoresTheOptionsAndEscapeDoesNot) {
    Open("", 1);
    // Captures by reference, so after the dialog is reopened it asks the new one through the
    // updated dlg.
    auto check = [&](int id) { return Ok(json{{"cmd", "window"}, {"hwnd", Child(dlg, id)["hwnd"]}}); };
    // No GENERAL line was given, so these are the defaults: both options on.
    EXPECT_EQ(check(ID_STARTUP_ON_BOOT)["control"]["check"], 1);
    EXPECT_EQ(check(ID_STARTUP_ONLY_IF_SHELL)["control"]["check"], 1);
    Press(ID_STARTUP_ON_BOOT);  // off: "only if shell" goes grey and keeps its tick
    EXPECT_EQ(check(ID_STARTUP_ONLY_IF_SHELL)["enabled"], false);
    EXPECT_EQ(check(ID_STARTUP_ONLY_IF_SHELL)["control"]["check"], 1);
    Press(DID_OK);
    std::ifstream in;
    Ok(json{{"cmd", "menuselect"}, {"hwnd", bar["menu"]}, {"id", CMD_SAVE}, {"by", "button1"}});
    AnswerBox();
    std::ifstream file(c / "PELORUS" / "PELORUS2.INI", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), {});
    size_t general = text.find("GENERAL=");
    ASSERT_NE(general, std::string::npos);
    std::vector<std::string> f;
    // Skips the 8 characters of "GENERAL=" and stops before the line end, so f[0] is the first
    // value here, unlike in SavedPositions.
    std::stringstream ss(text.substr(general + 8, text.find('\r', general) - general - 8));
    for (std::string part; std::getline(ss, part, ',');) f.push_back(part);
    EXPECT_EQ(f[4], "0");  // startupListOnBoot
    EXPECT_EQ(f[7], "1");  // startupOnlyIfShell, unchanged

    json a = Choose(CMD_STARTUPLIST);
    // The old dialog is gone and this one has a new handle; without this line the checks would ask
    // the closed window.
    dlg = Top(a);
    EXPECT_EQ(check(ID_STARTUP_ON_BOOT)["control"]["check"], 0);
    Press(ID_STARTUP_ON_BOOT);
    EXPECT_EQ(Ok(json{{"cmd", "key"}, {"keys", "{ESC}"}})["modal"], json::array());
    a = Choose(CMD_STARTUPLIST);
    dlg = Top(a);
    EXPECT_EQ(check(ID_STARTUP_ON_BOOT)["control"]["check"], 0) << "Escape stored nothing";
}

TEST_F(LaunchPortTest, TheChimeStartsOnceAnHourHiddenAndKeepsTheFocusWhereItWas) {
    // Ninety seconds before the hour and before Start, so that the first advance stops at
    // 09:59:30, still without a chime, and the second passes ten o'clock.
    Ok(json{{"cmd", "clock"}, {"set", "1995-01-05T09:58:30"}});
    Start("");
    Ok(json{{"cmd", "advance"}, {"ms", 60 * 1000}});
    EXPECT_EQ(Sessions(), json::array());
    Ok(json{{"cmd", "advance"}, {"ms", 60 * 1000}});  // 10:00:30
    json list = Sessions();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["via"], "WinStartApp");
    EXPECT_EQ(list[0]["executable"], "PLAYFILE.CMD");
    // Asked for by its bare name and found through the PATH that SetUp sets.
    EXPECT_EQ(list[0]["programFile"], "C:\\OS2\\PLAYFILE.CMD");
    // The path is quoted after FILE=. The test creates no CHIME.WAV; the start is requested all
    // the same.
    EXPECT_EQ(list[0]["parameters"], " FILE=\"C:\\PELORUS\\CHIME.WAV\"");
    EXPECT_EQ(list[0]["category"], 2);
    EXPECT_EQ(list[0]["state"], 0x10);  // SWP_HIDE
    // Now 10:30:30, still in the hour that has had its chime.
    Ok(json{{"cmd", "advance"}, {"ms", 30 * 60 * 1000}});
    EXPECT_EQ(Sessions().size(), 1u) << "once within the hour";

    // While the screen is locked the chime keeps the focus in the lock-up box.
    json a = Choose(CMD_LOCKUP);
    ASSERT_FALSE(a["modal"].empty()) << a.dump();
    ASSERT_EQ(Top(a)["template"], IDD_LOCKED);
    json focus = Ok(json{{"cmd", "focus"}});
    json lockEntry = Child(Top(a), ID_LOCK_ENTRY);
    // The focus is in the entry before the chime, so finding it there again afterwards means
    // something.
    EXPECT_EQ(focus["hwnd"], lockEntry["hwnd"]);
    a = Ok(json{{"cmd", "advance"}, {"ms", 30 * 60 * 1000}});  // 11:00:30
    EXPECT_EQ(Sessions().size(), 2u);
    ASSERT_FALSE(a["modal"].empty());
    EXPECT_EQ(Top(a)["template"], IDD_LOCKED);
    EXPECT_EQ(Ok(json{{"cmd", "focus"}})["hwnd"], lockEntry["hwnd"]);
    json sl = Ok(json{{"cmd", "switchlist"}})["entries"];
    // The list holds entries of process 100 as well, which are passed over; the others have to be
    // out of sight.
    for (const auto& e : sl)
        if (e["pid"] != 100) {
            EXPECT_EQ(e["visibility"], 1) << "the sound player's window stays out of sight";
        }
}

}  // namespace
