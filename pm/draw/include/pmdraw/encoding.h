// encoding.h: the layer's text encoding: UTF-8 (code page 1208) helpers and the old code page 437.
//
// The layer keeps every text in UTF-8. Fixed buffers are cut at a character boundary,
// texts from outside (window titles, file names) are repaired before they are shown, and
// the few single-byte code page 437 characters the program uses become their Unicode
// equivalents. These helpers need no drawing library, so the window core can use them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pm::draw {

// The code page the layer reports and works in.
constexpr unsigned long kCodePageUtf8 = 1208;

// Length in bytes of the well-formed UTF-8 sequence starting at s[i], or 0 when the bytes
// there are no well-formed character (stray continuation byte, overlong form, surrogate,
// value above U+10FFFF, truncated sequence).
std::size_t utf8SequenceLength(std::string_view s, std::size_t i);

bool isValidUtf8(std::string_view s);

// The longest prefix of s of at most maxBytes bytes that does not end inside a well-formed
// character. Ill-formed bytes count as characters of one byte each, so a damaged text is
// still cut as short as needed.
std::size_t utf8CutLength(std::string_view s, std::size_t maxBytes);

// Copies s into a fixed buffer of bufferSize bytes with its terminating zero, cut at a
// character boundary when it does not fit; never writes past the buffer. Returns the
// number of text bytes copied (without the zero). A buffer of size 0 is left untouched.
std::size_t copyUtf8Cut(char* buffer, std::size_t bufferSize, std::string_view s);

// s with every ill-formed part replaced by U+FFFD (one replacement per maximal ill-formed
// subpart, as Unicode recommends), so it can be shown; a valid text comes back unchanged.
std::string repairUtf8(std::string_view s);

// Appends the UTF-8 form of a code point (U+FFFD for a surrogate or a value past U+10FFFF).
void appendUtf8(std::string& out, char32_t c);

// Decodes the character at s[i] and advances i past it; an ill-formed byte gives U+FFFD
// and advances by one.
char32_t decodeUtf8(std::string_view s, std::size_t& i);

// Code page 437 character c as Unicode, as the platform's system font shows it: code 4 is
// the diamond U+2666, 0xC4 the box-drawing horizontal line U+2500; codes 1-31 and 127 are
// the code page's pictures, 0 stays U+0000.
char32_t cp437ToUnicode(unsigned char c);

// A text in code page 437 (the code page of the dialog templates) as UTF-8. Tab, line feed
// and carriage return stay control characters, because menus and static texts use them for
// layout; every other byte becomes the character the code page shows for it.
std::string cp437ToUtf8(std::string_view bytes);

}  // namespace pm::draw
