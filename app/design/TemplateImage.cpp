#include "design/TemplateImage.h"

#include <cmath>

namespace Drovanel {

std::optional<DrovanelUI::Bitmap> TemplateImage::render(double scale,
                                                        DrovanelUI::TextEngine* text) const {
  if (!(scale > 0)) return std::nullopt;
  std::optional<DrovanelUI::Bitmap> b =
      DrovanelUI::Bitmap::create(DrovanelUI::BitmapFormat::a8, int(std::ceil(size_.width * scale)),
                                 int(std::ceil(size_.height * scale)));
  if (!b) return std::nullopt;
  cairo_t* cr = cairo_create(b->surface());
  cairo_scale(cr, scale, scale);
  {
    DrovanelUI::ShadowPainter* noShadows = nullptr;
    DrovanelUI::Canvas canvas(cr, DrovanelUI::Appearance::light, text, noShadows);
    if (!draw_ || !draw_(canvas, {0, 0, size_.width, size_.height}, text)) {
      cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
      cairo_paint(cr);
    }
  }
  cairo_destroy(cr);
  cairo_surface_flush(b->surface());
  return b;
}

}  // namespace Drovanel
