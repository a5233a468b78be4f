#include "SelectionConverter.h"

#include "SelectionConvert.h"

namespace Drovanel {

using namespace DrovanelPlatform;

namespace {

constexpr std::uint16_t kC = 8;
constexpr std::uint16_t kV = 9;
constexpr double kCopyWait = 0.18;
constexpr double kPasteWait = 0.45;

}  // namespace

SelectionConverter::SelectionConverter(DrovanelKit::HanEngine& engine, KeyController& keys,
                                       Services services)
    : engine_(engine),
      keys_(keys),
      ax_(services.ax),
      pasteboard_(services.pasteboard),
      loop_(services.loop) {}

SelectionConverter::~SelectionConverter() = default;

template <typename F>
void SelectionConverter::after(double seconds, F fn) {
  loop_.postAfter(Duration(seconds), [alive = std::weak_ptr<bool>(alive_), fn = std::move(fn)] {
    if (alive.lock()) fn();
  });
}

void SelectionConverter::run() {
  if (running_) {
    ++waiting_;
    return;
  }
  start();
}

void SelectionConverter::start() {
  running_ = true;
  auto element = ax_.focusedElement();
  if (!element) return clipboardFallback();
  auto text = ax_.string(element, "AXSelectedText");
  if (!text || text->empty()) return clipboardFallback();
  auto converted = DrovanelKit::SelectionConvert::result(*text, engine_);
  if (!converted) return finish(Result::unchanged());
  if (!ax_.replaceSelectedText(element, *converted)) return clipboardFallback();
  auto back = ax_.string(element, "AXSelectedText");
  if (back && *back == *text) return clipboardFallback();
  finish(Result::replacedAX(*converted));
}

void SelectionConverter::clipboardFallback() {
  auto saved = savePasteboard(pasteboard_);
  auto before = pasteboard_.changeCount();
  keys_.postCommand(kC);
  after(kCopyWait, [this, saved = std::move(saved), before] {
    if (pasteboard_.changeCount() == before) return finish(Result::nothingSelected());
    auto copied = pasteboard_.string();
    if (!copied || copied->empty()) {
      restore(pasteboard_, saved);
      return finish(Result::nothingSelected());
    }
    auto converted = DrovanelKit::SelectionConvert::result(*copied, engine_);
    if (!converted) {
      restore(pasteboard_, saved);
      return finish(Result::unchanged());
    }
    pasteboard_.clear();
    pasteboard_.setString(*converted);
    auto ours = pasteboard_.changeCount();
    keys_.postCommand(kV);
    after(kPasteWait, [this, saved, ours, converted = *converted] {
      // Someone copied since: theirs is the newer content.
      if (pasteboard_.changeCount() == ours) restore(pasteboard_, saved);
      finish(Result::replacedClipboard(converted));
    });
  });
}

void SelectionConverter::finish(const Result& result) {
  running_ = false;
  if (onResult) onResult(result);
  if (!running_ && waiting_ > 0) {
    --waiting_;
    start();
  }
}

SelectionConverter::Snapshot SelectionConverter::savePasteboard(Pasteboard& pasteboard) {
  Snapshot saved;
  auto items = pasteboard.itemTypes();
  if (!items) return saved;
  for (std::size_t i = 0; i < items->size(); ++i) {
    auto& item = saved.emplace_back();
    for (auto& type : (*items)[i])
      if (auto bytes = pasteboard.data(i, type)) item[type] = std::move(*bytes);
  }
  return saved;
}

void SelectionConverter::restore(Pasteboard& pasteboard, const Snapshot& saved) {
  pasteboard.clear();
  if (!saved.empty()) pasteboard.write(saved);
}

}  // namespace Drovanel
