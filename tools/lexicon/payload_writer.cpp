#include "payload_writer.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <thread>

#include "drovanel/base/bytes.h"
#include "drovanel/base/utf8.h"
#include "fst_builder.h"
#include "hangul/hangul.h"

namespace drovanel_tools::lexicon {
namespace {

namespace utf8 = drovanel_core::base::utf8;
namespace hangul = drovanel_core::hangul;

constexpr std::size_t kSections = 9;
constexpr std::size_t kTableEnd = 12 + 12 * kSections;

bool korean_text(std::string_view s) {
  if (s.empty() || !utf8::valid(s)) return false;
  for (std::size_t i = 0; i < s.size();) {
    std::size_t len = 0;
    const char32_t c = utf8::decode(s, i, len);
    if (!hangul::is_syllable(c) && !hangul::is_compat_jamo(c)) return false;
    i += len;
  }
  return true;
}

bool english_text(std::string_view s) {
  if (s.empty()) return false;
  for (const unsigned char c : s)
    if (c < 0x21 || c > 0x7E || (c >= 'A' && c <= 'Z')) return false;
  return true;
}

// Valid UTF-8 without control characters.
bool plain_text(std::string_view s) {
  if (!utf8::valid(s)) return false;
  for (const unsigned char c : s)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

// The words in byte order, or an error naming the first bad one.
std::string sorted_words(const std::vector<Word>& words, bool (*valid)(std::string_view),
                         const char* what, std::vector<const Word*>& out) {
  out.clear();
  out.reserve(words.size());
  for (const Word& w : words) {
    if (!valid(w.text)) return std::string("malformed ") + what + " word: " + w.text;
    out.push_back(&w);
  }
  const auto less = [](const Word* a, const Word* b) { return a->text < b->text; };
  if (!std::is_sorted(out.begin(), out.end(), less)) std::sort(out.begin(), out.end(), less);
  const auto dup = std::adjacent_find(
      out.begin(), out.end(), [](const Word* a, const Word* b) { return a->text == b->text; });
  if (dup != out.end()) return std::string("duplicate ") + what + " word: " + (*dup)->text;
  return {};
}

std::vector<std::uint8_t> build_map(const std::vector<const Word*>& words) {
  fst::Builder b;
  for (const Word* w : words) b.insert(w->text, w->cost);
  return b.finish();
}

void put_u16(std::vector<std::uint8_t>& b, std::uint32_t v) {
  drovanel_core::base::bytes::append_le(b, v, 2);
}
void put_u32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  drovanel_core::base::bytes::append_le(b, v, 4);
}
void set_u32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  drovanel_core::base::bytes::put_le(b.data() + at, v, 4);
}

std::string check_meta(const std::vector<std::pair<std::string, std::string>>& meta) {
  for (const auto& [k, v] : meta) {
    if (k.empty() || k.find_first_of("=\n") != std::string::npos || !utf8::valid(k))
      return "malformed META key: " + k;
    if (v.find('\n') != std::string::npos || !utf8::valid(v)) return "malformed META value: " + k;
  }
  return {};
}

std::string check_typo(const std::vector<Typo>& typo) {
  for (const Typo& t : typo) {
    if (t.misspelling.empty() || t.correction.empty() || !plain_text(t.misspelling) ||
        !plain_text(t.correction))
      return "malformed misspelling: " + t.misspelling;
  }
  std::vector<std::string_view> keys;
  keys.reserve(typo.size());
  for (const Typo& t : typo) keys.push_back(t.misspelling);
  std::sort(keys.begin(), keys.end());
  const auto dup = std::adjacent_find(keys.begin(), keys.end());
  if (dup != keys.end()) return "duplicate misspelling: " + std::string(*dup);
  return {};
}

Payload refused(std::string why) {
  Payload p;
  p.error = std::move(why);
  return p;
}

}  // namespace

std::string typo_text(std::vector<Typo> typo) {
  std::vector<std::string> lines;
  lines.reserve(typo.size());
  for (Typo& t : typo) lines.push_back(std::move(t.misspelling) + '\t' + t.correction + '\n');
  std::sort(lines.begin(), lines.end());
  std::string out;
  for (const std::string& l : lines) out += l;
  return out;
}

