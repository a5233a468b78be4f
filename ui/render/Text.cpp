/*
 * Turns a text, a style and an optional width into a shaped Pango layout, then measures, draws or
 * outlines from it. These calls go through entry(), which looks for a cached layout under a hash
 * of its inputs and has build() shape one on a miss, so equal arguments to measure() and draw()
 * give the same lines. The layouts share one context and font map, set up by the constructor over
 * a single fontconfig configuration. A reference from entry() lasts until a later call replaces
 * that entry or empties the cache, as registering fonts does.
 */
#include "render/Text.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-font.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "render/Painting.h"

namespace DrovanelUI {

namespace {

// Layouts kept for reuse; the whole cache is dropped when it grows past this.
constexpr std::size_t maxCachedLayouts = 4096;

std::uint64_t hashBytes(std::uint64_t h, const void* data, std::size_t n) {
  const unsigned char* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001B3ull;
  return h;
}

// Hashes the object's own bytes, so T must be a plain value without padding; a string_view would
// be hashed by its address, not its characters.
template <typename T>
std::uint64_t hashValue(std::uint64_t h, const T& v) {
  return hashBytes(h, &v, sizeof v);
}

// Different inputs may share a key: no line limit hashes like a limit of 0, and no width like a
// width of -1. entry() therefore compares the inputs themselves on a hit. A new style field that
// affects the layout belongs both here and in sameKey().
std::uint64_t keyOf(std::string_view text, const TextStyle& s, std::optional<double> width) {
  std::uint64_t h = 0xCBF29CE484222325ull;
  h = hashBytes(h, text.data(), text.size());
  h = hashValue(h, text.size());
  h = hashBytes(h, s.family.data(), s.family.size());
  h = hashValue(h, static_cast<int>(s.weight));
  h = hashValue(h, s.size);
  h = hashValue(h, s.lineLimit.value_or(0));
  h = hashValue(h, s.minimumScaleFactor);
  h = hashValue(h, static_cast<int>(s.alignment));
  h = hashValue(h, s.tabularDigits);
  h = hashValue(h, width.value_or(-1.0));
  return h;
}

bool sameKey(const TextStyle& a, const TextStyle& b) {
  return a.family == b.family && a.weight == b.weight && a.size == b.size &&
         a.lineLimit == b.lineLimit && a.minimumScaleFactor == b.minimumScaleFactor &&
         a.alignment == b.alignment && a.tabularDigits == b.tabularDigits;
}

// Sizes beyond these are taken as the nearest; a size that is not a number as the default.
constexpr double minFontSize = 0.5;
constexpr double maxFontSize = 1024;
// Multiplied by PANGO_SCALE (1024) this is 1.024e9, which still fits an int; an infinite width is
// clamped to it before the conversion.
constexpr double maxTextWidth = 1e6;

// NaN is tested first because clamp would pass it through, comparisons with it being false. A size
// of 0 becomes 0.5, 1e9 becomes 1024, and weight 12345 becomes 1000. The caller frees the result.
PangoFontDescription* describe(std::string_view family, FontWeight weight, double size) {
  size = std::isnan(size) ? TextStyle{}.size : std::clamp(size, minFontSize, maxFontSize);
  const int w = std::clamp(static_cast<int>(weight), 100, 1000);
  PangoFontDescription* d = pango_font_description_new();
  const std::string name(family);
  pango_font_description_set_family(d, name.c_str());
  pango_font_description_set_weight(d, static_cast<PangoWeight>(w));
  pango_font_description_set_absolute_size(d, size * PANGO_SCALE);
  return d;
}

void setFont(PangoLayout* l, const TextStyle& s, double scale) {
  PangoFontDescription* d = describe(s.family, s.weight, s.size * scale);
  pango_layout_set_font_description(l, d);
  pango_font_description_free(d);
}

// Gives the unwrapped width only while the layout has no width set, so build() asks before it sets
// one.
double naturalWidth(PangoLayout* l) {
  PangoRectangle logical;
  pango_layout_get_extents(l, nullptr, &logical);
  return double(logical.width) / PANGO_SCALE;
}

}  // namespace

std::vector<std::string> fontFilesIn(const std::string& folder) {
  std::vector<std::string> files;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) return files;
  for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    std::string ext = it->path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (ext == ".otf" || ext == ".ttf") files.push_back(it->path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

TextEngine::TextEngine(FontSource source) {
  // Both branches yield a counted reference, so the destructor can release either the same way. In
  // the process case, fonts registered here join the configuration that the rest of the process
  // uses.
  config_ = source == FontSource::isolated ? FcConfigCreate() : FcConfigReference(nullptr);
  fontMap_ = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
  pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap_), config_);
  context_ = pango_font_map_create_context(fontMap_);
  cairo_font_options_t* o = cairo_font_options_create();
  cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
  pango_cairo_context_set_font_options(context_, o);
  cairo_font_options_destroy(o);
  pango_context_set_round_glyph_positions(context_, FALSE);
}

