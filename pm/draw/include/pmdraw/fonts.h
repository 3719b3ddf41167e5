// fonts.h: the platform's font names ("8.Helv") resolved to real fonts through fontconfig and pango.
//
// A name is "<points>.<face>[.<attribute>...]". One table maps the face to fontconfig
// families; the font is loaded at a resolution (96 dpi is the platform's own scale) and
// measured once: its metrics come from the real font as the platform's FONTMETRICS fields.
// A FontLibrary owns the fontconfig configuration and pango's font map; a display host uses
// the machine's configuration, tests one pinned to Debian's DejaVu and Liberation files.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <cairo.h>

#include "pm/pmgpi.h"

typedef struct _PangoFontMap PangoFontMap;
typedef struct _PangoContext PangoContext;
typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _FcConfig FcConfig;

namespace pm::draw {

namespace detail {
class LayoutCache;
}

// The font the platform shows where nothing else is set, and the one a bad name falls back to.
inline constexpr std::string_view kDefaultFontName = "8.Helv";

struct FontSpec {
    int points = 0;          // nominal size, 1 to 999
    std::string face;        // the platform's face name without attributes ("Helv", "Tms Rmn")
    bool bold = false;
    bool italic = false;
    bool underscore = false;
    bool strikeout = false;
};

// Parses a platform font name. Attributes follow the face after dots ("10.Helv.Bold.Italic")
// or end the face as words ("10.Helvetica Bold"); they are Bold, Italic, Underscore and
// Strikeout, in any case; other attribute words are ignored. Returns nothing for a name
// without a positive size of at most three digits, a dot and a face.
std::optional<FontSpec> parseFontName(std::string_view name);

// The canonical name of a font description: "10.Helv.Bold.Italic".
std::string formatFontName(const FontSpec& fontSpec);

// The fontconfig families for a platform face (matched without regard to case): a list in
// order of preference, comma separated, as pango takes it. Unknown faces get the sans list.
std::string_view familiesForFace(std::string_view face);

// The metrics of a loaded font in device pixels at its resolution, named after the
// platform's FONTMETRICS fields. Positions below the baseline are positive.
struct FontMetrics {
    std::string familyName;    // the family fontconfig chose ("Liberation Sans")
    std::string faceName;      // the platform face ("Helv")
    int emHeight = 0;          // the pixel size of the em
    int xHeight = 0;           // height of the lower-case x
    int maxAscender = 0;       // the font's ascent above the baseline, accents included
    int maxDescender = 0;      // the font's descent below the baseline
    int lowerCaseAscent = 0;   // highest lower-case letter above the baseline (b, d, l)
    int lowerCaseDescent = 0;  // deepest lower-case letter below the baseline (g, p, y)
    int internalLeading = 0;   // maxBaselineExt - emHeight
    int externalLeading = 0;   // line gap the font asks for beyond its ascent and descent
    int aveCharWidth = 0;      // average advance of the font's characters
    int maxCharInc = 0;        // widest advance of the printable ASCII characters
    int emInc = 0;             // advance of an em
    int maxBaselineExt = 0;    // maxAscender + maxDescender: the line height
    int underscoreSize = 0;
    int underscorePosition = 0;  // top of the underline below the baseline
    int strikeoutSize = 0;
    int strikeoutPosition = 0;   // top of the strike-out line above the baseline
    int nominalPointSize = 0;  // decipoints
    int weightClass = 5;       // 1 to 9: 5 normal, 7 bold
    int dpi = 96;
    bool fixedPitch = false;
    bool bold = false;
    bool italic = false;
    bool underscore = false;
    bool strikeout = false;
};

// Fills the platform's FONTMETRICS record from the metrics (code page 1208, device
// resolution, sizes in pixels); fields with no meaning for an outline font stay zero.
void fillFONTMETRICS(const FontMetrics& m, FONTMETRICS& out);

class FontLibrary;

// A platform font at one resolution, loaded and measured, ready for the text functions.
class Font {
public:
    Font(FontLibrary& library, FontSpec fontSpec, double dpi);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const FontSpec& fontSpec() const { return spec_; }
    const FontMetrics& metrics() const { return metrics_; }
    double dpi() const { return dpi_; }
    FontLibrary& library() const { return library_; }
    PangoFontDescription* description() const { return desc_; }

private:
    FontLibrary& library_;
    FontSpec spec_;
    double dpi_;
    PangoFontDescription* desc_ = nullptr;
    FontMetrics metrics_;
};

// The fonts the layer draws with: one fontconfig configuration, pango's cairo font map over
// it, and the loaded fonts by name and resolution. One thread uses it (the program's).
class FontLibrary {
public:
    // The machine's own fontconfig configuration, for a display host.
    static std::unique_ptr<FontLibrary> system();
    // A configuration that holds only the given font files and no rules from fonts.conf, so
    // the fonts chosen and their metrics do not depend on the machine. Returns nothing (and
    // an explanation in *error) when a file is missing or no font.
    static std::unique_ptr<FontLibrary> pinned(const std::vector<std::string>& files,
                                               std::string* error = nullptr);
    // Debian's DejaVu core and Liberation font files, which the set-up installs: the
    // pinned fonts of tests and reference images.
    static const std::vector<std::string>& debianFontFiles();

    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The font of a platform name at a resolution, loaded on first use and kept; a name
    // that does not parse gives the font of `fallback` (the default font unless told).
    const Font& font(std::string_view name, double dpi = 96, std::string_view fallback = kDefaultFontName);
    // The same, or nothing for a name that does not parse.
    const Font* find(std::string_view name, double dpi = 96);

    PangoFontMap* fontMap() const { return fontMap_; }
    // The context text is measured in at a resolution: the library's rendering options
    // (grey antialiasing, slight hinting, whole-pixel metrics) and English as language.
    PangoContext* measuringContext(double dpi);
    // The context to draw on a cairo context with: the same options, synchronised with the
    // cairo context's transformation and target.
    PangoContext* drawingContext(cairo_t* cr, double dpi);
    // The layouts of texts measured and drawn lately (the text functions' own).
    detail::LayoutCache& layouts() { return *layouts_; }

private:
    FontLibrary(FcConfig* config);

    FcConfig* config_ = nullptr;  // null: fontconfig's default configuration
    PangoFontMap* fontMap_ = nullptr;
    std::map<double, PangoContext*> measuring_;
    struct DrawingContext {
        PangoContext* ctx = nullptr;
        cairo_matrix_t matrix{};  // the transformation it was last brought in line with
        bool updated = false;
    };
    std::map<double, DrawingContext> drawing_;
    std::map<std::pair<std::string, double>, std::unique_ptr<Font>> fonts_;
    std::unique_ptr<detail::LayoutCache> layouts_;
};

}  // namespace pm::draw
