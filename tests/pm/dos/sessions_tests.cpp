// sessions_tests.cpp: program starts on the headless session host: the program search, what a
// start records, the window each started program gets, program types and WPS objects.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "hosts/headless/headless_host.h"
#include "hosts/headless/headless_sessions.h"
#include "pm/inspect.h"
#include "pm/os2.h"
#include "pm/world.h"
#include "testing/testing.h"

namespace fs = std::filesystem;

namespace {

// Drive C: with C:\OS2\CMD.EXE, C:\OS2\PLAYFILE.CMD, C:\APPS\EDIT.EXE, C:\APPS\TOOLS\ and
// C:\HERE.EXE; PATH is C:\NOWHERE;C:\OS2.
class SessionTest : public pm::testing::LayerTest {
protected:
    fs::path root;
    pm::testing::Session session;
    pm::HeadlessSessionHost& sessions = pm::headlessSessionHost();

    void SetUp() override {
        // A writable array, because mkdtemp fills in the final name in place.
        char t[] = "/tmp/pmsessions_XXXXXX";
        root = ::mkdtemp(t);
        // create_directories also makes the parent, so APPS exists once APPS/TOOLS has been asked
        // for.
        for (const char* d : {"OS2", "APPS/TOOLS"}) fs::create_directories(root / d);
        // No file is a real program image; each holds a single x, which is enough for a search
        // that asks whether the file exists.
        for (const char* f : {"OS2/CMD.EXE", "OS2/PLAYFILE.CMD", "APPS/EDIT.EXE", "HERE.EXE"})
            std::ofstream(root / f) << "x";
        ::unsetenv("PELORUS_DRIVES");  // read anew by the drive map after the layer's reset
        pm::world().drives['C'] = root.string();
        pm::world().currentDisk = 3;
        // An empty entry stands for the root of C:. Tests that need another place set it with a
        // leading backslash, as in \APPS.
        pm::world().currentDirs['C'] = "";
        // The first entry names a directory that does not exist, so a search that ends in C:\OS2
        // also shows that a missing PATH entry is passed over.
        std::string path = "C:\\NOWHERE;C:\\OS2";
        pm::setEnv("PATH", &path);
    }
    void TearDown() override { fs::remove_all(root); }

    // A shown OS/2 windowed start through WinStartApp.
    HAPP Start(const char* executable, const char* params = "", ULONG fl = SWP_ACTIVATE, const char* title = "T") {
        PROGDETAILS d;
        // Zeroing leaves the fields not set here null, among them the details' own parameters,
        // startup directory and environment. The parameters of this helper travel in the call
        // itself instead.
        std::memset(&d, 0, sizeof d);
        d.Length = PROGDETAILS_SIZE;
        d.progt.progc = PROG_WINDOWABLEVIO;
        d.pszTitle = const_cast<char*>(title);
        d.pszExecutable = const_cast<char*>(executable);
        d.swpInitial.fl = fl;
        return WinStartApp(NULLHANDLE, &d, params, nullptr, 0);
    }

    // Needs at least one record, since back() on an empty list is undefined. A failed start leaves
    // a record too, so after any start through the helper this is the record of that start.
    const pm::SessionRecord& Last() { return sessions.records().back(); }

    // The switch-list entry of a process.
    bool EntryOf(PID pid, SWCNTRL& out) {
        // The call without a buffer only gives the number of entries.
        ULONG n = WinQuerySwitchList(NULLHANDLE, nullptr, 0);
        // Room for the leading count (4 bytes) and 100 bytes for each entry, with one entry to
        // spare: two entries give 4 + 100 * 3 = 304 bytes.
        std::vector<BYTE> buf(4 + 100 * (n + 1));
        auto* b = reinterpret_cast<SWBLOCK*>(buf.data());
        ULONG got = WinQuerySwitchList(NULLHANDLE, b, static_cast<ULONG>(buf.size()));
        // Bounded by the count of the second call, which describes what is really in the buffer.
        // When no entry matches, out is left as it was.
        for (ULONG i = 0; i < got; ++i) {
            if (b->aswentry[i].swctl.idProcess == pid) {
                out = b->aswentry[i].swctl;
                return true;
            }
        }
        return false;
    }
};

}  // namespace

