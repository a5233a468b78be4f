/*
 * Proposes a better spelling for a typed word, or nothing. ko_suggest goes through stages and
 * returns the first hit: the typo table, a final ㅅ read as ㅆ, key edits, and at last ko_respell,
 * which walks the dictionary while changing syllables and may read the word as two. en_suggest
 * uses the key edits alone. Costs are in nats and the lower one wins; Best keeps the cheapest
 * candidate among the edits of a word.
 */
#include "suggest/suggest.h"

#include <cstring>

#include "decide/keyboard.h"
#include "drovanel/base/ascii.h"
#include "drovanel/base/utf8.h"
#include "hangul/hangul.h"

namespace drovanel_core::suggest {
namespace {

using lexicon::Lex;

constexpr float kNats = 0.125f;  // stored costs are in 1/8 nat
constexpr float kNotKeyCost = 99.0f;

// Korean suggestion thresholds.
constexpr float kKnownKo = 11.0f;     // a word this cheap needs no help
constexpr float kFinalSsGain = 2.0f;  // final ㅆ must read this much better
constexpr float kMaxCandidate = 10.0f;
constexpr float kKnownMargin = 5.0f;  // a known word is replaced only by a far cheaper one
constexpr float kKnownEn = 15.0f;

// Respelling costs.
constexpr float kSlipCost = 2.5f;
constexpr float kDropCost = 3.5f;
constexpr float kSplitCost = 3.0f;
constexpr float kShortWordCost = 2.5f;  // a word of one syllable
constexpr float kParticleSplitCost = 4.0f;
constexpr float kReadsWell = 6.5f;  // per syllable

constexpr std::u32string_view kParticles = U"지고다서면며게요니는은을를의에가이도만와과로랑께";
static_assert(kParticles.size() == 24);

constexpr std::string_view kFinalKeys = "rsefaqtdwczxvgRT";

constexpr std::uint32_t kFinalS = 19;  // final index of ㅅ; ㅆ follows it

float nats(std::uint64_t stored) { return static_cast<float>(stored) * kNats; }

bool is_particle(char32_t c) { return kParticles.find(c) != std::u32string_view::npos; }

// The best known word among the edits of one word; the first of equal
// totals stays. A word that is itself known (own) gives way only to a
// candidate far cheaper than itself.
struct Best {
  Best(const fst::FstMap& m, std::optional<float> own_cost) : map(m), own(own_cost) {}

  const fst::FstMap& map;
  std::optional<float> own;
  bool found = false;
  float total = 0;
  std::size_t len = 0;
  char text[hangul::kBufBytes];

  void offer(std::string_view key, float edit_cost) {
    const auto v = map.get(key);
    if (!v) return;
    const float c = nats(*v);
    // A known Korean word at 12 nats yields to a candidate of 7 or less; for an unknown word the
    // cap of 10 alone decides.
    if (c > kMaxCandidate || (own && c + kKnownMargin > *own)) return;
    const float t = edit_cost + c;
    if (found && !(t < total)) return;
    found = true;
    total = t;
    len = key.size() < sizeof text ? key.size() : sizeof text;
    std::memcpy(text, key.data(), len);
  }
  std::string str() const { return std::string(text, len); }
};

// ko_suggest's first test: one final ㅅ read as ㅆ gives a clearly better word.
std::optional<std::string> final_ss(const fst::FstMap& ko, std::string_view word, float own) {
  std::string alt;
  for (std::size_t i = 0; i < word.size();) {
    std::size_t len;
    const char32_t c = base::utf8::decode(word, i, len);
    // Syllables are laid out in runs of 28 finals, so the remainder is the final's index and c + 1
    // is the same syllable with ㅆ.
    if (hangul::is_syllable(c) && (c - hangul::kSyllableFirst) % 28 == kFinalS) {
      if (alt.empty()) alt.assign(word);
      base::utf8::encode(c + 1, alt.data() + i);  // same three bytes
      if (const auto v = ko.get(alt); v && own - nats(*v) > kFinalSsGain) return alt;
      // Put back before going on, so that one syllable at a time differs from the word.
      alt.replace(i, len, word.substr(i, len));
    }
    i += len;
  }
  return std::nullopt;
}

}  // namespace

// The table must be sorted by key in byte order, with one key, tab and correction to a line. The
// middle offset can fall inside a line, hence the scan back to its start.
std::optional<std::string_view> typo_correction(std::string_view table, std::string_view word) {
  // Bisection over byte offsets; lo is always the start of a line.
  std::size_t lo = 0, hi = table.size();
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    std::size_t start = mid;
    while (start > lo && table[start - 1] != '\n') --start;
    std::size_t end = table.find('\n', start);
    if (end == std::string_view::npos) end = table.size();
    const std::string_view line = table.substr(start, end - start);
    const std::size_t tab = line.find('\t');
    const std::string_view key = line.substr(0, tab);
    const int cmp = key.compare(word);
    if (cmp == 0 && tab != std::string_view::npos && tab + 1 < line.size())
      return line.substr(tab + 1);
    // A line without a tab, or with nothing after it, is passed over.
    if (cmp < 0)
      lo = end + 1;
    else
      hi = start;
  }
  return std::nullopt;
}

