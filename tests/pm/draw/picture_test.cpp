// picture_test.cpp: PNG files and the comparison of pictures with a tolerance.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "draw_fixture.h"
#include "pmdraw/picture.h"

using namespace pm::draw;
using drawtest::pixelAt;

namespace {

// Checks reading, writing, comparing and decoding of pictures against small images made in memory.
// The surface tests start from newImage and change single pixels with setPixel, while the bitmap
// tests lay out file bytes with put16 and put32 and hand them to decodeBitmap. Results are read
// back pixel by pixel with pixelAt, so a wrong row order or channel order shows at once. PNG files
// go to PMDRAW_OUTPUT_DIR, which has to exist and be writable, and the tests that write there use
// different file names, so they can run in any order.
std::string outputPath(const std::string& name) { return std::string(PMDRAW_OUTPUT_DIR) + "/" + name; }

// Sets one pixel of an image surface to a colour.
void setPixel(cairo_surface_t* s, int x, int y, Rgb c) {
    // Cairo requires a flush before its pixel memory is touched directly and a mark_dirty
    // afterwards; without them pending drawing or a cached copy could hide the change.
    cairo_surface_flush(s);
    // The stride is in bytes and may be larger than width * 4, so rows are found through it. The
    // write takes four bytes a pixel and checks no bounds: x and y must lie inside the image.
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
    // A written and reread picture has to be equal under the default tolerance; the count checked
    // below also rules out a match that merely stayed within an allowed share.
    const Comparison c = compareImages(s.get(), back.get(), Tolerance{});
    EXPECT_TRUE(c.match) << c.summary;
    EXPECT_EQ(c.differing, 0);

    EXPECT_FALSE(writePng(s.get(), "/nonexistent/dir/x.png", &error));
    EXPECT_NE(error.find("/nonexistent/dir/x.png"), std::string::npos);
    EXPECT_FALSE(readPng("/nonexistent.png", &error));
    // A text file stands for input that can be opened but is not a PNG, unlike the missing path
    // above.
    EXPECT_FALSE(readPng("/etc/hostname", &error));
    EXPECT_FALSE(newImage(0, 10, 0));
    // Cairo's image surfaces end at 32767 pixels a side, so this width must give a null surface
    // and not a broken one.
    EXPECT_FALSE(newImage(100000, 10, 0));
}

TEST(Picture, ComparisonCountsPixelsBeyondTheTolerance) {
    SurfacePtr a = newImage(10, 10, 0x808080), b = newImage(10, 10, 0x808080);
    setPixel(b.get(), 1, 1, 0x8A8080);  // 10 off in red
    setPixel(b.get(), 2, 2, 0x808085);  // 5 off in blue
    setPixel(b.get(), 3, 3, 0x000000);  // far off
    // Both limits are inclusive. With perChannel 5 the pixel that is 5 off no longer counts,
    // leaving 2. Of 100 pixels, 1 differing is a share of 0.01 and passes a limit of 0.01; 3
    // differing pass 0.03 but not 0.029.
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
        // The largest channel difference, 0x80 - 0x00 = 128, is reported whatever the tolerance,
        // even when no pixel counts as differing.
        EXPECT_EQ(r.maxDelta, 128);
    }
    // The diff marks exactly the differing pixels in red.
    SurfacePtr diff;
    // Under a tolerance of 5 the pixel at (2, 2) is exactly at the limit, so it must stay unmarked
    // like an equal one.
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
    // This tolerance accepts any channel difference in every pixel, so only the size can make the
    // comparison fail.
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
    // A diff left by an earlier run would make the check for its absence fail.
    unlink(pd.c_str());
    EXPECT_TRUE(comparePngFiles(pa, pa, Tolerance{}, pd).match);
    EXPECT_NE(access(pd.c_str(), F_OK), 0) << "no diff for matching pictures";
    const Comparison c = comparePngFiles(pa, pb, Tolerance{}, pd);
    EXPECT_FALSE(c.match);
    // The summary has to name the diff file, so that a failing test tells where to look.
    EXPECT_NE(c.summary.find(pd), std::string::npos) << c.summary;
    SurfacePtr diff = readPng(pd);
    ASSERT_TRUE(diff);
    EXPECT_EQ(pixelAt(diff.get(), 4, 4), 0xFF0000u);

    // An unreadable input is reported as a failed comparison whose summary names the file.
    const Comparison missing = comparePngFiles(outputPath("no-such.png"), pa, Tolerance{}, pd);
    EXPECT_FALSE(missing.match);
    EXPECT_NE(missing.summary.find("no-such.png"), std::string::npos);
}

