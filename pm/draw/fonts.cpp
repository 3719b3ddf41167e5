// fonts.cpp: font names, the face table, fontconfig configurations and the metrics of real fonts.
#include "pmdraw/fonts.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "layoutcache.h"
#include "pmdraw/encoding.h"

namespace pm::draw {

namespace {

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Sets the attribute a word names; false when the word is no attribute.
bool applyAttribute(FontSpec& fontSpec, std::string_view word) {
    if (equalsNoCase(word, "Bold")) fontSpec.bold = true;
    else if (equalsNoCase(word, "Italic")) fontSpec.italic = true;
    else if (equalsNoCase(word, "Underscore")) fontSpec.underscore = true;
    else if (equalsNoCase(word, "Strikeout")) fontSpec.strikeout = true;
    else return false;
    return true;
}

// The face table: every platform face the program or its users name, to the fontconfig
// families that look like it. Helv and Tms Rmn are the classic Helvetica and Times faces,
// which Liberation's metric-compatible Arial and Times stand-ins match best; WarpSans and
// the system proportional face are wide humanist sans faces, close to DejaVu Sans (the
// Vera design). Each list ends with the other installed family and the generic name, so a
// machine without the first choice still gets a face of the same kind.
constexpr const char* kSans = "DejaVu Sans, Liberation Sans, sans-serif";
constexpr const char* kHelvetica = "Liberation Sans, DejaVu Sans, sans-serif";
constexpr const char* kMono = "Liberation Mono, DejaVu Sans Mono, monospace";
constexpr const char* kSerif = "Liberation Serif, DejaVu Serif, serif";

struct FaceRow {
    const char* face;
    const char* families;
};
constexpr FaceRow kFaces[] = {
    {"Helv", kHelvetica},
    {"Helvetica", kHelvetica},
    {"System Proportional", kSans},
    {"WarpSans", kSans},
    {"Courier", kMono},
    {"Courier New", kMono},
    {"System Monospaced", kMono},
    {"System VIO", kMono},
    {"Tms Rmn", kSerif},
    {"Times New Roman", kSerif},
};

int pixels(int pangoUnits) { return PANGO_PIXELS(pangoUnits); }
int pixelsCeil(int pangoUnits) { return PANGO_PIXELS_CEIL(pangoUnits); }

// FONTMETRICS flag bits this layer sets.
constexpr USHORT kTypeFixed = 0x0001;      // fsType: every character has the same advance
constexpr USHORT kDefnOutline = 0x0001;    // fsDefn: an outline (scalable) font
constexpr USHORT kSelItalic = 0x0001;      // fsSelection
constexpr USHORT kSelUnderscore = 0x0002;
constexpr USHORT kSelStrikeout = 0x0010;
constexpr USHORT kSelBold = 0x0020;

void copyName(char (&dst)[FACESIZE], const std::string& s) { copyUtf8Cut(dst, FACESIZE, s); }

cairo_font_options_t* renderOptions() {
    // Grey antialiasing rather than sub-pixel colour, so pictures are the same on every
    // screen; slight hinting keeps stems sharp at menu sizes without distorting shapes;
    // hinted metrics give whole-pixel advances and line heights, so text lines up with
    // the pixel grid the controls are drawn on.
    cairo_font_options_t* o = cairo_font_options_create();
    cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_subpixel_order(o, CAIRO_SUBPIXEL_ORDER_DEFAULT);
    cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_ON);
    return o;
}

PangoContext* newContext(PangoFontMap* map, double dpi) {
    PangoContext* ctx = pango_font_map_create_context(map);
    cairo_font_options_t* o = renderOptions();
    pango_cairo_context_set_font_options(ctx, o);
    cairo_font_options_destroy(o);
    pango_cairo_context_set_resolution(ctx, dpi);
    pango_context_set_language(ctx, pango_language_from_string("en"));
    pango_context_set_base_dir(ctx, PANGO_DIRECTION_LTR);
    pango_context_set_round_glyph_positions(ctx, TRUE);
    return ctx;
}

}  // namespace

