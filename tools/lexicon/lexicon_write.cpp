// lexicon-write: the built-in lexicon payload and word-pair map from an input
// directory of plain files.
//   lexicon-write [--synthetic] <input-dir> <output-dir>
// Input: ko_words.tsv and en_words.tsv (word<TAB>cost), kuni.bin (11,224
// bytes), bigrams.tsv (first<TAB>second<TAB>cost), etri.bin (21,952 bytes),
// typo.txt (misspelling<TAB>correction), pairs.tsv (key<TAB>value) and
// meta.txt (key=value: version, min_engine, built, built_unix, and
// optionally words_ko, words_en, bigrams, which must then match the data).
// Costs are in 1/8 nat. With --synthetic, a missing kuni.bin or etri.bin is
// estimated from the word lists.
// Output: payload.dvlx, pairs.fst and manifest.json.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "drovanel/base/atomic_file.h"
#include "drovanel/base/json.h"
#include "drovanel/base/utf8.h"
#include "hangul/hangul.h"
#include "pairs_writer.h"
#include "payload_writer.h"

namespace {

namespace fs = std::filesystem;
namespace lx = drovanel_tools::lexicon;
using Clock = std::chrono::steady_clock;

// Carries a message up to main, which prints it and exits with 1. The inherited constructors take
// the text directly.
struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads a whole file or throws. An empty file gives an empty string.
std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Failure("cannot read " + path.string());
  std::string s;
  in.seekg(0, std::ios::end);
  const auto size = in.tellg();
  // tellg reports failure as -1, which must be caught before the cast turns it into a huge size.
  if (size < 0) throw Failure("cannot read " + path.string());
  s.resize(static_cast<std::size_t>(size));
  in.seekg(0);
  in.read(s.data(), static_cast<std::streamsize>(s.size()));
  // A short read sets the fail bit, so a file that shrank after it was measured throws instead of
  // returning a tail of zero bytes.
  if (!in) throw Failure("cannot read " + path.string());
  return s;
}

void write_all(const fs::path& path, std::string_view bytes) {
  namespace atomic_file = drovanel_core::base::atomic_file;
  if (!atomic_file::write_path(path.string(), bytes, atomic_file::kPublicMode))
    throw Failure("cannot write " + path.string());
}

// Calls f(line, number) for every LF-terminated line (a last line without LF
// counts).
template <class F>
void each_line(std::string_view text, F f) {
  std::size_t number = 0;
  while (!text.empty()) {
    const std::size_t lf = text.find('\n');
    f(text.substr(0, lf), ++number);
    if (lf == std::string_view::npos) break;
    text.remove_prefix(lf + 1);
  }
}

[[noreturn]] void bad_line(const char* file, std::size_t number, std::string_view why) {
  throw Failure(std::string(file) + " line " + std::to_string(number) + ": " + std::string(why));
}

// Accepts nothing but decimal digits that fit 64 bits: a sign, a space, trailing text as in "12x",
// or an overflow gives nullopt.
std::optional<std::uint64_t> number(std::string_view s) {
  std::uint64_t v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// Fields split at TAB; exactly n of them.
bool fields(std::string_view line, std::size_t n, std::string_view* out) {
  // Cuts n - 1 fields and leaves the rest as the last one, so "5\t7\t90" with n = 3 gives 5, 7 and
  // 90. A further tab in the rest makes the line invalid. Empty fields pass. The results are views
  // into the line, and out needs room for n of them.
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return false;
    out[i] = line.substr(0, tab);
    line.remove_prefix(tab + 1);
  }
  out[n - 1] = line;
  return line.find('\t') == std::string_view::npos;
}

std::vector<lx::Word> read_words(const fs::path& path, const char* file) {
  const std::string text = read_all(path);
  std::vector<lx::Word> words;
  // One slot more than there are LFs, for a last line without one, so the list does not reallocate
  // while it is filled.
  words.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  each_line(text, [&](std::string_view line, std::size_t n) {
    std::string_view f[2];
    if (!fields(line, 2, f)) bad_line(file, n, "expected word<TAB>cost");
    const auto cost = number(f[1]);
    if (!cost) bad_line(file, n, "expected word<TAB>cost");
    words.push_back({std::string(f[0]), *cost});
  });
  return words;
}

