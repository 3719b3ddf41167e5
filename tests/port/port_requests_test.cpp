// port_requests_test.cpp: hostile request lines (deep nesting, NUL bytes, numbers beyond their
// types, colour texts, control characters in values) are refused with a clear error, and the
// program runs on as before.
#include <gtest/gtest.h>

#include <string>

#include "port/port_session.h"

using porttest::json;
using porttest::PortSession;

namespace {

// Sends raw request lines to the test program and compares the complete error texts, then checks
// that the program's state is untouched and that it still answers. ExpectRefusals takes pairs of
// line and error and reads one answer for each line, while Nested builds bracket runs of an exact
// depth for it. ClientHandle supplies the window handle that the "presparam" lines need, so the
// tests call it after "start". The lines go out through sendLine, because request would parse and
// rewrite them before the program saw them.
std::string Nested(int levels, const std::string& inside = "") {
    return std::string(static_cast<size_t>(levels), '[') + inside + std::string(static_cast<size_t>(levels), ']');
}

// Gives the first window of class "PortTest" in the program's list, or 0 when there is none.
int64_t ClientHandle(PortSession& s) {
    json all = s.request(R"({"cmd":"windows"})");
    for (const auto& w : all["windows"])
        if (w["class"] == "PortTest") return w["hwnd"].get<int64_t>();
    return 0;
}

struct Refusal {
    // May hold NUL bytes: sendLine writes by the string's size, not up to a terminator.
    std::string line;
    std::string error;  // the whole error text
};

// Lines and answers pair up strictly one to one; a line answered twice or not at all would shift
// every later comparison or run into the watchdog.
void ExpectRefusals(PortSession& s, const std::vector<Refusal>& cases) {
    for (const Refusal& c : cases) {
        s.sendLine(c.line);
        json a = s.readAnswer();
        // Cuts only what a failure message shows; some lines are over 100000 characters long.
        std::string shown = c.line.size() > 200 ? c.line.substr(0, 200) + "..." : c.line;
        EXPECT_EQ(a["ok"], false) << shown;
        // The default turns a missing "error" into an ordinary mismatch instead of an exception.
        EXPECT_EQ(a.value("error", std::string()), c.error) << shown;
        EXPECT_FALSE(a.contains("id")) << shown;  // the request was never taken apart
    }
}

}  // namespace

TEST(PortRequestTest, DeepNestingAndNulBytesAreRefusedBeforeAnythingTakesThemApart) {
    PortSession s(PORTTESTPROG_BIN);
    ASSERT_EQ(s.request(R"({"cmd":"start"})")["ok"], true);
    // The request object itself is level 1, so an id of Nested(64) makes 65 levels and is refused,
    // while Nested(63) makes exactly 64 and passes. With {"a": ...} around it, Nested(63) reaches
    // 65 again.
    const std::string tooDeep = "request nested deeper than 64 levels";
    const std::string nul = "malformed JSON: a NUL byte in the line";
    // The unclosed brackets must give the depth error and not a syntax error, so depth is judged
    // before the JSON is known to be complete. The NUL cases pass an explicit length, since a
    // string built from a bare literal would end at its first NUL. The "quit" behind one of those
    // NULs must not be carried out.
    ExpectRefusals(s, {
        {R"({"cmd":"clock","id":)" + Nested(64) + "}", tooDeep},
        {R"({"cmd":"clock","id":)" + Nested(65000) + "}", tooDeep},  // deep enough to overflow the stack
        {R"({"cmd":"clock","id":{"a":)" + Nested(63) + "}}", tooDeep},
        {R"({"cmd":"clock","id":)" + std::string(100, '['), tooDeep},  // never closed
        {std::string("{\"cmd\":\"clock\"}\0{\"cmd\":\"quit\"}", 31), nul},
        {std::string("{\"cmd\":\"env\",\"name\":\"A\",\"value\":\"x\0y\"}", 36), nul},
        {std::string("\0", 1), nul},
    });
    // As deep as the limit, and brackets inside strings (escaped quotes too), are fine.
    struct Accepted {
        std::string line;
        // The id expected back, compared as a JSON value. In the last case the text ends in an
        // escaped backslash, so the quote after it does close the string; the value is a quote,
        // four brackets and one backslash.
        json id;
    } accepted[] = {
        {R"({"cmd":"clock","id":)" + Nested(63) + "}", json::parse(Nested(63))},
        {R"({"cmd":"clock","id":")" + Nested(100) + "\"}", Nested(100)},
        {R"({"cmd":"clock","id":"\"[[[[\\"})", "\"[[[[\\"},
    };
    for (const Accepted& a : accepted) {
        s.sendLine(a.line);
        json answer = s.readAnswer();
        EXPECT_EQ(answer["ok"], true) << a.line.substr(0, 200);
        EXPECT_EQ(answer["id"], a.id) << a.line.substr(0, 200);
    }
    // The program runs on: it was never told to quit.
    json next = s.request(R"({"cmd":"advance","ms":10})");
    EXPECT_EQ(next["ok"], true);
    EXPECT_FALSE(next.contains("exit"));
}

