// fonts_test.cpp: font names, the face table, the pinned configuration and real font metrics.
#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <set>

#include "draw_fixture.h"
#include "pmdraw/fonts.h"
#include "pmdraw/text.h"

using namespace pm::draw;

// Each row goes through parseFontName and back through formatFontName. The size ends at the first
// dot; attribute words after the face are recognised in either case and come off it whether dots
// or spaces join them, so "10.Helv.bold.ITALIC" and "10.Helvetica Bold Italic" both leave a bare
// face and two flags. Spaces around the whole name are dropped. 999 is the largest size accepted
// here, and the next test refuses 1000.
TEST(FontName, ParsesSizeFaceAndAttributes) {
    struct Case {
        const char* name;
        int points;
        const char* face;
        bool bold, italic, underscore, strikeout;
    } cases[] = {
        {"8.Helv", 8, "Helv", false, false, false, false},
        {"10.System Proportional", 10, "System Proportional", false, false, false, false},
        {"9.WarpSans", 9, "WarpSans", false, false, false, false},
        {"12.Tms Rmn", 12, "Tms Rmn", false, false, false, false},
        {"10.Helv.Bold", 10, "Helv", true, false, false, false},
        {"10.Helv.bold.ITALIC", 10, "Helv", true, true, false, false},
        {"8.Courier.Underscore.Strikeout", 8, "Courier", false, false, true, true},
        {"10.Helvetica Bold Italic", 10, "Helvetica", true, true, false, false},
        {"9.WarpSans.Outline", 9, "WarpSans", false, false, false, false},  // other attributes are ignored
        {" 9.Courier ", 9, "Courier", false, false, false, false},
        {"999.Helv", 999, "Helv", false, false, false, false},
    };
    for (const Case& c : cases) {
        auto fontSpec = parseFontName(c.name);
        // An assertion, because the lines below dereference the optional; the first name that
        // fails to parse ends the test.
        ASSERT_TRUE(fontSpec) << c.name;
        EXPECT_EQ(fontSpec->points, c.points) << c.name;
        EXPECT_EQ(fontSpec->face, c.face) << c.name;
        EXPECT_EQ(fontSpec->bold, c.bold) << c.name;
        EXPECT_EQ(fontSpec->italic, c.italic) << c.name;
        EXPECT_EQ(fontSpec->underscore, c.underscore) << c.name;
        EXPECT_EQ(fontSpec->strikeout, c.strikeout) << c.name;
        // The second parse is dereferenced unchecked, so formatFontName has to produce a name that
        // parseFontName accepts. Only the face is compared here; the exact spelling of the
        // attributes is checked once below.
        EXPECT_EQ(parseFontName(formatFontName(*fontSpec))->face, fontSpec->face) << "canonical form of " << c.name;
    }
    // Attributes written with spaces come back joined by dots, in a fixed spelling.
    EXPECT_EQ(formatFontName(*parseFontName("10.Helvetica Bold Italic")), "10.Helvetica.Bold.Italic");
}

// The refused names mark the limits: the size lies in 1 to 999, consists of digits alone and is
// followed at once by the dot ("8x.Helv" and "8 .Helv" fail), and the face may be neither missing
// nor blank, even when an attribute follows it ("8..Bold").
TEST(FontName, RejectsBadNamesWithoutCrashing) {
    for (const char* bad : {"", "Helv", ".Helv", "8.", "8. ", "8..Bold", "0.Helv", "1000.Helv", "-5.Helv", "8x.Helv",
                            "x8.Helv", "8 .Helv", "8.  .Bold"})
        EXPECT_FALSE(parseFontName(bad)) << '"' << bad << '"';
    // Whatever bytes come in (a presentation parameter is outside input), parsing stays inside them.
    std::mt19937 rng(12);
    // The fixed seed yields the same 3000 strings of 0 to 23 bytes in each run, so a failure can
    // be reproduced.
    for (int i = 0; i < 3000; ++i) {
        std::string s(rng() % 24, '\0');
        // About one byte in four is drawn from the twelve characters a size and its dot are made
        // of, so that some strings get past the first checks; the others take any byte value, zero
        // included.
        for (char& c : s) c = static_cast<char>(rng() % 4 == 0 ? "0123456789. "[rng() % 12] : rng());
        // A refusal is a fine outcome for random bytes. What is accepted must still have a
        // positive size and a face.
        if (auto fontSpec = parseFontName(s)) {
            EXPECT_GT(fontSpec->points, 0);
            EXPECT_FALSE(fontSpec->face.empty());
        }
    }
}

