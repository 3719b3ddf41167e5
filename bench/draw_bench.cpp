// draw_bench.cpp: the drawing layer's costs: measuring text, a button with its label, a dialog's worth of controls.
//
// A full repaint of the bar or of a big dialog has a goal of 2 ms; these figures show what
// its parts cost, with the pinned fonts the tests use.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "pmdraw/fonts.h"
#include "pmdraw/look.h"
#include "pmdraw/picture.h"
#include "pmdraw/text.h"

namespace {

using namespace pm::draw;

// The library is loaded on the first call and shared from then on. The benchmarks call this before
// their timed loops, so loading the files is not in their figures. Without the pinned fonts the
// process aborts, as there is nothing to measure with.
FontLibrary& fonts() {
    static std::unique_ptr<FontLibrary> lib = [] {
        std::string error;
        auto l = FontLibrary::pinned(FontLibrary::debianFontFiles(), &error);
        if (!l) {
            std::fprintf(stderr, "draw_bench: %s\n", error.c_str());
            std::abort();
        }
        return l;
    }();
    return *lib;
}

// The factor is relative to 96 dpi: 1.0 is 96 and 2.0 is 192.
Look classicLook(double factor = 1.0) {
    Palette p;
    p.light = 0xFFFFFF;
    p.face = 0xCCCCCC;
    p.dark = 0x808080;
    p.frame = 0x000000;
    p.defaultBorder = 0x000000;
    p.field = 0xFFFFFF;
    p.mark = 0x000000;
    p.disabledMark = 0x808080;
    return Look{Scale{factor}, p};
}

// Passed with the labels that contain a ~; texts without one are measured and drawn with the
// default options.
const TextOptions kMnemonic{true, 0};

void BM_MeasureMenuItem(benchmark::State& state) {
    // The font is looked up once, outside the loop, so only the measuring is timed.
    const Font& f = fonts().font("8.Helv");
    for (auto _ : state) benchmark::DoNotOptimize(measureText(f, "~Task List", kMnemonic));
}
BENCHMARK(BM_MeasureMenuItem);

void BM_MeasureListLine(benchmark::State& state) {
    const Font& f = fonts().font("9.Courier");
    const std::string line = "LPT1Q        -  2 job(s) - Printing the monthly report of all queues";
    for (auto _ : state) benchmark::DoNotOptimize(measureText(f, line));
}
BENCHMARK(BM_MeasureListLine);

void BM_ButtonWithLabel(benchmark::State& state) {
    // Dividing by 96.0 keeps the fraction. At 96 the button is 80 x 26, at 192 it is 160 x 52, and
    // the font below is taken at the same resolution so that the label grows with it.
    const double factor = state.range(0) / 96.0;
    const Look look = classicLook(factor);
    const Font& f = fonts().font("8.Helv", state.range(0));
    SurfacePtr s = newImage(static_cast<int>(80 * factor), static_cast<int>(26 * factor), 0xCCCCCC);
    CairoPtr cr(cairo_create(s.get()));
    const Rect r{0, 0, static_cast<int>(80 * factor), static_cast<int>(26 * factor)};
    for (auto _ : state) {
        // The button has to be drawn first: it returns the rectangle its label is then centred in.
        const Rect label = drawPushButton(cr.get(), r, look, {false, true});
        drawTextInRect(cr.get(), f, label, "~Cancel", 0x000000, HAlign::Center, VAlign::Center, kMnemonic);
    }
}
BENCHMARK(BM_ButtonWithLabel)->Arg(96)->Arg(192);

// About what a big dialog shows: 6 push buttons, 4 group boxes, 8 check or radio buttons
// with labels, 12 static texts, 4 entry fields with text, 3 spin buttons, a list of 8 lines.
void BM_DialogOfControls(benchmark::State& state) {
    const Look look = classicLook();
    const Font& f = fonts().font("8.Helv");
    const Font& mono = fonts().font("9.Courier");
    SurfacePtr s = newImage(640, 400, 0xCCCCCC);
    CairoPtr c(cairo_create(s.get()));
    cairo_t* cr = c.get();
    for (auto _ : state) {
        // Clearing the whole picture makes each iteration draw the same dialog on a fresh
        // background instead of over the last one.
        fillRect(cr, Rect{0, 0, 640, 400}, 0xCCCCCC);
        for (int i = 0; i < 4; ++i) drawGroupBox(cr, Rect{10 + 155 * i, 10, 150, 180}, look, f, "Color Information", 0);
        for (int i = 0; i < 8; ++i) {
            // Odd numbers go to the right column and i / 2 is the row: box 5 is at x 320, y 80.
            // The same parity makes the left column check boxes and the right one radio buttons.
            const Rect box{20 + 300 * (i % 2), 40 + 20 * (i / 2), 13, 13};
            if (i % 2)
                drawRadioButton(cr, box, look, i == 3, false);
            else
                drawCheckBox(cr, box, look, i == 2 ? CheckState::Checked : CheckState::Unchecked, false);
            // The label is 18 high and starts 2 above the 13 high box, so the two are centred on
            // nearly the same line.
            drawTextInRect(cr, f, Rect{box.right() + 5, box.y - 2, 200, 18}, "Display Background ~Color", 0,
                           HAlign::Left, VAlign::Center, kMnemonic);
        }
        // Four columns of three rows: text 7 is in column 3, row 1, at x 470, y 216.
        for (int i = 0; i < 12; ++i)
            drawTextInRect(cr, f, Rect{20 + 150 * (i % 4), 200 + 16 * (i / 4), 140, 16}, "Current image:", 0, HAlign::Left,
                           VAlign::Center);
        for (int i = 0; i < 4; ++i) {
            // The frame returns its inner rectangle; the inset keeps the text 2 clear of the left
            // and right edges.
            const Rect in = drawEntryFrame(cr, Rect{20 + 150 * i, 260, 140, 22}, look);
            drawTextInRect(cr, f, in.inset(2, 0), "C:\\PELORUS\\PELORUS.BMP", 0, HAlign::Left, VAlign::Center);
        }
        for (int i = 0; i < 3; ++i) {
            const Rect in = drawEntryFrame(cr, Rect{20 + 80 * i, 290, 50, 22}, look);
            drawTextInRect(cr, f, in.inset(2, 0), "255", 0, HAlign::Right, VAlign::Center);
            // The arrows start where the 50 wide field ends: field 1 covers 100 to 150 and its
            // arrows begin at 150.
            drawSpinArrows(cr, Rect{70 + 80 * i, 290, 14, 22}, look, false, false, false);
        }
        const Rect list = drawEntryFrame(cr, Rect{300, 290, 330, 100}, look);
        for (int i = 0; i < 6; ++i) drawText(cr, mono, list.x + 2, list.y + 12 + 15 * i, " *  17 [Spooling] REPORT.TXT", 0);
        // The last button ends at 20 + 45 * 5 + 40 = 285, just left of the list at 300.
        for (int i = 0; i < 6; ++i) {
            const Rect label = drawPushButton(cr, Rect{20 + 45 * i, 340, 40, 24}, look, {false, i == 0});
            drawTextInRect(cr, f, label, "~OK", 0, HAlign::Center, VAlign::Center, kMnemonic);
        }
        // Completes any drawing cairo still holds back, so that its cost falls within the
        // iteration.
        cairo_surface_flush(s.get());
    }
}
BENCHMARK(BM_DialogOfControls)->Unit(benchmark::kMicrosecond);

// Loading and measuring a font not used before (a dropped font, a new resolution).
void BM_LoadFont(benchmark::State& state) {
    FontLibrary& lib = fonts();
    for (auto _ : state) {
        // Constructed here rather than taken from lib.font(), which returns a reference to a font
        // that outlives the call; this way each iteration builds and drops its own. The name must
        // parse, since the result is dereferenced unchecked.
        Font f(lib, *parseFontName("11.Helv.Bold"), 96);
        benchmark::DoNotOptimize(f.metrics().maxAscender);
    }
}
BENCHMARK(BM_LoadFont)->Unit(benchmark::kMicrosecond);

}  // namespace

