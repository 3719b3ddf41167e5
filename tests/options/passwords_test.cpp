// passwords_test.cpp: the stored form of passwords, verifying, converting clear values, the
// password prompts of SetPassword and CheckPassword, the administrator check and the gate.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/rand.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "common/globals.h"
#include "hosts/headless/headless_host.h"
#include "launch/textprompt.h"
#include "menus/config.h"
#include "menus/menuclas.h"
#include "menus/settings.h"
#include "options/passwords.h"
#include "protection_fixture.h"
#include "resources/resources.h"
#include "shell/barclient.h"
#include "support/program_test.h"

namespace protectiontest {
namespace {

// ---- stored form -------------------------------------------------------------------------

std::string Hex96(char digit) { return std::string(96, digit); }

using PasswordRecord = apptest::ProgramTest;

// The shape is strict because a value that fails it is treated as a clear password: a near miss
// taken for a record could no longer be matched by typing it.
TEST_F(PasswordRecord, OnlyAnAsteriskAndNinetySixLowerCaseHexDigitsIsARecord) {
    struct Case {
        std::string text;
        bool record;
    } cases[] = {
        {"*" + Hex96('0'), true},
        {"*0123456789abcdef" + std::string(80, 'f'), true},
        {"*" + Hex96('A'), false},                  // upper case
        {"*" + std::string(95, 'a'), false},        // one digit short
        {"*" + std::string(97, 'a'), false},        // one digit too many
        {"*" + std::string(95, 'a') + "g", false},  // not hex
        {"*" + std::string(95, 'a') + " ", false},
        {"x" + Hex96('a'), false},
        {Hex96('a'), false},
        {"*", false},
        {"", false},
        {"secret", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsPasswordRecord(c.text.c_str()), c.record) << "\"" << c.text << "\"";
    EXPECT_FALSE(IsPasswordRecord(nullptr));
}

// The record is "*", the salt, then PBKDF2-HMAC-SHA256 of the password with that salt, as
// computed here through the library's other interface.
std::string IndependentHash(const std::string& password, const unsigned char* salt) {
    EVP_KDF* kdf = EVP_KDF_fetch(nullptr, "PBKDF2", nullptr);
    EVP_KDF_CTX* ctx = EVP_KDF_CTX_new(kdf);
    // The parameter array keeps pointers, not values, so iterations and digest are locals that
    // live until EVP_KDF_derive has read them.
    unsigned int iterations = PASSWORD_ITERATIONS;
    char digest[] = "SHA256";
    // The casts only satisfy constructors that take non-const pointers; the derivation reads these
    // buffers. A size of 0 for the digest makes OpenSSL measure the string itself, and the end
    // entry terminates the array.
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_PASSWORD, const_cast<char*>(password.data()),
                                          password.size()),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, const_cast<unsigned char*>(salt), 16),
        OSSL_PARAM_construct_uint(OSSL_KDF_PARAM_ITER, &iterations),
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_end(),
    };
    unsigned char out[32];
    int ok = EVP_KDF_derive(ctx, out, sizeof out, params);
    EVP_KDF_CTX_free(ctx);
    EVP_KDF_free(kdf);
    if (ok != 1) return "derive failed";
    std::string hex;
    char two[3];
    for (unsigned char b : out) {
        std::snprintf(two, sizeof two, "%02x", b);
        hex += two;
    }
    return hex;
}

TEST_F(PasswordRecord, HoldsASaltAndThePbkdf2OfThePasswordWithIt) {
    // Checked at compile time, so lowering the count breaks the build. A record is filled by its
    // asterisk, salt and hash and does not say which count made it, so a changed count concerns
    // the records already stored.
    static_assert(PASSWORD_ITERATIONS >= 600000, "at least the current recommendation");
    char record[PASSWORD_RECORD_LENGTH + 1];
    ASSERT_TRUE(MakePasswordRecord("Open Sesame", 11, record));
    ASSERT_TRUE(IsPasswordRecord(record)) << record;
    unsigned char salt[16];
    // Salt byte i is the two digits at 1 + 2 * i, after the asterisk. Byte 15 ends at index 32, so
    // the 64 digits of the hash start at 33: 1 + 32 + 64 = 97 characters.
    for (int i = 0; i < 16; ++i) salt[i] = static_cast<unsigned char>(std::stoi(std::string(record + 1 + 2 * i, 2), nullptr, 16));
    EXPECT_EQ(std::string(record + 33), IndependentHash("Open Sesame", salt));
    // The configuration file separates fields by commas, names from values by = and lines by CR
    // LF, so a record holding one of these could be split when read back.
    EXPECT_EQ(std::strpbrk(record, ",=\r\n"), nullptr) << "passes through the configuration file unchanged";
}

