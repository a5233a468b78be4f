#pragma once
// The header at the top of the status menu: the brand mark, the count of
// language-key presses saved with its caption, and a chip with the state
// ("가" or "A" while converting, "쉼" while off). A value without state,
// made anew each time the menu opens.
#include <cstdint>
#include <string>

#include "core/View.h"

namespace Drovanel {

struct MenuHeader {
  static constexpr DrovanelUI::Size size{250, 48};

  std::int64_t count = 0;  // switches saved
  bool korean = true;
  bool on = true;

  // The three texts as shown, for a menu that hosts no views.
  struct Texts {
    std::string count;
    std::string caption;
    std::string chip;
    bool operator==(const Texts&) const = default;
  };
  Texts texts() const;

  DrovanelUI::View body() const;
  operator DrovanelUI::View() const { return body(); }
};

}  // namespace Drovanel