TEST_F(SessionTest, ExecutablesAreFoundHereOrAlongThePathOrNotAtAll) {
    // With C:\APPS current, EDIT.EXE is found there although PATH does not name it, ..\HERE.EXE
    // leads to C:\HERE.EXE, and TOOLS names something that does exist in the current directory but
    // is a directory.
    pm::world().currentDirs['C'] = "\\APPS";
    const struct {
        const char* name;
        const char* found;  // nullptr: the start fails
    } cases[] = {
        {"EDIT.EXE", "C:\\APPS\\EDIT.EXE"},          // the current directory first
        {"playfile.cmd", "C:\\OS2\\PLAYFILE.CMD"},   // then each PATH entry, without regard to case
        {"C:\\HERE.EXE", "C:\\HERE.EXE"},
        {"..\\HERE.EXE", "C:\\HERE.EXE"},            // a directory: taken against the current one
        {"HERE.EXE", nullptr},                       // only the current directory and PATH
        {"EDIT", nullptr},                           // no extension is added
        {"TOOLS", nullptr},                          // a directory is no program
        {"C:\\OS2\\NONE.EXE", nullptr},
        {"Q:\\CMD.EXE", nullptr},                    // a drive that is not there
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HAPP app = Start(c.name);
        const pm::SessionRecord& r = Last();
        // The request keeps the name exactly as the caller wrote it, for failed starts as well;
        // the resolved path is held apart in programFile.
        EXPECT_EQ(r.request.executable.value_or(""), c.name);
        if (c.found) {
            EXPECT_NE(app, NULLHANDLE);
            EXPECT_EQ(r.programFile.value_or(""), c.found);
            EXPECT_EQ(r.error, (APIRET)NO_ERROR);
            // The handle returned is the process id, which ties the caller's result to the record.
            EXPECT_EQ(app, static_cast<HAPP>(r.pid));
        } else {
            EXPECT_EQ(app, NULLHANDLE);
            EXPECT_EQ(r.error, (APIRET)ERROR_FILE_NOT_FOUND);
            // A failed start takes no process id, and the reason is also left for WinGetLastError.
            EXPECT_EQ(r.pid, 0u);
            EXPECT_NE(WinGetLastError(NULLHANDLE), 0u);
        }
    }
}

TEST_F(SessionTest, WinStartAppRecordsEveryFieldAndTheCurrentDirectory) {
    // Deliberately not the startup directory given below, so that the record's cwd and the
    // request's directory cannot be mistaken for each other.
    pm::world().currentDirs['C'] = "\\APPS\\TOOLS";
    // An environment block is a run of zero-terminated strings closed by one more zero. The
    // newline is no separator: it belongs to the DOS_DEVICE value, so the block holds two strings
    // and not three.
    char env[] = "DOS_FILES=20\0DOS_DEVICE=C:\\A.SYS\nC:\\B.SYS\0\0";
    PROGDETAILS d;
    std::memset(&d, 0, sizeof d);
    d.Length = PROGDETAILS_SIZE;
    d.progt.progc = PROG_WINDOWEDVDM;
    d.progt.fbVisible = SHE_VISIBLE;
    d.pszTitle = const_cast<char*>("Editor");
    d.pszExecutable = const_cast<char*>("C:\\APPS\\EDIT.EXE");
    // Differs from the " given" passed in the call, so that the record shows which of the two was
    // used.
    d.pszParameters = const_cast<char*>(" installed");
    d.pszStartupDir = const_cast<char*>("C:\\APPS");
    d.pszEnvironment = env;
    d.swpInitial.fl = SWP_ACTIVATE | SWP_MAXIMIZE;
    ASSERT_NE(WinStartApp(NULLHANDLE, &d, " given", nullptr, 0), NULLHANDLE);
    // Copied, not referenced, so that these checks do not depend on the host's list as further
    // programs are started.
    pm::SessionRecord r = Last();
    EXPECT_EQ(r.via, "WinStartApp");
    EXPECT_EQ(r.request.title, "Editor");
    EXPECT_EQ(r.request.parameters, " given");
    EXPECT_EQ(r.request.directory, "C:\\APPS");
    EXPECT_EQ(r.cwd, "C:\\APPS\\TOOLS");
    EXPECT_EQ(r.request.environment,
              (std::vector<std::string>{"DOS_FILES=20", "DOS_DEVICE=C:\\A.SYS\nC:\\B.SYS"}));
    EXPECT_EQ(r.request.category, (ULONG)PROG_WINDOWEDVDM);
    EXPECT_EQ(r.request.state, (ULONG)(SWP_ACTIVATE | SWP_MAXIMIZE));
    EXPECT_EQ(r.request.options, 0u);

    // The installed command line: the details' parameters, whatever the call passes.
    d.pszEnvironment = nullptr;
    ASSERT_NE(WinStartApp(NULLHANDLE, &d, " given", nullptr, SAF_INSTALLEDCMDLINE), NULLHANDLE);
    EXPECT_EQ(Last().request.parameters, " installed");
    EXPECT_EQ(Last().request.options, (ULONG)SAF_INSTALLEDCMDLINE);
    // A null environment is recorded as absent, which is not the same as an empty list of strings.
    EXPECT_FALSE(Last().request.environment.has_value());
    EXPECT_EQ(WinStartApp(NULLHANDLE, nullptr, "", nullptr, 0), NULLHANDLE);
}

