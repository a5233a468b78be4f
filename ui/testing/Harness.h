#pragma once
// Test harness of the view layer: renders views to images and PNG, dumps
// their layout as text, probes pixels and compares images with the one
// tolerance every golden uses. Geometry is checked by dumps, never by goldens.
#include <cstdint>
#include <string>
#include <vector>

#include "core/Layout.h"
#include "core/View.h"
#include "render/Bitmap.h"
#include "render/Text.h"

namespace DrovanelUI {

// Goldens: at most this fraction of pixels may differ by more than the
// channel tolerance (out of 255) in any channel.
inline constexpr double goldenPixelFraction = 0.001;
inline constexpr int goldenChannelTolerance = 16;
// With this variable set, goldens are written instead of compared.
inline constexpr const char* updateGoldensVariable = "DROVANEL_UPDATE_GOLDENS";

// The font files the companion ships (app/resources/Fonts), sorted.
std::vector<std::string> vendoredFontFiles();

// A text engine over a private fontconfig configuration holding only the
// vendored fonts, so renders match on every machine. One per process.
TextEngine& testTextEngine();

// Lays out and renders the view in size (points) at scale (pixels per point).
Bitmap renderImage(const View& view, Size size, Appearance appearance, double scale,
                   TextEngine& text = testTextEngine());
std::vector<std::uint8_t> renderPNG(const View& view, Size size, Appearance appearance,
                                    double scale, TextEngine& text = testTextEngine());

// One line per node: kind, frame (x, y, width, height) to two decimals, the
// text, accessibility label and value, explicit id; children indented.
std::string layoutDump(const View& view, Size size, TextEngine& text = testTextEngine());
std::string dumpTree(const LayoutTree& tree);

// A bitmap of one colour.
Bitmap solidBitmap(int width, int height, Rgba color);

// The pixel under a point given in points, for an image rendered at scale.
Pixel probe(const Bitmap& image, Point at, double scale);

struct ImageDiff {
  bool sameSize = false;
  std::size_t differing = 0;  // pixels off by more than the channel tolerance
  std::size_t total = 0;
  bool matches() const {
    return sameSize && double(differing) <= goldenPixelFraction * double(total);
  }
};
ImageDiff compareImages(const Bitmap& a, const Bitmap& b);

struct GoldenResult {
  bool ok = false;
  std::string message;
};
// Compares image with the golden PNG at path, or writes it when the update
// variable is set.
GoldenResult matchGolden(const Bitmap& image, const std::string& path);

// ui/testing/goldens/<name>.png in the source tree.
std::string goldenPath(const std::string& name);

}  // namespace DrovanelUI
