#pragma once
// A sound device that pulls interleaved stereo float frames from a render
// function on its own real-time thread.
#include <cstdint>
#include <functional>

namespace DrovanelPlatform {

class AudioOutput {
 public:
  // Fills frames * 2 floats, left and right in turn. Runs on the device's
  // thread; it must not block.
  using Render = std::function<void(float* frames, std::uint32_t count)>;

  virtual ~AudioOutput() = default;
  // Starts pulling at rate frames per second; false when no device is there.
  virtual bool start(std::uint32_t rate, Render render) = 0;
  // Returns after the last call of the render function.
  virtual void stop() = 0;
};

}  // namespace DrovanelPlatform
