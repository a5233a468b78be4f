#include "AX.h"

#include <algorithm>

namespace Drovanel {

void AX::openAccessibilitySettings() {
  if (auto url = access_.settingsURL()) workspace_.openURL(*url);
}

std::optional<std::string> AX::string(const Element& element, std::string_view attribute) {
  if (!element) return std::nullopt;
  return access_.string(element, attribute);
}

std::optional<int> AX::pid(const Element& element) {
  if (!element) return std::nullopt;
  return access_.pid(element);
}

std::optional<TextRange> AX::selectedRange(const Element& element) {
  if (!element) return std::nullopt;
  return access_.selectedRange(element);
}

std::optional<std::string> AX::textBeforeCursor(const Element& element, long limit) {
  auto range = selectedRange(element);
  if (!range) return std::nullopt;
  long start = std::max(0L, range->location - limit);
  return access_.stringForRange(element, {start, range->location - start});
}

std::optional<DrovanelPlatform::Rect> AX::caretRect(const Element& element) {
  auto range = selectedRange(element);
  if (!range) return std::nullopt;
  const TextRange candidates[] = {{range->location, 0}, {std::max(0L, range->location - 1), 1}};
  for (const auto& c : candidates) {
    auto r = access_.boundsForRange(element, c);
    if (!r || r->width < 0 || r->height <= 0) continue;
    double h = access_.firstScreenHeight();
    return DrovanelPlatform::Rect{r->x + r->width, h - (r->y + r->height), std::max(1.0, r->width),
                                  r->height};
  }
  return std::nullopt;
}

std::optional<std::string> AX::selectedText(const Element& element) {
  return string(element, "AXSelectedText");
}

bool AX::replaceSelectedText(const Element& element, std::string_view text) {
  return element && access_.setSelectedText(element, text);
}

}  // namespace Drovanel
