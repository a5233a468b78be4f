#pragma once
// The publisher's Ed25519 public key, built into the library: packs and rules
// files are accepted only when signed with its private half.
#include "signed/signature.h"

namespace drovanel_core::pack {

const signature::PublicKey& publisher_key();

}  // namespace drovanel_core::pack