// Faces match without regard to case ("Helv" and "helv"), and an unknown face gets the DejaVu Sans
// list instead of an empty one.
TEST(FontName, FaceTableMapsToFamiliesOfTheSameKind) {
    struct Case {
        const char* face;
        const char* first;
    } cases[] = {{"Helv", "Liberation Sans"},       {"helv", "Liberation Sans"},
                 {"Courier", "Liberation Mono"},    {"System Monospaced", "Liberation Mono"},
                 {"Tms Rmn", "Liberation Serif"},   {"System Proportional", "DejaVu Sans"},
                 {"WarpSans", "DejaVu Sans"},       {"No Such Face", "DejaVu Sans"}};
    for (const Case& c : cases) {
        const std::string families(familiesForFace(c.face));
        // familiesForFace gives a comma-separated list and only its first entry is compared. With
        // a single family find returns npos, and substr then takes the whole string.
        EXPECT_EQ(families.substr(0, families.find(',')), c.first) << c.face;
    }
}

// The pinned library sees Debian's six families and nothing else the machine has installed.
TEST(FontLibrary, PinnedConfigurationHoldsOnlyItsFiles) {
    FontLibrary* fonts = drawtest::pinnedFonts();
    // pinnedFonts records a failure but still returns null when a font file is missing, so the
    // test has to stop here before using the pointer.
    ASSERT_TRUE(fonts);
    PangoFontFamily** families = nullptr;
    int n = 0;
    pango_font_map_list_families(fonts->fontMap(), &families, &n);
    std::set<std::string> names;
    for (int i = 0; i < n; ++i) names.insert(pango_font_family_get_name(families[i]));
    for (const char* generic : {"Sans", "Serif", "Monospace", "System-ui"}) names.erase(generic);  // pango's aliases
    // The array belongs to the caller, the family objects to the font map. The names were copied
    // into strings above, so freeing it here leaves nothing dangling.
    g_free(families);
    // Comparing whole sets catches a family too many as well as one too few.
    EXPECT_EQ(names, (std::set<std::string>{"DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif", "Liberation Mono",
                                            "Liberation Sans", "Liberation Serif"}));

    std::string error;
    // A font file that cannot be loaded yields null and a message naming its path, instead of a
    // library with one family less.
    EXPECT_FALSE(FontLibrary::pinned({"/nonexistent/font.ttf"}, &error));
    EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
    // A path that leads to something other than a font is refused too, with a reason of its own.
    EXPECT_FALSE(FontLibrary::pinned({"/etc/hostname"}, &error));
    EXPECT_NE(error.find("not a font file"), std::string::npos);
}

