// dlg_port_test.cpp: the port's control commands end to end: a small program runs a dialog and
// a file dialog, and requests (each made from the answers before it) act on them as a user would.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <streambuf>

#include "hosts/headless/port/port.h"
#include "pm/os2.h"
#include "testing/testing.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// Runs small programs under pm::port::run in this process and drives them with JSON requests,
// checking both sides of the exchange. ScriptBuf feeds the port: when a line is wanted it runs the
// next step, which can use handles from the answers already written to the output stream. The
// answers come back one per line, so a[i] belongs to steps[i]. On the other side the dialog
// procedures and program functions note what they observed in function-local statics, which the
// test reads after run returns, so an answer can be matched with its effect inside the program.
struct Seen {
    ULONG result = 0;
    std::string entry;
    // The starting values 9 and -9 match no result the test expects, so a field that was left
    // unset fails its check.
    USHORT check = 9;
    SHORT selection = -9;
    LONG spin = -9;
    std::string file;
    LONG fileReturn = 0;
    std::vector<USHORT> controls;  // WM_CONTROL notifications (id << 16 | code) in order
};

// Shared by the program and the test; it lives for the whole process, so the starting values hold
// only until the first run writes to it.
Seen& seen() {
    static Seen s;
    return s;
}

MRESULT programDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_INITDLG:
            // This limit is why the seven letters sent later end up as "abcde".
            WinSendDlgItemMsg(hwnd, 10, EM_SETTEXTLIMIT, MPFROMSHORT(5), MPVOID);
            for (const char* t : {"red", "green", "blue"})
                WinSendDlgItemMsg(hwnd, 12, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(t));
            // The upper limit goes in mp1 and the lower in mp2, giving the range 0 to 10.
            WinSendDlgItemMsg(hwnd, 13, SPBM_SETLIMITS, MPFROMLONG(10), MPFROMLONG(0));
            return 0;
        case WM_CONTROL:
            seen().controls.push_back(SHORT1FROMMP(mp1));
            return 0;
        // The controls are read here because they are still alive; falling out to WinDefDlgProc
        // then dismisses the dialog. OK and Cancel are treated alike.
        case WM_COMMAND: {
            char buf[16] = {0};
            WinQueryDlgItemText(hwnd, 10, sizeof buf, buf);
            seen().entry = buf;
            seen().check = (USHORT)WinQueryButtonCheckstate(hwnd, 11);
            seen().selection = (SHORT)SHORT1FROMMR(WinSendDlgItemMsg(hwnd, 12, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID));
            // A buffer size of 0 in mp2 asks for the value as a number, stored straight into the
            // LONG that mp1 points to.
            WinSendDlgItemMsg(hwnd, 13, SPBM_QUERYVALUE, MPFROMP(&seen().spin), MPFROM2SHORT(0, SPBQ_DONOTUPDATE));
            break;
        }
        default:
            break;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

int program(int, char**) {
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 50);
    pm::DlgTemplate t;
    t.id = 600;
    t.title = "Port Dialog";
    t.frameFlags = FCF_TITLEBAR | FCF_DLGBORDER;
    t.style = FS_DLGBORDER;
    t.cx = 200;
    t.cy = 120;
    const ULONG tab = WS_VISIBLE | WS_TABSTOP;
    t.items = {
        {WC_ENTRYFIELD, "", tab | ES_MARGIN, 10, 4, 90, 100, 10},
        {WC_BUTTON, "~Check", tab | BS_AUTOCHECKBOX, 11, 4, 70, 60, 10},
        {WC_LISTBOX, "", tab, 12, 100, 40, 80, 40},
        {WC_SPINBUTTON, "", tab | SPBS_NUMERICONLY | SPBS_MASTER, 13, 4, 50, 40, 12},
        {WC_BUTTON, "OK", tab | BS_PUSHBUTTON | BS_DEFAULT, DID_OK, 4, 4, 40, 14},
        {WC_BUTTON, "Cancel", tab | BS_PUSHBUTTON, DID_CANCEL, 50, 4, 40, 14},
    };
    pm::registerDlgTemplate(t);
    seen().result = WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, programDlgProc, NULLHANDLE, 600, nullptr);
    FILEDLG fd{};
    fd.cbSize = FILEDLG_SIZE;
    // pszTitle stays null, and the dialog shows "Open" as the test expects.
    fd.fl = FDS_OPEN_DIALOG | FDS_CENTER;
    std::strcpy(fd.szFullFile, "D:\\*.TXT");
    if (WinFileDlg(HWND_DESKTOP, HWND_DESKTOP, &fd)) {
        seen().fileReturn = fd.lReturn;
        seen().file = fd.szFullFile;
    }
    // With both dialogs closed this loop keeps the program alive to take further requests; the
    // quit request ends it.
    QMSG q;
    while (WinGetMsg(hab, &q, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &q);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    return 3;
}

