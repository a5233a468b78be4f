/*
 * Checks that bitmaps refuse unusable sizes, give back straight colours from premultiplied
 * storage, and survive being written to and read from PNG.
 */
#include "render/Bitmap.h"

#include <gtest/gtest.h>

#include "drovanel/testing/temp_dir.h"
#include "testing/Harness.h"

namespace DrovanelUI {
namespace {

TEST(Bitmap, ImpossibleSizesMakeNoBitmap) {
  EXPECT_FALSE(Bitmap::create(BitmapFormat::argb, 0, 10));
  EXPECT_FALSE(Bitmap::create(BitmapFormat::a8, 10, -1));
  EXPECT_FALSE(Bitmap::create(BitmapFormat::argb, 100000, 10));
  EXPECT_TRUE(Bitmap::create(BitmapFormat::a8, 3, 3));
}

TEST(Bitmap, PixelsAreReadUnpremultiplied) {
  const Bitmap b = solidBitmap(4, 3, Rgba::hex(0x3D5AFE, 0.4));
  const Pixel p = b.pixel(1, 1);
  EXPECT_EQ(p.alpha, 102);
  // Premultiplied storage rounds: 0x3D is 61, stored at alpha 102 as 24, and 24 * 255 / 102 gives
  // back 60.
  EXPECT_NEAR(p.red, 0x3D, 2);
  EXPECT_NEAR(p.green, 0x5A, 2);
  EXPECT_NEAR(p.blue, 0xFE, 2);
  EXPECT_EQ(b.pixel(4, 0), Pixel{});  // outside
  EXPECT_EQ(b.pixel(-1, 0), Pixel{});
}

TEST(Bitmap, PNGRoundTrip) {
  drovanel_testing::TempDir dir;
  const Bitmap b = solidBitmap(5, 2, Rgba::hex(0x15181F, 0.5));
  ASSERT_TRUE(b.writePNG(dir / "a.png"));
  const std::vector<std::uint8_t> bytes = b.encodePNG();
  // The file and the in-memory encoding must agree byte for byte.
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), drovanel_testing::read_file(dir / "a.png"));
  const std::optional<Bitmap> back = Bitmap::readPNG(dir / "a.png");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width(), 5);
  // The last column of the last row, which a wrong stride or swapped axes would miss.
  EXPECT_EQ(back->pixel(4, 1), b.pixel(4, 1));
  // Not a PNG, or no file: no bitmap.
  drovanel_testing::write_file(dir / "b.png", "not a png");
  EXPECT_FALSE(Bitmap::readPNG(dir / "b.png"));
  EXPECT_FALSE(Bitmap::readPNG(dir / "missing.png"));
  EXPECT_FALSE(b.writePNG(dir / "no/such/folder.png"));
}

}  // namespace
}  // namespace DrovanelUI