TEST_F(SessionTest, WithoutAnExecutableTheDefaultProgramStartsExceptForPm) {
    PROGDETAILS d;
    std::memset(&d, 0, sizeof d);
    d.Length = PROGDETAILS_SIZE;
    // The zeroed details leave pszExecutable null. Each of these categories accepts that, and the
    // record keeps the executable absent instead of naming the program chosen.
    for (ULONG category : {PROG_WINDOWABLEVIO, PROG_FULLSCREEN, PROG_VDM, PROG_WINDOWEDVDM, PROG_DEFAULT}) {
        d.progt.progc = category;
        EXPECT_NE(WinStartApp(NULLHANDLE, &d, "", nullptr, 0), NULLHANDLE) << category;
        EXPECT_FALSE(Last().request.executable.has_value());
    }
    d.progt.progc = PROG_PM;
    EXPECT_EQ(WinStartApp(NULLHANDLE, &d, "", nullptr, 0), NULLHANDLE);
    EXPECT_EQ(Last().error, (APIRET)ERROR_FILE_NOT_FOUND);
}

TEST_F(SessionTest, DosStartSessionRecordsItsStartDataAndGivesTheIds) {
    // The expected state follows from both fields. A foreground start adds SWP_ACTIVATE, minimize
    // wins when maximize is set too, a plain background start has no flags, and an invisible one
    // is only SWP_HIDE, without activation even in the foreground.
    struct Case {
        USHORT fgbg, control;
        ULONG state;
    } cases[] = {
        {SSF_FGBG_FORE, 0, SWP_ACTIVATE},
        {SSF_FGBG_FORE, SSF_CONTROL_MINIMIZE, SWP_ACTIVATE | SWP_MINIMIZE},
        {SSF_FGBG_FORE, SSF_CONTROL_MAXIMIZE, SWP_ACTIVATE | SWP_MAXIMIZE},
        {SSF_FGBG_FORE, SSF_CONTROL_MINIMIZE | SSF_CONTROL_MAXIMIZE, SWP_ACTIVATE | SWP_MINIMIZE},
        {SSF_FGBG_BACK, 0, 0},
        {SSF_FGBG_FORE, SSF_CONTROL_INVISIBLE, SWP_HIDE},
    };
    // Carried across the cases to check that every start gets a higher session id than the one
    // before.
    ULONG lastSession = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        STARTDATA sd;
        std::memset(&sd, 0, sizeof sd);
        sd.Length = STARTDATA_SIZE;
        sd.Related = SSF_RELATED_CHILD;
        sd.FgBg = c.fgbg;
        sd.PgmTitle = const_cast<char*>("Hidden");
        // Given without a path: the current directory is the root, which has no CMD.EXE, so it is
        // found through PATH in C:\OS2.
        sd.PgmName = const_cast<char*>("CMD.EXE");
        sd.PgmInputs = reinterpret_cast<PBYTE>(const_cast<char*>(" /c x"));
        sd.InheritOpt = SSF_INHERTOPT_PARENT;
        sd.SessionType = PROG_WINDOWABLEVIO;
        sd.PgmControl = c.control;
        ULONG sid = 0;
        PID pid = 0;
        ASSERT_EQ(DosStartSession(&sd, &sid, &pid), (APIRET)NO_ERROR);
        const pm::SessionRecord& r = Last();
        EXPECT_EQ(r.via, "DosStartSession");
        EXPECT_EQ(r.pid, pid);
        EXPECT_NE(pid, 0u);
        // The id must be that of the started program and not the caller's own.
        EXPECT_NE(pid, pm::inspect::ownPid());
        EXPECT_GT(sid, lastSession);
        lastSession = sid;
        EXPECT_EQ(r.request.parameters, " /c x");
        EXPECT_EQ(r.request.state, c.state);
        EXPECT_EQ(r.request.related, (ULONG)SSF_RELATED_CHILD);
        EXPECT_EQ(r.request.inheritOpt, (ULONG)SSF_INHERTOPT_PARENT);
        // The control word is kept as passed, next to the state derived from it: minimize with
        // maximize stays both bits here while the state shows only minimize.
        EXPECT_EQ(r.request.control, (ULONG)c.control);
        EXPECT_FALSE(r.request.environment.has_value());
    }
    // A failure names the program in the object buffer, cut to its size.
    STARTDATA sd;
    std::memset(&sd, 0, sizeof sd);
    sd.Length = STARTDATA_SIZE;
    sd.PgmName = const_cast<char*>("C:\\MISSING\\PROGRAM.EXE");
    // One byte longer than the size given to the call. The last '#' is a guard that must survive:
    // seven characters, C:\MISS, and the terminating zero fill the eight bytes.
    char buffer[9];
    std::memset(buffer, '#', sizeof buffer);
    sd.ObjectBuffer = buffer;
    sd.ObjectBuffLen = 8;
    // A value to recognise afterwards: a failed start must leave the caller's id alone. The
    // session id pointer is null in the same call, which is accepted.
    PID pid = 77;
    EXPECT_EQ(DosStartSession(&sd, nullptr, &pid), (APIRET)ERROR_FILE_NOT_FOUND);
    EXPECT_STREQ(buffer, "C:\\MISS");
    EXPECT_EQ(buffer[8], '#');
    EXPECT_EQ(pid, 77u);
    EXPECT_EQ(DosStartSession(nullptr, nullptr, nullptr), (APIRET)ERROR_INVALID_PARAMETER);
}

