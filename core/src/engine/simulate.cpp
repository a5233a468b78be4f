/*
 * Replays a script of keystrokes against an engine and returns the text left on an imagined
 * screen. Each edit deletes characters from the end and then appends its text, while names in
 * braces trigger backspace, toggles, settle or reset.
 */
#include <string>

#include "drovanel/base/utf8.h"
#include "engine/engine.h"

namespace drovanel_core::engine {
namespace {

void delete_chars(std::string& screen, std::uint32_t n) {
  for (; n > 0 && !screen.empty(); --n) screen.resize(base::utf8::last_start(screen));
}

void apply_edit(std::string& screen, const Edit& e) {
  delete_chars(screen, e.back);
  screen += e.text;
}

}  // namespace

std::string simulate(Engine& engine, std::string_view script) {
  std::string screen;
  for (std::size_t i = 0; i < script.size();) {
    if (script[i] == '{') {
      const std::size_t close = script.find('}', i);
      // Without a closing brace the '{' is typed as an ordinary key; an unknown name in braces is
      // consumed with no effect.
      if (close != std::string_view::npos) {
        const std::string_view name = script.substr(i + 1, close - i - 1);
        i = close + 1;
        if (name == "B") {
          const Edit& e = engine.key_ref(kBackspace, 0);
          if (e.pass)
            delete_chars(screen, 1);
          else
            apply_edit(screen, e);
        } else if (name == "T") {
          apply_edit(screen, engine.toggle_ref(false));
        } else if (name == "TT") {
          apply_edit(screen, engine.toggle_ref(false));
          apply_edit(screen, engine.toggle_ref(true));
        } else if (name == "S") {
          apply_edit(screen, engine.settle_ref());
        } else if (name == "R") {
          engine.reset();
        }
        continue;
      }
    }
    std::size_t len;
    const char32_t c = base::utf8::decode(script, i, len);
    const Edit& e = engine.key_ref(c, c >= 'A' && c <= 'Z' ? kKeyShift : 0);
    apply_edit(screen, e);
    // For a passed key the script's own bytes go on the screen, after the edit has been applied.
    if (e.pass) screen.append(script.substr(i, len));
    i += len;
  }
  return screen;
}

}  // namespace drovanel_core::engine
