#pragma once
// Key sounds in and out of WAV files: 16-bit PCM, mono at 44100 Hz on the way
// out; 16-bit PCM, mono or stereo at any common rate on the way in.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace drovanel_core::sound {

// The bytes of a mono 16-bit WAV file at 44100 Hz.
std::vector<std::uint8_t> wav(std::span<const float> samples);

struct WavSound {
  std::vector<float> samples;  // mono, -1..1
  std::uint32_t rate = 0;      // as the file says; never resampled

  bool operator==(const WavSound&) const = default;
};

// The sound of a 16-bit PCM file with one or two channels at 8000..192000 Hz;
// nothing for any other bytes. Truncated chunks are read as far as they go.
std::optional<WavSound> read_wav(std::span<const std::uint8_t> bytes);

}  // namespace drovanel_core::sound
