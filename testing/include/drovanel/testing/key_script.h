#pragma once
// The key-script language of the tests and of `drovanel type`: characters are
// keys ("A" to "Z" with Shift), and in braces {B} Backspace, {T} the language
// key, {TT} a double press of it, {U} undo, {S} a pause that settles the word,
// {R} a reset; {{ is a literal "{".
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace drovanel_testing::key_script {

enum class Action : std::uint8_t { Key, Backspace, Toggle, DoubleToggle, Undo, Settle, Reset };

struct Step {
  Action action = Action::Key;
  char32_t key = 0;  // for Action::Key
};

enum class Reading : std::uint8_t {
  Strict,   // an unknown or unclosed command is an error
  Lenient,  // an unclosed "{" is typed as keys; an unknown command is skipped
};

struct Parsed {
  std::vector<Step> steps;
  std::string error;  // empty when the script parsed
  bool ok() const { return error.empty(); }
};

Parsed parse(std::string_view script, Reading reading);

// The key Shift is held for.
inline bool shifted(char32_t key) { return key >= 'A' && key <= 'Z'; }

}  // namespace drovanel_testing::key_script