// This asks the loaded font which family it really got, so the face table and the pinned files
// have to agree. Bold stays within the same family name.
TEST(FontLibrary, PlatformFacesResolveToTheirFamilies) {
    FontLibrary* fonts = drawtest::pinnedFonts();
    ASSERT_TRUE(fonts);
    struct Case {
        const char* name;
        const char* family;
        bool fixed;
    } cases[] = {{"8.Helv", "Liberation Sans", false},         {"9.Courier", "Liberation Mono", true},
                 {"8.Courier", "Liberation Mono", true},       {"10.System Monospaced", "Liberation Mono", true},
                 {"12.Tms Rmn", "Liberation Serif", false},    {"10.System Proportional", "DejaVu Sans", false},
                 {"9.WarpSans", "DejaVu Sans", false},         {"10.Helv.Bold", "Liberation Sans", false},
                 {"10.Unknown Face", "DejaVu Sans", false}};
    for (const Case& c : cases) {
        const FontMetrics& m = fonts->font(c.name).metrics();
        EXPECT_EQ(m.familyName, c.family) << c.name;
        EXPECT_EQ(m.fixedPitch, c.fixed) << c.name;
    }
    // The same name gives the same loaded font; a bad name the default font.
    EXPECT_EQ(&fonts->font("8.Helv"), &fonts->font("8.Helv"));
    // Comparing addresses shows that the fallback is the very object loaded for "8.Helv", not a
    // second copy of it.
    EXPECT_EQ(&fonts->font("garbage"), &fonts->font("8.Helv"));
    // The third argument replaces the default font for a name that does not parse.
    EXPECT_EQ(&fonts->font("garbage", 96, "9.Courier"), &fonts->font("9.Courier"));
    // Where font falls back to a default, find reports the bad name with null.
    EXPECT_EQ(fonts->find("8."), nullptr);
    // The resolution is part of a font's identity: one name at two resolutions gives two loaded
    // fonts.
    EXPECT_NE(&fonts->font("8.Helv", 96), &fonts->font("8.Helv", 192));
}

// What the bar's height is computed from, at 96 dpi with the pinned fonts.
TEST(FontMetrics, RealValuesOfTheDefaultFonts) {
    FontLibrary* fonts = drawtest::pinnedFonts();
    ASSERT_TRUE(fonts);
    // The em follows from points * dpi / 72: 8 * 96 / 72 = 10.67 gives 11, 9 points give 12, and
    // 10 points give 13.33, so 13. The other columns depend on the font files, and different files
    // can change them.
    struct Case {
        const char* name;
        int em, maxAscender, maxDescender, lowerCaseAscent, lowerCaseDescent, xHeight, aveCharWidth;
    } cases[] = {
        {"8.Helv", 11, 10, 3, 8, 2, 6, 5},
        {"9.Courier", 12, 10, 4, 9, 3, 7, 7},
        {"10.System Proportional", 13, 13, 4, 10, 3, 7, 7},
    };
    for (const Case& c : cases) {
        const FontMetrics& m = fonts->font(c.name).metrics();
        EXPECT_EQ(m.emHeight, c.em) << c.name;
        EXPECT_EQ(m.maxAscender, c.maxAscender) << c.name;
        EXPECT_EQ(m.maxDescender, c.maxDescender) << c.name;
        EXPECT_EQ(m.lowerCaseAscent, c.lowerCaseAscent) << c.name;
        EXPECT_EQ(m.lowerCaseDescent, c.lowerCaseDescent) << c.name;
        EXPECT_EQ(m.xHeight, c.xHeight) << c.name;
        EXPECT_EQ(m.aveCharWidth, c.aveCharWidth) << c.name;
    }
}

