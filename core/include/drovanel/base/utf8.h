#pragma once
// Small UTF-8 helpers shared by the engine library.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace drovanel_core::base::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// Decodes the scalar at s[i]; sets len to the bytes used (at least 1).
// Malformed input decodes as U+FFFD with len 1.
char32_t decode(std::string_view s, std::size_t i, std::size_t& len);

// Appends the UTF-8 form of c (a Unicode scalar) to out.
void append(std::string& out, char32_t c);

// Writes the UTF-8 form of c into buf (room for 4); returns the byte count.
std::size_t encode(char32_t c, char* buf);

bool valid(std::string_view s);

// Number of scalar values (malformed bytes count one each).
std::size_t nchars(std::string_view s);

// Byte offset of the start of the last scalar; s.size() when s is empty.
std::size_t last_start(std::string_view s);

// The last scalar of s, or 0 when s is empty.
char32_t last(std::string_view s);

// The text with malformed sequences replaced by U+FFFD.
std::string lossy(std::string_view s);

// ASCII letters and digits, and every other scalar outside the punctuation,
// symbol and emoji blocks (Hangul, other scripts' letters).
bool is_letter_or_digit(char32_t c);

// The scalar has the Unicode White_Space property.
bool is_white_space(char32_t c);

// s without the characters at its end for which strip holds.
template <class Pred>
std::string_view without_trailing(std::string_view s, Pred strip) {
  while (!s.empty()) {
    const std::size_t at = last_start(s);
    std::size_t len;
    if (!strip(decode(s, at, len))) break;
    s = s.substr(0, at);
  }
  return s;
}

// s without the characters at its end that are not letters or digits.
inline std::string_view without_trailing_marks(std::string_view s) {
  return without_trailing(s, [](char32_t c) { return !is_letter_or_digit(c); });
}

inline bool is_scalar(std::uint32_t c) { return c < 0xD800 || (c > 0xDFFF && c <= 0x10FFFF); }

}  // namespace drovanel_core::base::utf8