std::vector<lx::Bigram> read_bigrams(const fs::path& path) {
  std::vector<lx::Bigram> out;
  // The temporary string from read_all lives until the whole each_line call ends, so the views in
  // f stay valid inside the callback; whatever is kept gets copied out.
  each_line(read_all(path), [&](std::string_view line, std::size_t n) {
    std::string_view f[3];
    if (!fields(line, 3, f)) bad_line("bigrams.tsv", n, "expected first<TAB>second<TAB>cost");
    const auto a = number(f[0]), b = number(f[1]), c = number(f[2]);
    // The range checks must come before the casts below, where a cost of 256 would silently turn
    // into 0.
    if (!a || !b || !c || *a >= lx::kTokens || *b >= lx::kTokens || *c > 255)
      bad_line("bigrams.tsv", n, "expected two token ids and a cost of 0..255");
    out.push_back({static_cast<std::uint32_t>(*a), static_cast<std::uint32_t>(*b),
                   static_cast<std::uint8_t>(*c)});
  });
  return out;
}

std::vector<lx::Typo> read_typo(const fs::path& path) {
  std::vector<lx::Typo> out;
  each_line(read_all(path), [&](std::string_view line, std::size_t n) {
    std::string_view f[2];
    if (!fields(line, 2, f)) bad_line("typo.txt", n, "expected misspelling<TAB>correction");
    out.push_back({std::string(f[0]), std::string(f[1])});
  });
  return out;
}

std::vector<std::pair<std::string, std::uint64_t>> read_pairs(const fs::path& path) {
  std::vector<std::pair<std::string, std::uint64_t>> out;
  each_line(read_all(path), [&](std::string_view line, std::size_t n) {
    std::string_view f[2];
    // number() runs after a successful split alone, since f[1] may be unset otherwise.
    const auto v = fields(line, 2, f) ? number(f[1]) : std::nullopt;
    if (!v) bad_line("pairs.tsv", n, "expected key<TAB>value");
    out.emplace_back(std::string(f[0]), *v);
  });
  return out;
}

std::vector<std::pair<std::string, std::string>> read_meta(const fs::path& path) {
  std::vector<std::pair<std::string, std::string>> out;
  each_line(read_all(path), [&](std::string_view line, std::size_t n) {
    // The first = splits the line, so a value may itself contain one.
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) bad_line("meta.txt", n, "expected key=value");
    out.emplace_back(std::string(line.substr(0, eq)), std::string(line.substr(eq + 1)));
  });
  return out;
}

// Returns the first entry with this key, or null. The pointer leads into the vector, so adding an
// entry can invalidate it.
std::string* meta_find(std::vector<std::pair<std::string, std::string>>& meta,
                       std::string_view key) {
  for (auto& [k, v] : meta)
    if (k == key) return &v;
  return nullptr;
}

// The required values must be numbers; a count that is given must match.
void complete_meta(std::vector<std::pair<std::string, std::string>>& meta, std::uint64_t words_ko,
                   std::uint64_t words_en, std::uint64_t bigrams) {
  // Must run before manifest(), which dereferences these values without a check of its own.
  for (const char* key : {"version", "min_engine", "built_unix"}) {
    const std::string* v = meta_find(meta, key);
    if (!v || !number(*v)) throw Failure(std::string("meta.txt: ") + key + " must be a number");
  }
  // Both values were shown above to exist and to be numbers, so the double dereference holds.
  for (const char* key : {"version", "min_engine"})
    if (*number(*meta_find(meta, key)) > 0xFFFFFFFFu)
      throw Failure(std::string("meta.txt: ") + key + " must fit in 32 bits");
  if (!meta_find(meta, "built")) throw Failure("meta.txt: built is missing");
  const std::pair<const char*, std::uint64_t> counts[] = {
      {"words_ko", words_ko}, {"words_en", words_en}, {"bigrams", bigrams}};
  for (const auto& [key, n] : counts) {
    if (const std::string* v = meta_find(meta, key)) {
      // A count that is not a number compares as nullopt, which differs from n, and so fails like
      // a wrong count.
      if (number(*v) != n)
        throw Failure(std::string("meta.txt: ") + key + " is " + *v + ", the data hold " +
                      std::to_string(n));
    } else {
      // A count left out is filled in from the data, so that the meta entries carry it from here
      // on.
      meta.emplace_back(key, std::to_string(n));
    }
  }
}