// Recording one password twice shows that records cannot be compared as text: the salts differ, so
// a match is found by hashing the typed password with the salt of the record at hand.
TEST_F(PasswordRecord, VerifiesOnlyTheExactPasswordAndEachRecordHasItsOwnSalt) {
    char one[PASSWORD_RECORD_LENGTH + 1], two[PASSWORD_RECORD_LENGTH + 1];
    ASSERT_TRUE(MakePasswordRecord("Secret", 6, one));
    ASSERT_TRUE(MakePasswordRecord("Secret", 6, two));
    EXPECT_STRNE(one, two) << "a new salt every time";
    EXPECT_TRUE(VerifyPassword("Secret", one));
    EXPECT_TRUE(VerifyPassword("Secret", two));
    EXPECT_FALSE(VerifyPassword("secret", one)) << "case counts";
    EXPECT_FALSE(VerifyPassword("", one)) << "an empty answer is wrong";
}

TEST_F(PasswordRecord, ThePasswordsLengthIsTakenAsGiven) {
    // Bytes after an embedded NUL count when the length says so; the record of "ab" is not
    // the record of "ab\0c".
    char record[PASSWORD_RECORD_LENGTH + 1];
    // The literal holds four bytes before its final NUL. VerifyPassword takes a C string and so
    // sees two, ab; a MakePasswordRecord that measured the text itself would have hashed the same
    // two and matched.
    ASSERT_TRUE(MakePasswordRecord("ab\0c", 4, record));
    EXPECT_FALSE(VerifyPassword("ab", record));
}

using PasswordVerify = apptest::ProgramTest;

