/*
 * Edits UTF-8 text by whole characters, cutting at the start of the last one; deleting from empty
 * text does nothing.
 */
#include "drovanel/testing/screen.h"

#include "drovanel/base/utf8.h"

namespace drovanel_testing {

namespace utf8 = drovanel_core::base::utf8;

void Screen::apply(std::uint32_t back, std::string_view text) {
  for (; back > 0 && !text_.empty(); --back) text_.resize(utf8::last_start(text_));
  text_ += text;
}

void Screen::pass(char32_t key) {
  if (key == 8)
    apply(1, {});
  else
    utf8::append(text_, key);
}

}  // namespace drovanel_testing
