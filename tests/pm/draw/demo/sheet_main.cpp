// sheet_main.cpp: writes the sample sheet as PNG files for a person to look at.
//
// Usage: pmdraw_sheet [OUTPUT_DIR] [--system-fonts] [--zoom X Y CX CY FACTOR]. Writes
// sheet-96.png and sheet-192.png; the fonts are the pinned Debian files unless
// --system-fonts asks for the machine's own. --zoom also writes zoom.png, a part of the
// 96 dpi sheet enlarged with every pixel a square, to check lines and glyphs pixel by pixel.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "../sheet.h"

int main(int argc, char** argv) {
    std::string dir = ".";
    bool systemFonts = false;
    int zoom[5] = {0, 0, 0, 0, 0};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--system-fonts") == 0)
            systemFonts = true;
        else if (std::strcmp(argv[i], "--zoom") == 0 && i + 5 < argc)
            for (int k = 0; k < 5; ++k) zoom[k] = std::atoi(argv[++i]);
        else
            dir = argv[i];
    }
    std::string error;
    auto fonts = systemFonts ? pm::draw::FontLibrary::system()
                             : pm::draw::FontLibrary::pinned(pm::draw::FontLibrary::debianFontFiles(), &error);
    if (!fonts) {
        std::fprintf(stderr, "pmdraw_sheet: %s\n", error.c_str());
        return 1;
    }
    for (double dpi : {96.0, 192.0}) {
        auto surface = sheet::drawSampleSheet(*fonts, dpi);
        const std::string path = dir + "/sheet-" + std::to_string(static_cast<int>(dpi)) + ".png";
        if (!surface || !pm::draw::writePng(surface.get(), path, &error)) {
            std::fprintf(stderr, "pmdraw_sheet: %s\n", error.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str());
        if (dpi == 96.0 && zoom[2] > 0 && zoom[3] > 0 && zoom[4] > 0) {
            auto z = pm::draw::newImage(zoom[2] * zoom[4], zoom[3] * zoom[4], 0);
            pm::draw::CairoPtr cr(cairo_create(z.get()));
            cairo_scale(cr.get(), zoom[4], zoom[4]);
            cairo_set_source_surface(cr.get(), surface.get(), -zoom[0], -zoom[1]);
            cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_NEAREST);
            cairo_paint(cr.get());
            pm::draw::writePng(z.get(), dir + "/zoom.png");
        }
    }
    return 0;
}
