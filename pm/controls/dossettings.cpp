// dossettings.cpp: the system's DOS settings editor: a modal dialog of NAME=value lines over a
// settings block, with the standard and enhanced modes.
#include "internal/dossettings.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "controls/ctlcommon.h"
#include "internal/reset.h"
#include "pm/pmdlg.h"
#include "pm/world.h"

namespace pm::controls {
namespace {

constexpr USHORT ID_LINES = 100;
constexpr USHORT ID_LINE = 101;
constexpr USHORT ID_ADD = 102;
constexpr USHORT ID_CHANGE = 103;
constexpr USHORT ID_REMOVE = 104;
constexpr USHORT ID_STANDARD = 105;
constexpr USHORT ID_ENHANCED = 106;
constexpr USHORT MODE_STANDARD = 0x20;
constexpr USHORT MODE_ENHANCED = 0x40;
// A settings-file line holds at most 511 characters; so does a line here.
constexpr LONG LINE_LIMIT = 511;

struct EditorRun {
    char* block = nullptr;
    size_t size = 0;  // usable bytes of the block
    USHORT* length = nullptr;
    USHORT* mode = nullptr;
    PVOID result = nullptr;
};

std::map<HWND, EditorRun*>& runs() {
    static std::map<HWND, EditorRun*> m;
    return m;
}

[[maybe_unused]] const bool editorRunsForget = pm::internal::onReset([] { runs().clear(); });

EditorRun* runOf(HWND hwnd) {
    auto it = runs().find(hwnd);
    return it == runs().end() ? nullptr : it->second;
}

std::string nameOf(const std::string& line) { return line.substr(0, line.find('=')); }

// A line the block can hold: a name of at least one character, then "=".
bool validLine(const std::string& line) {
    size_t eq = line.find('=');
    return eq != std::string::npos && eq > 0;
}

// The block's entries as lines, each value of a setting on a line of its own. Only the
// block's own bytes are read: an entry without its NUL inside them ends the reading.
std::vector<std::string> linesOf(const char* block, size_t size) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < size && block[pos] != '\0') {
        const void* nul = std::memchr(block + pos, '\0', size - pos);
        if (!nul) break;
        std::string entry(block + pos, static_cast<const char*>(nul));
        pos += entry.size() + 1;
        std::string name;
        size_t start = 0;
        for (bool first = true;; first = false) {
            size_t lf = entry.find('\n', start);
            std::string piece = entry.substr(start, lf == std::string::npos ? std::string::npos : lf - start);
            if (first) {
                name = nameOf(piece);
                lines.push_back(piece);
            } else {
                lines.push_back(name + "=" + piece);
            }
            if (lf == std::string::npos) break;
            start = lf + 1;
        }
    }
    return lines;
}

// Writes the lines into the block as entries, consecutive lines of one name joined by line
// feeds; returns the bytes used including the final empty string.
size_t writeBlock(const std::vector<std::string>& lines, char* block, size_t size) {
    std::memset(block, 0, size);
    if (size < 2) return 0;
    size_t used = 0;           // bytes of the entries so far
    std::string lastName;
    bool haveLast = false;
    for (const std::string& line : lines) {
        std::string name = nameOf(line);
        if (haveLast && name == lastName) {
            std::string value = line.substr(line.find('=') + 1);
            // The entry's NUL becomes the line feed; room is left for the new NUL and the end.
            if (used + value.size() + 1 > size - 1) continue;
            block[used - 1] = '\n';
            std::memcpy(block + used, value.data(), value.size());
            used += value.size();
            block[used++] = '\0';
            continue;
        }
        if (used + line.size() + 1 > size - 1) {
            haveLast = false;  // left out: a later line of the same name may not join an entry it does not follow
            continue;
        }
        std::memcpy(block + used, line.data(), line.size());
        used += line.size();
        block[used++] = '\0';
        lastName = name;
        haveLast = true;
    }
    return used + 1;
}

std::string itemText(HWND list, LONG index) {
    LONG len = LONGFROMMR(WinSendMsg(list, LM_QUERYITEMTEXTLENGTH, MPFROMSHORT(index), MPVOID));
    std::vector<char> buf(static_cast<size_t>(std::max<LONG>(len, 0)) + 1, '\0');
    WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(index, buf.size()), MPFROMP(buf.data()));
    return buf.data();
}

