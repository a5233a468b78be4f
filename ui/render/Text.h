#pragma once
// Text on Pango: measuring for the layout, drawing and glyph outlines. Sizes
// are absolute (independent of the screen's DPI); fonts are unhinted with
// grey antialiasing so a text has the same shape at every scale.
#include <cairo.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/Layout.h"
#include "core/Paint.h"

typedef struct _FcConfig FcConfig;
typedef struct _PangoContext PangoContext;
typedef struct _PangoFontMap PangoFontMap;
typedef struct _PangoLayout PangoLayout;

namespace DrovanelUI {

enum class FontSource {
  process,   // the process's fontconfig configuration
  isolated,  // a fresh configuration holding only the fonts registered here
};

// The .otf and .ttf files in folder, sorted; none where it cannot be read.
std::vector<std::string> fontFilesIn(const std::string& folder);

class TextEngine : public TextMeasurer {
 public:
  explicit TextEngine(FontSource source = FontSource::process);
  ~TextEngine() override;
  TextEngine(const TextEngine&) = delete;
  TextEngine& operator=(const TextEngine&) = delete;

  // Adds the font files to the configuration and tells the font map; files
  // that fail to load are passed over. Returns how many were added.
  int registerFonts(const std::vector<std::string>& files);

  TextMetrics measure(std::string_view text, const TextStyle& style,
                      std::optional<double> width) override;

  // Draws the text laid out as measure() did, its top-leading corner at
  // origin, filled with paint over bounds (the text's frame).
  void draw(cairo_t* cr, std::string_view text, const TextStyle& style, std::optional<double> width,
            const Rect& bounds, const Paint& paint, Appearance appearance);

  // Adds the outlines of the text's glyphs to the current path, the centre
  // of their ink box on center.
  void appendOutline(cairo_t* cr, std::string_view text, const TextStyle& style, Point center);

  // The file of the face that a family and weight resolve to.
  std::string faceFile(std::string_view family, FontWeight weight);

  std::size_t cachedLayouts() const { return cache_.size(); }

 private:
  struct Entry {
    std::string text;
    std::string family;
    TextStyle style;  // family points into this entry
    std::optional<double> width;
    PangoLayout* layout = nullptr;
    TextMetrics metrics;
    double logicalX = 0;
    double logicalY = 0;
  };

  const Entry& entry(std::string_view text, const TextStyle& style, std::optional<double> width);
  void build(Entry& e);
  void clearCache();

  FcConfig* config_ = nullptr;
  PangoFontMap* fontMap_ = nullptr;
  PangoContext* context_ = nullptr;
  std::unordered_map<std::uint64_t, Entry> cache_;
};

}  // namespace DrovanelUI