std::optional<FontSpec> parseFontName(std::string_view name) {
    name = trim(name);
    std::size_t dot = name.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot > 3) return std::nullopt;
    FontSpec fontSpec;
    for (std::size_t i = 0; i < dot; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return std::nullopt;
        fontSpec.points = fontSpec.points * 10 + (name[i] - '0');
    }
    if (fontSpec.points <= 0) return std::nullopt;

    std::string_view rest = name.substr(dot + 1);
    std::size_t next = rest.find('.');
    std::string_view face = trim(rest.substr(0, next));
    while (next != std::string_view::npos) {
        rest = rest.substr(next + 1);
        next = rest.find('.');
        applyAttribute(fontSpec, trim(rest.substr(0, next)));  // unknown attributes are ignored
    }
    // Trailing attribute words of the face itself ("Helvetica Bold Italic").
    for (;;) {
        std::size_t space = face.rfind(' ');
        if (space == std::string_view::npos || !applyAttribute(fontSpec, face.substr(space + 1))) break;
        face = trim(face.substr(0, space));
    }
    if (face.empty()) return std::nullopt;
    fontSpec.face = std::string(face);
    return fontSpec;
}

std::string formatFontName(const FontSpec& fontSpec) {
    std::string s = std::to_string(fontSpec.points) + "." + fontSpec.face;
    if (fontSpec.bold) s += ".Bold";
    if (fontSpec.italic) s += ".Italic";
    if (fontSpec.underscore) s += ".Underscore";
    if (fontSpec.strikeout) s += ".Strikeout";
    return s;
}

std::string_view familiesForFace(std::string_view face) {
    face = trim(face);
    for (const FaceRow& row : kFaces)
        if (equalsNoCase(face, row.face)) return row.families;
    return kSans;
}

void fillFONTMETRICS(const FontMetrics& m, FONTMETRICS& out) {
    std::memset(&out, 0, sizeof out);
    copyName(out.szFamilyname, m.familyName);
    copyName(out.szFacename, m.faceName);
    out.usCodePage = static_cast<USHORT>(kCodePageUtf8);
    out.lEmHeight = m.emHeight;
    out.lXHeight = m.xHeight;
    out.lMaxAscender = m.maxAscender;
    out.lMaxDescender = m.maxDescender;
    out.lLowerCaseAscent = m.lowerCaseAscent;
    out.lLowerCaseDescent = m.lowerCaseDescent;
    out.lInternalLeading = m.internalLeading;
    out.lExternalLeading = m.externalLeading;
    out.lAveCharWidth = m.aveCharWidth;
    out.lMaxCharInc = m.maxCharInc;
    out.lEmInc = m.emInc;
    out.lMaxBaselineExt = m.maxBaselineExt;
    out.usWeightClass = static_cast<USHORT>(m.weightClass);
    out.usWidthClass = 5;  // normal width
    out.sXDeviceRes = static_cast<SHORT>(m.dpi);
    out.sYDeviceRes = static_cast<SHORT>(m.dpi);
    out.sNominalPointSize = static_cast<SHORT>(m.nominalPointSize);
    out.fsType = m.fixedPitch ? kTypeFixed : 0;
    out.fsDefn = kDefnOutline;
    out.fsSelection = static_cast<USHORT>((m.italic ? kSelItalic : 0) | (m.underscore ? kSelUnderscore : 0) |
                                          (m.strikeout ? kSelStrikeout : 0) | (m.bold ? kSelBold : 0));
    out.lUnderscoreSize = m.underscoreSize;
    out.lUnderscorePosition = m.underscorePosition;
    out.lStrikeoutSize = m.strikeoutSize;
    out.lStrikeoutPosition = m.strikeoutPosition;
    out.lMatch = 0;
}

