#pragma once
// Sound output through the PulseAudio protocol (PulseAudio or PipeWire):
// float32 stereo, about 10 ms of latency, the render function called on
// the client library's own thread, which asks for real-time scheduling.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "AudioOutput.h"

namespace DrovanelPlatform {

class PulseAudioOutput final : public AudioOutput {
 public:
  PulseAudioOutput();
  ~PulseAudioOutput() override;
  PulseAudioOutput(const PulseAudioOutput&) = delete;
  PulseAudioOutput& operator=(const PulseAudioOutput&) = delete;

  // Connects to the server of the environment (PULSE_SERVER, else the
  // user's runtime directory). False with error() set when it cannot.
  bool start(std::uint32_t rate, Render render) override;
  void stop() override;

  const std::string& error() const { return error_; }
  // Times the server ran out of frames since start.
  std::uint32_t underflows() const { return underflows_.load(); }

 private:
  struct Connection;
  std::unique_ptr<Connection> connection_;
  std::string error_;
  std::atomic<std::uint32_t> underflows_{0};
};

}  // namespace DrovanelPlatform
