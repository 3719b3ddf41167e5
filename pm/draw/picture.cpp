// picture.cpp: image surfaces, PNG reading and writing through cairo, and picture comparison.
#include "pmdraw/picture.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "cairoutil.h"

namespace pm::draw {

namespace {

// Creates, loads, saves, compares and paints cairo image surfaces. File input goes by content:
// bytes that start as a PNG are handed to cairo, anything else is decoded here as an uncompressed
// bitmap into an RGB24 surface. Comparison reads both surfaces through a common pixel view, counts
// the pixels beyond a tolerance and can paint a difference picture, which the file-level
// comparison saves when the match fails. Loaders return null on failure and put the reason in an
// optional error string. Code that touches pixel memory directly flushes the surface first and
// marks it dirty after writing.
struct Pixel {
    int a, r, g, b;
};

// One pixel of an image surface; formats other than ARGB32 and RGB24 read as opaque black.
class PixelReader {
public:
    // Caches the data pointer and geometry without taking a reference, so the surface must outlive
    // the reader and should be flushed before pixels are read.
    explicit PixelReader(cairo_surface_t* s)
        : data_(cairo_image_surface_get_data(s)),
          stride_(cairo_image_surface_get_stride(s)),
          cx_(cairo_image_surface_get_width(s)),
          cy_(cairo_image_surface_get_height(s)),
          format_(cairo_image_surface_get_format(s)) {}

    int cx() const { return cx_; }
    int cy() const { return cy_; }
    bool hasAlpha() const { return format_ == CAIRO_FORMAT_ARGB32; }

    Pixel at(int x, int y) const {
        if (!data_ || (format_ != CAIRO_FORMAT_ARGB32 && format_ != CAIRO_FORMAT_RGB24)) return {255, 0, 0, 0};
        // Both accepted formats store a pixel as one native-endian 32-bit word, so shifting the
        // word gives the channels on either byte order. The stride is in bytes and may exceed four
        // times the width. In ARGB32 the colours come back premultiplied by alpha, as cairo keeps
        // them.
        const auto v = *reinterpret_cast<const uint32_t*>(data_ + static_cast<long>(y) * stride_ + x * 4);
        return {hasAlpha() ? static_cast<int>(v >> 24) : 255, static_cast<int>((v >> 16) & 0xFF),
                static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF)};
    }

private:
    const unsigned char* data_;
    int stride_, cx_, cy_;
    cairo_format_t format_;
};

bool isImage(cairo_surface_t* s) {
    // The null test must come first, and the type test matters because the image getters used by
    // the reader apply to image surfaces alone.
    return s && cairo_surface_status(s) == CAIRO_STATUS_SUCCESS && cairo_surface_get_type(s) == CAIRO_SURFACE_TYPE_IMAGE;
}

}  // namespace

SurfacePtr newImage(int cx, int cy, Rgb background) {
    // Cairo image surfaces cannot exceed 32767 pixels on a side; empty sizes are refused here too,
    // so a non-null result has at least one pixel.
    if (cx <= 0 || cy <= 0 || cx > 32767 || cy > 32767) return nullptr;
    SurfacePtr s(cairo_image_surface_create(CAIRO_FORMAT_RGB24, cx, cy));
    // Cairo reports a failed creation through an error surface rather than a null pointer, so the
    // status has to be asked.
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    CairoPtr cr(cairo_create(s.get()));
    detail::fill(cr.get(), 0, 0, cx, cy, background);
    return s;
}

bool writePng(cairo_surface_t* surface, const std::string& path, std::string* error) {
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        if (error) *error = "no picture to write";
        return false;
    }
    // Finishes pending drawing so that the file holds everything painted so far.
    cairo_surface_flush(surface);
    cairo_status_t st = cairo_surface_write_to_png(surface, path.c_str());
    if (st != CAIRO_STATUS_SUCCESS) {
        if (error) *error = std::string("cannot write ") + path + ": " + cairo_status_to_string(st);
        return false;
    }
    return true;
}

SurfacePtr readPng(const std::string& path, std::string* error) {
    SurfacePtr s(cairo_image_surface_create_from_png(path.c_str()));
    // A missing or damaged file also yields a non-null surface carrying an error status; it is
    // turned into null here, so callers need test the pointer alone.
    cairo_status_t st = cairo_surface_status(s.get());
    if (st != CAIRO_STATUS_SUCCESS) {
        if (error) *error = std::string("cannot read ") + path + ": " + cairo_status_to_string(st);
        return nullptr;
    }
    return s;
}