// Null and empty both mean that no password is set, and then an empty entry is the one that
// matches. A stored value that is not a well-formed record, *bad included, is compared exactly,
// with case and surrounding blanks counting.
TEST_F(PasswordVerify, EmptyAndClearStoredValuesWithoutHashing) {
    std::string malformed = "*" + std::string(95, 'a');  // looks like a record, is not one
    struct Case {
        const char* stored;
        const char* typed;
        bool match;
    } cases[] = {
        {"", "", true},
        {"", "x", false},
        {nullptr, "", true},
        {nullptr, "x", false},
        {"Secret", "Secret", true},
        {"Secret", "secret", false},
        {"Secret", "Secret ", false},
        {"Secret", " Secret", false},
        {"Secret", "Secre", false},
        {"Secret", "", false},
        {"*bad", "*bad", true},
        {"*bad", "", false},
        {"*bad", "anything", false},
        {malformed.c_str(), malformed.c_str(), true},
        {malformed.c_str(), "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VerifyPassword(c.typed, c.stored), c.match)
            << "stored \"" << (c.stored ? c.stored : "(none)") << "\" typed \"" << c.typed << "\"";
}

// ---- converting clear values ---------------------------------------------------------------

using ConvertClearPasswordsTest = apptest::ProgramTest;

TEST_F(ConvertClearPasswordsTest, TurnsEveryClearValueIntoARecordAndLeavesTheRest) {
    std::string existing = "*" + Hex96('7');
    char* none = nullptr;
    char* empty = nullptr;
    char* record = nullptr;
    char* clear1 = nullptr;
    char* clear2 = nullptr;
    char* starred = nullptr;
    SetString(&empty, "");
    SetString(&record, existing.c_str());
    SetString(&clear1, "abc");
    SetString(&clear2, "Abc");
    // This begins like a record but fails the shape check, so it has to be converted as a clear
    // password. Verifying *bad afterwards shows that the asterisk was hashed as part of it.
    SetString(&starred, "*bad");
    // Comparing the pointer as well as the text catches a needless rewrite; hashing a record a
    // second time would make its password unusable.
    char* recordBefore = record;

    // Addresses are passed because a converted value is a new string and the caller's pointer has
    // to change. A null address in the list is skipped, and so is a pointer that is itself null.
    ConvertClearPasswords({&none, &empty, &record, &clear1, &clear2, &starred, nullptr});

    EXPECT_EQ(none, nullptr);
    EXPECT_STREQ(empty, "");
    EXPECT_EQ(record, recordBefore) << "a record is not stored again";
    EXPECT_EQ(std::string(record), existing);
    for (char* converted : {clear1, clear2, starred}) EXPECT_TRUE(IsPasswordRecord(converted)) << converted;
    EXPECT_EQ(std::set<std::string>({clear1, clear2, starred}).size(), 3u) << "each has its own salt";
    EXPECT_TRUE(VerifyPassword("abc", clear1));
    EXPECT_TRUE(VerifyPassword("Abc", clear2));
    EXPECT_TRUE(VerifyPassword("*bad", starred));
    EXPECT_FALSE(VerifyPassword("abc", clear2));
    for (char* p : {none, empty, record, clear1, clear2, starred}) std::free(p);
}

// A random source that always fails.
int FailingBytes(unsigned char*, int) { return 0; }
int FailingStatus() { return 0; }
// The fields are seed, bytes, cleanup, add, pseudorand and status, in that order. Both byte
// functions fail, or a caller could still get a salt through the other one.
const RAND_METHOD failingRandom = {nullptr, FailingBytes, nullptr, nullptr, FailingBytes, FailingStatus};

TEST_F(ConvertClearPasswordsTest, WithoutARandomSourceValuesStayInTheClearAndStillWork) {
    char* clear = nullptr;
    SetString(&clear, "abc");
    // Starts as x, so the empty string found later must have been written by the failing call.
    char record[PASSWORD_RECORD_LENGTH + 1] = "x";
    ASSERT_EQ(RAND_set_rand_method(&failingRandom), 1);
    EXPECT_FALSE(MakePasswordRecord("abc", 3, record));
    EXPECT_STREQ(record, "") << "no weak record is handed out";
    ConvertClearPasswords({&clear});
    // The method is global to the process, and null brings back OpenSSL's default. This comes
    // before the remaining checks so that later tests have random bytes again.
    RAND_set_rand_method(nullptr);
    // A value that could not be converted is kept, not emptied, since an empty value would mean
    // that no password is set.
    EXPECT_STREQ(clear, "abc");
    EXPECT_TRUE(VerifyPassword("abc", clear));
    std::free(clear);
}

// ---- the text prompt -----------------------------------------------------------------------

class TextPromptTest : public ProtectionTest {};

TEST_F(TextPromptTest, ShowsTitlePromptAndLimitAndReturnsTheTextWithoutCommasForOkAndEscape) {
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "OK");
        prompts.clear();
        // The fixture's queue: the text for the next prompt and whether Escape closes it. The
        // prompt returns its text for both keys, so Escape does not cancel, and a caller gets
        // 1,2,3 without its commas, 123, either way.
        answers = {{"1,2,3", escape}};
        TextPromptParams params{"Editor parameter...", "Please enter 'file name'", 12};
        ULONG result = WinDlgBox(HWND_DESKTOP, hwndBarFrame, TextPromptDlgProc, NULLHANDLE, IDD_PASSWORDPROMPT,
                                 &params);
        EXPECT_EQ(result, static_cast<ULONG>(TRUE));
        ASSERT_EQ(prompts.size(), 1u);
        EXPECT_EQ(prompts[0].title, "Editor parameter...");
        EXPECT_EQ(prompts[0].prompt, "Please enter 'file name'");
        EXPECT_EQ(prompts[0].textLimit, 12u);
        EXPECT_EQ(prompts[0].owner, hwndBarFrame);
        ASSERT_NE(promptAnswer, nullptr);
        EXPECT_STREQ(promptAnswer, "123");
        DiscardPromptAnswer();
        EXPECT_EQ(promptAnswer, nullptr);
    }
}

