#include "lexicon/pairs.h"

namespace drovanel_core::lexicon {
namespace {

// The key on the stack: the parts joined, ASCII capitals lowered. Keys over
// 40 bytes are never looked up.
class Key {
 public:
  bool add(std::string_view part) {
    if (part.size() > kMaxPairKey - len_) return false;
    for (const char c : part) buf_[len_++] = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    return true;
  }
  bool add(char c) { return add(std::string_view(&c, 1)); }
  std::uint64_t lookup(const fst::FstMap& map) const {
    return map.get(std::string_view(buf_, len_)).value_or(0);
  }

 private:
  char buf_[kMaxPairKey];
  std::size_t len_ = 0;
};

}  // namespace

std::uint64_t context_entry(const fst::FstMap& pairs, std::string_view prev, char sep,
                            std::string_view next) {
  Key k;
  if (!k.add(prev) || !k.add(sep) || !k.add(next)) return 0;
  return k.lookup(pairs);
}

bool known_plural(const fst::FstMap& pairs, std::string_view word) {
  if (word.size() < 6 || word.back() != 's') return false;
  Key k;
  if (!k.add('/') || !k.add(word)) return false;
  return k.lookup(pairs) != 0;
}

bool rare_english(const fst::FstMap& pairs, std::string_view word) {
  Key k;
  if (!k.add('.') || !k.add(word)) return false;
  return k.lookup(pairs) != 0;
}

}  // namespace drovanel_core::lexicon
