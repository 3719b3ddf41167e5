// editor_session.h: the real `pelorus` through the test port with a configuration of the test's
// own, and a user in front of the menu editors: opening them, reading and working their
// controls, saving, and the bar's menus as they open.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "port/port_session.h"
#include "resources/ids.h"

namespace editortest {

using porttest::json;
using porttest::PortSession;
namespace fs = std::filesystem;

// One ITEM line of the configuration file, in the file's field order.
struct Item {
    std::string name;
    std::string directory = "C:\\APPS";
    std::string program = "C:\\APPS\\P.EXE";
    std::string arguments = "";
    std::string settingsFile = "";
    std::string password = "";
    int passwordStart = 0, sessionFlags = 0x10, startupOrder = 0, windowsFlags = 0, areaFlags = 0;

    std::string Line() const {
        std::ostringstream o;
        o << "ITEM=" << name << "," << directory << "," << program << "," << arguments << "," << settingsFile << ","
          << password << "," << passwordStart << "," << sessionFlags << "," << startupOrder << "," << windowsFlags
          << "," << areaFlags << "\r\n";
        return o.str();
    }
};
inline std::string Separator() { return "SEPARATOR\r\n"; }
inline std::string Submenu(const std::string& name, const std::string& entries) {
    return "SUBMENU=" + name + "\r\n" + entries + "END\r\n";
}
inline std::string Menu(const std::string& name, const std::string& entries) {
    return "MENU=" + name + "\r\n" + entries + "END\r\n\r\n";
}
inline std::string Items(const std::vector<Item>& items) {
    std::string out;
    for (const Item& i : items) out += i.Line();
    return out;
}
// n separators: a menu filled to a given size.
inline std::string Separators(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += Separator();
    return out;
}

// The separator's line in the list of dialog 7: 21 times U+2500.
inline std::string SeparatorLine() {
    std::string line;
    for (int i = 0; i < 21; ++i) line += "\u2500";
    return line;
}

class EditorTest : public ::testing::Test {
protected:
    fs::path c;
    std::unique_ptr<PortSession> s;
    json bar;

    void SetUp() override {
        char t[] = "/tmp/pelorus_editors_XXXXXX";
        c = ::mkdtemp(t);
        for (const char* dir : {"PELORUS", "APPS", "DESKTOP", "SET"}) fs::create_directories(c / dir);
        for (const char* f : {"APPS/P.EXE", "APPS/EDIT.EXE", "APPS/GO.CMD", "APPS/README", "APPS/PM.EXE",
                              "APPS/W32.EXE", "APPS/D.EXE", "APPS/WIN.EXE", "TOOL.EXE"})
            HostFile(c / f, "");
        HostFile(c / "SET" / "DOS.SET", "DOS_FILES=20\r\nDOS_HIGH=1\r\n");
        s = std::make_unique<PortSession>(PELORUS_BIN, PortSession::Options{{"--headless"}, {}, 20000});
        Ok(json{{"cmd", "drive"}, {"letter", "C"}, {"path", c.string()}});
    }
    void TearDown() override {
        s.reset();
        fs::remove_all(c);
    }

