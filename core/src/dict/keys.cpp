#include "dict/keys.h"

#include "drovanel/base/json.h"
#include "drovanel/base/utf8.h"
#include "hangul/hangul.h"

namespace drovanel_core::dict {

std::string_view trim_white(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e) {
    std::size_t len = 1;
    if (!base::utf8::is_white_space(base::utf8::decode(s, b, len))) break;
    b += len;
  }
  while (e > b) {
    std::size_t start = base::utf8::last_start(s.substr(0, e));
    std::size_t len = 1;
    if (!base::utf8::is_white_space(base::utf8::decode(s, start, len))) break;
    e = start;
  }
  return s.substr(b, e - b);
}

std::pair<std::string, bool> to_keys(std::string_view word) {
  std::string_view t = trim_white(word);
  for (std::size_t i = 0; i < t.size();) {
    std::size_t len = 1;
    char32_t c = base::utf8::decode(t, i, len);
    i += len;
    // Only a character with keys makes the word Hangul: the filler and the
    // archaic jamo are copied as they are, so the word reads back the same.
    if (hangul::is_syllable(c) || hangul::jamo_to_key(c)) return {hangul::hangul_to_keys(t), true};
  }
  return {std::string(t), false};
}

}  // namespace drovanel_core::dict
