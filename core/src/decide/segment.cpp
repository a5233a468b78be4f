#include "decide/segment.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "decide/keyboard.h"
#include "decide/tokens.h"
#include "drovanel/base/ascii.h"
#include "drovanel/base/utf8.h"
#include "hangul/hangul.h"
#include "lexicon/lexicon.h"
#include "lexicon/pairs.h"

namespace drovanel_core::decide {
namespace {

using base::ascii::is_alnum;
using base::ascii::is_letter;
using base::ascii::is_lower;
using base::ascii::is_upper;

constexpr float kInf = std::numeric_limits<float>::infinity();

constexpr std::string_view kUnits[] = {"mm", "cm", "km", "kg", "mg",  "ml",  "gb",
                                       "mb", "kb", "tb", "hz", "fps", "mah", "ms",
                                       "px", "pt", "cc", "ea", "am",  "pm"};

constexpr std::string_view kAbbreviations[] = {"os", "vs", "pc", "tv", "qr", "ip",
                                               "id", "it", "ui", "ux", "cd", "ai"};

constexpr std::string_view kShortParticles[] = {
    "이", "가", "을",   "를",   "은",   "는",   "에",   "의",   "도",   "로",    "와",
    "과", "만", "으로", "에서", "까지", "부터", "에는", "보다", "처럼", "에서는"};
constexpr std::string_view kWordParticles[] = {"를", "는", "와", "가", "는요"};

// Particles a sentence capital may have turned into another word's ending.
constexpr std::string_view kCapitalParticles[] = {"은", "는", "이", "가", "을", "를", "도", "만"};
constexpr std::string_view kCounterParticles[] = {"은", "는", "이", "가", "을",
                                                  "를", "의", "도", "만"};

// Cost limits (nats) of the words the rules accept.
constexpr float kTailWord = 15.5f;
constexpr float kHeadWord = 14.5f;
constexpr float kHeadThenSuffix = 13.0f;
constexpr std::uint64_t kCompoundPiece = 105;  // stored, below 13.125 nats
constexpr float kShortWord = 9.0f;
constexpr float kCommonEn = 11.25f;
constexpr float kNearWord = 10.0f;

template <std::size_t N>
bool one_of(const std::string_view (&list)[N], std::string_view s) {
  return std::find(std::begin(list), std::end(list), s) != std::end(list);
}

// No capital but the 2-set Shift letters.
bool plain_caps_free(std::string_view keys) {
  return std::none_of(keys.begin(), keys.end(), [](char c) {
    return base::ascii::is_upper(c) && !base::ascii::is_shift_capital(c);
  });
}

bool has_lower(std::string_view keys) {
  return std::any_of(keys.begin(), keys.end(), base::ascii::is_lower);
}

std::optional<float> ko_word_cost(const lexicon::Lex& lex, std::string_view text) {
  const auto v = lex.korean().get(text);
  if (!v) return std::nullopt;
  return static_cast<float>(*v) * 0.125f;
}

// The composition of keys is whole syllables and a Korean word within limit.
bool syllable_word(const lexicon::Lex& lex, std::string_view keys, float limit, hangul::HBuf& buf) {
  hangul::compose_into(keys, buf);
  if (!whole_syllables(buf)) return false;
  const auto c = ko_word_cost(lex, buf.str());
  return c && *c <= limit;
}

// Bigram cost of a composition from the boundary, without closing it.
float open_bigrams(const lexicon::Lex& lex, const hangul::HBuf& b) {
  std::uint32_t prev = lexicon::kBoundary;
  float s = 0.0f;
  for (std::size_t i = 0; i < b.count; ++i) {
    s += lex.ko_bigram(prev, b.ids[i]);
    prev = b.ids[i];
  }
  return s;
}

// The text without its last syllable when that syllable is one of list.
template <std::size_t N>
std::optional<std::string_view> strip_last(std::string_view text,
                                           const std::string_view (&list)[N]) {
  if (text.size() < 3) return std::nullopt;
  const std::string_view last = text.substr(text.size() - 3);
  if (!one_of(list, last)) return std::nullopt;
  return text.substr(0, text.size() - 3);
}

bool counter_word(std::string_view text) {
  const auto words = tables::counter_words();
  return std::find(words.begin(), words.end(), text) != words.end();
}

// Some word pair of the map begins with text and a space.
bool pairs_after(const fst::FstMap& pairs, std::string_view text) {
  char key[lexicon::kMaxPairKey];
  if (text.size() + 1 > sizeof key) return false;
  for (std::size_t i = 0; i < text.size(); ++i) key[i] = base::ascii::to_lower(text[i]);
  key[text.size()] = ' ';
  return lexicon::has_prefix(pairs, std::string_view(key, text.size() + 1));
}

bool counter_start(std::string_view lowered) {
  for (const std::string& c : T().counters)
    if (c.size() >= lowered.size() && c.compare(0, lowered.size(), lowered) == 0) return true;
  return false;
}

// Everything one segment decision works on.
struct Seg {
  std::string_view keys;
  const SegCtx& ctx;
  const UserView& user;
  const lexicon::Lex& lex;
  std::size_t n;
  char lowered_buf[kMaxKeys];  // plain capitals lower-cased, Shift letters kept
  char lower_buf[kMaxKeys];    // every capital lower-cased
  std::string_view lowered, lower;
  EnScan en_scan;
  KoScan scan;      // the keys as typed
  KoScan low_scan;  // the first key lower-cased, when asked
  const KoScan* reading = &scan;
  Pick pick = Pick::ko();
  float ko = 0.0f, en = 0.0f;

