// filedlg.cpp: the standard file dialog (WinFileDlg): a modal dialog of the layer over the
// mapped drives, with a file-name field, the directory's files and subdirectories, OK and Cancel.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <system_error>

#include "controls/ctlcommon.h"
#include "pm/drives.h"
#include "pm/filedlgdriver.h"
#include "pm/world.h"

namespace fs = std::filesystem;

namespace pm::controls {
namespace {

// ---- Platform paths over the mapped drives ------------------------------------------
// A platform path as drive and components ("D:\CFG\A.INI" -> 'D', {"CFG", "A.INI"}).
struct PlatformPath {
    // Zero until parsePath fills it. parsePath stores a typed letter in upper case, so two drives
    // can be compared with plain ==.
    char drive = 0;
    // Components without separators; parsePath has already folded "." and "..". An empty vector
    // stands for the root of the drive.
    std::vector<std::string> parts;

    // Separators go between components, so a trailing backslash appears just for the root: {'D',
    // {}} gives "D:\", {'D', {"CFG"}} gives "D:\CFG".
    std::string text() const {
        std::string s(1, drive);
        s += ":\\";
        for (size_t i = 0; i < parts.size(); ++i) {
            if (i) s += '\\';
            s += parts[i];
        }
        return s;
    }
    // The directory form, with its trailing backslash ("D:\CFG\", "D:\").
    std::string dirText() const {
        std::string s = text();
        if (s.back() != '\\') s += '\\';
        return s;
    }
};

// Compares byte by byte after toupper. The cast to unsigned char is needed because toupper is
// undefined for negative char values, which bytes above 0x7F can be.
bool sameNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// Empty pieces are dropped, so leading, doubled and trailing separators vanish: "\CFG\\A.INI"
// gives {"CFG", "A.INI"}. The result no longer tells whether the text began at a root, which is
// why parsePath looks at the first character before it calls this.
std::vector<std::string> splitParts(const std::string& s) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == '\\' || c == '/') {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

// The current directory of a drive as the layer keeps it.
std::vector<std::string> currentDirOf(char drive) {
    auto& dirs = world().currentDirs;
    auto it = dirs.find(drive);
    // A drive without an entry is taken to be at its root.
    return it == dirs.end() ? std::vector<std::string>{} : splitParts(it->second);
}

char currentDrive() {
    ULONG disk = world().currentDisk;
    // Disks count from 1, so 1 is 'A' and 4 is 'D'. A number outside 1 to 26 falls back to 'C'.
    return disk >= 1 && disk <= 26 ? static_cast<char>('A' + disk - 1) : 'C';
}

// `text` taken relative to `base`: a drive, a root, or neither; "." and ".." are folded.
bool parsePath(const std::string& text, const PlatformPath& base, PlatformPath& out) {
    // Works on the text alone and does not ask whether anything exists. With base D:\CFG,
    // "..\X.INI" gives D:\X.INI, "\X.INI" also gives D:\X.INI, and "E:X.INI" starts from the
    // current directory of E. On failure `out` has its drive set but no components.
    std::string s = text;
    out = PlatformPath{};
    std::vector<std::string> parts;
    if (s.size() >= 2 && std::isalpha(static_cast<unsigned char>(s[0])) && s[1] == ':') {
        out.drive = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
        s = s.substr(2);
        // A drive without a root is relative. For the drive of `base` that means the directory in
        // `base`, which in the dialog is the listed one, and not the drive's current directory.
        if (s.empty() || (s[0] != '\\' && s[0] != '/'))
            parts = out.drive == base.drive ? base.parts : currentDirOf(out.drive);
    } else {
        out.drive = base.drive;
        if (s.empty() || (s[0] != '\\' && s[0] != '/')) parts = base.parts;
    }
    for (const std::string& p : splitParts(s)) {
        if (p == ".") continue;
        if (p == "..") {
            // At the root ".." has nothing to remove and is ignored, so D:\..\..\A stays D:\A.
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        // Characters no platform file name may hold.
        if (p.find_first_of("<>|\":") != std::string::npos) return false;
        parts.push_back(p);
    }
    out.parts = parts;
    return true;
}

// The host path of a platform path, each component matched case-insensitively. `exact`
// receives the components as the drive spells them where they exist.
bool hostPathOf(const PlatformPath& p, fs::path& out, PlatformPath* exact = nullptr) {
    // Fails just when the drive is not mapped. A missing component is no failure: it is appended
    // as typed, which lets "save as" resolve a file that does not exist yet. Callers that need the
    // path to exist must test it themselves, as isDirectory and isFile do.
    auto base = pm::dos::driveDirectory(p.drive);
    if (!base) return false;
    fs::path cur = *base;
    if (exact) *exact = PlatformPath{p.drive, {}};
    for (const std::string& part : p.parts) {
        std::error_code ec;
        std::string found;
        if (fs::is_directory(cur, ec)) {
            for (const auto& e : fs::directory_iterator(cur, ec)) {
                std::string name = e.path().filename().string();
                // An exact spelling beats one that differs in case, so the scan goes on after a
                // loose match. On a host holding both "a.ini" and "A.INI", the typed case decides
                // which one is meant.
                if (name == part) {
                    found = name;
                    break;
                }
                if (found.empty() && sameNoCase(name, part)) found = name;
            }
        }
        std::string use = found.empty() ? part : found;
        cur /= use;
        if (exact) exact->parts.push_back(use);
    }
    out = cur;
    return true;
}

bool isDirectory(const PlatformPath& p) {
    fs::path h;
    std::error_code ec;
    // The error_code form reports a failed query as false instead of throwing, so an unmapped
    // drive, a missing path and an unreadable one all come out as "no directory".
    return hostPathOf(p, h) && fs::is_directory(h, ec);
}

bool isFile(const PlatformPath& p) {
    fs::path h;
    std::error_code ec;
    return hostPathOf(p, h) && fs::is_regular_file(h, ec);
}

bool hasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

// Wildcards as the platform matches them: any case; "*.*" also takes names without a dot.
bool wildMatch(const char* pat, const char* name) {
    // Both strings are consumed from the front by recursion, and a match needs both to be used up.
    // For "*.INI" against "app.ini" the star tries "app.ini", "pp.ini", "p.ini" and then ".ini",
    // where the rest of the pattern fits.
    if (*pat == '\0') return *name == '\0';
    if (*pat == '*') {
        // The test looks at what is left of the pattern and of the name, so it also works after a
        // prefix: "A*.*" takes "ABC".
        if (std::strcmp(pat, "*.*") == 0 && std::strchr(name, '.') == nullptr) return true;
        // The empty tail is tried before the loop gives up, so a star may stand for no characters
        // at all.
        for (const char* n = name;; ++n) {
            if (wildMatch(pat + 1, n)) return true;
            if (*n == '\0') return false;
        }
    }
    // With the name used up, a dot in the pattern may match nothing, but '?' may not: "A?" does
    // not take "A".
    if (*name == '\0') return *pat == '.' && wildMatch(pat + 1, name);  // "A.*" takes "A"
    if (*pat == '?' || std::toupper(static_cast<unsigned char>(*pat)) == std::toupper(static_cast<unsigned char>(*name)))
        return wildMatch(pat + 1, name + 1);
    return false;
}

// ---- The dialog ----------------------------------------------------------------------
struct FileDialogRun {
    // The caller's record, not owned. Its name and result fields are where the outcome of the
    // dialog is written.
    PFILEDLG fd = nullptr;
    // Decides whether fileDialogAccept lets a name through that is not an existing file.
    bool saveAs = false;
    // The directory now listed, and the base for typed names. Moving through directories changes
    // this field and leaves the layer's current directories alone.
    PlatformPath dir;
    // Filters the file list, not the directories. It survives a change of directory until another
    // pattern is typed.
    std::string pattern = "*";
};

std::map<HWND, FileDialogRun*>& runs() {
    // The pointers refer to a local variable of WinFileDlg, so an entry must be gone before that
    // function returns.
    static std::map<HWND, FileDialogRun*> t;
    return t;
}

// The constant exists for its initialiser, which registers the callback that empties the table on
// a reset.
[[maybe_unused]] const bool runsForget = pm::internal::onReset([] { runs().clear(); });

FileDialogRun* runOf(HWND hwnd) {
    auto it = runs().find(hwnd);
    return it == runs().end() ? nullptr : it->second;
}

PlatformPath currentDirectory() { return PlatformPath{currentDrive(), currentDirOf(currentDrive())}; }

// Fills the two lists from the run's directory and pattern, and shows the directory.
void fillLists(HWND hwnd, const FileDialogRun& run) {
    HWND files = WinWindowFromID(hwnd, DID_FILES_LB);
    HWND dirs = WinWindowFromID(hwnd, DID_DIRECTORY_LB);
    // Emptied before anything can fail, so a directory that cannot be read does not leave the
    // names of the previous one on show.
    WinSendMsg(files, LM_DELETEALL, MPVOID, MPVOID);
    WinSendMsg(dirs, LM_DELETEALL, MPVOID, MPVOID);
    WinSetDlgItemText(hwnd, DID_DIRECTORY_TXT, run.dir.text().c_str());
    // Inserted before the host directory is looked at, so the way up remains even when this
    // directory has vanished. Appending it first also keeps it above the sorted names. At the root
    // there is no parent to offer.
    if (!run.dir.parts.empty()) WinSendMsg(dirs, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(".."));
    fs::path host;
    std::error_code ec;
    if (!hostPathOf(run.dir, host) || !fs::is_directory(host, ec)) return;
    std::vector<std::string> fileNames, dirNames;
    for (const auto& e : fs::directory_iterator(host, ec)) {
        std::string name = e.path().filename().string();
        std::error_code ec2;
        // Subdirectories are listed whatever the pattern is, or "*.INI" would leave no way to walk
        // down. An entry whose type cannot be read fails both tests and is left out.
        if (e.is_directory(ec2))
            dirNames.push_back(name);
        else if (e.is_regular_file(ec2) && wildMatch(run.pattern.c_str(), name.c_str()))
            fileNames.push_back(name);
    }
    // Names differing just in case count as equal here, and std::sort promises no order between
    // equals.
    auto byName = [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return std::toupper(static_cast<unsigned char>(x)) < std::toupper(static_cast<unsigned char>(y));
        });
    };
    std::sort(fileNames.begin(), fileNames.end(), byName);
    std::sort(dirNames.begin(), dirNames.end(), byName);
    for (const auto& n : dirNames) WinSendMsg(dirs, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(n.c_str()));
    for (const auto& n : fileNames) WinSendMsg(files, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(n.c_str()));
}

// Where the dialog starts: the record's name is a directory with a pattern (D:\CFG\*.INI),
// a directory, a file, a bare pattern, or empty.
void startFrom(FileDialogRun& run, const std::string& name) {
    PlatformPath cwd = currentDirectory();
    // The defaults are set first, so each early return below leaves a run that can be listed: the
    // current directory with "*".
    run.dir = cwd;
    run.pattern = "*";
    if (name.empty()) return;
    PlatformPath full;
    if (!parsePath(name, cwd, full)) return;
    if (isDirectory(full)) {
        run.dir = full;
        return;
    }
    std::string last = full.parts.empty() ? std::string() : full.parts.back();
    PlatformPath parent = full;
    if (!parent.parts.empty()) parent.parts.pop_back();
    if (!isDirectory(parent)) return;  // a directory that is not there: the current one instead
    run.dir = parent;
    // For D:\CFG\*.INI the directory is D:\CFG and the pattern "*.INI". For D:\CFG\A.INI the
    // pattern stays "*", and the file name reaches the dialog through the name field.
    if (hasWildcard(last)) run.pattern = last;
}

}  // namespace

