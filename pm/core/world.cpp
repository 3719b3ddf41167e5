// world.cpp: the machine the layer keeps (screen, values, colours, environment, modules), the host
// chosen by main, and the program file's resource templates.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "core/state.h"
#include "internal/reset.h"
#include "pm/pmres.h"
#include "pm/world.h"

namespace pm {

namespace {
Host* currentHost = nullptr;

void defaultColors(World& w) {
    for (LONG c = SYSCLR_SHADOWHILITEBGND; c <= SYSCLR_HELPHILITE; ++c)
        w.sysColors[(size_t)(c - SYSCLR_SHADOWHILITEBGND)] = core::defaultSysColor(c);
}

World& theWorld() {
    static World* w = [] {
        auto* n = new World();
        defaultColors(*n);
        return n;
    }();
    return *w;
}

std::string upper(std::string s) {
    for (char& c : s) c = (char)std::toupper((unsigned char)c);
    return s;
}

std::map<ULONG, MenuTemplate>& menuTemplates() {
    static std::map<ULONG, MenuTemplate> m;
    return m;
}
std::map<ULONG, DlgTemplate>& dlgTemplates() {
    static std::map<ULONG, DlgTemplate> m;
    return m;
}

[[maybe_unused]] const bool worldForgets = internal::onReset([] {
    theWorld() = World{};
    defaultColors(theWorld());
    menuTemplates().clear();
    dlgTemplates().clear();
    // The host stays: it is main's choice, not state of the layer.
});
}  // namespace

Host& host() {
    if (!currentHost) {
        // The host is chosen in main (or a test's main); using the layer before is a fault.
        std::fputs("pelorus: the platform layer was used before a host was chosen\n", stderr);
        std::abort();
    }
    return *currentHost;
}
void setHost(Host* h) { currentHost = h; }
bool hasHost() { return currentHost != nullptr; }

World& world() { return theWorld(); }

const std::string* envValue(const std::string& name) {
    for (const auto& [k, v] : world().env)
        if (k == name) return &v;
    return nullptr;
}

void setEnv(const std::string& name, const std::string* value) {
    auto& env = world().env;
    auto it = std::find_if(env.begin(), env.end(), [&](const auto& e) { return e.first == name; });
    if (!value) {
        if (it != env.end()) env.erase(it);
    } else if (it != env.end()) {
        it->second = *value;
    } else {
        env.emplace_back(name, *value);
    }
}

void registerModule(const std::string& name, ModuleExports exports) {
    world().moduleExports[upper(name)] = std::move(exports);
}

void registerMenuTemplate(const MenuTemplate& t) { menuTemplates()[t.id] = t; }
void registerDlgTemplate(const DlgTemplate& t) { dlgTemplates()[t.id] = t; }

// Only the program file (module NULLHANDLE) carries templates.
const MenuTemplate* findMenuTemplate(HMODULE hmod, ULONG id) {
    if (hmod != NULLHANDLE) return nullptr;
    auto it = menuTemplates().find(id);
    return it == menuTemplates().end() ? nullptr : &it->second;
}

const DlgTemplate* findDlgTemplate(HMODULE hmod, ULONG id) {
    if (hmod != NULLHANDLE) return nullptr;
    auto it = dlgTemplates().find(id);
    return it == dlgTemplates().end() ? nullptr : &it->second;
}

}  // namespace pm
