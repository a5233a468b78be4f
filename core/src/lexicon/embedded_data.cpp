// The built-in data and what is opened from it once per process. Kept apart
// from the lexicon and word-pair code, so that the build-time tools, which
// link the library without the data, never need it.
#include "lexicon/embedded_data.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "lexicon/lexicon.h"
#include "lexicon/pairs.h"

extern "C" {
extern const std::uint8_t drovanel_embedded_payload[] __attribute__((visibility("hidden")));
extern const std::uint8_t drovanel_embedded_payload_end[] __attribute__((visibility("hidden")));
extern const std::uint8_t drovanel_embedded_pairs[] __attribute__((visibility("hidden")));
extern const std::uint8_t drovanel_embedded_pairs_end[] __attribute__((visibility("hidden")));
}

namespace drovanel_core {

namespace embedded {

std::span<const std::uint8_t> payload() {
  return {drovanel_embedded_payload, drovanel_embedded_payload_end};
}

std::span<const std::uint8_t> pairs() {
  return {drovanel_embedded_pairs, drovanel_embedded_pairs_end};
}

}  // namespace embedded

namespace lexicon {
namespace {

std::atomic<std::size_t> parses{0};

Lex parse_embedded() {
  parses.fetch_add(1);
  const auto bytes = embedded::payload();
  auto lex = Lex::from_payload(bytes, base::mapped::Storage::of_static(bytes), false);
  if (!lex) {
    std::fputs("embedded lexicon is valid\n", stderr);
    std::abort();
  }
  return std::move(*lex);
}

}  // namespace

const Lex& Lex::embedded() {
  static const Lex lex = parse_embedded();
  return lex;
}

std::size_t Lex::embedded_parse_count() { return parses.load(); }

const fst::FstMap& embedded_pairs() {
  // The build checked the map; opening only reads its header and footer.
  static const fst::FstMap map = [] {
    auto m = fst::FstMap::open(embedded::pairs());
    return m ? *m : fst::FstMap();
  }();
  return map;
}

}  // namespace lexicon

}  // namespace drovanel_core
