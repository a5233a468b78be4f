/*
 * Unpacks hex colours, spaces gradient stops and hit-tests points against shapes.
 */
#include "core/Paint.h"

#include <algorithm>
#include <cmath>

namespace DrovanelUI {

// Each byte is divided by 255, so 0xFF8000 gives red 1, green 128/255 (about 0.502) and blue 0.
Rgba Rgba::hex(std::uint32_t rgb, double alpha) {
  return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
}

Gradient Gradient::evenly(std::vector<Color> colors) {
  Gradient g;
  const std::size_t n = colors.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Three colours land at 0, 0.5 and 1; a lone colour goes to 0, which avoids dividing by zero.
    g.stops.push_back({colors[i], n > 1 ? double(i) / double(n - 1) : 0.0});
  }
  return g;
}

bool Shape::contains(const Rect& r, Point p) const {
  if (!r.contains(p)) return false;
  double radius = 0;
  switch (kind) {
    case ShapeKind::rectangle: return true;
    case ShapeKind::roundedRectangle:
      radius = std::min(cornerRadius, std::min(r.width, r.height) / 2);
      break;
    case ShapeKind::capsule: radius = std::min(r.width, r.height) / 2; break;
    case ShapeKind::circle: {
      const double d = std::min(r.width, r.height) / 2;
      return std::hypot(p.x - r.midX(), p.y - r.midY()) <= d;
    }
  }
  // Distance to the inner rectangle whose rounded offset is the shape.
  const double cx = std::clamp(p.x, r.x + radius, r.maxX() - radius);
  // In a 100 by 40 capsule at the origin, (5, 5) clamps to (20, 20), about 21.2 away, so radius 20
  // excludes it.
  const double cy = std::clamp(p.y, r.y + radius, r.maxY() - radius);
  return std::hypot(p.x - cx, p.y - cy) <= radius;
}

}  // namespace DrovanelUI
