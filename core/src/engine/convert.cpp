// Context text, text conversion and preview: re-seeding the engine from the
// text before the caret, converting whole texts word by word, and the JSON
// description of the current word with its suggestion and predictions.
#include "engine/convert.h"

#include <algorithm>

#include "decide/analyze.h"
#include "decide/cost.h"
#include "decide/tables.h"
#include "drovanel/base/ascii.h"
#include "drovanel/base/json.h"
#include "drovanel/base/utf8.h"
#include "engine/engine.h"
#include "hangul/hangul.h"
#include "lexicon/lexicon.h"
#include "suggest/suggest.h"

namespace drovanel_core::engine {
namespace {

constexpr std::size_t kMaxSeedChars = 64;
constexpr std::size_t kMaxCoreBytes = 64;

constexpr std::string_view kEmptyPreview =
    R"({"typed":"","converted":"","alt":"","on_screen":0,"shown":"","suggest":""})";

bool sentence_end(char32_t c) {
  return c == '\n' || c == '.' || c == '!' || c == '?' || c == 0x3002;
}
bool is_space_or_tab(char c) { return c == ' ' || c == '\t'; }
bool is_apostrophe(char32_t c) { return c == '\'' || c == 0x2019; }

// Characters a seeded word may hold.
bool seedable(char32_t c) {
  return (c >= '!' && c <= '~') || c == 0x2019 || hangul::is_hangul_char(c);
}

// Some character of the text passes pred.
template <class Pred>
bool any_char(std::string_view s, Pred pred) {
  for (std::size_t i = 0; i < s.size();) {
    std::size_t len;
    if (pred(base::utf8::decode(s, i, len))) return true;
    i += len;
  }
  return false;
}

using hangul::has_hangul;

bool has_ascii_letter(std::string_view s) {
  return std::any_of(s.begin(), s.end(),
                     [](char c) { return base::ascii::is_letter(static_cast<unsigned char>(c)); });
}

// The text without trailing spaces and tabs.
std::string_view trim_spaces(std::string_view s) {
  std::size_t end = s.size();
  while (end > 0 && is_space_or_tab(s[end - 1])) --end;
  return s.substr(0, end);
}

// The part of the text after its last white-space character.
std::string_view last_piece(std::string_view s) {
  std::size_t start = s.size();
  while (start > 0) {
    const std::size_t at = base::utf8::last_start(s.substr(0, start));
    std::size_t len;
    if (base::utf8::is_white_space(base::utf8::decode(s, at, len))) break;
    start = at;
  }
  return s.substr(start);
}

// Byte range [begin, end) of the last maximal run of characters that pass pred.
template <class Pred>
std::pair<std::size_t, std::size_t> last_run(std::string_view s, Pred pred) {
  std::size_t end = s.size();
  while (end > 0) {
    const std::size_t at = base::utf8::last_start(s.substr(0, end));
    std::size_t len;
    if (pred(base::utf8::decode(s, at, len))) break;
    end = at;
  }
  std::size_t begin = end;
  while (begin > 0) {
    const std::size_t at = base::utf8::last_start(s.substr(0, begin));
    std::size_t len;
    if (!pred(base::utf8::decode(s, at, len))) break;
    begin = at;
  }
  return {begin, end};
}

// The text with [begin, end) replaced.
std::string spliced(std::string_view s, std::size_t begin, std::size_t end, std::string_view mid) {
  std::string out;
  out.reserve(s.size() + mid.size());
  out.append(s.substr(0, begin));
  out.append(mid);
  out.append(s.substr(end));
  return out;
}

// Predictions from a split of the suggestion's last run of syllables into a
// Korean word and a rest that the Korean word map completes.
std::vector<std::string> split_predictions(const lexicon::Lex& lex, std::string_view s) {
  const auto [begin, end] = last_run(s, hangul::is_syllable);
  std::vector<std::string> out;
  // Syllables are three bytes each.
  for (std::size_t cut = begin + 3; cut < end; cut += 3) {
    if (!lex.ko_dict(s.substr(begin, cut - begin))) continue;
    const auto completions = lex.ko_complete(s.substr(cut, end - cut), 2);
    if (completions.empty()) continue;
    for (const std::string& c : completions) out.push_back(spliced(s, cut, end, c));
    return out;
  }
  return out;
}

}  // namespace

// --- Text tests --------------------------------------------------------------

bool bare_jamo(std::string_view text) {
  return !text.empty() && !any_char(text, [](char32_t c) { return !hangul::is_compat_jamo(c); });
}

bool is_number(std::string_view text) {
  if (text.empty() || !base::ascii::is_digit(text.front()) || !base::ascii::is_digit(text.back()))
    return false;
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return base::ascii::is_digit(c) || c == ',' || c == '.'; });
}

