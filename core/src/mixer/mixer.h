#pragma once
// The real-time voice mixer: short mono key-click clips in three rows (press,
// wide key, release), mixed into a stereo stream for an audio callback.
//
// The control side (every call but render, count and voices) may be called
// from any thread and serialises on one mutex. render runs on one audio
// thread and never locks, allocates or frees; it receives commands and banks
// through one ring and hands banks back for freeing through another.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "mixer/ring.h"

namespace drovanel_core::mixer {

inline constexpr std::size_t kRows = 3;
inline constexpr std::size_t kMaxClips = 64;
inline constexpr std::uint32_t kMaxPolyphony = 16;
inline constexpr std::size_t kVoices = 32;
inline constexpr std::size_t kDrainSlots = 4;
inline constexpr std::size_t kCommandCapacity = 1024;
inline constexpr std::size_t kRetiredCapacity = 16;
// Banks committed and not yet freed: the current one, the draining ones and
// a full retired ring. A further commit is refused, so that no bank is ever
// left without a place.
inline constexpr std::size_t kMaxBanksInFlight = 1 + kDrainSlots + kRetiredCapacity;
inline constexpr std::size_t kBlockFrames = 256;
inline constexpr std::size_t kDelayFrames = 256;
inline constexpr std::uint32_t kMinRate = 8000;
inline constexpr std::uint32_t kMaxRate = 192000;

struct Clip {
  std::vector<float> samples;  // finite, -1..1, at least 2
  float rate = 0;
};

struct Bank {
  std::array<std::vector<Clip>, kRows> rows;
  std::uint32_t polyphony = kMaxPolyphony;
};

enum class CommandKind : std::uint8_t { play, play_exclusive, bank, volume, stop };

struct MixerCommand {
  CommandKind kind = CommandKind::stop;
  float pan = 0;
  float pitch = 1;
  float gain = 1;
  std::uint16_t index = 0;
  std::uint8_t row = 0;
  const Bank* bank = nullptr;  // owned by the render side once sent
  float volume = 0;
};

struct Voice {
  const Bank* bank = nullptr;
  const float* samples = nullptr;
  std::uint64_t length = 0;
  double position = 0;
  double step = 0;
  std::uint64_t serial = 0;
  float gain = 0;
  float left_gain = 0;
  float right_gain = 0;
  std::uint32_t fade_remaining = 0;
  std::uint32_t fade_length = 0;  // 0: no fade
  bool active = false;
  bool exclusive = false;
};

enum class RecipeFailure : std::uint8_t { unreadable };

class Mixer {
 public:
  explicit Mixer(std::uint32_t sample_rate);
  ~Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // The row's clip count in the pending bank afterwards.
  std::size_t bank_add(std::uint8_t row, std::span<const float> samples, float rate);
  // Nothing when the bytes are not a readable WAV file.
  std::optional<std::size_t> bank_add_wav(std::uint8_t row, std::span<const std::uint8_t> bytes);
  // The variants rendered (at most 19); nothing when the recipe cannot be read.
  std::optional<std::size_t> bank_add_recipe(std::string_view recipe,
                                             std::optional<std::string_view> tune,
                                             std::optional<std::string_view> material);
  void bank_voices(std::uint32_t polyphony);
  void bank_clear();
  // Hands the pending bank to the render side. False when refused: the
  // command ring is full or too many banks wait to be freed; the pending
  // bank then stays as it was.
  bool bank_commit();

  void play(std::uint8_t row, bool exclusive, float pan, float pitch);
  void set_volume(float volume);
  void stop();

  // Published values, read without the lock.
  std::uint32_t count(std::uint8_t row) const;
  std::uint32_t voices() const;

  // Writes frames stereo frames at left[k * stride] and right[k * stride];
  // the number of active voices.
  std::uint32_t render(float* left, float* right, std::size_t stride, std::size_t frames);

  float sample_rate() const { return sr_; }
  std::uint32_t lookahead() const { return lookahead_; }

 private:
  struct Control {
    Bank pending;
    std::array<std::uint64_t, kRows> committed{};
    std::array<std::optional<std::size_t>, kRows> last{};
    std::uint64_t random = 0x9e3779b97f4a7c15ULL;
    std::size_t banks_in_flight = 0;
  };

  // Locks the mutex and frees every retired bank.
  std::unique_lock<std::mutex> control();
  void append_clip(std::uint8_t row, std::span<const float> samples, float rate, std::size_t limit);
  void push(const MixerCommand& command);

  // Render side.
  void apply(const MixerCommand& command);
  void start(const MixerCommand& command);
  void change_bank(const Bank* bank);
  void start_fade(Voice& voice, double ms);
  std::size_t free_slot() const;
  void mix(float* left, float* right, std::size_t stride, std::size_t offset, std::size_t n);
  void retire_drained();

  std::mutex mutex_;
  Control control_;

  SpscRing<MixerCommand, kCommandCapacity> commands_;
  SpscRing<const Bank*, kRetiredCapacity> retired_;
  std::array<std::atomic<std::uint32_t>, kRows> published_{};
  std::atomic<std::uint32_t> active_{0};

  std::array<Voice, kVoices> voices_{};
  const Bank* current_ = nullptr;
  std::array<const Bank*, kDrainSlots> draining_{};
  std::uint64_t serial_ = 0;
  float sr_;
  std::uint32_t lookahead_;
  std::array<std::array<float, 2>, kDelayFrames> delay_{};
  std::size_t delay_index_ = 0;
  std::uint32_t hold_ = 0;
  float volume_target_ = 0.8f;
  float volume_ = 0.8f;
  float held_ = 1;
  float envelope_ = 1;
  float attack_;
  float release_;
  std::array<float, kBlockFrames> acc_left_{};
  std::array<float, kBlockFrames> acc_right_{};
};

}  // namespace drovanel_core::mixer
