// passwords.cpp: the stored form of passwords, setting and checking them, and the options gate.
#include "options/passwords.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>

#include "common/globals.h"
#include "launch/textprompt.h"
#include "menus/menuclas.h"
#include "menus/settings.h"
#include "resources/ids.h"
#include "shell/placement.h"

namespace {

constexpr char HEX_DIGITS[] = "0123456789abcdef";

using Salt = std::array<unsigned char, PASSWORD_SALT_BYTES>;
using Hash = std::array<unsigned char, PASSWORD_HASH_BYTES>;
using Record = std::array<char, PASSWORD_RECORD_LENGTH + 1>;
// The conversion draws every salt in one call into a vector of them.
static_assert(sizeof(Salt) == PASSWORD_SALT_BYTES);

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

void DecodeHex(const char* hex, unsigned char* out, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i)
        out[i] = static_cast<unsigned char>(HexValue(hex[2 * i]) * 16 + HexValue(hex[2 * i + 1]));
}

void EncodeHex(const unsigned char* bytes, std::size_t count, char* out) {
    for (std::size_t i = 0; i < count; ++i) {
        out[2 * i] = HEX_DIGITS[bytes[i] >> 4];
        out[2 * i + 1] = HEX_DIGITS[bytes[i] & 0x0F];
    }
}

bool Derive(const char* password, std::size_t length, const Salt& salt, Hash& out) {
    if (length > static_cast<std::size_t>(INT_MAX)) return false;
    // An empty password still needs a valid pointer for the library.
    const char* bytes = password ? password : "";
    return PKCS5_PBKDF2_HMAC(bytes, static_cast<int>(length), salt.data(), static_cast<int>(salt.size()),
                             PASSWORD_ITERATIONS, EVP_sha256(), static_cast<int>(out.size()), out.data()) == 1;
}

// The record of `password` with the given salt; false when the derivation fails.
bool RecordWithSalt(const char* password, std::size_t length, const Salt& salt, Record& record) {
    Hash hash;
    bool ok = Derive(password, length, salt, hash);
    if (ok) {
        record[0] = '*';
        EncodeHex(salt.data(), salt.size(), record.data() + 1);
        EncodeHex(hash.data(), hash.size(), record.data() + 1 + 2 * salt.size());
        record[PASSWORD_RECORD_LENGTH] = '\0';
    } else {
        record[0] = '\0';
    }
    OPENSSL_cleanse(hash.data(), hash.size());
    return ok;
}

bool Equal(const char* a, const char* b) {
    std::size_t la = std::strlen(a), lb = std::strlen(b);
    return la == lb && CRYPTO_memcmp(a, b, la) == 0;
}

// Runs the password prompt (dialog 11) and takes its answer out of promptAnswer, so the
// next prompt cannot replace it; null when the prompt could not run. The caller discards it.
char* AskPassword(PCSZ title, PCSZ prompt) {
    TextPromptParams params{title, prompt, static_cast<USHORT>(PASSWORD_LIMIT)};
    DiscardPromptAnswer();
    WinDlgBox(HWND_DESKTOP, hwndBarFrame, TextPromptDlgProc, NULLHANDLE, IDD_PASSWORDPROMPT, &params);
    char* answer = promptAnswer;
    promptAnswer = nullptr;
    return answer;
}

void Discard(char*& text) {
    if (text) OPENSSL_cleanse(text, std::strlen(text));
    std::free(text);
    text = nullptr;
}

}  // namespace

bool IsPasswordRecord(const char* stored) {
    if (!stored || stored[0] != '*') return false;
    for (std::size_t i = 1; i < PASSWORD_RECORD_LENGTH; ++i)
        if (HexValue(stored[i]) < 0) return false;  // also stops at a short text's NUL
    return stored[PASSWORD_RECORD_LENGTH] == '\0';
}

bool MakePasswordRecord(const char* password, std::size_t length, char* record) {
    record[0] = '\0';
    Salt salt;
    if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1) return false;
    Record made;
    bool ok = RecordWithSalt(password, length, salt, made);
    if (ok) std::memcpy(record, made.data(), made.size());
    return ok;
}

bool VerifyPassword(const char* typed, const char* stored) {
    if (!typed) typed = "";
    if (!stored || stored[0] == '\0') return typed[0] == '\0';
    if (!IsPasswordRecord(stored)) return Equal(typed, stored);
    Salt salt;
    Hash want, got;
    DecodeHex(stored + 1, salt.data(), salt.size());
    DecodeHex(stored + 1 + 2 * salt.size(), want.data(), want.size());
    bool match = Derive(typed, std::strlen(typed), salt, got) && CRYPTO_memcmp(got.data(), want.data(), got.size()) == 0;
    OPENSSL_cleanse(got.data(), got.size());
    return match;
}