TEST_F(SessionTest, TheWindowAppearsAfterItsDelayFirstWithoutASize) {
    // As the checks below show, the window comes after 100 ms without a size, and grows to 300 by
    // 200 another 50 ms later.
    sessions.setWindowPlan({100, 300, 200, 50});
    HAPP app = Start("CMD.EXE", "", SWP_ACTIVATE, "Command Line");
    ASSERT_NE(app, NULLHANDLE);
    PID pid = Last().pid;
    SWCNTRL e;
    EXPECT_FALSE(EntryOf(pid, e)) << "no window before its delay";
    // The clock is stepped to each side of the limit: nothing at 99 ms, the window at 100.
    DosSleep(99);
    EXPECT_FALSE(EntryOf(pid, e));
    DosSleep(1);
    ASSERT_TRUE(EntryOf(pid, e));
    EXPECT_STREQ(e.szSwtitle, "Command Line");
    EXPECT_EQ(e.idSession, Last().sessionId);
    EXPECT_EQ(e.bProgType, (ULONG)PROG_WINDOWABLEVIO);
    EXPECT_EQ(e.uchVisibility, (ULONG)SWL_VISIBLE);
    SWP swp;
    WinQueryWindowPos(e.hwnd, &swp);
    EXPECT_EQ(swp.cx, 0);
    EXPECT_EQ(swp.cy, 0);
    EXPECT_TRUE(WinIsWindowVisible(e.hwnd));
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), e.hwnd) << "a start with SWP_ACTIVATE is activated";
    // Sets the clock forward directly, without a sleep, to 49 ms after the window appeared. The
    // DosSleep(1) further down completes the 50 ms, and only then is the size there.
    pm::headlessHost().setNowMs(pm::headlessHost().nowMs() + 49);
    WinQueryWindowPos(e.hwnd, &swp);
    EXPECT_EQ(swp.cx, 0);
    DosSleep(1);
    WinQueryWindowPos(e.hwnd, &swp);
    EXPECT_EQ(swp.cx, 300);
    EXPECT_EQ(swp.cy, 200);
}