// Input whose next line is made when the port asks for it, from the answers so far.
class ScriptBuf : public std::streambuf {
public:
    using Step = std::function<json(const std::vector<json>& answers)>;
    ScriptBuf(std::ostringstream& out, std::vector<Step> steps) : out_(out), steps_(std::move(steps)) {}
    // Parses the whole output afresh on each call; a line that is not JSON makes json::parse
    // throw.
    std::vector<json> answers() const {
        std::vector<json> a;
        std::istringstream lines(out_.str());
        for (std::string l; std::getline(lines, l);)
            if (!l.empty()) a.push_back(json::parse(l));
        return a;
    }

protected:
    // Called when the current line is used up. It relies on the port having written its answer
    // before it asks for more input; after the last step it reports end of input.
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        if (next_ >= steps_.size()) return traits_type::eof();
        // line_ is a member because the get area points into its characters; it is replaced only
        // once they have been read.
        line_ = steps_[next_++](answers()).dump() + "\n";
        setg(line_.data(), line_.data(), line_.data() + line_.size());
        return traits_type::to_int_type(*gptr());
    }

private:
    std::ostringstream& out_;
    std::vector<Step> steps_;
    size_t next_ = 0;
    std::string line_;
};

// The port runs a small program in this process on a fresh layer.
using DlgPort = pm::testing::LayerTest;

// Takes the answer to a windows request and returns the first window with the id, or 0. The
// "windows" key must be present, as operator[] on a const json has undefined behaviour for a
// missing key.
HWND childWithId(const json& windowsAnswer, ULONG id) {
    for (const auto& w : windowsAnswer["windows"])
        if (w["id"] == id) return w["hwnd"].get<HWND>();
    return 0;
}

