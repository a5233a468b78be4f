#pragma once
// The context cues of word commit: word tests that need no history (proper
// and product nouns, Korean modifiers and noun heads, auxiliary verb pairs,
// stretched English, the words that complete "so" and "to"), and the cues
// over the finished words, ContextCues.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "hangul/hangul.h"

namespace drovanel_core::lexicon {
class Lex;
}

namespace drovanel_core::engine {
struct Done;
class History;
class LexiconSet;
class LearningStore;
}  // namespace drovanel_core::engine

namespace drovanel_core::engine::context {

// A capital after the first character, or (at most 8 bytes) a product noun.
bool english_noun(std::string_view word);
// Whether the word (at most 8 bytes, ASCII case-insensitive) is a product
// noun, and its group (entry index / 16).
std::pair<bool, int> product_noun(std::string_view word);

bool korean_modifier(std::string_view text);
bool accepts_modifier(std::string_view text);
bool nominal_head(const lexicon::Lex& lex, std::string_view text);

// The one Hangul syllable that 2 or 3 letter keys compose to (the first key
// lowered when lower_first is set), or none. The text lives in buf.
std::optional<std::string_view> single_syllable(std::string_view keys, bool lower_first,
                                                hangul::HBuf& buf);

bool korean_auxiliary(std::string_view syllable, std::string_view next);
bool stretched_english(const lexicon::Lex& lex, std::string_view keys);
bool english_complement(std::string_view previous, std::string_view next);
bool object_complement(std::string_view verb, std::string_view object, std::string_view next);
bool duration(std::string_view word);

// A finished abbreviation that its Korean rendering hides (유에 for db에),
// judged by the word after it: the abbreviation and the particle tail.
struct TechnicalReading {
  std::string_view abbreviation;
  std::string_view tail;  // inside the record's text
};
std::optional<TechnicalReading> technical_reading(const Done& record, std::string_view text);

}  // namespace drovanel_core::engine::context

namespace drovanel_core::engine {

// Context cues over the finished words (slot 0 is the oldest record). They
// only read the history, the lexicons, the learned words and the mark that
// the session stands at a sentence start, all owned by the key session.
class ContextCues {
 public:
  ContextCues(const History& history, const LexiconSet& lexicons, const LearningStore& learning,
              const std::uint8_t& sentence_start)
      : history_(history),
        lexicons_(lexicons),
        learning_(learning),
        sentence_start_(sentence_start) {}

  bool short_context(const Done& r) const;
  bool previous_korean_slip(const Done& r) const;
  bool korean_beside_slip(const Done& r, std::string_view keys) const;
  bool question_to(std::size_t slot) const;
  bool finishes_english_phrase(std::size_t slot) const;
  bool korean_pair(std::size_t slot, std::string_view text) const;
  // The short English-looking record at slot, followed by a Latin word and
  // then the Korean text, was a Korean modifier (to PDF 파일을: 새): the
  // modifier, held in buf.
  std::optional<std::string_view> modifier_before_latin(std::size_t slot, std::string_view text,
                                                        hangul::HBuf& buf) const;
  // The previous-word biases of commit. Korean record at slot before the
  // Korean word next and the open English word open: reads Korean.
  bool previous_bias_korean(std::size_t slot, std::string_view next, std::string_view open) const;
  // English record at slot that leaves an English phrase open-ended.
  bool previous_bias_loose(std::size_t slot) const;
  // A syllable read from record's keys that fits before the text next.
  bool previous_bias_fits(std::string_view syllable, const Done& r, std::string_view next) const;

 private:
  const History& history_;
  const LexiconSet& lexicons_;
  const LearningStore& learning_;
  const std::uint8_t& sentence_start_;
};

}  // namespace drovanel_core::engine
