// decide-eval: types the words of development sentences on the 2-set layout
// and counts how many the decision renders as written.
//   decide-eval score SENTENCES.tsv [--errors N] [--kind ko|en|mix]
//   decide-eval top SENTENCES.tsv N > dev-top-words.tsv
//   decide-eval typos SENTENCES.tsv   (words typed with one slip)
//   decide-eval explain < keys   (one key string per line)
//   decide-eval selfcheck LEXDATA_DIR TOP_WORDS.tsv   (tables built from the
//     lexicon's word lists and the development words; exit 1 below 99.9%)
// SENTENCES.tsv: kind TAB source TAB sentence per line.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "decide/analyze.h"
#include "decide/cost.h"
#include "drovanel/base/ascii.h"
#include "drovanel/base/utf8.h"
#include "drovanel/testing/simulate.h"
#include "engine/engine.h"
#include "hangul/hangul.h"
#include "lexicon/lexicon.h"

namespace d = drovanel_core::decide;
namespace h = drovanel_core::hangul;
using drovanel_core::lexicon::Lex;

namespace {

enum class Lang { Ko, En, Mix, None };

struct Token {
  std::string text;
  std::string keys;
  Lang lang = Lang::None;
};

// The keys that type the token, or false when it holds a character the
// keyboard does not type (the engine resets on those).
bool to_token(std::string_view text, Token& t) {
  t.text = text;
  t.keys.clear();
  bool ko = false, en = false;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t len;
    const char32_t c = drovanel_core::base::utf8::decode(text, i, len);
    if (h::is_syllable(c) || h::is_compat_jamo(c)) {
      h::push_hangul_keys(c, t.keys);
      ko = true;
    } else if (c >= 0x21 && c < 0x7F) {
      t.keys.push_back(static_cast<char>(c));
      en = en || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
    } else {
      return false;
    }
    i += len;
  }
  t.lang = ko && en ? Lang::Mix : ko ? Lang::Ko : en ? Lang::En : Lang::None;
  return true;
}

std::vector<std::string> split_ws(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

bool is_number(std::string_view s) {
  if (s.empty() || !std::isdigit(static_cast<unsigned char>(s.front())) ||
      !std::isdigit(static_cast<unsigned char>(s.back())))
    return false;
  return std::all_of(s.begin(), s.end(), [](char c) {
    return std::isdigit(static_cast<unsigned char>(c)) || c == ',' || c == '.';
  });
}

// Calls f(kind, words) for every sentence line; false when the file cannot be read.
template <typename F>
bool for_each_sentence(const char* path, F&& f) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", path);
    return false;
  }
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t t1 = line.find('\t');
    const std::size_t t2 = t1 == std::string::npos ? t1 : line.find('\t', t1 + 1);
    if (t2 == std::string::npos) continue;
    f(line.substr(0, t1), split_ws(line.substr(t2 + 1)));
  }
  return true;
}

struct Tally {
  std::size_t right = 0, total = 0;
  void add(bool ok) {
    ++total;
    right += ok ? 1 : 0;
  }
  double share() const {
    return total ? 100.0 * static_cast<double>(right) / static_cast<double>(total) : 0.0;
  }
};