TEST_F(DlgPort, ControlCommandsActAsAUserWouldAndReportControlState) {
    char tmpl[] = "/tmp/pelorus-dlgport-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    fs::path root = tmpl;
    std::ofstream(root / "Notes.txt") << "x";
    std::ofstream(root / "other.ini") << "x";

    HWND dlg = 0;
    json kids;
    // kids is captured by reference and read when a step runs, so id() works only after the
    // windows answer has been stored.
    auto id = [&](ULONG n) { return childWithId(kids, n); };
    std::vector<ScriptBuf::Step> steps = {
        [&](auto&) { return json{{"cmd", "drive"}, {"letter", "D"}, {"path", root.string()}}; },
        [&](auto&) { return json{{"cmd", "start"}}; },
        [&](auto& a) {
            // The program's dialog is already on the modal stack when start answers; at(0) throws
            // if it is not.
            dlg = a.back()["modal"].at(0)["hwnd"].template get<HWND>();
            return json{{"cmd", "windows"}, {"parent", dlg}};
        },
        [&](auto& a) {
            kids = a.back();
            return json{{"cmd", "settext"}, {"hwnd", id(10)}, {"text", "abcdefg"}};
        },
        [&](auto&) { return json{{"cmd", "window"}, {"hwnd", id(10)}}; },
        [&](auto&) { return json{{"cmd", "click"}, {"hwnd", id(11)}}; },
        [&](auto&) { return json{{"cmd", "select"}, {"hwnd", id(12)}, {"index", 2}}; },
        [&](auto&) { return json{{"cmd", "select"}, {"hwnd", id(12)}, {"index", 9}}; },
        [&](auto&) { return json{{"cmd", "spin"}, {"hwnd", id(13)}, {"value", 7}}; },
        [&](auto&) { return json{{"cmd", "spin"}, {"hwnd", id(13)}, {"value", 70}}; },
        [&](auto&) { return json{{"cmd", "window"}, {"hwnd", id(13)}}; },
        [&](auto&) { return json{{"cmd", "window"}, {"hwnd", id(12)}}; },
        [&](auto&) { return json{{"cmd", "click"}, {"hwnd", id(DID_OK)}}; },
        [&](auto&) { return json{{"cmd", "filedlg"}, {"file", "D:\\missing.txt"}}; },
        [&](auto&) { return json{{"cmd", "filedlg"}, {"file", "d:\\NOTES.TXT"}}; },
        [&](auto&) { return json{{"cmd", "filedlg"}, {"cancel", true}}; },
        [&](auto&) { return json{{"cmd", "quit"}}; },
    };
    std::ostringstream out;
    ScriptBuf buf(out, steps);
    std::istream in(&buf);
    int status = pm::port::run(in, out, program);
    auto a = buf.answers();
    // Fatal, because the indexes below would run past the end if a request went unanswered.
    ASSERT_EQ(a.size(), steps.size()) << out.str();
    std::string all = out.str();

    EXPECT_EQ(a[1]["modal"].at(0)["kind"], "dialog") << all;
    EXPECT_EQ(a[1]["modal"].at(0)["template"], 600);
    EXPECT_EQ(a[1]["modal"].at(0)["title"], "Port Dialog");
    EXPECT_EQ(a[3]["ok"], true) << a[3];
    EXPECT_EQ(a[3]["text"], "abcde") << "typing keeps within the limit";
    EXPECT_EQ(a[4]["control"]["textLimit"], 5) << a[4];
    EXPECT_EQ(a[4]["control"]["text"], "abcde");
    EXPECT_EQ(a[5]["ok"], true) << a[5];
    EXPECT_EQ(a[7]["ok"], false) << "an index outside the list";
    EXPECT_EQ(a[8]["ok"], true) << a[8];
    EXPECT_EQ(a[9]["ok"], false) << "a value outside the limits";
    // Still 7: the refused 70 left the value from the earlier request in place.
    EXPECT_EQ(a[10]["control"]["value"], 7) << a[10];
    EXPECT_EQ(a[10]["control"]["limits"], (json{0, 10}));
    EXPECT_EQ(a[11]["control"]["items"], (json{"red", "green", "blue"})) << a[11];
    EXPECT_EQ(a[11]["control"]["selection"], 2);
    // By the time the OK click is answered the program has moved on to WinFileDlg, so the one
    // entry is the file dialog.
    ASSERT_EQ(a[12]["modal"].size(), 1u) << a[12];
    EXPECT_EQ(a[12]["modal"].at(0)["kind"], "filedlg");
    EXPECT_EQ(a[12]["modal"].at(0)["title"], "Open");
    EXPECT_EQ(a[13]["ok"], false) << a[13];
    EXPECT_NE(a[13]["error"].get<std::string>().find("no such file"), std::string::npos) << a[13];
    EXPECT_EQ(a[14]["ok"], true) << a[14];
    EXPECT_TRUE(a[14]["modal"].empty()) << a[14];
    EXPECT_EQ(a[15]["ok"], false) << "no file dialog is open any more";
    EXPECT_EQ(a[16]["exit"], 3) << a[16];
    EXPECT_EQ(status, 3);

    EXPECT_EQ(seen().result, (ULONG)DID_OK);
    EXPECT_EQ(seen().entry, "abcde");
    EXPECT_EQ(seen().check, 1);
    EXPECT_EQ(seen().selection, 2);
    EXPECT_EQ(seen().spin, 7);
    EXPECT_EQ(seen().fileReturn, DID_OK);
    // The request said d:\NOTES.TXT; the result has the spelling on disk and an upper-case drive
    // letter.
    EXPECT_EQ(seen().file, "D:\\Notes.txt");
    std::error_code ec;
    fs::remove_all(root, ec);
}

// ---- A dialog that runs a second one, owned by it ------------------------------------------

ULONG& outerResult() {
    static ULONG r = 0;
    return r;
}

MRESULT innerDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) { return WinDefDlgProc(hwnd, msg, mp1, mp2); }