bool clean_korean(std::string_view text) {
  std::string kept;
  bool letter = false;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t len;
    const char32_t c = base::utf8::decode(text, i, len);
    if (hangul::is_hangul_char(c)) {
      kept.append(text, i, len);
      letter = letter || !hangul::is_syllable(c);
    }
    i += len;
  }
  if (kept.empty()) return false;
  if (!letter) return true;
  const auto chat = decide::tables::chat_abbreviations();
  return std::find(chat.begin(), chat.end(), kept) != chat.end();
}

bool contraction_tail(std::string_view text) {
  const auto [begin, end] = last_run(text, base::ascii::is_letter);
  const std::size_t n = end - begin;
  if (n == 0 || n > 2 || begin == 0) return false;
  const std::size_t apostrophe = base::utf8::last_start(text.substr(0, begin));
  std::size_t len;
  if (!is_apostrophe(base::utf8::decode(text, apostrophe, len)) || apostrophe == 0) return false;
  return base::ascii::is_letter(static_cast<unsigned char>(text[apostrophe - 1]));
}

bool is_english_word(const lexicon::Lex& lex, std::string_view word) {
  std::string low(word);
  for (char& c : low) c = base::ascii::to_lower(c);
  return lex.en_dict(low).has_value();
}

// --- Predictions and suggestions -------------------------------------------

std::vector<std::string> predict_words(const lexicon::Lex& lex, std::string_view text) {
  std::vector<std::string> out;
  if (const auto [begin, end] = last_run(text, hangul::is_syllable); end > 0) {
    // The last syllable must end the text.
    if (end != text.size()) return out;
    for (const std::string& c : lex.ko_complete(text.substr(begin, end - begin), 3))
      out.push_back(spliced(text, begin, end, c));
    return out;
  }
  const auto [begin, end] = last_run(text, base::ascii::is_letter);
  if (begin == end || contraction_tail(text)) return out;
  const std::string_view word = text.substr(begin, end - begin);
  std::string low(word);
  for (char& c : low) c = base::ascii::to_lower(c);
  const bool all_caps = word.size() >= 2 && std::all_of(word.begin(), word.end(), [](char c) {
                          return base::ascii::is_upper(c);
                        });
  const bool capital = base::ascii::is_upper(word.front());
  for (std::string& c : lex.en_complete(low, 3)) {
    if (all_caps) {
      for (char& ch : c) ch = ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
    } else if (capital && !c.empty() && c[0] >= 'a' && c[0] <= 'z') {
      c[0] = static_cast<char>(c[0] - 'a' + 'A');
    }
    out.push_back(spliced(text, begin, end, c));
  }
  return out;
}

std::optional<std::string> suggest_text(const lexicon::Lex& lex, std::string_view text) {
  const auto [begin, end] = last_run(text, hangul::is_syllable);
  if (begin == end) return std::nullopt;
  const auto fixed = suggest::ko_suggest(lex, text.substr(begin, end - begin));
  if (!fixed) return std::nullopt;
  return spliced(text, begin, end, *fixed);
}

std::optional<std::string> en_suggest_text(const lexicon::Lex& lex, std::string_view text) {
  const auto [begin, end] = last_run(text, base::ascii::is_letter);
  if (begin == end) return std::nullopt;
  const auto fixed = suggest::en_suggest(lex, text.substr(begin, end - begin));
  if (!fixed) return std::nullopt;
  return spliced(text, begin, end, *fixed);
}

// --- Set context -----------------------------------------------------------------

