// clock.h: the time and date read-out on the bar and the hourly chime.
#pragma once

#include "pm/os2.h"

// Set from the moment this hour's chime played until minute 30 of the hour.
extern bool chimedThisHour;

// Starts timer 1001 on the bar client so that it first fires at the next full minute.
void StartClockTimer();
// Writes the time and date text into the clock item of `hwndMenu`.
void UpdateClockText(HWND hwndMenu);
// One minute passed: update the read-out, chime on the hour.
void ClockTick();
// Plays one sound file through the system's PLAYFILE.CMD in a hidden session; the focus
// stays where it was.
void PlayChime(const char* path);
// Dialog 13, Time/Date Options.
MRESULT TimeDateDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
