// picture.h: image surfaces, PNG files, and the comparison of pictures for reference-image tests.
//
// Hosts without a display draw into cairo image surfaces; these helpers make them, write
// them as PNG (cairo's own writer) and compare two pictures with a tolerance, writing an
// image of the differences when they do not match.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <memory>
#include <string>

#include "pmdraw/geometry.h"

namespace pm::draw {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

struct CairoDeleter {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using CairoPtr = std::unique_ptr<cairo_t, CairoDeleter>;

// An opaque image surface (24-bit RGB) of cx by cy pixels filled with a colour; nothing
// for a size that is not positive or too large for cairo.
SurfacePtr newImage(int cx, int cy, Rgb background);

bool writePng(cairo_surface_t* surface, const std::string& path, std::string* error = nullptr);
// Nothing (and the reason in *error) when the file is missing or no PNG.
SurfacePtr readPng(const std::string& path, std::string* error = nullptr);

// A picture file for a desktop background: a bitmap file of the platform (OS/2 1.x and 2.x and
// Windows headers, 1, 4, 8, 24 or 32 bits per pixel, uncompressed, or the first bitmap of a
// bitmap array) or a PNG file. Nothing (and the reason in *error) for anything else; a damaged
// file never reads past its end.
SurfacePtr readPictureFile(const std::string& path, std::string* error = nullptr);
// The same from the file's bytes.
SurfacePtr decodeBitmap(const unsigned char* data, std::size_t size, std::string* error = nullptr);

// How a desktop background's picture covers a screen: scaled to it, tiled n x n, centred, or
// with its lower-left corner at a point (y counted up from the screen's bottom edge).
enum class Placement { Scaled, Tiled, Centred, At };
// Paints `picture` on a screen of cx x cy (cairo's top-left origin) as `how` says; `tiles`
// (n, kept to 1..64) for Tiled, (x, y) for At.
void paintPlaced(cairo_t* cr, cairo_surface_t* picture, int cx, int cy, Placement how, int x, int y, int tiles);

struct Tolerance {
    int perChannel = 0;              // a pixel differs when a channel differs by more than this
    double maxDifferingShare = 0.0;  // the pictures match while at most this share differs
};

struct Comparison {
    bool match = false;
    bool sameSize = false;
    long differing = 0;  // differing pixels (all pixels when the sizes differ)
    long total = 0;
    int maxDelta = 0;    // the largest channel difference seen
    std::string summary; // one line for a test's failure message
};

// Compares two image surfaces pixel by pixel (alpha counted only where a surface has it).
// When diff is given it receives an image of the expected picture, faded, with every
// differing pixel in red (and the part outside the other picture in magenta).
Comparison compareImages(cairo_surface_t* expected, cairo_surface_t* actual, const Tolerance& tolerance,
                         SurfacePtr* diff = nullptr);

// Compares a reference PNG with an actual one; on a mismatch writes the diff image to
// diffPath (when not empty). A missing or unreadable file is a mismatch with its reason.
Comparison comparePngFiles(const std::string& expectedPath, const std::string& actualPath,
                           const Tolerance& tolerance, const std::string& diffPath);

}  // namespace pm::draw
