#pragma once
// Word tests of the context cues that need no history: proper and product
// nouns, Korean modifiers and noun heads, auxiliary verb pairs, stretched
// English, and the words that complete "so" and "to".
#include <optional>
#include <string_view>
#include <utility>

#include "hangul/hangul.h"

namespace drovanel_core::lexicon {
class Lex;
}

namespace drovanel_core::engine {
struct Done;
}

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
