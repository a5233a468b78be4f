// Rules payload parsing and the rules file checks on arbitrary bytes. This
// target skips the signature to reach the checks behind it, so it is for
// fuzzing builds only.
#ifndef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
#define FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION 1
#endif

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "signed/publisher_key.h"
#include "signed/rules.h"

namespace pack = drovanel_core::pack;
namespace rules = drovanel_core::rules;

namespace {

void check_words(const std::set<std::string>& words) {
  for (const auto& w : words) {
    if (w.empty() || w.size() > 64) __builtin_trap();
    for (char c : w)
      if (c < '!' || c > '~') __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  if (const auto r = rules::parse_payload(text)) {
    if (r->version == 0) __builtin_trap();
    check_words(r->force);
    check_words(r->keep);
  } else if (r.code() != pack::kBadPayload) {
    __builtin_trap();
  }

  const auto checked = rules::verify(bytes, pack::publisher_key());
  if (checked || checked.code() < -6 || checked.code() > -2) __builtin_trap();

#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
  if (const auto h = rules::parse_header(bytes)) {
    const auto r = rules::check_content(*h, pack::payload_of(bytes));
    if (r && (static_cast<std::int64_t>(r->version) != h->version ||
              r->min_engine != h->min_engine || r->built_unix != h->built_unix))
      __builtin_trap();
  }
#endif
  return 0;
}
