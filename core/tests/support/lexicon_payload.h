#pragma once
// Minimal lexicon payload containers for tests: magic "DVLX", version 1, a
// section table and the section bodies after it, in order.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "drovanel/base/bytes.h"

namespace drovanel_test {

struct Section {
  std::string tag;
  std::string body;
};

inline void put_u32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  drovanel_core::base::bytes::put_le(b.data() + at, v, 4);
}

inline std::uint32_t get_u32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return drovanel_core::base::bytes::le32(b.data() + at);
}

// The table entry (its position in the payload) of the first section tagged
// tag; the section's offset is at entry + 4, its length at entry + 8.
inline std::size_t section_entry(const std::vector<std::uint8_t>& b, std::string_view tag) {
  for (std::uint32_t i = 0; i < get_u32(b, 8); ++i)
    if (std::string_view(reinterpret_cast<const char*>(b.data()) + 12 + 12 * i, 4) == tag)
      return 12 + 12 * i;
  throw std::runtime_error("no section " + std::string(tag));
}

inline std::uint32_t section_offset(const std::vector<std::uint8_t>& b, std::string_view tag) {
  return get_u32(b, section_entry(b, tag) + 4);
}

inline std::vector<std::uint8_t> lexicon_payload(const std::vector<Section>& sections) {
  const std::size_t table = 12 + 12 * sections.size();
  std::vector<std::uint8_t> b(table, 0);
  b[0] = 'D', b[1] = 'V', b[2] = 'L', b[3] = 'X';
  put_u32(b, 4, 1);
  put_u32(b, 8, static_cast<std::uint32_t>(sections.size()));
  for (std::size_t i = 0; i < sections.size(); ++i) {
    const std::size_t e = 12 + 12 * i;
    for (std::size_t k = 0; k < 4 && k < sections[i].tag.size(); ++k)
      b[e + k] = static_cast<std::uint8_t>(sections[i].tag[k]);
    put_u32(b, e + 4, static_cast<std::uint32_t>(b.size()));
    put_u32(b, e + 8, static_cast<std::uint32_t>(sections[i].body.size()));
    b.insert(b.end(), sections[i].body.begin(), sections[i].body.end());
  }
  return b;
}

// A payload holding only a META section with the given text.
inline std::vector<std::uint8_t> meta_payload(std::string_view meta) {
  return lexicon_payload({{"META", std::string(meta)}});
}

}  // namespace drovanel_test
