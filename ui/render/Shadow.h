#pragma once
// Shadows: what casts the shadow is drawn into an A8 mask, blurred by a
// Gaussian of sigma = radius / 2 (three box-blur passes per axis) and painted
// in the shadow's colour at its offset, under the caster.
#include <cairo.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "core/Geometry.h"
#include "core/Paint.h"

namespace DrovanelUI {

// Space for blurring, grown as needed and kept.
struct BlurScratch {
  std::vector<std::uint8_t> image;
  std::vector<std::uint8_t> transposed;
  std::vector<std::uint32_t> sums;
};

// Blurs an A8 image in place.
void blurAlpha(std::uint8_t* data, int width, int height, int stride, double sigma,
               BlurScratch& scratch);

// The three box widths (and the left reach of each) that approximate a
// Gaussian of sigma.
struct BoxPass {
  int size = 0;
  int left = 0;  // pixels taken before the output pixel; size - 1 - left after it
};
void boxPasses(double sigma, BoxPass out[3]);

class ShadowPainter {
 public:
  // Paints into target the shadow of what drawCaster(maskContext) draws. The
  // mask context has the target's user space; deviceBounds (in the target's
  // device space) must hold everything drawCaster draws. radius and offset
  // are in user units, scaled by the target's transformation.
  template <typename DrawCaster>
  void paint(cairo_t* target, const Rect& deviceBounds, double radius, Point offset, Rgba color,
             DrawCaster&& drawCaster) {
    Mask m = beginMask(target, deviceBounds, radius);
    if (!m.context) return;
    drawCaster(m.context);
    finishMask(target, m, offset, color);
  }

 private:
  struct Mask {
    cairo_t* context = nullptr;
    cairo_surface_t* surface = nullptr;
    std::vector<std::uint8_t>* pixels = nullptr;
    int x = 0, y = 0, width = 0, height = 0, stride = 0;
    double sigma = 0;
    double scale = 1;
  };
  Mask beginMask(cairo_t* target, const Rect& deviceBounds, double radius);
  void finishMask(cairo_t* target, Mask& m, Point offset, Rgba color);

  std::deque<std::vector<std::uint8_t>> masks_;  // one per nesting level
  BlurScratch blur_;
  std::size_t depth_ = 0;
};

// The device-space box of a user-space rectangle.
Rect deviceBox(cairo_t* cr, const Rect& user);

}  // namespace DrovanelUI
