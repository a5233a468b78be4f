#include "decide/cost.h"

#include <span>

#include "drovanel/base/ascii.h"
#include "drovanel/base/utf8.h"
#include "lexicon/lexicon.h"

namespace drovanel_core::decide {
namespace {

constexpr float kUnseen = 0.9162908f;  // -ln 0.4: a reading the word list does not hold
constexpr float kOpenBonus = 0.5f;     // an unfinished reading that may still become a word
constexpr float kOpenWord = 1.0f;      // a word that may still grow
constexpr float kForced = 1.0f;        // the user's own words cost at most this

// Letter class of the trigram table: a..z 0..25, anything else the boundary.
inline std::size_t tri_class(char c) {
  const char l = base::ascii::to_lower(c);
  return base::ascii::is_lower(l) ? static_cast<std::size_t>(l - 'a') : 26;
}

inline float trigram(const lexicon::Lex& lex, std::size_t a, std::size_t b, std::size_t c) {
  return static_cast<float>(lex.etri()[(a * 28 + b) * 28 + c]) * 0.125f;
}

// The keys as user-view text (empty when not valid UTF-8).
inline std::string_view as_text(std::string_view s) {
  return base::utf8::valid(s) ? s : std::string_view{};
}

float shift_penalty(std::string_view keys, std::uint8_t mode) {
  const std::size_t n = keys.size();
  std::size_t u = 0;
  for (const char c : keys) u += base::ascii::is_upper(c) ? 1 : 0;
  if (u == 0) return 0.0f;
  if (n != 1 && u == n) return 40.0f;
  float p = 0.0f;
  for (std::size_t i = 0; i < n; ++i) {
    const char c = keys[i];
    if (!base::ascii::is_upper(c)) continue;
    const bool first = i == 0;
    if (base::ascii::is_shift_capital(c)) {
      if (mode == 2)
        p += first ? 1.2f : 0.0f;
      else if (n != 1 && u == 1)
        p += first ? 0.5f : 0.0f;
    } else if (first) {
      p += mode == 0 ? 12.0f : 0.3f;
    } else {
      p += 14.0f;
    }
  }
  return p;
}

float capital_penalty(std::string_view keys, std::size_t n) {
  std::size_t u = 0;
  for (std::size_t i = 0; i < n; ++i) u += base::ascii::is_upper(keys[i]) ? 1 : 0;
  if (u == 0 || u == n) return 0.0f;
  float p = 0.0f;
  for (std::size_t i = 1; i < n; ++i) {
    if (!base::ascii::is_upper(keys[i])) continue;
    p += u == 1 ? (i + 1 == n ? 2.0f : 1.0f) : 2.0f;
  }
  return p;
}

}  // namespace

void ko_scan_into(const lexicon::Lex& lex, std::string_view keys, KoScan& out) {
  hangul::compose_into(keys.substr(0, std::min(keys.size(), kMaxKeys)), out.buf);
  const std::string_view text = out.buf.str();
  const fst::FstMap& map = lex.korean();
  fst::FstNode node = map.root_node();
  std::uint64_t sum = 0;
  const std::size_t consumed = lexicon::follow(map, node, sum, lexicon::bytes_of(text));
  const bool all = consumed == text.size();
  out.found = all && !text.empty() && node.is_final();
  out.lex_cost = out.found ? static_cast<float>(sum + node.final_output()) * 0.125f : 0.0f;
  out.walked_all = all;
  out.walked_but_last =
      out.buf.len != out.buf.last_len && consumed >= out.buf.len - out.buf.last_len;
}

KoScan ko_scan(const lexicon::Lex& lex, std::string_view keys) {
  KoScan s;
  ko_scan_into(lex, keys, s);
  return s;
}

float ko_cost_scan(const KoScan& scan, std::string_view keys, bool complete, const UserView& user,
                   std::uint8_t mode, const lexicon::Lex& lex) {
  const hangul::HBuf& b = scan.buf;
  std::uint32_t prev = lexicon::kBoundary;
  float s = 0.0f;
  const std::size_t count = std::min(b.count, hangul::kBufChars);
  for (std::size_t i = 0; i < count; ++i) {
    s += lex.ko_bigram(prev, b.ids[i]);
    prev = b.ids[i];
  }
  float cost;
  if (complete) {
    s += lex.ko_bigram(prev, lexicon::kBoundary);
    cost = scan.found ? mix(scan.lex_cost, s) : s + kUnseen;
  } else if (scan.found) {
    cost = mix(scan.lex_cost + kOpenWord, s);
  } else {
    cost = (scan.walked_all || scan.walked_but_last) ? s - kOpenBonus : s + kOpenBonus;
  }
  if (!user.is_empty() && user.force(as_text(keys))) cost = std::min(cost, kForced);
  return cost + shift_penalty(keys, mode);
}

float ko_cost_ac(const lexicon::Lex& lex, std::string_view keys, bool complete,
                 const UserView& user, std::uint8_t mode) {
  if (keys.empty() || keys.size() > kMaxKeys) return kNoCost;
  KoScan scan;
  ko_scan_into(lex, keys, scan);
  return ko_cost_scan(scan, keys, complete, user, mode, lex);
}

float ko_cost(const lexicon::Lex& lex, std::string_view keys, bool complete, const UserView& user) {
  return ko_cost_ac(lex, keys, complete, user, 0);
}

EnScan::EnScan(const lexicon::Lex& lex, std::string_view keys) {
  len = std::min(keys.size(), kMaxKeys);
  for (std::size_t i = 0; i < kMaxKeys; ++i) word_cost[i] = lexicon::kNotWord;
  for (std::size_t i = 0; i < len; ++i) lower_keys[i] = base::ascii::to_lower(keys[i]);
  constexpr std::size_t B = 26;
  std::size_t c2 = B, c1 = B;  // the two classes before position i
  cum[0] = 0.0f;
  end[0] = trigram(lex, B, B, B);
  for (std::size_t i = 1; i <= len; ++i) {
    const std::size_t c = tri_class(lower_keys[i - 1]);
    cum[i] = cum[i - 1] + trigram(lex, c2, c1, c);
    c2 = c1;
    c1 = c;
    end[i] = cum[i] + trigram(lex, c2, c1, B);
  }
  walked = lexicon::walk(lex.english(), std::string_view(lower_keys, len),
                         std::span<std::uint32_t>(word_cost, kMaxKeys));
}

std::string_view EnScan::lower(std::size_t n) const {
  const std::string_view s(lower_keys, std::min(n, len));
  return base::utf8::valid(s) ? s : std::string_view{};
}

std::optional<std::uint32_t> EnScan::word(std::size_t n) const {
  if (n == 0 || n > len || word_cost[n - 1] == lexicon::kNotWord) return std::nullopt;
  return word_cost[n - 1];
}

float en_cost_at(const EnScan& scan, std::string_view keys, std::size_t n, bool complete,
                 const UserView& user) {
  const std::uint32_t w = scan.word_cost[n - 1];
  const float l = static_cast<float>(w) * 0.125f;
  float cost;
  if (complete) {
    const float s = scan.end[n];
    cost = w == lexicon::kNotWord ? s + kUnseen : mix(l, s);
  } else {
    const float s = scan.cum[n];
    if (w == lexicon::kNotWord)
      cost = scan.walked >= n ? s - kOpenBonus : s + kOpenBonus;
    else
      cost = mix(l + kOpenWord, s);
  }
  if (!user.is_empty()) {
    const std::string_view head = as_text(keys.substr(0, n));
    if (user.keep(head) || user.keep(scan.lower(n)) || user.learned(head))
      cost = std::min(cost, kForced);
  }
  return cost + capital_penalty(keys, n);
}

float en_cost(const lexicon::Lex& lex, std::string_view keys, bool complete, const UserView& user) {
  if (keys.empty() || keys.size() > kMaxKeys) return kNoCost;
  const EnScan scan(lex, keys);
  return en_cost_at(scan, keys, keys.size(), complete, user);
}

std::optional<float> en_word_cost(const lexicon::Lex& lex, std::string_view word) {
  char buf[kMaxKeys];
  std::string_view low;
  if (!lower_into(word, buf, low)) return std::nullopt;
  const auto v = lex.english().get(low);
  if (!v) return std::nullopt;
  return static_cast<float>(*v) * 0.125f;
}

bool common_en_word(const lexicon::Lex& lex, std::string_view word) {
  char buf[kMaxKeys];
  std::string_view low;
  if (!lower_into(word, buf, low)) return false;
  const auto v = lex.english().get(low);
  return v && *v <= kCommonEnStored;
}

}  // namespace drovanel_core::decide
