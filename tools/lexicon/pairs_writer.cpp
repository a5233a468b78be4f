#include "pairs_writer.h"

#include <algorithm>

#include "fst/fst.h"
#include "fst_builder.h"

namespace drovanel_tools::lexicon {

std::optional<PairKind> pair_kind(std::string_view key) {
  if (key.size() < 2) return std::nullopt;
  if (key[0] == '/') return PairKind::Plural;
  if (key[0] == '.') return PairKind::Rare;
  const std::size_t sep = key.find_first_of(" /.");
  if (sep == std::string_view::npos || sep + 1 == key.size()) return std::nullopt;
  return key[sep] == ' ' ? PairKind::Word : key[sep] == '/' ? PairKind::Slash : PairKind::Dot;
}

namespace {

PairsMap refused(std::string why) {
  PairsMap m;
  m.error = std::move(why);
  return m;
}

}  // namespace

PairsMap write_pairs(std::vector<std::pair<std::string, std::uint64_t>> entries) {
  PairsMap out;
  std::sort(entries.begin(), entries.end());
  fst::Builder builder;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string& key = entries[i].first;
    if (key.size() > kMaxPairKey) return refused("key longer than 40 bytes: " + key);
    if (std::any_of(key.begin(), key.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
      return refused("key not lower case: " + key);
    const auto kind = pair_kind(key);
    if (!kind) return refused("key of no kind: " + key);
    if (i > 0 && entries[i - 1].first == key) return refused("duplicate key: " + key);
    ++out.kinds[static_cast<std::size_t>(*kind)];
    builder.insert(key, entries[i].second);
  }
  out.bytes = builder.finish();
  const auto map = drovanel_core::fst::FstMap::open(out.bytes);
  out.keys = map ? map->key_count() : 0;
  out.root = map ? map->root() : 0;
  return out;
}

}  // namespace drovanel_tools::lexicon