TextEngine::~TextEngine() {
  clearCache();
  g_object_unref(context_);
  g_object_unref(fontMap_);
  FcConfigDestroy(config_);
}

void TextEngine::clearCache() {
  for (auto& [key, e] : cache_) g_object_unref(e.layout);
  cache_.clear();
}

int TextEngine::registerFonts(const std::vector<std::string>& files) {
  int added = 0;
  for (const std::string& f : files) {
    if (FcConfigAppFontAddFile(config_, reinterpret_cast<const FcChar8*>(f.c_str()))) ++added;
  }
  if (added > 0) {
    // The font map must drop what it resolved from the old configuration, and cached layouts are
    // already shaped with the old fonts, so both go.
    pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(fontMap_));
    clearCache();
  }
  return added;
}

const TextEngine::Entry& TextEngine::entry(std::string_view text, const TextStyle& given,
                                           std::optional<double> width) {
  // Numbers that are not numbers would never match their own cache entry.
  TextStyle style = given;
  if (std::isnan(style.size)) style.size = TextStyle{}.size;
  if (std::isnan(style.minimumScaleFactor)) style.minimumScaleFactor = 1;
  if (width && std::isnan(*width)) width.reset();
  const std::uint64_t key = keyOf(text, style, width);
  auto it = cache_.find(key);
  if (it != cache_.end()) {
    const Entry& e = it->second;
    if (e.text == text && e.width == width && sameKey(e.style, style)) return e;
    // The key matches but the inputs differ, so the old layout is released and its place taken.
    g_object_unref(it->second.layout);
    cache_.erase(it);
  }
  if (cache_.size() >= maxCachedLayouts) clearCache();
  Entry& e = cache_[key];
  e.text = std::string(text);
  e.family = std::string(style.family);
  e.style = style;
  // The caller's family may not outlive the call, so the style is pointed at the entry's own copy.
  // That copy stays put, since an unordered_map does not move its elements when it grows.
  e.style.family = e.family;
  e.width = width;
  build(e);
  return e;
}

void TextEngine::build(Entry& e) {
  PangoLayout* l = pango_layout_new(context_);
  e.layout = l;
  // Text from outside may be malformed: invalid bytes and NULs show as U+FFFD.
  if (g_utf8_validate(e.text.data(), gssize(e.text.size()), nullptr)) {
    pango_layout_set_text(l, e.text.data(), int(e.text.size()));
  } else {
    // Steps over one bad byte at a time, so each gets its own mark: "\xe2\x82" at the end of a
    // text becomes two. An embedded NUL lands here too, because g_utf8_validate() rejects it when
    // given a length.
    std::string valid;
    const char* p = e.text.data();
    const char* end = p + e.text.size();
    while (p < end) {
      const gunichar c = g_utf8_get_char_validated(p, end - p);
      if (c == gunichar(-1) || c == gunichar(-2) || c == 0) {
        valid += "\xEF\xBF\xBD";
        ++p;
      } else {
        const char* next = g_utf8_next_char(p);
        valid.append(p, next);
        p = next;
      }
    }
    pango_layout_set_text(l, valid.data(), int(valid.size()));
  }
  if (e.style.tabularDigits) {
    PangoAttrList* attrs = pango_attr_list_new();
    pango_attr_list_insert(attrs, pango_attr_font_features_new("tnum"));
    pango_layout_set_attributes(l, attrs);
    pango_attr_list_unref(attrs);
  }
  switch (e.style.alignment) {
    case TextAlignment::leading: pango_layout_set_alignment(l, PANGO_ALIGN_LEFT); break;
    case TextAlignment::center: pango_layout_set_alignment(l, PANGO_ALIGN_CENTER); break;
    case TextAlignment::trailing: pango_layout_set_alignment(l, PANGO_ALIGN_RIGHT); break;
  }
  double scale = 1;
  setFont(l, e.style, scale);
  // Limits of 0 and below count as one line, so the negated limit further down is -2 or less.
  const bool oneLine = e.style.lineLimit && *e.style.lineLimit <= 1;
  if (oneLine) pango_layout_set_single_paragraph_mode(l, TRUE);
  if (e.width) {
    const double w = std::clamp(*e.width, 0.0, maxTextWidth);
    if (oneLine) {
      // Shrink towards the minimum scale first; cut what still does not fit.
      const double natural = naturalWidth(l);
      if (natural > w && e.style.minimumScaleFactor < 1 && e.style.minimumScaleFactor > 0 &&
          natural > 0) {
        // With a natural width of 120, room for 100 and a minimum of 0.7, the scale becomes 0.833.
        // Widths need not shrink exactly with the font size: if the line then measures 101, the
        // second step brings the scale to 0.825. Neither step goes below the minimum.
        scale = std::max(e.style.minimumScaleFactor, w / natural);
        setFont(l, e.style, scale);
        if (naturalWidth(l) > w && scale > e.style.minimumScaleFactor) {
          scale = std::max(e.style.minimumScaleFactor, scale * w / naturalWidth(l));
          setFont(l, e.style, scale);
        }
      }
      // A line that fits gets no width, so its box stays as wide as its text.
      if (naturalWidth(l) > w) {
        pango_layout_set_width(l, int(std::floor(w * PANGO_SCALE)));
        pango_layout_set_ellipsize(l, PANGO_ELLIPSIZE_END);
      }
    } else {
      pango_layout_set_width(l, int(std::floor(w * PANGO_SCALE)));
      pango_layout_set_wrap(l, PANGO_WRAP_WORD_CHAR);
      if (e.style.lineLimit) {
        // Pango reads a negative height as a number of lines, not a distance.
        pango_layout_set_height(l, -*e.style.lineLimit);
        pango_layout_set_ellipsize(l, PANGO_ELLIPSIZE_END);
      }
    }
  }
  PangoRectangle logical;
  pango_layout_get_extents(l, nullptr, &logical);
  // Alignment can move the box within the layout: lines at most 60 wide, centred in a width of
  // 100, give a logicalX of 20 and a size of 60. draw() subtracts the offset so that the box
  // itself starts at bounds, and the baseline is likewise counted from the box's top.
  e.logicalX = double(logical.x) / PANGO_SCALE;
  e.logicalY = double(logical.y) / PANGO_SCALE;
  e.metrics.size = {double(logical.width) / PANGO_SCALE, double(logical.height) / PANGO_SCALE};
  e.metrics.firstBaseline = double(pango_layout_get_baseline(l)) / PANGO_SCALE - e.logicalY;
  e.metrics.scale = scale;
  e.metrics.truncated = pango_layout_is_ellipsized(l);
}

