// config.cpp: the configuration file: settings lines, the bar menu's font and colours, and
// the user-menu blocks, read line by line and written back whole.
#include "menus/config.h"

#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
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

// The file being read, one physical line at a time. The file comes in through one buffer in
// large blocks and each line is handed out in place, so a line is neither copied nor limited
// in length; memory stays at the block size or the longest line, whichever is larger.
struct LineReader {
    FILE* file = nullptr;
    int lineNumber = 0;
    char* line = nullptr;  // the current line without its line end, zero-terminated
    size_t length = 0;

    // False at the end of the file (nothing read). A last line without a line end counts.
    bool next() {
        char* feed = nullptr;
        for (;;) {
            feed = static_cast<char*>(std::memchr(buffer.get() + scanned, '\n', end - scanned));
            if (feed || atEnd) break;
            scanned = end;
            fill();
        }
        if (begin == end) return false;
        ++lineNumber;
        line = buffer.get() + begin;
        length = (feed ? feed : buffer.get() + end) - line;
        begin = feed ? begin + length + 1 : end;
        scanned = begin;
        if (length && line[length - 1] == '\r') --length;
        line[length] = '\0';  // the line end (or the spare byte after the last line)
        return true;
    }

    bool empty() const { return length == 0; }
    // The file could be opened but not read (a directory, an I/O error).
    bool failed() const { return crt::ferror(file) != 0; }

private:
    static constexpr size_t BLOCK = 64 * 1024;
    size_t size = BLOCK + 1;  // one spare byte for the zero after a last line
    std::unique_ptr<char[]> buffer = std::make_unique_for_overwrite<char[]>(size);
    size_t begin = 0;    // start of the unread text
    size_t scanned = 0;  // text before this holds no line feed
    size_t end = 0;      // end of the text read so far
    bool atEnd = false;

    // Moves the unread text to the front, makes room for a block, and reads one.
    void fill() {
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
        size_t got = crt::fread(buffer.get() + end, 1, size - 1 - end, file);
        if (got == 0) atEnd = true;  // the end, or an error that ends the reading alike
        end += got;
    }
};

// One line split into its key and values, in place: the separators of the line's own buffer
// become terminating zeros, so every value is a text of its own without a copy.
struct ParsedLine {
    std::string_view key;
    std::vector<const char*> values;

    void parse(char* start, size_t length) {
        values.clear();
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

    // A value after the last one is missing: empty as a text, 0 as a number.
    const char* text(size_t index) const { return index < values.size() ? values[index] : ""; }

    // Decimal: leading white space, one sign, digits up to the first other character; no
    // digits (also an empty value) give 0. Kept modulo 2^32, so cutting it to a field's
    // width gives what the full number would.
    LONG number(size_t index) const {
        const char* v = text(index);
        while (*v == ' ' || (*v >= '\t' && *v <= '\r')) ++v;  // the C locale's white space
        bool negative = false;
        if (*v == '+' || *v == '-') negative = *v++ == '-';
        uint32_t n = 0;
        while (*v >= '0' && *v <= '9') n = n * 10u + static_cast<uint32_t>(*v++ - '0');
        if (negative) n = 0u - n;
        return static_cast<LONG>(n);
    }
    BYTE byte(size_t index) const { return static_cast<BYTE>(number(index)); }
    signed char signedByte(size_t index) const { return static_cast<signed char>(number(index)); }
    SHORT shortNumber(size_t index) const { return static_cast<SHORT>(number(index)); }
};

void StoreText(char** field, const ParsedLine& line, size_t index) { SetString(field, line.text(index)); }

void ReadMenubar(const ParsedLine& line) {
    std::string font = line.text(0);
    if (!font.empty() && font[0] != '*')
        WinSetPresParam(hwndBarMenu, PP_FONTNAMESIZE, static_cast<ULONG>(font.size() + 1), font.data());
    WinLockWindowUpdate(HWND_DESKTOP, hwndBarMenu);
    for (size_t i = 0; i < 24; ++i) {
        const char* v = line.text(i + 1);
        if (!*v || *v == '*') continue;
        uint32_t c = static_cast<uint32_t>(line.number(i + 1));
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

// Adds one line of a block to `menu` as an entry. The command ids carry 49 entries per menu
// or submenu; a block holding more keeps its first 49 and the rest are dropped.
void AddEntry(UserMenu* menu, const ParsedLine& line) {
    if (menu->numItems >= MAX_ID_ENTRIES) return;
    if (line.key == "SEPARATOR") {
        menu->addSeparator(999);
        return;
    }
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
    UserMenu* menu = CreateUserMenu(line.text(0));
    UserMenu* submenu = nullptr;
    for (;;) {
        bool more = reader.next() && !reader.empty();
        if (more) line.parse(reader);
        if (submenu && (!more || line.key == "END")) {
            // A link beyond the 39 that the command ids carry, or beyond 49 entries, is dropped.
            if (menu && menu->numItems < MAX_ID_ENTRIES && CountSubmenuLinks(menu) < MAX_ID_SUBMENUS)
                menu->addSubmenu(999, submenu);
            else
                DestroyUserMenu(submenu);
            submenu = nullptr;
            if (more) continue;
        }
        if (!more || line.key == "END") break;
        if (submenu) {
            AddEntry(submenu, line);
        } else if (line.key == "SUBMENU") {
            submenu = CreateUserMenu(line.text(0));
        } else if (menu) {
            AddEntry(menu, line);
        }
    }
    if (!menu) return;
    if (numUserMenus < MAX_USER_MENUS) {
        userMenus[numUserMenus] = menu;
        ++numUserMenus;
    } else {
        DestroyUserMenu(menu);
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
    convertReadPasswords = &ConvertClearPasswords;
});
}  // namespace

const char* ConfigurationFileName() {
    return configFileName && *configFileName ? configFileName : DEFAULT_CONFIG_FILE;
}

bool ReadConfiguration() {
    const char* fileName = ConfigurationFileName();
    LineReader reader;
    reader.file = crt::fopen(fileName, "rb");
    if (!reader.file) {
        AccessError(fileName, nullptr);
        return false;
    }
    // The first three lines are the header, whatever they hold.
    for (int i = 0; i < 3; ++i)
        if (!reader.next()) break;
    // A name that opens but cannot be read is as inaccessible as a missing file, and must not
    // cost the user the menus in memory.
    if (reader.failed()) {
        crt::fclose(reader.file);
        AccessError(fileName, nullptr);
        return false;
    }

    DestroyUserMenus();

    bool adminRead = false;
    ParsedLine line;
    while (reader.next()) {
        if (reader.empty()) continue;
        line.parse(reader);
        if (line.key == "MENU") {
            ReadMenuBlock(reader, line);
        } else if (IsSettingsKey(line.key)) {
            if (line.key == "SYSADMIN") adminRead = true;
            ReadSettingsLine(line);
        } else {
            LineError(reader.lineNumber);
        }
    }
    crt::fclose(reader.file);

    convertReadPasswords(ReadPasswordFields(adminRead));
    NormaliseStartupList();
    HookSetKeys(barSettings.hotKeys);
    return true;
}

bool WriteConfiguration() {
    const char* fileName = ConfigurationFileName();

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
