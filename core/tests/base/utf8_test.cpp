/*
 * Checks the white-space test against a table of code points, and the decoder against what append
 * writes.
 */
#include "drovanel/base/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace utf8 = drovanel_core::base::utf8;

namespace {

TEST(Utf8, WhiteSpaceIsTheUnicodeProperty) {
  // The false rows include near neighbours of true ones: 0x08 and 0x0E around the tab to carriage
  // return range, and 0x200B right after 0x200A.
  const struct {
    char32_t c;
    bool white;
  } cases[] = {
      {U'\t', true},   {U'\n', true},   {U'\v', true},   {U'\f', true},  {U'\r', true},
      {U' ', true},    {0x85, true},    {0xA0, true},    {0x1680, true}, {0x2000, true},
      {0x200A, true},  {0x2028, true},  {0x2029, true},  {0x202F, true}, {0x205F, true},
      {0x3000, true},  {0x08, false},   {0x0E, false},   {U'a', false},  {0x200B, false},
      {0x180E, false}, {0xFEFF, false}, {0x2060, false}, {U'가', false}, {0x10FFFF, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<unsigned>(c.c));
    EXPECT_EQ(utf8::is_white_space(c.c), c.white);
  }
}

TEST(Utf8, DecodesAndEncodesEveryLength) {
  // One code point for each UTF-8 length, from one byte to four.
  for (const char32_t c : {U'A', U'\u00E9', U'\uD55C', U'\U0001F600'}) {
    std::string s;
    utf8::append(s, c);
    std::size_t len = 0;
    EXPECT_EQ(utf8::decode(s, 0, len), c);
    EXPECT_EQ(len, s.size());
  }
  std::size_t len = 0;
  // A lead byte with nothing after it gives the replacement and length 1, so a loop that steps by
  // len still moves on.
  EXPECT_EQ(utf8::decode("\xC3", 0, len), utf8::kReplacement);
  EXPECT_EQ(len, 1u);
}

}  // namespace
