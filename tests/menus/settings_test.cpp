// settings_test.cpp: the options record: every field at its stored width and signedness, and
// the defaults the program starts with.
#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>

#include "menus/settings.h"
#include "support/program_test.h"

namespace {

// Pins the options record down twice: the static_asserts stop the build when a field changes type
// or size, and the one test compares the values in the global barSettings with a table of
// defaults. Is compares a field's exact type after dropping const and volatile, so int16_t and
// uint16_t count as different although both take two bytes. Fields checked with sizeof alone may
// be of any one-byte type. The test only reads the record, so it holds as long as nothing has
// loaded or changed settings before its body runs.
template <typename Field, typename Want>
constexpr bool Is = std::is_same_v<std::remove_cv_t<Field>, Want>;

// Widths and signedness are what the configuration file's numbers are cut to, so they are
// part of the record's contract.
static_assert(Is<decltype(BarSettings::popupTrigger), int32_t>);
// Signed 16 bits reach from -32768 to 32767; 40000 cut to this width would read back as -25536.
static_assert(Is<decltype(BarSettings::selectorX), int16_t>);
static_assert(Is<decltype(BarSettings::selectorY), int16_t>);
// The selector's size is kept in variables of its own, not in BarSettings, hence the unqualified
// names.
static_assert(Is<decltype(selectorCx), int16_t>);
static_assert(Is<decltype(selectorCy), int16_t>);
// Unsigned bytes matter for colour parts: 255 would read back as -1 from a signed byte, and 300
// cut to a byte becomes 44.
static_assert(Is<decltype(BarSettings::backgroundFlags), uint8_t>);
static_assert(Is<decltype(BarSettings::backgroundReserved), uint8_t>);
static_assert(Is<decltype(BarSettings::backgroundRed), uint8_t>);
static_assert(Is<decltype(BarSettings::backgroundGreen), uint8_t>);
static_assert(Is<decltype(BarSettings::backgroundBlue), uint8_t>);
static_assert(Is<decltype(BarSettings::selectorArrangement), uint8_t>);
static_assert(sizeof(BarSettings::clockMode) == 1);
// The array length is part of the type, so adding or removing a key slot fails here too. The
// signed is spelled out because plain char is a distinct type.
static_assert(Is<decltype(BarSettings::hotKeys), signed char[11]>);

// The thirty option bytes: flags and small numbers, one byte each.
static_assert(sizeof(BarSettings::edgeSwitch) == 1 && sizeof(BarSettings::keepInTaskList) == 1 &&
              sizeof(BarSettings::abbreviatedMenus) == 1 && sizeof(BarSettings::resizeDesktop) == 1 &&
              sizeof(BarSettings::barAtTop) == 1 && sizeof(BarSettings::confirmClose) == 1 &&
              sizeof(BarSettings::adminProtect) == 1 && sizeof(BarSettings::launchPadAllAreas) == 1 &&
              sizeof(BarSettings::workAreasEnabled) == 1 && sizeof(BarSettings::showSelector) == 1 &&
              sizeof(BarSettings::hourlyChime) == 1 && sizeof(BarSettings::lockOnStartup) == 1 &&
              sizeof(BarSettings::startupListOnBoot) == 1 && sizeof(BarSettings::floatOnTop) == 1 &&
              sizeof(BarSettings::hidePrimaryMenu) == 1 && sizeof(BarSettings::popupEnabled) == 1 &&
              sizeof(BarSettings::popupOverAnyWindow) == 1 && sizeof(BarSettings::redrawMaximized) == 1 &&
              sizeof(BarSettings::startupOnlyIfShell) == 1 && sizeof(BarSettings::restoreAreaOnExit) == 1 &&
              sizeof(BarSettings::spoolerAlways) == 1 && sizeof(BarSettings::ctrlSpaceHotkey) == 1 &&
              sizeof(BarSettings::selectorOnTop) == 1);

using BarSettingsRecord = apptest::ProgramTest;

TEST_F(BarSettingsRecord, ProgramLoadHoldsEveryDefault) {
    const BarSettings& s = barSettings;
    EXPECT_EQ(s.popupTrigger, 1040);
    EXPECT_EQ(s.selectorX, 0);
    EXPECT_EQ(s.selectorY, 0);
    struct Byte {
        const char* name;
        // The bytes are widened to int so that a failure prints numbers; an 8-bit value would be
        // streamed as a character.
        int value, expected;
    };
    const Byte bytes[] = {
        {"edgeSwitch", s.edgeSwitch, 1},
        {"keepInTaskList", s.keepInTaskList, 1},
        {"abbreviatedMenus", s.abbreviatedMenus, 0},
        {"resizeDesktop", s.resizeDesktop, 1},
        {"barAtTop", s.barAtTop, 1},
        {"confirmClose", s.confirmClose, 1},
        {"adminProtect", s.adminProtect, 0},
        {"launchPadAllAreas", s.launchPadAllAreas, 1},
        {"workAreasEnabled", s.workAreasEnabled, 1},
        {"showSelector", s.showSelector, 1},
        {"hourlyChime", s.hourlyChime, 1},
        {"lockOnStartup", s.lockOnStartup, 0},
        {"startupListOnBoot", s.startupListOnBoot, 1},
        {"floatOnTop", s.floatOnTop, 1},
        {"clockMode", s.clockMode, 101},
        {"hidePrimaryMenu", s.hidePrimaryMenu, 0},
        {"popupEnabled", s.popupEnabled, 1},
        {"popupOverAnyWindow", s.popupOverAnyWindow, 0},
        {"redrawMaximized", s.redrawMaximized, 0},
        {"backgroundFlags", s.backgroundFlags, 0x42},
        {"backgroundReserved", s.backgroundReserved, 1},
        {"startupOnlyIfShell", s.startupOnlyIfShell, 1},
        {"backgroundRed", s.backgroundRed, 41},
        {"backgroundGreen", s.backgroundGreen, 93},
        {"backgroundBlue", s.backgroundBlue, 127},
        {"restoreAreaOnExit", s.restoreAreaOnExit, 1},
        {"selectorArrangement", s.selectorArrangement, 1},
        {"spoolerAlways", s.spoolerAlways, 0},
        {"ctrlSpaceHotkey", s.ctrlSpaceHotkey, 1},
        {"selectorOnTop", s.selectorOnTop, 1},
    };
    // Thirty rows cover the 23 fields checked by size together, the six uint8_t fields and
    // clockMode. A row dropped by mistake fails here instead of silently leaving a default
    // untested.
    EXPECT_EQ(std::size(bytes), 30u);
    for (const auto& b : bytes) EXPECT_EQ(b.value, b.expected) << b.name;
    // The digits are character codes, '1' being 49 and '9' being 57, not the numbers 1 to 9. Order
    // counts, as slot i is compared with entry i.
    const signed char keys[11] = {9, 32, '1', '2', '3', '4', '5', '6', '7', '8', '9'};
    for (int i = 0; i < 11; ++i) EXPECT_EQ(s.hotKeys[i], keys[i]) << "hotKeys[" << i << "]";
    // No text has a value before start-up gives it one; no file name means the default one.
    EXPECT_EQ(configFileName, nullptr);
}

}  // namespace
