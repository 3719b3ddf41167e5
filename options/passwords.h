// passwords.h: stored form of passwords, setting and checking them, the options gate, the
// System Administrator Options dialog and the lock-up screen.
#pragma once

#include <cstddef>
#include <vector>

#include "pm/os2.h"

struct MenuItem;

// Chooses the texts of the prompts.
enum class PasswordKind { Administrator, Item };

// Longest password any entry field accepts.
constexpr ULONG PASSWORD_LIMIT = 12;

// PBKDF2-HMAC-SHA256 rounds, one count for every record the program writes or reads.
constexpr int PASSWORD_ITERATIONS = 600000;
constexpr std::size_t PASSWORD_SALT_BYTES = 16;
constexpr std::size_t PASSWORD_HASH_BYTES = 32;
// "*" followed by the salt and the hash in lower-case hex.
constexpr std::size_t PASSWORD_RECORD_LENGTH = 1 + 2 * (PASSWORD_SALT_BYTES + PASSWORD_HASH_BYTES);

// True when `stored` is exactly "*" and 96 lower-case hex digits. Anything else that is not
// empty is a password in the clear.
bool IsPasswordRecord(const char* stored);

// Writes a new record (fresh random salt) of the `length` bytes at `password` into `record`
// (PASSWORD_RECORD_LENGTH + 1 bytes, NUL-terminated). False when the random source or the
// derivation fails; `record` is then an empty text.
bool MakePasswordRecord(const char* password, std::size_t length, char* record);

// Typed text against a stored value: an empty value matches only empty text, a record matches
// when its salt derives its hash, a clear value matches when equal byte for byte.
bool VerifyPassword(const char* typed, const char* stored);

// Turns every non-empty clear value among *fields into a record (through SetString), deriving
// them on all cores; empty values and records stay as they are. A clear value whose record
// cannot be made stays in the clear (it is still verified exactly).
void ConvertClearPasswords(const std::vector<char**>& fields);

// Asks twice for a new password and stores its record into adminPassword or item->password.
void SetPassword(PasswordKind kind, MenuItem* item);

// Asks for the password when `stored` is not empty; true when access is granted.
bool CheckPassword(const char* stored, PasswordKind kind);

// The administrator check of the protected commands: true when protection is off or the
// administrator password was given.
bool AdminCheck();

// Runs option dialog `dialogId` with `proc`, owned by `owner` (the bar client), behind the
// administrator check and with the bar not floating meanwhile. Always 0.
MRESULT OptionsGate(PFNWP proc, HWND owner, ULONG dialogId);

// Dialog 12, System Administrator Options: only OK closes it.
MRESULT SysAdminDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Dialog 10, the lock-up screen: ends only after the administrator password.
MRESULT LockDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
constexpr ULONG LOCK_MOVE_INTERVAL = 300000;

// Command 107: hides everything, blacks out the desktop and runs the lock dialog.
void LockUp();
// True while the lock-up screen is up: commands that would show a menu or a window (the
// hook library's pop-up and window-list requests) should wait until it is gone.
bool LockUpActive();

// The administrator password's initial value at start-up: empty (none is built in).
void InitAdminPassword();
