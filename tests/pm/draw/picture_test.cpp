// picture_test.cpp: PNG files and the comparison of pictures with a tolerance.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "draw_fixture.h"
#include "pmdraw/picture.h"

using namespace pm::draw;
using drawtest::pixelAt;

namespace {

std::string outputPath(const std::string& name) { return std::string(PMDRAW_OUTPUT_DIR) + "/" + name; }

// Sets one pixel of an image surface to a colour.
void setPixel(cairo_surface_t* s, int x, int y, Rgb c) {
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    *reinterpret_cast<uint32_t*>(data + y * cairo_image_surface_get_stride(s) + x * 4) = c;
    cairo_surface_mark_dirty(s);
}

}  // namespace

TEST(Picture, PngRoundTripKeepsEveryPixel) {
    SurfacePtr s = newImage(30, 20, 0x336699);
    setPixel(s.get(), 3, 4, 0xFF0000);
    const std::string path = outputPath("roundtrip.png");
    std::string error;
    ASSERT_TRUE(writePng(s.get(), path, &error)) << error;
    SurfacePtr back = readPng(path, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(pixelAt(back.get(), 3, 4), 0xFF0000u);
    const Comparison c = compareImages(s.get(), back.get(), Tolerance{});
    EXPECT_TRUE(c.match) << c.summary;
    EXPECT_EQ(c.differing, 0);

    EXPECT_FALSE(writePng(s.get(), "/nonexistent/dir/x.png", &error));
    EXPECT_NE(error.find("/nonexistent/dir/x.png"), std::string::npos);
    EXPECT_FALSE(readPng("/nonexistent.png", &error));
    EXPECT_FALSE(readPng("/etc/hostname", &error));
    EXPECT_FALSE(newImage(0, 10, 0));
    EXPECT_FALSE(newImage(100000, 10, 0));
}

TEST(Picture, ComparisonCountsPixelsBeyondTheTolerance) {
    SurfacePtr a = newImage(10, 10, 0x808080), b = newImage(10, 10, 0x808080);
    setPixel(b.get(), 1, 1, 0x8A8080);  // 10 off in red
    setPixel(b.get(), 2, 2, 0x808085);  // 5 off in blue
    setPixel(b.get(), 3, 3, 0x000000);  // far off
    struct Case {
        Tolerance t;
        long differing;
        bool match;
    } cases[] = {
        {{0, 0.0}, 3, false},  {{5, 0.0}, 2, false},   {{10, 0.0}, 1, false},
        {{10, 0.01}, 1, true}, {{128, 0.0}, 0, true},  {{0, 0.03}, 3, true},  {{0, 0.029}, 3, false},
    };
    for (const Case& c : cases) {
        const Comparison r = compareImages(a.get(), b.get(), c.t);
        EXPECT_EQ(r.differing, c.differing) << c.t.perChannel << " " << c.t.maxDifferingShare;
        EXPECT_EQ(r.match, c.match) << c.t.perChannel << " " << c.t.maxDifferingShare << ": " << r.summary;
        EXPECT_EQ(r.maxDelta, 128);
    }
    // The diff marks exactly the differing pixels in red.
    SurfacePtr diff;
    compareImages(a.get(), b.get(), Tolerance{5, 0.0}, &diff);
    ASSERT_TRUE(diff);
    EXPECT_EQ(pixelAt(diff.get(), 1, 1), 0xFF0000u);
    EXPECT_EQ(pixelAt(diff.get(), 3, 3), 0xFF0000u);
    EXPECT_NE(pixelAt(diff.get(), 2, 2), 0xFF0000u);
    EXPECT_NE(pixelAt(diff.get(), 0, 0), 0xFF0000u);
}

TEST(Picture, DifferentSizesNeverMatch) {
    SurfacePtr a = newImage(10, 10, 0), b = newImage(10, 11, 0);
    SurfacePtr diff;
    const Comparison c = compareImages(a.get(), b.get(), Tolerance{255, 1.0}, &diff);
    EXPECT_FALSE(c.match);
    EXPECT_FALSE(c.sameSize);
    EXPECT_NE(c.summary.find("expected 10x10, actual 10x11"), std::string::npos) << c.summary;
    EXPECT_EQ(pixelAt(diff.get(), 5, 10), 0xFF00FFu);  // the row only one picture has
}

TEST(Picture, FilesAreComparedAndADiffWrittenOnlyOnFailure) {
    SurfacePtr a = newImage(8, 8, 0xFFFFFF), b = newImage(8, 8, 0xFFFFFF);
    setPixel(b.get(), 4, 4, 0x000000);
    const std::string pa = outputPath("cmp-a.png"), pb = outputPath("cmp-b.png"), pd = outputPath("cmp-diff.png");
    ASSERT_TRUE(writePng(a.get(), pa));
    ASSERT_TRUE(writePng(b.get(), pb));
    unlink(pd.c_str());
    EXPECT_TRUE(comparePngFiles(pa, pa, Tolerance{}, pd).match);
    EXPECT_NE(access(pd.c_str(), F_OK), 0) << "no diff for matching pictures";
    const Comparison c = comparePngFiles(pa, pb, Tolerance{}, pd);
    EXPECT_FALSE(c.match);
    EXPECT_NE(c.summary.find(pd), std::string::npos) << c.summary;
    SurfacePtr diff = readPng(pd);
    ASSERT_TRUE(diff);
    EXPECT_EQ(pixelAt(diff.get(), 4, 4), 0xFF0000u);

    const Comparison missing = comparePngFiles(outputPath("no-such.png"), pa, Tolerance{}, pd);
    EXPECT_FALSE(missing.match);
    EXPECT_NE(missing.summary.find("no-such.png"), std::string::npos);
}
