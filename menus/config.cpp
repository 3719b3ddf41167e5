// config.cpp: the configuration file: settings lines, the bar menu's font and colours, and
// the user-menu blocks, read line by line and written back whole.
#include "menus/config.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/globals.h"
#include "common/reset.h"
#include "launch/startup.h"
#include "menus/menuclas.h"
#include "menus/settings.h"
#include "options/passwords.h"
#include "shell/hook.h"
#include "shell/placement.h"

namespace {

constexpr const char* DEFAULT_CONFIG_FILE = "PELORUS2.INI";

// The colour presentation parameters stored on the MENUBAR line, in the order written.
constexpr ULONG MENUBAR_COLOURS[24] = {
    PP_FOREGROUNDCOLOR,      PP_BACKGROUNDCOLOR,       PP_HILITEFOREGROUNDCOLOR, PP_HILITEBACKGROUNDCOLOR,
    PP_DISABLEDFOREGROUNDCOLOR, PP_DISABLEDBACKGROUNDCOLOR, PP_BORDERCOLOR,       PP_ACTIVECOLOR,
    PP_INACTIVECOLOR,        PP_ACTIVETEXTFGNDCOLOR,   PP_ACTIVETEXTBGNDCOLOR,   PP_INACTIVETEXTFGNDCOLOR,
    PP_INACTIVETEXTBGNDCOLOR, PP_SHADOW,               PP_MENUFOREGROUNDCOLOR,   PP_MENUBACKGROUNDCOLOR,
    PP_MENUHILITEFGNDCOLOR,  PP_MENUHILITEBGNDCOLOR,   PP_MENUDISABLEDFGNDCOLOR, PP_MENUDISABLEDBGNDCOLOR,
    PP_SHADOWTEXTCOLOR,      PP_SHADOWHILITEFGNDCOLOR, PP_SHADOWHILITEBGNDCOLOR, PP_ICONTEXTBACKGROUNDCOLOR,
};

constexpr size_t FONT_BUFFER = 512;

// Size of the last file written, so the next write reserves its text in one go.
size_t lastWrittenSize = 0;

// ---- reading ----

// A file larger than this is no configuration the program wrote (a few kilobytes as a rule; the
// editors cannot make one of a megabyte): reading stops here instead of filling the memory.
constexpr size_t MAX_FILE_BYTES = 16u << 20;
constexpr const char* MAX_FILE_TEXT = "16 MB";

// The file being read, one physical line at a time. The file comes in through one buffer in
// large blocks and each line is handed out in place, so a line is neither copied nor limited
// in length; memory stays at the block size or the longest line, whichever is larger. A line
// ends at a carriage return, a line feed, or the two together, so files written with any of
// the three conventions (or a mixture) read alike.
struct LineReader {
    FILE* file = nullptr;
    int lineNumber = 0;
    char* line = nullptr;  // the current line without its line end, zero-terminated
    size_t length = 0;
    size_t total = 0;        // bytes read so far
    bool truncated = false;  // the file is larger than MAX_FILE_BYTES; the rest was not read

    // False at the end of the file (nothing read). A last line without a line end counts,
    // except one cut short by the size limit.
    bool next() {
        size_t stop;  // where the line end starts, or `end` when the text read has none
        for (;;) {
            stop = std::min(nextOf('\r', crAt), nextOf('\n', lfAt));
            // A carriage return last in the text read so far may be half of CR LF.
            bool lastIsReturn = stop + 1 == end && buffer[stop] == '\r';
            if ((stop < end && !lastIsReturn) || atEnd) break;
            scanned = stop < end ? stop : end;
            fill();
        }
        if (begin == end) return false;
        if (stop == end && truncated) {
            begin = scanned = end;
            return false;
        }
        ++lineNumber;
        line = buffer.get() + begin;
        length = stop - begin;
        size_t after = stop;
        if (stop < end) after += buffer[stop] == '\r' && stop + 1 < end && buffer[stop + 1] == '\n' ? 2 : 1;
        begin = scanned = after;
        line[length] = '\0';  // the line end (or the spare byte after the last line)
        return true;
    }