namespace {

uint32_t le16(const unsigned char* p) { return static_cast<uint32_t>(p[0] | p[1] << 8); }
uint32_t le32(const unsigned char* p) {
    // Each byte is widened to unsigned before shifting, because a top byte of 0x80 or more shifted
    // by 24 would not fit a signed int.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

SurfacePtr failed(std::string* error, const char* why) {
    if (error) *error = why;
    return nullptr;
}

}  // namespace

// Checks every size and offset taken from the data before using it, in file order: headers,
// palette, then pixel rows. The result is an RGB24 surface, so the fourth byte of a 32-bit pixel
// is dropped.
SurfacePtr decodeBitmap(const unsigned char* data, std::size_t size, std::string* error) {
    // A bitmap array ("BA") holds one or more bitmaps; the first one stands for the file.
    std::size_t file = 0;
    // Steps over at most eight array headers of 14 bytes. The remaining-size test comes before the
    // two byte reads and keeps the offset within the data, so the subtraction cannot wrap.
    for (int guard = 0; guard < 8 && size - file >= 14 && data[file] == 'B' && data[file + 1] == 'A'; ++guard)
        file += 14;
    // Needs the 14-byte file header plus the smallest info header of 12 bytes, which covers the
    // signature, the bits offset and the header size read next.
    if (size < file + 14 + 12) return failed(error, "not a bitmap file");
    const unsigned char* h = data + file;
    if (h[0] != 'B' || h[1] != 'M') return failed(error, "not a bitmap file");
    const std::size_t bitsOffset = le32(h + 10);
    const unsigned char* info = h + 14;
    const uint32_t headerSize = le32(info);
    if (headerSize < 12 || file + 14 + headerSize > size) return failed(error, "bitmap header cut short");
    long cx, cy;
    uint32_t planes, bitCount, compression = 0, colorsUsed = 0;
    std::size_t paletteEntry;
    if (headerSize == 12) {  // OS/2 1.x: 16-bit sizes, three-byte palette entries
        cx = static_cast<long>(le16(info + 4));
        cy = static_cast<long>(le16(info + 6));
        planes = le16(info + 8);
        bitCount = le16(info + 10);
        paletteEntry = 3;
    } else {  // OS/2 2.x (16 to 64 bytes) and Windows (40 and more): 32-bit sizes, four-byte entries
        if (headerSize < 16) return failed(error, "bitmap header cut short");
        // The cast to a signed type brings out negative heights: bytes 9C FF FF FF read as -100,
        // meaning 100 rows stored from the top down. The 16-bit sizes of the short header cannot
        // be negative.
        cx = static_cast<int32_t>(le32(info + 4));
        cy = static_cast<int32_t>(le32(info + 8));
        planes = le16(info + 12);
        bitCount = le16(info + 14);
        // Fields beyond a short header keep their defaults of zero: no compression, and a full
        // palette for the depth.
        if (headerSize >= 20) compression = le32(info + 16);
        if (headerSize >= 36) colorsUsed = le32(info + 32);
        paletteEntry = 4;
    }
    const bool topDown = cy < 0;
    if (topDown) cy = -cy;
    if (cx <= 0 || cy <= 0 || cx > 16384 || cy > 16384) return failed(error, "bitmap size out of range");
    if (planes != 1) return failed(error, "bitmap with more than one plane");
    if (compression != 0 && !(compression == 3 && bitCount == 32))
        return failed(error, "compressed bitmaps are not read");
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32)
        return failed(error, "bitmap depth not read");
    std::vector<Rgb> palette;
    if (bitCount <= 8) {
        std::size_t n = colorsUsed ? colorsUsed : (1u << bitCount);
        // A colour count larger than the depth can index is cut down, so an 8-bit bitmap reads at
        // most 256 entries and a 1-bit one at most 2.
        n = std::min<std::size_t>(n, 1u << bitCount);
        const std::size_t at = file + 14 + headerSize;
        if (at + n * paletteEntry > size) return failed(error, "bitmap palette cut short");
        for (std::size_t i = 0; i < n; ++i) {
            const unsigned char* e = data + at + i * paletteEntry;
            // Palette entries are stored blue, green, red; a fourth byte, where there is one, is
            // ignored.
            palette.push_back(static_cast<Rgb>(e[2]) << 16 | static_cast<Rgb>(e[1]) << 8 | e[0]);
        }
    }
    // Rows are padded to whole 32-bit units: 10 pixels at 24 bits are 240 bits, rounded up to 8
    // units or 32 bytes. With width and depth already checked the stride is at least 4, so the
    // division below is sound.
    const std::size_t stride = ((static_cast<std::size_t>(cx) * bitCount + 31) / 32) * 4;
    // The offset of the bits counts from the start of the file, in a bitmap array too.
    const std::size_t bits = bitsOffset;
    // Dividing the remaining bytes by the stride, instead of multiplying stride by height, avoids
    // overflow. The offset test must come first or the subtraction would wrap.
    if (bits > size || (size - bits) / stride < static_cast<std::size_t>(cy))
        return failed(error, "bitmap bits cut short");
    SurfacePtr s = newImage(static_cast<int>(cx), static_cast<int>(cy), 0);
    if (!s) return failed(error, "bitmap too large");
    cairo_surface_flush(s.get());
    unsigned char* out = cairo_image_surface_get_data(s.get());
    const int outStride = cairo_image_surface_get_stride(s.get());
    for (long row = 0; row < cy; ++row) {
        const unsigned char* src = data + bits + static_cast<std::size_t>(row) * stride;
        // Rows are stored from the bottom up unless the height is negative.
        auto* dst = reinterpret_cast<uint32_t*>(out + (topDown ? row : cy - 1 - row) * outStride);
        for (long x = 0; x < cx; ++x) {
            Rgb c = 0;
            if (bitCount == 24 || bitCount == 32) {
                const unsigned char* px = src + x * (bitCount / 8);
                c = static_cast<Rgb>(px[2]) << 16 | static_cast<Rgb>(px[1]) << 8 | px[0];
            } else {
                const std::size_t bit = static_cast<std::size_t>(x) * bitCount;
                // The leftmost pixel sits in the highest bits. At 4 bits per pixel, x = 0 shifts
                // by 4 and takes the high half of the byte; x = 1 shifts by 0 and takes the low
                // half.
                const unsigned v = (src[bit / 8] >> (8 - bitCount - bit % 8)) & ((1u << bitCount) - 1);
                // A short palette may leave some indexes without an entry; those pixels become
                // black.
                c = v < palette.size() ? palette[v] : 0;
            }
            dst[x] = c;
        }
    }
    // Tells cairo that the pixels were changed behind its back, so later drawing from the surface
    // uses them.
    cairo_surface_mark_dirty(s.get());
    return s;
}

