#pragma once
// The edit record every engine step answers with, and the text helpers that
// compute it. Every count is a count of Unicode scalar values.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "drovanel/base/utf8.h"

namespace drovanel_core::engine {

// Event bits of Edit::flags.
inline constexpr std::uint8_t kRewrote = 1;      // an earlier finished word was rewritten
inline constexpr std::uint8_t kUndoCounted = 2;  // an undo was counted
inline constexpr std::uint8_t kLearned = 4;      // a word was learned

struct Edit {
  std::string text;         // inserted at the caret after deleting
  std::uint32_t back = 0;   // characters to delete before the caret first
  std::uint8_t pass = 1;    // the caller lets the pressed key itself through afterwards
  std::uint8_t korean = 0;  // the word, or without a word the engine, is Korean
  std::uint8_t composing = 0;
  std::uint8_t flags = 0;

  // back, text, pass, korean, composing and flags separated by tabs.
  std::string wire() const;
};

using base::utf8::nchars;

// The edit from old to new: characters of old after the common prefix, and
// the new text after it. The prefix is counted in whole characters.
std::pair<std::uint32_t, std::string> diff(std::string_view old_text, std::string_view new_text);
// diff into a reused buffer (cleared first); returns back.
std::uint32_t diff_into(std::string_view old_text, std::string_view new_text, std::string& out);

// A codepoint that is part of an emoji sequence.
bool emoji_part(char32_t c);

}  // namespace drovanel_core::engine
