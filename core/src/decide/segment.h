#pragma once
// The decision of one letter segment: English as typed, Korean, Korean with
// the first key lower-cased, or an English head with a Korean tail. The
// user's words speak first, then the costs and the rules for mixed writing.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "decide/cost.h"
#include "decide/lang.h"
#include "decide/pick.h"
#include "decide/user_view.h"

namespace drovanel_core::fst {
class FstMap;
}
namespace drovanel_core::lexicon {
class Lex;
}

namespace drovanel_core::decide {

// What the analysis knows around one segment. Fill it by name.
struct SegCtx {
  const lexicon::Lex* lex = nullptr;
  const fst::FstMap* pairs = nullptr;  // the word pairs; nullptr: the built-in map
  Lean lean{};  // toward Korean adds its amount to the English cost, toward English to the Korean
  std::uint8_t initial_mode = 0;  // 0, 1 (sentence start) or 2 (drop the first Shift)
  std::uint8_t position = 0;      // handed on by the analysis; not read here
  bool lean_ko = false;           // the language around is Korean
  bool complete = false;          // a separator follows
  bool after_digit = false;
  bool suffix_reading = false;  // a closing bracket or quote after English precedes
  bool before_digit = false;
  std::uint8_t single_key_mode = 0;  // 1: the digit 2 follows
};

struct SegResult {
  Pick pick;
  float margin = 0.0f;
  float ko = 0.0f;
  float en = 0.0f;
};

SegResult decide_segment(std::string_view keys, const SegCtx& ctx, const UserView& user);

// Head keys that form a unit (mm, kg, ...) or a lone capital, or none.
std::optional<std::size_t> measurement_prefix(std::string_view keys, std::string_view lower);

// head (lower-cased, 2 or 3 keys) is an abbreviation followed by a particle.
bool abbreviation_with_particle(const lexicon::Lex& lex, std::string_view head,
                                std::string_view tail);

// Some split of the keys is an English word followed by Korean suffix words.
bool en_word_then_suffix(const lexicon::Lex& lex, const EnScan& scan, std::string_view keys,
                         std::string_view lowered);

using tables::suffix_key_prefix;

// The lower-case word is two or more English words of at least 3 letters.
bool english_compound(const lexicon::Lex& lex, std::string_view word);

// One edit (a neighbour key, Shift, a swap, a deletion, an insertion) of
// 2 to 24 letter keys gives a Korean word costing at most limit.
bool near_ko_word_with_limit(const lexicon::Lex& lex, std::string_view keys, float limit);

// Cost of the first syllable of a composed text as a Korean word, or +inf.
float prefer_plain_initial(const lexicon::Lex& lex, std::string_view text);

}  // namespace drovanel_core::decide
