/*
 * Converts whole texts and previews single words by handing keys to the decision code along with
 * the session's lexicons and user dictionary. Conversion splits the text at white space and passes
 * the words, in order, through one converter, whose running language carries from each word to the
 * next. The preview instead decides the same keys twice, once freely and once forced to Korean,
 * and builds its suggestions and predictions from the two readings.
 */
#include "engine/text_tools.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "decide/analyze.h"
#include "decide/cost.h"
#include "dict/user_dict.h"
#include "drovanel/base/ascii.h"
#include "drovanel/base/json.h"
#include "drovanel/base/utf8.h"
#include "engine/convert.h"
#include "engine/learning_store.h"
#include "engine/lexicon_set.h"
#include "hangul/hangul.h"
#include "lexicon/lexicon.h"

namespace drovanel_core::engine {
namespace {

// Upper limit in bytes for the common English word shortcut; a longer core goes through the full
// decision.
constexpr std::size_t kMaxCoreBytes = 64;

constexpr std::string_view kEmptyPreview =
    R"({"typed":"","converted":"","alt":"","on_screen":0,"shown":"","suggest":""})";

using hangul::has_hangul;

bool has_ascii_letter(std::string_view s) {
  return std::any_of(s.begin(), s.end(),
                     [](char c) { return base::ascii::is_letter(static_cast<unsigned char>(c)); });
}

// One word of convert_text; running is the language the text is in so far.
class WordConverter {
 public:
  WordConverter(const lexicon::Lex& lex, const dict::UserDict& user, ConvertMode mode, Lang running)
      : lex_(lex), user_(user), mode_(mode), running_(running) {}

  void convert(std::string_view word, std::string& out) {
    const bool automatic = mode_ == ConvertMode::AsTyped;
    // Only text that already reads as clean Korean is kept as it stands. A single unclean run
    // sends the whole word on, to be turned back into keys and decided afresh.
    if (automatic && has_hangul(word) && hangul_runs_clean(word)) {
      if (!has_ascii_letter(word)) {
        out += word;
        running_ = Lang::Korean;
        return;
      }
      // Hangul runs stay; the runs between them are decided as keys.
      for (std::size_t i = 0; i < word.size();) {
        // A word such as 한글test splits into two runs: the first is copied and sets the running
        // language to Korean, then test is decided in that context.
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
    // The core serves only for the lookups below; the output gets the word with its punctuation.
    // For "hello," in quotes the core is hello.
    std::string_view core = word;
    while (!core.empty() && base::ascii::is_punct(core.front())) core.remove_prefix(1);
    while (!core.empty() && base::ascii::is_punct(core.back())) core.remove_suffix(1);
    // In Korean context a common English word is left alone and switches the context to English,
    // unless the user's force_set holds it with or without its punctuation.
    if (automatic && running_ == Lang::Korean && !core.empty() && core.size() <= kMaxCoreBytes &&
        std::all_of(core.begin(), core.end(), [](char c) { return base::ascii::is_letter(c); }) &&
        decide::common_en_word(lex_, core) && !user_.force_set.contains(core) &&
        !user_.force_set.contains(word)) {
      out += word;
      running_ = Lang::English;
      return;
    }
    // Hangul goes back to the keys that type it, so text typed in the wrong language can be
    // decided like fresh input. The two forced modes always end up here.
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
    // A word with no Hangul passes too, so the caller has to test for Hangul separately.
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

  // In the forced modes the running language has no say; otherwise it is the context for the
  // decision. Either way the outcome becomes the running language.
  void decide_into(std::string_view keys, std::string& out) {
    decide::DecideCtx ctx;
    ctx.lex = &lex_;
    ctx.user = &user_;
    ctx.complete = 1;
    if (mode_ == ConvertMode::ToKorean) {
      ctx.around = Lang::Korean;
      ctx.forced = Lang::Korean;
    } else if (mode_ == ConvertMode::ToEnglish) {
      ctx.around = Lang::English;
      ctx.forced = Lang::English;
    } else {
      ctx.around = running_;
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

std::string TextTools::convert_text(std::string_view text, ConvertMode mode, Lang running) const {
  std::string out;
  out.reserve(text.size() * 2);
  WordConverter converter(lexicons_.lex(), learning_.dict(), mode, running);
  std::size_t word = 0;  // start of the word being collected
  for (std::size_t i = 0; i < text.size();) {
    std::size_t len;
    const char32_t c = base::utf8::decode(text, i, len);
    if (base::utf8::is_white_space(c)) {
      // After consecutive white space word equals i, so no empty word is converted. The white
      // space itself is copied byte for byte.
      if (word < i) converter.convert(text.substr(word, i - word), out);
      out.append(text, i, len);
      word = i + len;
    }
    i += len;
  }
  // The last word has no white space after it to trigger its conversion in the loop.
  if (word < text.size()) converter.convert(text.substr(word), out);
  return out;
}

// --- Preview ---------------------------------------------------------------------

std::string TextTools::preview_json(std::string_view keys, std::string_view shown,
                                    Lang lang) const {
  if (keys.empty()) return std::string(kEmptyPreview);

  decide::DecideCtx ctx;
  ctx.lex = &lexicons_.lex();
  ctx.pairs = &lexicons_.pairs();
  ctx.user = &learning_.dict();
  ctx.around = lang;
  const decide::Analysis first = decide::analyze(keys, ctx);
  // The same context is reused with Korean forced, so second is the Korean reading whatever lang
  // was.
  ctx.around = Lang::Korean;
  ctx.forced = Lang::Korean;
  const decide::Analysis second = decide::analyze(keys, ctx);

  // When the free decision leaves the keys unchanged, the preview offers the Korean reading as
  // converted, and alt is then empty because the two are the same text.
  const bool stays_english = first.text == keys;
  const std::string& converted = stays_english ? second.text : first.text;
  const std::string_view alt = second.text == converted ? std::string_view() : second.text;
  // Korean suggestions start from a reading that has Hangul. If converted has none, alt takes its
  // place, and that may be empty.
  const std::string_view source = has_hangul(converted) ? std::string_view(converted) : alt;
  std::optional<std::string> suggestion;
  // Suggestions in the language the word was decided in come first; the other language is asked
  // only when there are none.
  if (stays_english) {
    suggestion = en_suggest_text(lexicons_.lex(), keys);
    if (!suggestion) suggestion = suggest_text(lexicons_.lex(), source);
  } else {
    suggestion = suggest_text(lexicons_.lex(), source);
    if (!suggestion) suggestion = en_suggest_text(lexicons_.lex(), first.text);
  }
  const std::string suggest = suggestion.value_or(std::string());

  std::vector<std::string> predict = predict_words(lexicons_.lex(), shown);
  // Predictions follow the text on screen. Failing that they extend the suggestion, first as a
  // whole and then split, but not when the shown text is a contraction tail.
  if (predict.empty() && !suggest.empty() && !contraction_tail(shown)) {
    predict = predict_words(lexicons_.lex(), suggest);
    if (predict.empty()) predict = split_predictions(lexicons_.lex(), suggest);
  }

  std::string out = "{\"typed\":";
  // esc_into adds the surrounding quotes itself, so the literals around these calls leave them
  // out.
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
