#pragma once
// One typing session per input client: the engine, a mirror of what the
// client shows (the marked composition and the committed text before it),
// and the data directory's files kept in step.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drovanel/drv.h"
#include "engine/engine.h"
#include "settings.h"
#include "store.h"

namespace drovanel_desktop::session {

using MonotonicClock = std::function<std::chrono::steady_clock::time_point()>;

enum class KeyKind : std::uint32_t {
  character = DRV_KEY_CHARACTER,
  space = DRV_KEY_SPACE,
  enter = DRV_KEY_ENTER,
  tab = DRV_KEY_TAB,
  backspace = DRV_KEY_BACKSPACE,
  toggle = DRV_KEY_TOGGLE,
  navigation = DRV_KEY_NAVIGATION,
  shortcut = DRV_KEY_SHORTCUT,
  convert_hotkey = DRV_KEY_CONVERT,
};

enum class Mode : std::int32_t {
  automatic = DRV_MODE_AUTO,
  manual = DRV_MODE_MANUAL,
  reset = DRV_MODE_RESET
};

inline constexpr std::uint32_t kModShift = DRV_MOD_SHIFT;
inline constexpr std::uint32_t kModCapsLock = DRV_MOD_CAPS_LOCK;

inline constexpr std::chrono::milliseconds kPollInterval{1500};
inline constexpr std::chrono::milliseconds kDoubleWindow{400};
inline constexpr std::size_t kCtxChars = 64;
inline constexpr std::size_t kContextTail = 48;
// The poll and finish write the statistics after more than this many new words.
inline constexpr std::uint64_t kStatsWords = 7;

// The result of one step. text points into the session's output buffer and
// stays valid until the next step that returns text.
struct Result {
  const std::string* text = nullptr;
  std::uint32_t del = 0;  // committed characters to delete before the composition
  bool eat = false;       // the session consumed the key
  bool end = false;       // the composition ended; text is final
  std::uint8_t lang = 0;
  std::uint8_t flags = 0;  // the engine edit's event bits
};

struct Options {
  std::string app;
  std::optional<store::Store> store;
  std::vector<std::string> pack_dirs;
  MonotonicClock clock;  // the steady clock when empty
};

class Session {
 public:
  // Reads the settings and the dictionary, loads the newest pack and rules
  // file and records the application. Destruction writes nothing: flush first.
  explicit Session(Options options);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Result key(std::uint32_t kind, std::uint32_t code, std::uint32_t mods, std::int32_t mode);
  // Settles and commits the word being typed, then starts afresh.
  Result finish();
  bool composing() const { return !pre_.empty(); }
  // The client's text before the caret.
  void context(std::string_view text_before_caret);
  // The whole text converted; the session starts afresh.
  std::string convert(std::string_view text, std::uint8_t mode);
  std::uint8_t lang() const { return static_cast<std::uint8_t>(engine_->language()); }
  void set_lang(std::uint8_t lang);
  // A poll when kPollInterval has passed since the last one.
  void poll();
  void poll_now();
  // Statistics, then the dictionary (and a pending settings change), waiting
  // a bounded time for the lock / trying it once.
  void flush();
  void try_flush();
  // Drops composition and context without committing.
  void terminated();
  bool auto_on() const { return auto_on_; }
  void set_auto(bool on);

  // Probes.
  const std::string& pre() const { return pre_; }
  const std::string& ctx() const { return ctx_; }
  const store::Settings& settings() const { return settings_; }
  bool dict_pending() const { return dict_pending_; }
  bool stats_pending() const { return stats_pending_; }
  bool settings_pending() const { return pending_auto_.has_value(); }
  const drovanel_core::engine::Engine& engine() const { return *engine_; }

 private:
  using Edit = drovanel_core::engine::Edit;
  using Time = std::chrono::steady_clock::time_point;

  Result plain() const;
  void reset();
  // Splits an engine edit into deletions before the composition and the new
  // composition; false when the edit changes nothing.
  bool mirror(const Edit& e, Result& r);
  void commit_pre(Result& r);
  void show(Result& r, std::string_view text);
  void after(std::uint8_t edit_flags);
  // More than kStatsWords new words or a changed undo counter since the last sync.
  bool stats_due() const;
  void append_ctx(std::string_view text);

  Result toggle_step();
  Result key_step(KeyKind kind, std::uint32_t code, std::uint32_t mods, std::int32_t mode);

  void sync_dict(bool pull, store::LockWait wait);
  void sync_stats(store::LockWait wait);
  void write_settings(store::LockWait wait);
  void apply_auto(store::Settings& s, bool on) const;
  void update_auto_on();

  std::unique_ptr<drovanel_core::engine::Engine> engine_;
  std::string app_;
  store::Settings settings_;
  std::string pre_;
  std::string ctx_;
  store::Stats stats_base_;
  std::optional<store::Store> store_;
  std::vector<std::string> pack_dirs_;
  MonotonicClock clock_;
  Time last_poll_;
  std::chrono::steady_clock::duration double_window_ = kDoubleWindow;
  std::optional<Time> last_toggle_;
  std::optional<store::FileTime> dict_mtime_, settings_mtime_;
  store::UserDict dict_base_;
  bool auto_on_ = true;
  bool toggle_armed_ = false;
  bool after_space_ = false;
  bool stats_pending_ = false;
  bool dict_pending_ = false;
  // A per-application switch not yet written (the lock was busy).
  std::optional<bool> pending_auto_;
  std::string out_;
};

}  // namespace drovanel_desktop::session
