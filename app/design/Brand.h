#pragma once
// The brand art drawn in code: keycaps, the mark (a ㄱ key, an A key, a
// motion trail and a sweep between them), its one-colour template, the
// application icon, and the views that show the mark and a keycap. Every
// operation draws y down, origin at the top-left of its rectangle.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/View.h"
#include "design/Path.h"
#include "design/TemplateImage.h"
#include "design/Tokens.h"
#include "render/Bitmap.h"
#include "render/Canvas.h"

namespace Drovanel {

using DrovanelUI::Canvas;

// Colours and proportions of one keycap.
struct CapPaint {
  Color top;
  Color bottom;
  Color side;
  Color rim;
  double depthRatio = 0.1;    // height of the side over the key's height
  double radiusRatio = 0.17;  // corner radius over the key's shorter side

  static const CapPaint& white();
  static const CapPaint& indigo();
  static const CapPaint& graphite();
  static CapPaint ghost(double alpha);
};

// The colour space of the painter's gradients: cairo draws in sRGB.
enum class ColorSpace { srgb };

class Brand {
 public:
  Brand() = delete;

  enum class MarkStyle { full, onAccent };

  static ColorSpace srgb() { return ColorSpace::srgb; }

  static Path rr(const Rect& rect, double radius);
  // Continuous corners of reach min(half the shorter side, 1.17 × radius).
  static Path continuousRect(const Rect& rect, double radius);
  static Path giyeokPath(const Rect& rect, double weight = 0.14);
  // The outline of text in the face (a PostScript name), the centre of its
  // box on center, in the canvas's user space.
  static Path glyphPath(Canvas& canvas, std::string_view text,
                        std::string_view font = "Pretendard-Bold", double size = 12,
                        Point center = {});

  static void paintCap(Canvas& canvas, const Rect& rect, const CapPaint& paint);
  static void paintMark(Canvas& canvas, const Rect& rect, MarkStyle style, bool dark = false,
                        double shadowScale = 0);
  // The mark in black and black at lower alphas, with its letters and the
  // gaps around its keys cleared.
  static void paintTemplateMark(Canvas& canvas, const Rect& rect);
  // The application icon on a square canvas of side units.
  static void paintMacIcon(Canvas& canvas, double side);
  // A width × height ARGB bitmap drawn by draw, or none (draw not called)
  // when no bitmap can be made. text may be null: then no letters.
  static std::optional<DrovanelUI::Bitmap> bitmap(int width, int height,
                                                  const std::function<void(Canvas&)>& draw,
                                                  DrovanelUI::TextEngine* text);
};

// The menu-bar image: the template mark filling the image's height at the
// left edge.
class BrandImage {
 public:
  BrandImage() = delete;
  static TemplateImage menuBarTemplate(double height = 18, double width = 26);
};

// The mark as a view, at its aspect ratio, fitted into the space offered.
struct BrandMark {
  Brand::MarkStyle style = Brand::MarkStyle::full;

  BrandMark() = default;
  explicit BrandMark(Brand::MarkStyle style) : style(style) {}
  DrovanelUI::View body() const;
  operator DrovanelUI::View() const { return body(); }
};

// One keycap with a label, the label centred on the face.
struct Keycap3 {
  enum class Tone { white, indigo };

  Tone tone = Tone::white;
  std::string label;
  DrovanelUI::Size size;
  double fontSize = 15;

  const CapPaint& paint(DrovanelUI::Appearance appearance) const;
  DrovanelUI::View body() const;
  operator DrovanelUI::View() const { return body(); }
};

}  // namespace Drovanel