    bool empty() const { return length == 0; }
    // The file could be opened but not read (a directory, an I/O error).
    bool failed() const { return crt::ferror(file) != 0; }

private:
    static constexpr size_t BLOCK = 64 * 1024;
    static constexpr size_t UNKNOWN = SIZE_MAX;
    size_t size = BLOCK + 1;  // one spare byte for the zero after a last line
    std::unique_ptr<char[]> buffer = std::make_unique_for_overwrite<char[]>(size);
    size_t begin = 0;    // start of the unread text
    size_t scanned = 0;  // text before this holds no line end
    size_t end = 0;      // end of the text read so far
    bool atEnd = false;
    // The next carriage return and line feed at or after `scanned` (`end` when the text read
    // has none), remembered so that a file using only one of them is still searched once.
    size_t crAt = UNKNOWN, lfAt = UNKNOWN;

    size_t nextOf(char c, size_t& at) {
        if (at == UNKNOWN || at < scanned) {
            const void* found = std::memchr(buffer.get() + scanned, c, end - scanned);
            at = found ? static_cast<size_t>(static_cast<const char*>(found) - buffer.get()) : end;
        }
        return at;
    }

    // Moves the unread text to the front, makes room for a block, and reads one.
    void fill() {
        crAt = lfAt = UNKNOWN;
        if (begin > 0) {
            std::memmove(buffer.get(), buffer.get() + begin, end - begin);
            end -= begin;
            scanned -= begin;
            begin = 0;
        }
        if (size - 1 - end < BLOCK / 2) {
            // Less than half a block free: a long line; room for it and a block more.
            size_t larger = std::max(size * 2, end + BLOCK + 1);
            std::unique_ptr<char[]> grown = std::make_unique_for_overwrite<char[]>(larger);
            std::memcpy(grown.get(), buffer.get(), end);
            buffer = std::move(grown);
            size = larger;
        }
        // One byte beyond the limit is asked for, to tell a file of exactly that size from a larger one.
        size_t room = std::min(size - 1 - end, MAX_FILE_BYTES + 1 - total);
        size_t got = crt::fread(buffer.get() + end, 1, room, file);
        if (got == 0) atEnd = true;  // the end, or an error that ends the reading alike
        if (total + got > MAX_FILE_BYTES) {
            got = MAX_FILE_BYTES - total;
            truncated = true;
            atEnd = true;
        }
        total += got;
        end += got;
    }
};

// One line split into its key and values, in place: the separators of the line's own buffer
// become terminating zeros, so every value is a text of its own without a copy.
//
// `dropped` records, for the whole file, whether anything was read that the program cannot
// keep, so that writing the file again would lose it: a line reported as an error, values
// beyond those a line holds, an entry or menu past the limits, a number outside its field or
// followed by other text, a text cut at a zero byte, an unknown key inside a menu block. Layout
// the writer makes anew (line ends, blank lines, white space around numbers) is no loss.
struct ParsedLine {
    std::string_view key;
    std::vector<const char*> values;
    mutable bool dropped = false;

    void parse(char* start, size_t length) {
        values.clear();
        if (std::memchr(start, '\0', length)) dropped = true;  // a text would end at the zero
        char* end = start + length;
        char* separator = std::find_if(start, end, [](char c) { return c == ',' || c == '='; });
        key = std::string_view(start, static_cast<size_t>(separator - start));
        if (separator == end) return;
        *separator = '\0';
        char* value = separator + 1;
        for (;;) {
            values.push_back(value);
            char* comma = static_cast<char*>(std::memchr(value, ',', static_cast<size_t>(end - value)));
            if (!comma) break;
            *comma = '\0';
            value = comma + 1;
        }
    }
    void parse(LineReader& reader) { parse(reader.line, reader.length); }

    // The line's key takes `count` values; any further one that is not empty is lost.
    void takes(size_t count) const {
        for (size_t i = count; i < values.size(); ++i)
            if (*values[i]) dropped = true;
    }

    // A value after the last one is missing: empty as a text, 0 as a number.
    const char* text(size_t index) const { return index < values.size() ? values[index] : ""; }

