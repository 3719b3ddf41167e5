// pelorus_config_test.cpp: the real `pelorus` binary keeps the user's configuration through
// start-up and shut-down: any line ends, a copy of what it could not read, and no request that
// ends it before its save.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "port/port_session.h"

using porttest::json;
using porttest::PortSession;

namespace {

const char* const CONFIG =
    "#\r\n# Pelorus 2.05\r\n#\r\n"
    "SPOOLER=0\r\n"
    "MENU=~Tools\r\n"
    "ITEM=~Editor,C:\\OS2,C:\\OS2\\E.EXE,,,,0,0,0,0,0\r\n"
    "END\r\n"
    "\r\n";

std::string WithCarriageReturnsOnly(std::string text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\n' && i > 0 && text[i - 1] == '\r')) out += text[i];
    return out;
}

class PelorusConfigTest : public ::testing::Test {
protected:
    std::filesystem::path c;
    PortSession s{PELORUS_BIN, PortSession::Options{{"--headless"}, {}, 20000}};

    void SetUp() override {
        char t[] = "/tmp/pelorus_config_XXXXXX";
        c = ::mkdtemp(t);
        std::filesystem::create_directories(c / "PELORUS");
        json d = s.request(json{{"cmd", "drive"}, {"letter", "C"}, {"path", c.string()}});
        ASSERT_EQ(d["ok"], true) << d.dump();
    }
    void TearDown() override { std::filesystem::remove_all(c); }

    void writeConfig(const std::string& bytes) {
        std::ofstream(c / "PELORUS" / "PELORUS2.INI", std::ios::binary) << bytes;
    }
    std::string read(const char* name) const {
        std::ifstream in(c / "PELORUS" / name, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }
    bool menuInBar(const std::string& title) {
        json bar = s.request(R"({"cmd":"bar"})");
        for (const auto& item : bar["items"])
            if (item["text"] == title) return true;
        return false;
    }
    void quit() {
        json q = s.request(R"({"cmd":"quit"})");
        EXPECT_EQ(q["exit"], 0) << q.dump();
        EXPECT_EQ(s.waitExit(), 0);
    }
};

}  // namespace

// A file written by an editor that ends lines with a carriage return only: its menus are read,
// and the save at the end keeps them.
TEST_F(PelorusConfigTest, AFileWithCarriageReturnsOnlyKeepsItsMenus) {
    writeConfig(WithCarriageReturnsOnly(CONFIG));
    json a = s.request(R"({"cmd":"start"})");
    ASSERT_EQ(a["modal"], json::array()) << a.dump();
    EXPECT_TRUE(menuInBar("~Tools"));
    quit();
    EXPECT_NE(read("PELORUS2.INI").find("\r\nMENU=~Tools\r\nITEM=~Editor,"), std::string::npos) << read("PELORUS2.INI");
    EXPECT_FALSE(std::filesystem::exists(c / "PELORUS" / "PELORUS2.BAK"));
}

// A line the program cannot read: it says so, then once where the file as it was read is kept;
// the save at the end rewrites the file and leaves the copy.
TEST_F(PelorusConfigTest, WhatCannotBeReadIsKeptInACopyBeforeTheSave) {
    const std::string original = std::string(CONFIG) + "FUTURE=a setting of a later version\r\n";
    writeConfig(original);
    json a = s.request(R"({"cmd":"start"})");
    ASSERT_EQ(a["modal"].size(), 1u) << a.dump();
    EXPECT_EQ(a["modal"][0]["text"], "Error on line 9 of configuration file.  That line is being ignored.");
    a = s.request(R"({"cmd":"answer","button":"ok"})");
    ASSERT_EQ(a["modal"].size(), 1u) << a.dump();
    EXPECT_EQ(a["modal"][0]["text"],
              "Parts of the configuration file C:\\PELORUS\\PELORUS2.INI could not be read and will be missing from it "
              "once it is saved.  The file as it was read has been kept as C:\\PELORUS\\PELORUS2.BAK.");
    EXPECT_EQ(read("PELORUS2.BAK"), original);
    a = s.request(R"({"cmd":"answer","button":"ok"})");
    ASSERT_EQ(a["modal"], json::array()) << a.dump();
    EXPECT_TRUE(menuInBar("~Tools"));
    quit();
    EXPECT_EQ(read("PELORUS2.INI").find("FUTURE"), std::string::npos);
    EXPECT_EQ(read("PELORUS2.BAK"), original);
}

// A request nested deep enough to exhaust the stack is refused; the program runs on and saves.
TEST_F(PelorusConfigTest, ADeeplyNestedRequestIsRefusedAndTheProgramStillSaves) {
    writeConfig(CONFIG);
    ASSERT_EQ(s.request(R"({"cmd":"start"})")["modal"], json::array());
    s.sendLine(R"({"cmd":"bar","id":)" + std::string(65000, '[') + std::string(65000, ']') + "}");
    json refused = s.readAnswer();
    EXPECT_EQ(refused["error"], "request nested deeper than 64 levels");
    quit();
    EXPECT_NE(read("PELORUS2.INI").find("GENERAL="), std::string::npos);
}

// The example configuration (examples/PELORUS2.INI) is the program's own writing: it reads
// without a single message, gives the bar its menu, and the save at the end writes it again byte
// for byte.
TEST_F(PelorusConfigTest, TheExampleConfigurationReadsWithoutAMessageAndIsWrittenBackAsItIs) {
    std::ifstream in(std::filesystem::path(PELORUS_EXAMPLES_DIR) / "PELORUS2.INI", std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    const std::string example = all.str();
    ASSERT_FALSE(example.empty());
    writeConfig(example);
    json a = s.request(R"({"cmd":"start"})");
    ASSERT_EQ(a["modal"], json::array()) << a.dump();
    EXPECT_EQ(s.request(R"({"cmd":"alarms"})")["alarms"], json::array());
    EXPECT_TRUE(menuInBar("~Programs"));
    quit();
    EXPECT_EQ(read("PELORUS2.INI"), example);
}
