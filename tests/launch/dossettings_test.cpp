// dossettings_test.cpp: DOS settings files: how lines become the settings block, and how the
// block the system's editor returns is written back.
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "launch/dossettings.h"
#include "resources/ids.h"
#include "shell/shell_fixture.h"

namespace shelltest {
namespace {

// What the stand-in for the system's editor saw and what it hands back.
struct EditorScript {
    // The counts and the seen values are filled in by ScriptedEditor; returnNull, data, length and
    // mode are the test's orders to it.
    int calls = 0;
    HWND owner = 0, owner2 = 0;
    std::string blockSeen;  // the block up to its final empty string
    ULONG sizeSeen = 0;
    // A length of 0xFFFF before the call lets a test tell a zero that was really passed in from a
    // field nobody set.
    USHORT lengthSeen = 0xFFFF, modeSeen = 0;
    bool returnNull = false;
    std::string data;  // copied into the caller's block
    USHORT length = 0;
    USHORT mode = 0;
};
EditorScript editorScript;

// Looks for a NUL that is the first byte or follows another NUL, then drops the last entry's own
// terminator. For "A=1\0\0" the scan stops at index 4 and the first 3 characters are returned; a
// block that starts with NUL gives an empty string.
std::string BlockText(const char* block, size_t size) {
    size_t end = 0;
    while (end + 1 < size && !(block[end] == '\0' && (end == 0 || block[end - 1] == '\0'))) ++end;
    return std::string(block, end == 0 ? 0 : end - 1);
}

// Records all inputs before it writes any output, because block, length and mode are each used in
// both directions. The mode is set even when null is returned, whereas the length and the block
// are then left alone.
PVOID ScriptedEditor(HWND owner, HWND owner2, PVOID block, ULONG size, USHORT* length, USHORT* mode) {
    EditorScript& e = editorScript;
    ++e.calls;
    e.owner = owner;
    e.owner2 = owner2;
    e.blockSeen = BlockText(static_cast<const char*>(block), size);
    e.sizeSeen = size;
    e.lengthSeen = *length;
    e.modeSeen = *mode;
    *mode = e.mode;
    if (e.returnNull) return nullptr;
    // The copy is cut at the caller's size, and bytes after the data keep what the caller had
    // there, so only the length tells where the result ends.
    std::memcpy(block, e.data.data(), std::min<size_t>(e.data.size(), size));
    *length = e.length;
    return block;
}

class DosSettingsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Half past the hour: no chime comes due while a test runs.
        pm::headlessHost().setNowMs((int64_t{794998800} + 1800) * 1000);
        // The global outlives each test, so it is put back to its defaults here; otherwise calls
        // and returnNull would leak into the next one.
        editorScript = EditorScript{};
        pm::ModuleExports vdm;
        // The table holds functions of one general type, so whoever calls this entry has to cast
        // it back to exactly ScriptedEditor's signature.
        vdm.byOrdinal[DOSSETTINGS_EDITOR_ORDINAL] = reinterpret_cast<void (*)()>(&ScriptedEditor);
        pm::registerModule("PMVDMP", vdm);
    }

    std::string Read(const std::string& fileText) {
        WriteFile("C:\\SET.TXT", fileText);
        char block[SETTINGS_BLOCK_SIZE];
        // Filling the block with a non-zero byte first makes any byte that ReadDosSettings fails
        // to clear visible in the returned string.
        std::memset(block, 0x55, sizeof block);
        EXPECT_TRUE(ReadDosSettings("C:\\SET.TXT", block));
        EXPECT_EQ(block[SETTINGS_BLOCK_SIZE - 1], '\0');
        // The whole block is returned, NULs included, so that a test can also look at what lies
        // behind the last entry.
        return std::string(block, sizeof block);
    }
    // The block's entries up to its final empty string.
    static std::vector<std::string> Entries(const std::string& block) {
        std::vector<std::string> out;
        // Stops at the first empty string. The block must end in a NUL: with none left to find,
        // pos would wrap round to 0 and the loop would not end.
        for (size_t pos = 0; pos < block.size() && block[pos] != '\0';) {
            size_t end = block.find('\0', pos);
            out.push_back(block.substr(pos, end - pos));
            pos = end + 1;
        }
        return out;
    }
    // By default the length is the data's full size with its closing NULs; a smaller one makes the
    // editor claim less than it copied. returnNull is not touched, so a test sets it separately.
    void EditorReturns(const std::string& data, USHORT mode, size_t length = std::string::npos) {
        editorScript.data = data;
        editorScript.length = static_cast<USHORT>(length == std::string::npos ? data.size() : length);
        editorScript.mode = mode;
    }
};

