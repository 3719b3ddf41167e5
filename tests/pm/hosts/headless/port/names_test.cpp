// names_test.cpp: the port's table of the platform's constant names.
#include <gtest/gtest.h>

#include "hosts/headless/port/names.h"
#include "pm/os2.h"

using pm::port::nameOfValue;
using pm::port::valueOfName;

// Looks names up in the table and compares the results with the constants of pm/os2.h, so no
// number is repeated here. Unknown names must give an empty optional.
TEST(PortNames, NamesGiveTheHeadersValues) {
    struct Case {
        const char* name;
        int64_t value;
    } cases[] = {
        {"WM_CHORD", WM_CHORD},     {"WM_COMMAND", WM_COMMAND},   {"MIS_TEXT", MIS_TEXT},
        {"SWP_HIDE", SWP_HIDE},     {"PP_FONTNAMESIZE", PP_FONTNAMESIZE}, {"WS_VISIBLE", (int64_t)WS_VISIBLE},
        {"SYSCLR_MENUTEXT", SYSCLR_MENUTEXT}, {"MB_ERROR", MB_ERROR},  // an alias of MB_ICONHAND
        {"SV_CYMENU", SV_CYMENU},   {"MIT_END", MIT_END},
    };
    for (const auto& c : cases) {
        auto v = valueOfName(c.name);
        // Ends the test on a missing name, before the next line would dereference an empty
        // optional.
        ASSERT_TRUE(v.has_value()) << c.name;
        EXPECT_EQ(*v, c.value) << c.name;
    }
    EXPECT_FALSE(valueOfName("WM_NOSUCH").has_value());
    EXPECT_FALSE(valueOfName("wm_chord").has_value());  // spelt exactly as the platform does
    EXPECT_FALSE(valueOfName("HWND_DESKTOP").has_value());  // a handle, not a number
}

// The reverse lookup takes a prefix because constants of different families can share a number.
// The empty default turns a missing name into a failed comparison.
TEST(PortNames, ValuesAreReportedByTheirOwnNameWithinAFamily) {
    EXPECT_EQ(nameOfValue(WM_CHORD, "WM_").value_or(""), "WM_CHORD");
    EXPECT_EQ(nameOfValue(PP_FONTNAMESIZE, "PP_").value_or(""), "PP_FONTNAMESIZE");
    EXPECT_EQ(nameOfValue(WA_ERROR, "WA_").value_or(""), "WA_ERROR");
    // MB_ERROR has the same value, so the prefix alone cannot decide between the two names.
    EXPECT_EQ(nameOfValue(MB_ICONHAND, "MB_").value_or(""), "MB_ICONHAND");  // never the alias
    EXPECT_EQ(nameOfValue(SYSCLR_HELPHILITE, "SYSCLR_").value_or(""), "SYSCLR_HELPHILITE");
    EXPECT_FALSE(nameOfValue(0x7777, "WM_").has_value());
}
