#include "PKCE.h"

#include <utility>

namespace DrovanelKit {

namespace {

constexpr std::size_t verifierBytes = 48;

}  // namespace

PKCE::PKCE(std::string v) : verifier(std::move(v)) {
  DrovanelPlatform::Sha256Digest digest = DrovanelPlatform::sha256(verifier);
  challenge = base64url(digest);
}

PKCE PKCE::make() { return PKCE(random(verifierBytes)); }

PKCE PKCE::make(DrovanelPlatform::RandomSource& source) {
  return PKCE(random(verifierBytes, source));
}

std::string PKCE::random(std::size_t bytes) {
  DrovanelPlatform::SystemRandom system;
  return random(bytes, system);
}

std::string PKCE::random(std::size_t bytes, DrovanelPlatform::RandomSource& source) {
  return base64url(DrovanelPlatform::randomBytes(source, bytes));
}

std::string PKCE::base64url(std::span<const std::uint8_t> data) {
  static constexpr char alphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  out.reserve((data.size() * 4 + 2) / 3);
  std::size_t i = 0;
  for (; i + 3 <= data.size(); i += 3) {
    std::uint32_t n = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
    out += alphabet[n >> 18];
    out += alphabet[(n >> 12) & 63];
    out += alphabet[(n >> 6) & 63];
    out += alphabet[n & 63];
  }
  std::size_t rest = data.size() - i;
  if (rest > 0) {
    std::uint32_t n = data[i] << 16;
    if (rest == 2) n |= data[i + 1] << 8;
    out += alphabet[n >> 18];
    out += alphabet[(n >> 12) & 63];
    if (rest == 2) out += alphabet[(n >> 6) & 63];
  }
  return out;
}

}  // namespace DrovanelKit
