#pragma once
// The proof-key pair of a browser sign-in (RFC 7636, method S256) and the
// random texts of the sign-in.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "Crypto.h"

namespace DrovanelKit {

struct PKCE {
  std::string verifier;
  std::string challenge;  // base64url of SHA-256 of the verifier, 43 characters

  explicit PKCE(std::string verifier);

  // A pair with a verifier of 48 random bytes (64 characters).
  static PKCE make();
  static PKCE make(DrovanelPlatform::RandomSource& source);

  // n random bytes as base64url.
  static std::string random(std::size_t bytes);
  static std::string random(std::size_t bytes, DrovanelPlatform::RandomSource& source);

  // Base64 with "-" and "_" for "+" and "/", no padding.
  static std::string base64url(std::span<const std::uint8_t> data);

  bool operator==(const PKCE&) const = default;
};

}  // namespace DrovanelKit
