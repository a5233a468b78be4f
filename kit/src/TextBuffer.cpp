#include "TextBuffer.h"

#include "drovanel/base/utf8.h"

namespace DrovanelKit {

namespace {

namespace utf8 = drovanel_core::base::utf8;

// Scalars that belong to the character before them: combining marks,
// variation selectors, emoji modifiers, tags and the zero-width joiner. With
// the Hangul, regional-indicator and line-break rules below, an
// approximation of extended grapheme clusters that covers the text the
// engine and a keyboard produce.
bool extends(char32_t c) {
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
         (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) ||
         (c >= 0xFE20 && c <= 0xFE2F) || (c >= 0xFE00 && c <= 0xFE0F) ||
         (c >= 0xE0100 && c <= 0xE01EF) || (c >= 0x1F3FB && c <= 0x1F3FF) ||
         (c >= 0xE0020 && c <= 0xE007F) || c == 0x200D;
}

bool isControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

bool isRegional(char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }

// Pictographs a zero-width joiner binds into one emoji (the blocks of
// Extended_Pictographic, slightly wider).
bool isPictograph(char32_t c) {
  return c == 0x00A9 || c == 0x00AE || c == 0x203C || c == 0x2049 || c == 0x2122 || c == 0x2139 ||
         (c >= 0x2194 && c <= 0x21AA) || (c >= 0x231A && c <= 0x23FF) ||
         (c >= 0x25AA && c <= 0x25FE) || (c >= 0x2600 && c <= 0x27BF) ||
         (c >= 0x2934 && c <= 0x2935) || (c >= 0x2B05 && c <= 0x2B55) || c == 0x3030 ||
         c == 0x303D || c == 0x3297 || c == 0x3299 ||
         (c >= 0x1F000 && c <= 0x1FFFD && !isRegional(c));
}

// Conjoining jamo (leading, vowel, trailing) and precomposed syllables.
enum class Jamo { none, L, V, T, LV, LVT };

Jamo jamo(char32_t c) {
  if ((c >= 0x1100 && c <= 0x115F) || (c >= 0xA960 && c <= 0xA97C)) return Jamo::L;
  if ((c >= 0x1160 && c <= 0x11A7) || (c >= 0xD7B0 && c <= 0xD7C6)) return Jamo::V;
  if ((c >= 0x11A8 && c <= 0x11FF) || (c >= 0xD7CB && c <= 0xD7FB)) return Jamo::T;
  if (c >= 0xAC00 && c <= 0xD7A3) return (c - 0xAC00) % 28 == 0 ? Jamo::LV : Jamo::LVT;
  return Jamo::none;
}

// The regional indicators that end s.
std::size_t regionalRun(std::string_view s) {
  std::size_t n = 0;
  for (; !s.empty() && isRegional(utf8::last(s)); ++n) s = s.substr(0, utf8::last_start(s));
  return n;
}

// No character boundary between p and the c right after it; before is the
// text up to and including p.
bool joins(std::string_view before, char32_t p, char32_t c) {
  if (p == '\r' && c == '\n') return true;
  if (isControl(p) || isControl(c)) return false;
  if (extends(c)) return true;
  if (p == 0x200D) return isPictograph(c);
  // Flags are pairs counted from the first indicator of a run.
  if (isRegional(p) && isRegional(c)) return regionalRun(before) % 2 == 1;
  Jamo a = jamo(p), b = jamo(c);
  switch (a) {
    case Jamo::L: return b != Jamo::none && b != Jamo::T;
    case Jamo::V:
    case Jamo::LV: return b == Jamo::V || b == Jamo::T;
    case Jamo::T:
    case Jamo::LVT: return b == Jamo::T;
    case Jamo::none: return false;
  }
  return false;
}

// Byte offset where the last user-perceived character of s begins.
std::size_t lastCharacterStart(std::string_view s) {
  std::size_t start = utf8::last_start(s);
  char32_t c = utf8::last(s);
  while (start > 0) {
    std::string_view before = s.substr(0, start);
    char32_t p = utf8::last(before);
    if (!joins(before, p, c)) break;
    start = utf8::last_start(before);
    c = p;
  }
  return start;
}

}  // namespace

void TextBuffer::deleteLast(std::int64_t n) {
  for (; n > 0 && !text.empty(); --n) text.resize(lastCharacterStart(text));
}

void TextBuffer::type(char32_t c) {
  if (c == 0x08) {
    deleteLast(1);
  } else {
    utf8::append(text, c);
  }
}

void TextBuffer::apply(const PipelineAction& action, std::optional<char32_t> original) {
  if (const auto* edit = std::get_if<Action::Edit>(&action)) {
    deleteLast(edit->deleteCount);
    text += edit->insert;
    if (edit->thenOriginal && original) type(*original);
  } else if (std::holds_alternative<Action::Pass>(action) && original) {
    type(*original);
  }
}

}  // namespace DrovanelKit
