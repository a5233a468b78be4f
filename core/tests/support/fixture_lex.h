#pragma once
// Small lexicons and word-pair maps for tests, written by the payload and
// pairs writers and parsed on heap storage:
//   Lex lex = FixtureLex().ko("안녕", 40).en("hello", 60).build();
//   FixturePairs pairs = FixturePairs().add("able to", 7).build();
// Defaults: every syllable unigram costs kDefaultUnigram, every trigram
// kDefaultTrigram, no bigrams, no misspellings; META holds version 1,
// min_engine 10400, built and built_unix of 2026-12-31 and the counts.
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "drovanel/base/mapped.h"
#include "drovanel/base/utf8.h"
#include "fst/fst.h"
#include "hangul/hangul.h"
#include "lexicon/lexicon.h"
#include "pairs_writer.h"
#include "payload_writer.h"

namespace drovanel_test {

inline constexpr std::uint8_t kDefaultUnigram = 80;  // 10 nats
inline constexpr std::uint8_t kDefaultTrigram = 24;  // 3 nats

// The token id of a one-character Hangul string (the boundary for others).
inline std::uint32_t syllable_id(std::string_view ch) {
  std::size_t len = 0;
  return drovanel_core::hangul::token_id(drovanel_core::base::utf8::decode(ch, 0, len));
}

// The ETRI index of three letters ('#' or any other byte is the boundary).
inline std::size_t trigram_index(std::string_view abc) {
  const auto code = [](char c) -> std::size_t {
    if (c >= 'a' && c <= 'z') return static_cast<std::size_t>(c - 'a');
    if (c >= 'A' && c <= 'Z') return static_cast<std::size_t>(c - 'A');
    return 26;
  };
  return (code(abc[0]) * 28 + code(abc[1])) * 28 + code(abc[2]);
}

// A payload's bytes on heap storage, parsed.
inline drovanel_core::lexicon::Lex lex_from_bytes(const std::vector<std::uint8_t>& bytes,
                                                  bool verify = false) {
  auto data = std::make_unique<std::uint8_t[]>(bytes.empty() ? 1 : bytes.size());
  if (!bytes.empty()) std::memcpy(data.get(), bytes.data(), bytes.size());
  const std::span<const std::uint8_t> view(data.get(), bytes.size());
  auto lex = drovanel_core::lexicon::Lex::from_payload(
      view, drovanel_core::base::mapped::Storage::of_heap(std::move(data), bytes.size()), verify);
  if (!lex)
    throw std::runtime_error("fixture lexicon does not parse: " +
                             std::string(drovanel_core::lexicon::debug_text(lex.error())));
  return std::move(*lex);
}

class FixtureLex {
 public:
  FixtureLex() {
    in_.kuni.assign(drovanel_tools::lexicon::kTokens, kDefaultUnigram);
    in_.etri.assign(drovanel_tools::lexicon::kEtriSize, kDefaultTrigram);
  }