std::optional<std::string> ko_suggest(const Lex& lex, std::string_view word, RespellStats* stats) {
  if (stats) *stats = RespellStats{};
  if (word.empty()) return std::nullopt;
  if (const auto c = typo_correction(lex.typo(), word); c && base::utf8::valid(*c))
    return std::string(*c);

  const fst::FstMap& ko = lex.korean();
  const auto own = ko.get(word);
  const float own_cost = own ? nats(*own) : kNotKeyCost;
  if (auto ss = final_ss(ko, word, own_cost)) return ss;

  if (own && own_cost < kKnownKo) return std::nullopt;
  // An unknown word that begins a longer dictionary word is left alone, since it may be
  // unfinished.
  if (!own && lexicon::has_prefix(ko, word)) return std::nullopt;

  Best best(ko, own ? std::optional(own_cost) : std::nullopt);
  hangul::HBuf buf;
  decide::for_each_key_edit(hangul::hangul_to_keys(word), true,
                            [&](std::string_view keys, float cost) {
                              // Edited keys count only if they compose to whole syllables and to
                              // something other than the word itself.
                              hangul::compose_into(keys, buf);
                              if (hangul::whole_syllables(buf) && buf.str() != word)
                                best.offer(buf.str(), cost);
                              return false;
                            });
  if (best.found) return best.str();
  if (own) return std::nullopt;
  return ko_respell(lex, word, stats);
}

std::optional<std::string> en_suggest(const Lex& lex, std::string_view word) {
  if (word.size() < 3 || !base::ascii::all_letters(word)) return std::nullopt;
  // A capital after the first letter, as in NASA, rules the word out.
  for (std::size_t i = 1; i < word.size(); ++i)
    if (base::ascii::is_upper(word[i])) return std::nullopt;
  // Too long for edits whatever its cost.
  if (word.size() > decide::kMaxEditKeys) return std::nullopt;

  char low[decide::kMaxEditKeys];
  for (std::size_t i = 0; i < word.size(); ++i) low[i] = base::ascii::to_lower(word[i]);
  const std::string_view lower(low, word.size());
  const fst::FstMap& en = lex.english();
  const auto own = en.get(lower);
  if (own && nats(*own) < kKnownEn) return std::nullopt;

  // The word's own cost is 15 or more here, so the 5 nat margin never cuts below the candidate cap
  // of 10.
  Best best(en, own ? std::optional(nats(*own)) : std::nullopt);
  decide::for_each_key_edit(lower, false, [&](std::string_view keys, float cost) {
    best.offer(keys, cost);
    return false;
  });
  if (!best.found) return std::nullopt;
  std::string out = best.str();
  if (base::ascii::is_upper(word[0])) out[0] = base::ascii::to_upper(out[0]);
  return out;
}

