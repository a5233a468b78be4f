/*
 * Tests text measuring and font lookup by relations between results, such as wider, equal or
 * double, instead of fixed sizes. The tests share one engine over the vendored fonts, except those
 * on registering and on missing faces, which build engines of their own because they need other
 * sets of fonts. A measurement without a width offer gives the natural size, against which
 * narrower and wider offers are judged.
 */
#include "render/Text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testing/Harness.h"

namespace DrovanelUI {
namespace {

TextStyle style(double size, FontWeight w = FontWeight::regular) {
  TextStyle s;
  s.family = "Pretendard";
  s.weight = w;
  s.size = size;
  return s;
}

// With the default minimumScale of 1 the text may not shrink, so an offer that is too narrow has
// to cut it.
TextStyle oneLine(double size, double minimumScale = 1) {
  TextStyle s = style(size);
  s.lineLimit = 1;
  s.minimumScaleFactor = minimumScale;
  return s;
}

const std::string sentence = "치는 대로 한/영을 맞춰요 Caps Lock";

TEST(TextEngine, OneLineIsCutWithAnEllipsisWithinTheOffer) {
  TextEngine& text = testTextEngine();
  const TextMetrics natural = text.measure(sentence, oneLine(15), std::nullopt);
  EXPECT_FALSE(natural.truncated);
  for (double w : {30.0, 80.0, 150.0}) {
    const TextMetrics m = text.measure(sentence, oneLine(15), w);
    EXPECT_TRUE(m.truncated) << w;
    EXPECT_LE(m.size.width, w);
    EXPECT_GT(m.size.width, 0);
    EXPECT_EQ(m.size.height, natural.size.height);
  }
  // One unit of slack keeps rounding from forcing a cut; the spare room must not widen the result.
  const TextMetrics roomy = text.measure(sentence, oneLine(15), natural.size.width + 1);
  EXPECT_FALSE(roomy.truncated);
  EXPECT_EQ(roomy.size.width, natural.size.width);
}

TEST(TextEngine, WrappedTextStopsAtItsLineLimit) {
  TextEngine& text = testTextEngine();
  const std::string words = sentence + " " + sentence + " " + sentence;
  const double line = text.measure(words, oneLine(13), std::nullopt).size.height;
  TextStyle wrap = style(13);
  const TextMetrics free = text.measure(words, wrap, 90);
  // More than 3.5 lines means at least four, so the limit of 2 below is sure to cut.
  EXPECT_GT(free.size.height, 3.5 * line);
  EXPECT_FALSE(free.truncated);
  wrap.lineLimit = 2;
  const TextMetrics two = text.measure(words, wrap, 90);
  EXPECT_NEAR(two.size.height, 2 * line, 0.5);
  EXPECT_LE(two.size.width, 90);
  EXPECT_TRUE(two.truncated);
}

TEST(TextEngine, MinimumScaleShrinksFirstThenCuts) {
  TextEngine& text = testTextEngine();
  const double natural = text.measure(sentence, oneLine(54), std::nullopt).size.width;
  struct Case {
    double offer;  // fraction of the natural width
    double scale;
    bool truncated;
  };
  // An offer of 1.2 must not enlarge the text, 0.75 and 0.55 are met by shrinking alone, and 0.3
  // lies under the floor of 0.5, so the scale stops there and the rest is cut.
  for (const Case c : {Case{1.2, 1, false}, Case{0.75, 0.75, false}, Case{0.55, 0.55, false},
                       Case{0.3, 0.5, true}}) {
    const double w = natural * c.offer;
    const TextMetrics m = text.measure(sentence, oneLine(54, 0.5), w);
    EXPECT_NEAR(m.scale, c.scale, 0.01) << c.offer;
    EXPECT_EQ(m.truncated, c.truncated) << c.offer;
    EXPECT_LE(m.size.width, w + 1e-9) << c.offer;
  }
}

TEST(TextEngine, EachWeightResolvesToItsOwnFace) {
  TextEngine& text = testTextEngine();
  struct Case {
    FontWeight weight;
    const char* file;
  };
  for (const Case c : {Case{FontWeight::regular, "Pretendard-Regular.otf"},
                       Case{FontWeight::medium, "Pretendard-Medium.otf"},
                       Case{FontWeight::semibold, "Pretendard-SemiBold.otf"},
                       Case{FontWeight::bold, "Pretendard-Bold.otf"},
                       Case{FontWeight::black, "Pretendard-Black.otf"}}) {
    // Just the file name is compared, as the directory depends on the build.
    EXPECT_EQ(std::filesystem::path(text.faceFile("Pretendard", c.weight)).filename(), c.file);
  }
  // Heavier faces set the same text wider.
  const double regular = text.measure(sentence, style(15), std::nullopt).size.width;
  const double black =
      text.measure(sentence, style(15, FontWeight::black), std::nullopt).size.width;
  EXPECT_GT(black, regular);
}

TEST(TextEngine, RegisteredFontsJoinTheProcessConfiguration) {
  TextEngine process(FontSource::process);
  EXPECT_EQ(process.registerFonts(vendoredFontFiles()), int(vendoredFontFiles().size()));
  EXPECT_EQ(std::filesystem::path(process.faceFile("Pretendard", FontWeight::black)).filename(),
            "Pretendard-Black.otf");
  // A second engine over the process configuration sees them too.
  TextEngine other(FontSource::process);
  EXPECT_EQ(std::filesystem::path(other.faceFile("Pretendard", FontWeight::semibold)).filename(),
            "Pretendard-SemiBold.otf");
}

TEST(TextEngine, AMissingFaceFallsBackWithoutError) {
  // A family that is not there: the configuration's only family stands in.
  TextEngine& text = testTextEngine();
  TextStyle s = style(14);
  s.family = "NoSuchFamily";
  EXPECT_NE(text.faceFile("NoSuchFamily", FontWeight::medium), "");
  EXPECT_GT(text.measure("한/영 키", s, std::nullopt).size.width, 0);

  // A weight that is not there: the nearest face stands in.
  TextEngine regularOnly(FontSource::isolated);
  const std::string dir = std::filesystem::path(vendoredFontFiles().front()).parent_path();
  // The result counts the files taken in: the missing one is passed over and does not spoil the
  // good one.
  EXPECT_EQ(regularOnly.registerFonts({dir + "/Pretendard-Regular.otf", dir + "/missing.otf"}), 1);
  EXPECT_EQ(std::filesystem::path(regularOnly.faceFile("Pretendard", FontWeight::black)).filename(),
            "Pretendard-Regular.otf");
  EXPECT_GT(regularOnly.measure("가", style(14, FontWeight::black), std::nullopt).size.width, 0);

  // No fonts at all: measuring still answers.
  TextEngine empty(FontSource::isolated);
  // Without fonts the width may be 0; the point is that the call returns.
  EXPECT_GE(empty.measure("가", style(14), std::nullopt).size.width, 0);
}

TEST(TextEngine, MalformedBytesShowAsReplacementCharacters) {
  TextEngine& text = testTextEngine();
  const auto width = [&](std::string_view s) {
    return text.measure(s, style(14), std::nullopt).size.width;
  };
  // EF BF BD is U+FFFD in UTF-8. The literal is split because a hex escape takes in all hex digits
  // that follow, so the b would become part of the escape.
  const double replaced = width(
      "a\xEF\xBF\xBD"
      "b\xEF\xBF\xBD");
  // Rules out replacements of no width, which would let the comparisons below pass for dropped
  // bytes.
  EXPECT_GT(replaced, width("ab"));
  EXPECT_EQ(width("a\xFF"
                  "b\xC3"),
            replaced);  // a stray byte, a cut sequence
  // The length is given because a plain C string would end at the first NUL; each NUL counts as
  // one replacement.
  EXPECT_EQ(width(std::string_view("a\0b\0", 4)), replaced);
}

TEST(TextEngine, TabularDigitsHaveOneWidth) {
  TextEngine& text = testTextEngine();
  TextStyle proportional = style(19, FontWeight::bold);
  TextStyle tabular = proportional;
  tabular.tabularDigits = true;
  const auto width = [&](const char* s, const TextStyle& st) {
    return text.measure(s, st, std::nullopt).size.width;
  };
  // If proportional digits were equally wide, the tabular check would prove nothing.
  EXPECT_NE(width("1111", proportional), width("0000", proportional));
  EXPECT_NEAR(width("1111", tabular), width("0000", tabular), 1e-9);
}

TEST(TextEngine, SizesAreAbsoluteAndFractional) {
  TextEngine& text = testTextEngine();
  const TextMetrics a = text.measure("MiniSegment", style(12.5), std::nullopt);
  const TextMetrics b = text.measure("MiniSegment", style(25), std::nullopt);
  // Catches sizes rounded to whole numbers: 12.5 taken as 13 would double to 26 against 25, which
  // is 4 % too wide.
  EXPECT_NEAR(b.size.width, 2 * a.size.width, 0.02);
  EXPECT_GT(a.firstBaseline, 0);
  EXPECT_LT(a.firstBaseline, a.size.height);
}

}  // namespace
}  // namespace DrovanelUI