SurfacePtr readPictureFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return failed(error, "cannot open the file");
    unsigned char magic[8] = {};
    in.read(reinterpret_cast<char*>(magic), sizeof magic);
    if (in.gcount() == sizeof magic && magic[0] == 0x89 && magic[1] == 'P' && magic[2] == 'N' && magic[3] == 'G')
        return readPng(path, error);
    // A file shorter than eight bytes leaves the stream in a failed state, and the seeks and reads
    // below would fail without this reset.
    in.clear();
    in.seekg(0);
    // Desktop bitmaps are small; a file past 64 MiB is no picture this reads.
    std::vector<unsigned char> bytes;
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    if (length < 0 || length > (64 << 20)) return failed(error, "file too large for a bitmap");
    in.seekg(0);
    bytes.resize(static_cast<std::size_t>(length));
    if (length > 0) in.read(reinterpret_cast<char*>(bytes.data()), length);
    if (in.gcount() != length) return failed(error, "cannot read the file");
    return decodeBitmap(bytes.data(), bytes.size(), error);
}

// Compares over the larger width and height of the two. When a difference picture is wanted, it is
// handed over through the last argument even if the images match.
Comparison compareImages(cairo_surface_t* expected, cairo_surface_t* actual, const Tolerance& tolerance,
                         SurfacePtr* diff) {
    Comparison c;
    if (!isImage(expected) || !isImage(actual)) {
        c.summary = "not an image surface";
        return c;
    }
    cairo_surface_flush(expected);
    cairo_surface_flush(actual);
    PixelReader e(expected), a(actual);
    const int cx = std::max(e.cx(), a.cx()), cy = std::max(e.cy(), a.cy());
    c.sameSize = e.cx() == a.cx() && e.cy() == a.cy();
    c.total = static_cast<long>(cx) * cy;

    SurfacePtr d;
    unsigned char* dd = nullptr;
    int ds = 0;
    if (diff) {
        d.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(cx, 1), std::max(cy, 1)));
        cairo_surface_flush(d.get());
        dd = cairo_image_surface_get_data(d.get());
        ds = cairo_image_surface_get_stride(d.get());
    }
    // Alpha counts when both pictures carry it; otherwise an RGB24 picture can still be compared
    // with an ARGB32 one by colour alone.
    const bool alpha = e.hasAlpha() && a.hasAlpha();
    for (int y = 0; y < cy; ++y) {
        for (int x = 0; x < cx; ++x) {
            uint32_t out;
            // Positions missing from either picture count as differing and turn magenta. Sizes
            // 10x12 and 12x10 compare over 144 positions, of which 100 are shared and 44 differ;
            // these do not affect the largest channel difference.
            if (x >= e.cx() || y >= e.cy() || x >= a.cx() || y >= a.cy()) {
                ++c.differing;
                out = 0xFF00FF;
            } else {
                const Pixel p = e.at(x, y), q = a.at(x, y);
                int delta = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
                if (alpha) delta = std::max(delta, std::abs(p.a - q.a));
                c.maxDelta = std::max(c.maxDelta, delta);
                // A difference equal to the tolerance still passes; the largest difference above
                // is recorded either way.
                if (delta > tolerance.perChannel) {
                    ++c.differing;
                    out = 0xFF0000;
                } else {
                    // The expected picture faded to a light grey, so the red stands out.
                    const int grey = (p.r * 30 + p.g * 59 + p.b * 11) / 100;
                    // Maps grey 0 to 160 and grey 255 to 255, so even black areas of the expected
                    // picture stay light.
                    const int v = 160 + grey * 95 / 255;
                    out = (static_cast<uint32_t>(v) << 16) | (static_cast<uint32_t>(v) << 8) | static_cast<uint32_t>(v);
                }
            }
            if (dd) *reinterpret_cast<uint32_t*>(dd + static_cast<long>(y) * ds + x * 4) = out;
        }
    }
    if (d) {
        cairo_surface_mark_dirty(d.get());
        *diff = std::move(d);
    }
    const double share = c.total ? static_cast<double>(c.differing) / c.total : 0.0;
    // Unequal sizes fail whatever the tolerance. With equal sizes, 50 differing pixels of 20000
    // give a share of 0.0025, which the summary prints as 0.250%.
    c.match = c.sameSize && share <= tolerance.maxDifferingShare;
    char line[200];
    std::snprintf(line, sizeof line, "%ld of %ld pixels differ (%.3f%%, allowed %.3f%%), largest channel difference %d%s",
                  c.differing, c.total, share * 100, tolerance.maxDifferingShare * 100, c.maxDelta,
                  c.sameSize ? "" : ", sizes differ");
    if (!c.sameSize) {
        char sizes[80];
        std::snprintf(sizes, sizeof sizes, " (expected %dx%d, actual %dx%d)", e.cx(), e.cy(), a.cx(), a.cy());
        c.summary = std::string(line) + sizes;
    } else {
        c.summary = line;
    }
    return c;
}

