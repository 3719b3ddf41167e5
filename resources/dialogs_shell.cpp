// dialogs_shell.cpp: dialog templates of the bar shell: 4 (About) and 13 (time and date options).
#include "resources/templates.h"

namespace resources {

namespace {

pm::DlgTemplate About() {
    return {IDD_ABOUT, "About Pelorus", kDlgFrameFlags, kDlgFrameStyle, 40, 60, 180, 78,
            {
                Text(101, "Pelorus", 6, 54, 168, 8, DT_CENTER),
                Text(102, "Version 2.05", 6, 42, 168, 8, DT_CENTER),
                Text(103, "A desktop menu bar", 6, 30, 168, 8, DT_CENTER),
                DefPush(DID_OK, "OK", 64, 6, 51, 14),
            }};
}

pm::DlgTemplate TimeDate() {
    return {IDD_TIMEDATE, "Set Time/Date Options...", kDlgFrameFlags, kDlgFrameStyle, 29, 53, 173, 167,
            {
                GroupBox(110, "Play Hourly Chime", 4, 19, 166, 41),
                DefPush(DID_OK, "~OK", 32, 2, 51, 14),
                GroupStart(Radio(100, "~No time or date displayed", 22, 134, 123, 9)),
                Radio(101, "Display ~time only", 22, 123, 123, 10),
                Radio(102, "Display ~date only", 22, 112, 123, 10),
                Radio(103, "Display ~both time and date", 22, 101, 129, 10),
                Radio(104, "International t~ime only", 22, 90, 112, 10),
                Radio(105, "International d~ate only", 22, 79, 123, 10),
                Radio(106, "International ti~me and date", 22, 68, 130, 10),
                // Shares id 104 with the radio button above it; lookups by id find the button.
                GroupBox(104, "Please select an option", 4, 64, 166, 94),
                Entry(553, 9, 23, 155, 12),
                Check(554, "Pla~y Chime", 10, 39, 68, 10),
                Push(555, "~Find .WAV File", 94, 38, 69, 14),
                // Carries the default-button style too, like "~OK".
                DefPush(558, "Test ~Chime", 89, 2, 51, 14),
            }};
}

}  // namespace

void RegisterShellDialogs() {
    pm::registerDlgTemplate(About());
    pm::registerDlgTemplate(TimeDate());
}

}  // namespace resources
