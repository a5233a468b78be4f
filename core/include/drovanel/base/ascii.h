#pragma once
// ASCII classes of typed keys. The predicates take any character; only the
// ASCII ones can hold.
#include <string_view>

namespace drovanel_core::base::ascii {

constexpr bool is_upper(char32_t c) { return c >= 'A' && c <= 'Z'; }
constexpr bool is_lower(char32_t c) { return c >= 'a' && c <= 'z'; }
constexpr bool is_letter(char32_t c) { return is_upper(c) || is_lower(c); }
constexpr bool is_digit(char32_t c) { return c >= '0' && c <= '9'; }
constexpr bool is_alnum(char32_t c) { return is_letter(c) || is_digit(c); }
// The printable characters that are neither letters, digits nor space.
constexpr bool is_punct(char32_t c) {
  return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
         (c >= 0x7B && c <= 0x7E);
}

constexpr char to_lower(char c) { return is_upper(c) ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char to_upper(char c) { return is_lower(c) ? static_cast<char>(c - 'a' + 'A') : c; }

constexpr bool all_letters(std::string_view s) {
  for (const char c : s)
    if (!is_letter(c)) return false;
  return true;
}

// E O P Q R T W in either case: the 2-set keys whose Shift form is another jamo.
constexpr bool is_shift_key(char32_t c) {
  switch (c) {
    case 'e':
    case 'o':
    case 'p':
    case 'q':
    case 'r':
    case 't':
    case 'w':
    case 'E':
    case 'O':
    case 'P':
    case 'Q':
    case 'R':
    case 'T':
    case 'W': return true;
    default: return false;
  }
}

// One of those keys typed with Shift: a capital whose jamo differs from the
// lower-case key's.
constexpr bool is_shift_capital(char32_t c) { return is_upper(c) && is_shift_key(c); }

// The same key with Shift toggled.
constexpr char shift_toggled(char c) { return is_upper(c) ? to_lower(c) : to_upper(c); }

}  // namespace drovanel_core::base::ascii
