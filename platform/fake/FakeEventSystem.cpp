#include "fake/FakeEventSystem.h"

#include <algorithm>

namespace DrovanelPlatform {

struct FakeEventSystem::Tap {
  std::uint32_t mask = 0;
  TapCallback callback;
  bool enabled = false;
  bool live = true;
};

namespace {

class TapHandle final : public EventTap {
 public:
  explicit TapHandle(std::shared_ptr<FakeEventSystem::Tap> tap) : tap_(std::move(tap)) {}
  ~TapHandle() override { invalidate(); }
  void enable(bool on) override {
    if (tap_->live) tap_->enabled = on;
  }
  bool enabled() const override { return tap_->live && tap_->enabled; }
  void invalidate() override {
    tap_->live = false;
    tap_->enabled = false;
    tap_->callback = nullptr;
  }

 private:
  std::shared_ptr<FakeEventSystem::Tap> tap_;
};

}  // namespace

FakeEventSystem::FakeEventSystem() = default;
FakeEventSystem::~FakeEventSystem() = default;

std::unique_ptr<EventTap> FakeEventSystem::createTap(std::uint32_t mask, TapCallback callback) {
  if (failTaps) return nullptr;
  auto tap = std::make_shared<Tap>();
  tap->mask = mask;
  tap->callback = std::move(callback);
  taps_.insert(taps_.begin(), tap);  // head insert
  return std::make_unique<TapHandle>(tap);
}

std::optional<EventSource> FakeEventSystem::createSource(std::int64_t userData) {
  if (failSources) return std::nullopt;
  return EventSource{userData};
}

std::optional<KeyEventValue> FakeEventSystem::makeKey(const std::optional<EventSource>& source,
                                                      std::uint16_t keyCode, bool down) {
  if (failEvents > 0) {
    --failEvents;
    return std::nullopt;
  }
  KeyEventValue e;
  e.type = down ? KeyEventType::keyDown : KeyEventType::keyUp;
  e.keyCode = keyCode;
  e.userData = source ? source->userData : 0;
  return e;
}

void FakeEventSystem::post(const KeyEventValue& event) {
  posts.push_back(event);
  run(event);
}

void FakeEventSystem::type(const KeyEventValue& event) { run(event); }

void FakeEventSystem::run(KeyEventValue event) {
  // A copy: a callback may make or drop taps.
  auto taps = taps_;
  for (auto& tap : taps) {
    if (!tap->live || !tap->enabled || !(tap->mask & keyEventMask(event.type))) continue;
    auto callback = tap->callback;
    auto out = callback(event);
    if (!out) return;
    event = *out;
  }
  delivered.push_back(event);
  if (sink) sink(event);
}

void FakeEventSystem::disableTap(KeyEventType reason) {
  auto it = std::find_if(taps_.begin(), taps_.end(), [](auto& t) { return t->live; });
  if (it == taps_.end()) return;
  auto tap = *it;
  tap->enabled = false;
  KeyEventValue notice;
  notice.type = reason;
  auto callback = tap->callback;
  if (callback) callback(notice);
}

int FakeEventSystem::liveTaps() const {
  return static_cast<int>(
      std::count_if(taps_.begin(), taps_.end(), [](auto& t) { return t->live; }));
}

int FakeEventSystem::enabledTaps() const {
  return static_cast<int>(
      std::count_if(taps_.begin(), taps_.end(), [](auto& t) { return t->live && t->enabled; }));
}

}  // namespace DrovanelPlatform
