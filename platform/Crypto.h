#pragma once
// Digest and random bytes for the companion, on libsodium.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace DrovanelPlatform {

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest sha256(std::span<const std::uint8_t> bytes);
Sha256Digest sha256(std::string_view text);

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual void fill(std::span<std::uint8_t> out) = 0;
};

// The system's secure generator; it never fails.
class SystemRandom final : public RandomSource {
 public:
  void fill(std::span<std::uint8_t> out) override;
};

// n bytes from source.
std::vector<std::uint8_t> randomBytes(RandomSource& source, std::size_t n);
// n bytes from the system's secure generator.
std::vector<std::uint8_t> randomBytes(std::size_t n);

}  // namespace DrovanelPlatform