TEST_F(TextPromptTest, IsCentredOnTheScreen) {
    LONG x = -1, y = -1, cx = 0, cy = 0;
    onDialog = nullptr;
    // This replaces the fixture's handler, so no queued answer is typed. It runs while WinDlgBox
    // waits in its modal loop, when the dialog can be measured, and has to post DID_OK itself or
    // WinDlgBox would not return.
    pm::headlessHost().onIdle = [&](int64_t) {
        auto stack = pm::inspect::modalStack();
        ASSERT_FALSE(stack.empty());
        SWP swp;
        WinQueryWindowPos(stack.back().hwnd, &swp);
        x = swp.x, y = swp.y, cx = swp.cx, cy = swp.cy;
        WinPostMsg(stack.back().hwnd, WM_COMMAND, MPFROMSHORT(DID_OK), MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
    };
    TextPromptParams params{"T", "P", 261};
    WinDlgBox(HWND_DESKTOP, hwndBarFrame, TextPromptDlgProc, NULLHANDLE, IDD_ARGUMENTPROMPT, &params);
    EXPECT_EQ(x, (cxScreen - cx) / 2);
    EXPECT_EQ(y, (cyScreen - cy) / 2);
    DiscardPromptAnswer();
}

// ---- SetPassword ---------------------------------------------------------------------------

class SetPasswordTest : public ProtectionTest {};

const char* const kThankYou =
    "Thank you.\n\nPassword successfully changed!  Please remember it for future reference.";
const char* const kNotSame =
    "Sorry, you did not enter the same password twice!\n\nThe old password is still in effect!";

TEST_F(SetPasswordTest, TwoEqualEntriesStoreARecordAndSayThankYou) {
    answers = {{"Secret"}, {"Secret"}};
    SetPassword(PasswordKind::Administrator, nullptr);

    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_EQ(prompts[0].title, "Change System Administrator Password");
    EXPECT_EQ(prompts[0].prompt, "Please enter your NEW password:");
    EXPECT_EQ(prompts[1].title, "Change System Administrator Password");
    EXPECT_EQ(prompts[1].prompt, "For verification, re-enter your NEW password:");
    for (const ShownPrompt& p : prompts) {
        EXPECT_EQ(p.textLimit, PASSWORD_LIMIT);
        EXPECT_TRUE(p.unreadable);
        EXPECT_EQ(p.owner, hwndBarFrame);
        EXPECT_EQ(p.shownAfterTyping.find("Secret"), std::string::npos) << "shown as " << p.shownAfterTyping;
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kThankYou);
    EXPECT_EQ(boxes[0].title, "Set Password");
    EXPECT_EQ(boxes[0].style, static_cast<ULONG>(MB_OK | MB_ICONEXCLAMATION | MB_MOVEABLE));
    EXPECT_EQ(boxes[0].owner, hwndBarFrame);

    ASSERT_TRUE(IsPasswordRecord(adminPassword)) << adminPassword;
    EXPECT_TRUE(VerifyPassword("Secret", adminPassword));
    EXPECT_EQ(promptAnswer, nullptr) << "the entries are discarded";
}

TEST_F(SetPasswordTest, DifferentOrEmptyEntriesLeaveTheOldPassword) {
    // The pair of empty entries is equal and still refused: an empty password means none, so
    // SetPassword cannot be used to remove one.
    struct Case {
        const char* first;
        const char* second;
    } cases[] = {{"abc", "abd"}, {"abc", "ABC"}, {"", ""}, {"abc", ""}, {"", "abc"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " / " + c.second);
        SetString(&adminPassword, "OldOne");
        boxes.clear();
        answers = {{c.first}, {c.second}};
        SetPassword(PasswordKind::Administrator, nullptr);
        EXPECT_STREQ(adminPassword, "OldOne");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, kNotSame);
        EXPECT_EQ(boxes[0].title, "Set Password");
        EXPECT_EQ(boxes[0].style, static_cast<ULONG>(MB_OK | MB_ICONHAND | MB_MOVEABLE));
        EXPECT_TRUE(answers.empty());
    }
}

TEST_F(SetPasswordTest, AFailingRandomSourceRefusesToStoreThePassword) {
    MenuItem* item = CreateMenuItem("Item", "", "", "", "", "old", 1, 0, 0, 0, 0);
    ASSERT_NE(item, nullptr);
    answers = {{"Secret"}, {"Secret"}};
    ASSERT_EQ(RAND_set_rand_method(&failingRandom), 1);
    SetPassword(PasswordKind::Item, item);
    // Put back before the ASSERT on the boxes, which returns at once when it fails and would leave
    // the failing method in place for the tests that follow.
    RAND_set_rand_method(nullptr);
    EXPECT_STREQ(item->password, "old");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("random source"), std::string::npos) << boxes[0].text;
    EXPECT_NE(boxes[0].text.find("The old password is still in effect!"), std::string::npos);
    EXPECT_EQ(boxes[0].style, static_cast<ULONG>(MB_OK | MB_ICONHAND | MB_MOVEABLE));
    EXPECT_EQ(boxes[0].text.find("Secret"), std::string::npos);
    DestroyMenuItem(item);
}