// Values of neighbouring lines with the same name are joined by a line feed, so an empty value
// still adds its separator: 1, nothing and 3 become "1\n\n3". A line without = or starting with a
// tab gives no entry, and a NUL or a byte from 0x80 up ends its line early.
TEST_F(DosSettingsTest, LinesBecomeEntriesAndNeighboursOfOneNameJoin) {
    const struct {
        const char* name;
        std::string file;
        std::vector<std::string> entries;
    } cases[] = {
        {"a list", "DOS_FILES=20\r\nDOS_DEVICE=C:\\A.SYS\r\nDOS_DEVICE=C:\\B.SYS\r\nDOS_HIGH=1",
         {"DOS_FILES=20", "DOS_DEVICE=C:\\A.SYS\nC:\\B.SYS", "DOS_HIGH=1"}},
        {"apart", "A=1\nB=2\nA=3\n", {"A=1", "B=2", "A=3"}},
        {"names by case", "a=1\nA=2", {"a=1", "A=2"}},
        {"skipped", "NOEQUALS\n\n\tA=1\n  \nB=2", {"B=2"}},
        {"high byte", "A=caf\xe9s\nB=\x80x\nC=1", {"A=caf", "B=", "C=1"}},
        {"a NUL", std::string("A=1\0rest=2\nB=2", 14), {"A=1", "B=2"}},
        {"an empty value joins", "A=1\nA=\nA=3", {"A=1\n\n3"}},
        {"a value holding =", "A=x=y\nA=z", {"A=x=y\nz"}},
        {"nothing", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string block = Read(c.file);
        EXPECT_EQ(Entries(block), c.entries);
    }
}

// "N=" and 509 characters make exactly 511, the longest line that counts.
TEST_F(DosSettingsTest, OnlyTheFirst511CharactersOfALineCount) {
    // The rest of a long line is neither part of it nor a line of its own.
    std::string longValue(600, 'v');
    // The surplus starts with = so that it would show up as an extra or longer entry if it were
    // read as a line or kept.
    std::string file = "N=" + longValue.substr(0, 509) + "=TAIL\nB=2\n";
    auto entries = Entries(Read(file));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], "N=" + longValue.substr(0, 509));
    EXPECT_EQ(entries[1], "B=2");
    // Exactly 511 characters and the line end: the next line is read as usual.
    entries = Entries(Read("N=" + longValue.substr(0, 509) + "\nB=2"));
    // Here the limit and the line end fall together. Skipping to the next line end whenever 511
    // characters were read would swallow "B=2".
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1], "B=2");
}

TEST_F(DosSettingsTest, ASettingThatDoesNotFitTheBlockIsLeftOutWhole) {
    // 80 settings of 50 bytes fill 4000 of the 4095 bytes entries may use; a list whose second
    // value would pass the end is left out with its first, a short one after it still fits.
    std::string file;
    std::vector<std::string> expected;
    for (int i = 0; i < 80; ++i) {
        char line[64];
        // Name, = and value take 4 + 45 = 49 characters, and the terminating NUL makes 50.
        std::snprintf(line, sizeof line, "K%02d=%s", i, std::string(45, 'a' + i % 26).c_str());
        file += line;
        file += "\r\n";
        expected.push_back(line);
    }
    // At 4000 bytes the first BIG alone would need 65 and fit, but joining the second adds 61 and
    // gives 4126, over 4095. The third would fit too, yet it belongs to the same list and goes
    // with it. Z=1 then takes 4 bytes.
    file += "BIG=" + std::string(60, 'x') + "\r\nBIG=" + std::string(60, 'y') + "\r\nBIG=z\r\nZ=1\r\n";
    // Needs 106 bytes after the 4004 in use, so it is left out as well, this time as a single
    // value.
    file += "LAST=" + std::string(100, 'q') + "\r\n";
    expected.push_back("Z=1");
    std::string block = Read(file);
    EXPECT_EQ(Entries(block), expected);
    size_t used = 0;
    // Each entry costs its length plus one NUL, so `used` is the offset of the final empty string.
    for (auto& e : Entries(block)) used += e.size() + 1;
    EXPECT_LE(used, SETTINGS_BLOCK_SIZE - 1);
    EXPECT_EQ(block.find_first_not_of('\0', used), std::string::npos) << "nothing after the final empty string";
}

