#pragma once
// An element tree in memory: attributes, text with a selection, bounds by
// range, per-call failures and a field that ignores writes.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Accessibility.h"

namespace DrovanelPlatform {

class FakeAccessibility final : public Accessibility {
 public:
  struct Node final : AccessibleElement {
    int id = 0;
    std::optional<int> pid;
    std::map<std::string, std::string, std::less<>> attributes;
    std::string text;  // ASCII in tests: one byte is one UTF-16 unit
    std::optional<TextRange> selection;
    std::map<std::pair<long, long>, Rect> bounds;
    bool ignoresWrites = false;
    bool sameAs(const AccessibleElement& other) const override;
  };

  // A new element; the fake keeps it.
  std::shared_ptr<Node> add(std::optional<int> pid = std::nullopt);
  void focus(std::shared_ptr<Node> node) { focused_ = std::move(node); }
  // Calls by name ("pid", "selectedRange", "boundsForRange", ...) that fail.
  std::set<std::string, std::less<>> failing;
  // Every range asked of stringForRange and boundsForRange, in order.
  std::vector<TextRange> askedRanges;
  bool trusted = false;
  int prompts = 0;
  double screenHeight = 900;

  bool isTrusted() override { return trusted; }
  void promptForTrust() override { ++prompts; }
  std::optional<std::string> settingsURL() override;
  Element focusedElement() override;
  std::optional<std::string> string(const Element& element, std::string_view attribute) override;
  std::optional<int> pid(const Element& element) override;
  std::optional<TextRange> selectedRange(const Element& element) override;
  std::optional<std::string> stringForRange(const Element& element, TextRange range) override;
  std::optional<Rect> boundsForRange(const Element& element, TextRange range) override;
  bool setSelectedText(const Element& element, std::string_view text) override;
  double firstScreenHeight() override { return screenHeight; }

 private:
  const Node* node(const Element& element, std::string_view call) const;

  std::vector<std::shared_ptr<Node>> nodes_;
  std::shared_ptr<Node> focused_;
};

}  // namespace DrovanelPlatform
