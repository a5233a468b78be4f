// Context text and the whole-text helpers: re-seeding the engine from the
// text before the caret, predictions and respellings, and text tests.
#include "engine/convert.h"

#include <algorithm>

#include "decide/analyze.h"
#include "decide/tables.h"
#include "drovanel/base/ascii.h"
#include "drovanel/base/utf8.h"
#include "engine/key_session.h"
#include "engine/learning_store.h"
#include "engine/lexicon_set.h"
#include "engine/stats.h"
#include "engine/usage_stats.h"
#include "hangul/hangul.h"
#include "lexicon/lexicon.h"
#include "suggest/suggest.h"

namespace drovanel_core::engine {
namespace {

// Counted in characters, not bytes. A word with a 65th character is not seeded at all rather than
// being cut.
constexpr std::size_t kMaxSeedChars = 64;

bool sentence_end(char32_t c) {
  // 0x3002 is the ideographic full stop.
  return c == '\n' || c == '.' || c == '!' || c == '?' || c == 0x3002;
}
bool is_space_or_tab(char c) { return c == ' ' || c == '\t'; }
// 0x2019 is the typographic apostrophe that many editors put in place of the plain one.
bool is_apostrophe(char32_t c) { return c == '\'' || c == 0x2019; }

// Characters a seeded word may hold.
bool seedable(char32_t c) {
  // The ASCII range starts at the exclamation mark, which leaves out the space and the control
  // characters.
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

// The text without trailing spaces and tabs.
std::string_view trim_spaces(std::string_view s) {
  std::size_t end = s.size();
  while (end > 0 && is_space_or_tab(s[end - 1])) --end;
  return s.substr(0, end);
}

// The part of the text after its last white-space character.
std::string_view last_piece(std::string_view s) {
  // Steps back one whole character at a time, so a cut never falls inside a multi-byte one. Line
  // breaks count as white space here, and a text that ends in white space gives an empty piece.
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
  // The first loop skips trailing characters that fail pred and the second extends over those that
  // pass: ab12 with a letter test gives [0, 2). With no match both ends are 0, which callers use
  // as the sign for nothing found.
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

}  // namespace

// --- Text tests --------------------------------------------------------------

bool bare_jamo(std::string_view text) {
  return !text.empty() && !any_char(text, [](char32_t c) { return !hangul::is_compat_jamo(c); });
}

// Commas and points may stand inside but not at the ends: 1,000 and 3.14 pass, while a number with
// a closing full stop does not.
bool is_number(std::string_view text) {
  if (text.empty() || !base::ascii::is_digit(text.front()) || !base::ascii::is_digit(text.back()))
    return false;
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return base::ascii::is_digit(c) || c == ',' || c == '.'; });
}

// Ignores everything that is not Hangul and judges the rest. Complete syllables are enough, so
// 안녕!! passes; once a loose letter occurs, the kept characters together must equal a listed chat
// abbreviation. A text with no Hangul fails.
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

// Matches one or two letters behind an apostrophe that itself follows a letter, as in don't or
// we'll. Characters after the last letters are skipped by last_run, so a closing full stop does
// not hide the tail.
bool contraction_tail(std::string_view text) {
  const auto [begin, end] = last_run(text, base::ascii::is_letter);
  const std::size_t n = end - begin;
  if (n == 0 || n > 2 || begin == 0) return false;
  const std::size_t apostrophe = base::utf8::last_start(text.substr(0, begin));
  std::size_t len;
  // The zero test guards the read of the byte before the apostrophe. An apostrophe that opens the
  // text is a quote mark with nothing to contract.
  if (!is_apostrophe(base::utf8::decode(text, apostrophe, len)) || apostrophe == 0) return false;
  return base::ascii::is_letter(static_cast<unsigned char>(text[apostrophe - 1]));
}

bool is_english_word(const lexicon::Lex& lex, std::string_view word) {
  std::string low(word);
  for (char& c : low) c = base::ascii::to_lower(c);
  return lex.en_dict(low).has_value();
}

// --- Predictions and suggestions -------------------------------------------

// Predictions from a split of the suggestion's last run of syllables into a
// Korean word and a rest that the Korean word map completes.
std::vector<std::string> split_predictions(const lexicon::Lex& lex, std::string_view s) {
  const auto [begin, end] = last_run(s, hangul::is_syllable);
  std::vector<std::string> out;
  // Syllables are three bytes each.
  for (std::size_t cut = begin + 3; cut < end; cut += 3) {
    // The shortest leading word is tried first, and the first cut whose rest has completions ends
    // the search. A run of one syllable has no place to cut and gives nothing.
    if (!lex.ko_dict(s.substr(begin, cut - begin))) continue;
    const auto completions = lex.ko_complete(s.substr(cut, end - cut), 2);
    if (completions.empty()) continue;
    for (const std::string& c : completions) out.push_back(spliced(s, cut, end, c));
    return out;
  }
  return out;
}

// Completes the last word and returns the whole text with that word replaced. Once the text holds
// a syllable anywhere, the Korean path decides alone: if the last run of syllables does not end
// the text the result is empty, and English is not tried.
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
  // Without the contraction test, don't would be completed from its lone t.
  if (begin == end || contraction_tail(text)) return out;
  const std::string_view word = text.substr(begin, end - begin);
  std::string low(word);
  for (char& c : low) c = base::ascii::to_lower(c);
  // The typed case is put back on the lowered completions: HEL gives capitals throughout, Hel just
  // a capital at the front. A single capital counts as the second case, since one letter cannot
  // show that all were meant.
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
  // Text around the run is kept, so a full stop after the misspelled word is still there in the
  // suggestion.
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

void KeySession::set_context(std::string_view text) {
  // The word the engine was on, when its language was settled: it keeps that
  // language if the caret still stands after it.
  struct Kept {
    // Holds its own copy of the text, taken before reset(), so the comparison at the end does not
    // depend on what tok and history contain by then.
    std::string text;
    Lang forced;
    Lang start;
  };
  std::optional<Kept> kept;
  // An open token counts if its language was forced. Without one, the last finished word counts if
  // it was set manually and nothing has been typed after it.
  if (!tok.empty()) {
    if (tok.forced_lang) kept = Kept{tok.shown, *tok.forced_lang, tok.start_lang.value_or(lang)};
  } else if (!history.empty() && history.back().manual && history.back().separator.empty()) {
    const Done& d = history.back();
    kept = Kept{d.text, d.lang, d.start_lang};
  }
  reset();

  const std::string_view trimmed = trim_spaces(text);
  // The flags set from here on describe what the next new word would follow. They are set before
  // the early returns, so they hold even when no word is taken back.
  const std::size_t trimmed_off = text.size() - trimmed.size();
  sentence_start = trimmed.empty() || sentence_end(base::utf8::last(trimmed));
  const std::string_view piece = last_piece(trimmed);
  if (trimmed_off > 0 && bare_jamo(piece))
    after_emoji = 1;
  else
    after_emoji = !trimmed.empty() && emoji_part(base::utf8::last(trimmed));
  // Exactly one plain space must follow the number: 100 and a space sets the flag, two spaces or a
  // tab do not. The length test also proves that text is not empty before back() is read.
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
    // One character that cannot be seeded drops the whole word, so the token never stands for a
    // mere part of what is before the caret.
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
  ctx.around = lang;
  // A single Hangul character makes the whole word Korean for this analysis. The check that
  // follows then drops any word whose keys do not give back the same text.
  ctx.forced = lang_of(hangul_word);
  decide::analyze_with_picks(keys, ctx, {}, false, analysis);
  // Only a word that renders to the very same text is taken back.
  if (analysis.text != word) return;

  const std::string_view prefix = text.substr(0, start);
  const std::string_view trimmed_prefix = trim_spaces(prefix);
  // Defaults for a word that opens the text. Otherwise they come from what stands before the word,
  // unlike the session flags above: for 3 abc the session's after_number is false, but the token's
  // is true.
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
  // Matching text is taken as the same word, so its settled language survives the caret update.
  // Any other word starts unforced in the current language.
  if (kept && kept->text == word) {
    tok.forced_lang = kept->forced;
    tok.start_lang = kept->start;
  } else {
    tok.forced_lang.reset();
    tok.start_lang = lang;
  }
}

}  // namespace drovanel_core::engine