std::vector<KeyEdit> key_edits(std::string_view keys, bool shift) {
  std::vector<KeyEdit> out;
  decide::for_each_key_edit(keys, shift, [&](std::string_view k, float cost) {
    out.push_back({std::string(k), cost});
    return false;
  });
  return out;
}

// Sums one bigram cost per character, starting from the word boundary. A character that is not
// Hangul costs a fixed amount and resets the context, so what follows is scored as a beginning.
// With close, two syllables take three lookups, the last one into the boundary.
float ko_lm(const Lex& lex, std::string_view text, bool close) {
  float score = 0;
  std::uint32_t prev = lexicon::kBoundary;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t len;
    const char32_t c = base::utf8::decode(text, i, len);
    i += len;
    if (hangul::is_syllable(c) || hangul::is_compat_jamo(c)) {
      const std::uint32_t cur = hangul::token_id(c);
      score += lex.ko_bigram(prev, cur);
      prev = cur;
    } else {
      score += lexicon::kBadTokenCost;
      prev = lexicon::kBoundary;
    }
  }
  if (close) score += lex.ko_bigram(prev, lexicon::kBoundary);
  return score;
}

// Lists the syllables one key slip may turn this one into, the syllable itself first at cost 0;
// respell_walk counts any positive cost as a change.
std::vector<Slip> syllable_slips(char32_t syllable) {
  std::vector<Slip> out{{syllable, 0.0f}};
  if (!hangul::is_syllable(syllable)) return out;
  std::string keys;
  hangul::push_hangul_keys(syllable, keys);
  hangul::HBuf buf;
  const auto add = [&](std::string_view k, float cost) {
    hangul::compose_into(k, buf);
    if (buf.count != 1 || buf.syllables != 1) return;
    std::size_t len;
    const char32_t s = base::utf8::decode(buf.str(), 0, len);
    for (const Slip& x : out)
      if (x.syllable == s) return;
    out.push_back({s, cost});
  };
  std::string e;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const char k = keys[i];
    e = keys;
    for (const char nb : decide::qwerty_neighbours(k)) {
      e[i] = base::ascii::is_upper(k) && base::ascii::is_shift_key(nb) ? base::ascii::to_upper(nb)
                                                                       : nb;
      add(e, kSlipCost);
    }
    if (base::ascii::is_shift_key(k)) {
      e[i] = base::ascii::shift_toggled(k);
      add(e, kSlipCost);
    }
    // Two keys are the least a syllable has, so a key is dropped from three upwards.
    if (keys.size() >= 3) {
      e = keys;
      e.erase(i, 1);
      add(e, kDropCost);
    }
  }
  // An open syllable may have lost its final: 가 is typed rk, and adding s gives 간.
  if (hangul::decompose(syllable).final_jamo == hangul::kEmpty) {
    for (const char f : kFinalKeys) {
      e = keys;
      e += f;
      add(e, kDropCost);
    }
  }
  return out;
}

// Prepares a walk, refusing words with anything but whole syllables, with fewer than two or with
// more than kRespellMaxSyllables. On false the members may be part filled, and no walk should
// follow.
bool RespellWalk::start(const fst::FstMap& korean, std::string_view word) {
  map = &korean;
  syllables = 0;
  for (std::size_t i = 0; i < word.size();) {
    std::size_t n;
    const char32_t c = base::utf8::decode(word, i, n);
    if (!hangul::is_syllable(c) || syllables == kRespellMaxSyllables) return false;
    slips[syllables++] = syllable_slips(c);
    i += n;
  }
  if (syllables < 2) return false;
  // Two syllables allow 1 change, three or four allow 2, longer words 3. At three syllables the
  // cost bound is 30.
  max_changes = syllables == 2 ? 1 : syllables <= 4 ? 2 : 3;
  bound = 8.0f * static_cast<float>(syllables) + 6.0f;
  visits = 0;
  for (Result& r : slots) r = Result{};
  len = 0;
  return true;
}