Font::Font(FontLibrary& library, FontSpec fontSpec, double dpi) : library_(library), spec_(std::move(fontSpec)), dpi_(dpi) {
    // The em is a whole number of pixels: hinting works on whole pixel sizes, and the
    // platform's fonts are sized that way too.
    const int em = std::max(1, static_cast<int>(std::lround(spec_.points * dpi / 72.0)));
    desc_ = pango_font_description_new();
    const std::string families(familiesForFace(spec_.face));
    pango_font_description_set_family(desc_, families.c_str());
    pango_font_description_set_weight(desc_, spec_.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(desc_, spec_.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_font_description_set_absolute_size(desc_, em * PANGO_SCALE);

    PangoContext* ctx = library_.measuringContext(dpi);
    FontMetrics& m = metrics_;
    m.faceName = spec_.face;
    m.emHeight = em;
    m.emInc = em;
    m.nominalPointSize = spec_.points * 10;
    m.dpi = static_cast<int>(std::lround(dpi));
    m.bold = spec_.bold;
    m.italic = spec_.italic;
    m.underscore = spec_.underscore;
    m.strikeout = spec_.strikeout;
    m.weightClass = spec_.bold ? 7 : 5;

    if (PangoFont* font = pango_font_map_load_font(library_.fontMap(), ctx, desc_)) {
        PangoFontDescription* real = pango_font_describe(font);
        if (const char* family = pango_font_description_get_family(real)) m.familyName = family;
        pango_font_description_free(real);
        PangoFontMetrics* fm = pango_font_get_metrics(font, pango_language_from_string("en"));
        m.maxAscender = pixelsCeil(pango_font_metrics_get_ascent(fm));
        m.maxDescender = pixelsCeil(pango_font_metrics_get_descent(fm));
        m.aveCharWidth = pixels(pango_font_metrics_get_approximate_char_width(fm));
        const int height = pixelsCeil(pango_font_metrics_get_height(fm));
        m.externalLeading = std::max(0, height - m.maxAscender - m.maxDescender);
        m.underscoreSize = std::max(1, pixels(pango_font_metrics_get_underline_thickness(fm)));
        m.underscorePosition = -pixels(pango_font_metrics_get_underline_position(fm));
        m.strikeoutSize = std::max(1, pixels(pango_font_metrics_get_strikethrough_thickness(fm)));
        m.strikeoutPosition = pixels(pango_font_metrics_get_strikethrough_position(fm));
        pango_font_metrics_unref(fm);
        g_object_unref(font);
    }
    m.maxBaselineExt = m.maxAscender + m.maxDescender;
    m.internalLeading = m.maxBaselineExt - m.emHeight;

    // Ink extents of the rendered letters give the lower-case and x heights as drawn.
    PangoLayout* layout = pango_layout_new(ctx);
    pango_layout_set_font_description(layout, desc_);
    auto inkOf = [&](const char* text, int& above, int& below) {
        pango_layout_set_text(layout, text, -1);
        PangoRectangle ink;
        pango_layout_get_extents(layout, &ink, nullptr);
        const int baseline = pango_layout_get_baseline(layout);
        above = pixelsCeil(baseline - ink.y);
        below = pixelsCeil(ink.y + ink.height - baseline);
    };
    int below = 0;
    inkOf("abcdefghijklmnopqrstuvwxyz", m.lowerCaseAscent, m.lowerCaseDescent);
    inkOf("x", m.xHeight, below);

    // Advances of the printable ASCII characters: the widest, and whether all are equal.
    std::string ascii;
    for (char c = 0x20; c < 0x7F; ++c) ascii += c;
    pango_layout_set_text(layout, ascii.c_str(), -1);
    int widest = 0, narrowest = 0;
    bool first = true;
    if (PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0)) {
        for (GSList* run = line->runs; run; run = run->next) {
            auto* item = static_cast<PangoGlyphItem*>(run->data);
            for (int i = 0; i < item->glyphs->num_glyphs; ++i) {
                const int w = item->glyphs->glyphs[i].geometry.width;
                widest = first ? w : std::max(widest, w);
                narrowest = first ? w : std::min(narrowest, w);
                first = false;
            }
        }
    }
    g_object_unref(layout);
    m.maxCharInc = pixelsCeil(widest);
    m.fixedPitch = !first && widest == narrowest;
    if (m.fixedPitch) m.emInc = m.maxCharInc;
}

Font::~Font() { pango_font_description_free(desc_); }

FontLibrary::FontLibrary(FcConfig* config) : config_(config), layouts_(std::make_unique<detail::LayoutCache>()) {
    fontMap_ = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    if (config_) pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap_), config_);
}

