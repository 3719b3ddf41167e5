// doscalls_tests.cpp: system information, environment, modules, processes and the C runtime's clock.
#include <gtest/gtest.h>

#include <cstring>

#include "hosts/headless/headless_host.h"
#include "pm/inspect.h"
#include "pm/os2.h"
#include "pm/world.h"
#include "testing/testing.h"

namespace {

// The two entries add different amounts, so the total shows which of them ran: 1 after the ordinal
// call, 11 after the named one, 12 after the ordinal again.
int calls = 0;
void entry11() { ++calls; }
void entryNamed() { calls += 10; }

// Fixture that registers one module with an entry known only by ordinal 11 and another known only
// by name, and sets the shared call counter back to zero for each test.
class DosTest : public pm::testing::LayerTest {
protected:
    void SetUp() override {
        pm::ModuleExports e;
        e.byOrdinal[11] = entry11;
        e.byName["SPL32QMINITIALIZE"] = entryNamed;
        // Registered in lower case without an extension, while the tests load it as "PMVDMP" and
        // "pmvdmp.dll": both spellings must lead to this module.
        pm::registerModule("pmvdmp", e);
        calls = 0;
    }
};

}  // namespace

TEST_F(DosTest, SysInfoReportsVersionAndTheHostClock) {
    pm::world().osMajor = 20;
    pm::world().osMinor = 30;
    pm::headlessHost().setNowMs(123456);
    ULONG v[4] = {0, 0, 0, 0};
    // The query fills one ULONG for each index in the range, both ends included. The major version
    // lands in v[0] and the millisecond count in v[3].
    ASSERT_EQ(DosQuerySysInfo(QSV_VERSION_MAJOR, QSV_MS_COUNT, v, sizeof v), (APIRET)NO_ERROR);
    EXPECT_EQ(v[0], 20u);
    EXPECT_EQ(v[1], 30u);
    EXPECT_EQ(v[3], 123456u);
    ULONG one = 0;
    // Two values need eight bytes but the buffer has four, so the call must report overflow. The
    // next call fails because its range runs backwards.
    EXPECT_EQ(DosQuerySysInfo(QSV_VERSION_MAJOR, QSV_VERSION_MINOR, &one, sizeof one), (APIRET)ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(DosQuerySysInfo(QSV_VERSION_MINOR, QSV_VERSION_MAJOR, &one, sizeof one), (APIRET)ERROR_INVALID_PARAMETER);
    DosSleep(500);
    ASSERT_EQ(DosQuerySysInfo(QSV_MS_COUNT, QSV_MS_COUNT, &one, sizeof one), (APIRET)NO_ERROR);
    EXPECT_EQ(one, 123956u);  // the program's sleep moves the virtual clock
}

TEST_F(DosTest, ScanEnvFindsExactNames) {
    std::string value = "C:\\OS2\\PMSHELL.EXE";
    pm::setEnv("RUNWORKPLACE", &value);
    PCSZ got = nullptr;
    ASSERT_EQ(DosScanEnv("RUNWORKPLACE", &got), (APIRET)NO_ERROR);
    EXPECT_STREQ(got, "C:\\OS2\\PMSHELL.EXE");
    EXPECT_EQ(DosScanEnv("runworkplace", &got), (APIRET)ERROR_ENVVAR_NOT_FOUND);
    // A null value removes the variable, so the same lookup now fails.
    pm::setEnv("RUNWORKPLACE", nullptr);
    EXPECT_EQ(DosScanEnv("RUNWORKPLACE", &got), (APIRET)ERROR_ENVVAR_NOT_FOUND);
}

TEST_F(DosTest, ModulesLoadAndGiveEntriesByOrdinalAndByName) {
    HMODULE h = 0;
    char failed[16] = "";
    ASSERT_EQ(DosLoadModule(failed, sizeof failed, "PMVDMP", &h), (APIRET)NO_ERROR);
    EXPECT_NE(h, 0u);
    PFN fn = nullptr;
    ASSERT_EQ(DosQueryProcAddr(h, 11, nullptr, &fn), (APIRET)NO_ERROR);
    // PFN is a generic function pointer, so it is cast back to the entry's real type before the
    // call.
    reinterpret_cast<void (*)()>(fn)();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(DosQueryProcAddr(h, 12, nullptr, &fn), (APIRET)ERROR_INVALID_ORDINAL);
    // fn still held entry11 from the query before, so this shows that a failed query clears the
    // result.
    EXPECT_EQ(fn, nullptr);
    // Ordinal 0 means that the entry is looked up by its name.
    ASSERT_EQ(DosQueryProcAddr(h, 0, "SPL32QMINITIALIZE", &fn), (APIRET)NO_ERROR);
    reinterpret_cast<void (*)()>(fn)();
    EXPECT_EQ(calls, 11);
    EXPECT_EQ(DosQueryProcAddr(h, 0, "NOSUCH", &fn), (APIRET)ERROR_PROC_NOT_FOUND);
    // A non-zero ordinal names the entry; the name is then ignored.
    fn = nullptr;
    ASSERT_EQ(DosQueryProcAddr(h, 11, "NOSUCH", &fn), (APIRET)NO_ERROR);
    reinterpret_cast<void (*)()>(fn)();
    EXPECT_EQ(calls, 12);
    // A valid name does not rescue a missing ordinal.
    EXPECT_EQ(DosQueryProcAddr(h, 12, "SPL32QMINITIALIZE", &fn), (APIRET)ERROR_INVALID_ORDINAL);
    HMODULE again = 0;
    // A second load returns the same handle and counts as another use. Two loads therefore allow
    // two successful frees, and the third finds the handle invalid.
    ASSERT_EQ(DosLoadModule(failed, sizeof failed, "pmvdmp.dll", &again), (APIRET)NO_ERROR);
    EXPECT_EQ(again, h);
    EXPECT_EQ(DosFreeModule(h), (APIRET)NO_ERROR);
    EXPECT_EQ(DosFreeModule(h), (APIRET)NO_ERROR);
    EXPECT_EQ(DosFreeModule(h), (APIRET)ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosQueryProcAddr(h, 11, nullptr, &fn), (APIRET)ERROR_INVALID_HANDLE);
}

TEST_F(DosTest, AnAbsentModuleFailsWithItsNameInTheCallersBuffer) {
    // The module is still registered, but marking it absent here must make loading fail until the
    // mark is set back to true.
    pm::world().modulePresent["PMVDMP"] = false;
    HMODULE h = 0;
    char failed[512];
    std::memset(failed, '#', sizeof failed);
    EXPECT_EQ(DosLoadModule(failed, sizeof failed, "PMVDMP", &h), (APIRET)ERROR_MOD_NOT_FOUND);
    EXPECT_STREQ(failed, "PMVDMP");
    char small[5];
    std::memset(small, '#', sizeof small);
    char canary = '#';
    // The call is told of four bytes although the array has five. The result is "NOS" and a zero,
    // and the fifth byte must keep its '#'.
    EXPECT_EQ(DosLoadModule(small, 4, "NOSUCHMODULE", &h), (APIRET)ERROR_MOD_NOT_FOUND);
    EXPECT_STREQ(small, "NOS");  // cut to the buffer, terminated inside it
    EXPECT_EQ(small[4], canary);
    pm::world().modulePresent["PMVDMP"] = true;
    EXPECT_EQ(DosLoadModule(failed, sizeof failed, "PMVDMP", &h), (APIRET)NO_ERROR);
}

TEST_F(DosTest, KillProcessEndsAnotherProgram) {
    pm::AppWindow app;
    app.title = "Editor";
    app.pid = 321;
    HWND h = pm::headlessHost().openApp(app);
    ASSERT_NE(h, 0u);
    // No program has process id 999, so nothing is ended. Killing 321 then removes both its window
    // and its switch list entry, and a second kill no longer finds the process.
    EXPECT_EQ(DosKillProcess(DKP_PROCESS, 999), (APIRET)ERROR_INVALID_PROCID);
    EXPECT_EQ(DosKillProcess(DKP_PROCESS, 321), (APIRET)NO_ERROR);
    EXPECT_FALSE(WinIsWindow(1, h));
    EXPECT_EQ(WinQuerySwitchList(1, nullptr, 0), 0u);
    EXPECT_EQ(DosKillProcess(DKP_PROCESS, 321), (APIRET)ERROR_INVALID_PROCID);
}

// DosExit leaves by throwing pm::ProcessExit with the exit status, which lets the test catch it
// and carry on. FAIL is reached only if the call returns normally.
TEST_F(DosTest, ExitEndsTheProcessThroughTheHost) {
    try {
        DosExit(EXIT_PROCESS, 5);
        FAIL() << "DosExit returned";
    } catch (const pm::ProcessExit& e) {
        EXPECT_EQ(e.status, 5);
    }
}

TEST_F(DosTest, LocalTimeIsTheClockReadAsCalendarTime) {
    // The clock counts milliseconds and time() whole seconds, so 789296700000 becomes 789296700.
    pm::headlessHost().setNowMs(789296700000LL);  // 1995-01-05 09:05:00
    crt::tzset();
    time_t now = crt::time(nullptr);
    EXPECT_EQ(now, 789296700);
    struct tm* tm = crt::localtime(&now);
    ASSERT_NE(tm, nullptr);
    // tm_year counts from 1900, so 1995 is 95.
    EXPECT_EQ(tm->tm_year, 95);
    EXPECT_EQ(tm->tm_hour, 9);
    char buf[64];
    ASSERT_GT(crt::strftime(buf, sizeof buf, "%a %d %b %Y %H:%M", tm), 0u);
    EXPECT_STREQ(buf, "Thu 05 Jan 1995 09:05");
    // "Thursday" needs nine bytes with its zero and only four are offered, so strftime returns 0.
    // What buf holds afterwards is not checked.
    EXPECT_EQ(crt::strftime(buf, 4, "%A", tm), 0u);  // too small: nothing, as the C one does
}
