// draw_fixture.h: the pinned fonts and small picture helpers the drawing tests share.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "pmdraw/fonts.h"
#include "pmdraw/picture.h"

namespace drawtest {

// One library per process over Debian's DejaVu and Liberation files only, so fonts and
// metrics are the same on every machine. A missing file fails the test with the reason.
inline pm::draw::FontLibrary* pinnedFonts() {
    static std::string error;
    static std::unique_ptr<pm::draw::FontLibrary> fonts =
        pm::draw::FontLibrary::pinned(pm::draw::FontLibrary::debianFontFiles(), &error);
    EXPECT_TRUE(fonts) << error;
    return fonts.get();
}

// The colour of one pixel of an image surface as 0xRRGGBB.
inline pm::draw::Rgb pixelAt(cairo_surface_t* s, int x, int y) {
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    return *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4) & 0xFFFFFF;
}

}  // namespace drawtest
