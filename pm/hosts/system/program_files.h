// program_files.h: the files a desktop's program directory starts with: PLAYFILE.CMD, the
// player the hourly chime runs (examples/PLAYFILE.CMD, built in), and CHIME.WAV, the chime's
// sound, made here: a short bell.
#pragma once

#include <string>
#include <vector>

namespace pm::system {

// The text of examples/PLAYFILE.CMD as the program was built with it.
const std::string& playfileScript();
// A short bell-like tone as a WAV file (16-bit mono PCM, 16000 samples a second, under a
// second): a struck partial series fading away.
std::string chimeWave();
// Writes PLAYFILE.CMD (executable) and CHIME.WAV into the host directory `programDirectory`
// where no file of that name (in any case) is there yet; a file the user has is never
// replaced. What cannot be written adds a problem.
void provideProgramFiles(const std::string& programDirectory, std::vector<std::string>& problems);

}  // namespace pm::system
