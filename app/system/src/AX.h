#pragma once
// The accessibility helpers of the companion over the platform's calls.
#include <optional>
#include <string>

#include "Accessibility.h"
#include "InputSources.h"
#include "Workspace.h"

namespace Drovanel {

using DrovanelPlatform::Element;
using DrovanelPlatform::TextRange;

class AX {
 public:
  AX(DrovanelPlatform::Accessibility& access, DrovanelPlatform::Workspace& workspace,
     DrovanelPlatform::InputSources& sources)
      : access_(access), workspace_(workspace), sources_(sources) {}

  bool isTrusted() { return access_.isTrusted(); }
  void promptForTrust() { access_.promptForTrust(); }
  void openAccessibilitySettings();

  Element focusedElement() { return access_.focusedElement(); }
  std::optional<std::string> string(const Element& element, std::string_view attribute);
  std::optional<int> pid(const Element& element);
  std::optional<TextRange> selectedRange(const Element& element);
  // Up to limit UTF-16 units before the start of the selection.
  std::optional<std::string> textBeforeCursor(const Element& element, long limit = 64);
  // The caret in bottom-left-origin screen coordinates: the left edge is
  // the caret, the bottom edge the bottom of the line.
  std::optional<DrovanelPlatform::Rect> caretRect(const Element& element);
  std::optional<std::string> selectedText(const Element& element);
  bool replaceSelectedText(const Element& element, std::string_view text);
  bool secureInputOn() { return sources_.secureInputOn(); }

 private:
  DrovanelPlatform::Accessibility& access_;
  DrovanelPlatform::Workspace& workspace_;
  DrovanelPlatform::InputSources& sources_;
};

}  // namespace Drovanel
