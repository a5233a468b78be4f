#pragma once
// The text a text client shows, as the engine's edits change it: the one
// screen model of the tests, the randomised checks and `drovanel type`.
#include <cstdint>
#include <string>
#include <string_view>

namespace drovanel_testing {

class Screen {
 public:
  // Deletes back characters before the caret (as many as there are), then
  // inserts text.
  void apply(std::uint32_t back, std::string_view text);
  // The key the engine passed on reaches the client: Backspace (8) deletes
  // one character, any other key is typed.
  void pass(char32_t key);
  void clear() { text_.clear(); }

  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace drovanel_testing