TEST_F(DosSettingsTest, AMissingFileIsReportedAndLeavesTheBlockEmpty) {
    char block[SETTINGS_BLOCK_SIZE];
    std::memset(block, 0x55, sizeof block);
    EXPECT_FALSE(ReadDosSettings("C:\\NONE.TXT", block));
    // The comparison covers the full size, so the block is cleared even on failure and reads as an
    // empty list of settings.
    EXPECT_EQ(std::string(block, sizeof block), std::string(sizeof block, '\0'));
}

TEST_F(DosSettingsTest, TheEditorGetsTheFileAndItsResultIsWrittenAsLines) {
    ASSERT_TRUE(Start());
    WriteFile("C:\\SET.TXT", "DOS_FILES=20\r\nDOS_DEVICE=C:\\A.SYS\r\nDOS_DEVICE=C:\\B.SYS\r\n");
    // The explicit size keeps the embedded NULs, which would otherwise end the string at the first
    // entry. It has to be counted again whenever the text changes.
    EditorReturns(std::string("DOS_FILES=30\0DOS_DEVICE=C:\\A.SYS\nC:\\B.SYS\nC:\\C.SYS\0\0", 52), DOSSETTINGS_ENHANCED);
    // The result is the mode the editor chose, not the one passed in.
    EXPECT_EQ(EditDosSettings("C:\\SET.TXT", DOSSETTINGS_STANDARD), DOSSETTINGS_ENHANCED);
    EXPECT_EQ(editorScript.calls, 1);
    EXPECT_EQ(editorScript.owner, hwndBarFrame);
    EXPECT_EQ(editorScript.owner2, hwndBarFrame);
    EXPECT_EQ(editorScript.blockSeen, std::string("DOS_FILES=20\0DOS_DEVICE=C:\\A.SYS\nC:\\B.SYS", 41));
    EXPECT_EQ(editorScript.sizeSeen, SETTINGS_BLOCK_SIZE);
    // The length goes in as zero, so any other value afterwards comes from the editor.
    EXPECT_EQ(editorScript.lengthSeen, 0);
    EXPECT_EQ(editorScript.modeSeen, DOSSETTINGS_STANDARD);
    // Each value on a line of its own, CR LF between lines and none after the last.
    EXPECT_EQ(ReadFile("C:\\SET.TXT").value_or("(none)"),
              "DOS_FILES=30\r\nDOS_DEVICE=C:\\A.SYS\r\nDOS_DEVICE=C:\\B.SYS\r\nDOS_DEVICE=C:\\C.SYS");
    EXPECT_TRUE(MessageBoxes().empty());
}

