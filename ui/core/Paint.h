#pragma once
// Colours, gradients and shapes as values. A Color holds a light and a dark
// value and is resolved against the appearance of each render.
#include <cstdint>
#include <variant>
#include <vector>

#include "core/Geometry.h"

namespace DrovanelUI {

enum class Appearance { light, dark };

// One sRGB colour, components 0 to 1, alpha not premultiplied.
struct Rgba {
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 0;

  // 0xRRGGBB; bits 24 to 31 are ignored.
  static Rgba hex(std::uint32_t rgb, double alpha = 1);
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

class Color {
 public:
  Color() = default;
  Color(Rgba both) : light_(both), dark_(both) {}
  Color(Rgba light, Rgba dark) : light_(light), dark_(dark) {}

  static Color rgb(std::uint32_t rgb, double alpha = 1) { return Color(Rgba::hex(rgb, alpha)); }
  static Color dynamic(std::uint32_t light, std::uint32_t dark, double lightAlpha = 1,
                       double darkAlpha = 1) {
    return Color(Rgba::hex(light, lightAlpha), Rgba::hex(dark, darkAlpha));
  }
  static Color white() { return rgb(0xFFFFFF); }
  static Color black() { return rgb(0x000000); }
  static Color clear() { return Color(Rgba{}); }

  Rgba resolve(Appearance a) const { return a == Appearance::dark ? dark_ : light_; }
  friend bool operator==(const Color&, const Color&) = default;

 private:
  Rgba light_;
  Rgba dark_;
};

struct GradientStop {
  Color color;
  double location = 0;
};

// Stops at the given locations; evenly() spaces them from 0 to 1.
struct Gradient {
  std::vector<GradientStop> stops;
  static Gradient evenly(std::vector<Color> colors);
};

// Start and end are relative to the bounds of what is filled.
struct LinearGradient {
  Gradient gradient;
  UnitPoint start = UnitPoint::top();
  UnitPoint end = UnitPoint::bottom();
};

// Radii in points around a centre relative to the bounds.
struct RadialGradient {
  Gradient gradient;
  UnitPoint center = UnitPoint::center();
  double startRadius = 0;
  double endRadius = 0;
};

using Paint = std::variant<Color, LinearGradient, RadialGradient>;

enum class CornerStyle { circular, continuous };

enum class ShapeKind { rectangle, roundedRectangle, capsule, circle };

struct Shape {
  ShapeKind kind = ShapeKind::rectangle;
  double cornerRadius = 0;
  CornerStyle style = CornerStyle::circular;

  static Shape rectangle() { return {}; }
  static Shape roundedRectangle(double radius, CornerStyle s = CornerStyle::circular) {
    return {ShapeKind::roundedRectangle, radius, s};
  }
  static Shape capsule(CornerStyle s = CornerStyle::circular) { return {ShapeKind::capsule, 0, s}; }
  static Shape circle() { return {ShapeKind::circle, 0, CornerStyle::circular}; }

  // Whether p lies inside the shape drawn in r (corners as circular arcs).
  bool contains(const Rect& r, Point p) const;
};

}  // namespace DrovanelUI
