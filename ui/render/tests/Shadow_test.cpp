/*
 * Checks shadows at two levels: the box passes and the alpha blur on plain numbers and bytes, then
 * shadows of whole views rendered to a bitmap and read back pixel by pixel. The view tests rely on
 * the view being centred in the image and on a blur radius r meaning a sigma of r / 2. A shadow
 * therefore ends within 1.5 r of its shape, moved by its offset.
 */
#include "render/Shadow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "testing/Harness.h"

namespace DrovanelUI {
namespace {

TEST(Shadow, BoxPassesReachLessThanThreeSigma) {
  for (double sigma : {0.5, 1.0, 1.5, 2.0, 3.0, 4.0, 5.0, 6.25, 9.0, 12.0, 35.0}) {
    BoxPass p[3];
    boxPasses(sigma, p);
    int left = 0, right = 0;
    double variance = 0;
    for (const BoxPass& b : p) {
      left += b.left;
      right += b.size - 1 - b.left;
      // A box of n equal cells has variance (n * n - 1) / 12, and variances add when blurs follow
      // one another: sizes 3, 3, 3 give 2, a deviation of 1.41.
      variance += (double(b.size) * b.size - 1) / 12;
    }
    EXPECT_LE(left, 3 * sigma) << sigma;
    EXPECT_LE(right, 3 * sigma) << sigma;
    if (sigma >= 2) {
      EXPECT_NEAR(std::sqrt(variance), sigma, 0.2 * sigma) << sigma;
    }
  }
}

TEST(Shadow, BlurSpreadsAnImpulseSymmetricallyAndKeepsItsMass) {
  const int w = 41, h = 41;
  // Even a spread of 9 cells from the block stops at 10 and 30, so no mass runs off the image.
  std::vector<std::uint8_t> img(w * h, 0);
  // A 3 x 3 block, so rounding does not eat the mass.
  for (int y = 19; y <= 21; ++y) {
    for (int x = 19; x <= 21; ++x) img[y * w + x] = 255;
  }
  BlurScratch scratch;
  blurAlpha(img.data(), w, h, w, 3, scratch);
  const int mass = std::accumulate(img.begin(), img.end(), 0);
  EXPECT_NEAR(mass, 9 * 255, 9 * 255 * 0.1);
  for (int d = 1; d < 10; ++d) {
    EXPECT_EQ(img[20 * w + 20 - d], img[20 * w + 20 + d]) << d;
    EXPECT_EQ(img[(20 - d) * w + 20], img[(20 + d) * w + 20]) << d;
    EXPECT_GE(img[20 * w + 20 + d - 1], img[20 * w + 20 + d]) << d;
  }
}

TEST(Shadow, BlurredSquareFallsMonotonicallyAndEndsWithinThreeSigma) {
  const double radius = 12;  // sigma 6
  const View v = fill(Shape::rectangle(), Color::black())
                     .frame(40.0, 40.0)
                     .shadow(Color::rgb(0x1B2550, 0.5), radius);
  for (double scale : {1.0, 2.0}) {
    const Bitmap b = renderImage(v, {120, 120}, Appearance::light, scale);
    const int edge = int(80 * scale);  // the square spans 40 to 80
    const int y = int(60 * scale);
    const int beyond = int(std::ceil(3 * radius / 2 * scale));
    EXPECT_GT(b.pixel(edge, y).alpha, 0) << scale;
    // Starts one past the first pixel outside, so the opaque square itself is not compared.
    for (int x = edge + 1; x < edge + beyond + 4; ++x) {
      EXPECT_LE(b.pixel(x, y).alpha, b.pixel(x - 1, y).alpha) << scale << " at " << x;
    }
    for (int x = edge + beyond; x < b.width(); ++x) EXPECT_EQ(b.pixel(x, y).alpha, 0) << x;
    const Pixel near = b.pixel(edge + 1, y);
    // The shadow's colour, up to the rounding of premultiplied alpha.
    EXPECT_NEAR(near.red, 0x1B, 3);
    EXPECT_NEAR(near.green, 0x25, 3);
    EXPECT_NEAR(near.blue, 0x50, 3);
    EXPECT_LE(near.alpha, 128);
  }
}

// With no blur the alpha is the colour's own, 0.4 * 255 = 102. Probing at half points keeps clear
// of pixel borders: 30.5 reads row 30 at scale 1 and row 61 at scale 2.
TEST(Shadow, ZeroRadiusCastsASharpLedge) {
  const View chip = fill(Shape::rectangle(), Color::white())
                        .frame(40.0, 20.0)
                        .shadow(Color::rgb(0x000000, 0.4), 0, 0, 1);
  for (double scale : {1.0, 2.0}) {
    const Bitmap b = renderImage(chip, {60, 40}, Appearance::light, scale);
    // The chip spans y 10 to 30; its ledge is the point below.
    EXPECT_NEAR(probe(b, {30, 30.5}, scale).alpha, 102, 1) << scale;
    EXPECT_EQ(probe(b, {30, 31.5}, scale).alpha, 0) << scale;
    EXPECT_EQ(probe(b, {30, 9.5}, scale).alpha, 0) << scale;
  }
}

TEST(Shadow, OffsetMovesTheShadowAndLayersStack) {
  // A card: a near shadow (1, y 1) inside a far one (18, y 8).
  const View card = fill(Shape::roundedRectangle(22, CornerStyle::continuous), Color::white())
                        .frame(100.0, 60.0)
                        .shadow(Color::rgb(0x1B2550, 0.05), 1, 0, 1)
                        .shadow(Color::rgb(0x1B2550, 0.07), 18, 0, 8);
  const Bitmap b = renderImage(card, {200, 200}, Appearance::light, 1);
  // The card spans y 70 to 130; the far shadow reaches 8 + 27 further down.
  EXPECT_GT(b.pixel(100, 140).alpha, 0);
  EXPECT_EQ(b.pixel(100, 166).alpha, 0);
  // Both rows are 10 from the card, but the far shadow's shape spans 78 to 138, so row 140 is 2
  // past its edge and row 60 is 18 past.
  EXPECT_GT(b.pixel(100, 140).alpha, b.pixel(100, 60).alpha);  // offset downwards
  EXPECT_EQ(b.pixel(100, 100), (Pixel{255, 255, 255, 255}));
  // Without the far layer nothing reaches 10 below the card.
  const View near = fill(Shape::rectangle(), Color::white())
                        .frame(100.0, 60.0)
                        .shadow(Color::rgb(0x1B2550, 0.05), 1, 0, 1);
  // The near shadow goes no further than 1 + 1.5 below 130.
  EXPECT_EQ(renderImage(near, {200, 200}, Appearance::light, 1).pixel(100, 140).alpha, 0);
}

}  // namespace
}  // namespace DrovanelUI
