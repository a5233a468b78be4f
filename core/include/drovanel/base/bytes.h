#pragma once
// Little-endian integers in byte buffers: every file format of the system
// stores its numbers this way.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace drovanel_core::base::bytes {

inline std::uint16_t le16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

inline std::uint32_t le32(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
  return v;
}

inline std::uint64_t le64(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

// The unsigned number in the width (0 to 8) bytes at p.
inline std::uint64_t le(const std::uint8_t* p, unsigned width) {
  std::uint64_t v = 0;
  for (unsigned i = width; i-- > 0;) v = (v << 8) | p[i];
  return v;
}

// Writes the low width bytes of v at out.
inline void put_le(std::uint8_t* out, std::uint64_t v, unsigned width) {
  for (unsigned i = 0; i < width; ++i) out[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Appends the low width bytes of v to a byte vector or a string.
template <class Out>
void append_le(Out& out, std::uint64_t v, unsigned width) {
  for (unsigned i = 0; i < width; ++i)
    out.push_back(static_cast<typename Out::value_type>(v >> (8 * i)));
}

}  // namespace drovanel_core::base::bytes
