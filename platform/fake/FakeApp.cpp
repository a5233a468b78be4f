#include "fake/FakeApp.h"

#include "Utf16.h"

namespace DrovanelPlatform {

namespace {

constexpr std::uint16_t kBackspace = 51;
constexpr std::uint16_t kC = 8;
constexpr std::uint16_t kV = 9;

// UTF-8 bytes <-> UTF-16 units at a boundary of text.
long unitsOf(const std::string& text, long bytes) {
  return static_cast<long>(Utf16::fromUtf8(std::string_view(text).substr(0, bytes)).size());
}
long bytesOf(const std::u16string& text, long units) {
  return static_cast<long>(Utf16::toUtf8(std::u16string_view(text).substr(0, units)).size());
}

}  // namespace

FakeApp::FakeApp(FakeEventSystem& events, FakePasteboard& pasteboard, FakeAccessibility& access,
                 int pid)
    : pasteboard_(pasteboard), node_(access.add(pid)) {
  node_->attributes = {{"AXRole", "AXTextField"}};
  node_->selection = TextRange{0, 0};
  access.focus(node_);
  events.sink = [this](const KeyEventValue& e) { receive(e); };
}

std::u16string FakeApp::text() const { return Utf16::fromUtf8(node_->text); }

TextRange FakeApp::selection() const {
  auto sel = node_->selection.value_or(TextRange{static_cast<long>(node_->text.size()), 0});
  long start = unitsOf(node_->text, sel.location);
  return {start, unitsOf(node_->text, sel.location + sel.length) - start};
}

void FakeApp::store(const std::u16string& text, long caret, long length) {
  node_->text = Utf16::toUtf8(text);
  long start = bytesOf(text, caret);
  node_->selection = TextRange{start, bytesOf(text, caret + length) - start};
}

void FakeApp::setText(std::u16string_view text) {
  std::u16string t(text);
  store(t, static_cast<long>(t.size()), 0);
}

void FakeApp::select(long location, long length) { store(text(), location, length); }

void FakeApp::replaceSelection(std::u16string_view with) {
  auto t = text();
  auto sel = selection();
  t.replace(sel.location, sel.length, with);
  store(t, sel.location + static_cast<long>(with.size()), 0);
}

void FakeApp::receive(const KeyEventValue& e) {
  if (e.type != KeyEventType::keyDown) return;
  keys.push_back(e);
  if (e.flags & KeyEventFlag::command) {
    auto sel = selection();
    if (e.keyCode == kC && copies && sel.length > 0)
      pasteboard_.otherWrites(
          {{{pasteboardTextType, Utf16::toUtf8(text().substr(sel.location, sel.length))}}});
    if (e.keyCode == kV)
      if (auto s = pasteboard_.string()) replaceSelection(Utf16::fromUtf8(*s));
    return;
  }
  if (e.keyCode == kBackspace) {
    auto t = text();
    auto sel = selection();
    if (sel.length == 0 && sel.location > 0) {
      // One character: both halves of a pair.
      long from = sel.location - 1;
      if (from > 0 && t[from] >= 0xDC00 && t[from] <= 0xDFFF) --from;
      sel = {from, sel.location - from};
    }
    t.erase(sel.location, sel.length);
    store(t, sel.location, 0);
    return;
  }
  if (!e.text.empty()) replaceSelection(e.text);
}

}  // namespace DrovanelPlatform
