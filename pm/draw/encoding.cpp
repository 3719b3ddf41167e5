// encoding.cpp: UTF-8 cutting, checking and repair, and the code page 437 table.
#include "pmdraw/encoding.h"

#include <cstring>

namespace pm::draw {

namespace {

// Walks byte strings one UTF-8 character at a time and converts between code points, UTF-8 and
// code page 437. The scanner below judges the bytes at one position. The length, validity, cutting
// and decoding functions see only its whole-character answer, while repair also uses the length of
// a broken beginning. Both repair and the code page conversion write their characters through the
// one encoder, so neither can emit a surrogate. Nothing is kept between calls; the tables are
// constant.
struct Scan {
    std::size_t length;  // bytes of the character, or of the longest well-formed beginning
    bool complete;       // the bytes form a whole well-formed character
};

// Well-formed sequences as Unicode's table of UTF-8 byte sequences gives them: the second
// byte's range depends on the first byte (which rules out overlong forms, surrogates and
// values past U+10FFFF); every further byte is 80..BF.
Scan scan(std::string_view s, std::size_t i) {
    // The caller must ensure i < s.size(). The cast matters where char is signed: bytes from 0x80
    // up would be negative and pass the ASCII test.
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) return {1, true};
    std::size_t need;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 3;
        // E0 80 80 would be an overlong zero: 80 lies below A0, so the scan stops with length 1,
        // incomplete.
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 4;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        // Stray continuation bytes, C0, C1 and F5 to FF cannot begin a character, so the
        // well-formed beginning has length 0.
        return {0, false};
    }
    std::size_t n = 1;
    for (; n < need; ++n) {
        // Text ending in E2 82 gives {2, false}: both bytes were acceptable, but the third is
        // absent.
        if (i + n >= s.size()) return {n, false};
        const auto b = static_cast<unsigned char>(s[i + n]);
        if (n == 1 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF)) return {n, false};
    }
    return {need, true};
}

}  // namespace

std::size_t utf8SequenceLength(std::string_view s, std::size_t i) {
    if (i >= s.size()) return 0;
    Scan r = scan(s, i);
    return r.complete ? r.length : 0;
}

bool isValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = utf8SequenceLength(s, i);
        if (!n) return false;
        i += n;
    }
    return true;
}

std::size_t utf8CutLength(std::string_view s, std::size_t maxBytes) {
    if (s.size() <= maxBytes) return s.size();
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t n = utf8SequenceLength(s, i);
        if (!n) n = 1;  // an ill-formed byte is a character of its own
        // With "a" followed by C3 A9 and maxBytes 2, i is 1 and n is 2; 3 exceeds 2, so the cut
        // falls after "a".
        if (i + n > maxBytes) break;
        i += n;
    }
    return i;
}

std::size_t copyUtf8Cut(char* buffer, std::size_t bufferSize, std::string_view s) {
    if (!buffer || bufferSize == 0) return 0;
    // One byte is held back for the zero, so n is at most bufferSize - 1 and buffer[n] stays
    // inside the buffer.
    std::size_t n = utf8CutLength(s, bufferSize - 1);
    std::memcpy(buffer, s.data(), n);
    buffer[n] = '\0';
    return n;
}

void appendUtf8(std::string& out, char32_t c) {
    // Replaced before the length is chosen, so a bad value takes the three-byte branch and becomes
    // EF BF BD.
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // U+20AC splits into 2, 02 and 2C (hex), giving E2 82 AC.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

char32_t decodeUtf8(std::string_view s, std::size_t& i) {
    // At the end i does not move. A zero character in the text also returns 0 but advances i,
    // which tells the two apart.
    if (i >= s.size()) return 0;
    std::size_t n = utf8SequenceLength(s, i);
    if (!n) {
        ++i;
        return 0xFFFD;
    }
    const auto b0 = static_cast<unsigned char>(s[i]);
    // The masks strip the length marker from the first byte. C3 A9 starts as 3, then (3 << 6) |
    // 0x29 gives U+00E9.
    char32_t c = n == 1 ? b0 : n == 2 ? (b0 & 0x1F) : n == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    for (std::size_t k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += n;
    return c;
}

std::string repairUtf8(std::string_view s) {
    std::string out;
    // Only a first estimate: one bad byte grows to three.
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        Scan r = scan(s, i);
        if (r.complete) {
            out.append(s.substr(i, r.length));
            i += r.length;
        } else {
            appendUtf8(out, 0xFFFD);
            // E2 82 41 yields one U+FFFD and then "A", whereas decodeUtf8 would report U+FFFD
            // twice, as it steps over single bytes.
            i += r.length ? r.length : 1;  // the maximal ill-formed subpart, at least one byte
        }
    }
    return out;
}

namespace {

// Codes 1-31: the pictures the code page shows for the control codes.
constexpr char16_t kCp437Low[32] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

// Codes 0x80-0xFF: accented letters, box drawing, Greek and mathematical signs.
constexpr char16_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

}  // namespace

char32_t cp437ToUnicode(unsigned char c) {
    if (c < 0x20) return kCp437Low[c];
    // Must precede the ASCII test, which would otherwise return 0x7F unchanged.
    if (c == 0x7F) return 0x2302;
    if (c < 0x80) return c;
    return kCp437High[c - 0x80];
}

std::string cp437ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        // Tested before the table, which would turn a tab into U+25CB.
        if (c == '\t' || c == '\n' || c == '\r')
            out += ch;
        else
            appendUtf8(out, cp437ToUnicode(c));
    }
    return out;
}

}  // namespace pm::draw