    static void HostFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
    std::string ReadHostFile(const fs::path& p) const {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    json Ok(const json& r) {
        json a = s->request(r);
        EXPECT_EQ(a["ok"], true) << r.dump() << " -> " << a.dump();
        return a;
    }
    json Fail(const json& r) {
        json a = s->request(r);
        EXPECT_EQ(a["ok"], false) << r.dump() << " -> " << a.dump();
        return a;
    }

    // Starts with these settings lines and menu blocks after the file's header.
    void Start(const std::string& body) {
        HostFile(c / "PELORUS" / "PELORUS2.INI", "#\r\n# Pelorus 2.05\r\n#\r\n" + body);
        json started = Ok(json{{"cmd", "start"}});
        ASSERT_EQ(started["modal"], json::array()) << started.dump();
        bar = Ok(json{{"cmd", "bar"}});
    }

    static const json& Top(const json& answer) { return answer["modal"].back(); }
    static int64_t TopHwnd(const json& answer) { return answer["modal"].back()["hwnd"].get<int64_t>(); }
    static size_t Depth(const json& answer) { return answer["modal"].size(); }

    // Chooses an item of the bar menu with a button ("button1" launches, "button2" edits).
    json Choose(int id, const char* by = "button1") {
        return Ok(json{{"cmd", "menuselect"}, {"hwnd", bar["menu"]}, {"id", id}, {"by", by}});
    }
    // Dialog 5, opened by "~Edit Menus".
    int64_t OpenEditMenus() {
        json a = Choose(CMD_EDITMENUS);
        EXPECT_EQ(Top(a)["template"], IDD_EDITMENUS) << a.dump();
        return TopHwnd(a);
    }
    // Dialog 7 for user menu k, through dialog 5 (which stays open under it); returns dialog 7.
    int64_t OpenMenuItems(int k, int64_t* editMenus = nullptr) {
        int64_t d5 = OpenEditMenus();
        if (editMenus) *editMenus = d5;
        Select(d5, ID_MENUS_LIST, k);
        json a = Click(d5, ID_MENUS_EDIT);
        EXPECT_EQ(Top(a)["template"], IDD_EDITMENUITEMS) << a.dump();
        return TopHwnd(a);
    }
    // Dialog 9 on the bar's item `id`, opened by choosing it with mouse button 2.
    int64_t EditFromBar(int id) {
        json a = Choose(id, "button2");
        EXPECT_EQ(Top(a)["template"], IDD_EDITITEM) << a.dump();
        return TopHwnd(a);
    }

    int64_t Child(int64_t dlg, int id) {
        json all = Ok(json{{"cmd", "windows"}, {"parent", dlg}});
        for (const auto& w : all["windows"])
            if (w["id"] == id && w["parent"] == dlg) return w["hwnd"].get<int64_t>();
        ADD_FAILURE() << "no control " << id << " in " << dlg;
        return 0;
    }
    json Window(int64_t dlg, int id) { return Ok(json{{"cmd", "window"}, {"hwnd", Child(dlg, id)}}); }
    json Click(int64_t dlg, int id) { return Ok(json{{"cmd", "click"}, {"hwnd", Child(dlg, id)}}); }
    json Select(int64_t dlg, int id, int index) {
        return Ok(json{{"cmd", "select"}, {"hwnd", Child(dlg, id)}, {"index", index}});
    }
    json Type(int64_t dlg, int id, const std::string& text) {
        return Ok(json{{"cmd", "settext"}, {"hwnd", Child(dlg, id)}, {"text", text}});
    }
    json Escape(int64_t dlg) { return Ok(json{{"cmd", "key"}, {"hwnd", dlg}, {"keys", "{ESC}"}}); }
    json Answer(const std::string& button = "ok") { return Ok(json{{"cmd", "answer"}, {"button", button}}); }
    // The modal windows open now (an action that does nothing answers with them).
    json Modal() { return Ok(json{{"cmd", "advance"}, {"ms", 0}}); }

    json ListItems(int64_t dlg, int id) { return Window(dlg, id)["control"]["items"]; }
    int64_t Selection(int64_t dlg, int id) { return Window(dlg, id)["control"]["selection"].get<int64_t>(); }
    std::string Text(int64_t dlg, int id) { return Window(dlg, id)["control"]["text"].get<std::string>(); }
    int Checked(int64_t dlg, int id) { return Window(dlg, id)["control"]["check"].get<int>(); }
    bool Enabled(int64_t dlg, int id) { return Window(dlg, id)["enabled"].get<bool>(); }

    size_t Alarms() { return Ok(json{{"cmd", "alarms"}})["alarms"].size(); }
    std::string LastAlarm() {
        json a = Ok(json{{"cmd", "alarms"}})["alarms"];
        return a.empty() ? "" : a.back().get<std::string>();
    }

    // The bar's title of user-menu slot k, and whether it can be chosen.
    json BarEntry(int k) {
        json b = Ok(json{{"cmd", "bar"}});
        for (const auto& i : b["items"])
            if (i["id"] == userMenuCommandId(k)) return i;
        ADD_FAILURE() << "no bar entry for slot " << k;
        return json::object();
    }
    // User menu k as it shows when opened from the bar: each entry's text (a separator ""),
    // a submenu as {"text": [entries]}.
    json OpenedMenu(int k) {
        json opened = Ok(json{{"cmd", "menuopen"}, {"hwnd", bar["menu"]}, {"id", userMenuCommandId(k)}});
        Ok(json{{"cmd", "menuaway"}});
        return Shape(opened["items"]);
    }
    static json Shape(const json& items) {
        json out = json::array();
        for (const auto& i : items) {
            if (i.contains("items"))
                out.push_back(json{{i["text"].get<std::string>(), Shape(i["items"])}});
            else
                out.push_back(i["text"]);
        }
        return out;
    }

    // Saves through "~Save" and returns the file's text.
    std::string Save() {
        json a = Choose(CMD_SAVE);
        EXPECT_FALSE(a["modal"].empty()) << a.dump();
        if (!a["modal"].empty()) {
            EXPECT_EQ(Top(a)["title"], "Save Configuration");
        }
        Answer();
        return ReadHostFile(c / "PELORUS" / "PELORUS2.INI");
    }
    // The ITEM lines of the saved file, in order.
    std::vector<std::string> SavedItems() {
        std::vector<std::string> out;
        std::istringstream in(Save());
        for (std::string line; std::getline(in, line);)
            if (line.rfind("ITEM=", 0) == 0) out.push_back(line.substr(0, line.size() - (line.back() == '\r' ? 1 : 0)));
        return out;
    }
    // The saved file's menu blocks: from the first MENU line to the end.
    std::string SavedMenus() {
        std::string text = Save();
        size_t at = text.find("\r\nMENU=");
        return at == std::string::npos ? "" : text.substr(at + 2);
    }
};

}  // namespace editortest