    // Decimal: leading white space, one sign, digits up to the first other character; no
    // digits (also an empty value) give 0. Kept modulo 2^32, so cutting it to a field's
    // width gives what the full number would. A number outside `lo` to `hi` (the field's
    // range), or other text after it, does not survive into the file written next.
    LONG number(size_t index, int64_t lo = INT32_MIN, int64_t hi = INT32_MAX) const {
        const char* v = text(index);
        auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };  // the C locale's
        while (space(*v)) ++v;
        bool negative = false;
        if (*v == '+' || *v == '-') negative = *v++ == '-';
        uint32_t n = 0;
        int64_t exact = 0;  // stops growing once it is beyond every field's range
        while (*v >= '0' && *v <= '9') {
            n = n * 10u + static_cast<uint32_t>(*v - '0');
            if (exact <= INT64_C(1) << 40) exact = exact * 10 + (*v - '0');
            ++v;
        }
        while (space(*v)) ++v;
        if (negative) exact = -exact;
        if (*v || exact < lo || exact > hi) dropped = true;
        if (negative) n = 0u - n;
        return static_cast<LONG>(n);
    }
    BYTE byte(size_t index) const { return static_cast<BYTE>(number(index, 0, 255)); }
    signed char signedByte(size_t index) const { return static_cast<signed char>(number(index, -128, 127)); }
    SHORT shortNumber(size_t index) const { return static_cast<SHORT>(number(index, INT16_MIN, INT16_MAX)); }
};

void StoreText(char** field, const ParsedLine& line, size_t index) { SetString(field, line.text(index)); }

void ReadMenubar(const ParsedLine& line) {
    line.takes(25);
    std::string font = line.text(0);
    // The writer keeps what fits its font buffer, and writes "*" for no font.
    if (font.size() > FONT_BUFFER - 1 || (font.size() > 1 && font[0] == '*')) line.dropped = true;
    if (!font.empty() && font[0] != '*')
        WinSetPresParam(hwndBarMenu, PP_FONTNAMESIZE, static_cast<ULONG>(font.size() + 1), font.data());
    WinLockWindowUpdate(HWND_DESKTOP, hwndBarMenu);
    for (size_t i = 0; i < 24; ++i) {
        const char* v = line.text(i + 1);
        if (*v == '*' && v[1]) line.dropped = true;
        if (!*v || *v == '*') continue;
        uint32_t c = static_cast<uint32_t>(line.number(i + 1, 0, 0xFFFFFF));  // the fourth byte is not kept
        BYTE rgb[4] = {static_cast<BYTE>(c % 256), static_cast<BYTE>((c / 256) % 256),
                       static_cast<BYTE>((c / 65536) % 256), 0};
        WinSetPresParam(hwndBarMenu, MENUBAR_COLOURS[i], 4, rgb);
    }
    MeasureBar();
    WinLockWindowUpdate(HWND_DESKTOP, 0);
}

