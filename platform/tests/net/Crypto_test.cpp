#include "Crypto.h"

#include <gtest/gtest.h>

#include <set>

#include "fake/SeededRandom.h"

namespace DrovanelPlatform {
namespace {

std::string hex(const Sha256Digest& d) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (std::uint8_t b : d) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

TEST(Crypto, Sha256OfKnownTexts) {
  EXPECT_EQ(hex(sha256("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(hex(sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Crypto, RandomBytesHaveTheLengthAndDiffer) {
  EXPECT_TRUE(randomBytes(0).empty());
  std::set<std::vector<std::uint8_t>> draws;
  for (int i = 0; i < 8; ++i) draws.insert(randomBytes(32));
  EXPECT_EQ(draws.size(), 8u);
  EXPECT_EQ(randomBytes(48).size(), 48u);
}

TEST(Crypto, SeededRandomRepeatsPerSeed) {
  SeededRandom a(7), b(7), c(8);
  std::vector<std::uint8_t> x = randomBytes(a, 16);
  EXPECT_EQ(x, randomBytes(b, 16));
  EXPECT_NE(x, randomBytes(c, 16));
  EXPECT_NE(x, randomBytes(a, 16));
}

}  // namespace
}  // namespace DrovanelPlatform
