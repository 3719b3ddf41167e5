// names.cpp: the name <-> value table of the platform's constants, generated from the API headers.
#include "hosts/headless/port/names.h"

#include <unordered_map>
#include <utility>
#include <vector>

#include "pm/os2.h"

namespace pm::port {

namespace {

struct NamedValue {
    const char* name;
    int64_t value;
    bool alias;  // defined as another name: accepted, never reported
};

// Values come from the headers themselves; the generated list names them only.
#define PM_NAME(n) {#n, (int64_t)(n), false},
#define PM_ALIAS(n) {#n, (int64_t)(n), true},
const NamedValue table[] = {
#include "pmnames.inc"
};
#undef PM_NAME
#undef PM_ALIAS

const std::unordered_map<std::string, int64_t>& byName() {
    static const std::unordered_map<std::string, int64_t> m = [] {
        std::unordered_map<std::string, int64_t> out;
        for (const auto& e : table) out.emplace(e.name, e.value);
        return out;
    }();
    return m;
}

}  // namespace

std::optional<int64_t> valueOfName(const std::string& name) {
    auto it = byName().find(name);
    if (it == byName().end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> nameOfValue(int64_t value, const std::string& prefix) {
    for (const auto& e : table) {
        if (e.alias || e.value != value) continue;
        if (std::string(e.name).compare(0, prefix.size(), prefix) == 0) return std::string(e.name);
    }
    return std::nullopt;
}

}  // namespace pm::port