void Engine::set_context(std::string_view text) {
  // The word the engine was on, when its language was settled: it keeps that
  // language if the caret still stands after it.
  struct Kept {
    std::string text;
    Lang forced;
    Lang start;
  };
  std::optional<Kept> kept;
  if (!tok.empty()) {
    if (tok.forced_lang) kept = Kept{tok.shown, *tok.forced_lang, tok.start_lang.value_or(lang)};
  } else if (!history.empty() && history.back().manual && history.back().separator.empty()) {
    const Done& d = history.back();
    kept = Kept{d.text, d.lang, d.start_lang};
  }
  reset();

  const std::string_view trimmed = trim_spaces(text);
  const std::size_t trimmed_off = text.size() - trimmed.size();
  sentence_start = trimmed.empty() || sentence_end(base::utf8::last(trimmed));
  const std::string_view piece = last_piece(trimmed);
  if (trimmed_off > 0 && bare_jamo(piece))
    after_emoji = 1;
  else
    after_emoji = !trimmed.empty() && emoji_part(base::utf8::last(trimmed));
  after_number = trimmed_off == 1 && text.back() == ' ' && is_number(piece);
  if (text.empty() || base::utf8::is_white_space(base::utf8::last(text))) return;

  // The word directly before the caret.
  std::size_t start = text.size();
  std::size_t count = 0;
  while (start > 0) {
    const std::size_t at = base::utf8::last_start(text.substr(0, start));
    std::size_t len;
    const char32_t c = base::utf8::decode(text, at, len);
    if (base::utf8::is_white_space(c)) break;
    if (++count > kMaxSeedChars || !seedable(c)) return;
    start = at;
  }
  const std::string_view word = text.substr(start);
  const bool hangul_word = has_hangul(word);
  std::string keys = hangul::hangul_to_keys(word);
  decide::DecideCtx ctx;
  ctx.lex = &lexicons_.lex();
  ctx.pairs = &lexicons_.pairs();
  ctx.user = &learning_.dict();
  ctx.ko = code(lang);
  ctx.forced = code(lang_of(hangul_word));
  decide::analyze_with_picks(keys, ctx, {}, false, analysis);
  // Only a word that renders to the very same text is taken back.
  if (analysis.text != word) return;

  const std::string_view prefix = text.substr(0, start);
  const std::string_view trimmed_prefix = trim_spaces(prefix);
  bool chat = true, number = false;
  if (!trimmed_prefix.empty()) {
    const std::size_t gap = prefix.size() - trimmed_prefix.size();
    const std::string_view before = last_piece(trimmed_prefix);
    chat = sentence_end(base::utf8::last(trimmed_prefix)) || (gap > 0 && bare_jamo(before));
    number = gap == 1 && prefix.back() == ' ' && is_number(before);
  }

  tok.keys.swap(keys);
  tok.shown.assign(word);
  tok.picks.assign(analysis.picks.begin(), analysis.picks.end());
  tok.toggled = 1;
  tok.chat = chat;
  tok.after_number = number;
  if (kept && kept->text == word) {
    tok.forced_lang = kept->forced;
    tok.start_lang = kept->start;
  } else {
    tok.forced_lang.reset();
    tok.start_lang = lang;
  }
}

// --- Convert text ----------------------------------------------------------------

namespace {

// One word of convert_text; running is the language the text is in so far.
class WordConverter {
 public:
  WordConverter(const lexicon::Lex& lex, const dict::UserDict& user, ConvertMode mode, Lang running)
      : lex_(lex), user_(user), mode_(mode), running_(running) {}

  void convert(std::string_view word, std::string& out) {
    const bool automatic = mode_ == ConvertMode::AsTyped;
    if (automatic && has_hangul(word) && hangul_runs_clean(word)) {
      if (!has_ascii_letter(word)) {
        out += word;
        running_ = Lang::Korean;
        return;
      }
      // Hangul runs stay; the runs between them are decided as keys.
      for (std::size_t i = 0; i < word.size();) {
        const std::size_t run = run_end(word, i);
        const std::string_view piece = word.substr(i, run - i);
        std::size_t len;
        if (hangul::is_hangul_char(base::utf8::decode(word, i, len))) {
          out += piece;
          running_ = Lang::Korean;
        } else {
          decide_into(piece, out);
        }
        i = run;
      }
      return;
    }
    std::string_view core = word;
    while (!core.empty() && base::ascii::is_punct(core.front())) core.remove_prefix(1);
    while (!core.empty() && base::ascii::is_punct(core.back())) core.remove_suffix(1);
    if (automatic && running_ == Lang::Korean && !core.empty() && core.size() <= kMaxCoreBytes &&
        std::all_of(core.begin(), core.end(), [](char c) { return base::ascii::is_letter(c); }) &&
        decide::common_en_word(lex_, core) && !user_.force_set.contains(core) &&
        !user_.force_set.contains(word)) {
      out += word;
      running_ = Lang::English;
      return;
    }
    decide_into(hangul::hangul_to_keys(word), out);
  }

 private:
  static bool hangul_runs_clean(std::string_view word) {
    for (std::size_t i = 0; i < word.size();) {
      const std::size_t run = run_end(word, i);
      std::size_t len;
      if (hangul::is_hangul_char(base::utf8::decode(word, i, len)) &&
          !clean_korean(word.substr(i, run - i))) {
        return false;
      }
      i = run;
    }
    return true;
  }

