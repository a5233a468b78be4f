// Drives one engine with arbitrary operations: keys of every kind with any
// flags, Backspace, the language key, undo, pauses, context texts and text
// conversion. Every step must answer with an edit of valid UTF-8 that a
// text client can apply; nothing may crash.
#ifndef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
#define FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
#endif

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "drovanel/base/utf8.h"
#include "engine/engine.h"

namespace {

namespace e = drovanel_core::engine;

// Keys worth typing: letters, punctuation and separators, Hangul from the
// client, emoji, control characters and values that are no scalar.
constexpr char32_t kSpecial[] = {
    ' ',    '\t',   '\n',   '.',    ',',    '!',     '?',    '\'',   '"',      ')', 0x2019, '1',
    '2',    '-',    '_',    '/',    '@',    ':',     '~',    '^',    '{',      0,   8,      0x7F,
    0x3131, 0x314F, 0xAC00, 0xD7A3, 0x318D, 0x1F600, 0xFE0F, 0xD800, 0x110000, 0xE9};

void check(const e::Edit& ed) {
  if (!drovanel_core::base::utf8::valid(ed.text)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto eng = e::Engine::create(std::nullopt);
  std::size_t i = 0;
  auto next = [&]() -> std::uint8_t { return i < size ? data[i++] : 0; };
  // The next input bytes as a text of at most arg % 80 bytes.
  auto take_text = [&](std::uint8_t arg) {
    const std::size_t n = arg % 80;
    const std::string_view text(reinterpret_cast<const char*>(data + i),
                                n < size - i ? n : size - i);
    i += text.size();
    return text;
  };
  while (i < size) {
    const std::uint8_t op = next();
    const std::uint8_t arg = next();
    switch (op % 16) {
      case 0:
      case 1:
      case 2:
      case 3:
      case 4:
      case 5:
      case 6: {
        // Letters, most of the time.
        const char c = static_cast<char>((arg & 0x20 ? 'A' : 'a') + (arg % 26));
        check(eng->key_ref(static_cast<std::uint8_t>(c), c >= 'A' && c <= 'Z' ? e::kKeyShift : 0));
        break;
      }
      case 7:
      case 8: check(eng->key_ref(kSpecial[arg % std::size(kSpecial)], 0)); break;
      case 9: check(eng->key_ref('a' + arg % 26, next() & 63u)); break;
      case 10: check(eng->key_ref(e::kBackspace, 0)); break;
      case 11: check(eng->toggle_ref(arg & 1)); break;
      case 12: check(eng->undo()); break;
      case 13: check(eng->settle_ref()); break;
      case 14: {
        const std::string_view text = take_text(arg);
        eng->set_context(drovanel_core::base::utf8::valid(text) ? text : std::string_view{});
        break;
      }
      case 15: {
        const std::string_view text = take_text(arg);
        if (drovanel_core::base::utf8::valid(text)) {
          const std::string out =
              eng->convert_text(text, e::convert_mode(static_cast<std::uint8_t>(next() % 4)));
          if (!drovanel_core::base::utf8::valid(out)) std::abort();
        }
        (void)eng->preview_json();
        break;
      }
    }
  }
  return 0;
}