// Pieces are divided by line feeds and NULs. One with = sets the current name, one without takes
// the name before it: after "y=z", "w" is written as "y=w". With no name yet the piece is dropped.
// The length, not an empty string, ends the data: 7 bytes of "A=1\0B=22222" leave "B=2".
TEST_F(DosSettingsTest, WritingRulesForThePiecesTheEditorReturns) {
    ASSERT_TRUE(Start());
    const struct {
        const char* name;
        std::string data;
        size_t length;  // npos: the data's size
        const char* file;
    } cases[] = {
        {"a value holding =", std::string("DEV=x\ny=z\nw\0\0", 14), std::string::npos, "DEV=x\r\ny=z\r\ny=w"},
        {"a first piece without =", std::string("novalue\nA=1\nB\0\0", 16), std::string::npos, "A=1\r\nA=B"},
        {"NULs between strings", std::string("A=1\0\0\0B=2\0\0", 11), std::string::npos, "A=1\r\nB=2"},
        {"cut at the length", std::string("A=1\0B=22222\0\0", 13), 7, "A=1\r\nB=2"},
        {"an empty piece", std::string("A=1\n\0\0", 6), std::string::npos, "A=1\r\nA="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditorReturns(c.data, DOSSETTINGS_STANDARD, c.length);
        // The test creates no such file, so the first case also shows that a missing file is no
        // obstacle. Later cases replace the longer text of an earlier one completely.
        EXPECT_EQ(EditDosSettings("C:\\OUT.TXT", DOSSETTINGS_STANDARD), DOSSETTINGS_STANDARD);
        EXPECT_EQ(ReadFile("C:\\OUT.TXT").value_or("(none)"), c.file);
    }
    EXPECT_TRUE(MessageBoxes().empty());
}

TEST_F(DosSettingsTest, NothingToWriteLeavesTheFileAsItWas) {
    ASSERT_TRUE(Start());
    WriteFile("C:\\SET.TXT", "A=1");
    struct stat before;
    ASSERT_EQ(::stat(HostPath("C:\\SET.TXT").c_str(), &before), 0);
    // A write stamped with this clock would be an hour away from `before`, far more than the whole
    // seconds compared below.
    pm::headlessHost().setNowMs(pm::headlessHost().nowMs() + 3600000);
    const struct {
        const char* name;
        bool null;
        std::string data;
        size_t length;
        USHORT mode;
    } cases[] = {
        {"cancelled", true, "", 0, DOSSETTINGS_STANDARD},
        {"no length", false, std::string("A=2\0\0", 5), 0, DOSSETTINGS_ENHANCED},
        {"two NULs first", false, std::string("\0\0A=2\0\0", 7), 7, DOSSETTINGS_ENHANCED},
    };
    // The returned mode can change although nothing was written, so a caller cannot tell from it
    // whether the file was saved.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        editorScript.returnNull = c.null;
        EditorReturns(c.data, c.mode, c.length);
        // The mode comes back as the editor left it.
        EXPECT_EQ(EditDosSettings("C:\\SET.TXT", DOSSETTINGS_STANDARD), c.mode);
        struct stat after;
        ASSERT_EQ(::stat(HostPath("C:\\SET.TXT").c_str(), &after), 0);
        // The content alone would not show a rewrite with the same text; the time of change does.
        EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        EXPECT_EQ(ReadFile("C:\\SET.TXT").value_or(""), "A=1");
    }
    EXPECT_TRUE(MessageBoxes().empty());
}

TEST_F(DosSettingsTest, AFileThatCannotBeWrittenGivesTheMessageAndZero) {
    ASSERT_TRUE(Start());
    std::filesystem::create_directories(HostPath("C:\\ADIR"));
    // Two ways for opening to fail: the path is a directory, or its parent directory does not
    // exist.
    for (const char* path : {"C:\\ADIR", "C:\\NOSUCH\\SET.TXT"}) {
        SCOPED_TRACE(path);
        // Forgets the previous path's box, so that exactly one is expected for each.
        modals.clear();
        EditorReturns(std::string("A=1\0\0", 5), DOSSETTINGS_ENHANCED);
        EXPECT_EQ(EditDosSettings(path, DOSSETTINGS_STANDARD), 0);
        auto boxes = MessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Could not open settings file for writing!");
        EXPECT_EQ(boxes[0].title, "Error") << "the system's own caption";
        EXPECT_EQ(boxes[0].style & (MB_ERROR | MB_MOVEABLE), static_cast<ULONG>(MB_ERROR | MB_MOVEABLE));
    }
    EXPECT_TRUE(std::filesystem::is_directory(HostPath("C:\\ADIR")));
}

TEST_F(DosSettingsTest, WithoutTheSystemsEditorItSaysSoAndKeepsTheMode) {
    // Has to come before Start(), after which the editor's pointer is expected to be null.
    pm::world().modulePresent["PMVDMP"] = false;
    ASSERT_TRUE(Start());
    ASSERT_EQ(DosSettingsEditor, nullptr);
    WriteFile("C:\\SET.TXT", "A=1");
    EXPECT_EQ(EditDosSettings("C:\\SET.TXT", DOSSETTINGS_ENHANCED), DOSSETTINGS_ENHANCED);
    EXPECT_EQ(editorScript.calls, 0);
    auto boxes = MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "The DOS settings editor is not available on this system.");
    EXPECT_EQ(boxes[0].title, "Pelorus - Error!");
    EXPECT_EQ(ReadFile("C:\\SET.TXT").value_or(""), "A=1");
}

}  // namespace
}  // namespace shelltest