  Seg(std::string_view k, const SegCtx& c, const UserView& u)
      : keys(k), ctx(c), user(u), lex(*c.lex), n(k.size()), en_scan(*c.lex, k) {
    for (std::size_t i = 0; i < n; ++i) {
      const char ch = keys[i];
      lowered_buf[i] = base::ascii::is_shift_capital(ch) ? ch : base::ascii::to_lower(ch);
      lower_buf[i] = base::ascii::to_lower(ch);
    }
    lowered = std::string_view(lowered_buf, n);
    lower = std::string_view(lower_buf, n);
  }

  bool has_user() const { return !user.is_empty(); }
  bool learned() const { return has_user() && user.learned(keys); }
  bool kept() const { return has_user() && (user.keep(keys) || user.keep(lower)); }
  bool en_word() const { return en_scan.word(n).has_value(); }
  float en_word_nats() const {
    const auto w = en_scan.word(n);
    return w ? static_cast<float>(*w) * 0.125f : kInf;
  }

  // A head with a Shift-letter capital after its first key, in keys whose
  // capitals are all Shift letters and that compose into syllables: Shift
  // jamo, not an English word (RoTsp is 깼네, not RoT네).
  bool shift_jamo_head(std::string_view head) const {
    return std::any_of(head.begin() + 1, head.end(), is_upper) && plain_caps_free(keys) &&
           whole_syllables(scan.buf);
  }

  // The keys as typed read as a Korean word, or a word followed by suffix
  // words (computed once, on first use).
  bool korean_material();
  std::int8_t material = -1;

  SegResult result(Pick p, float margin) const { return {p, margin, ko, en}; }
  SegResult korean(float margin) const { return {pick, margin, ko, en}; }