// The name in the field, taken relative to the listed directory. A pattern or a directory
// changes what is listed; a file (open: existing; save as: in an existing directory) ends
// the dialog with OK. Returns true when the dialog ended; `error` says why not otherwise.
bool fileDialogAccept(HWND hwnd, const std::string& typed, std::string& error, bool filesOnly) {
    // A false result covers two cases: the name was refused, or it was a pattern or directory and
    // the lists have already changed. Callers tell them apart by the name or by `error`.
    FileDialogRun* run = runOf(hwnd);
    if (run == nullptr) {
        error = "not a file dialog";
        return false;
    }
    std::string text = typed;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    while (!text.empty() && text.front() == ' ') text.erase(text.begin());
    if (text.empty()) {
        error = "no file name";
        return false;
    }
    PlatformPath full;
    if (!parsePath(text, run->dir, full)) {
        error = "not a valid file name: " + text;
        return false;
    }
    // Checked ahead of the directory tests, which would also fail on an unmapped drive but report
    // a missing directory.
    if (!pm::dos::driveDirectory(full.drive)) {
        error = std::string("drive ") + full.drive + ": is not available";
        return false;
    }
    std::string last = full.parts.empty() ? std::string() : full.parts.back();
    // Refuses before the lists are touched, for callers that want a file or nothing.
    if (filesOnly && (hasWildcard(last) || isDirectory(full))) {
        error = "not a file name: " + full.text();
        return false;
    }
    if (hasWildcard(last)) {
        PlatformPath parent = full;
        // The last component holds a wildcard, so there is at least one component to remove.
        parent.parts.pop_back();
        if (!isDirectory(parent)) {
            error = "no such directory: " + parent.text();
            return false;
        }
        PlatformPath exact;
        fs::path host;
        hostPathOf(parent, host, &exact);
        // Directory and pattern must both be set before fillLists, which reads them from the run.
        run->dir = exact;
        run->pattern = last;
        fillLists(hwnd, *run);
        WinSetDlgItemText(hwnd, DID_FILENAME_ED, last.c_str());
        error = "the name is a pattern: the list now shows " + run->dir.dirText() + last;
        return false;
    }
    if (isDirectory(full)) {
        PlatformPath exact;
        fs::path host;
        hostPathOf(full, host, &exact);
        run->dir = exact;
        fillLists(hwnd, *run);
        WinSetDlgItemText(hwnd, DID_FILENAME_ED, run->pattern.c_str());
        // fileDlgProc recognises this case by the opening words of the message to keep the alarm
        // silent, so the two texts must change together.
        error = "the name is a directory: " + exact.text();
        return false;
    }
    PlatformPath parent = full;
    if (!parent.parts.empty()) parent.parts.pop_back();
    if (full.parts.empty() || !isDirectory(parent)) {
        error = "no such directory: " + parent.text();
        return false;
    }
    if (!run->saveAs && !isFile(full)) {
        error = "no such file: " + full.text();
        return false;
    }
    PlatformPath exact;
    fs::path host;
    hostPathOf(full, host, &exact);
    std::string result = exact.text();
    // The longest name accepted is CCHMAXPATH - 1 bytes, which leaves room for the terminator.
    if (result.size() >= CCHMAXPATH) {
        error = "the name is longer than the platform allows";
        return false;
    }
    // The name is written after the last test, so a refused one leaves the record's name
    // untouched. Clearing the whole field first supplies the terminator that memcpy does not copy.
    std::memset(run->fd->szFullFile, 0, CCHMAXPATH);
    std::memcpy(run->fd->szFullFile, result.data(), result.size());
    run->fd->lReturn = DID_OK;
    WinDismissDlg(hwnd, DID_OK);
    return true;
}

