// Pack header and META checks on arbitrary bytes. This target skips the
// signature to reach the checks behind it, so it is for fuzzing builds only.
#ifndef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
#define FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION 1
#endif

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "signed/pack.h"
#include "signed/publisher_key.h"

namespace pack = drovanel_core::pack;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);

  // The whole checked path stops at the signature at the latest.
  const auto checked = pack::verify_with_meta(bytes, pack::publisher_key());
  if (checked || checked.code() < -6 || checked.code() > -2) __builtin_trap();

#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
  if (const auto h = pack::parse_header(bytes)) {
    if (h->payload_len != size - pack::kHeaderSize || h->version <= 0) __builtin_trap();
    if (pack::engine_can_read(*h)) {
      const int code = pack::check_meta(*h, pack::payload_of(bytes));
      if (code != 0 && code != pack::kBadPayload) __builtin_trap();
    }
  }
#endif

  // The input as a lexicon payload, and as a version text.
  for (const char* key : {"version", "min_engine", "built_unix", "built"})
    (void)pack::meta_u64(bytes, key);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto v = pack::parse_version(text)) {
    if (pack::parse_version(pack::version_string(*v)) != v) __builtin_trap();
  }
  return 0;
}
