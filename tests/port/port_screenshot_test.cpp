// port_screenshot_test.cpp: `screenshot` of the real program: a window as painted, the whole
// desktop with every window in z-order, at the screen's resolution, colours as set; and bad
// requests refused with a clear error.
#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <fstream>

#include "pmdraw/picture.h"
#include "port/port_session.h"
#include "resources/ids.h"

using porttest::json;
using porttest::PortSession;
namespace fs = std::filesystem;

namespace {

// Has the real program write screenshots as PNG files and checks their sizes and single pixels.
// The fixture maps two temporary directories as drives C and D; Shot asks for a file on D:, reads
// it back from the directory behind that drive and hands the surface to PixelAt, which gives
// 0xRRGGBB without the top byte. Ok sends a request and records a failure if it is refused. Start
// sets the clock, starts the program and acknowledges what it reports, so screen size and drives
// have to be set before it. Image rows count from the top, window positions from the bottom.
uint32_t PixelAt(cairo_surface_t* s, int x, int y) {
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    return *reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(s) + x * 4) & 0xFFFFFF;
}

class ScreenshotTest : public ::testing::Test {
protected:
    fs::path c, d;
    // A pointer, so that TearDown can end the program before its drives' directories are removed.
    std::unique_ptr<PortSession> s;

    void SetUp() override {
        char t1[] = "/tmp/pelorus_shot_c_XXXXXX", t2[] = "/tmp/pelorus_shot_d_XXXXXX";
        c = ::mkdtemp(t1);
        d = ::mkdtemp(t2);
        fs::create_directories(c / "PELORUS");
        std::ofstream(c / "PELORUS" / "PELORUS2.INI", std::ios::binary) << "#\r\n# Pelorus 2.05\r\n#\r\n";
        s = std::make_unique<PortSession>(PELORUS_BIN, PortSession::Options{{"--headless"}, {}, 20000});
        // Both drives are mapped here, ahead of the "start" that each test sends for itself when
        // it needs one.
        Ok(json{{"cmd", "drive"}, {"letter", "C"}, {"path", c.string()}});
        Ok(json{{"cmd", "drive"}, {"letter", "D"}, {"path", d.string()}});
    }
    void TearDown() override {
        // Destroying the session closes the program's input and waits for its end, killing it if
        // need be, so nothing writes to the directories while they are deleted.
        s.reset();
        fs::remove_all(c);
        fs::remove_all(d);
    }
    // Uses EXPECT because ASSERT needs a function returning void: after a refusal the test goes on
    // with the error answer.
    json Ok(const json& r) {
        json a = s->request(r);
        EXPECT_EQ(a["ok"], true) << r.dump() << " -> " << a.dump();
        return a;
    }
    // Starts the program and answers what its start-up reports (no spooler, no configuration ...).
    json Start() {
        // A fixed date and time, set before the start, keeps the run independent of the host's
        // clock.
        Ok(json{{"cmd", "clock"}, {"set", "1995-01-05T09:05:00"}});
        json a = Ok(json{{"cmd", "start"}});
        // Answers "ok" to whatever is open, at most ten times, so a box that keeps coming back
        // cannot loop forever.
        for (int i = 0; i < 10 && !a["modal"].empty(); ++i) a = Ok(json{{"cmd", "answer"}, {"button", "ok"}});
        return a;
    }
    // The file name must match the end of the request's path, in the same case too, since the
    // host's file system may tell "BAR2.PNG" from "bar2.png". The result is null when the PNG
    // cannot be read.
    pm::draw::SurfacePtr Shot(const json& request, const std::string& file) {
        json a = Ok(request);
        EXPECT_EQ(a["file"], "D:\\" + file);
        std::string error;
        pm::draw::SurfacePtr p = pm::draw::readPng((d / file).string(), &error);
        EXPECT_TRUE(p) << error;
        if (p) {
            // The size in the answer must be that of the picture actually written.
            EXPECT_EQ(a["cx"], cairo_image_surface_get_width(p.get()));
            EXPECT_EQ(a["cy"], cairo_image_surface_get_height(p.get()));
        }
        return p;
    }
};