int score(const char* path, std::size_t show, const std::string& only) {
  const Lex& lex = Lex::embedded();
  d::Analysis a;
  Tally by_lang[3];
  std::map<std::string, Tally> by_kind;
  std::map<std::pair<std::string, std::string>, std::size_t>
      errors;  // (kind, "keys -> got != want")
  const bool read =
      for_each_sentence(path, [&](const std::string& kind, const std::vector<std::string>& words) {
        if (!only.empty() && kind != only) return;
        bool prev_ko = kind != "en";
        bool sentence_start = true;
        bool after_number = false;
        for (const std::string& w : words) {
          Token t;
          if (!to_token(w, t)) {
            sentence_start = false;
            after_number = false;
            continue;
          }
          if (t.lang != Lang::None) {
            d::DecideCtx ctx;
            ctx.lex = &lex;
            ctx.around = d::lang_of(prev_ko);
            ctx.complete = 1;
            ctx.after_number = after_number ? 1 : 0;
            ctx.cap_start = sentence_start && !prev_ko ? 1 : 0;
            d::analyze_with_picks(t.keys, ctx, {}, false, a);
            const bool ok = a.text == t.text;
            by_lang[static_cast<int>(t.lang)].add(ok);
            by_kind[kind].add(ok);
            if (!ok)
              ++errors[{t.lang == Lang::Ko   ? "ko"
                        : t.lang == Lang::En ? "en"
                                             : "mix",
                        t.keys + (prev_ko ? " [ko] " : " [en] ") + a.text + " != " + t.text}];
            prev_ko = t.lang != Lang::En;
          }
          after_number = is_number(w);
          const char last = w.back();
          sentence_start = last == '.' || last == '!' || last == '?';
        }
      });
  if (!read) return 1;
  const char* names[3] = {"korean", "english", "mixed"};
  for (int i = 0; i < 3; ++i)
    std::printf("%-8s %6.2f%%  (%zu / %zu)\n", names[i], by_lang[i].share(), by_lang[i].right,
                by_lang[i].total);
  for (const auto& [k, v] : by_kind)
    std::printf("sentences %-4s %6.2f%%  (%zu / %zu)\n", k.c_str(), v.share(), v.right, v.total);
  if (show > 0) {
    std::vector<std::pair<std::size_t, std::pair<std::string, std::string>>> list;
    for (const auto& [k, n] : errors) list.push_back({n, k});
    std::sort(list.begin(), list.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = 0; i < list.size() && i < show; ++i)
      std::printf("%5zu %-3s %s\n", list[i].first, list[i].second.first.c_str(),
                  list[i].second.second.c_str());
  }
  return 0;
}

// The n most frequent Korean words (Hangul only) and English words (letters
// only) with their counts, after stripping surrounding punctuation.
int top(const char* path, std::size_t n) {
  std::map<std::string, std::size_t> counts[2];
  const auto edge = [](unsigned char c) { return c < 0x80 && !std::isalnum(c); };
  const bool read =
      for_each_sentence(path, [&](const std::string&, const std::vector<std::string>& words) {
        for (std::string w : words) {
          while (!w.empty() && edge(static_cast<unsigned char>(w.back()))) w.pop_back();
          std::size_t b = 0;
          while (b < w.size() && edge(static_cast<unsigned char>(w[b]))) ++b;
          w.erase(0, b);
          Token t;
          if (w.empty() || !to_token(w, t)) continue;
          if (!drovanel_core::base::ascii::all_letters(t.keys)) continue;
          if (t.lang == Lang::Ko) ++counts[0][w];
          if (t.lang == Lang::En) ++counts[1][w];
        }
      });
  if (!read) return 1;
  const char* names[2] = {"ko", "en"};
  for (int k = 0; k < 2; ++k) {
    std::vector<std::pair<std::size_t, std::string>> list;
    for (const auto& [w, c] : counts[k]) list.push_back({c, w});
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
      return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    for (std::size_t i = 0; i < list.size() && i < n; ++i)
      std::printf("%s\t%s\t%zu\n", names[k], list[i].second.c_str(), list[i].first);
  }
  return 0;
}

