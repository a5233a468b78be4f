#include "fake/FakeAudioOutput.h"

#include <utility>

namespace DrovanelPlatform {

bool FakeAudioOutput::start(std::uint32_t rate, Render render) {
  rate_ = rate;
  render_ = std::move(render);
  return true;
}

void FakeAudioOutput::stop() { render_ = nullptr; }

const std::vector<float>& FakeAudioOutput::pump(std::uint32_t count) {
  frames_.assign(running() ? 2 * static_cast<std::size_t>(count) : 0, 0.0f);
  if (running()) render_(frames_.data(), count);
  return frames_;
}

}  // namespace DrovanelPlatform
