/*
 * Turns a key script into steps in one pass from left to right. An opening brace is an escape, the
 * start of a command or, when read leniently, a plain key. On an error the steps parsed so far
 * stay in the result.
 */
#include "drovanel/testing/key_script.h"

#include <optional>

#include "drovanel/base/utf8.h"

namespace drovanel_testing::key_script {
namespace {

namespace utf8 = drovanel_core::base::utf8;

std::optional<Action> command(std::string_view name) {
  if (name == "B") return Action::Backspace;
  if (name == "T") return Action::Toggle;
  if (name == "TT") return Action::DoubleToggle;
  if (name == "U") return Action::Undo;
  if (name == "S") return Action::Settle;
  if (name == "R") return Action::Reset;
  return std::nullopt;
}

}  // namespace

Parsed parse(std::string_view script, Reading reading) {
  Parsed out;
  for (std::size_t i = 0; i < script.size();) {
    if (script[i] == '{') {
      // This comes before the search for a closing brace, so "{{B}" gives the keys {, B and }.
      if (i + 1 < script.size() && script[i + 1] == '{') {
        out.steps.push_back({Action::Key, U'{'});
        i += 2;
        continue;
      }
      const std::size_t close = script.find('}', i);
      if (close != std::string_view::npos) {
        const std::string_view name = script.substr(i + 1, close - i - 1);
        // Moving past the brace first drops an unknown command whole in a lenient reading.
        i = close + 1;
        if (const auto a = command(name)) {
          out.steps.push_back({*a, 0});
        } else if (reading == Reading::Strict) {
          out.error = "unknown command {" + std::string(name) + "}";
          return out;
        }
        continue;
      }
      if (reading == Reading::Strict) {
        out.error = "unclosed { in the keys";
        return out;
      }
    }
    std::size_t len;
    // A lenient unclosed "{" also lands here, and the characters after it follow as keys.
    out.steps.push_back({Action::Key, utf8::decode(script, i, len)});
    i += len;
  }
  return out;
}

}  // namespace drovanel_testing::key_script
