// pm_colors.h: the user profile's system-colour keys, which a program started as the shell
// reads before anything else (a missing key stops start-up at a message box).
#pragma once

#include <nlohmann/json.hpp>

#include "port/port_session.h"

namespace porttest {

inline constexpr const char* kPmColorKeys[] = {
    "ShadowHiliteBgnd", "ShadowHiliteFgnd", "ShadowText", "EntryField", "MenuDisabledText",
    "MenuHiliteText", "MenuHilite", "PageBackground", "FieldBackground", "ButtonLight",
    "ButtonMiddle", "ButtonDark", "ButtonDefault", "TitleBottom", "Shadow", "IconText",
    "DialogBackground", "HiliteForeground", "HiliteBackground", "InactiveTitleTextBgnd",
    "ActiveTitleTextBgnd", "InactiveTitleText", "ActiveTitleText", "OutputText",
    "WindowStaticText", "Scrollbar", "Background", "ActiveTitle", "InactiveTitle", "Menu",
    "Window", "WindowFrame", "MenuText", "WindowText", "TitleText", "ActiveBorder",
    "InactiveBorder", "AppWorkspace", "HelpBackground", "HelpText", "HelpHilite"};

// Gives every key the same value, as a user profile that holds all of them does.
inline void FillPmColors(PortSession& s, const char* value = "0, 0, 64") {
    for (const char* key : kPmColorKeys)
        s.request(nlohmann::json{{"cmd", "profile"}, {"app", "PM_Colors"}, {"key", key}, {"value", value}});
}

}  // namespace porttest
