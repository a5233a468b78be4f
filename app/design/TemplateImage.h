#pragma once
// An image whose content is drawn on demand at the scale it is shown; only
// its coverage counts (the shell tints it), so it renders to an A8 bitmap.
#include <functional>
#include <optional>
#include <string>

#include "core/Geometry.h"
#include "render/Bitmap.h"
#include "render/Canvas.h"

namespace Drovanel {

using DrovanelUI::Size;

class TemplateImage {
 public:
  // Draws the content into a rectangle of the image's size in points, y
  // down, with the canvas's text engine (may be null); false when it could
  // not draw.
  using Draw =
      std::function<bool(DrovanelUI::Canvas&, const DrovanelUI::Rect&, DrovanelUI::TextEngine*)>;

  TemplateImage(Size size, Draw draw, std::string accessibilityDescription = {})
      : size_(size), draw_(std::move(draw)), description_(std::move(accessibilityDescription)) {}

  Size size() const { return size_; }
  const std::string& accessibilityDescription() const { return description_; }

  // The image at scale pixels per point (its size rounded up), or none when
  // no bitmap can be made. A failed draw leaves the bitmap empty.
  std::optional<DrovanelUI::Bitmap> render(double scale, DrovanelUI::TextEngine* text) const;

 private:
  Size size_;
  Draw draw_;
  std::string description_;
};

}  // namespace Drovanel