TEST_F(SetPasswordTest, AnItemPasswordWithACommaMatchesWithOrWithoutIt) {
    MenuItem* item = CreateMenuItem("Item", "", "", "", "", "", 1, 0, 0, 0, 0);
    ASSERT_NE(item, nullptr);
    answers = {{"a,b"}, {"a,b"}};
    SetPassword(PasswordKind::Item, item);
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_EQ(prompts[0].title, "Password Protect This Item");
    ASSERT_TRUE(IsPasswordRecord(item->password));

    prompts.clear();
    boxes.clear();
    // The prompt drops commas, so both entries a,b were stored as ab. Typing ab matches directly,
    // and a typed a,b is reduced to ab first. The queue holds one answer for each of the two
    // checks.
    answers = {{"ab"}, {"a,b"}};
    EXPECT_TRUE(CheckPassword(item->password, PasswordKind::Item));
    EXPECT_TRUE(CheckPassword(item->password, PasswordKind::Item));
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_EQ(prompts[0].title, "Password Required for this Item");
    EXPECT_EQ(prompts[0].prompt, "To access this item, enter your password:");
    EXPECT_TRUE(boxes.empty());
    DestroyMenuItem(item);
}

TEST_F(SetPasswordTest, AThirteenthCharacterCannotBeTyped) {
    // The first entry ends in m, the thirteenth letter, which the field's limit cuts off, so both
    // entries become abcdefghijkl. Further down, sixteen typed letters shrink to the same twelve
    // and are accepted.
    answers = {{"abcdefghijklm"}, {"abcdefghijkl"}};
    SetPassword(PasswordKind::Administrator, nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kThankYou) << "both entries held the same twelve characters";
    boxes.clear();
    answers = {{"abcdefghijklmnop"}};
    EXPECT_TRUE(CheckPassword(adminPassword, PasswordKind::Administrator));
    EXPECT_TRUE(boxes.empty());
}

// ---- CheckPassword and the administrator check ------------------------------------------------

class CheckPasswordTest : public ProtectionTest {};

