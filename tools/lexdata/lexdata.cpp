/*
 * Turns the text tables of a Korean and English lexicon into compact costs, lists and keys. Korean
 * text is split into conjoining jamo, so that suffix rules can strip and add parts of a syllable,
 * and put together again afterwards. Paradigms is parsed once and then expands stems, relying on
 * rule lists sorted by cost to stop early. Syllable counts are collected first, then turned into a
 * model and row starts, in that order. Probabilities become negative logarithms in eighths of a
 * nat, so a smaller number means a likelier item.
 */
#include "lexdata.h"

#include <lzma.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace lexdata {

// ---- text helpers ----------------------------------------------------------

std::vector<std::string> split(std::string_view s, char sep) {
  // Empty fields are kept: "a,,b" gives three, and an empty string gives one empty field. Callers
  // may therefore read element 0 without a size check.
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    std::size_t p = s.find(sep, start);
    if (p == std::string_view::npos) {
      out.emplace_back(s.substr(start));
      return out;
    }
    out.emplace_back(s.substr(start, p - start));
    start = p + 1;
  }
}

std::u32string utf8_to_u32(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the sequence length. A stray continuation byte (0x80..0xBF) gets 0 and,
    // like a sequence cut off by the end of the text, yields U+FFFD and moves on by one byte, so
    // decoding picks up again at the next lead byte.
    int n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    if (n == 0 || i + n > s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // The mask keeps the payload bits of the lead byte: for n = 3 it is 0x0F. EA B0 80 gives 0xA,
    // then 0x30 and 0x00 are shifted in, which makes U+AC00.
    char32_t cp = n == 1 ? c : (c & (0x7F >> n));
    for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += n;
  }
  return out;
}