namespace {

// Stores the low byte first, as bitmap files do: 24 becomes 18 00 in hex. The vector must already
// reach to at + 1, since the index is not checked.
void put16(std::vector<unsigned char>& v, size_t at, unsigned x) {
    v[at] = x & 0xFF;
    v[at + 1] = (x >> 8) & 0xFF;
}
void put32(std::vector<unsigned char>& v, size_t at, uint32_t x) {
    for (int i = 0; i < 4; ++i) v[at + i] = (x >> (8 * i)) & 0xFF;
}

// A Windows-header bitmap of 3 x 2 pixels in 24 bits, rows bottom up, each padded to 12 bytes.
std::vector<unsigned char> bitmap24() {
    // 14 bytes of file header, 40 of info header and two rows of 3 * 3 = 9 bytes padded to 12 give
    // 78 bytes. The zero fill also sets the compression field at offset 30 to uncompressed.
    std::vector<unsigned char> v(14 + 40 + 2 * 12, 0);
    v[0] = 'B', v[1] = 'M';
    put32(v, 2, static_cast<uint32_t>(v.size()));
    // The pixels start right after both headers, 14 + 40 = 54; the second stored row follows at 54
    // + 12 = 66.
    put32(v, 10, 54);
    put32(v, 14, 40);
    put32(v, 18, 3);
    put32(v, 22, 2);
    put16(v, 26, 1);
    put16(v, 28, 24);
    const unsigned char bottom[9] = {0, 0, 255, 0, 255, 0, 255, 0, 0};  // red green blue (stored as BGR)
    const unsigned char top[9] = {255, 255, 255, 0, 0, 0, 128, 128, 128};
    std::copy(bottom, bottom + 9, v.begin() + 54);
    std::copy(top, top + 9, v.begin() + 66);
    return v;
}

}  // namespace

TEST(Picture, BitmapFilesOfThePlatformAreDecoded) {
    std::vector<unsigned char> v = bitmap24();
    std::string error;
    SurfacePtr s = decodeBitmap(v.data(), v.size(), &error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(cairo_image_surface_get_width(s.get()), 3);
    EXPECT_EQ(pixelAt(s.get(), 0, 1), 0xFF0000u);  // the first stored row is the bottom one
    EXPECT_EQ(pixelAt(s.get(), 2, 1), 0x0000FFu);
    EXPECT_EQ(pixelAt(s.get(), 0, 0), 0xFFFFFFu);
    EXPECT_EQ(pixelAt(s.get(), 2, 0), 0x808080u);

    // An OS/2 1.x header (12 bytes) with a two-colour palette of three-byte entries, 1 bit a pixel.
    std::vector<unsigned char> os2(14 + 12 + 6 + 4, 0);
    os2[0] = 'B', os2[1] = 'M';
    // The bits follow the headers and two palette entries of three bytes, at offset 32; the single
    // row is padded to 4 bytes.
    put32(os2, 10, 14 + 12 + 6);
    put32(os2, 14, 12);
    // In this short header width and height are 16-bit fields at 18 and 20, not the 32-bit fields
    // at 18 and 22 that bitmap24 fills.
    put16(os2, 18, 2);
    put16(os2, 20, 1);
    put16(os2, 22, 1);
    put16(os2, 24, 1);
    os2[26] = 0, os2[27] = 0, os2[28] = 0;        // index 0 black
    os2[29] = 255, os2[30] = 255, os2[31] = 255;  // index 1 white
    // The highest bit is the leftmost pixel: 0x40 is 01000000 in binary, so pixel 0 takes index 0
    // and pixel 1 index 1.
    os2[32] = 0x40;                                // pixels 0 1
    s = decodeBitmap(os2.data(), os2.size(), &error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(pixelAt(s.get(), 0, 0), 0x000000u);
    EXPECT_EQ(pixelAt(s.get(), 1, 0), 0xFFFFFFu);

    // A bitmap array's first bitmap; its offset of the bits counts from the file's start.
    std::vector<unsigned char> array(14, 0);
    array[0] = 'B', array[1] = 'A';
    std::vector<unsigned char> inner = bitmap24();
    // The 14-byte array header pushes the pixels from 54 to 68 in the whole file.
    put32(inner, 10, 54 + 14);
    array.insert(array.end(), inner.begin(), inner.end());
    s = decodeBitmap(array.data(), array.size(), &error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(pixelAt(s.get(), 1, 1), 0x00FF00u);
}

TEST(Picture, DamagedBitmapsAreRefusedWithoutReadingPastTheirEnd) {
    const std::vector<unsigned char> good = bitmap24();
    std::string error;
    // Every cut of the file: refused or decoded, never a read past the end (the sanitizer sees it).
    for (size_t n = 0; n < good.size(); ++n) {
        // Each cut gets a vector of exactly n bytes, so a read beyond it leaves the allocation.
        // Even 75 bytes, which hold every pixel and lack only the last row's padding, must be
        // refused.
        std::vector<unsigned char> cut(good.begin(), good.begin() + static_cast<long>(n));
        EXPECT_FALSE(decodeBitmap(cut.data(), cut.size(), &error)) << n;
    }
    std::vector<unsigned char> huge = good;
    // Only the width is changed, and the error must mention the size, which shows that the
    // dimensions caused the refusal.
    put32(huge, 18, 100000);
    EXPECT_FALSE(decodeBitmap(huge.data(), huge.size(), &error));
    EXPECT_NE(error.find("size"), std::string::npos) << error;
    std::vector<unsigned char> rle = good;
    // Offset 30 is the compression field, and 1 means run-length encoding.
    put32(rle, 30, 1);
    EXPECT_FALSE(decodeBitmap(rle.data(), rle.size(), &error));
    std::vector<unsigned char> far = good;
    // An offset this high wraps in 32-bit arithmetic: 0xFFFFFFF0 plus the 24 bytes of pixels gives
    // 8, which would look as if it lay inside the file.
    put32(far, 10, 0xFFFFFFF0u);
    EXPECT_FALSE(decodeBitmap(far.data(), far.size(), &error));
    EXPECT_FALSE(readPictureFile("/no/such/file.bmp", &error));
}
