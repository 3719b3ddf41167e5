// shell_machine.h: the C: drive `pelorus` needs to run as the user shell through the port: its
// configuration file and background bitmap (the profile's colours are pm_colors.h's).
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace porttest {

struct ShellMachine {
    std::filesystem::path c;
    ShellMachine() {
        char t[] = "/tmp/pelorus_shell_XXXXXX";
        c = ::mkdtemp(t);
        std::filesystem::create_directories(c / "PELORUS");
        std::ofstream(c / "PELORUS" / "PELORUS2.INI", std::ios::binary) << "#\r\n# Pelorus 2.05\r\n#\r\n";
        std::ofstream(c / "PELORUS" / "PELORUS.BMP", std::ios::binary) << "BM";
    }
    ~ShellMachine() { std::filesystem::remove_all(c); }
    ShellMachine(const ShellMachine&) = delete;
    ShellMachine& operator=(const ShellMachine&) = delete;
};

}  // namespace porttest
