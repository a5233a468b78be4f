#pragma once
// Signed rules files (".dvrp"): words always to convert (force) and words
// always to leave as typed (keep).
#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "signed/pack.h"
#include "signed/signature.h"

namespace drovanel_core::rules {

inline constexpr std::uint64_t kMaxRulesSize = 1u << 20;

struct Rules {
  std::uint32_t version = 0;
  std::uint32_t min_engine = 0;
  std::uint64_t built_unix = 0;
  std::set<std::string> force;
  std::set<std::string> keep;
};

// Reads the file whole and verifies it: Rules, or -1 to -6.
pack::Result<Rules> load(const std::string& path, const signature::PublicKey& key);

// Rules, or -2 to -6 by the first failed check.
pack::Result<Rules> verify(std::span<const std::uint8_t> bytes, const signature::PublicKey& key);

// The payload text: Rules, or -5 when it is not UTF-8, a line is malformed or
// the version is missing or 0.
pack::Result<Rules> parse_payload(std::string_view text);

// Size, magic and the header fields: -2 or -6.
pack::Result<pack::SignedFileHeader> parse_header(std::span<const std::uint8_t> bytes);

// The checks after the signature: min_engine (-4), then the payload and its
// agreement with the header (-5).
pack::Result<Rules> check_content(const pack::SignedFileHeader& header,
                                  std::span<const std::uint8_t> payload);

}  // namespace drovanel_core::rules
