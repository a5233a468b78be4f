#pragma once
// The box of the pixels with coverage, in points, of an image rendered at scale.
#include <algorithm>

#include "core/Geometry.h"
#include "render/Bitmap.h"

namespace Drovanel {

inline DrovanelUI::Rect inkBox(const DrovanelUI::Bitmap& img, double scale) {
  int x0 = img.width(), y0 = img.height(), x1 = -1, y1 = -1;
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      if (img.pixel(x, y).alpha == 0) continue;
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
  }
  if (x1 < 0) return {};
  return {x0 / scale, y0 / scale, (x1 + 1 - x0) / scale, (y1 + 1 - y0) / scale};
}

}  // namespace Drovanel