void ConvertClearPasswords(const std::vector<char**>& fields) {
    std::vector<char**> clear;
    for (char** field : fields)
        if (field && *field && (*field)[0] != '\0' && !IsPasswordRecord(*field)) clear.push_back(field);
    if (clear.empty()) return;

    // Every salt up front, from the calling thread; without them nothing is converted.
    std::vector<Salt> salts(clear.size());
    if (RAND_bytes(salts.front().data(), static_cast<int>(salts.size() * PASSWORD_SALT_BYTES)) != 1) return;

    std::vector<Record> records(clear.size());
    std::vector<char> done(clear.size(), 0);
    std::atomic<std::size_t> next{0};
    auto work = [&]() {
        for (std::size_t i = next++; i < clear.size(); i = next++) {
            const char* text = *clear[i];
            done[i] = RecordWithSalt(text, std::strlen(text), salts[i], records[i]) ? 1 : 0;
        }
    };

    // The derivations are independent and each costs the full iteration count, so they are
    // shared out over every core; the calling thread takes its share as well.
    unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    std::size_t helpers = std::min<std::size_t>(cores, clear.size()) - 1;
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    for (std::size_t t = 0; t < helpers; ++t) {
        // A thread the system refuses is no failure: the threads started so far, and this
        // one, still work through every value.
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            break;
        }
    }
    work();
    for (std::thread& t : threads) t.join();

    for (std::size_t i = 0; i < clear.size(); ++i) {
        if (!done[i]) continue;  // stays in the clear and is still verified exactly
        OPENSSL_cleanse(*clear[i], std::strlen(*clear[i]));
        SetString(clear[i], records[i].data());
    }
    for (Salt& salt : salts) OPENSSL_cleanse(salt.data(), salt.size());
}

void SetPassword(PasswordKind kind, MenuItem* item) {
    if (kind == PasswordKind::Item && !item) return;
    PCSZ title = kind == PasswordKind::Administrator ? "Change System Administrator Password"
                                                     : "Password Protect This Item";
    char* first = AskPassword(title, "Please enter your NEW password:");
    char* second = AskPassword(title, "For verification, re-enter your NEW password:");

    bool same = first && second && first[0] != '\0' && Equal(first, second);
    if (same) {
        Record record;
        if (MakePasswordRecord(first, std::strlen(first), record.data())) {
            SetString(kind == PasswordKind::Administrator ? &adminPassword : &item->password, record.data());
            WinMessageBox(HWND_DESKTOP, hwndBarFrame,
                          "Thank you.\n\nPassword successfully changed!  Please remember it for future reference.",
                          "Set Password", 0, MB_OK | MB_ICONEXCLAMATION | MB_MOVEABLE);
        } else {
            // Without a strong random salt no record is stored at all.
            WinMessageBox(HWND_DESKTOP, hwndBarFrame,
                          "The password could not be stored securely: the system's random source failed.\n\n"
                          "The old password is still in effect!",
                          "Set Password", 0, MB_OK | MB_ICONHAND | MB_MOVEABLE);
        }
    } else {
        WinMessageBox(HWND_DESKTOP, hwndBarFrame,
                      "Sorry, you did not enter the same password twice!\n\nThe old password is still in effect!",
                      "Set Password", 0, MB_OK | MB_ICONHAND | MB_MOVEABLE);
    }
    Discard(first);
    Discard(second);
}

bool CheckPassword(const char* stored, PasswordKind kind) {
    if (!stored || stored[0] == '\0') return true;
    // The prompt's modal loop dispatches other commands (Open chosen from the pop-up menu
    // reads a new file), which may free the stored value: verify against the value in force
    // when the question was asked. Without room for the copy, access is refused.
    std::size_t storedLength = std::strlen(stored);
    char* expected = static_cast<char*>(std::malloc(storedLength + 1));
    if (!expected) return false;
    std::memcpy(expected, stored, storedLength + 1);
    bool admin = kind == PasswordKind::Administrator;
    char* answer =
        AskPassword(admin ? "System Administrator Password Protection" : "Password Required for this Item",
                    admin ? "Administrator password required for access:" : "To access this item, enter your password:");
    // An empty answer never opens a set password: VerifyPassword matches empty only to empty.
    bool match = VerifyPassword(answer, expected);
    Discard(answer);
    Discard(expected);  // may be a password in the clear from an old file
    if (!match)
        WinMessageBox(HWND_DESKTOP, hwndBarFrame, "The password you entered was incorrect.", nullptr, 0,
                      MB_OK | MB_ICONHAND | MB_MOVEABLE);
    return match;
}

bool AdminCheck() {
    if (!barSettings.adminProtect) return true;
    return CheckPassword(adminPassword, PasswordKind::Administrator);
}

MRESULT OptionsGate(PFNWP proc, HWND owner, ULONG dialogId) {
    if (!AdminCheck()) return 0;
    // The bar must not float over the dialog while it is open.
    SetBarHook(barSettings.barAtTop, barHeight, 0, barSettings.popupEnabled, barSettings.popupTrigger,
               barSettings.ctrlSpaceHotkey);
    WinDlgBox(HWND_DESKTOP, owner, proc, NULLHANDLE, dialogId, nullptr);
    SetBarHook(barSettings.barAtTop, barHeight, barSettings.floatOnTop, barSettings.popupEnabled,
               barSettings.popupTrigger, barSettings.ctrlSpaceHotkey);
    return 0;
}

void InitAdminPassword() {
    // No password is built in: until one is set, nothing asks for it.
    SetString(&adminPassword, "");
}
