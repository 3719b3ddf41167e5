// children_test.cpp: command lines split as the platform's C runtime splits them, host commands
// along the PATH, and processes spawned without a shell and reaped without blocking.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include "hosts/system/children.h"
#include "pm/hosts/system/system_test_support.h"

using namespace systemtest;
using pm::system::splitArguments;

TEST(SplitArguments, BlanksSeparateQuotesGroupAndABackslashEscapesOnlyAQuote) {
    const struct {
        const char* line;
        std::vector<std::string> args;
    } cases[] = {
        {"", {}},
        {" ", {}},
        {" \t a  b\tc \t", {"a", "b", "c"}},
        {"\"a b\" c", {"a b", "c"}},
        {"a\"b c\"d", {"ab cd"}},                   // a quoted part inside an argument
        {"\"\"", {""}},                             // an empty argument
        {"a \"\" b", {"a", "", "b"}},
        {"a\"\"b", {"ab"}},
        {"\"open to the end", {"open to the end"}},  // a quote left open
        {"\"", {""}},
        {"\\\"a\\\"", {"\"a\""}},                   // \" is a quote
        {"\"say \\\"hi\\\"\"", {"say \"hi\""}},
        {"a\\\\\"b c\"", {"a\\b c"}},               // 2n backslashes: n, and the quote groups
        {"a\\\\\\\"b", {"a\\\"b"}},                 // 2n+1: n, and a literal quote
        {"C:\\DIR\\ x\\y \\\\server", {"C:\\DIR\\", "x\\y", "\\\\server"}},  // other backslashes stay
        {"\"C:\\Program Files\\\\\" next", {"C:\\Program Files\\", "next"}},
        // Nothing else is special: no shell reads these.
        {"; rm -rf x", {";", "rm", "-rf", "x"}},
        {"$(touch x) `id` *.txt ~ a|b>c&d 'q r'", {"$(touch", "x)", "`id`", "*.txt", "~", "a|b>c&d", "'q", "r'"}},
    };
    for (const auto& c : cases) EXPECT_EQ(splitArguments(c.line), c.args) << "[" << c.line << "]";
}

TEST(FindHostCommand, OnlyExecutableFilesCountAndOnlyAbsolutePathEntriesAreSearched) {
    TempDir t;
    WriteFile(t.path / "bin" / "tool", "#!/bin/sh\n", fs::perms::owner_all);
    WriteFile(t.path / "bin" / "plain", "text\n");
    WriteFile(t.path / "here" / "local", "#!/bin/sh\n", fs::perms::owner_all);
    fs::create_directories(t.path / "bin" / "dir");
    ScopedEnv env;
    fs::path before = fs::current_path();
    fs::current_path(t.path);
    std::string bin = (t.path / "bin").string();
    env.set("PATH", "here::relative:" + bin + "/");
    EXPECT_EQ(pm::system::findHostCommand("tool").value_or(""), bin + "/tool");
    EXPECT_FALSE(pm::system::findHostCommand("local").has_value());  // "here" is relative
    EXPECT_FALSE(pm::system::findHostCommand("plain").has_value());  // not executable
    EXPECT_FALSE(pm::system::findHostCommand("dir").has_value());
    EXPECT_FALSE(pm::system::findHostCommand("").has_value());
    EXPECT_EQ(pm::system::findHostCommand(bin + "/tool").value_or(""), bin + "/tool");
    EXPECT_FALSE(pm::system::findHostCommand(bin + "/plain").has_value());
    fs::current_path(before);
}

TEST(SpawnProcess, RunsTheFileInItsDirectoryWithTheEntriesAddedToTheEnvironment) {
    TempDir t;
    fs::create_directories(t.path / "work");
    ScopedEnv env;
    env.set("ARGDUMP_OUT", (t.path / "report").string());
    env.set("ARGDUMP_ENV", "PELORUS_KEPT,PELORUS_ADDED,PELORUS_CHANGED");
    env.set("PELORUS_KEPT", "kept");
    env.set("PELORUS_CHANGED", "old");
    env.set("ARGDUMP_EXIT", "7");
    pm::system::SpawnRequest r;
    r.file = ARGDUMP_BIN;
    r.argv = {"dump", "one", "two words"};
    r.directory = (t.path / "work").string();
    r.environment = {"PELORUS_ADDED=new", "PELORUS_CHANGED=new=value", "=no name", "no equals"};
    pid_t pid = 0;
    int status = -1;
    bool ended = false;
    ASSERT_EQ(pm::system::spawnProcess(r, pid, [&](pid_t p, int st) {
        EXPECT_EQ(p, pid);
        status = st;
        ended = true;
    }), 0);
    ASSERT_TRUE(WaitForChildren([&] { return ended; }));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);
    json report = ReadReport(t.path / "report");
    ASSERT_TRUE(report.is_object());
    EXPECT_EQ(report["argv"], json({"dump", "one", "two words"}));
    EXPECT_EQ(report["cwd"], (t.path / "work").string());
    EXPECT_EQ(report["env"], json({{"PELORUS_KEPT", "kept"}, {"PELORUS_ADDED", "new"}, {"PELORUS_CHANGED", "new=value"}}));
    EXPECT_EQ(report["ppid"], ::getpid());  // our own child: no shell in between
}

TEST(SpawnProcess, AFailedStartLeavesNoChildAndSaysWhy) {
    TempDir t;
    WriteFile(t.path / "plain", "no program\n");
    size_t before = pm::system::watchedChildren();
    pm::system::SpawnRequest r;
    pid_t pid = 0;
    r.file = (t.path / "missing").string();
    r.argv = {r.file};
    EXPECT_EQ(pm::system::spawnProcess(r, pid), ENOENT);
    r.file = (t.path / "plain").string();
    r.argv = {r.file};
    EXPECT_EQ(pm::system::spawnProcess(r, pid), EACCES);
    r.file = ARGDUMP_BIN;
    r.argv = {r.file};
    r.directory = (t.path / "no such directory").string();
    EXPECT_EQ(pm::system::spawnProcess(r, pid), ENOENT);
    EXPECT_EQ(pm::system::watchedChildren(), before);
}

TEST(SpawnProcess, ReapingNeverBlocksAndAChildInASessionOfItsOwnCanBeEndedBySignal) {
    auto sleepCommand = pm::system::findHostCommand("sleep");
    ASSERT_TRUE(sleepCommand.has_value());
    pm::system::SpawnRequest r;
    r.file = *sleepCommand;
    r.argv = {"sleep", "600"};
    pid_t pid = 0;
    std::optional<int> status;
    ASSERT_EQ(pm::system::spawnProcess(r, pid, [&](pid_t, int st) { status = st; }), 0);
    // Ended however the test goes, so that no sleeper outlives it (once reaped, its id may be
    // another process's: then it is left alone).
    struct Ender {
        pid_t pid;
        const std::optional<int>& reaped;
        ~Ender() {
            if (!reaped) ::kill(pid, SIGKILL);
        }
    } ender{pid, status};
    // Still running: nothing to reap, and reaping comes back at once.
    EXPECT_EQ(pm::system::reapChildren(), 0);
    EXPECT_FALSE(status.has_value());
    EXPECT_EQ(::getsid(pid), pid);
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    ASSERT_TRUE(WaitForChildren([&] { return status.has_value(); }));
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM);
    EXPECT_EQ(ProcessState(pid), 0);  // reaped: no zombie left
}