void ReadSettingsLine(const ParsedLine& line) {
    BarSettings& s = barSettings;
    const std::string_view key = line.key;
    static constexpr std::pair<std::string_view, size_t> counts[] = {
        {"GENERAL", 12}, {"WORKAREA", 10}, {"POPUP", 4}, {"SPOOLER", 1},     {"KEYS", 11},        {"TIME", 3},
        {"WPSNAMES", 2}, {"SYSADMIN", 2},  {"BACKGROUND", 6},                {"STARTWINDOWS", 1},
    };
    for (const auto& [name, count] : counts)
        if (key == name) line.takes(count);
    if (key == "GENERAL") {
        s.barAtTop = line.byte(0);
        s.abbreviatedMenus = line.byte(1);
        s.confirmClose = line.byte(2);
        s.resizeDesktop = line.byte(3);
        s.startupListOnBoot = line.byte(4);
        s.floatOnTop = line.byte(5);
        s.lockOnStartup = line.byte(6);
        s.startupOnlyIfShell = line.byte(7);
        s.keepInTaskList = line.byte(8);
        s.restoreAreaOnExit = line.byte(9);
        s.ctrlSpaceHotkey = line.byte(10);
        s.redrawMaximized = line.byte(11);
    } else if (key == "WORKAREA") {
        s.workAreasEnabled = line.byte(0);
        s.selectorX = line.shortNumber(1);
        s.selectorY = line.shortNumber(2);
        selectorCx = line.shortNumber(3);
        selectorCy = line.shortNumber(4);
        s.launchPadAllAreas = line.byte(5);
        s.showSelector = line.byte(6);
        s.selectorArrangement = line.byte(7);
        s.selectorOnTop = line.byte(8);
        s.edgeSwitch = line.byte(9);
    } else if (key == "POPUP") {
        s.popupTrigger = line.number(0);
        s.popupEnabled = line.byte(1);
        s.hidePrimaryMenu = line.byte(2);
        s.popupOverAnyWindow = line.byte(3);
    } else if (key == "SPOOLER") {
        s.spoolerAlways = line.byte(0);
    } else if (key == "KEYS") {
        for (size_t i = 0; i < 11; ++i) s.hotKeys[i] = line.signedByte(i);
    } else if (key == "TIME") {
        s.clockMode = line.byte(0);
        s.hourlyChime = line.byte(1);
        StoreText(&chimeFile, line, 2);
    } else if (key == "WPSNAMES") {
        StoreText(&wpsDesktopName, line, 0);
        StoreText(&wpsLaunchPadName, line, 1);
    } else if (key == "SYSADMIN") {
        s.adminProtect = line.byte(0);
        StoreText(&adminPassword, line, 1);
    } else if (key == "BACKGROUND") {
        s.backgroundFlags = line.byte(0);
        s.backgroundRed = line.byte(1);
        s.backgroundGreen = line.byte(2);
        s.backgroundBlue = line.byte(3);
        s.backgroundReserved = line.byte(4);
        StoreText(&backgroundBitmap, line, 5);
    } else if (key == "STARTWINDOWS") {
        StoreText(&windowsCommand, line, 0);
    } else if (key == "MENUBAR") {
        ReadMenubar(line);
    }
}

bool IsSettingsKey(std::string_view key) {
    static constexpr std::string_view keys[] = {"GENERAL",  "MENUBAR",    "WORKAREA",     "TIME",
                                                "WPSNAMES", "POPUP",      "SYSADMIN",     "BACKGROUND",
                                                "STARTWINDOWS", "SPOOLER", "KEYS"};
    for (std::string_view k : keys)
        if (k == key) return true;
    return false;
}

void LineError(int lineNumber) {
    char text[128];
    std::snprintf(text, sizeof text, "Error on line %d of configuration file.  That line is being ignored.",
                  lineNumber);
    WinMessageBox(HWND_DESKTOP, hwndBarFrame, text, nullptr, 0, MB_OK | MB_ERROR);
}

void AccessError(const char* fileName, const char* title) {
    std::string text = "Error accessing the configuration file: ";
    text += fileName;
    text += "\n\nThe file cannot be accessed.  The program will start with default settings.";
    WinMessageBox(HWND_DESKTOP, hwndBarClient, text.c_str(), title, 0, MB_OK | MB_ERROR | MB_MOVEABLE);
}

// ---- what a read could not keep ----

// Files read with a loss and without a copy of them beside them: they are not saved over while
// the program runs, so that what could not be read stays in the file. Full platform names.
std::vector<std::string> filesNotToSave;

bool SameFileName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool KeptFromSaving(const std::string& fullName) {
    return std::any_of(filesNotToSave.begin(), filesNotToSave.end(),
                       [&](const std::string& name) { return SameFileName(name, fullName); });
}

// The name with the drive and directory it has now ("C:\PELORUS\PELORUS2.INI").
std::string FullName(const char* name) {
    std::vector<char> full(std::strlen(name) + 4 * CCHMAXPATH);
    return crt::_fullpath(full.data(), name, full.size()) ? std::string(full.data()) : std::string(name);
}

