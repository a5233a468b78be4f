// Reads arbitrary bytes as a WAV file. What reads must be at least one
// sample, every sample in -1..1, at a rate of 8000..192000 Hz; written back
// out it must read again at 44100 Hz with as many samples.
#ifndef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
#define FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
#endif

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "sound/wav.h"

namespace sound = drovanel_core::sound;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto got = sound::read_wav(std::span<const std::uint8_t>(data, size));
  if (!got) return 0;
  if (got->samples.empty()) std::abort();
  if (got->rate < 8000 || got->rate > 192000) std::abort();
  for (float v : got->samples) {
    if (!(v >= -1.0f && v <= 1.0f)) std::abort();
  }
  auto again = sound::read_wav(sound::wav(got->samples));
  if (!again || again->rate != 44100 || again->samples.size() != got->samples.size()) std::abort();
  return 0;
}