// Turns a probability into 1/8 nat: 0.5 gives 5.545, stored as 6, and 1 gives 0. The clamp has to
// come before the cast, because converting a double outside the byte's range is undefined.
std::uint8_t cost8(double p) {
  const double c = std::round(-8.0 * std::log(p));
  return static_cast<std::uint8_t>(std::clamp(c, 0.0, 255.0));
}

// Syllable costs from the Korean words, each word once, with its boundary.
std::vector<std::uint8_t> estimate_kuni(const std::vector<lx::Word>& korean) {
  namespace utf8 = drovanel_core::base::utf8;
  // Half a count for each token keeps an unseen one at a finite cost. total starts with the sum of
  // these halves, so that the estimates still add up to 1.
  std::vector<double> count(lx::kTokens, 0.5);
  double total = 0.5 * lx::kTokens;
  for (const lx::Word& w : korean) {
    // Moves on by the length decode reports, so a step covers one code point, not one byte. A word
    // of two syllables adds 2 here and 1 for its boundary below.
    for (std::size_t i = 0; i < w.text.size();) {
      std::size_t len = 0;
      count[drovanel_core::hangul::token_id(utf8::decode(w.text, i, len))] += 1;
      i += len;
      total += 1;
    }
    // The last token id is the word boundary, counted once per word.
    count[lx::kTokens - 1] += 1;
    total += 1;
  }
  std::vector<std::uint8_t> kuni(lx::kTokens);
  for (std::size_t t = 0; t < lx::kTokens; ++t) kuni[t] = cost8(count[t] / total);
  return kuni;
}

// Letter-trigram costs p(c3 | c1 c2) from the English words, each once,
// starting after two boundaries and ending with one.
std::vector<std::uint8_t> estimate_etri(const std::vector<lx::Word>& english) {
  // Both cases share the classes 0 to 25. Any other byte, such as an apostrophe, falls into 26,
  // the class also used for the boundary.
  const auto code = [](char c) {
    if (c >= 'a' && c <= 'z') return c - 'a';
    if (c >= 'A' && c <= 'Z') return c - 'A';
    return 26;
  };
  std::vector<double> count(lx::kEtriSize, 0.0);
  for (const lx::Word& w : english) {
    int c1 = 26, c2 = 26;
    // The step at i == size() adds the closing boundary. "to" counts (26, 26, 19), (26, 19, 14)
    // and (19, 14, 26); the first lands at (26 * 28 + 26) * 28 + 19 = 21131.
    for (std::size_t i = 0; i <= w.text.size(); ++i) {
      const int c3 = i < w.text.size() ? code(w.text[i]) : 26;
      count[static_cast<std::size_t>((c1 * 28 + c2) * 28 + c3)] += 1;
      c1 = c2;
      c2 = c3;
    }
  }
  // Contexts are 28 wide but classes stop at 26, so the slot of class 27 in each run keeps this
  // 255.
  std::vector<std::uint8_t> etri(lx::kEtriSize, 255);
  for (std::size_t ctx = 0; ctx < 28 * 28; ++ctx) {
    double total = 0;
    // The 0.1 added to each of the 27 classes keeps total above zero, so a context without data
    // can be divided too: each class there gets 0.1 / 2.7, which is cost 26.
    for (std::size_t c3 = 0; c3 < 27; ++c3) total += count[ctx * 28 + c3] + 0.1;
    for (std::size_t c3 = 0; c3 < 27; ++c3)
      etri[ctx * 28 + c3] = cost8((count[ctx * 28 + c3] + 0.1) / total);
  }
  return etri;
}