// One edit of a word's keys, chosen by a hash of the word: a QWERTY
// neighbour, a deleted key, two keys swapped or an inserted key.
std::string typo(const std::string& keys, std::size_t hash) {
  static const char* near[26] = {"qwsz",   "vghn", "xdfv",   "serfcx", "wrds",   "drtgvc", "ftyhbv",
                                 "gyujnb", "uokj", "huikmn", "jiolm",  "kop",    "njk",    "bhjm",
                                 "ipl",    "o",    "wa",     "etfd",   "awedxz", "rygf",   "yijh",
                                 "cfgb",   "qesa", "zsdc",   "tuhg",   "asx"};
  std::string t = keys;
  const std::size_t i = hash % t.size();
  const char c = static_cast<char>(t[i] | 0x20);
  switch ((hash / 7) % 4) {
    case 0: {
      const std::string_view nb = near[c - 'a'];
      t[i] = nb[(hash / 31) % nb.size()];
      break;
    }
    case 1: t.erase(i, 1); break;
    case 2:
      if (i + 1 < t.size())
        std::swap(t[i], t[i + 1]);
      else
        std::swap(t[i], t[i - 1]);
      break;
    default:
      t.insert(t.begin() + static_cast<std::ptrdiff_t>(i),
               static_cast<char>('a' + (hash / 13) % 26));
  }
  return t;
}

// Typed words with one slip: Korean words (4 keys or more, in Korean
// context) should still come out as Hangul; English words (in English
// context) should stay as typed.
int typos(const char* path) {
  const Lex& lex = Lex::embedded();
  d::Analysis a;
  Tally ko_hangul, en_kept;
  const auto letters = [](const std::string& k) {
    return std::all_of(k.begin(), k.end(),
                       [](char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; });
  };
  const bool read =
      for_each_sentence(path, [&](const std::string&, const std::vector<std::string>& words) {
        for (const std::string& w : words) {
          Token t;
          if (!to_token(w, t) || (t.lang != Lang::Ko && t.lang != Lang::En) || t.keys.size() < 4 ||
              !letters(t.keys))
            continue;
          const std::string slip = typo(t.keys, std::hash<std::string>()(t.keys));
          d::DecideCtx ctx;
          ctx.lex = &lex;
          ctx.around = d::lang_of(t.lang == Lang::Ko);
          ctx.complete = 1;
          d::analyze_with_picks(slip, ctx, {}, false, a);
          if (t.lang == Lang::Ko)
            ko_hangul.add(a.korean != 0);
          else
            en_kept.add(a.text == slip);
        }
      });
  if (!read) return 1;
  std::printf("korean slips in hangul %6.2f%%  (%zu / %zu)\n", ko_hangul.share(), ko_hangul.right,
              ko_hangul.total);
  std::printf("english slips kept     %6.2f%%  (%zu / %zu)\n", en_kept.share(), en_kept.right,
              en_kept.total);
  return 0;
}

int explain() {
  const Lex& lex = Lex::embedded();
  std::string keys;
  while (std::getline(std::cin, keys)) {
    if (keys.empty()) continue;
    for (const d::Lang around : {d::Lang::English, d::Lang::Korean}) {
      const bool ko = around == d::Lang::Korean;
      d::DecideCtx ctx;
      ctx.lex = &lex;
      ctx.around = around;
      ctx.complete = 1;
      const d::Analysis a = d::analyze(keys, ctx);
      const float whole = d::ko_cost(lex, keys, true, d::NoUser()) + (ko ? 0.0f : 1.6f);
      std::printf("[%s] %s whole_ko=%.2f -> %s\n", ko ? "ko" : "en",
                  d::explain(lex, keys, around).c_str(), static_cast<double>(whole),
                  a.text.c_str());
    }
  }
  return 0;
}

// --- Self-checks built from the lexicon ------------------------------------

struct Form {
  std::uint64_t cost;
  std::string word;
};

// word TAB cost8 lines of a lexdata word list.
bool read_word_list(const std::string& path, std::vector<Form>& out) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    return false;
  }
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t t = line.find('\t');
    if (t == std::string::npos) continue;
    out.push_back({std::strtoull(line.c_str() + t + 1, nullptr, 10), line.substr(0, t)});
  }
  return true;
}

