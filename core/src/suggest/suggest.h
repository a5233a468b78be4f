#pragma once
// Corrections for a word the user may have mistyped: a better-known word one
// keyboard slip away (Korean or English), the misspelling table, and a
// syllable-by-syllable respelling of a Korean word into one word or two.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fst/fst.h"
#include "lexicon/lexicon.h"

namespace drovanel_core::suggest {

// What a respelling walk did; for tests and benchmarks.
struct RespellStats {
  std::size_t visits = 0;  // walk calls that did any work (at most kRespellBudget)
};

// A known Korean word reachable from word by a small slip, or none.
std::optional<std::string> ko_suggest(const lexicon::Lex& lex, std::string_view word,
                                      RespellStats* stats = nullptr);

// A known English word reachable from word (ASCII letters) by one keyboard
// edit, capitalised like word, or none.
std::optional<std::string> en_suggest(const lexicon::Lex& lex, std::string_view word);

// word (2 to 10 Hangul syllables) respelled into one or two known words, or none.
std::optional<std::string> ko_respell(const lexicon::Lex& lex, std::string_view word,
                                      RespellStats* stats = nullptr);

// The correction that the misspelling table (lines of misspelling, TAB,
// correction, LF, in byte order of the misspelling) holds for word. Lines
// without a tab or with an empty correction are never answers.
std::optional<std::string_view> typo_correction(std::string_view table, std::string_view word);

struct KeyEdit {
  std::string keys;
  float cost;
  bool operator==(const KeyEdit&) const = default;
};

// The keyboard edits of keys (2 to 24 ASCII letters) as a list; with shift,
// upper-case neighbours and Shift toggles as in the Korean search.
std::vector<KeyEdit> key_edits(std::string_view keys, bool shift);

// Syllable-bigram score (nats) of text; each character that is neither a
// syllable nor a jamo costs 12.0 and ends the run. With close, the bigram
// into the boundary after the last token is added.
float ko_lm(const lexicon::Lex& lex, std::string_view text, bool close);

// One syllable and what reading it instead costs.
struct Slip {
  char32_t syllable;
  float cost;
  bool operator==(const Slip&) const = default;
};

// The syllable itself (cost 0) and the single syllables one key slip away:
// neighbour and Shift slips (2.5), dropped keys of 3-key syllables and an
// added final (3.5). A syllable appears once, at its first cost.
std::vector<Slip> syllable_slips(char32_t syllable);

inline constexpr std::size_t kRespellMaxSyllables = 10;
inline constexpr std::size_t kRespellBudget = 40000;  // walk visits per respelling
inline constexpr std::size_t kRespellSlots = 4;       // results by changed syllables, 0..3

// The state of one respelling walk over the Korean word map.
struct RespellWalk {
  struct Result {
    bool filled = false;
    float cost = 0;
    std::size_t len = 0;
    char text[kRespellMaxSyllables * 3];
    std::string_view str() const { return {text, len}; }
  };

  const fst::FstMap* map = nullptr;
  std::size_t syllables = 0;  // of the word
  std::vector<Slip> slips[kRespellMaxSyllables];
  unsigned max_changes = 0;
  float bound = 0;
  std::size_t visits = 0;
  Result slots[kRespellSlots];
  // The syllables chosen so far, and their text.
  char32_t chosen[kRespellMaxSyllables];
  std::size_t len = 0;
  char text[kRespellMaxSyllables * 3];

  // Ready to walk word (2 to 10 syllables; false for anything else), with
  // the change limit and cost bound that its length gives.
  bool start(const fst::FstMap& korean, std::string_view word);
};

// One step of the walk: syllable index at, the current word starting at
// syllable word_start and standing at node with output summed so far, words
// the number of the current word (1 or 2), finished the cost of the first
// word when in the second, changes and change_cost those of the slips taken.
void respell_walk(RespellWalk& w, std::size_t at, std::size_t word_start, const fst::FstNode& node,
                  std::uint64_t summed, unsigned words, float finished, float change_cost,
                  unsigned changes);

}  // namespace drovanel_core::suggest