// Where the file as it was read is kept: beside it, its extension replaced by BAK
// ("PELORUS2.INI" gives "PELORUS2.BAK"), or BAK added to a name without an extension or
// one that already ends in BAK, so that the copy is never the file itself. A name written
// in lower case gets "bak".
std::string BackupName(const std::string& fullName) {
    size_t component = fullName.find_last_of("\\/:");
    component = component == std::string::npos ? 0 : component + 1;
    std::string name = fullName.substr(component);
    bool lower = std::any_of(name.begin(), name.end(), [](unsigned char c) { return std::islower(c); }) &&
                 std::none_of(name.begin(), name.end(), [](unsigned char c) { return std::isupper(c); });
    const char* extension = lower ? "bak" : "BAK";
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || SameFileName(name.substr(dot + 1), "BAK"))
        return fullName + "." + extension;
    return fullName.substr(0, component + dot + 1) + extension;
}

void ShowReadLoss(const std::string& text) {
    WinMessageBox(HWND_DESKTOP, hwndBarClient, text.c_str(), nullptr, 0, MB_OK | MB_WARNING | MB_MOVEABLE);
}

const char* const NOT_SAVED_OVER =
    " the file will not be saved over; Save As can save the configuration to another file.";

// The whole of the open file once more, from its start, as it was read; nothing when it cannot
// be read again (or no longer fits the limit).
std::optional<std::string> ReadAgain(FILE* file) {
    crt::rewind(file);
    std::string all;
    char block[64 * 1024];
    for (;;) {
        size_t got = crt::fread(block, 1, sizeof block, file);
        if (got == 0) break;
        all.append(block, got);
        if (all.size() > MAX_FILE_BYTES) return std::nullopt;
    }
    if (crt::ferror(file)) return std::nullopt;
    return all;
}

// After a read: when something could not be kept, the user hears of it once, and the file as
// it was read is kept beside it before any save replaces it (the copy replaces an earlier one).
// Without such a copy the file is not saved over at all. The copy is read again from the file
// still open, so that a read losing nothing costs no copy of the file in memory.
void AfterRead(FILE* file, const std::string& fullName, bool dropped, bool tooLarge, bool notToTheEnd) {
    filesNotToSave.erase(std::remove_if(filesNotToSave.begin(), filesNotToSave.end(),
                                        [&](const std::string& name) { return SameFileName(name, fullName); }),
                         filesNotToSave.end());
    if (tooLarge) {
        filesNotToSave.push_back(fullName);
        ShowReadLoss(std::string("The configuration file ") + fullName + " is larger than " + MAX_FILE_TEXT +
                     ", and only its first " + MAX_FILE_TEXT + " have been read.  So that the rest is not lost," +
                     NOT_SAVED_OVER);
        return;
    }
    if (notToTheEnd) {
        filesNotToSave.push_back(fullName);
        ShowReadLoss("The configuration file " + fullName + " could not be read to its end.  So that the rest is not lost," +
                     NOT_SAVED_OVER);
        return;
    }
    if (!dropped) return;
    std::string backup = BackupName(fullName);
    std::optional<std::string> asRead = ReadAgain(file);
    if (asRead && crt::replaceFile(backup.c_str(), *asRead, fullName.c_str())) {
        ShowReadLoss("Parts of the configuration file " + fullName +
                     " could not be read and will be missing from it once it is saved.  The file as it was read "
                     "has been kept as " + backup + ".");
        return;
    }
    filesNotToSave.push_back(fullName);
    ShowReadLoss("Parts of the configuration file " + fullName + " could not be read, and no copy of the file could be kept as " +
                 backup + ".  So that they are not lost," + NOT_SAVED_OVER);
}

// Adds one line of a block to `menu` as an entry. The command ids carry 49 entries per menu
// or submenu; a block holding more keeps its first 49 and the rest are dropped. A key other
// than those written (SUBMENU inside a submenu is one) still gives an item, without its key.
void AddEntry(UserMenu* menu, const ParsedLine& line) {
    if (menu->numItems >= MAX_ID_ENTRIES) {
        line.dropped = true;
        return;
    }
    if (line.key == "SEPARATOR") {
        line.takes(0);
        menu->addSeparator(999);
        return;
    }
    line.takes(11);
    if (line.key != "ITEM") line.dropped = true;
    menu->addMenuItem(999, line.text(0), line.text(1), line.text(2), line.text(3), line.text(4), line.text(5),
                      line.byte(6), line.byte(7), line.signedByte(8), line.byte(9), line.byte(10));
}

