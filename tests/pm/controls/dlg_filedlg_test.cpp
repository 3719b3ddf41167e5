// dlg_filedlg_test.cpp: the standard file dialog over a temporary directory mapped as drive D:
// what it lists, OK and Cancel, open and save-as rules, and its modal entry.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "dlg_fixture.h"
#include "pm/filedlgdriver.h"

using namespace dlgtest;
namespace fs = std::filesystem;

namespace {

// Runs WinFileDlg for real over a small directory tree on disk and checks the FILEDLG record it
// hands back. A test fills fd, queues a script and then calls WinFileDlg, which blocks in its own
// message loop; the script's steps run from the idle hook inside that loop and act as the user.
// What a step sees goes into captured locals, because the dialog is gone by the time the
// assertions run. The script must be queued before the call, and its last step has to end the
// dialog.
class DlgFile : public DlgTest {
protected:
    fs::path root;
    FILEDLG fd{};

    void SetUp() override {
        DlgTest::SetUp();
        // mkdtemp writes the final name over the X characters, so the template has to be a
        // writable array, and root is taken from it only after the call.
        char tmpl[] = "/tmp/pelorus-filedlg-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        fs::create_directories(root / "cfg" / "Sub");
        // The directories must exist first, since ofstream creates none. Mixed upper and lower
        // case lets the tests tell matching without case from the spelling returned, and inner.ini
        // lies one level down, where a listing of cfg must not show it.
        for (const char* f : {"A.INI", "b.ini", "c.txt", "Sub/inner.ini"}) std::ofstream(root / "cfg" / f) << "x";
        pm::world().drives['D'] = root.string();
        std::memset(&fd, 0, sizeof fd);
        fd.cbSize = FILEDLG_SIZE;
        // Open rules are the default here; the save-as test replaces the flags before its call.
        fd.fl = FDS_OPEN_DIALOG | FDS_CENTER;
        fd.pszTitle = const_cast<PSZ>("Open Configuration File");
    }
    void TearDown() override {
        DlgTest::TearDown();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // strncpy adds no terminator when the source fills the count; the last byte stays zero from
    // the memset in SetUp.
    void setName(const char* s) { std::strncpy(fd.szFullFile, s, CCHMAXPATH - 1); }
    static HWND fileDialog() {
        // The innermost modal loop is the last entry of the stack, so this holds while the file
        // dialog runs on top.
        auto stack = pm::inspect::modalStack();
        return stack.empty() ? NULLHANDLE : stack.back().hwnd;
    }
    static std::vector<std::string> listed(USHORT id) {
        auto state = pm::port::controlState(item(fileDialog(), id));
        std::vector<std::string> out;
        for (const auto& s : state["items"]) out.push_back(s.get<std::string>());
        return out;
    }
};

TEST_F(DlgFile, ListsTheMatchingFilesOfTheDirectoryAndOkGivesTheFullName) {
    setName("D:\\CFG\\*.INI");
    std::vector<std::string> files, dirs;
    pm::inspect::ModalEntry entry;
    std::string shown;
    script({[&] {
        entry = pm::inspect::modalStack().back();
        files = listed(DID_FILES_LB);
        dirs = listed(DID_DIRECTORY_LB);
        HWND dlg = fileDialog();
        // Read before the selection below, so that it shows the name the dialog started with.
        shown = textOf(item(dlg, DID_FILENAME_ED));
        // The user picks the second file and presses OK.
        WinSendDlgItemMsg(dlg, DID_FILES_LB, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));
        clickAt(item(dlg, DID_OK));
    }});
    HWND r = WinFileDlg(HWND_DESKTOP, HWND_DESKTOP, &fd);
    EXPECT_NE(r, NULLHANDLE);
    EXPECT_EQ(entry.kind, "filedlg");
    EXPECT_EQ(entry.title, "Open Configuration File");
    EXPECT_EQ(files, (std::vector<std::string>{"A.INI", "b.ini"})) << "matched without regard to case";
    EXPECT_EQ(dirs, (std::vector<std::string>{"..", "Sub"}));
    EXPECT_EQ(shown, "D:\\CFG\\*.INI") << "the name field starts from the record's name";
    EXPECT_EQ(fd.lReturn, DID_OK);
    EXPECT_STREQ(fd.szFullFile, "D:\\cfg\\b.ini") << "the full platform path, spelt as the drive holds it";
    EXPECT_TRUE(pm::inspect::modalStack().empty());
}

TEST_F(DlgFile, CancelLeavesTheNameUnchanged) {
    setName("D:\\CFG\\*.INI");
    script({[&] { clickAt(item(fileDialog(), DID_CANCEL)); }});
    // A handle comes back after Cancel as well; lReturn tells the two endings apart.
    EXPECT_NE(WinFileDlg(HWND_DESKTOP, HWND_DESKTOP, &fd), NULLHANDLE);
    EXPECT_EQ(fd.lReturn, DID_CANCEL);
    EXPECT_STREQ(fd.szFullFile, "D:\\CFG\\*.INI");
}

TEST_F(DlgFile, EscapeCancelsToo) {
    setName("D:\\CFG\\A.INI");
    script({[&] { pressEscape(); }});
    WinFileDlg(HWND_DESKTOP, HWND_DESKTOP, &fd);
    EXPECT_EQ(fd.lReturn, DID_CANCEL);
    EXPECT_STREQ(fd.szFullFile, "D:\\CFG\\A.INI");
}

TEST_F(DlgFile, OpenRefusesAMissingFileAndTheDialogStays) {
    setName("D:\\CFG\\*.INI");
    bool stillOpen = false;
    std::string error;
    script({[&] {
        HWND dlg = fileDialog();
        EXPECT_FALSE(pm::controls::fileDialogAccept(dlg, "D:\\CFG\\NONE.INI", error, true));
        WinSetDlgItemText(dlg, DID_FILENAME_ED, "none.ini");
        clickAt(item(dlg, DID_OK));
        stillOpen = WinIsWindowVisible(dlg) && !pm::inspect::modalStack().empty();
        // A name relative to the listed directory, in any case, is found.
        WinSetDlgItemText(dlg, DID_FILENAME_ED, "a.ini");
        pressEnter();
    }});
    WinFileDlg(HWND_DESKTOP, HWND_DESKTOP, &fd);
    EXPECT_NE(error.find("no such file"), std::string::npos) << error;
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(fd.lReturn, DID_OK);
    EXPECT_STREQ(fd.szFullFile, "D:\\cfg\\A.INI");
}

TEST_F(DlgFile, SaveAsTakesANewFileInAnExistingDirectoryOnly) {
    fd.fl = FDS_SAVEAS_DIALOG | FDS_CENTER;
    setName("D:\\CFG\\*.INI");
    std::string missingDir;
    script({[&] {
        HWND dlg = fileDialog();
        // NEW.INI itself may be missing, so the refusal comes from the directory.
        EXPECT_FALSE(pm::controls::fileDialogAccept(dlg, "D:\\NODIR\\NEW.INI", missingDir, true));
        std::string e;
        // Accepting ends the dialog, so this script needs no closing step.
        EXPECT_TRUE(pm::controls::fileDialogAccept(dlg, "D:\\CFG\\NEW.INI", e, true)) << e;
    }});
    WinFileDlg(HWND_DESKTOP, HWND_DESKTOP, &fd);
    EXPECT_NE(missingDir.find("no such directory"), std::string::npos) << missingDir;
    EXPECT_EQ(fd.lReturn, DID_OK);
    EXPECT_STREQ(fd.szFullFile, "D:\\cfg\\NEW.INI");
    EXPECT_FALSE(fs::exists(root / "cfg" / "NEW.INI")) << "the dialog only chooses the name";
}

TEST_F(DlgFile, APatternOrADirectoryTypedChangesTheListing) {
    setName("D:\\CFG\\*.INI");
    std::vector<std::string> afterPattern, afterDir;
    script({[&] {
        HWND dlg = fileDialog();
        WinSetDlgItemText(dlg, DID_FILENAME_ED, "*.TXT");
        pressEnter();
        afterPattern = listed(DID_FILES_LB);
        // Typed in lower case it still finds Sub, and the *.TXT pattern stays in force, so
        // inner.ini is left out of the listing.
        WinSetDlgItemText(dlg, DID_FILENAME_ED, "sub");
        pressEnter();
        afterDir = listed(DID_FILES_LB);
        pressEscape();
    }});
    WinFileDlg(HWND_DESKTOP, HWND_DESKTOP, &fd);
    EXPECT_EQ(afterPattern, (std::vector<std::string>{"c.txt"}));
    EXPECT_EQ(afterDir, (std::vector<std::string>{})) << "Sub holds no *.TXT";
    EXPECT_EQ(fd.lReturn, DID_CANCEL);
}

TEST_F(DlgFile, ABareOrUnknownNameStartsInTheCurrentDirectory) {
    // Drives count from 1 for A, which makes D the fourth.
    pm::world().currentDisk = 4;  // D:
    pm::world().currentDirs['D'] = "\\CFG";
    setName("*.TXT");
    std::vector<std::string> files;
    script({[&] {
        files = listed(DID_FILES_LB);
        pressEscape();
    }});
    WinFileDlg(HWND_DESKTOP, HWND_DESKTOP, &fd);
    EXPECT_EQ(files, (std::vector<std::string>{"c.txt"}));
}

TEST_F(DlgFile, CentredOnTheScreen) {
    setName("D:\\CFG\\*.INI");
    SWP swp{};
    script({[&] {
        WinQueryWindowPos(fileDialog(), &swp);
        pressEscape();
    }});
    WinFileDlg(HWND_DESKTOP, HWND_DESKTOP, &fd);
    // Integer halves: a dialog 301 wide on a screen 640 wide would sit at x 169, from 339 / 2.
    EXPECT_EQ(swp.x, (pm::world().cxScreen - swp.cx) / 2);
    EXPECT_EQ(swp.y, (pm::world().cyScreen - swp.cy) / 2);
}

// No script is queued, as a null record returns before any loop could wait.
TEST_F(DlgFile, NoRecordNoDialog) { EXPECT_EQ(WinFileDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr), NULLHANDLE); }

}  // namespace