std::vector<std::string> allLines(HWND list) {
    std::vector<std::string> out;
    LONG n = LONGFROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, MPVOID, MPVOID));
    for (LONG i = 0; i < n; ++i) out.push_back(itemText(list, i));
    return out;
}

LONG selection(HWND list) {
    return static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID)));
}

std::string typedLine(HWND hwnd) {
    char buf[LINE_LIMIT + 1] = {0};
    WinQueryDlgItemText(hwnd, ID_LINE, sizeof buf, buf);
    return buf;
}

void selectRow(HWND list, LONG row) {
    if (row >= 0) WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(row), MPFROMSHORT(TRUE));
}

// A new line goes after the last line of its name, so that it joins that setting's values.
void addLine(HWND hwnd, HWND list) {
    std::string line = typedLine(hwnd);
    if (!validLine(line)) {
        WinAlarm(HWND_DESKTOP, WA_WARNING);
        return;
    }
    std::vector<std::string> lines = allLines(list);
    LONG at = LIT_END;
    for (size_t i = 0; i < lines.size(); ++i)
        if (nameOf(lines[i]) == nameOf(line)) at = static_cast<LONG>(i) + 1;
    LONG row = static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(at), MPFROMP(line.c_str()))));
    selectRow(list, row);
}

void changeLine(HWND hwnd, HWND list) {
    LONG row = selection(list);
    std::string line = typedLine(hwnd);
    if (row < 0 || !validLine(line)) {
        WinAlarm(HWND_DESKTOP, WA_WARNING);
        return;
    }
    WinSendMsg(list, LM_SETITEMTEXT, MPFROMSHORT(row), MPFROMP(line.c_str()));
}

void removeLine(HWND list) {
    LONG row = selection(list);
    if (row < 0) {
        WinAlarm(HWND_DESKTOP, WA_WARNING);
        return;
    }
    LONG left = LONGFROMMR(WinSendMsg(list, LM_DELETEITEM, MPFROMSHORT(row), MPVOID));
    selectRow(list, std::min(row, left - 1));
}

void finish(HWND hwnd, EditorRun& run) {
    HWND list = WinWindowFromID(hwnd, ID_LINES);
    size_t used = writeBlock(allLines(list), run.block, run.size);
    if (run.length) *run.length = static_cast<USHORT>(used);
    if (run.mode) {
        if (WinQueryButtonCheckstate(hwnd, ID_ENHANCED)) *run.mode = MODE_ENHANCED;
        else if (WinQueryButtonCheckstate(hwnd, ID_STANDARD)) *run.mode = MODE_STANDARD;
    }
    run.result = run.block;
    WinDismissDlg(hwnd, DID_OK);
}

MRESULT editorProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_INITDLG: {
            auto* run = static_cast<EditorRun*>(PVOIDFROMMP(mp2));
            runs()[hwnd] = run;
            HWND list = WinWindowFromID(hwnd, ID_LINES);
            for (const std::string& line : linesOf(run->block, run->size))
                WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(line.c_str()));
            WinSendDlgItemMsg(hwnd, ID_LINE, EM_SETTEXTLIMIT, MPFROMSHORT(LINE_LIMIT), MPVOID);
            USHORT mode = run->mode ? *run->mode : 0;
            // Another mode value is the system's own: neither button, and it comes back unchanged.
            if (mode == MODE_STANDARD) WinCheckButton(hwnd, ID_STANDARD, 1);
            if (mode == MODE_ENHANCED) WinCheckButton(hwnd, ID_ENHANCED, 1);
            SWP swp{};
            WinQueryWindowPos(hwnd, &swp);
            WinSetWindowPos(hwnd, NULLHANDLE, (world().cxScreen - swp.cx) / 2, (world().cyScreen - swp.cy) / 2, 0, 0,
                            SWP_MOVE);
            return 0;
        }
        case WM_CONTROL:
            if (SHORT1FROMMP(mp1) == ID_LINES && SHORT2FROMMP(mp1) == LN_SELECT) {
                HWND list = HWNDFROMMP(mp2);
                LONG row = selection(list);
                if (row >= 0) WinSetDlgItemText(hwnd, ID_LINE, itemText(list, row).c_str());
            }
            return 0;
        case WM_COMMAND: {
            EditorRun* run = runOf(hwnd);
            HWND list = WinWindowFromID(hwnd, ID_LINES);
            switch (SHORT1FROMMP(mp1)) {
                case ID_ADD: addLine(hwnd, list); return 0;
                case ID_CHANGE: changeLine(hwnd, list); return 0;
                case ID_REMOVE: removeLine(list); return 0;
                case DID_OK:
                    if (run) finish(hwnd, *run);
                    return 0;
                default:  // Cancel, Escape
                    WinDismissDlg(hwnd, DID_CANCEL);
                    return 0;
            }
        }
        default: break;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