int CountSubmenuLinks(const UserMenu* menu) {
    int links = 0;
    for (int i = 0; i < menu->numItems; ++i)
        if (menu->menuItems[i]->subMenu) ++links;
    return links;
}

// Reads a MENU block whose first line is in `line`. A blank line or the end of the file closes
// every open block, so nothing beyond it is taken into the menu. A ninth block is read through
// and dropped: the bar has eight user menus.
void ReadMenuBlock(LineReader& reader, ParsedLine& line) {
    line.takes(1);
    UserMenu* menu = CreateUserMenu(line.text(0));
    UserMenu* submenu = nullptr;
    for (;;) {
        bool more = reader.next() && !reader.empty();
        if (more) line.parse(reader);
        if (more && line.key == "END") line.takes(0);
        if (submenu && (!more || line.key == "END")) {
            // A link beyond the 39 that the command ids carry, or beyond 49 entries, is dropped.
            if (menu && menu->numItems < MAX_ID_ENTRIES && CountSubmenuLinks(menu) < MAX_ID_SUBMENUS) {
                menu->addSubmenu(999, submenu);
            } else {
                DestroyUserMenu(submenu);
                line.dropped = true;
            }
            submenu = nullptr;
            if (more) continue;
        }
        if (!more || line.key == "END") break;
        if (submenu) {
            AddEntry(submenu, line);
        } else if (line.key == "SUBMENU") {
            line.takes(1);
            submenu = CreateUserMenu(line.text(0));
            if (!submenu) line.dropped = true;
        } else if (menu) {
            AddEntry(menu, line);
        } else {
            line.dropped = true;
        }
    }
    if (!menu) {
        line.dropped = true;
        return;
    }
    if (numUserMenus < MAX_USER_MENUS) {
        userMenus[numUserMenus] = menu;
        ++numUserMenus;
    } else {
        DestroyUserMenu(menu);
        line.dropped = true;
    }
}

// Every password that was read: the administrator's (when the file set it) and each item's.
std::vector<char**> ReadPasswordFields(bool adminRead) {
    std::vector<char**> fields;
    if (adminRead) fields.push_back(&adminPassword);
    for (int k = 0; k < numUserMenus; ++k) {
        UserMenu* menu = userMenus[k];
        for (int i = 0; i < menu->numItems; ++i) {
            MenuItem* item = menu->menuItems[i];
            if (item->subMenu) {
                for (int j = 0; j < item->subMenu->numItems; ++j) {
                    MenuItem* subItem = item->subMenu->menuItems[j];
                    if (subItem->name) fields.push_back(&subItem->password);
                }
            } else if (item->name) {
                fields.push_back(&item->password);
            }
        }
    }
    return fields;
}

// ---- writing ----

struct Output {
    std::string data;

    void printf(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        char buffer[1024];
        va_list args;
        va_start(args, format);
        va_list again;
        va_copy(again, args);
        int n = std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        if (n < 0) {
            va_end(again);
            return;
        }
        if (static_cast<size_t>(n) < sizeof buffer) {
            data.append(buffer, static_cast<size_t>(n));
        } else {
            size_t at = data.size();
            data.resize(at + static_cast<size_t>(n) + 1);
            std::vsnprintf(data.data() + at, static_cast<size_t>(n) + 1, format, again);
            data.resize(at + static_cast<size_t>(n));
        }
        va_end(again);
    }
    void line(const char* text) {
        data += text;
        data += "\r\n";
    }
};

// A text as written: commas (never stored, but a font comes from the window) and line breaks
// would end the value or the line and turn the rest into lines of their own, so they go.
void AppendText(std::string& out, const char* text) {
    if (!text) return;
    for (;;) {
        size_t span = std::strcspn(text, ",\r\n");
        out.append(text, span);
        if (!text[span]) return;
        text += span + 1;
    }
}

std::string Clean(const char* text) {
    std::string out;
    AppendText(out, text);
    return out;
}