bool isFileDialog(HWND hwnd) { return runOf(hwnd) != nullptr; }

namespace {

MRESULT fileDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_INITDLG: {
            auto* run = static_cast<FileDialogRun*>(PVOIDFROMMP(mp2));
            // Registered before the controls are filled, so that a notification they send back
            // meanwhile finds its run.
            runs()[hwnd] = run;
            WinSendDlgItemMsg(hwnd, DID_FILENAME_ED, EM_SETTEXTLIMIT, MPFROMSHORT(CCHMAXPATH - 1), MPVOID);
            // The name field starts from the record's name.
            WinSetDlgItemText(hwnd, DID_FILENAME_ED, run->fd->szFullFile);
            fillLists(hwnd, *run);
            if (run->fd->pszOKButton && *run->fd->pszOKButton) WinSetDlgItemText(hwnd, DID_OK, run->fd->pszOKButton);
            if (run->fd->fl & FDS_CENTER) {
                // The loaded size is queried because the template is not in pixels. With a screen
                // 1000 wide and a dialog 400 wide, x becomes 300. SWP_MOVE alone makes the zero
                // sizes below count for nothing.
                SWP swp{};
                WinQueryWindowPos(hwnd, &swp);
                WinSetWindowPos(hwnd, NULLHANDLE, (world().cxScreen - swp.cx) / 2, (world().cyScreen - swp.cy) / 2, 0, 0,
                                SWP_MOVE);
            } else {
                WinSetWindowPos(hwnd, NULLHANDLE, run->fd->x, run->fd->y, 0, 0, SWP_MOVE);
            }
            return 0;
        }
        case WM_CONTROL: {
            FileDialogRun* run = runOf(hwnd);
            if (run == nullptr) return 0;
            USHORT id = SHORT1FROMMP(mp1), code = SHORT2FROMMP(mp1);
            HWND list = HWNDFROMMP(mp2);
            char buf[CCHMAXPATH] = {0};
            // The answer travels as 16 bits. Read back as SHORT, "none selected" is negative;
            // without the cast it would be 65535 and pass the tests for sel >= 0.
            LONG sel = static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID)));
            if (sel >= 0) WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(sel, sizeof buf), MPFROMP(buf));
            if (id == DID_FILES_LB && code == LN_SELECT && sel >= 0) {
                WinSetDlgItemText(hwnd, DID_FILENAME_ED, buf);
            } else if (id == DID_FILES_LB && code == LN_ENTER && sel >= 0) {
                std::string why;
                if (!fileDialogAccept(hwnd, buf, why, false)) WinAlarm(HWND_DESKTOP, WA_ERROR);
            } else if (id == DID_DIRECTORY_LB && code == LN_ENTER && sel >= 0) {
                PlatformPath next;
                // The item may be "..", which parsePath folds into the parent. This branch goes
                // round fileDialogAccept, as opening a directory cannot end the dialog.
                if (parsePath(buf, run->dir, next) && isDirectory(next)) {
                    PlatformPath exact;
                    fs::path host;
                    hostPathOf(next, host, &exact);
                    run->dir = exact;
                    fillLists(hwnd, *run);
                    WinSetDlgItemText(hwnd, DID_FILENAME_ED, run->pattern.c_str());
                }
            }
            return 0;
        }
        case WM_COMMAND: {
            FileDialogRun* run = runOf(hwnd);
            USHORT id = SHORT1FROMMP(mp1);
            if (id == DID_OK && run) {
                char buf[CCHMAXPATH] = {0};
                WinQueryDlgItemText(hwnd, DID_FILENAME_ED, sizeof buf, buf);
                std::string why;
                // Refused (no such file, no such directory): the dialog stays, with a beep.
                // A pattern or a directory only changes the list.
                if (!fileDialogAccept(hwnd, buf, why, false) && runOf(hwnd) && !hasWildcard(buf) &&
                    why.rfind("the name is a directory", 0) != 0)
                    WinAlarm(HWND_DESKTOP, WA_ERROR);
                return 0;
            }
            // Cancel (the button, Escape, closing): the record's name stays as it was.
            if (run) run->fd->lReturn = DID_CANCEL;
            WinDismissDlg(hwnd, DID_CANCEL);
            return 0;
        }
        case WM_DESTROY:
            runs().erase(hwnd);
            break;
        default:
            break;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

