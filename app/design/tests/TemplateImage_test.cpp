/*
 * Tests how TemplateImage turns a size and a draw callback into an alpha-only bitmap. An unusable
 * size or scale gives no image at all, while a failed or absent callback gives an image that is
 * clear.
 */
#include "design/TemplateImage.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Drovanel {
namespace {

// Fills the whole image, then reports whether it drew.
TemplateImage filled(Size size, bool succeeds) {
  // succeeds is captured by value because the callback runs in render(), after this function has
  // returned.
  return TemplateImage(
      size, [succeeds](DrovanelUI::Canvas& c, const DrovanelUI::Rect& r, DrovanelUI::TextEngine*) {
        c.addRect(r);
        c.fill(DrovanelUI::Color::black());
        return succeeds;
      });
}

TEST(TemplateImage, RendersAtTheScaleItIsShown) {
  const std::optional<DrovanelUI::Bitmap> img = filled({13.5, 9}, true).render(2, nullptr);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->format(), DrovanelUI::BitmapFormat::a8);
  EXPECT_EQ(img->width(), 27);
  EXPECT_EQ(img->height(), 18);
  // 13.5 × 9 points at scale 2 make 27 × 18 pixels, so this is the last one, and the fill must
  // reach it.
  EXPECT_EQ(img->pixel(26, 17).alpha, 255);
}

TEST(TemplateImage, FailedDrawShowsNothingAndNoSizeGivesNoImage) {
  const std::optional<DrovanelUI::Bitmap> img = filled({4, 4}, false).render(1, nullptr);
  ASSERT_TRUE(img);
  // The callback did fill the canvas before it returned false, so its ink has to be dropped.
  EXPECT_EQ(img->pixel(2, 2).alpha, 0);
  EXPECT_FALSE(filled({0, 4}, true).render(1, nullptr));
  EXPECT_FALSE(filled({4, 4}, true).render(0, nullptr));
  // NaN compares false with everything, so a plain test for scale <= 0 would let it through.
  EXPECT_FALSE(filled({4, 4}, true).render(std::nan(""), nullptr));
  const std::optional<DrovanelUI::Bitmap> undrawn =
      TemplateImage({4, 4}, nullptr).render(1, nullptr);
  ASSERT_TRUE(undrawn);
  EXPECT_EQ(undrawn->pixel(2, 2).alpha, 0);
}

}  // namespace
}  // namespace Drovanel
