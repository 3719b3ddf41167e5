// dossettings.cpp: DOS settings files, between NAME=value lines and the settings block.
#include "launch/dossettings.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/globals.h"
#include "menus/menuclas.h"

namespace {

constexpr ULONG MSGBOX_ERROR = MB_OK | MB_ERROR | MB_MOVEABLE;

// The entry point of the system's editor, as PMVDMP exports it as entry 11.
typedef PVOID (*DosSettingsEditorEntry)(HWND hwndOwner, HWND hwndOwner2, PVOID block, ULONG blockSize,
                                        USHORT* length, USHORT* mode);

// Reads one line into `line` (SETTINGS_LINE_SIZE bytes, cleared first); the rest of a longer
// line is read and dropped. False at the end of the file.
bool ReadLine(FILE* f, char* line) {
    std::memset(line, 0, SETTINGS_LINE_SIZE);
    if (!crt::fgets(line, static_cast<int>(SETTINGS_LINE_SIZE), f)) return false;
    // The buffer was cleared, so a line end read is found even past a NUL inside the line.
    if (std::memchr(line, '\n', SETTINGS_LINE_SIZE - 1)) return true;
    char rest[SETTINGS_LINE_SIZE];
    for (;;) {
        std::memset(rest, 0, sizeof rest);
        if (!crt::fgets(rest, static_cast<int>(sizeof rest), f)) break;
        if (std::memchr(rest, '\n', sizeof rest - 1)) break;
    }
    return true;
}

}  // namespace

bool ReadDosSettings(const char* path, char* block) {
    std::memset(block, 0, SETTINGS_BLOCK_SIZE);
    FILE* f = path ? crt::fopen(path, "r") : nullptr;
    if (!f) return false;
    // The last byte always stays 0: the empty string that ends the block.
    constexpr size_t room = SETTINGS_BLOCK_SIZE - 1;
    size_t pos = 0;             // where the next entry goes
    size_t entryStart = 0;      // start of the entry of the previous setting
    bool havePrevious = false;  // a setting was read before this line
    bool previousKept = false;  // and its entry is in the block
    char previousName[SETTINGS_LINE_SIZE] = {0};
    size_t previousNameLength = 0;
    char line[SETTINGS_LINE_SIZE];
    while (ReadLine(f, line)) {
        // The line ends at its first control character or byte of 0x80 and above (its line
        // end among them).
        size_t n = 0;
        while (n < SETTINGS_LINE_SIZE - 1 && static_cast<unsigned char>(line[n]) >= 0x20 &&
               static_cast<unsigned char>(line[n]) < 0x80)
            ++n;
        const char* eq = static_cast<const char*>(std::memchr(line, '=', n));
        if (n == 0 || !eq) continue;
        size_t nameLength = static_cast<size_t>(eq - line);
        bool sameName = havePrevious && nameLength == previousNameLength && std::memcmp(line, previousName, nameLength) == 0;
        if (sameName) {
            if (!previousKept) continue;  // the rest of a setting left out
            size_t valueLength = n - nameLength - 1;
            // The entry's NUL becomes a line feed, the value and a new NUL follow.
            if (pos + valueLength + 1 > room) {
                // The whole setting is left out rather than some of its values.
                std::memset(block + entryStart, 0, pos - entryStart);
                pos = entryStart;
                previousKept = false;
                continue;
            }
            block[pos - 1] = '\n';
            std::memcpy(block + pos, eq + 1, valueLength);
            pos += valueLength + 1;
            continue;
        }
        std::memcpy(previousName, line, nameLength);
        previousNameLength = nameLength;
        havePrevious = true;
        previousKept = pos + n + 1 <= room;
        if (!previousKept) continue;
        entryStart = pos;
        std::memcpy(block + pos, line, n);
        pos += n + 1;
    }
    crt::fclose(f);
    return true;
}

USHORT EditDosSettings(const char* path, USHORT mode) {
    if (DosSettingsEditor == nullptr) {
        // Without the system's module there is no editor to call.
        WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "The DOS settings editor is not available on this system.",
                      "Pelorus - Error!", 0, MSGBOX_ERROR);
        return mode;
    }
    char* szBuffer = static_cast<char*>(std::calloc(SETTINGS_BLOCK_SIZE, 1));
    if (!IntegrityCheck(szBuffer != nullptr, "szBuffer", "PELORUS")) return mode;
    // A missing file leaves the block empty: the editor starts from the system's defaults.
    ReadDosSettings(path, szBuffer);

    USHORT length = 0;
    USHORT newMode = mode;
    auto editor = reinterpret_cast<DosSettingsEditorEntry>(reinterpret_cast<void (*)()>(DosSettingsEditor));
    // The data come back in the block itself or in memory of the editor's own, which is the
    // editor's to keep: nothing here frees it.
    const char* data =
        static_cast<const char*>(editor(hwndBarFrame, hwndBarFrame, szBuffer, SETTINGS_BLOCK_SIZE, &length, &newMode));
    // The returned size never reaches past the block it was given.
    size_t size = data == szBuffer ? std::min<size_t>(length, SETTINGS_BLOCK_SIZE) : length;
    if (data == nullptr || size < 2 || (data[0] == '\0' && data[1] == '\0')) {
        std::free(szBuffer);
        return newMode;
    }

    // Each value of a setting goes on a line of its own; a value without "=" is written with the
    // name of the last named one before it, and one with no name before it is skipped.
    std::string text;
    bool wrote = false;
    std::string lastName;
    bool haveName = false;
    size_t pos = 0;
    while (pos < size) {
        if (data[pos] == '\0') {
            ++pos;
            continue;
        }
        const void* nul = std::memchr(data + pos, '\0', size - pos);
        size_t end = nul ? static_cast<size_t>(static_cast<const char*>(nul) - data) : size;
        std::string entry(data + pos, end - pos);
        pos = end + 1;
        size_t start = 0;
        for (;;) {
            size_t lf = entry.find('\n', start);
            std::string piece = entry.substr(start, lf == std::string::npos ? std::string::npos : lf - start);
            size_t eq = piece.find('=');
            std::string line;
            if (eq != std::string::npos) {
                line = piece;
                lastName = piece.substr(0, eq);
                haveName = true;
            } else if (haveName) {
                line = lastName + "=" + piece;
            }
            if (eq != std::string::npos || haveName) {
                // Written in text mode: each line end is CR LF on disk; the last line has none.
                if (wrote) text += "\r\n";
                text += line;
                wrote = true;
            }
            if (lf == std::string::npos) break;
            start = lf + 1;
        }
    }
    std::free(szBuffer);
    // Written whole or not at all, so that a failed write cannot leave half a file.
    if (!path || !crt::replaceFile(path, text)) {
        WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Could not open settings file for writing!", nullptr, 0, MSGBOX_ERROR);
        return 0;
    }
    return newMode;
}
