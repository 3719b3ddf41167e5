// reference_test.cpp: the sample sheet compared with its stored reference pictures.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "draw_fixture.h"
#include "pmdraw/picture.h"
#include "sheet.h"

using namespace pm::draw;

namespace {

std::string outputPath(const std::string& name) { return std::string(PMDRAW_OUTPUT_DIR) + "/" + name; }

}  // namespace

// The sample sheet against the stored pictures. With PELORUS_UPDATE_REFERENCES set (the
// update_reference_images build target) the sheet is stored as the new reference instead.
TEST(ReferenceImage, SampleSheet) {
    FontLibrary* fonts = drawtest::pinnedFonts();
    ASSERT_TRUE(fonts);
    const bool update = std::getenv("PELORUS_UPDATE_REFERENCES") != nullptr;
    // Glyph edges may shift a little with another FreeType; a changed element does not.
    const Tolerance tolerance{48, 0.002};
    for (int dpi : {96, 192}) {
        SCOPED_TRACE(std::to_string(dpi) + " dpi");
        const std::string name = "sheet-" + std::to_string(dpi) + ".png";
        SurfacePtr sheet = sheet::drawSampleSheet(*fonts, dpi);
        ASSERT_TRUE(sheet);
        const std::string actual = outputPath(name);
        std::string error;
        ASSERT_TRUE(writePng(sheet.get(), actual, &error)) << error;
        const std::string reference = std::string(PMDRAW_REFERENCE_DIR) + "/" + name;
        if (update) {
            ASSERT_TRUE(writePng(sheet.get(), reference, &error)) << error;
            std::printf("wrote %s\n", reference.c_str());
            continue;
        }
        const Comparison c = comparePngFiles(reference, actual, tolerance, outputPath("sheet-" + std::to_string(dpi) + "-diff.png"));
        EXPECT_TRUE(c.match) << c.summary << "\nIf the look changed on purpose, run "
                             << "`cmake --build build --target update_reference_images` and review the pictures.";
    }
}
