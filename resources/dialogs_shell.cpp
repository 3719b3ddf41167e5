// dialogs_shell.cpp: dialog templates of the bar shell: 4 (About) and 13 (time and date options).
#include "resources/templates.h"

namespace resources {

namespace {

// The three texts span the same 168 units from x 6, so DT_CENTER lines them up in the middle of
// the dialog. The version is a plain literal and has to be edited here when it changes.
pm::DlgTemplate About() {
    return {IDD_ABOUT, "About Pelorus", kDlgFrameFlags, kDlgFrameStyle, 40, 60, 180, 78,
            {
                Text(101, "Pelorus", 6, 54, 168, 8, DT_CENTER),
                Text(102, "Version 2.05", 6, 42, 168, 8, DT_CENTER),
                Text(103, "A desktop menu bar", 6, 30, 168, 8, DT_CENTER),
                DefPush(DID_OK, "OK", 64, 6, 51, 14),
            }};
}

// The seven clock buttons form one choice, 11 units apart from y 134 to 68. Their group box must
// stay after them in the list, or a lookup of the shared id would find the box instead of the
// button. The marks in "t~ime", "d~ate" and "ti~me" avoid T and D, which earlier buttons use, so
// all the dialog's mnemonics differ.
pm::DlgTemplate TimeDate() {
    return {IDD_TIMEDATE, "Set Time/Date Options...", kDlgFrameFlags, kDlgFrameStyle, 29, 53, 173, 167,
            {
                GroupBox(ID_CHIME_GROUP, "Play Hourly Chime", 4, 19, 166, 41),
                DefPush(DID_OK, "~OK", 32, 2, 51, 14),
                GroupStart(Radio(ID_CLOCK_NONE, "~No time or date displayed", 22, 134, 123, 9)),
                Radio(ID_CLOCK_TIME, "Display ~time only", 22, 123, 123, 10),
                Radio(ID_CLOCK_DATE, "Display ~date only", 22, 112, 123, 10),
                Radio(ID_CLOCK_TIME_DATE, "Display ~both time and date", 22, 101, 129, 10),
                Radio(ID_CLOCK_INTL_TIME, "International t~ime only", 22, 90, 112, 10),
                Radio(ID_CLOCK_INTL_DATE, "International d~ate only", 22, 79, 123, 10),
                Radio(ID_CLOCK_INTL_TIME_DATE, "International ti~me and date", 22, 68, 130, 10),
                // Shares its id with a radio button above it; lookups by id find the button.
                GroupBox(ID_CLOCK_MODE_GROUP, "Please select an option", 4, 64, 166, 94),
                Entry(ID_CHIME_FILE, 9, 23, 155, 12),
                Check(ID_PLAY_CHIME, "Pla~y Chime", 10, 39, 68, 10),
                Push(ID_FIND_WAV, "~Find .WAV File", 94, 38, 69, 14),
                // Carries the default-button style too, like "~OK".
                DefPush(ID_TEST_CHIME, "Test ~Chime", 89, 2, 51, 14),
            }};
}

}  // namespace

// Needed before About or the time and date dialog can be loaded by id, and again after a reset
// that drops templates.
void RegisterShellDialogs() {
    pm::registerDlgTemplate(About());
    pm::registerDlgTemplate(TimeDate());
}

}  // namespace resources
