/*
 * Feeds the parsed steps to the engine one by one and applies the edits it returns to a screen,
 * whose final text is the result. The engine is not reset first, so what it holds from before
 * still counts.
 */
#include "drovanel/testing/simulate.h"

#include "drovanel/testing/key_script.h"
#include "drovanel/testing/screen.h"
#include "engine/engine.h"

namespace drovanel_testing {

namespace engine = drovanel_core::engine;
using key_script::Action;

std::string simulate(engine::Engine& eng, std::string_view script) {
  Screen screen;
  const auto show = [&](const engine::Edit& e) { screen.apply(e.back, e.text); };
  for (const key_script::Step& s : key_script::parse(script, key_script::Reading::Lenient).steps) {
    switch (s.action) {
      case Action::Key: {
        const engine::Edit& e =
            eng.key_ref(s.key, key_script::shifted(s.key) ? engine::kKeyShift : 0);
        // The edit goes first, so a key passed on lands after the text the edit inserts.
        show(e);
        if (e.pass) screen.pass(s.key);
        break;
      }
      case Action::Backspace: {
        const engine::Edit& e = eng.key_ref(engine::kBackspace, 0);
        // Here it is one or the other: a passed Backspace deletes one character on the screen and
        // the edit is not applied.
        if (e.pass)
          screen.pass(engine::kBackspace);
        else
          show(e);
        break;
      }
      case Action::Toggle: show(eng.toggle_ref(false)); break;
      case Action::DoubleToggle:
        show(eng.toggle_ref(false));
        show(eng.toggle_ref(true));
        break;
      case Action::Undo: show(eng.undo()); break;
      case Action::Settle: show(eng.settle_ref()); break;
      case Action::Reset: eng.reset(); break;
    }
  }
  return screen.text();
}

}  // namespace drovanel_testing