Comparison comparePngFiles(const std::string& expectedPath, const std::string& actualPath,
                           const Tolerance& tolerance, const std::string& diffPath) {
    Comparison c;
    std::string why;
    SurfacePtr e = readPng(expectedPath, &why);
    // The second file is not read once the first has failed, so the summary keeps the first
    // reason.
    SurfacePtr a = e ? readPng(actualPath, &why) : nullptr;
    if (!e || !a) {
        c.summary = why;
        return c;
    }
    SurfacePtr diff;
    c = compareImages(e.get(), a.get(), tolerance, diffPath.empty() ? nullptr : &diff);
    // The picture is written on a mismatch alone, and a failed write adds its message to the
    // summary without changing the result.
    if (!c.match && diff && !diffPath.empty()) {
        std::string err;
        if (writePng(diff.get(), diffPath, &err))
            c.summary += "; differences in " + diffPath;
        else
            c.summary += "; " + err;
    }
    return c;
}

void paintPlaced(cairo_t* cr, cairo_surface_t* picture, int cx, int cy, Placement how, int x, int y, int tiles) {
    const int bx = cairo_image_surface_get_width(picture), by = cairo_image_surface_get_height(picture);
    if (bx <= 0 || by <= 0) return;
    // Draws the whole picture into one rectangle. The clip is set before scaling, in target units,
    // and the save and restore pair keeps clip, transform and source from leaking into the next
    // tile.
    auto paintAt = [&](double px, double py, double w, double h) {
        cairo_save(cr);
        cairo_rectangle(cr, px, py, w, h);
        cairo_clip(cr);
        cairo_translate(cr, px, py);
        cairo_scale(cr, w / bx, h / by);
        cairo_set_source_surface(cr, picture, 0, 0);
        // Stretched as the platform stretches bitmaps, pixel by pixel; shrunk smoothly.
        cairo_pattern_set_filter(cairo_get_source(cr), w >= bx && h >= by ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
    };
    switch (how) {
    case Placement::Scaled: paintAt(0, 0, cx, cy); break;
    case Placement::Tiled: {
        // The screen holds n tiles across and n down.
        const int n = std::clamp(tiles, 1, 64);
        for (int row = 0; row < n; ++row)
            for (int col = 0; col < n; ++col)
                paintAt(static_cast<double>(cx) * col / n, static_cast<double>(cy) * row / n, static_cast<double>(cx) / n,
                        static_cast<double>(cy) / n);
        break;
    }
    // Integer halves keep the picture on whole pixels; a picture larger than the area gets a
    // negative origin and overhangs its edges.
    case Placement::Centred: paintAt((cx - bx) / 2, (cy - by) / 2, bx, by); break;
    // Here y counts upwards from the bottom edge to the picture's lower side: with cy 100, a
    // picture 20 high and y 10, the top lands at 70.
    case Placement::At: paintAt(x, cy - y - by, bx, by); break;
    }
}

}  // namespace pm::draw