TEST(FontMetrics, HoldTogetherAtEveryResolution) {
    FontLibrary* fonts = drawtest::pinnedFonts();
    ASSERT_TRUE(fonts);
    for (const char* name : {"8.Helv", "9.Courier", "10.System Proportional", "9.WarpSans", "12.Tms Rmn",
                             "10.System Monospaced", "8.Courier", "10.Helv.Bold", "10.Tms Rmn.Italic"}) {
        for (double dpi : {96.0, 120.0, 144.0, 192.0}) {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(int(dpi)) + " dpi");
            const Font& font = fonts->font(name, dpi);
            const FontMetrics& m = font.metrics();
            const int points = parseFontName(name)->points;
            EXPECT_EQ(m.emHeight, static_cast<int>(std::lround(points * dpi / 72)));
            EXPECT_EQ(m.dpi, static_cast<int>(dpi));
            // For "8.Helv" at 96 dpi the extent is 10 + 3 = 13, and the internal leading is 13 -
            // 11 = 2.
            EXPECT_EQ(m.maxBaselineExt, m.maxAscender + m.maxDescender);
            EXPECT_EQ(m.internalLeading, m.maxBaselineExt - m.emHeight);
            EXPECT_GT(m.xHeight, 0);
            EXPECT_GT(m.lowerCaseAscent, m.xHeight);
            EXPECT_LE(m.lowerCaseAscent, m.maxAscender);
            EXPECT_GT(m.lowerCaseDescent, 0);
            EXPECT_LE(m.lowerCaseDescent, m.maxDescender);
            EXPECT_GT(m.aveCharWidth, 0);
            EXPECT_GE(m.maxCharInc, m.aveCharWidth);
            // A line of text is exactly as high as the metrics say, with its baseline where they say.
            const TextExtent e = measureText(font, "Xg\xC3\x89");
            // The sample has an accented capital and a letter with a tail, and neither may make
            // the line higher than the metrics allow.
            EXPECT_EQ(e.cy, m.maxBaselineExt);
            EXPECT_EQ(e.baseline, m.maxAscender);
            // The same font at twice the resolution is about twice as large.
            const FontMetrics& twice = fonts->font(name, dpi * 2).metrics();
            // (Not exactly: each size is rounded to whole pixels, the em first.)
            EXPECT_NEAR(twice.maxBaselineExt / (2.0 * m.maxBaselineExt), 1.0, 0.12);
            // One pixel of rounding weighs more on a small number: a width of 5 that becomes 11
            // gives a ratio of 1.1, hence the wider tolerance.
            EXPECT_NEAR(twice.aveCharWidth / (2.0 * m.aveCharWidth), 1.0, 0.2);
        }
    }
}

TEST(FontMetrics, FillThePlatformRecord) {
    FontLibrary* fonts = drawtest::pinnedFonts();
    ASSERT_TRUE(fonts);
    const FontMetrics& m = fonts->font("9.Courier.Bold").metrics();
    FONTMETRICS fm;
    // The record starts out full of a non-zero pattern, so a field that is not filled in cannot
    // pass for a zero.
    std::memset(&fm, 0x5A, sizeof fm);
    fillFONTMETRICS(m, fm);
    // The face name is the one asked for, without its attributes; the family name is the one the
    // face resolved to.
    EXPECT_STREQ(fm.szFacename, "Courier");
    EXPECT_STREQ(fm.szFamilyname, "Liberation Mono");
    EXPECT_EQ(fm.usCodePage, 1208);
    EXPECT_EQ(fm.lMaxAscender, m.maxAscender);
    EXPECT_EQ(fm.lMaxDescender, m.maxDescender);
    EXPECT_EQ(fm.lLowerCaseAscent, m.lowerCaseAscent);
    EXPECT_EQ(fm.lLowerCaseDescent, m.lowerCaseDescent);
    EXPECT_EQ(fm.lEmHeight, m.emHeight);
    EXPECT_EQ(fm.lXHeight, m.xHeight);
    EXPECT_EQ(fm.lAveCharWidth, m.aveCharWidth);
    EXPECT_EQ(fm.lMaxBaselineExt, m.maxBaselineExt);
    // The nominal size is in tenths of a point: 9 points are 90.
    EXPECT_EQ(fm.sNominalPointSize, 90);
    EXPECT_EQ(fm.sXDeviceRes, 96);
    EXPECT_EQ(fm.usWeightClass, 7);
    EXPECT_EQ(fm.lMatch, 0);  // every field is written, none left from before

    // A face name longer than the record's field is cut, still terminated.
    FontMetrics longName = m;
    // The name is changed in a copy, because m refers to the metrics of the font the library
    // shares.
    longName.faceName = std::string(40, 'W');
    fillFONTMETRICS(longName, fm);
    // The cut uses the whole field except for the byte of the terminating null.
    EXPECT_EQ(std::strlen(fm.szFacename), static_cast<std::size_t>(FACESIZE - 1));
}
