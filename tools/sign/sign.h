#pragma once
// Writing signed lexicon packs and rules files, and the key files they are
// signed with.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "signed/signature.h"

namespace drovanel_tools::sign {

// The 32-byte Ed25519 seed the secret key is derived from.
using Seed = std::array<std::uint8_t, 32>;

struct KeyPair {
  Seed seed{};
  drovanel_core::signature::PublicKey public_key{};
};

// A fresh key pair from the system's random source.
KeyPair generate();

drovanel_core::signature::PublicKey public_key_of(const Seed& seed);

// Key files: one line of 64 lower-case hex digits.
std::string key_text(std::span<const std::uint8_t, 32> key);
std::optional<std::array<std::uint8_t, 32>> parse_key_text(std::string_view text);

// Header fields of a signed file.
struct Fields {
  std::int32_t version = 0;
  std::uint32_t min_engine = 0;
  std::uint64_t built_unix = 0;
};

// Header with magic ("DVPK" or "DVRP") and fields, then the payload; the
// signature covers the payload. Takes the fields as given, checks nothing.
std::vector<std::uint8_t> signed_file(std::string_view magic, const Fields& fields,
                                      std::span<const std::uint8_t> payload, const Seed& seed);

// The signed file, or why the input was refused.
struct Output {
  std::vector<std::uint8_t> bytes;
  std::string error;
};

// A pack from a lexicon payload, its fields taken from META. With
// expect_version, META's version must equal it.
Output sign_pack(std::span<const std::uint8_t> payload, const Seed& seed,
                 std::optional<std::uint32_t> expect_version = std::nullopt);

// A rules file from a rules text, its fields taken from the text's settings.
Output sign_rules(std::string_view text, const Seed& seed);

}  // namespace drovanel_tools::sign
