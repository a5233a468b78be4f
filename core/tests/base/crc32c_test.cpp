/*
 * Checks the CRC-32C code against fixed values, compares the fast and portable versions on the
 * same bytes, and pins the masked form. The fixed values matter because two versions with the same
 * mistake would still agree.
 */
#include "drovanel/base/crc32c.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace crc = drovanel_core::base::crc32c;

namespace {

// Values wrap modulo 256; first 31 with step -1 gives 31 down to 0.
std::vector<std::uint8_t> filled(std::size_t n, int first, int step) {
  std::vector<std::uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(first + step * int(i));
  return v;
}

std::vector<std::uint8_t> text(const std::string& s) { return {s.begin(), s.end()}; }

TEST(Crc32c, KnownValues) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::uint32_t crc;
  };
  const Case cases[] = {
      {"empty", {}, 0x00000000},
      {"123456789", text("123456789"), 0xE3069283},
      {"32 zeros", filled(32, 0, 0), 0x8A9136AA},
      {"32 0xFF", filled(32, 0xFF, 0), 0x62A8AB43},
      {"0..31", filled(32, 0, 1), 0x46DD794E},
      {"31..0", filled(32, 31, -1), 0x113FDB5C},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(crc::compute(c.bytes), c.crc);
    EXPECT_EQ(crc::compute_portable(c.bytes), c.crc);
  }
}

// The word-at-a-time paths must agree at every alignment and tail length.
TEST(Crc32c, FastPathMatchesPortableAtEveryOffset) {
  // The fixed seed makes a failure repeatable.
  std::mt19937 rng(7);
  std::vector<std::uint8_t> data(1000);
  for (auto& b : data) b = static_cast<std::uint8_t>(rng());
  // Offsets 0 to 8 cover each position within an 8-byte word.
  for (std::size_t off = 0; off < 9; ++off)
    for (std::size_t len = 0; len + off <= 80; ++len) {
      const std::span<const std::uint8_t> s(data.data() + off, len);
      ASSERT_EQ(crc::compute(s), crc::compute_portable(s)) << off << " " << len;
    }
  EXPECT_EQ(crc::compute(data), crc::compute_portable(data));
}

// Masking rotates right by 15 bits, then adds 0xA282EAD8, so 1 becomes 0x20000 and the sum
// 0xA284EAD8.
TEST(Crc32c, Mask) {
  EXPECT_EQ(crc::mask(0), 0xA282EAD8u);
  EXPECT_EQ(crc::mask(0x00008000), 0xA282EAD9u);  // bit 15 rotates to bit 0
  EXPECT_EQ(crc::mask(0x00000001), 0xA284EAD8u);  // bit 0 rotates to bit 17
}

}  // namespace
