/*
 * Draws shadows by rendering content into an 8-bit alpha mask, blurring it and painting it in the
 * shadow's colour. beginMask picks the device area and hands out a context, the content is drawn
 * there, and finishMask blurs, paints and releases it. Masks nest, with depth_ choosing a buffer
 * for each level, so they must be finished in reverse order. Three box passes along each axis
 * stand in for a Gaussian blur. Buffers are kept and reused between shadows.
 */
#include "render/Shadow.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace DrovanelUI {

namespace {

// Bounds on what a shadow may ask for, in device pixels and points.
constexpr double maxSigma = 256;
constexpr double maxMaskSide = 16384;
// Applied to offsets in finishMask and to the area kept in beginMask; both must use the same
// limit, or a far offset could show a cut edge.
constexpr double maxShadowOffset = 4096;

// Division by the box size as a multiplication: (sum * reciprocal + half) >> 16.
constexpr int reciprocalShift = 16;

// Rounded to the nearest: size 3 gives 21845. A sum of 3 × 255 = 765 then averages back to 255.
std::uint32_t reciprocal(int size) {
  return std::uint32_t(((1u << reciprocalShift) + std::uint32_t(size) / 2) / std::uint32_t(size));
}

std::uint8_t average(std::uint32_t sum, std::uint32_t inv) {
  return std::uint8_t((sum * inv + (1u << (reciprocalShift - 1))) >> reciprocalShift);
}

// dst (height wide, width tall) = src (width wide, height tall) transposed,
// in tiles that stay in the cache.
void transpose(const std::uint8_t* src, int width, int height, int srcStride, std::uint8_t* dst,
               int dstStride) {
  constexpr int tile = 32;
  for (int y0 = 0; y0 < height; y0 += tile) {
    const int y1 = std::min(height, y0 + tile);
    for (int x0 = 0; x0 < width; x0 += tile) {
      const int x1 = std::min(width, x0 + tile);
      for (int y = y0; y < y1; ++y) {
        // Rows and columns swap places, so each side uses its own stride.
        for (int x = x0; x < x1; ++x) dst[x * dstStride + y] = src[y * srcStride + x];
      }
    }
  }
}

// One box pass down each column, src to dst, a row at a time.
void boxColumns(const std::uint8_t* src, std::uint8_t* dst, int width, int height, int stride,
                const BoxPass& box, std::uint32_t* sums) {
  // The window for row y runs from y - left to y + below. Size 5 with left 2 gives two rows on
  // either side; size 4 with left 2 gives two above and one below.
  const int below = box.size - 1 - box.left;
  const std::uint32_t inv = reciprocal(box.size);
  for (int x = 0; x < width; ++x) sums[x] = 0;
  // Starts with the window of row 0. Rows outside the image count as zero, but the sum is still
  // divided by the full size, so coverage fades towards the edges.
  for (int k = 0; k <= below && k < height; ++k) {
    const std::uint8_t* row = src + k * stride;
    for (int x = 0; x < width; ++x) sums[x] += row[x];
  }
  for (int y = 0; y < height; ++y) {
    std::uint8_t* out = dst + y * stride;
    // After row y is written, the sums move on to the window of y + 1. The dropped row is read
    // again from src after dst has been written there, so the two must not be the same buffer.
    const int add = y + below + 1;
    const int drop = y - box.left;
    if (add < height && drop >= 0) {
      const std::uint8_t* in = src + add * stride;
      const std::uint8_t* off = src + drop * stride;
      for (int x = 0; x < width; ++x) {
        out[x] = average(sums[x], inv);
        // The difference may wrap below zero, but unsigned arithmetic brings the sum back to the
        // right value.
        sums[x] += std::uint32_t(in[x]) - std::uint32_t(off[x]);
      }
      continue;
    }
    for (int x = 0; x < width; ++x) out[x] = average(sums[x], inv);
    if (add < height) {
      const std::uint8_t* row = src + add * stride;
      for (int x = 0; x < width; ++x) sums[x] += row[x];
    }
    if (drop >= 0) {
      const std::uint8_t* row = src + drop * stride;
      for (int x = 0; x < width; ++x) sums[x] -= row[x];
    }
  }
}

}  // namespace