TEST_F(SessionTest, AHiddenStartGetsAHiddenWindowWithAnInvisibleEntry) {
    // Remembered so that the test can show that a hidden start leaves the active window as it was.
    HWND before = WinQueryActiveWindow(HWND_DESKTOP);
    ASSERT_NE(Start("CMD.EXE", "", SWP_HIDE, ""), NULLHANDLE);
    SWCNTRL e;
    ASSERT_TRUE(EntryOf(Last().pid, e)) << "no delay: the window is there at once";
    EXPECT_STREQ(e.szSwtitle, "CMD.EXE") << "without a title the program's name";
    EXPECT_EQ(e.uchVisibility, (ULONG)SWL_INVISIBLE);
    EXPECT_FALSE(WinIsWindowVisible(e.hwnd));
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), before);
    // DosSelectSession brings it forward by its session id.
    EXPECT_EQ(DosSelectSession(Last().sessionId), (APIRET)NO_ERROR);
    // Selecting a session also shows its window if it was hidden.
    EXPECT_TRUE(WinIsWindowVisible(e.hwnd));
    // In OS/2 a session id of 0 means the caller's own session, so this succeeds without naming a
    // started program.
    EXPECT_EQ(DosSelectSession(0), (APIRET)NO_ERROR);
    EXPECT_EQ(DosSelectSession(9999), (APIRET)ERROR_SMG_SESSION_NOT_FOUND);
    // The process can be ended like any other.
    EXPECT_EQ(DosKillProcess(DKP_PROCESS, Last().pid), (APIRET)NO_ERROR);
    // Ending the process takes its window with it, so the handle stops being valid.
    EXPECT_FALSE(WinIsWindow(NULLHANDLE, e.hwnd));
}

TEST_F(SessionTest, StartedProgramsNeverTakeTheIdOfAnotherProgram) {
    pm::AppWindow app;
    app.title = "Other";
    // A program opened directly on the host, not through a start, already holds this id; later
    // starts have to avoid it as well as each other's.
    app.pid = 4000;
    pm::headlessHost().openApp(app);
    ASSERT_NE(Start("CMD.EXE"), NULLHANDLE);
    // Kept by value, because Last() names another record after the second start.
    PID first = Last().pid;
    ASSERT_NE(Start("CMD.EXE"), NULLHANDLE);
    EXPECT_NE(first, 4000u);
    EXPECT_NE(Last().pid, first);
    EXPECT_NE(Last().pid, 4000u);
}

