/*
 * Takes key-downs from the event tap, has the pipeline judge them and carries out the action it
 * returns. An event passes on unchanged, is swallowed, or is swallowed and replaced by posts made
 * on a serial queue. While such posts are outstanding the gate holds new keys; finish, back on the
 * loop, then replays them through process, so the typed order survives. The marker on the
 * program's own events keeps them out of this cycle.
 */
#include "KeyController.h"

#include <chrono>
#include <thread>
#include <type_traits>

#include "KeyMap.h"
#include "Utf16.h"

namespace Drovanel {

using namespace DrovanelPlatform;
using DrovanelKit::ToggleKeyChoice;
namespace Action = DrovanelKit::Action;

namespace {

constexpr std::size_t kChunk = 16;
constexpr std::chrono::microseconds kSettle{1500};

// ASCII letters only; other units come back unchanged.
char16_t lower(char16_t c) { return c >= u'A' && c <= u'Z' ? c + 32 : c; }

}  // namespace

KeyController::KeyController(DrovanelKit::KeyPipeline& pipeline, FocusTracker& focus,
                             Services services)
    : pipeline_(pipeline),
      focus_(focus),
      events_(services.events),
      loop_(services.loop),
      sources_(services.sources),
      eventSource_(services.events.createSource(marker)),
      injectQueue_(services.loop.serialQueue("drovanel.inject")) {}

KeyController::~KeyController() { stop(); }

bool KeyController::start() {
  if (tap_) return true;
  auto mask = keyEventMask(KeyEventType::keyDown) | keyEventMask(KeyEventType::flagsChanged);
  auto tap = events_.createTap(mask, [this](const KeyEventValue& e) { return handle(e); });
  if (!tap) return false;
  tap_ = std::move(tap);
  tap_->enable(true);
  return true;
}

void KeyController::stop() {
  if (!tap_) return;
  tap_->enable(false);
  tap_->invalidate();
  tap_.reset();
}

// False also while a tap exists but has been disabled.
bool KeyController::isRunning() const { return tap_ && tap_->enabled(); }

std::optional<KeyEventValue> KeyController::handle(const KeyEventValue& event) {
  if (event.type == KeyEventType::tapDisabledByTimeout ||
      event.type == KeyEventType::tapDisabledByUserInput) {
    if (tap_) tap_->enable(true);
    return event;
  }
  // Comes before the gate: the program's own posts arrive while it is busy, and holding or
  // processing them would feed corrections back into the pipeline.
  if (event.userData == marker) return event;
  if (event.type == KeyEventType::flagsChanged) return handleFlags(event);
  if (event.type != KeyEventType::keyDown) return event;
  // A key pressed while right Command is down makes it a shortcut, so its release will not toggle.
  if (rightCmdDown_) rightCmdChord_ = true;
  if (gate_.admit(event)) return std::nullopt;
  if (gate_.busy()) {
    // A full gate: the held keys go first, and all of them, like this one,
    // reach the app behind the posts still queued.
    for (auto& held : gate_.release()) process(held, true);
    process(event, true);
    return std::nullopt;
  }
  return process(event, false);
}

DrovanelKit::FieldContext KeyController::freshContext() { return focus_.snapshot(0.35).context; }

// Runs the callback after the tap's callback has returned. It is captured by reference, so it must
// be a member of this object: alive_ guards its lifetime, and the handler set when the block runs
// is the one called.
void KeyController::later(const std::function<void()>& callback) {
  loop_.post([alive = std::weak_ptr<bool>(alive_), &callback] {
    if (alive.lock() && callback) callback();
  });
}

void KeyController::toggle() {
  auto action = pipeline_.toggle(loop_.clock().uptime());
  if (auto* lang = std::get_if<Action::LangChanged>(&action)) {
    if (onLangChanged) onLangChanged(lang->isKorean);
  } else if (auto* edit = std::get_if<Action::Edit>(&action)) {
    inject(edit->deleteCount, edit->insert);
  }
}

void KeyController::performToggle() { toggle(); }

std::optional<KeyEventValue> KeyController::handleFlags(const KeyEventValue& event) {
  if (event.keyCode == DrovanelKit::KeyMap::rightCommand) {
    if (pipeline_.toggleKey() != ToggleKeyChoice::rightCommand) return event;
    // The same event type reports press and release; the Command flag tells them apart. The toggle
    // waits for the release, when it is known whether another key was pressed in between.
    if (event.flags & KeyEventFlag::command) {
      rightCmdDown_ = true;
      rightCmdChord_ = false;
      return event;
    }
    if (!rightCmdDown_) return event;
    rightCmdDown_ = false;
    auto ctx = freshContext();
    if (rightCmdChord_) return event;
    if (!pipeline_.enabled() || ctx.appDisabled || ctx.secure) return event;
    toggle();
    return event;
  }
  if (event.keyCode == DrovanelKit::KeyMap::capsLock) {
    if (pipeline_.toggleKey() != ToggleKeyChoice::capsLock) return event;
    auto ctx = freshContext();
    if (!pipeline_.enabled() || ctx.appDisabled || ctx.secure) return event;
    lastCapsToggle_ = loop_.clock().uptime();
    // Toggling now would overtake the keys held in the gate, so the toggle is counted and finish
    // makes it later. The Caps Lock event is swallowed either way.
    if (gate_.busy()) {
      ++pendingToggles_;
      return std::nullopt;
    }
    toggle();
    return std::nullopt;
  }
  return event;
}

DrovanelKit::KeyEvent KeyController::keyEvent(const KeyEventValue& event) const {
  DrovanelKit::KeyEvent e;
  e.keyCode = event.keyCode;
  e.shift = event.flags & KeyEventFlag::shift;
  // When Caps Lock is the toggle key its state must not count as capitals.
  e.capsLock = (event.flags & KeyEventFlag::alphaShift) &&
               pipeline_.toggleKey() != ToggleKeyChoice::capsLock;
  e.command = event.flags & KeyEventFlag::command;
  e.control = event.flags & KeyEventFlag::control;
  e.option = event.flags & KeyEventFlag::option;
  e.isRepeat = event.autorepeat != 0;
  e.time = loop_.clock().uptime();
  return e;
}

// Tells text put into an event by another program from ordinary typing, ignoring ASCII case. The A
// key carrying "a" or "A" is typing; the same key carrying "é" or "ab" is injected. Events without
// text, or whose key has no usable character, count as typing.
bool KeyController::isInjectedText(const KeyEventValue& event, const DrovanelKit::KeyEvent& e) {
  if (e.command || e.control || e.option) return false;
  std::u16string_view text(event.text);
  text = text.substr(0, 8);
  if (text.empty()) return false;
  auto cp = DrovanelKit::KeyMap::codepoint(e.keyCode, e.shift, e.capsLock);
  if (!cp || *cp > 0x10FFFF || (*cp >= 0xD800 && *cp <= 0xDFFF)) return false;
  std::u16string own;
  if (*cp < 0x10000) {
    own.push_back(static_cast<char16_t>(*cp));
  } else {
    // For example U+1F600: less 0x10000 it is 0xF600, whose upper bits 0x3D give 0xD83D and lower
    // ten bits 0x200 give 0xDE00.
    own.push_back(static_cast<char16_t>(0xD800 + ((*cp - 0x10000) >> 10)));
    own.push_back(static_cast<char16_t>(0xDC00 + ((*cp - 0x10000) & 0x3FF)));
  }
  if (text.size() != own.size()) return true;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (lower(text[i]) != lower(own[i])) return true;
  return false;
}

KeyEventValue KeyController::marked(KeyEventValue event) const {
  event.userData = marker;
  return event;
}

// A live event can simply be returned to the tap. A replayed one was swallowed when the gate took
// it, so it has to be posted again.
std::optional<KeyEventValue> KeyController::deliver(const KeyEventValue& event, bool replay) {
  if (!replay) return event;
  // Behind every post already queued, so the typed order holds.
  enqueue([&events = events_, copy = marked(event)] { events.post(copy); }, nullptr);
  return std::nullopt;
}

std::optional<KeyEventValue> KeyController::process(const KeyEventValue& event, bool replay) {
  auto e = keyEvent(event);
  // With a known source that is not Latin the key bypasses the pipeline, and the word collected so
  // far no longer matches the field. An unknown source is handled as usual.
  if (auto id = sources_.currentID(); id && !sources_.ids().isLatin(*id)) {
    pipeline_.resetWord();
    later(onForeignSource);
    return deliver(event, replay);
  }
  if (isInjectedText(event, e)) {
    pipeline_.resetWord();
    return deliver(event, replay);
  }
  auto action = pipeline_.keyDown(e, freshContext());
  KeyEventValue ev = event;
  if (pipeline_.toggleKey() == ToggleKeyChoice::capsLock) ev.flags &= ~KeyEventFlag::alphaShift;
  return std::visit(
      [&](auto& a) -> std::optional<KeyEventValue> {
        using A = std::decay_t<decltype(a)>;
        if constexpr (std::is_same_v<A, Action::Edit>) {
          std::optional<KeyEventValue> original;
          // The original goes out after the edit as a marked post, since returning it here would
          // let it overtake the queued backspaces and text.
          if (a.thenOriginal) original = marked(ev);
          inject(a.deleteCount, a.insert, original);
        } else if constexpr (std::is_same_v<A, Action::LangChanged>) {
          if (onLangChanged) onLangChanged(a.isKorean);
        } else if constexpr (std::is_same_v<A, Action::Pass>) {
          return deliver(ev, replay);
        } else if constexpr (std::is_same_v<A, Action::ToggleEnabled>) {
          later(onToggleEnabled);
        } else if constexpr (std::is_same_v<A, Action::ConvertSelection>) {
          later(onConvertSelection);
        }
        return std::nullopt;
      },
      action);
}

std::vector<std::u16string> KeyController::chunks(std::u16string_view units) {
  std::vector<std::u16string> out;
  while (!units.empty()) {
    std::size_t n = std::min(kChunk, units.size());
    // A high surrogate stays with its low half.
    if (n < units.size() && n > 1 && units[n - 1] >= 0xD800 && units[n - 1] <= 0xDBFF) --n;
    out.emplace_back(units.substr(0, n));
    units.remove_prefix(n);
  }
  return out;
}

// Deleting 2 and inserting "가" posts four backspace events, then one down and one up carrying the
// text. The text is split before queuing, and the work owns its copies because it runs after this
// call returns.
void KeyController::inject(std::int64_t deleteCount, const std::string& insert,
                           std::optional<KeyEventValue> original) {
  bool correction = deleteCount > 0 && !insert.empty();
  auto work = [&events = events_, source = eventSource_, deleteCount,
               parts = chunks(Utf16::fromUtf8(insert)), original = std::move(original)] {
    auto make = [&](std::uint16_t keyCode, bool down) {
      auto e = events.makeKey(source, keyCode, down);
      if (e) {
        // Cleared so that no modifier turns a backspace or the text into a shortcut.
        e->flags = 0;
        e->userData = marker;
      }
      return e;
    };
    for (std::int64_t i = 0; i < deleteCount; ++i)
      for (bool down : {true, false})
        if (auto e = make(DrovanelKit::KeyMap::backspace, down)) events.post(*e);
    for (auto& part : parts) {
      auto down = make(0, true);
      auto up = make(0, false);
      // A chunk is posted with both halves or not at all, so no key is left down.
      if (!down || !up) continue;
      down->text = up->text = part;
      events.post(*down);
      events.post(*up);
    }
    if (original) events.post(*original);
    // The pause is part of the work, so the gate goes on holding keys until it has passed.
    std::this_thread::sleep_for(kSettle);
  };
  enqueue(std::move(work), [this, correction] {
    if (onEditApplied) onEditApplied();
    if (correction && onCorrection) onCorrection();
  });
}

void KeyController::enqueue(Work work, Work done) {
  // Only the first outstanding block opens the gate; later ones extend the same busy period. The
  // count changes here and in finish, never on the inject queue.
  if (outstanding_++ == 0) gate_.begin();
  injectQueue_->post([alive = std::weak_ptr<bool>(alive_), &loop = loop_, this,
                      work = std::move(work), done = std::move(done)]() mutable {
    if (alive.expired()) return;
    work();
    loop.post([alive, this, done = std::move(done)] {
      // Back on the loop, the members are touched only if the controller still exists.
      if (alive.lock()) finish(done);
    });
  });
}

void KeyController::finish(const Work& done) {
  // Held keys are taken out only after the last block, and replayed after done, so its callbacks
  // see the edit before further keys are processed. Replaying may enqueue posts and make the gate
  // busy again; a pending toggle then waits for a later finish.
  std::vector<KeyEventValue> held;
  if (--outstanding_ == 0) held = gate_.end();
  if (done) done();
  for (auto& e : held) process(e, true);
  if (pendingToggles_ > 0 && !gate_.busy()) {
    --pendingToggles_;
    toggle();
  }
}

// Posts at once from the caller, not through the inject queue, and posts nothing unless both
// halves could be made.
void KeyController::postCommand(std::uint16_t keyCode) {
  auto down = events_.makeKey(eventSource_, keyCode, true);
  auto up = events_.makeKey(eventSource_, keyCode, false);
  if (!down || !up) return;
  for (auto* e : {&*down, &*up}) {
    e->userData = marker;
    e->flags = KeyEventFlag::command;
  }
  events_.post(*down);
  events_.post(*up);
}

}  // namespace Drovanel