bool whole_syllables(std::string_view w) {
  if (w.empty()) return false;
  for (std::size_t i = 0; i < w.size();) {
    std::size_t len;
    if (!h::is_syllable(drovanel_core::base::utf8::decode(w, i, len))) return false;
    i += len;
  }
  return true;
}

// The word's keys begin with an English word of at most 4 letters that the
// split search would take as a head (at most 14.5 nats).
bool english_head(const Lex& lex, std::string_view keys) {
  for (std::size_t k = 1; k <= 4 && k < keys.size(); ++k) {
    const std::string_view head = keys.substr(0, k);
    if (!std::all_of(head.begin(), head.end(), drovanel_core::base::ascii::is_lower)) break;
    const auto c = lex.en_dict(head);
    if (c && *c <= 14.5f) return true;
  }
  return false;
}

// A Shift jamo: ㄲ ㄸ ㅃ ㅆ ㅉ ㅒ ㅖ.
bool has_shift_jamo(std::string_view keys) {
  return keys.find_first_of("EOPQRTW") != std::string_view::npos;
}

struct Checker {
  const Lex& lex;
  std::string before, after;  // Korean words around the form, as keys
  std::string english;        // an English sentence before a line, as keys
  d::Analysis a;

  bool alone(const std::string& keys, const std::string& word) {
    d::DecideCtx ctx;
    ctx.lex = &lex;
    ctx.around = d::Lang::Korean;
    ctx.complete = 1;
    d::analyze_into(keys, ctx, a);
    return a.text == word;
  }

  // Types the line on a fresh engine after a first line (Korean or
  // English) and compares its word at index pos.
  static bool typed(const std::string& first, const std::string& line, std::size_t pos,
                    const std::string& word) {
    auto e = drovanel_core::engine::Engine::create(std::nullopt);
    std::string screen = drovanel_testing::simulate(*e, first + "\n" + line + " ");
    const std::size_t nl = screen.rfind('\n');
    std::istringstream in(screen.substr(nl == std::string::npos ? 0 : nl + 1));
    std::string w;
    for (std::size_t i = 0; in >> w; ++i)
      if (i == pos) return w == word;
    return false;
  }
};

void report(const char* name, const Tally& t, bool* ok, std::vector<std::string>& wrong,
            std::size_t show) {
  std::printf("%-48s %7.3f%%  (%zu / %zu)\n", name, t.share(), t.right, t.total);
  if (ok && t.share() < 99.9) *ok = false;
  for (std::size_t i = 0; i < wrong.size() && i < show; ++i)
    std::printf("    %s\n", wrong[i].c_str());
  wrong.clear();
}