TEST_F(CheckPasswordTest, AnEmptyStoredValueGrantsAccessWithoutAsking) {
    // With nothing to protect, CheckPassword returns before any prompt. This differs from
    // VerifyPassword, which still compares the entry and rejects a non-empty one when no password
    // is stored.
    EXPECT_TRUE(CheckPassword("", PasswordKind::Administrator));
    EXPECT_TRUE(CheckPassword(nullptr, PasswordKind::Item));
    EXPECT_TRUE(prompts.empty());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(CheckPasswordTest, OneAttemptEachEscapeCountsLikeOkAndEmptyOrOtherCaseIsWrong) {
    // A clear stored value is verified exactly; these flows need no hashing.
    struct Case {
        Answer answer;
        bool granted;
    } cases[] = {
        {{"Secret", false}, true}, {{"Secret", true}, true}, {{"", false}, false},
        {{"", true}, false},       {{"secret", false}, false}, {{"SECRET", false}, false},
        {{"Secret!", false}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("typed \"" + c.answer.text + (c.answer.escape ? "\" + Escape" : "\" + Enter"));
        prompts.clear();
        boxes.clear();
        answers = {c.answer};
        EXPECT_EQ(CheckPassword("Secret", PasswordKind::Administrator), c.granted);
        // One prompt per call: after a wrong entry CheckPassword reports it and returns false
        // without asking again. Escape is judged by the text in the field, so the right password
        // followed by Escape still gives access.
        ASSERT_EQ(prompts.size(), 1u);
        EXPECT_EQ(prompts[0].title, "System Administrator Password Protection");
        EXPECT_EQ(prompts[0].prompt, "Administrator password required for access:");
        EXPECT_EQ(prompts[0].textLimit, PASSWORD_LIMIT);
        EXPECT_TRUE(prompts[0].unreadable);
        if (c.granted) {
            EXPECT_TRUE(boxes.empty());
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, "The password you entered was incorrect.");
            EXPECT_EQ(boxes[0].style, static_cast<ULONG>(MB_OK | MB_ICONHAND | MB_MOVEABLE));
            EXPECT_EQ(boxes[0].owner, hwndBarFrame);
        }
        EXPECT_EQ(promptAnswer, nullptr);
    }
}

TEST_F(CheckPasswordTest, AdminCheckAsksOnlyWhenProtectionIsOnAndAPasswordIsSet) {
    barSettings.adminProtect = 0;
    SetString(&adminPassword, "Secret");
    EXPECT_TRUE(AdminCheck());
    EXPECT_TRUE(prompts.empty());

    barSettings.adminProtect = 1;
    SetString(&adminPassword, "");
    EXPECT_TRUE(AdminCheck()) << "no password set: protection asks nothing";
    EXPECT_TRUE(prompts.empty());

    SetString(&adminPassword, "Secret");
    // The first call takes wrong, shows the error box and fails; the second asks again and takes
    // Secret. That leaves two prompts but one box.
    answers = {{"wrong"}, {"Secret"}};
    EXPECT_FALSE(AdminCheck());
    EXPECT_TRUE(AdminCheck());
    EXPECT_EQ(prompts.size(), 2u);
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(CheckPasswordTest, TheValueInForceWhenAskedHoldsWhenItIsReplacedDuringThePrompt) {
    // A command dispatched inside the prompt's loop (a file opened from the pop-up menu) may
    // replace, and free, the stored value while the user types.
    SetString(&adminPassword, "Secret");
    // The fixture's handler is the one that types the queued answers, so it is kept here and
    // called from the new one.
    auto answerPrompt = pm::headlessHost().onIdle;
    bool replaced = false;
    pm::headlessHost().onIdle = [&](int64_t due) {
        // The swap comes before the answer is typed, so the prompt is still open when the old
        // value goes. A CheckPassword that held on to the pointer would then compare with freed
        // memory, and one that read adminPassword anew would compare with Changed and refuse.
        if (!replaced) {
            replaced = true;
            SetString(&adminPassword, "Changed");
        }
        answerPrompt(due);
    };
    answers = {{"Secret"}};
    EXPECT_TRUE(CheckPassword(adminPassword, PasswordKind::Administrator));
    EXPECT_TRUE(replaced);
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0].text);
    EXPECT_STREQ(adminPassword, "Changed");
}

// ---- the options gate ----------------------------------------------------------------------

HWND gateOwner = 0;
HWND gateParent = 0;
// These are globals because a dialog procedure is a plain function and cannot capture a test's
// locals. GateTestDlgProc fills them, and SetUp clears them since they keep their values between
// tests.
int gateRuns = 0;
size_t hookCallsInDialog = 0;