MRESULT outerDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // Returning without WinDefDlgProc keeps the outer dialog open, since the default handling of
    // WM_COMMAND dismisses it. Other commands take that path.
    if (msg == WM_COMMAND && SHORT1FROMMP(mp1) == 20) {
        // Passing hwnd as the owner is what disables the outer dialog. The call returns only when
        // the inner dialog ends, so this handler stays on the stack meanwhile.
        WinDlgBox(HWND_DESKTOP, hwnd, innerDlgProc, NULLHANDLE, 611, nullptr);
        return 0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

int nestingProgram(int, char**) {
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 50);
    const ULONG tab = WS_VISIBLE | WS_TABSTOP;
    pm::DlgTemplate outer;
    outer.id = 610;
    outer.title = "Outer";
    outer.frameFlags = FCF_TITLEBAR | FCF_DLGBORDER;
    outer.style = FS_DLGBORDER;
    outer.cx = 200;
    outer.cy = 100;
    outer.items = {
        {WC_ENTRYFIELD, "", tab | ES_MARGIN, 10, 4, 70, 100, 10},
        {WC_BUTTON, "~Nested", tab | BS_PUSHBUTTON, 20, 60, 4, 50, 14},
        {WC_BUTTON, "OK", tab | BS_PUSHBUTTON | BS_DEFAULT, DID_OK, 4, 4, 40, 14},
    };
    pm::registerDlgTemplate(outer);
    pm::DlgTemplate inner = outer;
    inner.id = 611;
    inner.title = "Inner";
    inner.items = {{WC_BUTTON, "OK", tab | BS_PUSHBUTTON | BS_DEFAULT, DID_OK, 4, 4, 40, 14}};
    pm::registerDlgTemplate(inner);
    outerResult() = WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, outerDlgProc, NULLHANDLE, 610, nullptr);
    QMSG q;
    while (WinGetMsg(hab, &q, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &q);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    return 0;
}

// While the inner dialog runs, its owner is disabled: the port refuses the owner's controls as
// a user's clicks and typing would go nowhere, and takes them again once the inner one ended.
TEST_F(DlgPort, ControlsOfADialogBlockedByItsModalChildAreRefused) {
    HWND outerDlg = 0;
    json kids;
    auto id = [&](ULONG n) { return childWithId(kids, n); };
    std::vector<ScriptBuf::Step> steps = {
        [&](auto&) { return json{{"cmd", "start"}}; },
        [&](auto& a) {
            outerDlg = a.back()["modal"].at(0)["hwnd"].template get<HWND>();
            return json{{"cmd", "windows"}, {"parent", outerDlg}};
        },
        [&](auto& a) {
            kids = a.back();
            return json{{"cmd", "click"}, {"hwnd", id(20)}};
        },
        [&](auto&) { return json{{"cmd", "click"}, {"hwnd", id(DID_OK)}}; },
        [&](auto&) { return json{{"cmd", "settext"}, {"hwnd", id(10)}, {"text", "typed"}}; },
        [&](auto& a) { return json{{"cmd", "key"}, {"hwnd", a[2]["modal"].at(1)["hwnd"]}, {"keys", "{ESC}"}}; },
        [&](auto&) { return json{{"cmd", "settext"}, {"hwnd", id(10)}, {"text", "typed"}}; },
        [&](auto&) { return json{{"cmd", "click"}, {"hwnd", id(DID_OK)}}; },
        [&](auto&) { return json{{"cmd", "quit"}}; },
    };
    std::ostringstream out;
    ScriptBuf buf(out, steps);
    std::istream in(&buf);
    pm::port::run(in, out, nestingProgram);
    auto a = buf.answers();
    ASSERT_EQ(a.size(), steps.size()) << out.str();
    // The stack runs from outermost to innermost, so at(1) is the inner dialog; the step that
    // sends Escape already relied on that.
    ASSERT_EQ(a[2]["modal"].size(), 2u) << a[2];
    EXPECT_EQ(a[2]["modal"].at(1)["template"], 611);
    EXPECT_EQ(a[3]["ok"], false) << a[3];
    EXPECT_NE(a[3]["error"].get<std::string>().find("disabled"), std::string::npos) << a[3];
    EXPECT_EQ(a[4]["ok"], false) << a[4];
    EXPECT_EQ(a[5]["ok"], true) << a[5];
    EXPECT_EQ(a[5]["modal"].size(), 1u) << a[5];
    EXPECT_EQ(a[6]["ok"], true) << a[6];
    EXPECT_EQ(a[6]["text"], "typed");
    EXPECT_EQ(a[7]["ok"], true) << a[7];
    EXPECT_TRUE(a[7]["modal"].empty()) << a[7];
    // This comes from the second OK click, a[7]; the first, a[3], was refused.
    EXPECT_EQ(outerResult(), (ULONG)DID_OK);
}

}  // namespace
