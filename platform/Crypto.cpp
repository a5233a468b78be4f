#include "Crypto.h"

#include <sodium.h>

#include <cstdlib>

namespace DrovanelPlatform {

namespace {

void ensureSodium() {
  static const bool ready = sodium_init() >= 0;
  if (!ready) std::abort();  // no secure generator: nothing may go on
}

}  // namespace

Sha256Digest sha256(std::span<const std::uint8_t> bytes) {
  Sha256Digest out;
  crypto_hash_sha256(out.data(), bytes.data(), bytes.size());
  return out;
}

Sha256Digest sha256(std::string_view text) {
  return sha256(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void SystemRandom::fill(std::span<std::uint8_t> out) {
  if (out.empty()) return;
  ensureSodium();
  randombytes_buf(out.data(), out.size());
}

std::vector<std::uint8_t> randomBytes(RandomSource& source, std::size_t n) {
  std::vector<std::uint8_t> out(n);
  source.fill(out);
  return out;
}

std::vector<std::uint8_t> randomBytes(std::size_t n) {
  SystemRandom system;
  return randomBytes(system, n);
}

}  // namespace DrovanelPlatform
