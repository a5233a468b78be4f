/*
 * Computes CRC-32C checksums, using the SSE4.2 instruction where the processor has it and lookup
 * tables otherwise. Both paths work on the raw register, and the public functions invert it once
 * before and once after, so the two agree on the same bytes. The tables are built at compile time,
 * so nothing has to be set up before the first call.
 */
#include "drovanel/base/crc32c.h"

#include <array>
#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <nmmintrin.h>

#include "drovanel/base/bytes.h"
#endif

namespace drovanel_core::base::crc32c {
namespace {

constexpr std::uint32_t kPoly = 0x82F63B78u;  // reflected Castagnoli polynomial

// Slicing-by-8 tables: kTables[k][b] is the CRC of byte b followed by k zero bytes.
constexpr std::array<std::array<std::uint32_t, 256>, 8> make_tables() {
  std::array<std::array<std::uint32_t, 256>, 8> t{};
  for (std::uint32_t b = 0; b < 256; ++b) {
    std::uint32_t c = b;
    for (int i = 0; i < 8; ++i) c = (c >> 1) ^ ((c & 1) ? kPoly : 0);
    t[0][b] = c;
  }
  // Row k pushes each CRC of row k - 1 through one more zero byte, so the rows must be filled in
  // rising order.
  for (std::size_t k = 1; k < 8; ++k)
    for (std::size_t b = 0; b < 256; ++b) t[k][b] = (t[k - 1][b] >> 8) ^ t[0][t[k - 1][b] & 0xFF];
  return t;
}

constexpr auto kTables = make_tables();

std::uint32_t extend_portable(std::uint32_t crc, const std::uint8_t* p, std::size_t n) {
  while (n >= 8) {
    // The register overlaps only the first four bytes of the block. Byte 0 has seven bytes after
    // it and so uses table 7; byte 7 has none and uses table 0.
    const std::uint64_t v = bytes::le64(p) ^ crc;
    crc = kTables[7][v & 0xFF] ^ kTables[6][(v >> 8) & 0xFF] ^ kTables[5][(v >> 16) & 0xFF] ^
          kTables[4][(v >> 24) & 0xFF] ^ kTables[3][(v >> 32) & 0xFF] ^
          kTables[2][(v >> 40) & 0xFF] ^ kTables[1][(v >> 48) & 0xFF] ^ kTables[0][v >> 56];
    p += 8;
    n -= 8;
  }
  while (n--) crc = (crc >> 8) ^ kTables[0][(crc ^ *p++) & 0xFF];
  return crc;
}

#if defined(__x86_64__)
__attribute__((target("sse4.2"))) std::uint32_t extend_sse42(std::uint32_t crc,
                                                             const std::uint8_t* p, std::size_t n) {
  std::uint64_t c = crc;
  while (n >= 8) {
    std::uint64_t v;
    // Copied because p may not be aligned for a 64-bit load.
    std::memcpy(&v, p, 8);
    c = _mm_crc32_u64(c, v);
    p += 8;
    n -= 8;
  }
  // The instruction leaves the upper 32 bits zero, so narrowing loses nothing.
  auto c32 = static_cast<std::uint32_t>(c);
  while (n--) c32 = _mm_crc32_u8(c32, *p++);
  return c32;
}

bool has_sse42() {
  static const bool yes = __builtin_cpu_supports("sse4.2");
  return yes;
}
#endif

}  // namespace

std::uint32_t compute_portable(std::span<const std::uint8_t> bytes) {
  return ~extend_portable(~0u, bytes.data(), bytes.size());
}

std::uint32_t compute(std::span<const std::uint8_t> bytes) {
#if defined(__x86_64__)
  if (has_sse42()) return ~extend_sse42(~0u, bytes.data(), bytes.size());
#endif
  return compute_portable(bytes);
}

}  // namespace drovanel_core::base::crc32c
