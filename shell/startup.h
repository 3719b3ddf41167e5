// startup.h: the program's entry point: start-up, the message loop and shut-down.
#pragma once

// The program's main function: returns the process exit status 0.
int PelorusMain(int argc, char** argv);

// The three phases of PelorusMain, for callers that drive the loop themselves.
// StartUp runs every start-up step up to the message loop (it ends the process itself when
// the hook library cannot be installed).
void StartUp(int argc, char** argv);
// Gets and dispatches messages until WM_QUIT.
void RunMessageLoop();
// Every shut-down step; returns the exit status.
int ShutDown();

// The program-directory step: the drive and directory of `programPath` become the current
// ones and programDirectory is set from it.
void EnterProgramDirectory(const char* programPath);
// True when the RUNWORKPLACE value names this program ("pelorus" anywhere, any case).
bool NamesThisProgram(const char* runWorkplace);
// The shell keeps no task-list entry: the bar's switch entry is hidden and removed.
void RemoveBarFromTaskList();