void boxPasses(double sigma, BoxPass out[3]) {
  const int d = int(std::floor(sigma * 3 * std::sqrt(2 * M_PI) / 4 + 0.5));
  // Below a sigma of about 0.8 the boxes have size 1, which blurAlpha takes as nothing to do.
  if (d < 2) {
    for (int k = 0; k < 3; ++k) out[k] = {1, 0};
    return;
  }
  if (d % 2 == 1) {
    for (int k = 0; k < 3; ++k) out[k] = {d, d / 2};
    return;
  }
  // An even box cannot be centred, so the first two lean opposite ways and cancel out, and the
  // third is odd. Sigma 2 gives sizes 4, 4 and 5 with left 2, 1 and 2.
  out[0] = {d, d / 2};
  out[1] = {d, d / 2 - 1};
  out[2] = {d + 1, d / 2};
}

void blurAlpha(std::uint8_t* data, int width, int height, int stride, double sigma,
               BlurScratch& scratch) {
  BoxPass passes[3];
  boxPasses(sigma, passes);
  if (passes[0].size <= 1 || width <= 0 || height <= 0) return;
  // Column passes run a row at a time, which vectorises; rows are blurred as
  // the columns of the transposed image.
  const int tStride = (height + 15) & ~15;
  const std::size_t bytes = std::size_t(stride) * std::size_t(height);
  const std::size_t tBytes = std::size_t(tStride) * std::size_t(width);
  if (scratch.image.size() < bytes) scratch.image.resize(bytes);
  // Holds two transposed images side by side, t and u. The scratch buffers only grow, so repeated
  // shadows of similar size allocate nothing.
  if (scratch.transposed.size() < 2 * tBytes) scratch.transposed.resize(2 * tBytes);
  const std::size_t sums = std::size_t(std::max(width, height));
  if (scratch.sums.size() < sums) scratch.sums.resize(sums);
  std::uint8_t* a = data;
  std::uint8_t* b = scratch.image.data();
  std::uint8_t* t = scratch.transposed.data();
  std::uint8_t* u = t + tBytes;
  std::uint32_t* sum = scratch.sums.data();
  // Three passes end in the other buffer, so the result is in b here and in u after the second
  // set. The last transpose brings it back to data.
  boxColumns(a, b, width, height, stride, passes[0], sum);
  boxColumns(b, a, width, height, stride, passes[1], sum);
  boxColumns(a, b, width, height, stride, passes[2], sum);
  transpose(b, width, height, stride, t, tStride);
  boxColumns(t, u, height, width, tStride, passes[0], sum);
  boxColumns(u, t, height, width, tStride, passes[1], sum);
  boxColumns(t, u, height, width, tStride, passes[2], sum);
  transpose(u, height, width, tStride, a, stride);
}

