// picture.cpp: image surfaces, PNG reading and writing through cairo, and picture comparison.
#include "pmdraw/picture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "cairoutil.h"

namespace pm::draw {

namespace {

struct Pixel {
    int a, r, g, b;
};

// One pixel of an image surface; formats other than ARGB32 and RGB24 read as opaque black.
class PixelReader {
public:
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
    return s && cairo_surface_status(s) == CAIRO_STATUS_SUCCESS && cairo_surface_get_type(s) == CAIRO_SURFACE_TYPE_IMAGE;
}

}  // namespace

SurfacePtr newImage(int cx, int cy, Rgb background) {
    if (cx <= 0 || cy <= 0 || cx > 32767 || cy > 32767) return nullptr;
    SurfacePtr s(cairo_image_surface_create(CAIRO_FORMAT_RGB24, cx, cy));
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
    cairo_status_t st = cairo_surface_status(s.get());
    if (st != CAIRO_STATUS_SUCCESS) {
        if (error) *error = std::string("cannot read ") + path + ": " + cairo_status_to_string(st);
        return nullptr;
    }
    return s;
}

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
    const bool alpha = e.hasAlpha() && a.hasAlpha();
    for (int y = 0; y < cy; ++y) {
        for (int x = 0; x < cx; ++x) {
            uint32_t out;
            if (x >= e.cx() || y >= e.cy() || x >= a.cx() || y >= a.cy()) {
                ++c.differing;
                out = 0xFF00FF;
            } else {
                const Pixel p = e.at(x, y), q = a.at(x, y);
                int delta = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
                if (alpha) delta = std::max(delta, std::abs(p.a - q.a));
                c.maxDelta = std::max(c.maxDelta, delta);
                if (delta > tolerance.perChannel) {
                    ++c.differing;
                    out = 0xFF0000;
                } else {
                    // The expected picture faded to a light grey, so the red stands out.
                    const int grey = (p.r * 30 + p.g * 59 + p.b * 11) / 100;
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
    SurfacePtr a = e ? readPng(actualPath, &why) : nullptr;
    if (!e || !a) {
        c.summary = why;
        return c;
    }
    SurfacePtr diff;
    c = compareImages(e.get(), a.get(), tolerance, diffPath.empty() ? nullptr : &diff);
    if (!c.match && diff && !diffPath.empty()) {
        std::string err;
        if (writePng(diff.get(), diffPath, &err))
            c.summary += "; differences in " + diffPath;
        else
            c.summary += "; " + err;
    }
    return c;
}

}  // namespace pm::draw
