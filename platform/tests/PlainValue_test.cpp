/*
 * Checks that a typed read from a PlainMap converts nothing: neither 1.0 nor the string "true"
 * reads as a bool, and a missing key gives nullopt too.
 */
#include "PlainValue.h"

#include <gtest/gtest.h>

namespace DrovanelPlatform {
namespace {

TEST(PlainValue, TypedReadsIgnoreOtherKinds) {
  const PlainMap map{{"b", true}, {"n", 1.0}, {"s", std::string("true")}};
  EXPECT_EQ(boolValue(map, "b"), true);
  EXPECT_EQ(boolValue(map, "n"), std::nullopt);
  EXPECT_EQ(boolValue(map, "s"), std::nullopt);
  EXPECT_EQ(numberValue(map, "n"), 1.0);
  EXPECT_EQ(numberValue(map, "b"), std::nullopt);
  EXPECT_EQ(stringValue(map, "s"), "true");
  EXPECT_EQ(stringValue(map, "missing"), std::nullopt);
}

}  // namespace
}  // namespace DrovanelPlatform