TextMetrics TextEngine::measure(std::string_view text, const TextStyle& style,
                                std::optional<double> width) {
  return entry(text, style, width).metrics;
}

void TextEngine::draw(cairo_t* cr, std::string_view text, const TextStyle& style,
                      std::optional<double> width, const Rect& bounds, const Paint& paint,
                      Appearance appearance) {
  const Entry& e = entry(text, style, width);
  const double x = bounds.x - e.logicalX;
  const double y = bounds.y - e.logicalY;
  if (std::holds_alternative<Color>(paint)) {
    setSourceColor(cr, std::get<Color>(paint), appearance);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, e.layout);
    return;
  }
  cairo_save(cr);
  // cairo_save() does not cover the path, so one left over from before would be filled along with
  // the glyphs.
  cairo_new_path(cr);
  cairo_move_to(cr, x, y);
  pango_cairo_layout_path(cr, e.layout);
  setSource(cr, paint, bounds, appearance);
  cairo_fill(cr);
  cairo_restore(cr);
}

void TextEngine::appendOutline(cairo_t* cr, std::string_view text, const TextStyle& style,
                               Point center) {
  const Entry& e = entry(text, style, std::nullopt);
  PangoRectangle ink;
  pango_layout_get_extents(e.layout, &ink, nullptr);
  // Centres on the ink, not the logical box, whose side bearings and line height would push a lone
  // glyph off centre.
  const double midX = (double(ink.x) + double(ink.width) / 2) / PANGO_SCALE;
  const double midY = (double(ink.y) + double(ink.height) / 2) / PANGO_SCALE;
  cairo_move_to(cr, center.x - midX, center.y - midY);
  pango_cairo_layout_path(cr, e.layout);
}

std::string TextEngine::faceFile(std::string_view family, FontWeight weight) {
  PangoFontDescription* d = describe(family, weight, 12);
  PangoFont* font = pango_font_map_load_font(fontMap_, context_, d);
  pango_font_description_free(d);
  std::string file;
  if (font && PANGO_IS_FC_FONT(font)) {
    FcChar8* path = nullptr;
    if (FcPatternGetString(pango_fc_font_get_pattern(PANGO_FC_FONT(font)), FC_FILE, 0, &path) ==
        FcResultMatch) {
      // The path belongs to the font's pattern, so it is copied before the font is released.
      file = reinterpret_cast<const char*>(path);
    }
  }
  if (font) g_object_unref(font);
  return file;
}

}  // namespace DrovanelUI
