/*
 * Converts between UTF-8 bytes and code points and classifies characters. The scanning functions
 * rest on decode, which answers a broken sequence with kReplacement and length 1, so their loops
 * step over bad input one byte at a time. A real U+FFFD in the text has length 3, and valid and
 * lossy tell the two apart by that.
 */
#include "drovanel/base/utf8.h"

namespace drovanel_core::base::utf8 {

// i must be below s.size(), since s[i] is read unchecked.
char32_t decode(std::string_view s, std::size_t i, std::size_t& len) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  len = 1;
  if (b0 < 0x80) return b0;
  std::size_t need;
  char32_t c;
  char32_t min;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
    c = b0 & 0x1F;
    min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    c = b0 & 0x0F;
    min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    c = b0 & 0x07;
    min = 0x10000;
  } else {
    return kReplacement;
  }
  // i + need is the index of the sequence's last byte, so a sequence cut off by the end of the
  // text is caught before any read past it.
  if (i + need >= s.size()) return kReplacement;
  for (std::size_t k = 1; k <= need; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return kReplacement;
    c = (c << 6) | (b & 0x3F);
  }
  // min turns down overlong forms: E0 80 80 yields 0, below 0x800. A good case is E2 82 AC, which
  // builds 0x2, 0x82 and then 0x20AC.
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kReplacement;
  len = need + 1;
  return c;
}

// buf needs room for four bytes. c is not checked: a surrogate would be written as three bytes,
// which is why the JSON reader tests is_scalar first.
std::size_t encode(char32_t c, char* buf) {
  if (c < 0x80) {
    buf[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    buf[0] = static_cast<char>(0xC0 | (c >> 6));
    buf[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    buf[0] = static_cast<char>(0xE0 | (c >> 12));
    buf[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    buf[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  buf[0] = static_cast<char>(0xF0 | (c >> 18));
  buf[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  buf[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  buf[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

void append(std::string& out, char32_t c) {
  char buf[4];
  out.append(buf, encode(c, buf));
}

bool valid(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t len;
    const char32_t c = decode(s, i, len);
    if (c == kReplacement && len == 1 && static_cast<unsigned char>(s[i]) >= 0x80) return false;
    i += len;
  }
  return true;
}

std::size_t nchars(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size();) {
    std::size_t len;
    decode(s, i, len);
    i += len;
    ++n;
  }
  return n;
}

// Steps back over at most three continuation bytes to a possible lead byte. If the character
// decoded there does not end exactly at the end of the text, the last byte is a broken one
// standing alone: for "a" followed by 0x80 the result is 1, not 0.
std::size_t last_start(std::string_view s) {
  if (s.empty()) return 0;
  std::size_t i = s.size() - 1;
  std::size_t back = 0;
  while (i > 0 && back < 3 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) {
    --i;
    ++back;
  }
  std::size_t len;
  decode(s, i, len);
  return (i + len == s.size()) ? i : s.size() - 1;
}

// An empty text gives 0, the same as a text ending in a NUL character.
char32_t last(std::string_view s) {
  if (s.empty()) return 0;
  std::size_t i = last_start(s);
  std::size_t len;
  return decode(s, i, len);
}

std::string lossy(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    std::size_t len;
    const char32_t c = decode(s, i, len);
    if (c == kReplacement && len == 1) {
      append(out, kReplacement);
    } else {
      out.append(s.substr(i, len));
    }
    i += len;
  }
  return out;
}

bool is_letter_or_digit(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  // Latin-1 signs, general punctuation to dingbats and arrows, CJK and
  // full-width punctuation, emoji and pictographs.
  if (c <= 0xBF || c == 0xD7 || c == 0xF7) return false;
  if (c >= 0x2000 && c <= 0x2BFF) return false;
  // U+3005, the ideographic iteration mark, is used inside words and so counts as a letter.
  if (c >= 0x3000 && c <= 0x303F && c != 0x3005) return false;
  if ((c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF01 && c <= 0xFF0F) ||
      (c >= 0xFF1A && c <= 0xFF20) || (c >= 0xFF3B && c <= 0xFF40) || (c >= 0xFF5B && c <= 0xFF65))
    return false;
  if (c >= 0x1F000 && c <= 0x1FAFF) return false;
  // Non-ASCII characters outside the ranges above count as letters by default, unlisted symbols
  // included.
  return c != kReplacement;
}

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

}  // namespace drovanel_core::base::utf8