void AppendNumber(std::string& out, int value) {
    char digits[16];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

// "ITEM=%s,%s,%s,%s,%s,%s,%d,%d,%d,%d,%d" with its line end, built directly: the menus are
// most of the file.
void WriteItem(Output& out, const MenuItem* item) {
    std::string& d = out.data;
    d += "ITEM=";
    const char* texts[6] = {item->name, item->directory, item->program, item->arguments, item->settingsFile,
                            item->password};
    for (int i = 0; i < 6; ++i) {
        if (i) d += ',';
        AppendText(d, texts[i]);
    }
    const int numbers[5] = {item->passwordStart, item->sessionFlags, item->startupOrder, item->windowsFlags,
                            item->areaFlags};
    for (int n : numbers) {
        d += ',';
        AppendNumber(d, n);
    }
    d += "\r\n";
}

void WriteMenuLine(Output& out, const char* key, const char* name) {
    out.data += key;
    out.data += '=';
    AppendText(out.data, name);
    out.data += "\r\n";
}

void WriteMenu(Output& out, const UserMenu* menu) {
    WriteMenuLine(out, "MENU", menu->menuName);
    for (int i = 0; i < menu->numItems; ++i) {
        const MenuItem* item = menu->menuItems[i];
        if (!item) continue;
        if (item->subMenu) {
            const UserMenu* sub = item->subMenu;
            WriteMenuLine(out, "SUBMENU", sub->menuName);
            for (int j = 0; j < sub->numItems; ++j) {
                const MenuItem* subItem = sub->menuItems[j];
                if (subItem && subItem->name)
                    WriteItem(out, subItem);
                else
                    out.line("SEPARATOR");
            }
            out.line("END");
        } else if (item->name) {
            WriteItem(out, item);
        } else {
            out.line("SEPARATOR");
        }
    }
    out.line("END");
    out.line("");
}

void WriteSettings(Output& out) {
    const BarSettings& s = barSettings;
    out.printf("%s=%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d\r\n", "GENERAL", s.barAtTop, s.abbreviatedMenus,
               s.confirmClose, s.resizeDesktop, s.startupListOnBoot, s.floatOnTop, s.lockOnStartup,
               s.startupOnlyIfShell, s.keepInTaskList, s.restoreAreaOnExit, s.ctrlSpaceHotkey, s.redrawMaximized);

    char font[FONT_BUFFER] = {};
    ULONG fontLength = hwndBarMenu ? WinQueryPresParam(hwndBarMenu, PP_FONTNAMESIZE, 0, nullptr, sizeof font - 1,
                                                       font, 0)
                                   : 0;
    font[sizeof font - 1] = '\0';
    std::string fontText = fontLength ? Clean(font) : std::string();
    out.printf("%s=%s", "MENUBAR", fontText.empty() ? "*" : fontText.c_str());
    for (ULONG id : MENUBAR_COLOURS) {
        BYTE rgb[4] = {};
        ULONG got = hwndBarMenu ? WinQueryPresParam(hwndBarMenu, id, 0, nullptr, 4, rgb, 0) : 0;
        if (got)
            out.printf(",%ld", static_cast<long>(rgb[0] + 256L * rgb[1] + 65536L * rgb[2]));
        else
            out.data += ",*";
    }
    out.data += "\r\n";

    out.printf("%s=%d,%d,%d,%d,%d,%d,%d,%d,%d,%d\r\n", "WORKAREA", s.workAreasEnabled, s.selectorX, s.selectorY,
               selectorCx, selectorCy, s.launchPadAllAreas, s.showSelector, s.selectorArrangement, s.selectorOnTop,
               s.edgeSwitch);
    out.printf("%s=%d,%d,%s\r\n", "TIME", s.clockMode, s.hourlyChime, Clean(chimeFile).c_str());
    out.printf("%s=%s,%s\r\n", "WPSNAMES", Clean(wpsDesktopName).c_str(), Clean(wpsLaunchPadName).c_str());
    out.printf("%s=%d,%d,%d,%d\r\n", "POPUP", static_cast<int>(s.popupTrigger), s.popupEnabled, s.hidePrimaryMenu,
               s.popupOverAnyWindow);
    out.printf("%s=%d,%s\r\n", "SYSADMIN", s.adminProtect, Clean(adminPassword).c_str());
    out.printf("%s=%d,%d,%d,%d,%d,%s\r\n", "BACKGROUND", s.backgroundFlags, s.backgroundRed, s.backgroundGreen,
               s.backgroundBlue, s.backgroundReserved, Clean(backgroundBitmap).c_str());
    out.printf("%s=%s\r\n", "STARTWINDOWS", Clean(windowsCommand).c_str());
    out.printf("%s=%d\r\n", "SPOOLER", s.spoolerAlways);
    out.printf("%s=%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d\r\n", "KEYS", s.hotKeys[0], s.hotKeys[1], s.hotKeys[2],
               s.hotKeys[3], s.hotKeys[4], s.hotKeys[5], s.hotKeys[6], s.hotKeys[7], s.hotKeys[8], s.hotKeys[9],
               s.hotKeys[10]);
}

}  // namespace