TEST_F(ScreenshotTest, AWindowIsShotAsPaintedAndTheDesktopWithEveryWindowOnIt) {
    // Set before the start, to be found again on the empty part of the desktop below.
    Ok(json{{"cmd", "syscolor"}, {"name", "SYSCLR_BACKGROUND"}, {"value", "#204060"}});
    json app = Ok(json{{"cmd", "app"}, {"title", "Other program"}, {"x", 300}, {"y", 200}, {"cx", 200}, {"cy", 150}});
    Start();
    json bar = Ok(json{{"cmd", "bar"}});
    json frame = Ok(json{{"cmd", "window"}, {"hwnd", bar["frame"]}});
    auto shot = Shot(json{{"cmd", "screenshot"}, {"file", "D:\\bar.png"}, {"hwnd", bar["frame"]}}, "bar.png");
    ASSERT_TRUE(shot);
    EXPECT_EQ(cairo_image_surface_get_width(shot.get()), frame["cx"]);
    EXPECT_EQ(cairo_image_surface_get_height(shot.get()), frame["cy"]);
    // Column 512 is the middle of the 1024 pixel wide screen and row 2 lies just below the top
    // edge.
    EXPECT_EQ(PixelAt(shot.get(), 512, 2), 0xCCCCCCu) << "the menu bar in the menu colour";

    // A system colour set while the program runs shows at once.
    Ok(json{{"cmd", "syscolor"}, {"name", "SYSCLR_MENU"}, {"value", "0x99CC99"}});
    shot = Shot(json{{"cmd", "screenshot"}, {"file", "D:\\BAR2.PNG"}, {"hwnd", bar["frame"]}}, "BAR2.PNG");
    EXPECT_EQ(PixelAt(shot.get(), 512, 2), 0x99CC99u);

    // Without "hwnd" the whole desktop is shot.
    auto desk = Shot(json{{"cmd", "screenshot"}, {"file", "D:\\desk.png"}}, "desk.png");
    ASSERT_TRUE(desk);
    EXPECT_EQ(cairo_image_surface_get_width(desk.get()), 1024);
    EXPECT_EQ(cairo_image_surface_get_height(desk.get()), 768);
    EXPECT_EQ(PixelAt(desk.get(), 900, 300), 0x204060u) << "the desktop's colour where no window is";
    EXPECT_EQ(PixelAt(desk.get(), 512, 2), 0x99CC99u) << "the bar at the top";
    // The other program's window where start-up left it (the first task is centred).
    json at = Ok(json{{"cmd", "window"}, {"hwnd", app["hwnd"]}});
    const int ax = at["x"], ay = at["y"], acx = at["cx"], acy = at["cy"];
    // The window's y counts up from the bottom of the screen and image rows count down from the
    // top, so the row is flipped. With y 300 and cy 150 the middle would be at row 768 - 300 - 75
    // = 393.
    EXPECT_EQ(PixelAt(desk.get(), ax + acx / 2, 768 - ay - acy / 2), 0xFFFFFFu) << "the other program's window, its client empty";
    // A window inside another: one of the selector's buttons, cut from the selector's picture.
    auto button = Shot(json{{"cmd", "screenshot"}, {"file", "D:\\button.png"}, {"hwnd", bar["buttons"][4]}}, "button.png");
    ASSERT_TRUE(button);
    json b = Ok(json{{"cmd", "window"}, {"hwnd", bar["buttons"][4]}});
    // A child window's picture has the child's own width, not that of the window it is cut from.
    EXPECT_EQ(cairo_image_surface_get_width(button.get()), b["cx"]);
    auto other = Shot(json{{"cmd", "screenshot"}, {"file", "D:\\other.png"}, {"hwnd", app["hwnd"]}}, "other.png");
    ASSERT_TRUE(other);
    // Still the 200 given in the "app" request: start-up moved the window but did not resize it.
    EXPECT_EQ(cairo_image_surface_get_width(other.get()), 200);
}

TEST_F(ScreenshotTest, TheScreensResolutionScalesFontsAndBorders) {
    // 192 dpi is twice 96, so sizes that follow the resolution should double; the request is
    // accepted only before the start.
    Ok(json{{"cmd", "screen"}, {"cx", 2048}, {"cy", 1536}, {"dpi", 192}});
    Start();
    json bar = Ok(json{{"cmd", "bar"}});
    json frame = Ok(json{{"cmd", "window"}, {"hwnd", bar["frame"]}});
    // At least 36 pixels, a lower bound, because the exact height depends on the font.
    EXPECT_GE(frame["cy"].get<int>(), 2 * 18) << "a bar twice as high as at 96 dpi";
    json client = Ok(json{{"cmd", "window"}, {"hwnd", bar["selectorClient"]}});
    // A child's x is relative to its parent, so it equals the width of the border left of the
    // client.
    EXPECT_EQ(client["x"].get<int>(), 8) << "the selector's client inside a sizing border of 8 pixels";
    auto desk = Shot(json{{"cmd", "screenshot"}, {"file", "D:\\big.png"}}, "big.png");
    ASSERT_TRUE(desk);
    EXPECT_EQ(cairo_image_surface_get_width(desk.get()), 2048);
}