TEST(PortRequestTest, NumbersAreCheckedAgainstTheirTypesAndColourTextsTakeTwoForms) {
    PortSession s(PORTTESTPROG_BIN);
    // Set before the refusals so that a known colour is there to compare with afterwards.
    ASSERT_EQ(s.request(R"({"cmd":"syscolor","name":"SYSCLR_MENUTEXT","value":"#A0B0C0"})")["ok"], true);
    ASSERT_EQ(s.request(R"({"cmd":"start"})")["ok"], true);
    const std::string client = std::to_string(ClientHandle(s));
    // An unfinished object: each use appends the name, the value and the closing brace.
    const std::string presparam = R"({"cmd":"presparam","hwnd":)" + client;
    const std::string colourForms = R"(field 'value': a colour is a number or "0xRRGGBB" or "#RRGGBB")";
    // Two kinds of range error. 18446744073709551615 and 9223372036854775808 do not fit a signed
    // 64-bit integer and get the plain "out of range"; 4294967296 does fit, but is one past the
    // field's limit, so the text names value and limits. Colour texts need a prefix and exactly
    // six hex digits: "100" has no prefix, "0x1234" is too short, "0x1234567" too long, and G is
    // no digit.
    ExpectRefusals(s, {
        {presparam + R"(,"name":18446744073709551615,"value":1})", "field 'name': out of range"},
        {presparam + R"(,"name":4294967296,"value":1})", "field 'name': 4294967296 is outside 0 to 4294967295"},
        {presparam + R"(,"name":-1,"value":1})", "field 'name': -1 is outside 0 to 4294967295"},
        {presparam + R"(,"name":"PP_BACKGROUNDCOLOR","value":18446744073709551615})", "field 'value': out of range"},
        {presparam + R"(,"name":"PP_BACKGROUNDCOLOR","value":4294967296})",
         "field 'value': 4294967296 is outside -2147483648 to 4294967295"},
        {presparam + R"(,"name":"PP_BACKGROUNDCOLOR","value":"100"})", colourForms},
        {presparam + R"(,"name":"PP_BACKGROUNDCOLOR","value":"0x1234"})", colourForms},
        {R"({"cmd":"syscolor","name":"SYSCLR_MENUTEXT","value":"100"})",
         R"(field 'value': a colour is a number or "0xRRGGBB" or "#RRGGBB")"},
        {R"({"cmd":"syscolor","name":"SYSCLR_MENUTEXT","value":"0x1234567"})",
         R"(field 'value': a colour is a number or "0xRRGGBB" or "#RRGGBB")"},
        {R"({"cmd":"syscolor","name":"SYSCLR_MENUTEXT","value":"#12345G"})",
         R"(field 'value': a colour is a number or "0xRRGGBB" or "#RRGGBB")"},
        {R"({"cmd":"syscolor","name":2147483648,"value":1})",
         "field 'name': 2147483648 is outside -2147483648 to 2147483647"},
        {R"({"cmd":"sysvalue","name":"SV_CYMENU","value":9223372036854775808})", "field 'value': out of range"},
        {R"({"cmd":"advance","ms":18446744073709551615})", "field 'ms': out of range"},
    });
    // Nothing of the refused requests reached the program.
    json w = s.request(R"({"cmd":"window","hwnd":)" + client + "}");
    EXPECT_EQ(w["presparams"], json::object()) << w.dump();
    EXPECT_EQ(s.request(R"({"cmd":"syscolors"})")["colors"]["SYSCLR_MENUTEXT"], 0xA0B0C0);
    // Still 0, so the refused "advance" did not move the clock.
    EXPECT_EQ(s.request(R"({"cmd":"clock"})")["ms"], 0);
    // The two colour forms of text, and the largest 4-byte value as a number.
    EXPECT_EQ(s.request(presparam + R"(,"name":"PP_BACKGROUNDCOLOR","value":"#010203"})")["ok"], true);
    // Hex digits are accepted in mixed case.
    EXPECT_EQ(s.request(presparam + R"(,"name":"PP_FOREGROUNDCOLOR","value":"0xfFeE00"})")["ok"], true);
    EXPECT_EQ(s.request(presparam + R"(,"name":"PP_BORDERCOLOR","value":4294967295})")["ok"], true);
    w = s.request(R"({"cmd":"window","hwnd":)" + client + "}");
    EXPECT_EQ(w["presparams"]["PP_BACKGROUNDCOLOR"], 0x010203);
    EXPECT_EQ(w["presparams"]["PP_FOREGROUNDCOLOR"], 0xFFEE00);
    // A colour may be given as signed or unsigned 32 bits but is reported signed: 4294967295 is
    // 0xFFFFFFFF, which reads back as -1.
    EXPECT_EQ(w["presparams"]["PP_BORDERCOLOR"], -1);
}

TEST(PortRequestTest, ErrorTextsShowValuesWithTheirControlCharactersEscaped) {
    PortSession s(PORTTESTPROG_BIN);
    ExpectRefusals(s, {
        {R"({"cmd":"cwd","path":"C:\\NO\u0000PE"})", R"(field 'path': C:\NO\x00PE is no directory on its drive)"},
    });
    ASSERT_EQ(s.request(R"({"cmd":"start"})")["ok"], true);
    const std::string client = std::to_string(ClientHandle(s));
    // An unknown command echoes its id: the request itself was sound.
    s.sendLine(R"({"cmd":"no\u0000such\u001b[2J","id":1})");
    json a = s.readAnswer();
    // Control characters appear as \x and two upper-case hex digits, so ESC becomes \x1B, while
    // the printable "[2J" behind it stays as it is.
    EXPECT_EQ(a["error"], R"(unknown command 'no\x00such\x1B[2J')");
    EXPECT_EQ(a["id"], 1);
    s.sendLine(R"({"cmd":"presparam","hwnd":)" + client + R"(,"name":"PP_\u0001X\ttail","value":1})");
    // The JSON escape \t arrives as a tab and is shown as \x09, not as \t.
    EXPECT_EQ(s.readAnswer()["error"], R"(field 'name': unknown name 'PP_\x01X\x09tail')");
    s.sendLine(R"({"cmd":"key","keys":"{F\u0000}"})");
    EXPECT_EQ(s.readAnswer()["error"], R"(field 'keys': unknown key {F\x00})");
}
