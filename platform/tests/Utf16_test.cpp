/*
 * Checks the conversions between UTF-8 and UTF-16 and the helpers that count scalars, above all
 * where a surrogate pair makes units and scalars differ or has been cut apart.
 */
#include "Utf16.h"

#include <gtest/gtest.h>

namespace DrovanelPlatform::Utf16 {
namespace {

TEST(Utf16, RoundTripsHangulAndAstralScalars) {
  const std::string text = "a안녕😀z";
  const std::u16string units = fromUtf8(text);
  EXPECT_EQ(units, u"a안녕😀z");
  // The emoji takes two units, so five scalars make six units.
  EXPECT_EQ(units.size(), 6u);
  EXPECT_EQ(toUtf8(units), text);
  EXPECT_EQ(scalarCount(units), 5u);
}

TEST(Utf16, LoneSurrogatesBecomeReplacementsAndMalformedBytesToo) {
  const std::u16string lone = {u'a', char16_t(0xDC00), u'b', char16_t(0xD83D)};
  // Each lone half becomes U+FFFD, the bytes EF BF BD. The literal is split because b is a hex
  // digit and would extend the escape before it.
  EXPECT_EQ(toUtf8(lone),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD");
  EXPECT_EQ(scalarCount(lone), 4u);
  EXPECT_EQ(fromUtf8("a\xFF"), u"a\uFFFD");
}

TEST(Utf16, UnitsOfTheLastScalars) {
  struct Case {
    std::u16string text;
    std::size_t n;
    std::optional<std::size_t> units;
  };
  const Case cases[] = {
      {u"안녕", 0, 0u},       {u"안녕", 1, 1u},
      {u"안녕", 2, 2u},       {u"안녕", 3, std::nullopt},
      {u"x😀", 1, 2u},         {u"😀😀", 2, 4u},
      {u"", 1, std::nullopt}, {std::u16string{char16_t(0xDC00)}, 1, 1u},  // a half counts as one
  };
  for (const Case& c : cases) EXPECT_EQ(unitsOfLastScalars(c.text, c.n), c.units) << c.n;
}

TEST(Utf16, DropsTheHalfThatACutLeavesAtTheStart) {
  const std::u16string text = u"😀ab";
  // The cut falls inside the emoji and leaves its low half in front.
  EXPECT_EQ(withoutLeadingHalf(std::u16string_view(text).substr(1)), u"ab");
  EXPECT_EQ(withoutLeadingHalf(text), text);
  EXPECT_EQ(toUtf8(withoutLeadingHalf(std::u16string_view(text).substr(1))), "ab");
}

}  // namespace
}  // namespace DrovanelPlatform::Utf16
