// encoding_test.cpp: UTF-8 cutting, checking and repair, and the code page 437 table.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <string>

#include "pmdraw/encoding.h"

using namespace pm::draw;

namespace {

std::string hex(const std::string& s) {
    std::string out;
    char b[4];
    for (unsigned char c : s) {
        std::snprintf(b, sizeof b, "%02X ", c);
        out += b;
    }
    return out;
}

}  // namespace

TEST(Utf8, WellFormedSequences) {
    struct Case {
        const char* bytes;
        bool valid;
    } cases[] = {
        {"", true},
        {"plain ASCII", true},
        {"\xC3\xA9", true},                   // é
        {"\xE2\x82\xAC", true},               // €
        {"\xF0\x9F\x98\x80", true},           // U+1F600
        {"\xF4\x8F\xBF\xBF", true},           // U+10FFFF, the last code point
        {"\xED\x9F\xBF", true},               // U+D7FF, just below the surrogates
        {"\xC0\xAF", false},                  // overlong "/"
        {"\xE0\x80\xAF", false},              // overlong, three bytes
        {"\xF0\x8F\xBF\xBF", false},          // overlong, four bytes
        {"\xED\xA0\x80", false},              // surrogate U+D800
        {"\xF4\x90\x80\x80", false},          // past U+10FFFF
        {"\xF5\x80\x80\x80", false},          // no such lead byte
        {"\x80", false},                      // stray continuation byte
        {"\xE2\x82", false},                  // truncated
        {"ab\xFF", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isValidUtf8(c.bytes), c.valid) << hex(c.bytes);
}

TEST(Utf8, CutNeverSplitsACharacter) {
    // "aé€😀" is 1 + 2 + 3 + 4 bytes.
    const std::string s = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
    struct Case {
        std::size_t max;
        std::size_t expected;
    } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 3}, {4, 3}, {5, 3}, {6, 6}, {7, 6}, {9, 6}, {10, 10}, {99, 10}};
    for (const Case& c : cases) EXPECT_EQ(utf8CutLength(s, c.max), c.expected) << "max " << c.max;
    // Ill-formed bytes are one-byte characters: a damaged text is still cut as asked.
    EXPECT_EQ(utf8CutLength("\xFF\xFF\xFF", 2), 2u);
    EXPECT_EQ(utf8CutLength("ab\xE2\x82", 3), 3u);
}

TEST(Utf8, CopyIntoAFixedBufferStaysInside) {
    const std::string title = "Fen\xC3\xAAtre \xE2\x80\x94 caf\xC3\xA9";  // "Fenêtre — café"
    for (std::size_t size = 1; size <= title.size() + 2; ++size) {
        char buffer[64];
        std::memset(buffer, '#', sizeof buffer);
        const std::size_t n = copyUtf8Cut(buffer, size, title);
        EXPECT_LT(n, size);
        EXPECT_EQ(buffer[n], '\0');
        EXPECT_TRUE(isValidUtf8(std::string(buffer, n))) << "size " << size;
        EXPECT_EQ(std::string(buffer, n), title.substr(0, n));
        for (std::size_t i = size; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], '#') << "written past at " << i;
    }
    char untouched = '#';
    EXPECT_EQ(copyUtf8Cut(&untouched, 0, title), 0u);
    EXPECT_EQ(untouched, '#');
}

TEST(Utf8, RepairReplacesEachIllFormedPart) {
    const std::string R = "\xEF\xBF\xBD";  // U+FFFD
    struct Case {
        std::string in, out;
    } cases[] = {
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"a\xFF" "b", "a" + R + "b"},
        {"a\xC0\xAF" "b", "a" + R + R + "b"},          // C0 is never a lead byte: two parts
        {"\xE2\x82" "x", R + "x"},                     // truncated sequence: one part
        {"\xED\xA0\x80", R + R + R},                   // surrogate: ED A0 is already wrong
        {"\xF0\x9F\x98", R},                           // truncated four-byte sequence at the end
        {"\xF4\x90\x80\x80", R + R + R + R},
        {"\x80\x80", R + R},
    };
    for (const Case& c : cases) {
        const std::string got = repairUtf8(c.in);
        EXPECT_EQ(got, c.out) << hex(c.in) << "-> " << hex(got);
        EXPECT_TRUE(isValidUtf8(got));
    }
}

TEST(Utf8, EncodeAndDecodeRoundTrip) {
    for (char32_t c : {U'\0', U'A', U'\u007F', U'\u0080', U'\u07FF', U'\u0800', U'\uFFFD', U'\uFFFF', U'\U00010000',
                       U'\U0010FFFF'}) {
        std::string s;
        appendUtf8(s, c);
        EXPECT_TRUE(isValidUtf8(s));
        std::size_t i = 0;
        EXPECT_EQ(decodeUtf8(s, i), c);
        EXPECT_EQ(i, s.size());
    }
    std::string bad;
    appendUtf8(bad, 0xD800);
    appendUtf8(bad, 0x110000);
    EXPECT_EQ(bad, "\xEF\xBF\xBD\xEF\xBF\xBD");
    std::size_t i = 0;
    EXPECT_EQ(decodeUtf8("\xC0\xAF", i), U'\uFFFD');
    EXPECT_EQ(i, 1u);
}

TEST(Cp437, TheCharactersTheProgramUses) {
    EXPECT_EQ(cp437ToUnicode(0xC4), U'\u2500');  // the item lists' separator line
    EXPECT_EQ(cp437ToUnicode(0x04), U'\u2666');  // the abbreviated program menu's title
    EXPECT_EQ(cp437ToUtf8(std::string(3, '\xC4')), "\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80");
    EXPECT_EQ(cp437ToUtf8("\x04"), "\xE2\x99\xA6");
    // Layout controls stay, so menu texts keep their tab and static texts their lines.
    EXPECT_EQ(cp437ToUtf8("a\tb\r\nc"), "a\tb\r\nc");
}

// The printable half of the table against the C library's own converter.
TEST(Cp437, AgreesWithTheCLibrary) {
    iconv_t cd = iconv_open("UTF-8", "IBM437");
    ASSERT_NE(cd, (iconv_t)-1) << "the C library has no IBM437 converter";
    for (int c = 0x20; c <= 0xFF; ++c) {
        if (c == 0x7F) continue;  // the C library keeps DEL a control; the code page shows a house
        char in[1] = {static_cast<char>(c)};
        char out[8] = {};
        char* ip = in;
        char* op = out;
        std::size_t il = 1, ol = sizeof out;
        ASSERT_NE(iconv(cd, &ip, &il, &op, &ol), (std::size_t)-1) << "code " << c;
        std::string expected(out, sizeof out - ol);
        std::string got;
        appendUtf8(got, cp437ToUnicode(static_cast<unsigned char>(c)));
        EXPECT_EQ(got, expected) << "code 0x" << std::hex << c;
    }
    iconv_close(cd);
    EXPECT_EQ(cp437ToUnicode(0x7F), U'\u2302');
}
