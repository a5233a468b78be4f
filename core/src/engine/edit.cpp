#include "engine/edit.h"

namespace drovanel_core::engine {

std::string Edit::wire() const {
  std::string out = std::to_string(back);
  out += '\t';
  out += text;
  for (const std::uint8_t v : {pass, korean, composing, flags}) {
    out += '\t';
    out += std::to_string(v);
  }
  return out;
}

std::uint32_t diff_into(std::string_view old_text, std::string_view new_text, std::string& out) {
  std::size_t i = 0;
  while (i < old_text.size() && i < new_text.size()) {
    std::size_t a, b;
    base::utf8::decode(old_text, i, a);
    base::utf8::decode(new_text, i, b);
    if (a != b || old_text.compare(i, a, new_text, i, b) != 0) break;
    i += a;
  }
  out.assign(new_text.substr(i));
  return static_cast<std::uint32_t>(nchars(old_text.substr(i)));
}

std::pair<std::uint32_t, std::string> diff(std::string_view old_text, std::string_view new_text) {
  std::string text;
  const std::uint32_t back = diff_into(old_text, new_text, text);
  return {back, std::move(text)};
}

bool emoji_part(char32_t c) {
  return (c >= 0x2B00 && c <= 0x2BFF) || (c >= 0x1F000 && c <= 0x1FAFF) || c == 0x200D ||
         (c >= 0x2600 && c <= 0x27BF) || c == 0xFE0F || (c >= 0xE0020 && c <= 0xE007F);
}

}  // namespace drovanel_core::engine
