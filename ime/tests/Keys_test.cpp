/*
 * Pins down the key table, the code point each key gives under Shift and Caps Lock, and which key
 * codes count as navigation. The typing keys are compared with the kit's own table, so a change to
 * either one shows up here.
 */
#include "Keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "KeyMap.h"

namespace DrovanelIME {
namespace {

TEST(Keys, TheTableHoldsTheTypingKeysAndTheKeypadOnly) {
  std::set<std::uint16_t> codes;
  for (const Keys::KeyChars& k : Keys::table()) codes.insert(k.keyCode);
  EXPECT_TRUE(std::is_sorted(Keys::table().begin(), Keys::table().end(),
                             [](auto& a, auto& b) { return a.keyCode < b.keyCode; }));
  EXPECT_EQ(codes.size(), 63u);
  for (std::uint16_t outside : {10, 36, 48, 49, 51, 53, 57, 54, 76, 79, 104, 123, 66, 90}) {
    EXPECT_FALSE(codes.contains(outside)) << outside;
  }
  // The typing keys are the kit's US table; the keypad is this table's own.
  for (const DrovanelKit::KeyMap::KeyChars& k : DrovanelKit::KeyMap::table) {
    // The second argument is Shift, the third Caps Lock.
    EXPECT_EQ(Keys::codepoint(k.keyCode, false, false), k.unshifted) << k.keyCode;
    EXPECT_EQ(Keys::codepoint(k.keyCode, true, false), k.shifted) << k.keyCode;
  }
}

TEST(Keys, CapsLockUpperCasesLettersOnlyAndTheKeypadIgnoresShift) {
  struct Case {
    std::uint16_t code;
    bool shift, caps;
    std::optional<std::uint32_t> cp;
  };
  // On a letter the two modifiers cancel out: code 0 gives A with either and a with both. Code 18
  // stays 1 under Caps Lock and needs Shift for the exclamation mark. Keys without a character
  // give nullopt.
  const Case cases[] = {
      {0, false, true, U'A'},           {0, true, true, U'a'},
      {0, true, false, U'A'},           {18, false, true, U'1'},
      {18, true, true, U'!'},           {39, true, false, U'"'},
      {50, true, false, U'~'},          {83, true, false, U'1'},
      {65, true, true, U'.'},           {92, false, false, U'9'},
      {67, true, false, U'*'},          {36, false, false, std::nullopt},
      {49, false, false, std::nullopt}, {122, false, false, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Keys::codepoint(c.code, c.shift, c.caps), c.cp) << c.code << c.shift << c.caps;
  }
}

TEST(Keys, NavigationIsTheArrowsPageKeysDeleteAndEscape) {
  for (std::uint16_t code : {123, 124, 125, 126, 115, 119, 116, 121, 117, 53}) {
    EXPECT_TRUE(Keys::isNavigation(code)) << code;
  }
  // 122 sits between 121 and 123, which both count, so a simple range test would be wrong.
  for (std::uint16_t code : {51, 49, 36, 0, 122}) EXPECT_FALSE(Keys::isNavigation(code)) << code;
}

}  // namespace
}  // namespace DrovanelIME
