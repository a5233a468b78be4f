#pragma once
// The word-pair map: how strongly two words go together, known English
// plurals and rare English words, answered from one FST map whose keys are
// lower-case byte strings of at most 40 bytes:
//   "prev next" (a score), "ab/next", "prev.next", "/plurals", ".rareword".
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fst/fst.h"

namespace drovanel_core::lexicon {

inline constexpr std::size_t kMaxPairKey = 40;

// The built-in map, opened once on first use.
const fst::FstMap& embedded_pairs();

// The value of prev + sep + next, or 0 when absent or longer than 40 bytes.
// ASCII capitals are looked up as lower case.
std::uint64_t context_entry(const fst::FstMap& pairs, std::string_view prev, char sep,
                            std::string_view next);
// word has at least 6 bytes, ends in a lower-case s, and "/" + word is present.
bool known_plural(const fst::FstMap& pairs, std::string_view word);
// "." + word is present.
bool rare_english(const fst::FstMap& pairs, std::string_view word);

inline std::uint64_t context_entry(std::string_view prev, char sep, std::string_view next) {
  return context_entry(embedded_pairs(), prev, sep, next);
}
inline bool known_plural(std::string_view word) { return known_plural(embedded_pairs(), word); }
inline bool rare_english(std::string_view word) { return rare_english(embedded_pairs(), word); }

}  // namespace drovanel_core::lexicon