  // End of the maximal run of Hangul, or of other characters, starting at i.
  static std::size_t run_end(std::string_view word, std::size_t i) {
    std::size_t len;
    const bool hangul_run = hangul::is_hangul_char(base::utf8::decode(word, i, len));
    for (i += len; i < word.size(); i += len) {
      if (hangul::is_hangul_char(base::utf8::decode(word, i, len)) != hangul_run) break;
    }
    return i;
  }

  void decide_into(std::string_view keys, std::string& out) {
    decide::DecideCtx ctx;
    ctx.lex = &lex_;
    ctx.user = &user_;
    ctx.complete = 1;
    if (mode_ == ConvertMode::ToKorean) {
      ctx.ko = code(Lang::Korean);
      ctx.forced = code(Lang::Korean);
    } else if (mode_ == ConvertMode::ToEnglish) {
      ctx.ko = code(Lang::English);
      ctx.forced = code(Lang::English);
    } else {
      ctx.ko = code(running_);
    }
    decide::analyze_with_picks(keys, ctx, {}, false, analysis_);
    out += analysis_.text;
    running_ = lang_of(analysis_.korean);
  }

  const lexicon::Lex& lex_;
  const dict::UserDict& user_;
  ConvertMode mode_;
  Lang running_;
  decide::Analysis analysis_;
};

}  // namespace

std::string Engine::convert_text(std::string_view text, ConvertMode mode) const {
  std::string out;
  out.reserve(text.size() * 2);
  WordConverter converter(lexicons_.lex(), learning_.dict(), mode, lang);
  std::size_t word = 0;  // start of the word being collected
  for (std::size_t i = 0; i < text.size();) {
    std::size_t len;
    const char32_t c = base::utf8::decode(text, i, len);
    if (base::utf8::is_white_space(c)) {
      if (word < i) converter.convert(text.substr(word, i - word), out);
      out.append(text, i, len);
      word = i + len;
    }
    i += len;
  }
  if (word < text.size()) converter.convert(text.substr(word), out);
  return out;
}

// --- Preview ---------------------------------------------------------------------

std::string Engine::preview_json() const {
  std::string_view keys, shown;
  if (!tok.empty()) {
    keys = tok.keys;
    shown = tok.shown;
  } else if (!history.empty()) {
    keys = history.back().keys;
    shown = history.back().text;
  }
  if (keys.empty()) return std::string(kEmptyPreview);

  decide::DecideCtx ctx;
  ctx.lex = &lexicons_.lex();
  ctx.pairs = &lexicons_.pairs();
  ctx.user = &learning_.dict();
  ctx.ko = code(word_lang());
  const decide::Analysis first = decide::analyze(keys, ctx);
  ctx.ko = code(Lang::Korean);
  ctx.forced = code(Lang::Korean);
  const decide::Analysis second = decide::analyze(keys, ctx);

  const bool stays_english = first.text == keys;
  const std::string& converted = stays_english ? second.text : first.text;
  const std::string_view alt = second.text == converted ? std::string_view() : second.text;
  const std::string_view source = has_hangul(converted) ? std::string_view(converted) : alt;
  std::optional<std::string> suggestion;
  if (stays_english) {
    suggestion = en_suggest_text(lexicons_.lex(), keys);
    if (!suggestion) suggestion = suggest_text(lexicons_.lex(), source);
  } else {
    suggestion = suggest_text(lexicons_.lex(), source);
    if (!suggestion) suggestion = en_suggest_text(lexicons_.lex(), first.text);
  }
  const std::string suggest = suggestion.value_or(std::string());

  std::vector<std::string> predict = predict_words(lexicons_.lex(), shown);
  if (predict.empty() && !suggest.empty() && !contraction_tail(shown)) {
    predict = predict_words(lexicons_.lex(), suggest);
    if (predict.empty()) predict = split_predictions(lexicons_.lex(), suggest);
  }

  std::string out = "{\"typed\":";
  base::json::esc_into(keys, out);
  out += ",\"converted\":";
  base::json::esc_into(converted, out);
  out += ",\"alt\":";
  base::json::esc_into(alt, out);
  out += ",\"on_screen\":";
  out += shown == converted ? '1' : '0';
  out += ",\"shown\":";
  base::json::esc_into(shown, out);
  out += ",\"suggest\":";
  base::json::esc_into(suggest, out);
  out += ",\"predict\":[";
  for (std::size_t i = 0; i < predict.size(); ++i) {
    if (i > 0) out += ',';
    base::json::esc_into(predict[i], out);
  }
  out += "]}";
  return out;
}

}  // namespace drovanel_core::engine
