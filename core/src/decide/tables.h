#pragma once
// Decision tables built once on first use: chat abbreviations, counters and
// units, and the trie of Korean suffix words (particles, endings, frequent
// following nouns) with their costs.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace drovanel_core::decide::tables {

// The 72 chat abbreviations as jamo text, in table order.
std::span<const std::string_view> chat_abbreviations();
// The 41 counters and units as Hangul text, in table order.
std::span<const std::string_view> counter_words();

inline constexpr std::size_t kTrieFanout = 58;  // key bytes 'A'..'z'

struct Tables {
  std::vector<std::string> chat;                             // key strings, sorted, unique
  std::vector<std::string> counters;                         // key strings, sorted, unique
  std::vector<std::array<std::uint16_t, kTrieFanout>> trie;  // node 0 is the root
  std::vector<float> trie_cost;                              // NaN where no suffix word ends
  std::size_t max_suffix_len = 0;
  std::size_t suffix_words = 0;  // entries kept after skipping repeated key strings

  bool is_chat(std::string_view keys) const;
  bool is_counter(std::string_view keys) const;
};

// The tables, built on first use (thread-safe).
const Tables& T();

// Builds the tables now if they are not built yet.
void warm_up();

// Cost of the keys read as one suffix word, or as two joined (c1 + 0.6 c2).
std::optional<float> suffix_cost(std::string_view keys);

// The keys are a proper prefix of a suffix word (the trie node reached has a child).
bool suffix_key_prefix(std::string_view keys);

}  // namespace drovanel_core::decide::tables