  void sentence_capital();
  bool shift_spelt(char first) const;
  std::optional<SegResult> after_digit();
  std::optional<SegResult> single_capital();
  std::optional<SegResult> english_words();
  std::optional<SegResult> split_search();
  std::optional<SegResult> short_korean_word() const;
  SegResult final_comparison() const;
};

// An English-word head that the split search must not take from Korean word
// material: three lower-case keys or fewer, neither a unit nor an abbreviation.
bool short_lower_head(std::string_view head) {
  return head.size() <= 3 && std::all_of(head.begin(), head.end(), is_lower) &&
         !one_of(kUnits, head) && !one_of(kAbbreviations, head);
}

bool Seg::korean_material() {
  if (material < 0) {
    material = 0;
    hangul::HBuf buf;
    if (scan.found) {
      material = 1;
    } else {
      for (std::size_t j = 1; j < n && material == 0; ++j) {
        if (suffix_cost(lowered.substr(j)) && syllable_word(lex, keys.substr(0, j), kTailWord, buf))
          material = 1;
      }
    }
  }
  return material == 1;
}

// The first key's Shift spells the word: the Shift reading is a word at
// least as likely as the lower-cased one; another capital that is a Shift
// letter (RoTdjdy, 깼어요) shows Shift typing, and then it is enough that the
// Shift reading is a word or the lower-cased one is none either.
bool Seg::shift_spelt(char first) const {
  if (!base::ascii::is_shift_capital(first) || !plain_caps_free(keys)) return false;
  if (std::any_of(keys.begin() + 1, keys.end(), is_upper)) return scan.found || !low_scan.found;
  return scan.found && (!low_scan.found || scan.lex_cost <= low_scan.lex_cost);
}

// Rule: the first key's Shift may be a sentence capital or the host's.
void Seg::sentence_capital() {
  const std::uint8_t mode = ctx.initial_mode;
  const fst::FstMap& pairs = ctx.pairs ? *ctx.pairs : lexicon::embedded_pairs();
  const char first = keys[0];
  if (!((mode == 2 && base::ascii::is_upper(first)) ||
        (mode == 1 && ctx.complete && base::ascii::is_shift_capital(first))))
    return;
  char low1[kMaxKeys];
  keys.copy(low1, n);
  low1[0] = base::ascii::to_lower(first);
  const std::string_view low(low1, n);
  ko_scan_into(lex, low, low_scan);
  const float ko2 = ko_cost_scan(low_scan, low, ctx.complete, user, 0, lex);
  bool take = false;
  float cost = ko2;
  if (mode == 2) {
    take = true;
  } else {
    const float d = ko - ko2;
    if (d <= 0.0f || !whole_syllables(low_scan.buf)) return;
    if (shift_spelt(first)) return;
    const bool longer = low_scan.buf.syllables > 1;
    const std::string_view text = low_scan.buf.str();
    if (!scan.found) {
      take = low_scan.found || (d > 1.0f && longer);
    } else if (!low_scan.found) {
      if (longer) {
        const auto stem = strip_last(text, kCapitalParticles);
        take = d > 4.0f || (d > 1.0f && stem && !stem->empty() && lex.ko_dict(*stem));
      }
    } else if (scan.lex_cost <= low_scan.lex_cost || d <= 1.0f) {
      take = false;
    } else if (longer && pairs_after(pairs, scan.buf.str()) && !pairs_after(pairs, text)) {
      take = false;
    } else if (d <= 4.0f && (counter_word(text) || [&] {
                 const auto stem = strip_last(text, kCounterParticles);
                 return stem && counter_word(*stem);
               }())) {
      take = false;
    } else {
      const float plain = prefer_plain_initial(lex, text);
      const float typed = prefer_plain_initial(lex, scan.buf.str());
      take = scan.lex_cost - low_scan.lex_cost > 2.5f ||
             (longer && ((plain <= typed && d > 1.6f) || typed > plain + 4.0f));
    }
    cost = ko2 + 0.3f;
  }
  if (take) {
    pick = Pick::ko_l();
    ko = cost;
    reading = &low_scan;
    lowered_buf[0] = base::ascii::to_lower(lowered_buf[0]);
  }
}

std::optional<SegResult> Seg::after_digit() {
  if (!ctx.after_digit) return std::nullopt;
  const tables::Tables& t = T();
  std::optional<float> c;
  if (t.is_counter(lowered)) {
    c = 1.5f;
  } else {
    for (const std::string& counter : t.counters) {
      if (counter.size() >= n || lowered.compare(0, counter.size(), counter) != 0) continue;
      if (const auto s = suffix_cost(lowered.substr(counter.size()))) {
        const float v = 0.6f * *s + 1.5f;
        if (!c || v < *c) c = v;
      }
    }
    if (!c) {
      if (const auto s = suffix_cost(lowered)) c = 0.8f * *s;
    }
  }
  if (c) {
    ko = std::min(ko, *c + 2.0f);
    return std::nullopt;
  }
  if (!ctx.before_digit && !en_word() && !learned()) {
    if (const auto k = measurement_prefix(keys, lower)) {
      if (plain_caps_free(keys.substr(*k)) && suffix_cost(lowered.substr(*k)))
        return result(Pick::split(*k), 6.0f);
    }
  }
  if (!ctx.complete) {
    if (counter_start(lowered) || suffix_key_prefix(lowered)) {
      ko = std::min(ko, open_bigrams(lex, reading->buf));
    } else {
      ko += 3.0f;
      if (reading->buf.count == 0 || one_of(kUnits, lower)) return result(Pick::en(), 0.0f);
    }
  }
  return std::nullopt;
}

// Rule: a capital letter followed by Korean, as in Xfmf (X를).
std::optional<SegResult> Seg::single_capital() {
  if (!ctx.lean_ko || ctx.initial_mode != 0 || n < 2) return std::nullopt;
  if (!base::ascii::is_upper(keys[0]) || base::ascii::is_shift_capital(keys[0]))
    return std::nullopt;
  const std::string_view rest = keys.substr(1);
  const auto rest_suffix = suffix_cost(lowered.substr(1));
  if (ctx.after_digit && !rest_suffix) return std::nullopt;
  if (ctx.lean.toward == Lang::English) return std::nullopt;
  if (!plain_caps_free(rest)) return std::nullopt;
  if (has_user() && (user.keep(keys) || user.keep(lower) || user.learned(keys)))
    return std::nullopt;
  KoScan r;
  ko_scan_into(lex, rest, r);
  if (!whole_syllables(r.buf)) return std::nullopt;
  const bool by_suffix = en_word_nats() > 9.5f && rest_suffix;
  const bool by_word = !en_word() && r.found && r.lex_cost <= kTailWord;
  if (by_suffix || by_word) return result(Pick::split(1), 0.0f);
  return std::nullopt;
}

std::optional<SegResult> Seg::english_words() {
  if (en_word() || reading->buf.count == 0 || !(ko > en + 5.0f)) return std::nullopt;
  if (english_compound(lex, lower) && !en_word_then_suffix(lex, en_scan, keys, lowered))
    return result(Pick::en(), 6.0f);
  return std::nullopt;
}

std::optional<SegResult> Seg::split_search() {
  const std::size_t span = 2 * T().max_suffix_len;
  hangul::HBuf buf;
  for (std::size_t k = n > span ? n - span : 1; k < n; ++k) {
    const std::string_view tail = keys.substr(k);
    const std::string_view ltail = lowered.substr(k);
    if (!plain_caps_free(tail)) continue;
    // The tail: suffix words (or, while typing, the start of one), else a
    // Korean word, else a Korean word followed by suffix words.
    std::optional<float> t = suffix_cost(ltail);
    if (!t && !ctx.complete && base::ascii::is_lower(tail[0]) && suffix_key_prefix(ltail)) t = 3.5f;
    const bool suffix_tail = t.has_value();
    bool one_syllable_word = false;
    if (!t && syllable_word(lex, tail, kTailWord, buf)) {
      t = 3.6f;
      one_syllable_word = buf.count == 1;
    }
    if (!t && tail.size() >= 2) {
      for (std::size_t j = 1; j < tail.size(); ++j) {
        const auto s = suffix_cost(ltail.substr(j));
        if (!s || !syllable_word(lex, tail.substr(0, j), kTailWord, buf)) continue;
        const float v = 0.6f * *s + 3.6f;
        if (!t || v < *t) t = v;
      }
    }
    if (!t) continue;

    // The head: an English word, an acronym, the user's word, or (before
    // suffix words only) a rare or unknown word.
    const std::string_view head = keys.substr(0, k);
    const std::string_view lhead = lower.substr(0, k);
    if (abbreviation_with_particle(lex, lhead, tail)) return result(Pick::split(k), 5.0f);
    const auto hw = en_scan.word(k);
    const bool word = hw && static_cast<float>(*hw) * 0.125f <= kHeadWord;
    const bool acronym = k >= 2 && std::all_of(head.begin() + 1, head.end(), base::ascii::is_upper);
    const bool users = has_user() && (user.keep(head) || user.keep(lhead) || user.learned(head));
    if (!word && !acronym && !users && !suffix_tail && !english_compound(lex, lhead)) continue;
    hangul::compose_into(head, buf);
    const bool syllable_head = whole_syllables(buf);
    // A head that is no English word but reads as a Korean word starts a
    // Korean word whose ending the word list lacks.
    if (!word && !acronym && !users && syllable_head && lex.ko_dict(buf.str())) continue;

    float h = en_cost_at(en_scan, keys, k, true, user);
    float p;
    if (acronym) {
      h = std::min(h, 9.0f);
      p = 0.5f;
    } else if (k > 4 && h / static_cast<float>(k) < 2.4f) {
      p = 4.0f;
    } else {
      p = static_cast<float>(k < 5 ? 5 - k : 0) * 1.5f + 1.0f;
    }
    // A Korean word right after English is rare, rarer still in English
    // text; so is a head that is no word or that reads as Korean syllables.
    if (!suffix_tail) p += ctx.lean_ko ? 3.0f : 6.0f;
    if (!hw || syllable_head || one_syllable_word) p += 3.0f;

    const float cost = *t + h + p;
    if (!(cost < ko)) continue;
    // A short lower-case head does not split Korean word material, nor a
    // Hangul word whose head is a whole syllable before a Korean word (샷웰).
    const bool korean_run =
        (hw && short_lower_head(head) &&
         (korean_material() ||
          (!suffix_tail && syllable_head && buf.count == 1 && whole_syllables(scan.buf)))) ||
        shift_jamo_head(head);
    if (!korean_run) {
      ko = cost;
      pick = Pick::split(k);
    }
  }
  return std::nullopt;
}

std::optional<SegResult> Seg::short_korean_word() const {
  if (!ctx.complete || n >= 5 || pick.kind == Pick::Kind::Split || !reading->found)
    return std::nullopt;
  if (learned()) return std::nullopt;
  const float d = ko - en;
  const float x = reading->lex_cost;
  bool pass = false;
  // A sentence capital before the Shift vowels ㅒ and ㅖ (DP 예, RO 걔): two
  // capitals, so this comes before the test for a lower-case letter.
  if (ctx.initial_mode == 2 && n == 2 && base::ascii::is_upper(keys[0]) &&
      (keys[1] == 'O' || keys[1] == 'P')) {
    pass = true;
  } else {
    if (!has_lower(keys)) return std::nullopt;
    std::size_t runs = 0;
    for (std::size_t i = 0; i < n; ++i)
      if (base::ascii::is_lower(keys[i]) && (i == 0 || !base::ascii::is_lower(keys[i - 1]))) ++runs;
    if (runs != 1) return std::nullopt;
    const std::string_view text = reading->buf.str();
    if (chat_reply(text) && en_word_nats() >= 13.0f)
      pass = d < 5.0f;
    else if (text == "나" || text == "너" || text == "저")
      pass = d < 1.6f;
    else
      pass = d < -5.0f && x <= 10.0f && n > 2 && !en_word();
  }
  if (!pass) return std::nullopt;
  return korean(std::max(en - ko, 0.0f));
}

SegResult Seg::final_comparison() const {
  const bool whole_ko = pick.kind != Pick::Kind::Split;
  // Short keys: a rare Korean syllable loses to a common English word, but
  // not to Shift jamo typed in Korean text (dO 얘, Wha 쫌).
  const bool shift_jamo =
      ctx.lean_ko && plain_caps_free(keys) && std::any_of(keys.begin(), keys.end(), is_upper);
  if (en > ko && whole_ko && n <= 3 && !ctx.after_digit && !ctx.suffix_reading && !shift_jamo &&
      !(has_user() && user.force(keys))) {
    const bool common_ko = reading->found && reading->lex_cost <= kShortWord;
    const bool common_en = en_word_nats() <= kCommonEn;
    if (!common_ko && common_en) return result(Pick::en(), 0.0f);
  }
  // A finished word in Korean text that is one slip from a Korean word.
  if (!(en > ko) && n >= 4 && ctx.complete && ctx.lean_ko && !en_word() &&
      std::all_of(keys.begin(), keys.end(), base::ascii::is_letter) && plain_caps_free(keys) &&
      !kept() && !learned() && near_ko_word_with_limit(lex, keys, kNearWord))
    return result(Pick::ko(), 0.0f);
  if (en > ko) return korean(en - ko);
  return result(Pick::en(), ko - en);
}

}  // namespace

SegResult decide_segment(std::string_view keys, const SegCtx& ctx, const UserView& user) {
  if (keys.empty() || keys.size() > kMaxKeys || ctx.lex == nullptr)
    return {Pick::en(), kNoCost, kNoCost, 0.0f};
  Seg s(keys, ctx, user);
  if (s.has_user()) {
    if (s.kept()) return {Pick::en(), kNoCost, kNoCost, 0.0f};
    if (user.force(keys) || user.force(s.lower)) return {Pick::ko(), kNoCost, 0.0f, kNoCost};
  }
  s.en = en_cost_at(s.en_scan, keys, s.n, ctx.complete, user);
  ko_scan_into(s.lex, keys, s.scan);
  s.ko = ko_cost_scan(s.scan, keys, ctx.complete, user, ctx.initial_mode, s.lex);

  s.sentence_capital();
  if (auto r = s.after_digit()) return *r;
  if (ctx.suffix_reading) {
    if (const auto c = suffix_cost(s.lowered)) s.ko = std::min(s.ko, *c + 1.0f);
  }
  if (ctx.before_digit) {
    s.ko += 2.0f;
    const bool single = (keys == "g" || keys == "q") && ctx.single_key_mode == 1;
    if (s.reading->buf.count == 0 && !single) return s.result(Pick::en(), 0.0f);
  }
  if (auto r = s.single_capital()) return *r;
  if (auto r = s.english_words()) return *r;
  if (auto r = s.split_search()) return *r;

  if (ctx.lean_ko)
    s.en += 1.6f;
  else
    s.ko += 1.6f;
  if (ctx.lean.toward == Lang::Korean)
    s.en += ctx.lean.amount;
  else if (ctx.lean.toward == Lang::English)
    s.ko += ctx.lean.amount;

  if (auto r = s.short_korean_word()) return *r;
  return s.final_comparison();
}

std::optional<std::size_t> measurement_prefix(std::string_view keys, std::string_view lower) {
  const auto capital = [&]() -> std::optional<std::size_t> {
    if (keys.size() < 2 || !base::ascii::is_upper(keys[0])) return std::nullopt;
    return 1;
  };
  if (lower.size() <= 2) return capital();
  const std::string_view two = lower.substr(0, 2);
  std::size_t start = std::size(kUnits);
  if (two == "pm") return 2;
  for (std::size_t i = 0; i < std::size(kUnits); ++i) {
    if (kUnits[i].substr(0, 2) != two) continue;
    if (kUnits[i].size() == 3 && lower.size() == 3) continue;
    start = i;
    break;
  }
  std::size_t best = 0;
  for (std::size_t i = start; i < std::size(kUnits); ++i) {
    const std::string_view u = kUnits[i];
    if (u.size() < lower.size() && lower.substr(0, u.size()) == u) best = std::max(best, u.size());
  }
  if (best != 0) return best;
  return capital();
}

bool abbreviation_with_particle(const lexicon::Lex& lex, std::string_view head,
                                std::string_view tail) {
  hangul::HBuf buf;
  const auto tail_in = [&](const auto& list) {
    hangul::compose_into(tail, buf);
    return tail.size() <= kMaxKeys && one_of(list, buf.str());
  };
  if (head.size() == 2) {
    if (!one_of(kAbbreviations, head) || T().is_chat(head)) return false;
    hangul::compose_into(head, buf);
    if (buf.count != 2 || buf.syllables != 0) return false;
    return tail_in(kShortParticles);
  }
  if (head.size() == 3) {
    if (!std::all_of(head.begin(), head.end(), base::ascii::is_lower) || !common_en_word(lex, head))
      return false;
    hangul::compose_into(head, buf);
    if (buf.count != 1 || buf.syllables != 1) return false;
    std::size_t len = 0;
    const hangul::Parts parts = hangul::decompose(base::utf8::decode(buf.str(), 0, len));
    if (parts.final_jamo == hangul::kEmpty) return false;
    return tail_in(kWordParticles);
  }
  return false;
}

bool en_word_then_suffix(const lexicon::Lex& lex, const EnScan& scan, std::string_view keys,
                         std::string_view lowered) {
  const std::size_t n = std::min(keys.size(), lowered.size());
  if (n < 3) return false;
  hangul::HBuf buf;
  for (std::size_t i = 2; i < n; ++i) {
    const auto w = scan.word(i);
    const bool word = (w && static_cast<float>(*w) * 0.125f <= kHeadThenSuffix) ||
                      english_compound(lex, scan.lower(i));
    if (!word || !plain_caps_free(keys.substr(i)) || !suffix_cost(lowered.substr(i))) continue;
    hangul::compose_into(keys.substr(i), buf);
    if (whole_syllables(buf)) return true;
  }
  return false;
}

bool english_compound(const lexicon::Lex& lex, std::string_view word) {
  const std::size_t n = word.size();
  if (n < 6 || n > kMaxKeys) return false;
  std::uint8_t reach[kMaxKeys + 1] = {};
  reach[0] = 1;
  std::uint32_t costs[kMaxKeys];
  for (std::size_t i = 0; i + 3 <= n; ++i) {
    if (reach[i] == 0) continue;
    const std::string_view rest = word.substr(i);
    const std::size_t walked = lexicon::walk(lex.english(), rest, std::span(costs, rest.size()));
    for (std::size_t len = 3; len <= walked; ++len) {
      const std::uint32_t c = costs[len - 1];
      if (c == lexicon::kNotWord || c >= kCompoundPiece) continue;
      reach[i + len] = std::max<std::uint8_t>(reach[i + len], reach[i] + 1);
    }
  }
  return reach[n] > 2;
}

bool near_ko_word_with_limit(const lexicon::Lex& lex, std::string_view keys, float limit) {
  const std::size_t n = keys.size();
  if (n < 2 || n > decide::kMaxEditKeys || !base::ascii::all_letters(keys)) return false;
  hangul::HBuf buf;
  // Every syllable that keys compose to but the last stays whatever keys
  // follow: when those syllables begin no Korean word, no continuation gives one.
  const auto may_begin_word = [&](std::string_view head) {
    hangul::compose_into(head, buf);
    const std::size_t stable = buf.count > 1 ? buf.len - buf.last_len : 0;
    return lex.ko_has_prefix(std::string_view(buf.text, stable));
  };
  std::size_t reach = 0;  // edits that keep more leading keys give no word
  while (reach <= n && may_begin_word(keys.substr(0, reach))) ++reach;
  // From a consonant followed by a vowel on, keys compose the same whatever
  // came before; tail_ok[j]: keys[j..] compose into whole syllables there,
  // or hold no such point.
  const auto consonant = [](char k) {
    const auto j = hangul::key_to_jamo(static_cast<unsigned char>(k));
    return j && hangul::is_consonant(*j);
  };
  bool tail_ok[decide::kMaxEditKeys + 1];
  tail_ok[n] = true;
  for (std::size_t j = n; j-- > 0;) {
    if (j + 1 < n && consonant(keys[j]) && !consonant(keys[j + 1])) {
      hangul::compose_into(keys.substr(j), buf);
      tail_ok[j] = whole_syllables(buf);
    } else {
      tail_ok[j] = tail_ok[j + 1];
    }
  }
  return decide::for_each_key_edit(keys, true, [&](std::string_view e, float) {
    std::size_t same = 0;  // leading keys the edit kept
    while (same < e.size() && same < n && e[same] == keys[same]) ++same;
    if (same >= reach) return false;
    std::size_t back = 0;  // trailing keys it kept
    while (back < e.size() - same && back < n - same &&
           e[e.size() - 1 - back] == keys[n - 1 - back])
      ++back;
    if (!tail_ok[n - back]) return false;
    if (!may_begin_word(e.substr(0, std::min(e.size(), same + 2)))) return false;
    return syllable_word(lex, e, limit, buf);
  });
}

float prefer_plain_initial(const lexicon::Lex& lex, std::string_view text) {
  if (text.size() < 3) return kInf;
  return ko_word_cost(lex, text.substr(0, 3)).value_or(kInf);
}

}  // namespace drovanel_core::decide
