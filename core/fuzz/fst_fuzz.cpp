// Arbitrary bytes as an FST map: opening, verifying, lookups and bounded
// walks over the nodes must stay inside the bytes and never crash.
#ifndef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
#define FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION 1
#endif

#include <cstddef>
#include <cstdint>

#include "fst/fst.h"

namespace {

namespace fst = drovanel_core::fst;

constexpr std::size_t kMaxVisits = 2048;
constexpr std::size_t kMaxDepth = 48;

void check(bool ok) {
  if (!ok) __builtin_trap();
}

struct Walker {
  const fst::FstMap& map;
  std::uint8_t key[kMaxDepth];
  std::size_t visits = 0;

  void walk(std::uint64_t addr, std::size_t depth) {
    if (++visits > kMaxVisits) return;
    const fst::FstNode n = map.node(addr);
    check(n.len() <= 256);
    check(n.end() <= n.addr());
    if (n.is_final()) (void)map.get(fst::Bytes(key, depth));
    for (std::size_t i = 0; i < n.len(); ++i) {
      const fst::Transition t = n.transition(i);
      const auto found = n.find_input(t.input);
      check(found.has_value() || n.kind() == fst::NodeKind::Many);
      if (found) check(*found < n.len());
      // Targets lie below the node (or are the empty final node), so every
      // walk ends.
      check(t.target < n.end() || t.target == 0 || t.target >= map.bytes().size());
      if (depth < kMaxDepth) {
        key[depth] = t.input;
        walk(t.target, depth + 1);
      }
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto opened = fst::FstMap::open(fst::Bytes(data, size));
  if (!opened) return 0;
  const fst::FstMap& map = *opened;
  (void)map.verify();
  (void)map.get(fst::Bytes());
  // Keys taken from the node bytes themselves.
  for (std::size_t n = 1; n <= 16; ++n) (void)map.get(fst::Bytes(data + 16, n));
  Walker w{map, {}};
  w.walk(map.root(), 0);
  return 0;
}