TEST_F(ScreenshotTest, BadRequestsAreRefusedWithAReason) {
    Start();
    json bar = Ok(json{{"cmd", "bar"}});
    // Each error is a fragment to be found in the answer, not the whole text. The last case has a
    // dpi of 1000 as well, yet must be refused for coming after the start.
    const struct {
        json request;
        const char* error;
    } cases[] = {
        {json{{"cmd", "screenshot"}}, "field 'file'"},
        {json{{"cmd", "screenshot"}, {"file", 7}}, "field 'file'"},
        {json{{"cmd", "screenshot"}, {"file", "Q:\\X.PNG"}}, "is no path"},
        {json{{"cmd", "screenshot"}, {"file", "D:\\NO\\SUCH\\DIR\\X.PNG"}}, "is no path"},
        {json{{"cmd", "screenshot"}, {"file", "D:\\X.PNG"}, {"hwnd", 4242}}, "hwnd"},
        {json{{"cmd", "screen"}, {"cx", 800}, {"cy", 600}, {"dpi", 1000}}, "only before start"},
    };
    for (const auto& bad : cases) {
        json a = s->request(bad.request);
        EXPECT_EQ(a["ok"], false) << bad.request.dump();
        EXPECT_NE(a.value("error", "").find(bad.error), std::string::npos) << bad.request.dump() << " -> " << a.dump();
    }
    // A hidden window has no picture.
    json menu = Ok(json{{"cmd", "menu"}, {"hwnd", bar["menu"]}});
    // The submenu's window exists and has a valid handle without being open, so this refusal
    // differs from the one for the unknown handle 4242.
    json sub = menu["items"][0]["submenu"];
    json hidden = s->request(json{{"cmd", "screenshot"}, {"file", "D:\\X.PNG"}, {"hwnd", sub}});
    EXPECT_EQ(hidden["ok"], false);
    EXPECT_NE(hidden.value("error", "").find("not shown"), std::string::npos) << hidden.dump();
    // A refused screenshot leaves no file behind; the unknown handle above named the same path, so
    // this covers both.
    EXPECT_FALSE(fs::exists(d / "X.PNG"));
}

TEST_F(ScreenshotTest, TheScreensResolutionIsCheckedBeforeStart) {
    // A text, a value too low and a value too high; each error must name the field.
    for (const char* r : {R"({"cmd":"screen","cx":800,"cy":600,"dpi":"high"})", R"({"cmd":"screen","cx":800,"cy":600,"dpi":20})",
                          R"({"cmd":"screen","cx":800,"cy":600,"dpi":481})"}) {
        json a = s->request(r);
        EXPECT_EQ(a["ok"], false) << r;
        EXPECT_NE(a.value("error", "").find("'dpi'"), std::string::npos) << a.dump();
    }
    // Fractions are allowed, so the resolution is not limited to whole numbers.
    Ok(json{{"cmd", "screen"}, {"cx", 800}, {"cy", 600}, {"dpi", 120.5}});
}

}  // namespace

namespace {

// A title in other scripts passes unchanged from the other program's window to the Tasks menu,
// and the menu draws it (pango takes the letters DejaVu has from its fallback fonts).
TEST_F(ScreenshotTest, TitlesInAnyLanguageReachTheTaskListWhole) {
    // UTF-8 written as byte escapes, which keeps the test independent of the source file's
    // encoding.
    const std::string title = "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D "
                              "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";  // Ελληνικά שלום Привет
    Ok(json{{"cmd", "app"}, {"title", title}, {"x", 100}, {"y", 100}, {"cx", 300}, {"cy", 200}});
    Start();
    json bar = Ok(json{{"cmd", "bar"}});
    json tasks = Ok(json{{"cmd", "menuopen"}, {"hwnd", bar["menu"]}, {"id", MENU_TASKS}});
    bool found = false;
    // The whole title has to match, so a shortened or re-encoded one is not found.
    for (const auto& item : tasks["items"]) found = found || item["text"] == title;
    EXPECT_TRUE(found) << tasks.dump();
    json switchList = Ok(json{{"cmd", "switchlist"}});
    EXPECT_EQ(switchList["entries"][0]["title"], title);
    // Works because the Tasks menu opened above is still up; a closed menu would be refused as not
    // shown.
    auto menu = Shot(json{{"cmd", "screenshot"}, {"file", "D:\\tasks.png"}, {"hwnd", tasks["hwnd"]}}, "tasks.png");
    ASSERT_TRUE(menu);
    // The first item's row holds dark letters from its left margin on.
    int dark = 0;
    // Counts pixels in rows 2 to 17 whose lowest byte, the blue one, is below 0x60. The menu's
    // ground of 0xCCCCCC has 0xCC there and is not counted.
    for (int x = 0; x < cairo_image_surface_get_width(menu.get()); ++x)
        for (int y = 2; y < 18; ++y) dark += (PixelAt(menu.get(), x, y) & 0xFF) < 0x60;
    // A low threshold, since the exact count varies with the fonts installed; a row left blank
    // would stay under it.
    EXPECT_GT(dark, 40);
}

}  // namespace