TEST_F(SessionTest, AppTypesAreWhatTheMachineWasToldOrAnError) {
    // Registered in lower case and asked for in upper case below: the lookup does not depend on
    // case.
    sessions.setAppType("c:\\apps\\edit.exe", FAPPTYP_WINDOWCOMPAT);
    sessions.setAppType("C:\\OS2\\PLAYFILE.CMD", FAPPTYP_NOTWINDOWCOMPAT);
    sessions.setAppType("C:\\GONE.EXE", FAPPTYP_DOS);
    const struct {
        const char* name;
        APIRET rc;
        ULONG type;
    } cases[] = {
        {"C:\\APPS\\EDIT.EXE", NO_ERROR, FAPPTYP_WINDOWCOMPAT},
        {"PLAYFILE.CMD", NO_ERROR, FAPPTYP_NOTWINDOWCOMPAT},  // found along the PATH
        {"C:\\GONE.EXE", NO_ERROR, FAPPTYP_DOS},              // told, even without a file
        {"C:\\HERE.EXE", ERROR_BAD_EXE_FORMAT, 12345},        // a file of no known type
        {"C:\\NONE.EXE", ERROR_FILE_NOT_FOUND, 12345},
    };
    for (const auto& c : cases) {
        // Set anew for each case, so that a failed query can be seen to leave the caller's
        // variable unchanged.
        ULONG type = 12345;
        EXPECT_EQ(DosQueryAppType(c.name, &type), c.rc) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
    }
    EXPECT_EQ(DosQueryAppType(nullptr, nullptr), (APIRET)ERROR_INVALID_PARAMETER);
}

TEST_F(SessionTest, ObjectsAreFoundCreatedAndOpenedAsTheMachineAllows) {
    // Going by the checks below, the first flag says that the object exists and the second that it
    // may be created. Games is there already, New can be made, and Other was never mentioned, so
    // it can be neither found nor created.
    sessions.setObject("C:\\DESKTOP\\Games", true, false);
    sessions.setObject("C:\\DESKTOP\\New", false, true);
    HOBJECT games = WinQueryObject("c:\\desktop\\GAMES");
    ASSERT_NE(games, NULLHANDLE);
    EXPECT_EQ(WinQueryObject("C:\\DESKTOP\\New"), NULLHANDLE);
    EXPECT_EQ(WinQueryObject("C:\\DESKTOP\\Other"), NULLHANDLE);
    EXPECT_TRUE(WinSetObjectData(games, "OPEN=DEFAULT"));
    EXPECT_EQ(Last().via, "WinSetObjectData");
    // The record gives the path as the machine was told it, not in the mixed case used for the
    // query.
    EXPECT_EQ(Last().objectPath.value_or(""), "C:\\DESKTOP\\Games");
    EXPECT_EQ(Last().setup.value_or(""), "OPEN=DEFAULT");
    // A handle that no query or creation returned is refused.
    EXPECT_FALSE(WinSetObjectData(0x7777, "OPEN=DEFAULT"));

    HOBJECT made = WinCreateObject("WPProgram", "New", "OPEN=SETTINGS", "C:\\DESKTOP", CO_UPDATEIFEXISTS);
    ASSERT_NE(made, NULLHANDLE);
    // The object's path is the location, a backslash and the title, so C:\DESKTOP and New are
    // found again as C:\DESKTOP\NEW, regardless of case.
    EXPECT_EQ(WinQueryObject("C:\\DESKTOP\\NEW"), made) << "a created object is there afterwards";
    EXPECT_EQ(Last().via, "WinCreateObject");
    EXPECT_EQ(Last().className.value_or(""), "WPProgram");
    EXPECT_EQ(Last().request.title, "New");
    EXPECT_EQ(Last().request.directory, "C:\\DESKTOP");
    EXPECT_EQ(Last().objectPath.value_or(""), "C:\\DESKTOP\\New");
    EXPECT_EQ(Last().error, (APIRET)NO_ERROR);
    // For an object that exists, CO_UPDATEIFEXISTS gives back the handle already known, while
    // CO_FAILIFEXISTS in the next call gives none.
    EXPECT_EQ(WinCreateObject("WPProgram", "Games", "", "C:\\DESKTOP", CO_UPDATEIFEXISTS), games);
    EXPECT_EQ(WinCreateObject("WPProgram", "Games", "", "C:\\DESKTOP", CO_FAILIFEXISTS), NULLHANDLE);
    EXPECT_EQ(WinCreateObject("WPProgram", "Other", "OPEN=DEFAULT", "C:\\DESKTOP", CO_UPDATEIFEXISTS), NULLHANDLE);
    EXPECT_NE(Last().error, (APIRET)NO_ERROR);
}
