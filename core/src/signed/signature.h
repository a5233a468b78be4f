#pragma once
// Ed25519 signature verification (libsodium underneath).
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace drovanel_core::signature {

inline constexpr std::size_t kPublicKeySize = 32;
inline constexpr std::size_t kSignatureSize = 64;

using PublicKey = std::array<std::uint8_t, kPublicKeySize>;

// True when sig is a valid Ed25519 signature of message under key. Refuses
// non-canonical S (S >= L) and small-order keys; false also when the crypto
// library cannot start.
bool verify(const PublicKey& key, std::span<const std::uint8_t> message,
            std::span<const std::uint8_t, kSignatureSize> sig);

}  // namespace drovanel_core::signature