FontLibrary::~FontLibrary() {
    layouts_.reset();  // before the fonts and contexts its layouts use
    fonts_.clear();
    for (auto& [dpi, ctx] : measuring_) g_object_unref(ctx);
    for (auto& [dpi, d] : drawing_) g_object_unref(d.ctx);
    // Pango's font map never gives back the reference it took on a configuration it was
    // given (Debian's pango 1.50 keeps it when finalized): take the configuration away first.
    if (config_) pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap_), nullptr);
    g_object_unref(fontMap_);
    if (config_) FcConfigDestroy(config_);
}

std::unique_ptr<FontLibrary> FontLibrary::system() { return std::unique_ptr<FontLibrary>(new FontLibrary(nullptr)); }

std::unique_ptr<FontLibrary> FontLibrary::pinned(const std::vector<std::string>& files, std::string* error) {
    FcConfig* config = FcConfigCreate();
    for (const std::string& file : files) {
        const char* why = nullptr;
        if (access(file.c_str(), R_OK) != 0)
            why = "font file missing (scripts/deps.sh installs it): ";
        else if (!FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file.c_str())))
            why = "not a font file: ";
        if (why) {
            if (error) *error = why + file;
            FcConfigDestroy(config);
            return nullptr;
        }
    }
    return std::unique_ptr<FontLibrary>(new FontLibrary(config));
}

const std::vector<std::string>& FontLibrary::debianFontFiles() {
    static const std::vector<std::string> files = [] {
        std::vector<std::string> v;
        const char* dejavu = "/usr/share/fonts/truetype/dejavu/";
        for (const char* f : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf",
                              "DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf"})
            v.push_back(std::string(dejavu) + f);
        const char* liberation = "/usr/share/fonts/truetype/liberation/";
        for (const char* family : {"LiberationSans", "LiberationMono", "LiberationSerif"})
            for (const char* style : {"-Regular.ttf", "-Bold.ttf", "-Italic.ttf", "-BoldItalic.ttf"})
                v.push_back(std::string(liberation) + family + style);
        return v;
    }();
    return files;
}

PangoContext* FontLibrary::measuringContext(double dpi) {
    PangoContext*& ctx = measuring_[dpi];
    if (!ctx) ctx = newContext(fontMap_, dpi);
    return ctx;
}

PangoContext* FontLibrary::drawingContext(cairo_t* cr, double dpi) {
    DrawingContext& d = drawing_[dpi];
    if (!d.ctx) d.ctx = newContext(fontMap_, dpi);
    // pango_cairo_update_context marks the context changed on every call, which makes every
    // layout of it shape its text again; only a new transformation needs it (the rendering
    // options are all set on the context, so the target's own options do not matter).
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (!d.updated || m.xx != d.matrix.xx || m.yx != d.matrix.yx || m.xy != d.matrix.xy || m.yy != d.matrix.yy) {
        pango_cairo_update_context(cr, d.ctx);
        d.matrix = m;
        d.updated = true;
    }
    return d.ctx;
}

const Font* FontLibrary::find(std::string_view name, double dpi) {
    std::optional<FontSpec> fontSpec = parseFontName(name);
    if (!fontSpec) return nullptr;
    auto key = std::make_pair(formatFontName(*fontSpec), dpi);
    auto it = fonts_.find(key);
    if (it == fonts_.end()) it = fonts_.emplace(key, std::make_unique<Font>(*this, std::move(*fontSpec), dpi)).first;
    return it->second.get();
}

const Font& FontLibrary::font(std::string_view name, double dpi, std::string_view fallback) {
    if (const Font* f = find(name, dpi)) return *f;
    if (const Font* f = find(fallback, dpi)) return *f;
    return *find(kDefaultFontName, dpi);
}

}  // namespace pm::draw
