// Arbitrary bytes as a lexicon payload: parsing, with and without
// verification, and every lookup on what parses must stay inside the bytes
// and never crash.
#ifndef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
#define FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION 1
#endif

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "lexicon/lexicon.h"

namespace {

namespace lexicon = drovanel_core::lexicon;

void check(bool ok) {
  if (!ok) __builtin_trap();
}

// Runs the lookups with keys cut from the payload's own tail. Empty input gives n = 0: the key is
// empty and both loops are skipped.
void lookups(const lexicon::Lex& lex, std::span<const std::uint8_t> data) {
  // Keys and ids taken from the input's last bytes.
  const std::size_t n = data.size() < 16 ? data.size() : 16;
  const std::span<const std::uint8_t> key = data.last(n);
  const std::string_view text(reinterpret_cast<const char*>(key.data()), key.size());
  for (std::size_t i = 0; i + 1 < n; i += 2) {
    // Joins a byte and six bits of the next into an id from 0 to 16383; bytes 0x34 and 0x52 give
    // 0x1234.
    const std::uint32_t a = key[i] | (key[i + 1] & 0x3F) << 8;
    const float c = lex.ko_bigram(a, key[i] * 44u);
    // The comparison is false for NaN too, so a NaN cost traps like a negative one.
    check(c >= 0.0f);
  }
  (void)lex.ko_dict(text);
  (void)lex.en_dict(text);
  (void)lex.ko_has_prefix(text);
  (void)lex.en_has_prefix(text);
  // The key can have 16 bytes, twice the entries of this buffer, so walks are also tried with less
  // room than the key is long.
  std::uint32_t buf[8];
  check(lexicon::walk(lex.korean(), key, buf) <= key.size());
  check(lexicon::walk(lex.english(), key, buf) <= key.size());
  // Short prefixes leave the largest part of the map open, which puts the expansion limit under
  // strain.
  for (std::size_t len = 1; len <= 2 && len <= n; ++len) {
    lexicon::CompleteStats stats;
    const auto words = lexicon::complete(lex.english(), key.first(len), 4, &stats);
    check(words.size() <= 4);
    check(stats.expanded <= lexicon::kMaxExpansions);
    (void)lex.ko_complete(text.substr(0, len), 4);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  // Without verification, payloads that it would refuse can still reach the lookups.
  for (const bool verify : {false, true}) {
    auto lex = lexicon::Lex::from_payload(
        bytes, drovanel_core::base::mapped::Storage::of_static(bytes), verify);
    if (!lex) continue;
    check(lex->kuni().size() == lexicon::kKuniSize);
    lookups(*lex, bytes);
  }
  return 0;
}