  // Words and their costs in 1/8 nat; a word given again takes the new cost.
  FixtureLex& ko(std::string word, std::uint64_t cost) {
    ko_[std::move(word)] = cost;
    return *this;
  }
  FixtureLex& en(std::string word, std::uint64_t cost) {
    en_[std::move(word)] = cost;
    return *this;
  }
  // Bigram cost (1/8 nat) by token ids, or by one-syllable strings.
  FixtureLex& bigram(std::uint32_t first, std::uint32_t second, std::uint8_t cost) {
    bigrams_[{first, second}] = cost;
    return *this;
  }
  FixtureLex& bigram(std::string_view first, std::string_view second, std::uint8_t cost) {
    return bigram(syllable_id(first), syllable_id(second), cost);
  }
  FixtureLex& unigram(std::uint32_t token, std::uint8_t cost) {
    in_.kuni.at(token) = cost;
    return *this;
  }
  FixtureLex& unigram(std::string_view syllable, std::uint8_t cost) {
    return unigram(syllable_id(syllable), cost);
  }
  FixtureLex& unigrams(std::uint8_t cost) {
    in_.kuni.assign(in_.kuni.size(), cost);
    return *this;
  }
  // Trigram cost (1/8 nat) of three letters, '#' for the boundary.
  FixtureLex& trigram(std::string_view abc, std::uint8_t cost) {
    in_.etri.at(trigram_index(abc)) = cost;
    return *this;
  }
  FixtureLex& trigrams(std::uint8_t cost) {
    in_.etri.assign(in_.etri.size(), cost);
    return *this;
  }
  FixtureLex& typo(std::string misspelling, std::string correction) {
    typo_[std::move(misspelling)] = std::move(correction);
    return *this;
  }
  // Sets a META value (replacing a default) or adds one.
  FixtureLex& meta(std::string key, std::string value) {
    for (auto& kv : meta_)
      if (kv.first == key) {
        kv.second = std::move(value);
        return *this;
      }
    meta_.emplace_back(std::move(key), std::move(value));
    return *this;
  }

  std::vector<std::uint8_t> payload() const {
    drovanel_tools::lexicon::PayloadInput in = in_;
    for (const auto& [w, c] : ko_) in.korean.push_back({w, c});
    for (const auto& [w, c] : en_) in.english.push_back({w, c});
    for (const auto& [k, c] : bigrams_) in.bigrams.push_back({k.first, k.second, c});
    for (const auto& [m, c] : typo_) in.typo.push_back({m, c});
    in.meta = meta_;
    const std::pair<const char*, std::size_t> counts[] = {
        {"words_ko", ko_.size()}, {"words_en", en_.size()}, {"bigrams", bigrams_.size()}};
    for (const auto& [key, n] : counts) {
      bool given = false;
      for (const auto& kv : meta_) given = given || kv.first == key;
      if (!given) in.meta.emplace_back(key, std::to_string(n));
    }
    auto p = drovanel_tools::lexicon::write_payload(in);
    if (!p.ok()) throw std::runtime_error("fixture lexicon refused: " + p.error);
    return std::move(p.bytes);
  }

  drovanel_core::lexicon::Lex build(bool verify = false) const {
    return lex_from_bytes(payload(), verify);
  }

 private:
  drovanel_tools::lexicon::PayloadInput in_;
  std::map<std::string, std::uint64_t> ko_, en_;
  std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint8_t> bigrams_;
  std::map<std::string, std::string> typo_;
  std::vector<std::pair<std::string, std::string>> meta_ = {
      {"version", "1"},
      {"min_engine", "10400"},
      {"built", "2026-12-31T00:00:00Z"},
      {"built_unix", "1798675200"},
  };
};

// A word-pair map that owns its bytes (shared by copies).
class FixturePairs {
 public:
  FixturePairs& add(std::string key, std::uint64_t value) {
    entries_[std::move(key)] = value;
    return *this;
  }

  FixturePairs build() {
    std::vector<std::pair<std::string, std::uint64_t>> list(entries_.begin(), entries_.end());
    auto m = drovanel_tools::lexicon::write_pairs(std::move(list));
    if (!m.ok()) throw std::runtime_error("fixture pairs refused: " + m.error);
    bytes_ = std::make_shared<std::vector<std::uint8_t>>(std::move(m.bytes));
    auto open = drovanel_core::fst::FstMap::open(*bytes_);
    if (!open) throw std::runtime_error("fixture pairs do not open");
    map_ = *open;
    return std::move(*this);
  }

  const drovanel_core::fst::FstMap& map() const { return map_; }
  operator const drovanel_core::fst::FstMap&() const { return map_; }

 private:
  std::map<std::string, std::uint64_t> entries_;
  std::shared_ptr<std::vector<std::uint8_t>> bytes_;
  drovanel_core::fst::FstMap map_;
};

}  // namespace drovanel_test
