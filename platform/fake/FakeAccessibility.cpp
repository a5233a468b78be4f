#include "fake/FakeAccessibility.h"

namespace DrovanelPlatform {

bool FakeAccessibility::Node::sameAs(const AccessibleElement& other) const {
  auto* n = dynamic_cast<const Node*>(&other);
  return n && n->id == id;
}

std::shared_ptr<FakeAccessibility::Node> FakeAccessibility::add(std::optional<int> pid) {
  auto n = std::make_shared<Node>();
  n->id = static_cast<int>(nodes_.size()) + 1;
  n->pid = pid;
  nodes_.push_back(n);
  return n;
}

std::optional<std::string> FakeAccessibility::settingsURL() {
  if (failing.contains("settingsURL")) return std::nullopt;
  return "fake://accessibility";
}

Element FakeAccessibility::focusedElement() {
  if (failing.contains("focusedElement")) return nullptr;
  return focused_;
}

const FakeAccessibility::Node* FakeAccessibility::node(const Element& element,
                                                       std::string_view call) const {
  if (!element || failing.contains(call)) return nullptr;
  return dynamic_cast<const Node*>(element.get());
}

std::optional<std::string> FakeAccessibility::string(const Element& element,
                                                     std::string_view attribute) {
  auto* n = node(element, "string");
  if (!n) return std::nullopt;
  if (attribute == "AXSelectedText") {
    if (!n->selection) return std::nullopt;
    return n->text.substr(n->selection->location, n->selection->length);
  }
  auto it = n->attributes.find(attribute);
  if (it == n->attributes.end()) return std::nullopt;
  return it->second;
}

std::optional<int> FakeAccessibility::pid(const Element& element) {
  auto* n = node(element, "pid");
  return n ? n->pid : std::nullopt;
}

std::optional<TextRange> FakeAccessibility::selectedRange(const Element& element) {
  auto* n = node(element, "selectedRange");
  return n ? n->selection : std::nullopt;
}

std::optional<std::string> FakeAccessibility::stringForRange(const Element& element,
                                                             TextRange range) {
  askedRanges.push_back(range);
  auto* n = node(element, "stringForRange");
  if (!n || range.location < 0 || range.length < 0 ||
      static_cast<size_t>(range.location + range.length) > n->text.size())
    return std::nullopt;
  return n->text.substr(range.location, range.length);
}

std::optional<Rect> FakeAccessibility::boundsForRange(const Element& element, TextRange range) {
  askedRanges.push_back(range);
  auto* n = node(element, "boundsForRange");
  if (!n) return std::nullopt;
  auto it = n->bounds.find({range.location, range.length});
  if (it == n->bounds.end()) return std::nullopt;
  return it->second;
}

bool FakeAccessibility::setSelectedText(const Element& element, std::string_view text) {
  auto* found = node(element, "setSelectedText");
  if (!found || !found->selection) return false;
  auto* n = const_cast<Node*>(found);
  if (n->ignoresWrites) return true;
  n->text.replace(n->selection->location, n->selection->length, text);
  n->selection = TextRange{n->selection->location + static_cast<long>(text.size()), 0};
  return true;
}

}  // namespace DrovanelPlatform
