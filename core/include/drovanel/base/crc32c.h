#pragma once
// CRC-32C (Castagnoli), and the masked form stored in map footers.
#include <cstdint>
#include <span>

namespace drovanel_core::base::crc32c {

// The standard CRC-32C of the bytes (SSE4.2 when the CPU has it).
std::uint32_t compute(std::span<const std::uint8_t> bytes);

// The same, always by table lookups; compute() must agree with it.
std::uint32_t compute_portable(std::span<const std::uint8_t> bytes);

// Rotated right by 15 bits plus a constant, so that a checksum stored next
// to the bytes it covers does not checksum to a fixed value.
inline constexpr std::uint32_t mask(std::uint32_t crc) {
  return ((crc >> 15) | (crc << 17)) + 0xA282EAD8u;
}

inline std::uint32_t masked(std::span<const std::uint8_t> bytes) { return mask(compute(bytes)); }

}  // namespace drovanel_core::base::crc32c
