#include "dict/dict_merge.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <vector>

namespace drovanel_core::dict {

WordSet merge_set(const WordSet& base, const WordSet& mine, const WordSet& theirs) {
  // Linear passes over the sorted sets.
  std::vector<std::string> dropped, added, kept, out;
  std::set_difference(base.begin(), base.end(), mine.begin(), mine.end(),
                      std::back_inserter(dropped));
  std::set_difference(mine.begin(), mine.end(), base.begin(), base.end(),
                      std::back_inserter(added));
  std::set_difference(theirs.begin(), theirs.end(), dropped.begin(), dropped.end(),
                      std::back_inserter(kept));
  out.reserve(kept.size() + added.size());
  std::set_union(std::make_move_iterator(kept.begin()), std::make_move_iterator(kept.end()),
                 std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()),
                 std::back_inserter(out));
  return WordSet(std::move(out));
}

WordCounts merge_map(const WordCounts& base, const WordCounts& mine, const WordCounts& theirs) {
  WordCounts out = theirs;
  for (const auto& [k, m] : mine) {
    auto b = base.find(k);
    std::uint32_t was = b == base.end() ? 0 : b->second;
    if (m <= was) continue;
    std::uint32_t& n = out[k];
    std::uint32_t grow = m - was;
    n = n > std::numeric_limits<std::uint32_t>::max() - grow
            ? std::numeric_limits<std::uint32_t>::max()
            : n + grow;
  }
  for (const auto& [k, _] : base) {
    if (!mine.contains(k)) out.erase(k);
  }
  return out;
}

namespace {

// A key in both sets leaves `first` only when mine has just put it into
// `second` (base lacks it there); otherwise it leaves `second`.
void settle_overlap(WordSet& first, WordSet& second, const WordSet& mine_second,
                    const WordSet& base_second) {
  std::vector<std::string> from_first, from_second;
  for (const auto& k : first) {
    if (!second.contains(k)) continue;
    (mine_second.contains(k) && !base_second.contains(k) ? from_first : from_second).push_back(k);
  }
  first.erase_all(WordSet(std::move(from_first)));
  second.erase_all(WordSet(std::move(from_second)));
}

// The overlaps a merge leaves, settled the same way whatever theirs was.
void settle(UserDict& out, const UserDict& base, const UserDict& mine) {
  settle_overlap(out.auto_keep, out.auto_force, mine.auto_force, base.auto_force);
  // An explicit choice outranks a learned one.
  for (const WordSet* chosen : {&out.keep_set, &out.force_set}) {
    out.auto_keep.erase_all(*chosen);
    out.auto_force.erase_all(*chosen);
  }
  settle_overlap(out.keep_set, out.force_set, mine.force_set, base.force_set);
  out.rules_keep = mine.rules_keep;
  out.rules_force = mine.rules_force;
}

// merge_map(base, mine, base): a count mine raised above base's, else
// base's when base has the key; keys mine dropped go.
WordCounts counts_onto_base(const WordCounts& base, const WordCounts& mine) {
  WordCounts out;
  for (const auto& [k, m] : mine) {
    const auto b = base.find(k);
    if (b == base.end()) {
      if (m > 0) out.emplace_hint(out.end(), k, m);
    } else {
      out.emplace_hint(out.end(), k, std::max(m, b->second));
    }
  }
  return out;
}

}  // namespace

UserDict merge_dict(const UserDict& base, const UserDict& mine, const UserDict& theirs) {
  UserDict out;
  out.keep_set = merge_set(base.keep_set, mine.keep_set, theirs.keep_set);
  out.force_set = merge_set(base.force_set, mine.force_set, theirs.force_set);
  out.learned_set = merge_set(base.learned_set, mine.learned_set, theirs.learned_set);
  out.auto_keep = merge_set(base.auto_keep, mine.auto_keep, theirs.auto_keep);
  out.auto_force = merge_set(base.auto_force, mine.auto_force, theirs.auto_force);
  out.undo_counts = merge_map(base.undo_counts, mine.undo_counts, theirs.undo_counts);
  out.en_seen = merge_map(base.en_seen, mine.en_seen, theirs.en_seen);
  settle(out, base, mine);
  return out;
}

UserDict merge_onto_base(const UserDict& base, const UserDict& mine) {
  // Every set of merge_set(base, mine, base) is mine's.
  UserDict out = mine.clone();
  out.undo_counts = counts_onto_base(base.undo_counts, mine.undo_counts);
  out.en_seen = counts_onto_base(base.en_seen, mine.en_seen);
  settle(out, base, mine);
  return out;
}

bool dict_eq(const UserDict& a, const UserDict& b) {
  return a.keep_set == b.keep_set && a.force_set == b.force_set && a.learned_set == b.learned_set &&
         a.undo_counts == b.undo_counts && a.en_seen == b.en_seen && a.auto_keep == b.auto_keep &&
         a.auto_force == b.auto_force;
}

}  // namespace drovanel_core::dict
