#pragma once
// An audio output for tests: nothing is pulled until the test pumps it.
#include <cstdint>
#include <vector>

#include "AudioOutput.h"

namespace DrovanelPlatform {

class FakeAudioOutput final : public AudioOutput {
 public:
  bool start(std::uint32_t rate, Render render) override;
  void stop() override;

  bool running() const { return static_cast<bool>(render_); }
  std::uint32_t rate() const { return rate_; }
  // Pulls count frames as a device callback would; nothing while stopped.
  // The interleaved frames, valid until the next pump.
  const std::vector<float>& pump(std::uint32_t count);

 private:
  Render render_;
  std::uint32_t rate_ = 0;
  std::vector<float> frames_;
};

}  // namespace DrovanelPlatform