int selfcheck(const std::string& lexdata, const char* top_words, std::size_t show) {
  const Lex& lex = Lex::embedded();
  std::vector<Form> ko;
  if (!read_word_list(lexdata + "/ko_words.tsv", ko)) return 1;
  std::sort(ko.begin(), ko.end(), [](const Form& x, const Form& y) {
    return x.cost != y.cost ? x.cost < y.cost : x.word < y.word;
  });
  // The frame: the most frequent Korean words and English words of the
  // development sentences.
  std::vector<std::string> top_ko, top_en;
  {
    std::ifstream in(top_words);
    std::string line;
    while (std::getline(in, line)) {
      const std::size_t t1 = line.find('\t'), t2 = line.find('\t', t1 + 1);
      if (t1 == std::string::npos || t2 == std::string::npos) continue;
      const std::string kind = line.substr(0, t1), w = line.substr(t1 + 1, t2 - t1 - 1);
      auto& list = kind == "ko" ? top_ko : top_en;
      if (list.size() < 4 && (kind != "ko" || whole_syllables(w))) list.push_back(w);
    }
  }
  if (top_ko.size() < 2 || top_en.size() < 3) {
    std::fprintf(stderr, "cannot read the frame words of %s\n", top_words);
    return 1;
  }
  Checker c{lex,
            h::hangul_to_keys(top_ko[0]),
            h::hangul_to_keys(top_ko[1]),
            top_en[0] + " " + top_en[1] + " " + top_en[2] + ".",
            {}};
  const std::string korean_line = c.before + " " + c.after + ".";

  // (a) the 20,000 most frequent forms whose keys begin with an English word.
  std::vector<const Form*> heads, shifted;
  for (const Form& f : ko) {
    if (heads.size() >= 20000) break;
    if (!whole_syllables(f.word)) continue;
    if (english_head(lex, h::hangul_to_keys(f.word))) heads.push_back(&f);
  }
  // (b) the forms with a Shift jamo among the 20,000 most frequent.
  std::size_t seen = 0;
  for (const Form& f : ko) {
    if (seen >= 20000) break;
    if (!whole_syllables(f.word)) continue;
    ++seen;
    if (has_shift_jamo(h::hangul_to_keys(f.word))) shifted.push_back(&f);
  }

  bool ok = true;
  std::vector<std::string> wrong;
  Tally t;
  const auto run = [&](const char* name, const std::vector<const Form*>& forms, bool checked,
                       auto&& check) {
    t = {};
    for (const Form* f : forms) {
      const std::string keys = h::hangul_to_keys(f->word);
      const bool right = check(keys, f->word);
      t.add(right);
      if (!right) wrong.push_back(f->word + " (" + keys + ")");
    }
    report(name, t, checked ? &ok : nullptr, wrong, show);
  };
  run("(a) English-looking heads, alone", heads, true,
      [&](const std::string& k, const std::string& w) { return c.alone(k, w); });
  run("(a) English-looking heads, in a Korean sentence", heads, true,
      [&](const std::string& k, const std::string& w) {
        return Checker::typed(korean_line, c.before + " " + k + " " + c.after, 1, w);
      });
  run("(b) Shift jamo, at a Korean sentence start", shifted, true,
      [&](const std::string& k, const std::string& w) {
        return Checker::typed(korean_line, k + " " + c.after, 0, w);
      });
  run("(b) Shift jamo, in a Korean sentence", shifted, true,
      [&](const std::string& k, const std::string& w) {
        return Checker::typed(korean_line, c.before + " " + k + " " + c.after, 1, w);
      });
  // Reported, not checked: a line that starts after an English line reads a
  // Shift on the first key as a sentence capital when the plain reading is
  // the likelier word (까지 typed Rkwl there gives 가지).
  run("    Shift jamo, at a line start after English", shifted, false,
      [&](const std::string& k, const std::string& w) {
        return Checker::typed(c.english, k + " " + c.after, 0, w);
      });
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string cmd = argc > 1 ? argv[1] : "";
  if (cmd == "score" && argc >= 3) {
    std::size_t show = 0;
    std::string only;
    for (int i = 3; i + 1 < argc; i += 2) {
      if (std::string(argv[i]) == "--errors") show = std::strtoul(argv[i + 1], nullptr, 10);
      if (std::string(argv[i]) == "--kind") only = argv[i + 1];
    }
    return score(argv[2], show, only);
  }
  if (cmd == "top" && argc == 4) return top(argv[2], std::strtoul(argv[3], nullptr, 10));
  if (cmd == "explain") return explain();
  if (cmd == "typos" && argc == 3) return typos(argv[2]);
  if (cmd == "selfcheck" && argc >= 4)
    return selfcheck(argv[2], argv[3], argc >= 5 ? std::strtoul(argv[4], nullptr, 10) : 10);
  std::fprintf(stderr,
               "usage: decide-eval score SENTENCES.tsv [--errors N] [--kind K]\n"
               "       decide-eval top SENTENCES.tsv N\n"
               "       decide-eval typos SENTENCES.tsv\n"
               "       decide-eval explain < keys\n"
               "       decide-eval selfcheck LEXDATA_DIR TOP_WORDS.tsv [SHOW]\n");
  return 2;
}
