#pragma once
// Typing slips on a US keyboard: the letters around each key, the 2-set Shift
// letters, and the one-edit family of a key string that the suggesters and
// the near-miss tests try.
#include <cstddef>
#include <cstring>
#include <string_view>

#include "drovanel/base/ascii.h"

namespace drovanel_core::decide {

// Neighbours of a..z, in the order they are tried.
inline constexpr std::string_view kQwertyNeighbours[26] = {
    "qwsz",   "vghn",  "xdfv", "serfcx", "wrds", "drtgvc", "ftyhbv", "gyujnb", "uokj",
    "huikmn", "jiolm", "kop",  "njk",    "bhjm", "ipl",    "o",      "wa",     "etfd",
    "awedxz", "rygf",  "yijh", "cfgb",   "qesa", "zsdc",   "tuhg",   "asx",
};

// The neighbours of an ASCII letter of either case (lower case); none else.
inline constexpr std::string_view qwerty_neighbours(char c) {
  return base::ascii::is_letter(c) ? kQwertyNeighbours[base::ascii::to_lower(c) - 'a']
                                   : std::string_view();
}

inline constexpr std::size_t kMaxEditKeys = 24;    // longer key strings get no edits
inline constexpr std::size_t kMaxInsertKeys = 12;  // longer ones get no insertions
inline constexpr float kNeighbourCost = 0.0f;
inline constexpr float kShiftCost = 0.0f;
inline constexpr float kSwapCost = 0.5f;
inline constexpr float kDeleteCost = 0.5f;
inline constexpr float kInsertCost = 1.0f;

// Calls f(edited, cost) for each one-key edit of keys (2 to 24 ASCII letters;
// anything else gets none), in this order: position by position, each
// neighbour, the Shift toggle, the swap with a different next key, the
// deletion; then, for at most 12 keys, at each position 0..n the insertion of
// a..z. With shift, an upper-case key takes upper-case neighbours and Shift
// letters are toggled; without, neither. Stops as soon as f returns true and
// returns whether it did. The edited view lives only during the call.
template <typename F>
bool for_each_key_edit(std::string_view keys, bool shift, F&& f) {
  const std::size_t n = keys.size();
  if (n < 2 || n > kMaxEditKeys || !base::ascii::all_letters(keys)) return false;
  char buf[kMaxEditKeys + 1];
  std::memcpy(buf, keys.data(), n);
  const std::string_view same(buf, n), shorter(buf, n - 1), longer(buf, n + 1);
  for (std::size_t i = 0; i < n; ++i) {
    const char k = keys[i];
    const bool upper = shift && base::ascii::is_upper(k);
    for (const char nb : qwerty_neighbours(k)) {
      buf[i] = upper ? base::ascii::to_upper(nb) : nb;
      if (f(same, kNeighbourCost)) return true;
    }
    if (shift && base::ascii::is_shift_key(k)) {
      buf[i] = base::ascii::shift_toggled(k);
      if (f(same, kShiftCost)) return true;
    }
    buf[i] = k;
    if (i + 1 < n && keys[i + 1] != k) {
      buf[i] = keys[i + 1];
      buf[i + 1] = k;
      const bool stop = f(same, kSwapCost);
      buf[i] = k;
      buf[i + 1] = keys[i + 1];
      if (stop) return true;
    }
    std::memcpy(buf + i, keys.data() + i + 1, n - i - 1);
    const bool stop = f(shorter, kDeleteCost);
    std::memcpy(buf + i, keys.data() + i, n - i);
    if (stop) return true;
  }
  if (n > kMaxInsertKeys) return false;
  for (std::size_t pos = 0; pos <= n; ++pos) {
    std::memcpy(buf, keys.data(), pos);
    std::memcpy(buf + pos + 1, keys.data() + pos, n - pos);
    for (char c = 'a'; c <= 'z'; ++c) {
      buf[pos] = c;
      if (f(longer, kInsertCost)) return true;
    }
  }
  return false;
}

}  // namespace drovanel_core::decide
