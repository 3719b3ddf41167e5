// shell_machine.h: what `pelorus` needs to run as the user shell through the port: a C: drive
// with its configuration file and background bitmap, and a user profile holding every system
// colour the shell reads at start (one missing would stop the start-up with a message).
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

// The keys of the profile's application "PM_Colors".
inline constexpr const char* shellColorKeys[] = {
    "ShadowHiliteBgnd", "ShadowHiliteFgnd", "ShadowText", "EntryField", "MenuDisabledText", "MenuHiliteText",
    "MenuHilite", "PageBackground", "FieldBackground", "ButtonLight", "ButtonMiddle", "ButtonDark",
    "ButtonDefault", "TitleBottom", "Shadow", "IconText", "DialogBackground", "HiliteForeground",
    "HiliteBackground", "InactiveTitleTextBgnd", "ActiveTitleTextBgnd", "InactiveTitleText", "ActiveTitleText",
    "OutputText", "WindowStaticText", "Scrollbar", "Background", "ActiveTitle", "InactiveTitle", "Menu",
    "Window", "WindowFrame", "MenuText", "WindowText", "TitleText", "ActiveBorder", "InactiveBorder",
    "AppWorkspace", "HelpBackground", "HelpText", "HelpHilite"};

}  // namespace porttest
