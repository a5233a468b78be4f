#include "KeyMap.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace DrovanelKit {
namespace {

TEST(KeyMap, CodepointTable) {
  struct Case {
    std::uint16_t code;
    bool shift;
    bool caps;
    std::optional<std::uint32_t> want;
  };
  const Case cases[] = {
      {0, false, false, 'a'},  {0, true, false, 'A'},     {0, false, true, 'A'},
      {0, true, true, 'a'},    {18, false, true, '1'},    {18, true, false, '!'},
      {18, true, true, '!'},   {39, false, false, '\''},  {39, true, false, '"'},
      {42, true, false, '|'},  {50, false, false, '`'},   {50, true, true, '~'},
      {36, true, false, 10},   {76, false, false, 10},    {48, true, false, 9},
      {49, true, true, 32},    {51, true, false, 8},      {10, false, false, {}},
      {123, false, false, {}}, {53, false, false, {}},    {104, false, false, {}},
      {79, false, false, {}},  {65535, false, false, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyMap::codepoint(c.code, c.shift, c.caps), c.want)
        << c.code << " shift " << c.shift << " caps " << c.caps;
  }
}

// Every key of the US ANSI layout once, with its shifted character.
TEST(KeyMap, TableIsTheUsLayout) {
  const std::u32string plain = U"`1234567890-=qwertyuiop[]\\asdfghjkl;'zxcvbnm,./";
  const std::u32string shift = U"~!@#$%^&*()_+QWERTYUIOP{}|ASDFGHJKL:\"ZXCVBNM<>?";
  ASSERT_EQ(KeyMap::table.size(), plain.size());
  std::set<char32_t> seen;
  for (const KeyMap::KeyChars& k : KeyMap::table) {
    std::size_t at = plain.find(k.unshifted);
    ASSERT_NE(at, std::u32string::npos) << k.keyCode;
    EXPECT_EQ(k.shifted, shift[at]) << k.keyCode;
    EXPECT_TRUE(seen.insert(k.unshifted).second) << k.keyCode;
    EXPECT_LE(k.keyCode, 50) << k.keyCode;
  }
  EXPECT_EQ(&KeyMap::codepointTable, &KeyMap::table);
  for (std::uint16_t code : {10, 36, 48, 49, 51}) {
    for (const KeyMap::KeyChars& k : KeyMap::table) EXPECT_NE(k.keyCode, code);
  }
  // Spot checks of the codes against the layout.
  EXPECT_EQ(KeyMap::codepoint(12, false, false), U'q');
  EXPECT_EQ(KeyMap::codepoint(22, false, false), U'6');
  EXPECT_EQ(KeyMap::codepoint(23, false, false), U'5');
  EXPECT_EQ(KeyMap::codepoint(47, true, false), U'>');
}

TEST(KeyMap, Navigation) {
  for (std::uint16_t code : {123, 124, 125, 126, 115, 119, 116, 121, 117, 53}) {
    EXPECT_TRUE(KeyMap::isNavigation(code)) << code;
  }
  for (std::uint16_t code : {0, 51, 49, 36, 122, 127})
    EXPECT_FALSE(KeyMap::isNavigation(code)) << code;
}

TEST(KeyMap, LanguageKeyTable) {
  struct Case {
    std::uint16_t code;
    bool shift = false, control = false, option = false, command = false;
    bool controlSpace = false, fast = false, routeF18 = false;
    bool want = false;
  };
  const Case cases[] = {
      {.code = 49, .control = true, .controlSpace = true, .want = true},
      {.code = 49, .shift = true, .control = true, .controlSpace = true, .want = false},
      {.code = 49, .control = true, .want = false},
      {.code = 49, .shift = true, .want = false},
      {.code = 49, .shift = true, .fast = true, .want = true},
      {.code = 49, .shift = true, .control = true, .fast = true, .want = false},
      {.code = 49, .controlSpace = true, .fast = true, .want = false},
      {.code = 104, .want = true},
      {.code = 104, .command = true, .want = false},
      {.code = 104, .option = true, .want = false},
      {.code = 104, .shift = true, .want = false},
      {.code = 104, .control = true, .want = false},
      {.code = 102, .want = false},
      {.code = 79, .want = false},
      {.code = 79, .fast = true, .want = true},
      {.code = 79, .shift = true, .fast = true, .want = false},
      {.code = 80, .fast = true, .want = false},
      {.code = 80, .routeF18 = true, .want = false},
      {.code = 80, .fast = true, .routeF18 = true, .want = true},
      {.code = 57, .fast = true, .want = false},
      {.code = 54, .fast = true, .want = false},
      {.code = 49, .control = true, .option = true, .controlSpace = true, .want = false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyMap::isLanguageKey(c.code, c.shift, c.control, c.option, c.command, c.controlSpace,
                                    c.fast, c.routeF18),
              c.want)
        << c.code << " shift " << c.shift << " control " << c.control << " fast " << c.fast;
  }
}

}  // namespace
}  // namespace DrovanelKit