PasswordConversion convertReadPasswords = &ConvertClearPasswords;

namespace {
[[maybe_unused]] const bool configForgets = OnProgramReset([] {
    lastWrittenSize = 0;
    filesNotToSave.clear();
    convertReadPasswords = &ConvertClearPasswords;
});
}  // namespace

const char* ConfigurationFileName() {
    return configFileName && *configFileName ? configFileName : DEFAULT_CONFIG_FILE;
}

bool ReadConfiguration() {
    const char* fileName = ConfigurationFileName();
    LineReader reader;
    reader.file = crt::fopenRegular(fileName, "rb");
    if (!reader.file) {
        AccessError(fileName, nullptr);
        return false;
    }
    ParsedLine line;
    // The first three lines are the header, whatever they hold; one that is no comment held
    // something the next write does not.
    for (int i = 0; i < 3; ++i) {
        if (!reader.next()) break;
        if (!reader.empty() && reader.line[0] != '#') line.dropped = true;
    }
    // A name that opens but cannot be read is as inaccessible as a missing file, and must not
    // cost the user the menus in memory.
    if (reader.failed()) {
        crt::fclose(reader.file);
        AccessError(fileName, nullptr);
        return false;
    }

    DestroyUserMenus();

    bool adminRead = false;
    while (reader.next()) {
        if (reader.empty()) continue;
        line.parse(reader);
        if (line.key == "MENU") {
            ReadMenuBlock(reader, line);
        } else if (IsSettingsKey(line.key)) {
            if (line.key == "SYSADMIN") adminRead = true;
            ReadSettingsLine(line);
        } else {
            line.dropped = true;
            LineError(reader.lineNumber);
        }
    }
    bool notToTheEnd = reader.failed();

    convertReadPasswords(ReadPasswordFields(adminRead));
    NormaliseStartupList();
    HookSetKeys(barSettings.hotKeys);
    AfterRead(reader.file, FullName(fileName), line.dropped, reader.truncated, notToTheEnd);
    crt::fclose(reader.file);
    return true;
}

bool WriteConfiguration() {
    const char* fileName = ConfigurationFileName();
    if (std::string fullName = FullName(fileName); KeptFromSaving(fullName)) {
        std::string text = "The configuration file " + fullName +
                           " has not been saved: parts of it could not be read, and saving would lose them.  Save "
                           "As can save the configuration to another file.";
        WinMessageBox(HWND_DESKTOP, hwndBarClient, text.c_str(), "Save Configuration", 0,
                      MB_OK | MB_ERROR | MB_MOVEABLE);
        return false;
    }

    SWP swp;
    if (hwndSelector && WinQueryWindowPos(hwndSelector, &swp)) {
        barSettings.selectorX = static_cast<SHORT>(swp.x);
        barSettings.selectorY = static_cast<SHORT>(swp.y);
        selectorCx = static_cast<SHORT>(swp.cx);
        selectorCy = static_cast<SHORT>(swp.cy);
    }

    Output out;
    out.data.reserve(lastWrittenSize + 4096);
    out.line("#");
    out.line("# Pelorus 2.05");
    out.line("#");
    WriteSettings(out);
    for (int k = 0; k < numUserMenus && k < MAX_USER_MENUS; ++k)
        if (userMenus[k]) WriteMenu(out, userMenus[k]);

    lastWrittenSize = out.data.size();
    if (!crt::replaceFile(fileName, out.data)) {
        AccessError(fileName, "Save Configuration");
        return false;
    }
    return true;
}
