#pragma once
// The accessibility interface: the focused element and the text calls on
// it. Ranges are in UTF-16 units; rectangles have a top-left origin.
// Every call may fail or time out and then gives nothing. Main thread.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace DrovanelPlatform {

// One accessible object of another program, held by the backend.
class AccessibleElement {
 public:
  virtual ~AccessibleElement() = default;
  // The same object of the same program.
  virtual bool sameAs(const AccessibleElement& other) const = 0;
};

using Element = std::shared_ptr<const AccessibleElement>;

struct TextRange {
  long location = 0;
  long length = 0;
  bool operator==(const TextRange&) const = default;
};

struct Rect {
  double x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

class Accessibility {
 public:
  virtual ~Accessibility() = default;

  // Whether this program may read other programs' elements.
  virtual bool isTrusted() = 0;
  // Lets the system ask the user for access (or grant it).
  virtual void promptForTrust() = 0;
  // Where the user grants access; nothing when the system has no such page.
  virtual std::optional<std::string> settingsURL() = 0;

  virtual Element focusedElement() = 0;
  // "AXRole", "AXSubrole", "AXPlaceholderValue", "AXIdentifier",
  // "AXSelectedText"; a value that is not text is nothing.
  virtual std::optional<std::string> string(const Element& element, std::string_view attribute) = 0;
  virtual std::optional<int> pid(const Element& element) = 0;
  virtual std::optional<TextRange> selectedRange(const Element& element) = 0;
  virtual std::optional<std::string> stringForRange(const Element& element, TextRange range) = 0;
  virtual std::optional<Rect> boundsForRange(const Element& element, TextRange range) = 0;
  // Replaces the selection with text; true when the element took it.
  virtual bool setSelectedText(const Element& element, std::string_view text) = 0;
  // Height of the first screen; 0 without one.
  virtual double firstScreenHeight() = 0;
};

}  // namespace DrovanelPlatform