DlgTemplate fileDialogTemplate(const char* title) {
    const ULONG tab = WS_VISIBLE | WS_TABSTOP;
    DlgTemplate t;
    t.id = DID_FILE_DIALOG;
    t.title = title;
    t.frameFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER;
    t.style = FS_DLGBORDER;
    t.x = 0;
    t.y = 0;
    t.cx = 240;
    t.cy = 170;
    // Positions count upwards from the lower edge: the buttons stand at 6, the lists run from 28
    // to 112, and their captions begin at 112, right above them.
    t.items = {
        {WC_STATIC, "File ~name:", WS_VISIBLE | SS_TEXT | DT_LEFT | DT_MNEMONIC, DID_FILENAME_TXT, 8, 150, 80, 8},
        {WC_ENTRYFIELD, "", tab | WS_GROUP | ES_MARGIN | ES_AUTOSCROLL, DID_FILENAME_ED, 8, 138, 224, 10},
        {WC_STATIC, "", WS_VISIBLE | SS_TEXT | DT_LEFT, DID_DIRECTORY_TXT, 8, 124, 224, 8},
        {WC_STATIC, "~File:", WS_VISIBLE | SS_TEXT | DT_LEFT | DT_MNEMONIC, DID_FILES_TXT, 8, 112, 100, 8},
        {WC_LISTBOX, "", tab | WS_GROUP, DID_FILES_LB, 8, 28, 110, 84},
        {WC_STATIC, "~Directory:", WS_VISIBLE | SS_TEXT | DT_LEFT | DT_MNEMONIC, 0, 124, 112, 100, 8},
        {WC_LISTBOX, "", tab | WS_GROUP, DID_DIRECTORY_LB, 124, 28, 108, 84},
        {WC_BUTTON, "OK", tab | WS_GROUP | BS_PUSHBUTTON | BS_DEFAULT, DID_OK, 8, 6, 50, 14},
        {WC_BUTTON, "Cancel", tab | BS_PUSHBUTTON, DID_CANCEL, 64, 6, 50, 14},
    };
    return t;
}

}  // namespace
}  // namespace pm::controls

