/*
 * Converts between UTF-8 and UTF-16 and measures UTF-16 text in scalars. A surrogate pair is one
 * scalar in two units; a lone half counts as one scalar by itself.
 */
#include "Utf16.h"

#include "drovanel/base/utf8.h"

namespace DrovanelPlatform::Utf16 {

namespace utf8 = drovanel_core::base::utf8;

std::u16string fromUtf8(std::string_view text) {
  std::u16string out;
  // Enough room, as no UTF-8 sequence yields more units than it has bytes.
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    std::size_t len = 1;
    const char32_t c = utf8::decode(text, i, len);
    i += len;
    if (c >= 0x10000) {
      // U+1F600 leaves 0xF600 after the subtraction: the top bits 0x3D give D83D, the low ten
      // 0x200 give DE00.
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

std::string toUtf8(std::u16string_view text) {
  std::string out;
  // One unit needs at most three bytes; a pair needs four for its two units.
  out.reserve(text.size() * 3);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t u = text[i];
    char32_t c = u;
    if (isHighSurrogate(u) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
      c = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(text[++i]) - 0xDC00);
    } else if (isHighSurrogate(u) || isLowSurrogate(u)) {
      c = utf8::kReplacement;
    }
    utf8::append(out, c);
  }
  return out;
}

std::size_t scalarCount(std::u16string_view text) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size(); ++i, ++n) {
    if (isHighSurrogate(text[i]) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) ++i;
  }
  return n;
}

std::optional<std::size_t> unitsOfLastScalars(std::u16string_view text, std::size_t n) {
  std::size_t end = text.size();
  for (std::size_t k = 0; k < n; ++k) {
    if (end == 0) return std::nullopt;
    --end;
    // Steps over the other half of a pair: for "a" plus one pair and n = 1, end goes 3, 2, 1 and
    // the result is 2.
    if (isLowSurrogate(text[end]) && end > 0 && isHighSurrogate(text[end - 1])) --end;
  }
  return text.size() - end;
}

std::u16string_view withoutLeadingHalf(std::u16string_view text) {
  if (!text.empty() && isLowSurrogate(text.front())) text.remove_prefix(1);
  return text;
}

}  // namespace DrovanelPlatform::Utf16