// All four corners are mapped because a rotation can make any of them the outermost: a 10 × 10
// square turned by 45 degrees needs a box about 14.1 wide.
Rect deviceBox(cairo_t* cr, const Rect& r) {
  double xs[4] = {r.minX(), r.maxX(), r.minX(), r.maxX()};
  double ys[4] = {r.minY(), r.minY(), r.maxY(), r.maxY()};
  double x0 = infinity, y0 = infinity, x1 = -infinity, y1 = -infinity;
  for (int k = 0; k < 4; ++k) {
    cairo_user_to_device(cr, &xs[k], &ys[k]);
    x0 = std::min(x0, xs[k]);
    y0 = std::min(y0, ys[k]);
    x1 = std::max(x1, xs[k]);
    y1 = std::max(y1, ys[k]);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

ShadowPainter::Mask ShadowPainter::beginMask(cairo_t* target, const Rect& deviceBounds,
                                             double radius) {
  Mask m;
  cairo_matrix_t ctm;
  cairo_get_matrix(target, &ctm);
  // Length of the user x axis in device pixels, unaffected by rotation. It scales both the blur
  // and the offset.
  m.scale = std::hypot(ctm.xx, ctm.yx);
  m.sigma = radius > 0 ? std::min(radius / 2 * m.scale, maxSigma) : 0;
  // With radius 8 at scale 2, sigma is 8 and the pad 25.
  const double pad = std::ceil(3 * m.sigma) + 1;
  // Only what can reach the visible area: the clip grown by the blur.
  double cx0, cy0, cx1, cy1;
  cairo_clip_extents(target, &cx0, &cy0, &cx1, &cy1);
  const Rect clip = deviceBox(target, {cx0, cy0, cx1 - cx0, cy1 - cy0});
  // Content outside the clip can still throw its shadow into it, so the clip grows by the blur and
  // the largest offset before the bounds are cut to it.
  const double reach = pad + maxShadowOffset * m.scale;
  const double x0 = std::max(deviceBounds.minX(), clip.minX() - reach) - pad;
  const double y0 = std::max(deviceBounds.minY(), clip.minY() - reach) - pad;
  const double x1 = std::min(deviceBounds.maxX(), clip.maxX() + reach) + pad;
  const double y1 = std::min(deviceBounds.maxY(), clip.maxY() + reach) + pad;
  // Must come before the conversions to int, which are undefined for such values. The empty
  // returns take no buffer and leave depth_ alone, so an empty mask must not go to finishMask.
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) {
    return {};
  }
  if (x1 <= x0 || y1 <= y0 || x1 - x0 > maxMaskSide || y1 - y0 > maxMaskSide) return {};
  m.x = int(std::floor(x0));
  m.y = int(std::floor(y0));
  m.width = int(std::ceil(x1)) - m.x;
  m.height = int(std::ceil(y1)) - m.y;
  m.stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, m.width);
  while (masks_.size() <= depth_) masks_.emplace_back();
  // The pointer is held while inner masks may add to masks_, so that container must keep its
  // elements in place as it grows.
  m.pixels = &masks_[depth_];
  ++depth_;
  const std::size_t bytes = std::size_t(m.stride) * std::size_t(m.height);
  if (m.pixels->size() < bytes) m.pixels->resize(bytes);
  // The buffer may still hold an earlier shadow, so the part in use is cleared.
  std::memset(m.pixels->data(), 0, bytes);
  m.surface = cairo_image_surface_create_for_data(m.pixels->data(), CAIRO_FORMAT_A8, m.width,
                                                  m.height, m.stride);
  m.context = cairo_create(m.surface);
  // The translation is applied last to each point: content drawn in user coordinates goes through
  // the target's transform, then shifts so the mask's corner is at pixel 0.
  cairo_translate(m.context, -m.x, -m.y);
  cairo_transform(m.context, &ctm);
  return m;
}

void ShadowPainter::finishMask(cairo_t* target, Mask& m, Point offset, Rgba color) {
  // An offset that is infinite or not a number becomes 0.
  const auto clampOffset = [](double v) {
    return std::isfinite(v) ? std::clamp(v, -maxShadowOffset, maxShadowOffset) : 0.0;
  };
  offset = {clampOffset(offset.x), clampOffset(offset.y)};
  cairo_destroy(m.context);
  // Cairo must finish its drawing before the pixels are changed directly, and be told of the
  // change afterwards.
  cairo_surface_flush(m.surface);
  blurAlpha(m.pixels->data(), m.width, m.height, m.stride, m.sigma, blur_);
  cairo_surface_mark_dirty(m.surface);
  cairo_save(target);
  // Mask pixels are already device pixels. Dropping the transform also keeps the offset on the
  // device axes, so it is scaled but not rotated.
  cairo_identity_matrix(target);
  cairo_set_source_rgba(target, color.red, color.green, color.blue, color.alpha);
  cairo_mask_surface(target, m.surface, m.x + offset.x * m.scale, m.y + offset.y * m.scale);
  cairo_restore(target);
  cairo_surface_destroy(m.surface);
  // Frees this level's buffer for the next mask, so the surface using it must be gone by now.
  --depth_;
}

}  // namespace DrovanelUI
