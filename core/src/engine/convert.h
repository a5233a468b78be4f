#pragma once
// Whole-text helpers of the engine: word predictions and respellings for the
// preview, and the text tests of context seeding, conversion and the toggle.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace drovanel_core::lexicon {
class Lex;
}

namespace drovanel_core::engine {

class Engine;

// Up to three completions of the last word of the text (its final run of
// syllables, else of ASCII letters), each with the text around the word.
std::vector<std::string> predict_words(const lexicon::Lex& lex, std::string_view text);
// Completions from a split of the text's last run of syllables into a Korean
// word and a rest that the Korean word map completes.
std::vector<std::string> split_predictions(const lexicon::Lex& lex, std::string_view text);

// The text with its last run of syllables respelled, or none.
std::optional<std::string> suggest_text(const lexicon::Lex& lex, std::string_view text);
// The text with its last run of ASCII letters respelled, or none.
std::optional<std::string> en_suggest_text(const lexicon::Lex& lex, std::string_view text);

// The text ends like don't, I'm or we're: one or two letters after an
// apostrophe that follows a letter (trailing non-letters skipped).
bool contraction_tail(std::string_view text);

// The Hangul of the text reads as Korean: only syllables, or exactly a chat
// abbreviation in jamo.
bool clean_korean(std::string_view text);

// Non-empty and every character a bare jamo (U+3131..U+3163).
bool bare_jamo(std::string_view text);

// Non-empty, first and last byte a digit, every byte a digit, "," or ".".
bool is_number(std::string_view text);

// The word, ASCII-lower-cased, is a key of the English word map.
bool is_english_word(const lexicon::Lex& lex, std::string_view word);

}  // namespace drovanel_core::engine
