#pragma once
// Stand-ins for the desktop services this build has no backend for: each
// answers "nothing" and takes nothing.
#include <memory>

#include "EventSystem.h"
#include "Pasteboard.h"

namespace Drovanel {

class NoPasteboard final : public DrovanelPlatform::Pasteboard {
 public:
  std::int64_t changeCount() override { return 0; }
  std::optional<std::vector<std::vector<std::string>>> itemTypes() override { return std::nullopt; }
  std::optional<std::string> data(std::size_t, const std::string&) override { return std::nullopt; }
  std::optional<std::string> string() override { return std::nullopt; }
  void clear() override {}
  bool write(const std::vector<DrovanelPlatform::PasteboardItem>&) override { return false; }
  bool setString(const std::string&) override { return false; }
};

class NoEventSystem final : public DrovanelPlatform::EventSystem {
 public:
  std::unique_ptr<DrovanelPlatform::EventTap> createTap(std::uint32_t,
                                                        DrovanelPlatform::TapCallback) override {
    return nullptr;
  }
  std::optional<DrovanelPlatform::EventSource> createSource(std::int64_t) override {
    return std::nullopt;
  }
  std::optional<DrovanelPlatform::KeyEventValue> makeKey(
      const std::optional<DrovanelPlatform::EventSource>&, std::uint16_t, bool) override {
    return std::nullopt;
  }
  void post(const DrovanelPlatform::KeyEventValue&) override {}
};

}  // namespace Drovanel