using namespace pm::controls;

// A modal dialog in every case: FDS_MODELESS, custom templates and procedures
// (FDS_CUSTOM, pfnDlgProc) and type filters are not offered by this layer. Returns the
// dialog's handle (no longer a window once it has ended), or NULLHANDLE when it could not run.
HWND WinFileDlg(HWND hwndParent, HWND hwndOwner, PFILEDLG pfild) {
    if (pfild == nullptr) return NULLHANDLE;
    pfild->lSRC = FDS_SUCCESSFUL;
    // The name is read as a C string from here on, so a full buffer without a terminator is closed
    // first.
    pfild->szFullFile[CCHMAXPATH - 1] = '\0';
    // A local is enough because processDialog keeps this frame alive until the dialog has ended. A
    // modeless dialog would need a run that outlives the call.
    FileDialogRun run;
    run.fd = pfild;
    run.saveAs = (pfild->fl & FDS_SAVEAS_DIALOG) != 0;
    // Must come before loadDialog, because WM_INITDLG fills the lists from the run.
    startFrom(run, pfild->szFullFile);
    const char* title = pfild->pszTitle ? pfild->pszTitle : (run.saveAs ? "Save As" : "Open");
    pm::DlgTemplate t = fileDialogTemplate(title);
    HWND hwnd = loadDialog(hwndParent, hwndOwner, fileDlgProc, t, &run);
    if (hwnd == NULLHANDLE) {
        pfild->lReturn = DID_ERROR;
        return NULLHANDLE;
    }
    // The result for a dialog that ends without passing through fileDialogAccept or the Cancel
    // branch.
    pfild->lReturn = DID_CANCEL;
    processDialog(hwnd, "filedlg");
    // Needed even if WM_DESTROY has not come yet, since the table still points at the local `run`.
    runs().erase(hwnd);
    if (WinIsWindow(NULLHANDLE, hwnd)) WinDestroyWindow(hwnd);
    return hwnd;
}