std::vector<std::uint8_t> table(const fs::path& dir, const char* name, bool synthetic,
                                std::vector<std::uint8_t> (*estimate)(const std::vector<lx::Word>&),
                                const std::vector<lx::Word>& words) {
  // The estimate stands in for a missing file and for nothing else: an existing file is used even
  // with --synthetic, and without the flag a missing one throws in read_all.
  if (synthetic && !fs::exists(dir / name)) return estimate(words);
  const std::string bytes = read_all(dir / name);
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// Builds the JSON as text in a fixed order. Counts and offsets come from the finished payload and
// pair map, version and times from meta.
std::string manifest(const lx::Payload& p, const lx::PairsMap& pairs,
                     std::vector<std::pair<std::string, std::string>>& meta) {
  using drovanel_core::base::json::esc;
  // Dereferences twice without a check, relying on complete_meta having accepted these keys.
  const auto num = [&](const char* key) { return *number(*meta_find(meta, key)); };
  std::string j = "{\n  \"payload\": {\n";
  j += "    \"file\": \"payload.dvlx\",\n";
  j += "    \"size\": " + std::to_string(p.bytes.size()) + ",\n";
  j += "    \"version\": " + std::to_string(num("version")) + ",\n";
  j += "    \"min_engine\": " + std::to_string(num("min_engine")) + ",\n";
  j += "    \"built\": " + esc(*meta_find(meta, "built")) + ",\n";
  j += "    \"built_unix\": " + std::to_string(num("built_unix")) + ",\n";
  j += "    \"words_ko\": " + std::to_string(p.words_ko) + ",\n";
  j += "    \"words_en\": " + std::to_string(p.words_en) + ",\n";
  j += "    \"bigrams\": " + std::to_string(p.bigrams) + ",\n";
  j += "    \"typo_lines\": " + std::to_string(p.typo_lines) + ",\n";
  j += "    \"sections\": [";
  for (std::size_t i = 0; i < p.sections.size(); ++i) {
    const auto& s = p.sections[i];
    // The separator goes before an entry, not after it, so the last section has no trailing comma.
    j += std::string(i ? ",\n" : "\n") + "      {\"tag\": " + esc(s.tag) +
         ", \"offset\": " + std::to_string(s.offset) + ", \"length\": " + std::to_string(s.length) +
         "}";
  }
  j += "\n    ]\n  },\n  \"pairs\": {\n";
  j += "    \"file\": \"pairs.fst\",\n";
  j += "    \"size\": " + std::to_string(pairs.bytes.size()) + ",\n";
  j += "    \"root\": " + std::to_string(pairs.root) + ",\n";
  j += "    \"keys\": " + std::to_string(pairs.keys) + ",\n";
  j += "    \"kinds\": {";
  // Names and counts are matched by position, so kPairKindNames and pairs.kinds must keep the same
  // order.
  for (std::size_t k = 0; k < lx::kPairKindNames.size(); ++k)
    j += std::string(k ? ", " : "") + esc(lx::kPairKindNames[k]) + ": " +
         std::to_string(pairs.kinds[k]);
  j += "}\n  }\n}\n";
  return j;
}

double seconds_since(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

// A view, not a copy: the vector must outlive the result and stay unchanged meanwhile.
std::string_view text_of(const std::vector<std::uint8_t>& b) {
  return {reinterpret_cast<const char*>(b.data()), b.size()};
}

// Reads everything, completes the meta, then builds the payload and the pair map side by side.
// Nothing is written until both builds have succeeded, so bad input leaves existing output
// untouched.
int run(bool synthetic, const fs::path& in, const fs::path& out) {
  const auto start = Clock::now();
  lx::PayloadInput input;
  // Set by a worker thread and read after its join, which orders the two accesses. It can serve
  // both workers because a failure of the first is rethrown before the second starts.
  std::exception_ptr failed;
  // The Korean list is most of the input: read it beside the rest.
  std::thread korean_reader([&] {
    // An exception that left the thread function would end the program, so it is stored and
    // rethrown on the main thread. This thread writes input.korean, and the main thread touches
    // other members until the join.
    try {
      input.korean = read_words(in / "ko_words.tsv", "ko_words.tsv");
    } catch (...) {
      failed = std::current_exception();
    }
  });
  std::vector<std::pair<std::string, std::uint64_t>> pair_entries;
  std::vector<std::pair<std::string, std::string>> meta;
  try {
    input.english = read_words(in / "en_words.tsv", "en_words.tsv");
    input.bigrams = read_bigrams(in / "bigrams.tsv");
    input.typo = read_typo(in / "typo.txt");
    // Comes after the English list, which the estimate needs.
    input.etri = table(in, "etri.bin", synthetic, estimate_etri, input.english);
    pair_entries = read_pairs(in / "pairs.tsv");
    meta = read_meta(in / "meta.txt");
  } catch (...) {
    // Destroying a thread that is still joinable ends the program, so it is joined before the
    // exception goes on. If both readers fail, the error from this side is the one reported.
    korean_reader.join();
    throw;
  }
  korean_reader.join();
  if (failed) std::rethrow_exception(failed);
  // Has to wait for the join, since the estimate counts the Korean words.
  input.kuni = table(in, "kuni.bin", synthetic, estimate_kuni, input.korean);
  // Runs before the copy into input.meta, so that the payload also gets the counts filled in here.
  complete_meta(meta, input.korean.size(), input.english.size(), input.bigrams.size());
  input.meta = meta;
  const double read_s = seconds_since(start);

  const auto build_start = Clock::now();
  lx::PairsMap pairs;
  std::thread pairs_builder([&] {
    try {
      // The entries are moved into the call, so pair_entries must not be used after this point.
      pairs = lx::write_pairs(std::move(pair_entries));
    } catch (...) {
      failed = std::current_exception();
    }
  });
  lx::Payload payload;
  try {
    payload = lx::write_payload(input);
  } catch (...) {
    pairs_builder.join();
    throw;
  }
  pairs_builder.join();
  if (failed) std::rethrow_exception(failed);
  // Builders report bad data through ok() and error as well as by exceptions, so both ways are
  // checked before anything is written.
  if (!payload.ok()) throw Failure("payload: " + payload.error);
  if (!pairs.ok()) throw Failure("pairs.tsv: " + pairs.error);
  const double build_s = seconds_since(build_start);

  // An output directory that already exists is no error.
  fs::create_directories(out);
  write_all(out / "payload.dvlx", text_of(payload.bytes));
  write_all(out / "pairs.fst", text_of(pairs.bytes));
  write_all(out / "manifest.json", manifest(payload, pairs, meta));
  // Goes to stderr. The casts make the counts match %llu on platforms where uint64_t is unsigned
  // long.
  std::fprintf(stderr,
               "lexicon-write: %llu Korean and %llu English words, %llu pair keys; "
               "read %.2f s, built %.2f s, total %.2f s\n",
               static_cast<unsigned long long>(payload.words_ko),
               static_cast<unsigned long long>(payload.words_en),
               static_cast<unsigned long long>(pairs.keys), read_s, build_s, seconds_since(start));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool synthetic = false;
  std::vector<std::string> paths;
  // The flag may stand anywhere among the arguments. Everything else counts as a path, so a
  // misspelt option changes the number of paths and usually ends in the usage text.
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--synthetic")
      synthetic = true;
    else
      paths.emplace_back(a);
  }
  if (paths.size() != 2) {
    std::cerr << "usage: lexicon-write [--synthetic] <input-dir> <output-dir>\n";
    return 2;
  }
  try {
    return run(synthetic, paths[0], paths[1]);
  } catch (const std::exception& e) {
    std::cerr << "lexicon-write: " << e.what() << "\n";
    return 1;
  }
}
