#pragma once
// Accessibility on AT-SPI2, pumped by the program's GLib loop. The focused
// element comes from focus events; every call waits at most 50 ms.
// Character offsets of AT-SPI become UTF-16 units here.
#include <atspi/atspi.h>

#include "Accessibility.h"

namespace DrovanelPlatform {

class AtspiAccessibility final : public Accessibility {
 public:
  // Registers for focus events on context (the program's loop context).
  explicit AtspiAccessibility(GMainContext* context);
  ~AtspiAccessibility() override;
  AtspiAccessibility(const AtspiAccessibility&) = delete;
  AtspiAccessibility& operator=(const AtspiAccessibility&) = delete;

  // The accessibility bus reports IsEnabled.
  bool isTrusted() override;
  // Sets IsEnabled, which makes toolkits expose their widgets.
  void promptForTrust() override;
  std::optional<std::string> settingsURL() override { return std::nullopt; }

  Element focusedElement() override;
  // "AXRole" (text fields as "AXTextField"), "AXSubrole" ("AXSecureTextField"
  // for password text), "AXPlaceholderValue" (placeholder-text),
  // "AXIdentifier", "AXSelectedText".
  std::optional<std::string> string(const Element& element, std::string_view attribute) override;
  std::optional<int> pid(const Element& element) override;
  std::optional<TextRange> selectedRange(const Element& element) override;
  std::optional<std::string> stringForRange(const Element& element, TextRange range) override;
  std::optional<Rect> boundsForRange(const Element& element, TextRange range) override;
  // Deletes the selection, then inserts; a failed insert puts the old text back.
  bool setSelectedText(const Element& element, std::string_view text) override;
  double firstScreenHeight() override;

 private:
  static void onFocus(AtspiEvent* event, void* self);

  AtspiEventListener* listener_ = nullptr;
  AtspiAccessible* focused_ = nullptr;
};

}  // namespace DrovanelPlatform
