// lexdata: builds the built-in lexicon's contents from the tables in data/.
//   lexdata --data <data dir> --out <dir> [--threads N] [--ko-forms N]
// Writes ko_words.tsv, en_words.tsv, kuni.bin, bigrams.tsv, kbix.bin,
// kb2u.bin, kbco.bin, etri.bin, typo.txt, pairs.tsv, meta.txt and
// manifest.json (data/README.md describes them).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>
#include <unordered_set>

#include "decide/tables.h"
#include "drovanel/base/bytes.h"
#include "lexdata.h"

namespace fs = std::filesystem;
using namespace lexdata;

namespace {

struct Options {
  std::string data, out;
  // 0 lets main choose a number from the hardware.
  unsigned threads = 0;
  // Upper bound on the Korean forms kept; korean_forms cuts the costliest beyond it.
  std::size_t ko_forms = 3'990'000;
  double limit = 24.0;      // no Korean candidate costs more
  double penalty = 1.0;     // an expanded form that the text never showed
  double chat_cost = 14.0;  // chat abbreviations such as ㅋㅋ and ㅇㅋ
  double type_cost = 16.5;  // word forms this cheap count once each in the syllable model
};

using Clock = std::chrono::steady_clock;
Clock::time_point t0 = Clock::now();

void step(const char* what) {
  double s = std::chrono::duration<double>(Clock::now() - t0).count();
  std::fprintf(stderr, "lexdata: %6.2fs %s\n", s, what);
}

void write_file(const fs::path& p, const std::string& bytes) {
  std::ofstream o(p, std::ios::binary | std::ios::trunc);
  o.write(bytes.data(), std::streamsize(bytes.size()));
  // One test is enough for both cases, as a failed open and a failed write each leave the stream
  // in a failed state.
  if (!o) throw std::runtime_error("cannot write " + p.string());
}

std::string bytes_of(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

template <typename T>
std::string le_bytes(const std::vector<T>& v) {
  std::string out;
  out.reserve(v.size() * sizeof(T));
  // The element type sets the width in the file: 4 bytes for each row start in kbix.bin, 2 for
  // each token id in kb2u.bin.
  for (T x : v) drovanel_core::base::bytes::append_le(out, uint64_t(x), sizeof(T));
  return out;
}

// Korean forms are kept in shards by their first character, so that the
// shards in order are the forms in byte order.
constexpr std::size_t kShards = 256;
std::size_t shard_of(std::u32string_view form) {
  char32_t c = form.empty() ? 0 : form[0];
  // Compatibility jamo sort before the syllables and share shard 0 with the empty form.
  if (c < 0xAC00) return 0;
  // Spreads the syllables over shards 1..255 in rising order: offset 0 goes to 1 and the last,
  // 11171, to 1 + 254. The min keeps characters beyond the syllable block inside the array.
  return 1 + std::min<std::size_t>(kShards - 2, (c - 0xAC00) * (kShards - 1) / 11172);
}

using Entry = std::pair<std::string, uint64_t>;

// Serves both as the private result of one worker and as the merged total.
struct Korean {
  std::vector<std::vector<Entry>> shards = std::vector<std::vector<Entry>>(kShards);
  // Counts valid forms from the paradigms before merging, duplicates included; observed forms and
  // chat entries are not counted.
  std::size_t candidates = 0;
  std::set<std::string> inflected;  // the misspellings asked about that the paradigms make
};

// The Korean forms; misspellings that come out of a stem's paradigm are
// real words and are noted in inflected.
Korean korean_forms(const Options& o, unsigned threads,
                    const std::unordered_set<std::string>& misspellings) {
  Paradigms par = Paradigms::parse(read_lines(o.data + "/ko/paradigms.tsv.xz"));
  std::vector<std::string> stems = read_lines(o.data + "/ko/stems.tsv.xz");
  std::vector<std::string> observed = read_lines(o.data + "/ko/forms.tsv.xz");
  step("korean tables read");

  // One part per thread, so the workers write without a lock.
  std::vector<Korean> parts(threads);
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t)
    pool.emplace_back([&, t] {
      Korean& k = parts[t];
      auto push = [&](const std::u32string& form, double cost) {
        std::u32string w = compose(form);
        // compose leaves conjoining jamo in place when a suffix does not fit together with the
        // stem; such a form is no Korean key and is dropped here.
        if (!korean_key(w)) return;
        std::string text = u32_to_utf8(w);
        // Must come before the next statement, which moves text away. Only forms made by a
        // paradigm are noted, so a misspelling that was merely observed does not count as a real
        // word.
        if (misspellings.count(text)) k.inflected.insert(text);
        k.shards[shard_of(w)].emplace_back(std::move(text), cost8(cost));
        ++k.candidates;
      };
      // Each worker takes every threads-th stem starting at its own number, so no stem is done
      // twice and none is left out.
      for (std::size_t i = t; i < stems.size(); i += threads) {
        std::vector<std::string> f = split(stems[i], '\t');
        if (f.size() != 3) throw std::runtime_error("bad stem line: " + stems[i]);
        std::u32string stem = decompose(utf8_to_u32(f[0]));
        // The penalty goes into the stem cost and so counts against the limit: with the defaults,
        // a stem at 10 starts at 11 and leaves 13 for suffixes.
        par.expand(stem, std::stoi(f[1]), std::stod(f[2]) + o.penalty, o.limit, push);
      }
      // The engine's chat abbreviations and longer laughs and cries, which
      // the word lists lack: Korean when typed among Korean words.
      if (t == 0) {
        // Put straight into shard 0, which keeps the byte order only for text that starts below
        // U+AC00. One worker does this, so each entry is added once.
        for (std::string_view chat : drovanel_core::decide::tables::chat_abbreviations())
          k.shards[0].emplace_back(std::string(chat), cost8(o.chat_cost));
        // Runs of two to eight of the same letter, 28 entries at 14.5 nats, stored as 116. A run
        // that is also a listed abbreviation keeps the cheaper 112.
        for (char32_t j : {U'\u314B', U'\u314E', U'\u3160', U'\u315C'}) {  // ㅋ ㅎ ㅠ ㅜ
          for (std::size_t n = 2; n <= 8; ++n)
            k.shards[0].emplace_back(u32_to_utf8(std::u32string(n, j)), cost8(o.chat_cost + 0.5));
        }
      }
      for (std::size_t i = t; i < observed.size(); i += threads) {
        std::vector<std::string> f = split(observed[i], '\t');
        if (f.size() != 2) throw std::runtime_error("bad form line: " + observed[i]);
        std::u32string w = utf8_to_u32(f[0]);
        // Observed forms enter at their own cost, without penalty or limit. Where a paradigm gives
        // the same form, the merge below picks the cheaper of the two.
        if (korean_key(w)) k.shards[shard_of(w)].emplace_back(f[0], cost8(std::stod(f[1])));
      }
    });
  for (auto& th : pool) th.join();
  step("korean forms expanded");

  Korean all;
  for (auto& p : parts) {
    all.candidates += p.candidates;
    // A set merge moves the nodes over and leaves duplicates behind in the part.
    all.inflected.merge(p.inflected);
  }
  // Merge, then per shard: sort, keep the cheapest reading of each form.
  std::vector<std::thread> sorters;
  std::size_t next = 0;
  std::mutex mu;
  for (unsigned t = 0; t < threads; ++t)
    sorters.emplace_back([&] {
      for (;;) {
        std::size_t s;
        {
          // The lock covers only the drawing of a shard number. After that the shard belongs to
          // this worker alone, in all and in each part, so its contents need no lock.
          std::lock_guard<std::mutex> g(mu);
          if (next >= kShards) return;
          s = next++;
        }
        std::vector<Entry>& v = all.shards[s];
        for (auto& p : parts) {
          v.insert(v.end(), std::make_move_iterator(p.shards[s].begin()),
                   std::make_move_iterator(p.shards[s].end()));
          // Swapping with an empty vector gives the memory back at once; clear would keep it until
          // the parts are destroyed.
          std::vector<Entry>().swap(p.shards[s]);
        }
        // Entries sort by text and then by cost, so unique, which keeps the first of a run, keeps
        // the cheapest: of 80 and 96 for one form, 80 stays. It also makes the result independent
        // of the number of threads.
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end(),
                            [](const Entry& a, const Entry& b) { return a.first == b.first; }),
                v.end());
      }
    });
  for (auto& th : sorters) th.join();
  step("korean forms merged");

  // Keep the cheapest ko_forms; at the cut, the forms first in byte order.
  std::vector<uint64_t> costs;
  for (auto& v : all.shards)
    for (auto& e : v) costs.push_back(e.second);
  if (costs.size() > o.ko_forms) {
    // Only the cost at the cut is needed, so a partial ordering does instead of a full sort.
    std::nth_element(costs.begin(), costs.begin() + std::ptrdiff_t(o.ko_forms - 1), costs.end());
    uint64_t cut = costs[o.ko_forms - 1];
    std::size_t below =
        std::count_if(costs.begin(), costs.end(), [&](uint64_t c) { return c < cut; });
    // Example: costs 5, 7, 7, 7, 9 with three to keep give a cut of 7 and one form below it, so
    // two of the three at 7 may stay.
    std::size_t at_cut = o.ko_forms - below;
    for (auto& v : all.shards)
      v.erase(std::remove_if(v.begin(), v.end(),
                             [&](const Entry& e) {
                               // Runs over the shards in order, and over each from front to back,
                               // so at_cut is used up by the forms that come first in byte order.
                               // It is captured by reference so that the count carries on from
                               // shard to shard.
                               if (e.second < cut) return false;
                               if (e.second == cut && at_cut > 0) {
                                 --at_cut;
                                 return false;
                               }
                               return true;
                             }),
              v.end());
  }
  return all;
}

