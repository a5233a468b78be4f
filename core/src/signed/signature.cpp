/*
 * Checks a detached signature through libsodium, which is started on the first call.
 */
#include "signed/signature.h"

#include <sodium.h>

namespace drovanel_core::signature {

namespace {

bool sodium_ready() {
  // sodium_init gives 1 when the library is already running, so only a negative result is a
  // failure. The static runs it once, even when threads race here.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

}  // namespace

bool verify(const PublicKey& key, std::span<const std::uint8_t> message,
            std::span<const std::uint8_t, kSignatureSize> sig) {
  static_assert(crypto_sign_PUBLICKEYBYTES == kPublicKeySize);
  static_assert(crypto_sign_BYTES == kSignatureSize);
  if (!sodium_ready()) return false;
  // An empty span may carry no pointer at all.
  static const unsigned char empty = 0;
  const unsigned char* m = message.empty() ? &empty : message.data();
  return crypto_sign_verify_detached(sig.data(), m, message.size(), key.data()) == 0;
}

}  // namespace drovanel_core::signature
