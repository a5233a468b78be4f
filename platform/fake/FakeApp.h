#pragma once
// A focused application with one text field: it applies the key events
// that reach it (backspaces, text, Command-C and Command-V through the
// pasteboard) to a UTF-16 text with a selection, and shows the field to
// accessibility as a node of the fake tree.
#include <memory>
#include <string>
#include <vector>

#include "fake/FakeAccessibility.h"
#include "fake/FakeEventSystem.h"
#include "fake/FakePasteboard.h"

namespace DrovanelPlatform {

class FakeApp {
 public:
  // Becomes the events' sink and the focused element.
  FakeApp(FakeEventSystem& events, FakePasteboard& pasteboard, FakeAccessibility& access,
          int pid = 10);

  // The field, with the caret at the end or the selection given in units.
  void setText(std::u16string_view text);
  void select(long location, long length);
  std::u16string text() const;
  std::string utf8() const { return node_->text; }
  // The selection in UTF-16 units.
  TextRange selection() const;
  // The field takes no accessibility writes, though it reports success.
  void ignoreWrites(bool on) { node_->ignoresWrites = on; }
  // Command-C does nothing, as in an app without copy.
  bool copies = true;
  const std::shared_ptr<FakeAccessibility::Node>& node() const { return node_; }
  // Key-downs received, in order.
  std::vector<KeyEventValue> keys;

 private:
  void receive(const KeyEventValue& e);
  void replaceSelection(std::u16string_view with);
  void store(const std::u16string& text, long caret, long length);
  FakePasteboard& pasteboard_;
  std::shared_ptr<FakeAccessibility::Node> node_;
};

}  // namespace DrovanelPlatform
