// sheet.h: a sample sheet of every look element and of text in the platform's fonts.
//
// The reference-image test compares it with the stored pictures; `pmdraw_sheet` writes it
// to the build folder for a person to look at.
#pragma once

#include "pmdraw/fonts.h"
#include "pmdraw/look.h"
#include "pmdraw/picture.h"

namespace sheet {

// The classic look's colours as the layer's default system colours give them.
pm::draw::Palette classicPalette();

// The sheet at a resolution (96 dpi is the platform's own; 192 draws it twice as large).
pm::draw::SurfacePtr drawSampleSheet(pm::draw::FontLibrary& fonts, double dpi);

}  // namespace sheet
