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

  static constexpr const char* textKey = "AddWordSheet.text";
  static constexpr const char* fieldKey = "AddWordSheet.field";

  // force: the sheet adds to the force list; textBox gives the initial
  // text, read once when a host first builds the sheet.
  AddWordSheet(
      bool force, Preview preview, Done done,
      std::function<std::string()> textBox = [] { return std::string(); });

  // Takes the keyboard focus for its field when its state is new.
  View body(DrovanelUI::BuildContext& ctx) const;

  // The colours of the sheet's modal layer.
  static DrovanelUI::ModalStyle style();

 private:
  bool force_;
  Preview preview_;
  Done done_;
  std::function<std::string()> textBox_;
};

}  // namespace Drovanel