Payload write_payload(const PayloadInput& in) {
  if (in.kuni.size() != kTokens) return refused("KUNI must hold 11224 costs");
  if (in.etri.size() != kEtriSize) return refused("ETRI must hold 21952 costs");
  if (auto e = check_meta(in.meta); !e.empty()) return refused(std::move(e));
  if (auto e = check_typo(in.typo); !e.empty()) return refused(std::move(e));

  std::vector<Bigram> bigrams = in.bigrams;
  for (const Bigram& b : bigrams)
    if (b.first >= kTokens || b.second >= kTokens)
      return refused("bigram id out of range: " + std::to_string(b.first) + " " +
                     std::to_string(b.second));
  const auto pair_less = [](const Bigram& a, const Bigram& b) {
    return a.first != b.first ? a.first < b.first : a.second < b.second;
  };
  std::sort(bigrams.begin(), bigrams.end(), pair_less);
  const auto dup = std::adjacent_find(bigrams.begin(), bigrams.end(), [](auto& a, auto& b) {
    return a.first == b.first && a.second == b.second;
  });
  if (dup != bigrams.end())
    return refused("duplicate bigram: " + std::to_string(dup->first) + " " +
                   std::to_string(dup->second));

  std::vector<const Word*> ko, en;
  if (auto e = sorted_words(in.korean, korean_text, "Korean", ko); !e.empty())
    return refused(std::move(e));
  if (auto e = sorted_words(in.english, english_text, "English", en); !e.empty())
    return refused(std::move(e));

  // The Korean map is by far the larger: build it beside the English one.
  std::vector<std::uint8_t> kofs, enfs;
  std::exception_ptr failed;
  std::thread korean_builder([&] {
    try {
      kofs = build_map(ko);
    } catch (...) {
      failed = std::current_exception();
    }
  });
  try {
    enfs = build_map(en);
  } catch (...) {
    korean_builder.join();
    throw;
  }
  korean_builder.join();
  if (failed) std::rethrow_exception(failed);

  std::string meta;
  for (const auto& [k, v] : in.meta) meta += k + '=' + v + '\n';

  std::vector<std::uint8_t> kbix, kb2u, kbco;
  kbix.reserve(4 * (kTokens + 1));
  std::size_t at = 0;
  for (std::uint32_t t = 0; t <= kTokens; ++t) {
    while (at < bigrams.size() && bigrams[at].first < t) ++at;
    put_u32(kbix, static_cast<std::uint32_t>(at));
  }
  for (const Bigram& b : bigrams) {
    put_u16(kb2u, b.second);
    kbco.push_back(b.cost);
  }
  const std::string typo = typo_text(in.typo);

  const auto bytes_of = [](std::string_view s) {
    return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
  };
  const std::pair<const char*, std::span<const std::uint8_t>> bodies[kSections] = {
      {"META", bytes_of(meta)}, {"KUNI", in.kuni}, {"KBIX", kbix},
      {"KB2U", kb2u},           {"KBCO", kbco},    {"ETRI", in.etri},
      {"KOFS", kofs},           {"ENFS", enfs},    {"TYPO", bytes_of(typo)},
  };

  std::size_t total = kTableEnd;
  for (const auto& [tag, body] : bodies) total = (total + 7) / 8 * 8 + body.size();
  if (total > 0xFFFFFFFFu) return refused("payload larger than 4 GiB");

  Payload p;
  std::vector<std::uint8_t>& b = p.bytes;
  b.reserve(total);
  b.insert(b.end(), {'D', 'V', 'L', 'X'});
  put_u32(b, 1);
  put_u32(b, kSections);
  b.resize(kTableEnd, 0);
  for (std::size_t i = 0; i < kSections; ++i) {
    const auto& [tag, body] = bodies[i];
    b.resize((b.size() + 7) / 8 * 8, 0);
    const std::size_t e = 12 + 12 * i;
    std::memcpy(b.data() + e, tag, 4);
    set_u32(b, e + 4, static_cast<std::uint32_t>(b.size()));
    set_u32(b, e + 8, static_cast<std::uint32_t>(body.size()));
    p.sections.push_back(
        {tag, static_cast<std::uint32_t>(b.size()), static_cast<std::uint32_t>(body.size())});
    b.insert(b.end(), body.begin(), body.end());
  }
  p.words_ko = ko.size();
  p.words_en = en.size();
  p.bigrams = bigrams.size();
  p.typo_lines = in.typo.size();
  return p;
}

}  // namespace drovanel_tools::lexicon
