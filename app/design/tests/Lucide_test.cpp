/*
 * Tests the icon set, the Icon view and the template images made from single glyphs. The first
 * test ties each case's raw value to its UTF-8 text and back, and the later ones rely on that link
 * when they lay out or draw a glyph. Drawing is checked through colour and ink position, and also
 * with an engine that lacks the icon font.
 */
#include "design/Lucide.h"

#include <gtest/gtest.h>

#include <set>

#include "InkBox.h"
#include "render/Text.h"
#include "testing/Harness.h"

namespace Drovanel {
namespace {

using DrovanelUI::Appearance;

// Decodes a three-byte UTF-8 character.
std::uint32_t decode3(const std::string& s) {
  // The caller must make sure of three bytes first. The masks drop the UTF-8 marker bits and also
  // undo sign extension where char is signed: EE 81 AF becomes 0xE000 + 0x40 + 0x2F = 0xE06F.
  return (std::uint32_t(s[0] & 0x0F) << 12) | (std::uint32_t(s[1] & 0x3F) << 6) |
         std::uint32_t(s[2] & 0x3F);
}

TEST(Lucide, EveryCaseRoundTripsThroughItsRawValueAndGlyph) {
  std::set<std::uint32_t> seen;
  for (Lucide l : Lucide::allCases()) {
    EXPECT_EQ(Lucide::fromRawValue(l.rawValue()), l);
    const std::string g = l.glyph();
    ASSERT_EQ(g.size(), 3u);
    // 0xEE leads the code points from U+E000 to U+EFFF, in the private use area. Without the cast
    // a signed char would compare as a negative number.
    EXPECT_EQ(static_cast<unsigned char>(g[0]), 0xEE);
    EXPECT_EQ(decode3(g), l.rawValue());
    seen.insert(l.rawValue());
  }
  // The set folds duplicates, so two cases sharing a raw value would lower this count.
  EXPECT_EQ(seen.size(), 36u);
  EXPECT_EQ(Lucide::fromRawValue(0xE0F5), Lucide::house);
  // Numbers in the same range that belong to no case give no icon.
  EXPECT_EQ(Lucide::fromRawValue(0xE000), std::nullopt);
  EXPECT_EQ(Lucide::fromRawValue(0xE0DE), std::nullopt);
  EXPECT_EQ(Lucide::allCases().front(), Lucide::house);
  EXPECT_EQ(Lucide::allCases().back(), Lucide::trash2);
  EXPECT_EQ(Lucide::chevronRight.glyph(), "\xEE\x81\xAF");
  EXPECT_EQ(std::hash<Lucide>()(Lucide::x), std::hash<std::uint32_t>()(0xE1B2));
}

// The size is that of the glyph, and the frame adds a point on each side: 14 becomes 16, centred
// at (100 - 16) / 2 = 42 with the text at 43.
TEST(Icon, FramesTheGlyphTwoPointsLargerThanItsSize) {
  EXPECT_EQ(DrovanelUI::layoutDump(Icon(Lucide::plus, 14), {100, 100}),
            "Frame (42.00, 42.00, 16.00, 16.00)\n"
            "  Environment (43.00, 43.00, 14.00, 14.00)\n"
            "    Environment (43.00, 43.00, 14.00, 14.00)\n"
            "      Environment (43.00, 43.00, 14.00, 14.00)\n"
            "        Text (43.00, 43.00, 14.00, 14.00) \"\xEE\x84\xBD\"\n");
}

TEST(Icon, DefaultIsATwentyPointGlyphInInk) {
  const Icon icon(Lucide::check);
  EXPECT_EQ(icon.size, 20);
  EXPECT_EQ(icon.color, K3::ink());
  for (Appearance a : {Appearance::light, Appearance::dark}) {
    const DrovanelUI::Bitmap img = DrovanelUI::renderImage(icon, {22, 22}, a, 2);
    DrovanelUI::Pixel darkest;
    for (int y = 0; y < img.height(); ++y) {
      for (int x = 0; x < img.width(); ++x) {
        // The pixel with the most coverage shows the pure text colour; edge pixels are blended and
        // would not match the token.
        if (img.pixel(x, y).alpha > darkest.alpha) darkest = img.pixel(x, y);
      }
    }
    const DrovanelUI::Rgba ink = K3::ink().resolve(a);
    EXPECT_EQ(darkest.alpha, 255);
    EXPECT_NEAR(darkest.red, ink.red * 255, 2);
    EXPECT_NEAR(darkest.blue, ink.blue * 255, 2);
  }
}

TEST(Lucide, ImageIsASquareTemplateWithTheGlyphCentred) {
  for (double side : {16.0, 24.0}) {
    // Side 16 goes through the default argument and 24 through an explicit one, which tests both
    // ways of calling.
    const TemplateImage image = side == 16 ? Lucide::power.image() : Lucide::power.image(side);
    EXPECT_EQ(image.size(), (DrovanelUI::Size{side, side}));
    const std::optional<DrovanelUI::Bitmap> img = image.render(4, &DrovanelUI::testTextEngine());
    ASSERT_TRUE(img);
    EXPECT_EQ(img->format(), DrovanelUI::BitmapFormat::a8);
    EXPECT_EQ(img->width(), int(side * 4));
    const DrovanelUI::Rect box = inkBox(*img, 4);
    // The ink must fill over half the side, so that a tiny or missing glyph cannot pass the
    // centring checks.
    EXPECT_GT(box.width, side / 2);
    EXPECT_NEAR(box.midX(), side / 2, side * 0.05);
    EXPECT_NEAR(box.midY(), side / 2, side * 0.05);
  }
}

TEST(Lucide, ImageWithoutTheIconFontStillDraws) {
  DrovanelUI::TextEngine text(DrovanelUI::FontSource::isolated);
  std::vector<std::string> faces;
  // Registers each bundled font except those with "lucide" in their path. The isolated engine
  // starts without system fonts, so none can supply the glyph instead.
  for (const std::string& f : DrovanelUI::vendoredFontFiles()) {
    if (f.find("lucide") == std::string::npos) faces.push_back(f);
  }
  text.registerFonts(faces);
  const std::optional<DrovanelUI::Bitmap> img = Lucide::house.image().render(2, &text);
  // A missing face, or no engine at all, must still yield an image of the full size; what it shows
  // is left open.
  ASSERT_TRUE(img);
  EXPECT_EQ(img->width(), 32);
  EXPECT_TRUE(Lucide::house.image().render(2, nullptr));
}

}  // namespace
}  // namespace Drovanel
