// port_tests.cpp: end-to-end tests of the test port, driving porttestprog through its pipes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include "port/port_session.h"

using porttest::json;
using porttest::PortSession;

namespace {

// The client's text: "ticks=N keys=... ups=N answer=... env=... arg0=...".
std::string clientText(PortSession& s) {
    // The text comes from a fresh window list, so it holds what the program last wrote with
    // ShowState, which runs at each tick and key. The fallback has no "=" in it, so field() turns
    // it into "<missing>" and the comparison fails with a readable value.
    json w = s.request(R"({"cmd":"windows"})");
    for (const auto& win : w["windows"])
        if (win["class"] == "PortTest") return win["text"].get<std::string>();
    return "<no client>";
}

// The value runs up to the next space, so a value with spaces would be cut short. From "ticks=3
// keys=ac ups=2" the name "keys" gives "ac". An empty value gives "", which is different from
// "<missing>" for a name that isn't there. The name goes into the regex unescaped, so keep it to
// plain letters and digits.
std::string field(const std::string& text, const std::string& name) {
    std::smatch m;
    std::regex re(name + "=([^ ]*)");
    return std::regex_search(text, m, re) ? m[1].str() : "<missing>";
}

// Returns the first match in the order the port lists windows, or 0 when there is none, which no
// test here uses as a real window.
int64_t handleOfClass(PortSession& s, const std::string& cls) {
    json all = s.request(R"({"cmd":"windows"})");
    for (const auto& win : all["windows"])
        if (win["class"] == cls) return win["hwnd"].get<int64_t>();
    return 0;
}

// "#1" is how the system's frame class (WC_FRAME) is listed. The title is checked too, because the
// class is not the program's own; "Port Test" is the title TestMain gives its frame.
int64_t frameHandle(PortSession& s) {
    json all = s.request(R"({"cmd":"windows"})");
    for (const auto& win : all["windows"])
        if (win["class"] == "#1" && win["text"] == "Port Test") return win["hwnd"].get<int64_t>();
    return 0;
}

// GoogleTest builds a new fixture for each TEST_F, so each test has its own session and nothing
// carries over. Starting is left to the test body and not done in a SetUp(), because set-up
// requests such as clock, env and drive have to be sent first.
class PortTest : public ::testing::Test {
protected:
    PortSession s{PORTTESTPROG_BIN};
    // Must return void, since the ASSERT_ macros leave the function with a plain return. The empty
    // modal array shows that the program came up with no box open.
    void start() {
        json a = s.request(R"({"cmd":"start","id":"go"})");
        ASSERT_EQ(a["ok"], true) << a.dump();
        ASSERT_EQ(a["id"], "go");
        ASSERT_EQ(a["modal"], json::array());
    }
};

struct TempDir {
    std::filesystem::path path;
    TempDir() {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char t[] = "/tmp/porttest_XXXXXX";
        path = ::mkdtemp(t);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
};

}  // namespace

TEST_F(PortTest, SetUpCommandsOnlyBeforeStartActionsOnlyAfter) {
    json a = s.request(R"({"cmd":"advance","ms":10})");
    EXPECT_EQ(a["ok"], false);
    EXPECT_NE(a["error"].get<std::string>().find("not started"), std::string::npos) << a.dump();
    // Even quit counts as an action: before start there is no program to end.
    EXPECT_EQ(s.request(R"({"cmd":"quit"})")["ok"], false);
    EXPECT_EQ(s.request(R"({"cmd":"screen","cx":800,"cy":600})")["ok"], true);
    start();
    json again = s.request(R"({"cmd":"screen","cx":640,"cy":480})");
    EXPECT_EQ(again["ok"], false);
    EXPECT_NE(again["error"].get<std::string>().find("only before start"), std::string::npos);
    // A second start is refused as well, so a session runs one program once.
    EXPECT_EQ(s.request(R"({"cmd":"start"})")["ok"], false);
    EXPECT_EQ(s.request(R"({"cmd":"cwd","path":"C:\\"})")["ok"], false);
}

TEST_F(PortTest, StartPassesArgvAndTheDefaultProgramPath) {
    start();
    // No argv was given, so this is the port's default path. The backslashes are doubled only in
    // the C++ literal; the text itself has single ones.
    EXPECT_EQ(field(clientText(s), "arg0"), "C:\\PELORUS\\PELORUS.EXE");
    PortSession other(PORTTESTPROG_BIN);
    // In the raw string the doubled backslashes belong to JSON and are halved by the parser, so
    // the program sees the same path as the C++ literal compared below.
    json a = other.request(R"({"cmd":"start","argv":["D:\\APPS\\BAR.EXE","x"]})");
    ASSERT_EQ(a["ok"], true);
    EXPECT_EQ(field(clientText(other), "arg0"), "D:\\APPS\\BAR.EXE");
    PortSession bad(PORTTESTPROG_BIN);
    json b = bad.request(R"({"cmd":"start","argv":[1,2]})");
    EXPECT_EQ(b["ok"], false);
    EXPECT_EQ(bad.request(R"({"cmd":"start"})")["ok"], true);  // still in set-up after the refusal
}

TEST_F(PortTest, WorldSetUpReachesTheProgram) {
    // Has to come before start: TestMain reads PORTTEST once, while starting up, and keeps the
    // value.
    EXPECT_EQ(s.request(R"({"cmd":"env","name":"PORTTEST","value":"hello"})")["ok"], true);
    start();
    EXPECT_EQ(field(clientText(s), "env"), "hello");
}

TEST_F(PortTest, AdvanceFiresDueTimersInOrderAndEndsAtTheTarget) {
    ASSERT_EQ(s.request(R"({"cmd":"clock","set":"1995-01-05T09:05:00"})")["ok"], true);
    start();
    // The program starts a 1000 ms timer during start, when the clock reads 09:05:00. Advancing
    // 3500 ms passes the due times 1000, 2000 and 3000, which makes three ticks, and leaves the
    // clock half a second beyond the last one.
    json a = s.request(R"({"cmd":"advance","ms":3500,"id":7})");
    EXPECT_EQ(a["ok"], true);
    EXPECT_EQ(a["id"], 7);
    EXPECT_EQ(a["modal"], json::array());
    EXPECT_FALSE(a.contains("busy"));
    EXPECT_EQ(field(clientText(s), "ticks"), "3");
    json c = s.request(R"({"cmd":"clock"})");
    EXPECT_EQ(c["time"], "1995-01-05T09:05:03");
    // The time string stops at whole seconds, so the remaining 500 ms can only be seen here.
    EXPECT_EQ(c["ms"].get<int64_t>() % 1000, 500);
    json t = s.request(R"({"cmd":"timers"})");
    ASSERT_EQ(t["timers"].size(), 1u) << t.dump();
    EXPECT_EQ(t["timers"][0]["id"], 1);
    EXPECT_EQ(t["timers"][0]["period"], 1000);
    // The next tick is due at 4000 ms, counted from the previous due time and not from the 3500 ms
    // where the advance ended.
    EXPECT_EQ(t["timers"][0]["dueTime"], "1995-01-05T09:05:04");
    s.request(R"({"cmd":"advance","ms":500})");
    EXPECT_EQ(field(clientText(s), "ticks"), "4");  // due exactly at the target: fires
}

TEST_F(PortTest, KeysArriveAsKeyDownAndKeyUp) {
    start();
    // Six keys: a, c, Enter, Tab, Esc and a literal brace, which is spelled "{{}". The client
    // counts one key-up for each, hence ups=6 below. None of them opens a box or ends the program;
    // "a" only sounds an alarm.
    json a = s.request(R"({"cmd":"key","keys":"ac{ENTER}{TAB}{ESC}{{}"})");
    ASSERT_EQ(a["ok"], true) << a.dump();
    std::string text = clientText(s);
    EXPECT_EQ(field(text, "keys"), "ac{ENTER}{TAB}{ESC}{");
    EXPECT_EQ(field(text, "ups"), "6");
    EXPECT_EQ(s.request(R"({"cmd":"key","keys":"{NOSUCHKEY}"})")["ok"], false);
    EXPECT_EQ(field(clientText(s), "keys"), "ac{ENTER}{TAB}{ESC}{");  // the refused request typed nothing
}

TEST_F(PortTest, MessageBoxIsOnTheModalStackUntilAnswered) {
    start();
    EXPECT_EQ(s.request(R"({"cmd":"answer","button":"ok"})")["ok"], false);  // no box yet
    // WinMessageBox does not return inside the program until the box is answered, yet this request
    // gets its answer while the box is open. The port therefore has to reply from within the box's
    // own message loop.
    json a = s.request(R"({"cmd":"key","keys":"m"})");
    ASSERT_EQ(a["modal"].size(), 1u) << a.dump();
    const json& box = a["modal"][0];
    EXPECT_EQ(box["kind"], "msgbox");
    EXPECT_EQ(box["title"], "Port Test");
    EXPECT_EQ(box["text"], "Do you agree?");
    EXPECT_TRUE(box["template"].is_null());
    // The low four bits hold the button set. MB_QUERY and MB_MOVEABLE, which the program also
    // passes, lie above them and are masked off.
    EXPECT_EQ(box["style"].get<int64_t>() & 0xf, 4);  // MB_YESNO

    // Inside the box's loop the program still answers, and its timer still runs.
    EXPECT_EQ(s.request(R"({"cmd":"advance","ms":1000})")["modal"].size(), 1u);
    // The tick shows in the text because WM_TIMER still reaches ClientProc and calls ShowState
    // while the WM_CHAR that opened the box is unfinished.
    EXPECT_EQ(field(clientText(s), "ticks"), "1");

    // The box has only Yes and No. The refusal must leave it open, or the "no" that follows would
    // have nothing to answer.
    json wrong = s.request(R"({"cmd":"answer","button":"ok"})");
    EXPECT_EQ(wrong["ok"], false);
    EXPECT_NE(wrong["error"].get<std::string>().find("no such button"), std::string::npos);

    json done = s.request(R"({"cmd":"answer","button":"no"})");
    EXPECT_EQ(done["ok"], true);
    EXPECT_EQ(done["modal"], json::array());
    // Once the box returns, Command stores the answer, and the second ShowState in the WM_CHAR
    // case puts it in the window text.
    EXPECT_EQ(field(clientText(s), "answer"), "NO");
}

TEST_F(PortTest, KeysForAWindowUnderAModalBoxAreRefused) {
    start();
    int64_t client = handleOfClass(s, "PortTest");
    ASSERT_EQ(s.request(R"({"cmd":"key","keys":"m"})")["modal"].size(), 1u);
    // The box disabled its owner frame: the client takes no keys, as no user could type into it.
    json a = s.request(json{{"cmd", "key"}, {"hwnd", client}, {"keys", "o"}});
    EXPECT_EQ(a["ok"], false) << a.dump();
    EXPECT_NE(a.value("error", "").find("disabled"), std::string::npos) << a.dump();
    json answered = s.request(R"({"cmd":"answer","button":"no"})");
    EXPECT_EQ(answered["modal"], json::array());
    // Had "o" got through, it would have been added to keys and opened a second box, so "m" alone
    // shows that nothing was delivered.
    EXPECT_EQ(field(clientText(s), "keys"), "m");
    EXPECT_EQ(field(clientText(s), "answer"), "NO");
    EXPECT_EQ(s.request(json{{"cmd", "key"}, {"hwnd", client}, {"keys", "a"}})["ok"], true);  // enabled again
}

TEST_F(PortTest, NestedMessageBoxesAnswerInnermostFirst) {
    start();
    // The question is open; at the next tick the program opens a note inside it.
    ASSERT_EQ(s.request(R"({"cmd":"key","keys":"n"})")["modal"].size(), 1u);
    json inner = s.request(R"({"cmd":"advance","ms":1000})");
    ASSERT_EQ(inner["modal"].size(), 2u) << inner.dump();
    // The stack lists the outermost box first: index 0 is the question and index 1 the note that
    // the tick opened inside it.
    EXPECT_EQ(inner["modal"][1]["title"], "Port Test Note");
    json a = s.request(R"({"cmd":"answer","button":"ok"})");
    ASSERT_EQ(a["modal"].size(), 1u);
    EXPECT_EQ(a["modal"][0]["title"], "Port Test");
    EXPECT_EQ(s.request(R"({"cmd":"answer","button":"yes"})")["modal"], json::array());
    // The note returns first and turns "none" into "none+OK"; the question returns last and
    // overwrites that with "YES". Answers given in the wrong order would leave a different text.
    EXPECT_EQ(field(clientText(s), "answer"), "YES");
}

TEST_F(PortTest, AQueueThatNeverSettlesAnswersBusy) {
    start();
    // "b" posts a message that posts itself again each time it is handled, so the queue never runs
    // empty. The port has to stop waiting at some point and say so with "busy".
    json a = s.request(R"({"cmd":"key","keys":"b"})");
    EXPECT_EQ(a["ok"], true);
    EXPECT_EQ(a["busy"], true) << a.dump();
    // Inspection still works while it is busy, and stopping it lets the program settle.
    EXPECT_EQ(s.request(R"({"cmd":"windows"})")["ok"], true);
    // The key has to be handled in between the endless messages. It clears the flag, the next busy
    // message no longer re-posts itself, and the queue can drain.
    json stop = s.request(R"({"cmd":"key","keys":"s"})");
    EXPECT_EQ(stop["ok"], true);
    EXPECT_FALSE(stop.contains("busy")) << stop.dump();
    EXPECT_FALSE(s.request(R"({"cmd":"advance","ms":1000})").contains("busy"));
}

TEST_F(PortTest, QuitAnswersWithTheExitStatusAfterShutDown) {
    start();
    json a = s.request(R"({"cmd":"quit","id":"q"})");
    EXPECT_EQ(a["ok"], true);
    EXPECT_EQ(a["exit"], 0);
    EXPECT_EQ(a["id"], "q");
    // Once the program has ended, actions are refused, but the answer still carries the exit
    // status, so a script can tell this from an ordinary error.
    json later = s.request(R"({"cmd":"advance","ms":5})");
    EXPECT_EQ(later["ok"], false);
    EXPECT_EQ(later["exit"], 0);
    // What the program left can still be looked at; its own windows went with it.
    json left = s.request(R"({"cmd":"windows"})");
    EXPECT_EQ(left["ok"], true) << left.dump();
    EXPECT_EQ(left["exit"], 0);
    for (const auto& w : left["windows"]) EXPECT_NE(w["class"], "PortTest") << w.dump();
    EXPECT_EQ(s.waitExit(), 0);
}

TEST_F(PortTest, QuitWhileBusyStillEnds) {
    start();
    EXPECT_EQ(s.request(R"({"cmd":"key","keys":"b"})")["busy"], true);
    // The re-posting is still going on here, so quit must not wait for an empty queue.
    json a = s.request(R"({"cmd":"quit"})");
    EXPECT_EQ(a["exit"], 0) << a.dump();
}

TEST_F(PortTest, AProgramThatEndsByItselfReportsItsStatusToEveryLaterRequest) {
    start();
    json a = s.request(R"({"cmd":"key","keys":"x"})");  // DosExit(EXIT_PROCESS, 7)
    EXPECT_EQ(a["ok"], true);
    EXPECT_EQ(a["exit"], 7);
    // Actions after the end, quit included, are refused but repeat status 7. The second loop below
    // covers inspection requests, which stay ok and carry the same status.
    for (const char* req : {R"({"cmd":"quit"})", R"({"cmd":"advance","ms":5})", R"({"cmd":"focus"})"}) {
        json later = s.request(req);
        EXPECT_EQ(later["ok"], false) << req;
        EXPECT_EQ(later["exit"], 7) << req;
    }
    // The state the program left answers: the windows (without its own, which ended with it),
    // one window, the switch list and the files.
    for (const char* req : {R"({"cmd":"windows"})", R"({"cmd":"switchlist"})", R"({"cmd":"files","path":"C:\\NONE"})"}) {
        json left = s.request(req);
        EXPECT_EQ(left["ok"], true) << req << " " << left.dump();
        EXPECT_EQ(left["exit"], 7) << req;
    }
    EXPECT_EQ(s.request(R"({"cmd":"switchlist"})")["entries"], json::array()) << "the program's own entry is gone";
    json left = s.request(R"({"cmd":"windows"})");
    for (const auto& w : left["windows"]) EXPECT_NE(w["class"], "PortTest") << w.dump();
    EXPECT_EQ(s.waitExit(), 7);
}

TEST_F(PortTest, AMainThatReturnsEndsWithItsStatus) {
    start();
    // Unlike DosExit, this way out goes through the program's normal end: WinGetMsg returns false,
    // the loop stops, TestMain destroys its window and queue, and returns exitStatus.
    json a = s.request(R"({"cmd":"key","keys":"r"})");  // posts WM_QUIT; main returns 3
    EXPECT_EQ(a["exit"], 3) << a.dump();
    EXPECT_EQ(s.waitExit(), 3);
}

TEST_F(PortTest, EndOfInputQuitsTheProgram) {
    start();
    // Closing the pipe acts like a quit: the program ends with status 0, but no answer is written
    // because there was no request.
    s.closeInput();
    EXPECT_EQ(s.waitExit(), 0);
    EXPECT_EQ(s.readLine(), "");  // nothing more was written
    // An empty string could also be an empty line, so eof() confirms that the output has really
    // ended.
    EXPECT_TRUE(s.eof());
}

TEST_F(PortTest, BadRequestsGetAClearErrorAndChangeNothing) {
    start();
    int64_t frame = frameHandle(s);
    // Each case pairs a raw line with a piece of the error it must produce. Some sit right at a
    // limit: 1995-02-31 is well formed but no real date, and 4294967296 is 2^32, one more than an
    // unsigned 32-bit field can hold. Window 1 is the desktop, which exists but cannot be moved.
    struct Case {
        const char* line;
        const char* error;
    } cases[] = {
        {"not json", "malformed JSON"},
        {"[1,2]", "JSON object"},
        {R"({"id":3})", "'cmd'"},
        {R"({"cmd":17})", "'cmd'"},
        {R"({"cmd":"frobnicate"})", "unknown command 'frobnicate'"},
        {R"({"cmd":"advance"})", "field 'ms': missing"},
        {R"({"cmd":"advance","ms":"soon"})", "field 'ms': not an integer"},
        {R"({"cmd":"advance","ms":-5})", "field 'ms'"},
        {R"({"cmd":"window","hwnd":99999})", "99999 is no window"},
        {R"({"cmd":"window","hwnd":-1})", "is no window"},
        {R"({"cmd":"move","hwnd":99999,"x":1})", "is no window"},
        {R"({"cmd":"move","hwnd":1,"x":1})", "cannot be moved"},
        {R"({"cmd":"close","hwnd":"frame"})", "not an integer"},
        {R"({"cmd":"presparam","hwnd":16,"name":"PP_NOSUCH","value":1})", "unknown name"},
        {R"({"cmd":"mouse","event":"WM_COMMAND"})", "not a mouse message"},
        {R"({"cmd":"answer","button":"maybe"})", "field 'button'"},
        {R"({"cmd":"syscolor","name":"SV_CYMENU","value":1})", "SYSCLR_"},
        {R"({"cmd":"clock","set":"1995-02-31T00:00:00"})", "field 'set'"},
        {R"({"cmd":"key","keys":"{ENTER"})", "without '}'"},
        {R"({"cmd":"font","name":"8.Helv","maxAscender":9,"lowerCaseAscent":7,"lowerCaseDescent":2,"maxDescender":-3})", "field 'maxDescender'"},
        {R"({"cmd":"font","name":"8.Helv","maxAscender":9,"lowerCaseAscent":7,"lowerCaseDescent":2,"aveCharWidth":4294967296})", "field 'aveCharWidth'"},
    };
    for (const auto& c : cases) {
        s.sendLine(c.line);
        json a = s.readAnswer();
        EXPECT_EQ(a["ok"], false) << c.line;
        // Must be an ASSERT: get<std::string>() on the next line throws if the value is not a
        // string.
        ASSERT_TRUE(a["error"].is_string()) << c.line;
        EXPECT_NE(a["error"].get<std::string>().find(c.error), std::string::npos) << c.line << " -> " << a.dump();
    }
    // Nothing changed: the frame is where it was, the clock did not move, nothing was typed.
    json w = s.request(json{{"cmd", "window"}, {"hwnd", frame}});
    // 100 is the x that TestMain gives the frame, so the refused moves left it alone.
    EXPECT_EQ(w["x"], 100);
    EXPECT_EQ(s.request(R"({"cmd":"clock"})")["ms"], 0);
    EXPECT_EQ(field(clientText(s), "keys"), "");
    // And the program keeps running.
    EXPECT_EQ(s.request(R"({"cmd":"advance","ms":1000})")["ok"], true);
    EXPECT_EQ(field(clientText(s), "ticks"), "1");
}

TEST_F(PortTest, AnOverlongLineIsRefusedAndTheNextOneServed) {
    start();
    // 1u << 20 is 1048576 bytes, exactly 1 MiB, so the value alone is 100 bytes over before the
    // rest of the line is counted. The rest of the long line must be dropped too, or the next
    // request would be read from the middle of it.
    std::string huge = R"({"cmd":"env","name":"X","value":")" + std::string((1u << 20) + 100, 'a') + "\"}";
    s.sendLine(huge);
    json a = s.readAnswer();
    EXPECT_EQ(a["ok"], false);
    EXPECT_NE(a["error"].get<std::string>().find("1 MiB"), std::string::npos);
    json next = s.request(R"({"cmd":"advance","ms":1000,"id":"after"})");
    EXPECT_EQ(next["ok"], true);
    EXPECT_EQ(next["id"], "after");
}

TEST_F(PortTest, IdsOfAnyJsonTypeAreEchoed) {
    start();
    EXPECT_EQ(s.request(R"({"cmd":"focus","id":{"n":[1,2]}})")["id"], json::parse(R"({"n":[1,2]})"));
    // The id comes back with an error too, so a caller can match failed requests.
    EXPECT_EQ(s.request(R"({"cmd":"nosuch","id":5})")["id"], 5);
    EXPECT_FALSE(s.request(R"({"cmd":"focus"})").contains("id"));
}

TEST_F(PortTest, MoveAndPresParamGoThroughTheWindow) {
    start();
    int64_t frame = frameHandle(s);
    int64_t client = handleOfClass(s, "PortTest");
    // Only x and cy are given; y and cx must keep the 100 and 300 set by TestMain.
    EXPECT_EQ(s.request(json{{"cmd", "move"}, {"hwnd", frame}, {"x", 5}, {"cy", 150}})["ok"], true);
    json w = s.request(json{{"cmd", "window"}, {"hwnd", frame}});
    EXPECT_EQ(w["x"], 5);
    EXPECT_EQ(w["y"], 100);
    EXPECT_EQ(w["cx"], 300);
    EXPECT_EQ(w["cy"], 150);
    EXPECT_EQ(s.request(json{{"cmd", "presparam"}, {"hwnd", client}, {"name", "PP_FONTNAMESIZE"}, {"value", "10.Helv"}})["ok"], true);
    EXPECT_EQ(s.request(json{{"cmd", "presparam"}, {"hwnd", client}, {"name", "PP_BACKGROUNDCOLOR"}, {"value", 0x112233}})["ok"], true);
    json c = s.request(json{{"cmd", "window"}, {"hwnd", client}});
    EXPECT_EQ(c["presparams"]["PP_FONTNAMESIZE"], "10.Helv") << c.dump();
    EXPECT_EQ(c["presparams"]["PP_BACKGROUNDCOLOR"], 0x112233) << c.dump();
    // A colour written as text is still a 4-byte colour; other text is refused, not stored as a colour.
    EXPECT_EQ(s.request(json{{"cmd", "presparam"}, {"hwnd", client}, {"name", "PP_FOREGROUNDCOLOR"}, {"value", "0x00FF80"}})["ok"], true);
    json bad = s.request(json{{"cmd", "presparam"}, {"hwnd", client}, {"name", "PP_BACKGROUNDCOLOR"}, {"value", "red"}});
    EXPECT_EQ(bad["ok"], false);
    EXPECT_NE(bad["error"].get<std::string>().find("colour"), std::string::npos) << bad.dump();
    // Read again after both requests: the text "0x00FF80" is stored as a number, and the refused
    // "red" has left the earlier background 0x112233 in place.
    c = s.request(json{{"cmd", "window"}, {"hwnd", client}});
    EXPECT_EQ(c["presparams"]["PP_FOREGROUNDCOLOR"], 0x00FF80) << c.dump();
    EXPECT_EQ(c["presparams"]["PP_BACKGROUNDCOLOR"], 0x112233) << c.dump();
    EXPECT_EQ(c["style"].get<int64_t>() & 0x80000000LL, 0x80000000LL);  // WS_VISIBLE
}

TEST_F(PortTest, AnotherProgramsWindowAppearsInTheSwitchListAndGoesOnClose) {
    start();
    json app = s.request(R"({"cmd":"app","title":"Editor","x":10,"y":20,"cx":200,"cy":100,"pid":77})");
    ASSERT_EQ(app["ok"], true) << app.dump();
    int64_t hwnd = app["hwnd"].get<int64_t>();
    json list = s.request(R"({"cmd":"switchlist"})")["entries"];
    // Two entries: the test program's own frame, listed because of FCF_TASKLIST, and the new
    // Editor window. The loop finds Editor by title, so the order of the list does not matter.
    ASSERT_EQ(list.size(), 2u) << list.dump();
    bool found = false;
    for (const auto& e : list)
        if (e["title"] == "Editor") {
            found = true;
            EXPECT_EQ(e["hwnd"], hwnd);
            EXPECT_EQ(e["pid"], 77);
        }
    EXPECT_TRUE(found);
    EXPECT_EQ(s.request(json{{"cmd", "close"}, {"hwnd", hwnd}})["ok"], true);
    EXPECT_EQ(s.request(json{{"cmd", "window"}, {"hwnd", hwnd}})["ok"], false);
    EXPECT_EQ(s.request(R"({"cmd":"switchlist"})")["entries"].size(), 1u);
    // Another program cannot borrow this program's window class.
    json borrowed = s.request(R"({"cmd":"app","title":"Fake","x":0,"y":0,"cx":10,"cy":10,"class":"PortTest"})");
    EXPECT_EQ(borrowed["ok"], false);
    EXPECT_EQ(s.request(R"({"cmd":"switchlist"})")["entries"].size(), 1u);
}

TEST_F(PortTest, FilesShowWhatTheProgramWroteOnItsDrive) {
    TempDir dir;
    // Sent before start, so that the program's C: is this directory from its first file access.
    ASSERT_EQ(s.request(json{{"cmd", "drive"}, {"letter", "c"}, {"path", dir.path.string()}})["ok"], true);
    ASSERT_EQ(s.request(R"({"cmd":"clock","set":"1995-01-05T09:05:00"})")["ok"], true);
    start();
    s.request(R"({"cmd":"advance","ms":2000})");
    s.request(R"({"cmd":"key","keys":"w"})");
    json f = s.request(R"({"cmd":"files","path":"c:\\porttest.txt"})");
    ASSERT_EQ(f["ok"], true) << f.dump();
    EXPECT_EQ(f["exists"], true);
    EXPECT_EQ(f["text"], "ticks=2\n");
    // The file's time follows the port's clock and not the host's: 09:05:00 plus the 2000 ms
    // advanced.
    EXPECT_EQ(f["mtime"], "1995-01-05T09:05:02");
    // Seen from the host, the file has the upper-case name the program used, while the request
    // above found it with a lower-case path.
    std::ifstream host(dir.path / "PORTTEST.TXT");
    EXPECT_TRUE(host.good());
    EXPECT_EQ(s.request(R"({"cmd":"files","path":"C:\\NONE.TXT"})")["exists"], false);
    EXPECT_EQ(s.request(R"({"cmd":"drive","letter":"D","path":"/no/such/dir"})")["ok"], false);
}

TEST_F(PortTest, TheScratchDriveCIsThereFromTheFirstRequestAndHidesTheHostsFiles) {
    // Before start already, C: is the port's own directory with the default program's directory in it.
    EXPECT_EQ(s.request(R"({"cmd":"cwd","path":"C:\\PELORUS"})")["ok"], true);
    ASSERT_TRUE(std::filesystem::exists("/etc/passwd"));
    EXPECT_EQ(s.request(R"({"cmd":"files","path":"C:\\etc\\passwd"})")["exists"], false);
    json a = s.request(R"({"cmd":"start","argv":["c:\\pelorus\\pelorus.exe"]})");
    ASSERT_EQ(a["ok"], true) << a.dump();
    // Asked again after start, since starting with an argv of its own must not swap the scratch
    // drive for the host's root.
    EXPECT_EQ(s.request(R"({"cmd":"files","path":"C:\\etc\\passwd"})")["exists"], false);
    s.request(R"({"cmd":"key","keys":"w"})");
    // No time was advanced, so the tick count in the file is still 0.
    EXPECT_EQ(s.request(R"({"cmd":"files","path":"C:\\PORTTEST.TXT"})")["text"], "ticks=0\n");
}

TEST(PortDrives, TheEnvironmentsDrivesStayBesideTheScriptsOwn) {
    // Declared before the session, so they are destroyed after it and the drives exist for as long
    // as the program may use them.
    TempDir c, d;
    std::ofstream(c.path / "FROMENV.TXT") << "c";
    std::ofstream(d.path / "FROMPORT.TXT") << "d";
    PortSession::Options o;
    // The environment has to be given when the session is created, so this test builds its own and
    // does not use the fixture.
    o.env = {{"PELORUS_DRIVES", "C=" + c.path.string()}};
    PortSession s(PORTTESTPROG_BIN, o);
    ASSERT_EQ(s.request(json{{"cmd", "drive"}, {"letter", "D"}, {"path", d.path.string()}})["ok"], true);
    EXPECT_EQ(s.request(R"({"cmd":"files","path":"C:\\fromenv.txt"})")["exists"], true);
    EXPECT_EQ(s.request(R"({"cmd":"files","path":"D:\\fromport.txt"})")["exists"], true);
    ASSERT_EQ(s.request(R"({"cmd":"start","argv":["C:\\PELORUS.EXE"]})")["ok"], true);
    s.request(R"({"cmd":"key","keys":"w"})");
    // Looks at the host directory itself, to show that the program's write landed there and not on
    // a scratch drive.
    EXPECT_TRUE(std::filesystem::exists(c.path / "PORTTEST.TXT"));  // C: is still the environment's
    EXPECT_EQ(s.request(R"({"cmd":"files","path":"C:\\fromenv.txt"})")["exists"], true);
}

TEST_F(PortTest, EveryWindowIncludesThoseUnderTheObjectWindow) {
    start();
    json all = s.request(R"({"cmd":"windows"})");
    json object;
    for (const auto& w : all["windows"])
        if (w["class"] == "PortObject") object = w;
    ASSERT_FALSE(object.is_null()) << all.dump();
    // 2 is HWND_OBJECT, the parent TestMain passes; the id 7 comes from the same call, and the
    // window is not visible because it is created without WS_VISIBLE.
    EXPECT_EQ(object["parent"], 2);
    EXPECT_EQ(object["id"], 7);
    EXPECT_EQ(object["visible"], false);
    // The desktop's own tree comes first, and asking for its children leaves the object window out.
    EXPECT_EQ(all["windows"].back()["class"], "PortObject");
    json desktop = s.request(R"({"cmd":"windows","parent":1})");
    for (const auto& w : desktop["windows"]) EXPECT_NE(w["class"], "PortObject");
    json under = s.request(R"({"cmd":"windows","parent":2})");
    ASSERT_EQ(under["windows"].size(), 1u) << under.dump();
    EXPECT_EQ(under["windows"][0]["class"], "PortObject");
}

TEST_F(PortTest, SystemColoursValuesAndPointerAreReportedByName) {
    EXPECT_EQ(s.request(R"({"cmd":"syscolor","name":"SYSCLR_MENUTEXT","value":"0x123456"})")["ok"], true);
    EXPECT_EQ(s.request(R"({"cmd":"sysvalue","name":"SV_CYMENU","value":25})")["ok"], true);
    EXPECT_EQ(s.request(R"({"cmd":"sysvalue","name":"SV_NOSUCH","value":25})")["ok"], false);
    EXPECT_EQ(s.request(R"({"cmd":"osversion","major":20,"minor":30})")["ok"], true);
    // Even before start the answer has a modal array, so callers can read it without checking
    // whether the program is running.
    json before = s.request(R"({"cmd":"pointer","x":7,"y":8})");  // before start: at once, nothing to settle
    EXPECT_EQ(before["x"], 7);
    EXPECT_EQ(before["modal"], json::array());
    start();
    EXPECT_EQ(s.request(R"({"cmd":"pointer"})")["y"], 8);
    EXPECT_EQ(s.request(R"({"cmd":"syscolors"})")["colors"]["SYSCLR_MENUTEXT"], 0x123456);
    json p = s.request(R"({"cmd":"pointer","x":40,"y":50})");
    EXPECT_EQ(p["ok"], true);
    EXPECT_EQ(s.request(R"({"cmd":"pointer"})")["x"], 40);
    EXPECT_EQ(s.request(R"({"cmd":"mouse","event":"WM_CHORD"})")["ok"], true);
    EXPECT_EQ(s.request(R"({"cmd":"hotkey","ctrl":true,"char":"a"})")["ok"], true);
    EXPECT_EQ(s.request(R"({"cmd":"alarms"})")["alarms"], json::array());
    json focus = s.request(R"({"cmd":"focus"})");
    // TestMain gives the focus to the client window, not to the frame.
    EXPECT_EQ(focus["hwnd"], handleOfClass(s, "PortTest"));
}

TEST_F(PortTest, AProgramEndingDuringStartUpAnswersStartWithItsStatus) {
    // TestMain checks this value before it creates any window and calls DosExit with 9, so the
    // start request itself has to bring back the exit status.
    s.request(R"({"cmd":"env","name":"PORTTEST","value":"exit-at-start"})");
    json a = s.request(R"({"cmd":"start"})");
    EXPECT_EQ(a["ok"], true);
    EXPECT_EQ(a["exit"], 9);
    EXPECT_EQ(s.request(R"({"cmd":"windows"})")["exit"], 9);
    EXPECT_EQ(s.waitExit(), 9);
}

TEST_F(PortTest, QuitWithAMessageBoxOpenEndsTheProgram) {
    start();
    ASSERT_EQ(s.request(R"({"cmd":"key","keys":"m"})")["modal"].size(), 1u);
    // The program is still inside WinMessageBox here, so quit has to end the box's loop as well as
    // the main one.
    json a = s.request(R"({"cmd":"quit"})");
    EXPECT_EQ(a["exit"], 0) << a.dump();
    EXPECT_EQ(s.waitExit(), 0);
}

TEST_F(PortTest, WhatTheProgramPrintsNeverReachesTheAnswers) {
    start();
    json a = s.request(R"({"cmd":"key","keys":"p"})");  // the program prints on its standard output
    EXPECT_EQ(a["ok"], true);
    // The id shows that the line read is the answer to this very request and not a leftover or the
    // printed text.
    EXPECT_EQ(s.request(R"({"cmd":"focus","id":1})")["id"], 1);  // the next line is still an answer
    EXPECT_NE(s.stderrText().find("noise on standard output"), std::string::npos);
    s.closeInput();
    EXPECT_EQ(s.waitExit(), 0);
    EXPECT_EQ(s.readLine(), "");
}

TEST_F(PortTest, InspectionOfChildrenAlarmsAndTheProfile) {
    EXPECT_EQ(s.request(R"({"cmd":"profile","app":"PM_Colors","key":"Menu","value":"255 255 255"})")["ok"], true);
    EXPECT_EQ(s.request(R"({"cmd":"profile","app":"PM_Colors","key":"Gone","value":"1"})")["ok"], true);
    EXPECT_EQ(s.request(R"({"cmd":"profile","app":"PM_Colors","key":"Gone"})")["ok"], true);  // no value: removed
    start();
    // Compares the whole profile, so the removed "Gone" entry would show up here.
    EXPECT_EQ(s.request(R"({"cmd":"profile"})")["profile"], json::parse(R"({"PM_Colors":{"Menu":"255 255 255"}})"));
    int64_t frame = frameHandle(s);
    json kids = s.request(json{{"cmd", "windows"}, {"parent", frame}});
    ASSERT_EQ(kids["ok"], true);
    std::vector<std::string> classes;
    for (const auto& w : kids["windows"]) {
        classes.push_back(w["class"]);
        EXPECT_EQ(w["parent"], frame);
    }
    // "#9" is the title bar (WC_TITLEBAR), there because of FCF_TITLEBAR. The order is checked as
    // well: title bar first, then client.
    EXPECT_EQ(classes, (std::vector<std::string>{"#9", "PortTest"})) << kids.dump();
    EXPECT_EQ(s.request(R"({"cmd":"windows","parent":99999})")["ok"], false);
    s.request(R"({"cmd":"key","keys":"aa"})");
    // Each "a" sounds WA_ERROR once, and repeats are kept as separate entries.
    EXPECT_EQ(s.request(R"({"cmd":"alarms"})")["alarms"], json::parse(R"(["WA_ERROR","WA_ERROR"])"));
}
