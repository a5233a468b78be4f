#pragma once
// The sheet in which the user types a word for the keep or the force list,
// with a preview that follows each keystroke.
#include <functional>
#include <optional>
#include <string>

#include "controls/Cards.h"
#include "core/Host.h"
#include "core/View.h"

namespace Drovanel {

class AddWordSheet {
 public:
  using Preview = std::function<std::string(const std::string&)>;
  // The typed text on "추가" or Return, none on "취소" or Escape.
  using Done = std::function<void(std::optional<std::string>)>;

  static constexpr const char* fieldKey = "AddWordSheet.field";

  // force: the sheet adds to the force list. textBox: the text being typed;
  // none gives the sheet a box of its own, empty at first, kept while the
  // sheet is shown.
  AddWordSheet(bool force, Preview preview, Done done, Box<std::string>* textBox = nullptr);

  // Takes the keyboard focus for its field each time it is shown anew.
  View body(DrovanelUI::BuildContext& ctx) const;

  // The colours of the sheet's modal layer.
  static DrovanelUI::ModalStyle style();

 private:
  bool force_;
  Preview preview_;
  Done done_;
  Box<std::string>* textBox_;
};

}  // namespace Drovanel