DlgTemplate editorTemplate() {
    const ULONG tab = WS_VISIBLE | WS_TABSTOP;
    DlgTemplate t;
    t.id = kDosSettingsDialogId;
    t.title = "DOS Settings";
    t.frameFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER;
    t.style = FS_DLGBORDER;
    t.x = 0;
    t.y = 0;
    t.cx = 260;
    t.cy = 184;
    t.items = {
        {WC_STATIC, "~Settings:", WS_VISIBLE | SS_TEXT | DT_LEFT | DT_MNEMONIC, 107, 8, 160, 160, 8},
        {WC_LISTBOX, "", tab | WS_GROUP, ID_LINES, 8, 64, 244, 96},
        {WC_STATIC, "Setting (NAME=value):", WS_VISIBLE | SS_TEXT | DT_LEFT, 108, 8, 52, 160, 8},
        {WC_ENTRYFIELD, "", tab | WS_GROUP | ES_MARGIN | ES_AUTOSCROLL, ID_LINE, 8, 40, 244, 10},
        {WC_BUTTON, "~Add", tab | WS_GROUP | BS_PUSHBUTTON, ID_ADD, 8, 20, 48, 14},
        {WC_BUTTON, "~Change", tab | BS_PUSHBUTTON, ID_CHANGE, 60, 20, 48, 14},
        {WC_BUTTON, "~Remove", tab | BS_PUSHBUTTON, ID_REMOVE, 112, 20, 48, 14},
        {WC_BUTTON, "S~tandard mode", tab | WS_GROUP | BS_AUTORADIOBUTTON, ID_STANDARD, 168, 26, 84, 10},
        {WC_BUTTON, "~Enhanced mode", tab | BS_AUTORADIOBUTTON, ID_ENHANCED, 168, 16, 84, 10},
        {WC_BUTTON, "OK", tab | WS_GROUP | BS_PUSHBUTTON | BS_DEFAULT, DID_OK, 8, 2, 48, 14},
        {WC_BUTTON, "Cancel", tab | BS_PUSHBUTTON, DID_CANCEL, 60, 2, 48, 14},
    };
    return t;
}

}  // namespace

PVOID dosSettingsEditor(HWND hwndOwner, HWND /*hwndOwner2*/, PVOID pBlock, ULONG cbBlock, USHORT* pcbData,
                        USHORT* pusMode) {
    if (!pBlock || cbBlock == 0) return nullptr;
    EditorRun run;
    run.block = static_cast<char*>(pBlock);
    // The size comes back in 16 bits: a larger block is used up to what that can say.
    run.size = std::min<size_t>(cbBlock, 0xFFFF);
    run.length = pcbData;
    run.mode = pusMode;
    if (!WinIsWindow(NULLHANDLE, hwndOwner)) hwndOwner = HWND_DESKTOP;
    DlgTemplate t = editorTemplate();
    HWND hwnd = loadDialog(HWND_DESKTOP, hwndOwner, editorProc, t, &run);
    if (hwnd == NULLHANDLE) return nullptr;
    processDialog(hwnd, "dialog");
    runs().erase(hwnd);
    if (WinIsWindow(NULLHANDLE, hwnd)) WinDestroyWindow(hwnd);
    return run.result;
}

}  // namespace pm::controls