std::string tsv(const std::vector<Entry>& v) {
  std::string out;
  for (const auto& [w, c] : v) out += w + "\t" + std::to_string(c) + "\n";
  return out;
}

std::string source_date(const std::string& data) {
  // 17 is the length of "source_date_unix=". The file lacks the .xz suffix, so read_lines takes it
  // as plain text.
  for (const std::string& ln : read_lines(data + "/stage-a.txt"))
    if (ln.rfind("source_date_unix=", 0) == 0) return ln.substr(17);
  throw std::runtime_error("stage-a.txt has no source_date_unix");
}

std::string json_str(const std::string& s) {
  std::string o = "\"";
  for (char c : s) {
    // Quotes and backslashes are the only characters escaped, so the strings passed in must be
    // free of control characters.
    if (c == '"' || c == '\\') o += '\\';
    o += c;
  }
  return o + "\"";
}

}  // namespace

// The stages depend on each other: the misspellings are read before the Korean forms, the kept
// forms feed the syllable model, the typo table needs the inflected forms, and the manifest needs
// the finished files. Wrong usage returns 2, a failure while building 1.
int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto val = [&]() -> std::string {
      if (i + 1 >= argc) throw std::runtime_error("missing value for " + a);
      // Steps i past the value, so the loop goes on with the next option.
      return argv[++i];
    };
    if (a == "--data")
      o.data = val();
    else if (a == "--out")
      o.out = val();
    else if (a == "--threads")
      o.threads = unsigned(std::stoul(val()));
    else if (a == "--ko-forms")
      o.ko_forms = std::stoul(val());
    else if (a == "--type-cost")
      o.type_cost = std::stod(val());
    else if (a == "--limit")
      o.limit = std::stod(val());
    else {
      std::cerr << "usage: lexdata --data DIR --out DIR [--threads N] [--ko-forms N]\n";
      return 2;
    }
  }
  if (o.data.empty() || o.out.empty()) {
    std::cerr << "usage: lexdata --data DIR --out DIR [--threads N] [--ko-forms N]\n";
    return 2;
  }
  try {
    // hardware_concurrency may return 0 when the number is unknown, hence the floor of 1. The cap
    // of 8 applies to this default and not to a number given with --threads.
    unsigned threads =
        o.threads ? o.threads : std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    fs::create_directories(o.out);
    fs::path out(o.out);

    // Read early because the expansion must know which words to look out for; the same rows are
    // used again for typo.txt.
    std::vector<std::string> typo_rows = read_lines(o.data + "/typo.tsv.xz");
    std::unordered_set<std::string> misspellings;
    // Takes the text before the first tab, or the whole line if there is none.
    for (const std::string& r : typo_rows) misspellings.insert(r.substr(0, r.find('\t')));
    Korean ko = korean_forms(o, threads, misspellings);
    std::string ko_text;
    std::size_t words_ko = 0;
    // The shards are sorted and stand in byte order, so joining them gives a sorted file without
    // another sort.
    for (auto& v : ko.shards) {
      ko_text += tsv(v);
      words_ko += v.size();
    }
    write_file(out / "ko_words.tsv", ko_text);
    step("korean words written");

    std::vector<Entry> en;
    for (const std::string& ln : read_lines(o.data + "/en/words.tsv.xz")) {
      std::vector<std::string> f = split(ln, '\t');
      if (f.size() != 2) throw std::runtime_error("bad English line: " + ln);
      en.emplace_back(f[0], cost8(std::stod(f[1])));
    }
    // As with the Korean forms, sorting by text and then cost lets unique keep the cheapest entry
    // of a repeated word.
    std::sort(en.begin(), en.end());
    en.erase(std::unique(en.begin(), en.end(),
                         [](const Entry& a, const Entry& b) { return a.first == b.first; }),
             en.end());
    write_file(out / "en_words.tsv", tsv(en));
    step("english words written");

    // Syllable model: running-text counts plus one count per cheap word form.
    SyllableCounts counts;
    for (const std::string& ln : read_lines(o.data + "/ko/syllables.tsv.xz")) {
      std::vector<std::string> f = split(ln, '\t');
      // "#" means the word boundary. Text that is not exactly one character with a token id gives
      // -1, and its row is left out below.
      auto id = [](const std::string& s) -> int32_t {
        if (s == "#") return int32_t(kBoundary);
        std::u32string u = utf8_to_u32(s);
        return u.size() == 1 ? token_id(u[0]) : -1;
      };
      if (f[0] == "U" && f.size() == 3) {
        int32_t t = id(f[1]);
        if (t >= 0) counts.uni[t] += std::stod(f[2]);
      } else if (f[0] == "B" && f.size() == 4) {
        int32_t a = id(f[1]), b = id(f[2]);
        if (a >= 0 && b >= 0) counts.bi[uint64_t(a) * kTokens + uint64_t(b)] += std::stod(f[3]);
      }
    }
    // Costs are compared in eighths of a nat, as stored: the default 16.5 becomes 132.
    uint64_t type_max = cost8(o.type_cost);
    // Works on the forms that survived the cut, so --ko-forms influences the syllable model too.
    for (auto& v : ko.shards)
      for (auto& [w, c] : v)
        if (c <= type_max) counts.add_word(utf8_to_u32(w), 1.0);
    SyllableModel sm = syllable_model(counts);
    std::vector<uint32_t> rows = bigram_rows(sm.bigrams);
    std::string bg;
    // second and bcost run parallel to sm.bigrams: the successors of token a lie at indices
    // rows[a] up to, not including, rows[a + 1] in both. All three must come from the same
    // unchanged list.
    std::vector<uint16_t> second;
    std::vector<uint8_t> bcost;
    for (const Bigram& b : sm.bigrams) {
      bg += std::to_string(b.first) + "\t" + std::to_string(b.second) + "\t" +
            std::to_string(b.cost) + "\n";
      // Fits in 16 bits, as the highest token id is 11223.
      second.push_back(uint16_t(b.second));
      bcost.push_back(b.cost);
    }
    write_file(out / "kuni.bin", bytes_of(sm.kuni));
    write_file(out / "bigrams.tsv", bg);
    write_file(out / "kbix.bin", le_bytes(rows));
    write_file(out / "kb2u.bin", le_bytes(second));
    write_file(out / "kbco.bin", bytes_of(bcost));
    step("syllable tables written");

    std::vector<std::pair<std::string, double>> tri;
    for (const std::string& ln : read_lines(o.data + "/en/trigrams.tsv.xz")) {
      std::vector<std::string> f = split(ln, '\t');
      // Lines of another shape are skipped here, whereas the word tables above throw on them.
      if (f.size() == 2) tri.emplace_back(f[0], std::stod(f[1]));
    }
    write_file(out / "etri.bin", bytes_of(trigram_table(tri)));

    // inflected holds only words from the first column of these same rows, which covers each word
    // that typo_table can ask about.
    std::string typo =
        typo_table(typo_rows, [&ko](const std::string& w) { return ko.inflected.count(w) > 0; });
    write_file(out / "typo.txt", typo);
    // Each row ends in a newline, so counting newlines counts rows.
    std::size_t typo_lines = std::count(typo.begin(), typo.end(), '\n');

    // The result of add is ignored throughout: rows it refuses simply do not appear in pairs.tsv
    // or in the counts.
    PairList pairs;
    for (const std::string& ln : read_lines(o.data + "/pairs/words.tsv.xz")) {
      std::vector<std::string> f = split(ln, '\t');
      if (f.size() == 3) pairs.add(PairKind::Word, f[0], f[1], std::stoull(f[2]));
    }
    for (const std::string& ln : read_lines(o.data + "/pairs/slash.tsv.xz")) {
      std::vector<std::string> f = split(ln, '\t');
      if (f.size() == 2) pairs.add(PairKind::Slash, f[0], f[1], 1);
    }
    for (const std::string& ln : read_lines(o.data + "/pairs/dots.tsv.xz")) {
      std::vector<std::string> f = split(ln, '\t');
      if (f.size() == 2) pairs.add(PairKind::Dot, f[0], f[1], 1);
    }
    for (const std::string& ln : read_lines(o.data + "/pairs/plurals.txt.xz"))
      pairs.add(PairKind::Plural, ln, "", 1);
    for (const std::string& ln : read_lines(o.data + "/pairs/rare.txt.xz"))
      pairs.add(PairKind::Rare, ln, "", 1);
    std::string pt;
    // The map is ordered by key, so the file comes out in byte order with plurals and rare words,
    // marked by "/" and ".", in one sequence with the pairs.
    for (const auto& [k, v] : pairs.keys) pt += k + "\t" + std::to_string(v) + "\n";
    write_file(out / "pairs.tsv", pt);
    step("etri, typo and pairs written");

    Meta m;
    // The build time comes from the data folder and not from the clock, so the same tables give
    // the same meta.txt on any day.
    m.built_unix = std::stoull(source_date(o.data));
    m.words_ko = words_ko;
    m.words_en = en.size();
    m.bigrams = sm.bigrams.size();
    std::string meta = meta_text(m);
    write_file(out / "meta.txt", meta);

    std::ostringstream j;
    j << "{\n  \"meta\": {";
    bool first = true;
    for (const std::string& ln : split(meta, '\n')) {
      auto eq = ln.find('=');
      // The text ends in a newline, so split returns an empty last piece, which this drops.
      if (eq == std::string::npos) continue;
      // Values from the metadata are written as JSON strings, numbers included; the counts further
      // down are plain numbers.
      j << (first ? "\n" : ",\n") << "    " << json_str(ln.substr(0, eq)) << ": "
        << json_str(ln.substr(eq + 1));
      first = false;
    }
    // Indexing kinds yields 0 for a kind that received no key, so each line is present even then.
    j << "\n  },\n  \"counts\": {\n    \"words_ko\": " << words_ko
      << ",\n    \"ko_candidates\": " << ko.candidates << ",\n    \"words_en\": " << en.size()
      << ",\n    \"bigrams\": " << sm.bigrams.size() << ",\n    \"typo\": " << typo_lines
      << ",\n    \"pairs\": " << pairs.keys.size()
      << ",\n    \"pairs_word\": " << pairs.kinds[PairKind::Word]
      << ",\n    \"pairs_slash\": " << pairs.kinds[PairKind::Slash]
      << ",\n    \"pairs_dot\": " << pairs.kinds[PairKind::Dot]
      << ",\n    \"pairs_plural\": " << pairs.kinds[PairKind::Plural]
      << ",\n    \"pairs_rare\": " << pairs.kinds[PairKind::Rare] << "\n  },\n  \"files\": {";
    first = true;
    for (const char* f :
         {"ko_words.tsv", "en_words.tsv", "kuni.bin", "bigrams.tsv", "kbix.bin", "kb2u.bin",
          "kbco.bin", "etri.bin", "typo.txt", "pairs.tsv", "meta.txt"}) {
      // Sizes are read back from disk, so this has to follow the writing of each listed file. The
      // manifest does not list itself.
      j << (first ? "\n" : ",\n") << "    " << json_str(f) << ": " << fs::file_size(out / f);
      first = false;
    }
    j << "\n  },\n  \"sources\": [";
    first = true;
    for (const std::string& ln : read_lines(o.data + "/sources.sha256")) {
      // A line is expected to hold a checksum, two spaces and a name; only the name goes into the
      // manifest.
      auto sp = ln.find("  ");
      if (sp == std::string::npos) continue;
      j << (first ? "\n" : ",\n") << "    " << json_str(ln.substr(sp + 2));
      first = false;
    }
    j << "\n  ]\n}\n";
    write_file(out / "manifest.json", j.str());
    step("done");
  } catch (const std::exception& e) {
    std::cerr << "lexdata: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