// Depth-first search over syllable positions and dictionary nodes together. summed holds the
// stored outputs of the current word, finished the cost of a completed first word with its split
// charges, and the slots keep the cheapest full reading found for each number of changes.
void respell_walk(RespellWalk& w, std::size_t at, std::size_t word_start, const fst::FstNode& node,
                  std::uint64_t summed, unsigned words, float finished, float change_cost,
                  unsigned changes) {
  if (w.visits >= kRespellBudget) return;
  ++w.visits;
  if (changes >= kRespellSlots || at > w.syllables || word_start > at) return;

  const float running = nats(summed) + finished + change_cost;
  if (running > w.bound) return;
  // Costs never fall along a path, so a partial reading already as dear as the slot's cannot
  // improve it.
  if (w.slots[changes].filled && w.slots[changes].cost <= running) return;
  // A full reading with fewer changes wins in ko_respell whatever its cost, so this branch is
  // pointless. Slot 0 is left out because it is judged by its own threshold there.
  for (unsigned k = 1; k < changes; ++k)
    if (w.slots[k].filled) return;

  if (at == w.syllables) {
    if (!node.is_final()) return;
    float total = running + nats(node.final_output());
    if (words == 2 && at - word_start == 1) total += kShortWordCost;
    RespellWalk::Result& slot = w.slots[changes];
    if (total <= w.bound && (!slot.filled || total < slot.cost)) {
      slot.filled = true;
      slot.cost = total;
      slot.len = w.len;
      std::memcpy(slot.text, w.text, w.len);
    }
    return;
  }

  // Ends the first word here and starts a second at the root; words == 1 keeps it at two. A first
  // word of one particle syllable costing 3 comes to 3 + 3 + 2.5 + 4 = 12.5. No space is put into
  // the text.
  if (at > word_start && words == 1 && node.is_final()) {
    float first = nats(summed + node.final_output()) + finished + kSplitCost;
    if (at - word_start == 1) first += kShortWordCost;
    if (is_particle(w.chosen[at - 1])) first += kParticleSplitCost;
    respell_walk(w, at, at, w.map->root_node(), 0, 2, first, change_cost, changes);
  }

  for (const Slip& s : w.slips[at]) {
    const unsigned next = changes + (s.cost > 0 ? 1 : 0);
    if (next > w.max_changes) continue;
    char bytes[4];
    const std::size_t n = base::utf8::encode(s.syllable, bytes);
    fst::FstNode cur = node;
    std::uint64_t sum = summed;
    // Fewer than n bytes followed means no dictionary word continues this way.
    if (lexicon::follow(*w.map, cur, sum, lexicon::bytes_of({bytes, n})) != n) continue;
    std::memcpy(w.text + w.len, bytes, n);
    w.len += n;
    w.chosen[at] = s.syllable;
    respell_walk(w, at + 1, word_start, cur, sum, words, finished, change_cost + s.cost, next);
    // All branches share one text buffer, so the length must go back before the next slip writes.
    w.len -= n;
  }
}

std::optional<std::string> ko_respell(const Lex& lex, std::string_view word, RespellStats* stats) {
  if (stats) *stats = RespellStats{};
  if (const auto own = lex.korean().get(word); own && nats(*own) < kKnownKo) return std::nullopt;
  RespellWalk w;
  if (!w.start(lex.korean(), word)) return std::nullopt;

  respell_walk(w, 0, 0, lex.korean().root_node(), 0, 1, 0.0f, 0.0f, 0);
  if (stats) stats->visits = w.visits;

  const float reads_well = kReadsWell * static_cast<float>(w.syllables);
  // Slot 0 is the word unchanged, read as one or two dictionary words. At three syllables a cost
  // up to 19.5 leaves it as it is.
  if (w.slots[0].filled && w.slots[0].cost <= reads_well) return std::nullopt;
  // The fewest changes win, even over a cheaper reading with more.
  for (std::size_t k = 1; k < kRespellSlots; ++k) {
    if (!w.slots[k].filled) continue;
    if (w.slots[k].str() == word) return std::nullopt;
    return std::string(w.slots[k].str());
  }
  return std::nullopt;
}

}  // namespace drovanel_core::suggest
