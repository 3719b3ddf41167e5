// names.h: the platform's names of constants (WM_CHORD, MIS_TEXT, SWP_HIDE ...) and their values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pm::port {

// The value of a constant by its exact name.
std::optional<int64_t> valueOfName(const std::string& name);
// The first name with this prefix ("WM_", "PP_", "WA_") and value, or nothing.
std::optional<std::string> nameOfValue(int64_t value, const std::string& prefix);

}  // namespace pm::port
