// Derivation of the built-in lexicon's contents from the tables in data/:
// paradigm expansion of Korean stems, costs in 1/8 nat, the syllable and
// letter-trigram tables, misspellings, the word-pair list and the metadata.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lexdata {

constexpr uint32_t kBoundary = 11223;  // syllable token id of the word boundary
constexpr uint32_t kTokens = 11224;    // syllable token ids 0..11223
constexpr std::size_t kEtriSize = 28 * 28 * 28;
constexpr std::size_t kMaxPairKey = 40;
constexpr uint32_t kMaxPairScore = 413;

// ---- text helpers ----------------------------------------------------------

std::vector<std::string> split(std::string_view s, char sep);
std::u32string utf8_to_u32(std::string_view s);
std::string u32_to_utf8(std::u32string_view s);
// Hangul syllables to conjoining jamo and back (the two Unicode normal forms
// restricted to Hangul); other characters pass unchanged.
std::u32string decompose(std::u32string_view s);
std::u32string compose(std::u32string_view s);
// Syllables U+AC00..U+D7A3 and compatibility jamo U+3131..U+3163 only.
bool korean_key(std::u32string_view s);
// The syllable token id of one character, or none (-1).
int32_t token_id(char32_t c);

// Reads an xz-compressed (or, without the .xz suffix, plain) text file as lines.
std::vector<std::string> read_lines(const std::string& path);

// ---- costs -----------------------------------------------------------------

// Nats to 1/8 nat, rounded to nearest; negative costs become 0.
uint64_t cost8(double nats);
// As cost8, clamped to 255 for the 8-bit tables.
uint8_t cost8_u8(double nats);

// ---- paradigms -------------------------------------------------------------

// One affix condition: a sequence of character sets matched against the end
// of a word ("." any, "[...]" a set, "[^...]" its complement, else a literal).
class Condition {
 public:
  explicit Condition(std::u32string_view pattern);
  bool matches(std::u32string_view word) const;

 private:
  struct Unit {
    bool any = false;
    bool negate = false;
    std::u32string chars;
  };
  std::vector<Unit> units_;
};

struct Rule {
  std::u32string strip;  // removed from the end of the word (jamo)
  std::u32string add;    // appended (jamo)
  Condition cond;
  int cont = 0;      // alias of the flags that may follow, 0 for none
  double cost = 0;   // as the first suffix
  double cost2 = 0;  // as the second suffix
};

// A paradigm class is a set of suffix flags plus the cost of the bare stem.
class Paradigms {
 public:
  // Lines of ko/paradigms.tsv (C, K and R records).
  static Paradigms parse(const std::vector<std::string>& lines);

  // Calls emit(form, cost) for the bare stem and every suffixed form of the
  // stem (Hangul text, conjoining jamo inside) whose cost, stem cost included,
  // is at most limit. Forms are decomposed; the caller composes them.
  void expand(std::u32string_view stem, int cls, double stem_cost, double limit,
              const std::function<void(const std::u32string&, double)>& emit) const;

  bool has_class(int cls) const { return classes_.count(cls) != 0; }

 private:
  struct Ref {
    double cost;
    const Rule* rule;
  };
  struct Class {
    double bare = 0;
    std::vector<Ref> rules;  // cheapest first
  };
  std::map<std::string, std::vector<Rule>> flags_;
  std::map<int, Class> classes_;
  std::map<int, std::vector<Ref>> conts_;  // second suffixes, cheapest first
};

// ---- syllable tables -------------------------------------------------------

struct Bigram {
  uint32_t first;
  uint32_t second;
  uint8_t cost;
};

struct SyllableModel {
  std::vector<uint8_t> kuni;    // kTokens entries
  std::vector<Bigram> bigrams;  // sorted by (first, second)
};

// Counts of tokens and of adjacent token pairs (first * kTokens + second).
struct SyllableCounts {
  std::vector<double> uni = std::vector<double>(kTokens, 0.0);
  std::map<uint64_t, double> bi;
  void add_word(std::u32string_view word, double weight);
};

// The back-off cost that a missing pair is read with.
constexpr double kBackoff = 0.92;
// Absolute discount of the pair estimate.
constexpr double kDiscount = 0.5;

// Unigram costs for every token and the pairs worth storing: seen at least
// twice, or cheaper than the back-off reading.
SyllableModel syllable_model(const SyllableCounts& counts);
// Row starts (kTokens + 1 entries) of a sorted bigram list.
std::vector<uint32_t> bigram_rows(const std::vector<Bigram>& bigrams);

// ---- English letter trigrams -----------------------------------------------

// Letter class: a..z (either case) 0..25, anything else 26.
int letter_class(char c);
// Counts keyed "abc" with '#' for the boundary; returns 28 x 28 x 28 costs.
std::vector<uint8_t> trigram_table(const std::vector<std::pair<std::string, double>>& counts);

// ---- misspellings ----------------------------------------------------------

// "misspelling\tcorrection[\tsource]" rows (both Hangul; source "autocorrect"
// or "rep") to the table text: one line each, LF-terminated, sorted by the
// bytes of the whole line, duplicates and malformed rows dropped, and so are
// misspellings made by rule ("rep") that is_word knows as real words:
// correcting them would rewrite what the user meant.
std::string typo_table(const std::vector<std::string>& rows,
                       const std::function<bool(const std::string&)>& is_word = {});

// ---- word-pair map ---------------------------------------------------------

enum class PairKind { Word, Slash, Dot, Plural, Rare };

struct PairList {
  std::map<std::string, uint64_t> keys;  // key -> value, byte order
  std::map<PairKind, std::size_t> kinds;
  // Adds one key of its kind; malformed or too long keys are skipped and
  // false is returned. ASCII capitals are lowered.
  bool add(PairKind kind, std::string_view a, std::string_view b, uint64_t value);
};

// ---- metadata --------------------------------------------------------------

struct Meta {
  uint64_t built_unix = 0;
  uint64_t words_ko = 0;
  uint64_t words_en = 0;
  uint64_t bigrams = 0;
};
// The META text: version (the date as YYYYMMDD followed by 00), min_engine,
// built (UTC), built_unix, words_ko, words_en, bigrams.
std::string meta_text(const Meta& m);

}  // namespace lexdata