MRESULT GateTestDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_INITDLG) {
        ++gateRuns;
        gateOwner = WinQueryWindow(hwnd, QW_OWNER);
        gateParent = WinQueryWindow(hwnd, QW_PARENT);
        // The number of hook calls so far marks the moment of opening: 1 means that floating was
        // already turned off and has not yet been turned on again.
        hookCallsInDialog = hookBarCalls.size();
        // Dismissed while still being set up, so the modal run ends without any input.
        WinDismissDlg(hwnd, 1);
        return 0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

class OptionsGateTest : public ProtectionTest {
protected:
    void SetUp() override {
        ProtectionTest::SetUp();
        gateOwner = gateParent = 0;
        gateRuns = 0;
        hookCallsInDialog = 0;
    }
};

TEST_F(OptionsGateTest, RunsTheDialogOwnedByTheBarWithoutFloatingMeanwhile) {
    barSettings.adminProtect = 0;
    barSettings.floatOnTop = 1;
    barSettings.barAtTop = 1;
    barSettings.popupEnabled = 1;
    barSettings.popupTrigger = WM_CHORD;
    barSettings.ctrlSpaceHotkey = 1;
    EXPECT_EQ(OptionsGate(GateTestDlgProc, hwndBarClient, IDD_GENERAL), nullptr);
    EXPECT_EQ(gateRuns, 1);
    EXPECT_EQ(gateOwner, hwndBarClient);
    EXPECT_EQ(gateParent, HWND_DESKTOP);
    EXPECT_EQ(hookCallsInDialog, 1u) << "the bar stops floating before the dialog";
    ASSERT_EQ(hookBarCalls.size(), 2u);
    // Copies of the two calls in order, one from before the dialog and one from after it. They
    // differ in floatOnTop; position, height, trigger and hot key are sent unchanged both times,
    // so the pop-up keeps working meanwhile.
    const HookBar during = hookBarCalls[0], after = hookBarCalls[1];
    EXPECT_EQ(during.floatOnTop, 0);
    EXPECT_EQ(after.floatOnTop, 1);
    for (const HookBar& h : {during, after}) {
        EXPECT_EQ(h.atTop, 1);
        EXPECT_EQ(h.height, barHeight);
        EXPECT_EQ(h.popupOn, 1);
        EXPECT_EQ(h.trigger, WM_CHORD);
        EXPECT_EQ(h.ctrlSpace, 1);
    }
    EXPECT_TRUE(prompts.empty());
}

TEST_F(OptionsGateTest, AWrongAdministratorPasswordKeepsTheDialogClosed) {
    barSettings.adminProtect = 1;
    SetString(&adminPassword, "Secret");
    answers = {{"nope"}};
    EXPECT_EQ(OptionsGate(GateTestDlgProc, hwndBarClient, IDD_GENERAL), nullptr);
    EXPECT_EQ(gateRuns, 0);
    // The password is asked for before floating is touched, so a refusal leaves nothing to undo.
    EXPECT_TRUE(hookBarCalls.empty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "The password you entered was incorrect.");

    answers = {{"Secret"}};
    OptionsGate(GateTestDlgProc, hwndBarClient, IDD_GENERAL);
    EXPECT_EQ(gateRuns, 1);
}

TEST_F(OptionsGateTest, WithProtectionOnButNoPasswordTheDialogOpensWithoutAPrompt) {
    barSettings.adminProtect = 1;
    SetString(&adminPassword, "");
    OptionsGate(GateTestDlgProc, hwndBarClient, IDD_GENERAL);
    EXPECT_EQ(gateRuns, 1);
    EXPECT_TRUE(prompts.empty());
}

using InitAdminPasswordTest = apptest::ProgramTest;

TEST_F(InitAdminPasswordTest, StartsWithNoPassword) {
    // InitAdminPassword has to replace a value that is already there, and by an empty string, not
    // by null.
    SetString(&adminPassword, "leftover");
    InitAdminPassword();
    ASSERT_NE(adminPassword, nullptr);
    EXPECT_STREQ(adminPassword, "");
}

// ---- the administrator check of the bar's commands -------------------------------------------

class AdminCommandTest : public ProtectionTest {
protected:
    void SetUp() override {
        ProtectionTest::SetUp();
        barSettings.adminProtect = 1;
        SetString(&adminPassword, "Secret");  // clear: the checks need no hashing
        // A file dialog is what Open and Save As do first: count it and cancel it.
        onDialog = [this](const pm::inspect::ModalEntry& top) {
            ASSERT_EQ(top.kind, "filedlg");
            fileDialogs.push_back(top.title);
            // Posted, so the dialog's own loop takes it once this handler returns. Cancelling
            // keeps Open and Save As from going on to read or write a file.
            WinPostMsg(top.hwnd, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
        };
    }
    // Calls the window procedure directly, so the command, with its prompts and boxes, is finished
    // when this returns and can be checked at once.
    void command(ULONG id) { BarClientProc(hwndBarClient, WM_COMMAND, MPFROMLONG(id), MPVOID); }
    bool quitPosted() {
        QMSG q;
        // PM_NOREMOVE leaves the message queued, and WM_QUIT as both ends of the filter passes
        // over other messages.
        return WinPeekMsg(hab, &q, NULLHANDLE, WM_QUIT, WM_QUIT, PM_NOREMOVE) != 0;
    }
    bool fileWritten() const { return std::filesystem::exists(hostPath("PELORUS2.INI")); }
    std::vector<std::string> fileDialogs;
};

TEST_F(AdminCommandTest, AWrongPasswordEndsExitSaveOpenAndSaveAsBeforeTheyDoAnything) {
    for (ULONG id : {CMD_EXIT, CMD_SAVE, CMD_OPEN, CMD_SAVEAS}) {
        SCOPED_TRACE("command " + std::to_string(id));
        prompts.clear();
        boxes.clear();
        // Differs from Secret in case alone. After the refusal the three signs of a command going
        // on, a file dialog, a written file and a posted WM_QUIT, must all be missing, whichever
        // of the four commands ran.
        answers = {{"secret"}};
        command(id);
        ASSERT_EQ(prompts.size(), 1u);
        EXPECT_EQ(prompts[0].title, "System Administrator Password Protection");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "The password you entered was incorrect.");
        EXPECT_EQ(boxes[0].title, "Error") << "the box has no title of its own";
        EXPECT_TRUE(fileDialogs.empty());
        EXPECT_FALSE(fileWritten());
        EXPECT_FALSE(quitPosted());
    }
}

TEST_F(AdminCommandTest, TheRightPasswordLetsEachCommandGoOn) {
    // One answer for each of the three commands that follow: a right password is not remembered,
    // so each command asks anew.
    answers = {{"Secret"}, {"Secret"}, {"Secret"}};
    command(CMD_OPEN);
    command(CMD_SAVEAS);
    EXPECT_EQ(fileDialogs, (std::vector<std::string>{"Open Configuration File", "Save Configuration"}));
    EXPECT_FALSE(fileWritten());
    command(CMD_SAVE);
    EXPECT_TRUE(fileWritten());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Save Configuration");

    // The file written by CMD_SAVE would otherwise make the check after CMD_EXIT pass even if
    // leaving saved nothing.
    std::filesystem::remove(hostPath("PELORUS2.INI"));
    answers = {{"Secret"}};
    command(CMD_EXIT);
    EXPECT_TRUE(fileWritten());
    EXPECT_TRUE(quitPosted());
    EXPECT_EQ(prompts.size(), 4u);
    EXPECT_TRUE(answers.empty());
}

TEST_F(AdminCommandTest, WithProtectionOffNothingIsAsked) {
    // The password is still Secret from SetUp, so the switch alone does away with the prompt.
    barSettings.adminProtect = 0;
    command(CMD_SAVE);
    EXPECT_TRUE(prompts.empty());
    EXPECT_TRUE(fileWritten());
}

// ---- through the configuration file ---------------------------------------------------------

class ClearPasswordFileTest : public ProtectionTest {};

TEST_F(ClearPasswordFileTest, AClearPasswordStillGrantsAccessAndIsSavedAsARecord) {
    // SYSADMIN holds the protection switch and then the password. In ITEM the password is the
    // sixth field, after two empty ones, and both are in the clear here.
    writeHostFile("PELORUS2.INI",
                  "#\r\n# Pelorus 2.05\r\n#\r\n"
                  "SYSADMIN=1,OldPass\r\n"
                  "MENU=Programs\r\n"
                  "ITEM=Editor,C:\\OS2,C:\\OS2\\E.EXE,,,ItemPw,1,0,0,0,0\r\n"
                  "END\r\n\r\n");
    ASSERT_TRUE(ReadConfiguration());
    ASSERT_TRUE(IsPasswordRecord(adminPassword)) << adminPassword;
    ASSERT_EQ(numUserMenus, 1);
    MenuItem* item = userMenus[0]->menuItems[0];
    ASSERT_TRUE(IsPasswordRecord(item->password)) << item->password;

    // Users go on typing their old passwords, which are now hashed with the stored salts.
    // SYSADMIN=1 turned protection on; without it AdminCheck would pass with no prompt and prove
    // nothing.
    answers = {{"OldPass"}, {"ItemPw"}};
    EXPECT_TRUE(AdminCheck());
    EXPECT_TRUE(CheckPassword(item->password, PasswordKind::Item));
    EXPECT_TRUE(boxes.empty());

    ASSERT_TRUE(WriteConfiguration());
    std::string file = readHostFile("PELORUS2.INI");
    EXPECT_EQ(file.find("OldPass"), std::string::npos);
    EXPECT_EQ(file.find("ItemPw"), std::string::npos);
    // Each record is written as it stands in memory, so reading it again finds a record and keeps
    // it. The neighbouring separators are part of the searches to show that it sits in its proper
    // field.
    EXPECT_NE(file.find(std::string("SYSADMIN=1,") + adminPassword + "\r\n"), std::string::npos) << file;
    EXPECT_NE(file.find(std::string(",,,") + item->password + ",1,"), std::string::npos) << file;
}

}  // namespace
}  // namespace protectiontest