std::string u32_to_utf8(std::u32string_view s) {
  std::string out;
  // Three bytes per character is the exact need of Hangul syllables and compatibility jamo.
  out.reserve(s.size() * 3);
  for (char32_t c : s) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

namespace {
// kTBase lies one below the first final consonant, U+11A8, so that final index 0 can mean "no
// final".
constexpr char32_t kSBase = 0xAC00, kLBase = 0x1100, kVBase = 0x1161, kTBase = 0x11A7;
// kNCount is 588, the syllables that share one initial; times 19 initials that makes the 11172 of
// kSCount.
constexpr int kLCount = 19, kVCount = 21, kTCount = 28, kNCount = kVCount * kTCount;
constexpr int kSCount = kLCount * kNCount;
}  // namespace

std::u32string decompose(std::u32string_view s) {
  std::u32string out;
  out.reserve(s.size() * 3);
  for (char32_t c : s) {
    if (c >= kSBase && c < kSBase + kSCount) {
      // Example: U+D55C has i = 10588, so the initial is 10588 / 588 = 18 (U+1112), the vowel
      // (10588 % 588) / 28 = 0 (U+1161) and the final 10588 % 28 = 4 (U+11AB).
      int i = static_cast<int>(c - kSBase);
      out.push_back(kLBase + i / kNCount);
      out.push_back(kVBase + (i % kNCount) / kTCount);
      if (i % kTCount) out.push_back(kTBase + i % kTCount);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// Works on the last character written: an initial plus a vowel becomes an open syllable in place,
// and a following final then joins that. Jamo that find no partner stay as they are, and
// korean_key rejects such a result because token_id knows no conjoining jamo.
std::u32string compose(std::u32string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (char32_t c : s) {
    if (!out.empty()) {
      char32_t last = out.back();
      if (last >= kLBase && last < kLBase + kLCount && c >= kVBase && c < kVBase + kVCount) {
        out.back() = kSBase + ((last - kLBase) * kVCount + (c - kVBase)) * kTCount;
        continue;
      }
      // A remainder of 0 means the syllable has no final yet; without this test a second final
      // would be added to the first and give a different syllable.
      if (last >= kSBase && last < kSBase + kSCount && (last - kSBase) % kTCount == 0 &&
          c > kTBase && c < kTBase + kTCount) {
        out.back() = last + (c - kTBase);
        continue;
      }
    }
    out.push_back(c);
  }
  return out;
}

// Syllables take ids 0..11171 and compatibility jamo 11172..11222, which leaves 11223 free for
// kBoundary.
int32_t token_id(char32_t c) {
  if (c >= 0xAC00 && c <= 0xD7A3) return static_cast<int32_t>(c - 0xAC00);
  if (c >= 0x3131 && c <= 0x3163) return static_cast<int32_t>(11172 + (c - 0x3131));
  return -1;
}

bool korean_key(std::u32string_view s) {
  if (s.empty()) return false;
  for (char32_t c : s)
    if (token_id(c) < 0) return false;
  return true;
}

std::vector<std::string> read_lines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string text;
  if (path.size() > 3 && path.compare(path.size() - 3, 3, ".xz") == 0) {
    lzma_stream strm = LZMA_STREAM_INIT;
    // UINT64_MAX lifts the decoder's memory limit, and flags of 0 make it stop after one xz
    // stream.
    if (lzma_stream_decoder(&strm, UINT64_MAX, 0) != LZMA_OK)
      throw std::runtime_error("xz decoder");
    strm.next_in = reinterpret_cast<const uint8_t*>(raw.data());
    strm.avail_in = raw.size();
    std::vector<uint8_t> buf(1 << 20);
    lzma_ret ret = LZMA_OK;
    do {
      strm.next_out = buf.data();
      strm.avail_out = buf.size();
      // LZMA_FINISH is right from the first call because the whole input is already in memory.
      // Each LZMA_OK means there is more to do, so the 1 MiB buffer is handed over again.
      ret = lzma_code(&strm, LZMA_FINISH);
      text.append(reinterpret_cast<const char*>(buf.data()), buf.size() - strm.avail_out);
    } while (ret == LZMA_OK);
    lzma_end(&strm);
    // Anything but a proper stream end, truncated input included, is an error. The decoder is
    // released first, so the throw leaks nothing.
    if (ret != LZMA_STREAM_END) throw std::runtime_error("corrupt xz data in " + path);
  } else {
    text = std::move(raw);
  }
  std::vector<std::string> lines = split(text, '\n');
  // A trailing newline makes split return one empty last element, which is dropped; an empty file
  // thus gives no lines. Blank lines elsewhere are kept and reach the caller.
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// ---- costs -----------------------------------------------------------------

uint64_t cost8(double nats) {
  // Written as a negated comparison so that NaN gives 0 too instead of reaching llround.
  if (!(nats > 0)) return 0;
  return static_cast<uint64_t>(std::llround(nats * 8.0));
}

uint8_t cost8_u8(double nats) {
  // The ceiling of 255 equals 31.875 nats; anything costlier reads the same in the 8-bit tables.
  uint64_t v = cost8(nats);
  return static_cast<uint8_t>(v > 255 ? 255 : v);
}

// ---- paradigms -------------------------------------------------------------

Condition::Condition(std::u32string_view p) {
  // Each pass adds one Unit, which stands for one character of the word: "[^ab]c" makes two units.
  // Between brackets each character is taken literally, so "-" forms no range.
  for (std::size_t i = 0; i < p.size();) {
    Unit u;
    if (p[i] == U'.') {
      u.any = true;
      ++i;
    } else if (p[i] == U'[') {
      std::size_t end = p.find(U']', i + 1);
      if (end == std::u32string_view::npos) throw std::runtime_error("bad affix condition");
      std::size_t from = i + 1;
      if (from < end && p[from] == U'^') {
        u.negate = true;
        ++from;
      }
      u.chars = std::u32string(p.substr(from, end - from));
      i = end + 1;
    } else {
      u.chars = std::u32string(1, p[i]);
      ++i;
    }
    units_.push_back(std::move(u));
  }
}

bool Condition::matches(std::u32string_view w) const {
  if (w.size() < units_.size()) return false;
  // Aligns the units with the end of the word. A pattern without units matches any word.
  std::size_t base = w.size() - units_.size();
  for (std::size_t k = 0; k < units_.size(); ++k) {
    const Unit& u = units_[k];
    if (u.any) continue;
    bool in = u.chars.find(w[base + k]) != std::u32string::npos;
    // Rejects both wrong cases at once: a character found in a negated set, and one missing from a
    // plain set.
    if (in == u.negate) return false;
  }
  return true;
}

namespace {
std::u32string affix_text(const std::string& s) {
  // A field of "0" stands for the empty affix. Other text is decomposed, since rules work on jamo.
  return s == "0" ? std::u32string() : decompose(utf8_to_u32(s));
}

bool apply(const Rule& r, std::u32string_view word, std::u32string& out) {
  if (word.size() < r.strip.size() || word.substr(word.size() - r.strip.size()) != r.strip)
    return false;
  // The condition looks at the word as it was before stripping, so it may test the very characters
  // that strip removes.
  if (!r.cond.matches(word)) return false;
  out.assign(word.substr(0, word.size() - r.strip.size()));
  out += r.add;
  return true;
}

bool cheaper(const auto& a, const auto& b) { return a.cost < b.cost; }
}  // namespace

Paradigms Paradigms::parse(const std::vector<std::string>& lines) {
  Paradigms p;
  // C and K records are held back until the last line is read, because they name flags whose R
  // records may come later.
  std::map<int, std::pair<double, std::vector<std::string>>> class_flags;
  std::map<int, std::vector<std::string>> cont_flags;
  for (const std::string& ln : lines) {
    std::vector<std::string> f = split(ln, '\t');
    // Field counts are part of the format: a record with one field too many or too few, or a blank
    // line, falls through to the throw.
    if (f[0] == "C" && f.size() == 4) {
      std::vector<std::string> flags;
      if (f[2] != "-") flags = split(f[2], ',');
      class_flags[std::stoi(f[1])] = {std::stod(f[3]), flags};
    } else if (f[0] == "K" && f.size() == 3) {
      cont_flags[std::stoi(f[1])] = split(f[2], ',');
    } else if (f[0] == "R" && f.size() == 8) {
      Rule r{affix_text(f[2]), affix_text(f[3]), Condition(decompose(utf8_to_u32(f[4]))),
             std::stoi(f[5]),  std::stod(f[6]),  std::stod(f[7])};
      p.flags_[f[1]].push_back(std::move(r));
    } else {
      throw std::runtime_error("bad paradigm line: " + ln);
    }
  }
  // References stay valid: flags_ is complete before any pointer is taken.
  auto refs = [&](const std::vector<std::string>& flags, bool second) {
    std::vector<Ref> out;
    for (const std::string& fl : flags) {
      auto it = p.flags_.find(fl);
      // A flag without any R record adds no rules and is not an error.
      if (it == p.flags_.end()) continue;
      for (const Rule& r : it->second) out.push_back({second ? r.cost2 : r.cost, &r});
    }
    // expand stops at the first rule over the limit, so ascending cost is required here. The sort
    // is stable, which keeps rules of equal cost in the order of their flags and lines.
    std::stable_sort(out.begin(), out.end(),
                     [](const Ref& a, const Ref& b) { return cheaper(a, b); });
    return out;
  };
  // First suffixes are ranked by cost, continuations below by cost2, so one Rule can have a
  // different place in each list.
  for (auto& [cls, v] : class_flags) p.classes_[cls] = Class{v.first, refs(v.second, false)};
  for (auto& [alias, flags] : cont_flags) p.conts_[alias] = refs(flags, true);
  // Each Ref points into the flags_ of this very object. Moving the maps keeps those pointers
  // good; a copy would still point at the rules of its source.
  return p;
}

void Paradigms::expand(std::u32string_view stem, int cls, double stem_cost, double limit,
                       const std::function<void(const std::u32string&, double)>& emit) const {
  auto it = classes_.find(cls);
  if (it == classes_.end()) return;
  const Class& c = it->second;
  // The bare cost applies to the unsuffixed stem only; suffixed forms below pay the stem cost plus
  // their rule costs.
  if (stem_cost + c.bare <= limit) emit(std::u32string(stem), stem_cost + c.bare);
  // Two buffers, because form1 must stay intact while each second suffix is tried on it.
  std::u32string form1, form2;
  for (const Ref& r1 : c.rules) {
    double c1 = stem_cost + r1.cost;
    // Leaves the loop instead of skipping, as later rules cost at least as much. With a stem at
    // 10, a rule of 8 and a limit of 24, the second suffix may still cost up to 6.
    if (c1 > limit) break;
    if (!apply(*r1.rule, stem, form1)) continue;
    // The same form can be reached through several rules and is then emitted more than once;
    // picking the cheapest is left to the caller.
    emit(form1, c1);
    if (!r1.rule->cont) continue;
    auto ct = conts_.find(r1.rule->cont);
    if (ct == conts_.end()) continue;
    for (const Ref& r2 : ct->second) {
      double c2 = c1 + r2.cost;
      if (c2 > limit) break;
      if (apply(*r2.rule, form1, form2)) emit(form2, c2);
    }
  }
}

// ---- syllable tables -------------------------------------------------------

void SyllableCounts::add_word(std::u32string_view word, double weight) {
  // A word is framed by boundaries: U+AC00 U+B098 counts the pairs (11223, 0), (0, 1176) and
  // (1176, 11223).
  uint32_t prev = kBoundary;
  for (char32_t ch : word) {
    int32_t id = token_id(ch);
    // A character without an id is skipped and prev stays, so its two neighbours are counted as a
    // pair.
    if (id < 0) continue;
    uni[id] += weight;
    bi[uint64_t(prev) * kTokens + uint32_t(id)] += weight;
    prev = uint32_t(id);
  }
  // The boundary is counted once per word, although it takes part in two pairs.
  uni[kBoundary] += weight;
  bi[uint64_t(prev) * kTokens + kBoundary] += weight;
}

SyllableModel syllable_model(const SyllableCounts& counts) {
  SyllableModel m;
  double total = 0;
  for (double v : counts.uni) total += v;
  m.kuni.resize(kTokens);
  // Half a count is added to each token, so that an unseen one gets a finite cost instead of the
  // logarithm of zero.
  for (uint32_t t = 0; t < kTokens; ++t)
    m.kuni[t] = cost8_u8(-std::log((counts.uni[t] + 0.5) / (total + 0.5 * kTokens)));
  std::vector<double> row(kTokens, 0.0);
  // A row's total is the sum of its pairs, not the unigram count, which need not agree with it.
  for (const auto& [k, v] : counts.bi) row[k / kTokens] += v;
  for (const auto& [k, v] : counts.bi) {
    uint32_t a = uint32_t(k / kTokens), b = uint32_t(k % kTokens);
    // Nothing is left of such a pair after the discount, and the logarithm below needs a positive
    // value.
    if (v <= kDiscount) continue;
    uint8_t c = cost8_u8(-std::log((v - kDiscount) / row[a]));
    // Brought back from eighths to nats to compare with c * 0.125. A pair seen once in a row of
    // 100 costs 42, or 5.25 nats, and is stored only if kuni[b] is at least 35.
    double backoff = m.kuni[b] * 0.125 + kBackoff;
    if (v >= 2.0 || c * 0.125 < backoff) m.bigrams.push_back({a, b, c});
  }
  return m;  // the map's order is (first, second) already
}

std::vector<uint32_t> bigram_rows(const std::vector<Bigram>& bigrams) {
  std::vector<uint32_t> rows(kTokens + 1, 0);
  // Counts are put one place further on, so the running sum turns them into starts: first ids 0,
  // 0, 2 give 0, 2, 2, 3. The pairs of t lie from rows[t] up to, not including, rows[t + 1].
  for (const Bigram& b : bigrams) ++rows[b.first + 1];
  for (uint32_t t = 0; t < kTokens; ++t) rows[t + 1] += rows[t];
  return rows;
}

// ---- English letter trigrams -----------------------------------------------

int letter_class(char c) {
  if (c >= 'a' && c <= 'z') return c - 'a';
  if (c >= 'A' && c <= 'Z') return c - 'A';
  return 26;
}

std::vector<uint8_t> trigram_table(const std::vector<std::pair<std::string, double>>& counts) {
  constexpr double k = 0.05;
  std::vector<double> n(kEtriSize, 0.0), ctx(28 * 28, 0.0);
  for (const auto& [t, v] : counts) {
    if (t.size() != 3) continue;
    int a = letter_class(t[0]), b = letter_class(t[1]), c = letter_class(t[2]);
    // Keys that differ only in case share a cell, so their counts add up.
    n[(a * 28 + b) * 28 + c] += v;
    ctx[a * 28 + b] += v;
  }
  // Only classes 0..26 are filled in below; cells with an index of 27 keep 255.
  std::vector<uint8_t> out(kEtriSize, 255);
  for (int a = 0; a < 27; ++a)
    for (int b = 0; b < 27; ++b)
      for (int c = 0; c < 27; ++c) {
        std::size_t i = (a * 28 + b) * 28 + c;
        // The term 27 * k makes the 27 choices after a context sum to one. A context without
        // counts gives 1/27 for each letter, which is a cost of 26.
        out[i] = cost8_u8(-std::log((n[i] + k) / (ctx[a * 28 + b] + 27 * k)));
      }
  return out;
}

// ---- misspellings ----------------------------------------------------------

std::string typo_table(const std::vector<std::string>& rows,
                       const std::function<bool(const std::string&)>& is_word) {
  std::map<std::string, std::string> by_word;
  for (const std::string& r : rows) {
    std::vector<std::string> f = split(r, '\t');
    // A row whose correction equals the misspelling is dropped as well.
    if (f.size() < 2 || f.size() > 3 || f[0] == f[1]) continue;
    // An optional third field says where the row came from; a misspelling
    // made by rule may be a real word, one from the autocorrect list is not.
    const bool by_rule = f.size() == 3 && f[2] == "rep";
    if (f.size() == 3 && !by_rule && f[2] != "autocorrect") continue;
    // Without an is_word function this test is skipped and rule-made rows are kept.
    if (by_rule && is_word && is_word(f[0])) continue;
    std::u32string wrong = utf8_to_u32(f[0]), right = utf8_to_u32(f[1]);
    // The correction may hold spaces inside, so one word can become two, but not at its ends. The
    // misspelling itself may hold none.
    if (!korean_key(wrong) || right.empty() || right.front() == U' ' || right.back() == U' ')
      continue;
    bool ok = std::all_of(right.begin(), right.end(),
                          [](char32_t c) { return c == U' ' || token_id(c) >= 0; });
    if (ok) by_word.emplace(f[0], f[1]);  // the first row of a misspelling wins
  }
  std::vector<std::string> lines;
  for (const auto& [w, c] : by_word) lines.push_back(w + "\t" + c + "\n");
  std::sort(lines.begin(), lines.end());
  std::string out;
  for (const std::string& l : lines) out += l;
  return out;
}

// ---- word-pair map ---------------------------------------------------------

namespace {
bool plain_word(std::string_view w) {
  if (w.empty()) return false;
  // Space, slash and dot separate or introduce the parts of a key in PairList::add. Keeping them
  // out of words is what stops keys of different kinds from colliding.
  for (unsigned char c : w)
    if (c <= ' ' || c == '/' || c == '.' || c == 0x7F) return false;
  std::u32string u = utf8_to_u32(w);
  // utf8_to_u32 leaves U+FFFD where the bytes do not decode, so finding it rejects such words.
  return std::find(u.begin(), u.end(), char32_t(0xFFFD)) == u.end();
}

bool ascii_letters(std::string_view w) {
  return !w.empty() && std::all_of(w.begin(), w.end(), [](char c) { return letter_class(c) < 26; });
}

std::string lowered(std::string s) {
  // Only ASCII bytes change, so UTF-8 sequences pass through whole.
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}
}  // namespace

bool PairList::add(PairKind kind, std::string_view a, std::string_view b, uint64_t value) {
  std::string key;
  switch (kind) {
    case PairKind::Word:
      if (!plain_word(a) || !plain_word(b)) return false;
      key = std::string(a) + " " + std::string(b);
      // Scores stay within 1..413: 0 becomes 1 and 900 becomes 413. The other kinds mark mere
      // presence with 1.
      value = std::clamp<uint64_t>(value, 1, kMaxPairScore);
      break;
    case PairKind::Slash:
      if (a.size() < 2 || a.size() > 3 || !ascii_letters(a) || !plain_word(b)) return false;
      key = std::string(a) + "/" + std::string(b);
      value = 1;
      break;
    case PairKind::Dot:
      if (!plain_word(a) || !plain_word(b)) return false;
      key = std::string(a) + "." + std::string(b);
      value = 1;
      break;
    case PairKind::Plural:
      // The six letters include the final s.
      if (a.size() < 6 || !ascii_letters(a) || (a.back() != 's' && a.back() != 'S')) return false;
      key = "/" + std::string(a);
      value = 1;
      break;
    case PairKind::Rare:
      if (!ascii_letters(a)) return false;
      key = "." + std::string(a);
      value = 1;
      break;
  }
  // The limit is in bytes and counts the separator or leading mark.
  if (key.size() > kMaxPairKey) return false;
  key = lowered(std::move(key));
  // kinds counts distinct keys only. Adding "The Cat" with 5 and then "the cat" with 9 leaves one
  // key with value 9, and both calls return true.
  auto [it, fresh] = keys.emplace(key, value);
  if (fresh) {
    ++kinds[kind];
  } else {
    it->second = std::max(it->second, value);
  }
  return true;
}

// ---- metadata --------------------------------------------------------------

namespace {
// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void civil(int64_t days, int& y, unsigned& m, unsigned& d) {
  // Moves day 0 to 0000-03-01. Years then begin in March and a leap day falls at the end, where it
  // shifts no other month.
  days += 719468;
  // An era is 400 years, or 146097 days. The adjustment for negative days makes the division round
  // down instead of towards zero.
  int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  unsigned doe = unsigned(days - era * 146097);
  // Takes out the leap days before dividing by 365. For 1970-01-01 doe is 135080, which gives yoe
  // 369 and doy 306.
  unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  // mp counts from March = 0. January and February (10 and 11) belong to the next civil year,
  // hence the 1 added to y: in the example mp is 10, m is 1 and y is 369 + 1600 + 1 = 1970.
  m = mp < 10 ? mp + 3 : mp - 9;
  y = int(yoe + era * 400 + (m <= 2));
}
}  // namespace

std::string meta_text(const Meta& m) {
  int y;
  unsigned mo, d;
  civil(int64_t(m.built_unix / 86400), y, mo, d);
  unsigned sec = unsigned(m.built_unix % 86400);
  char version[32], built[64];
  // Made from the date alone, so two values of built_unix on the same UTC day give the same
  // version.
  std::snprintf(version, sizeof version, "%04d%02u%02u00", y, mo, d);
  std::snprintf(built, sizeof built, "%04d-%02u-%02uT%02u:%02u:%02uZ", y, mo, d, sec / 3600,
                sec / 60 % 60, sec % 60);
  std::ostringstream o;
  o << "version=" << version << "\nmin_engine=10400\nbuilt=" << built
    << "\nbuilt_unix=" << m.built_unix << "\nwords_ko=" << m.words_ko << "\nwords_en=" << m.words_en
    << "\nbigrams=" << m.bigrams << "\n";
  return o.str();
}

}  // namespace lexdata
