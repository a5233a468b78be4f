#pragma once
// The two costs the segment decision compares: the keys read as Korean and
// read as English, each a mixture of the word list and a sequence model
// (syllable bigrams, letter trigrams), in nats. Nothing here allocates.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "decide/tables.h"
#include "decide/user_view.h"
#include "drovanel/base/ascii.h"
#include "hangul/hangul.h"

namespace drovanel_core::lexicon {
class Lex;
}

namespace drovanel_core::decide {

using tables::suffix_cost;
using tables::T;
using tables::warm_up;

// The cost of keys that cannot be scored (empty, or longer than kMaxKeys).
inline constexpr float kNoCost = 99.0f;
inline constexpr std::size_t kMaxKeys = 64;
// The stored English cost (1/8 nat) of a common word, at most 11.25 nats.
inline constexpr std::uint32_t kCommonEnStored = 90;

// Lower-cases at most kMaxKeys bytes into buf; false (and empty out) when longer.
inline bool lower_into(std::string_view s, char (&buf)[kMaxKeys], std::string_view& out) {
  out = {};
  if (s.size() > kMaxKeys) return false;
  for (std::size_t i = 0; i < s.size(); ++i) buf[i] = base::ascii::to_lower(s[i]);
  out = std::string_view(buf, s.size());
  return true;
}

// mix(L, S) = m - ln(0.6 e^-(L-m) + 0.39999998 e^-(S-m)), m = min(L, S).
inline float mix(float l, float s) {
  float m = std::fmin(l, s);
  if (std::isnan(m)) m = l;
  return m - std::log(0.6f * std::exp(-(l - m)) + 0.39999998f * std::exp(-(s - m)));
}

// The keys composed and looked up in the Korean word map.
struct KoScan {
  bool found = false;     // the composed text is a non-empty Korean word
  float lex_cost = 0.0f;  // its cost (nats), when found
  hangul::HBuf buf;
  bool walked_all = false;       // the text is a word or the prefix of one
  bool walked_but_last = false;  // all but its last character is a prefix
};

KoScan ko_scan(const lexicon::Lex& lex, std::string_view keys);
void ko_scan_into(const lexicon::Lex& lex, std::string_view keys, KoScan& out);

// Korean cost of the scanned keys; mode is the initial mode (0, 1 or 2),
// which only changes the Shift penalties.
float ko_cost_scan(const KoScan& scan, std::string_view keys, bool complete, const UserView& user,
                   std::uint8_t mode, const lexicon::Lex& lex);
float ko_cost(const lexicon::Lex& lex, std::string_view keys, bool complete, const UserView& user);
float ko_cost_ac(const lexicon::Lex& lex, std::string_view keys, bool complete,
                 const UserView& user, std::uint8_t mode);

// The English scan of up to 64 keys: every prefix's word cost and
// trigram sums, so that all prefix costs come from one scan.
struct EnScan {
  std::uint32_t word_cost[kMaxKeys];  // stored cost of lower[0..i], or 0xFFFFFFFF
  char lower_keys[kMaxKeys];
  std::uint64_t walked = 0;  // leading bytes of lower the English map follows
  float cum[kMaxKeys + 1];   // trigram costs of the first i keys
  float end[kMaxKeys + 1];   // cum[i] plus the closing trigram
  std::size_t len = 0;

  // Scans keys of 1 to 64 bytes (longer keys are cut at 64).
  EnScan(const lexicon::Lex& lex, std::string_view keys);

  // The first n lowered keys; empty when they are not valid UTF-8.
  std::string_view lower(std::size_t n) const;
  // The stored word cost of the first n keys, or none.
  std::optional<std::uint32_t> word(std::size_t n) const;
};

// English cost of the first n keys (1 <= n <= keys.size(), n <= 64).
float en_cost_at(const EnScan& scan, std::string_view keys, std::size_t n, bool complete,
                 const UserView& user);
float en_cost(const lexicon::Lex& lex, std::string_view keys, bool complete, const UserView& user);

// Cost (nats) of the lower-cased word in the English word map.
std::optional<float> en_word_cost(const lexicon::Lex& lex, std::string_view word);
bool common_en_word(const lexicon::Lex& lex, std::string_view word);

}  // namespace drovanel_core::decide
