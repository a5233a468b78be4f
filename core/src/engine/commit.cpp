// Word commit: the open word's final language and text, its re-decision
// from the words before it, retroactive fixes of the previous word, the
// savings count, learning of English words and filing into the history.
#include <algorithm>

#include "decide/cost.h"
#include "decide/segment.h"
#include "decide/tables.h"
#include "decide/tokens.h"
#include "drovanel/base/ascii.h"
#include "drovanel/base/utf8.h"
#include "engine/context.h"
#include "engine/key_session.h"
#include "engine/learning_store.h"
#include "engine/lexicon_set.h"
#include "engine/stats.h"
#include "engine/usage_stats.h"
#include "hangul/hangul.h"
#include "lexicon/lexicon.h"
#include "lexicon/pairs.h"

namespace drovanel_core::engine {
namespace {

// Leans handed to the analysis when a word is read again toward a target language. kStrong serves
// re-decisions of the open word toward English and retroactive fixes of weight 1, kWeak those of
// weight 0.
constexpr float kStrong = 9.5f;
constexpr float kWeak = 3.0f;
// Cap on the table of words seen but not yet learned; learn() makes room before it adds a new one.
constexpr std::size_t kMaxSeen = 1024;

// Thresholds of the context re-decision of the open word, in nats of margin
// (how far a reading is ahead of the other language's) or of cost; see
// docs/decision.md, "Context rules at commit".
namespace redecision {
constexpr float kCloseMargin = 4.0f;          // the open word's reading is close
constexpr float kSureMargin = 9.0f;           // a reading this far ahead stands
constexpr float kPreviousCloseMargin = 3.0f;  // the previous word's reading was close too
constexpr float kDoubtfulKoreanCost = 13.0f;  // a Korean word dearer than this is doubtful
constexpr float kCommonEnglishCost = 13.0f;   // an English word at most this dear is common
// Both bounds are inclusive and count the keys of the word body, without trailing marks.
constexpr std::size_t kRareEnglishMinKeys = 4;
constexpr std::size_t kRareEnglishMaxKeys = 18;
}  // namespace redecision

// Thresholds of the retroactive fix of the previous word (the same section).
namespace retro {
constexpr float kSureOpenMargin = 8.0f;         // the open word reads beyond doubt
constexpr float kClearOpenMargin = 4.0f;        // the open word reads clearly
constexpr float kPreviousCloseMargin = 3.0f;    // the previous word's reading was close
constexpr float kPreviousLeaningMargin = 1.0f;  // the previous word leaned its way
}  // namespace retro

// The empty test matters because all_of is true for an empty range.
bool lower_word(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), base::ascii::is_lower);
}

using hangul::has_hangul;

// Empty text passes, so a caller must check the length itself, as previous_weight does with its
// minimum of two characters.
bool only_laughs(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    std::size_t len;
    const char32_t c = base::utf8::decode(s, i, len);
    if (c != U'ㅋ' && c != U'ㅎ' && c != U'ㅠ' && c != U'ㅜ' && c != U'ㅡ') return false;
    i += len;
  }
  return true;
}

// The result is a view into the argument: for "db에" it is "db".
std::string_view without_trailing_hangul(std::string_view t) {
  return base::utf8::without_trailing(t, [](char32_t c) { return hangul::is_hangul_char(c); });
}
std::string_view without_trailing_non_hangul(std::string_view t) {
  return base::utf8::without_trailing(t, [](char32_t c) { return !hangul::is_hangul_char(c); });
}

// Comparing bytes is enough here, since in UTF-8 a whole character can match only at a character
// boundary.
bool ends_in_closing(std::string_view t) {
  for (const std::string_view e : {"다", "요", "네", "죠", "것"}) {
    if (t.ends_with(e)) return true;
  }
  return false;
}

bool chat_listed(std::string_view t) {
  const auto list = decide::tables::chat_abbreviations();
  return std::find(list.begin(), list.end(), t) != list.end();
}

// The lower-cased copy of at most 64 bytes, or none.
struct Lowered {
  // buf is left uninitialised; the first n bytes are valid. view() points into this object and
  // must not outlive it.
  char buf[64];
  std::size_t n = 0;
  bool ok = false;
  explicit Lowered(std::string_view s) {
    // Longer input leaves ok false and the view empty, so a caller that has not bounded the length
    // itself must test ok first.
    if (s.size() > sizeof buf) return;
    for (std::size_t i = 0; i < s.size(); ++i)
      buf[i] = base::ascii::is_upper(s[i]) ? static_cast<char>(s[i] - 'A' + 'a') : s[i];
    n = s.size();
    ok = true;
  }
  std::string_view view() const { return {buf, n}; }
};

std::optional<float> ko_cost(const lexicon::Lex& lex, std::string_view text) {
  const auto v = lex.korean().get(text);
  if (!v) return std::nullopt;
  // Costs are stored in eighths: a stored 104 is 13.0.
  return static_cast<float>(*v) * 0.125f;
}

// The word before the previous one ends a phrase (the previous word starts one).
bool boundary_record(const Done* r, bool korean, bool fallback) {
  // With no such word in the history the caller's fallback decides; previous_weight passes whether
  // a sentence starts here.
  if (!r) return fallback;
  // A word of the asked language followed by nothing but spaces counts. find_first_not_of also
  // gives npos for an empty separator, hence the separate empty test.
  if (r->korean() == korean && !r->separator.empty() &&
      r->separator.find_first_not_of(' ') == std::string::npos) {
    return true;
  }
  // In the other cases a line break after the word or a closing mark at the end of its keys is
  // needed.
  return r->separator.find('\n') != std::string::npos || ends_sentence(r->keys);
}

}  // namespace

bool ends_sentence(std::string_view text) {
  if (text.empty()) return false;
  // Just the last byte counts: "Hi." ends a sentence, "Hi.)" does not.
  const char c = text.back();
  return c == '.' || c == '!' || c == '?';
}

bool ascii_letters(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), base::ascii::is_letter);
}

// Unlike ascii_letters, this is true for empty text.
bool lower_or_shift(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) {
    return base::ascii::is_lower(c) || base::ascii::is_shift_capital(c);
  });
}

// One character that is not a syllable fails the whole text, and so does empty text.
bool whole_syllables(std::string_view text) {
  if (text.empty()) return false;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t len;
    if (!hangul::is_syllable(base::utf8::decode(text, i, len))) return false;
    i += len;
  }
  return true;
}

// Trims from the end alone: "db!!" gives "db", "(ok)" gives "(ok", and a word made of marks gives
// an empty view. Comparing keys with their own body is how other methods detect trailing marks.
std::string_view word_body(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0) {
    const char c = text[end - 1];
    if (base::ascii::is_letter(c) || (c >= '0' && c <= '9')) break;
    --end;
  }
  return text.substr(0, end);
}

// --- Context re-decision of the open word by the words before it ------------

void KeySession::reanalyze_toward(Lang target) {
  // Reads tok.keys afresh with no picks carried over and overwrites analysis, so any view into the
  // old analysis text is stale afterwards. The callers return right after it.
  decide::DecideCtx ctx;
  ctx.lex = &lexicons_.lex();
  ctx.pairs = &lexicons_.pairs();
  ctx.user = &learning_.dict();
  ctx.complete = 1;
  ctx.cap_start = tok.sentence;
  // English gets a strong lean as well as the surrounding language; Korean gets the surrounding
  // language alone.
  if (target == Lang::English) {
    ctx.lean = {Lang::English, kStrong};
    ctx.around = Lang::English;
  } else {
    ctx.around = Lang::Korean;
  }
  decide::analyze_with_picks(tok.keys, ctx, {}, false, analysis);
  // Being forced has later effects in commit(): no switches are counted for the word, and its
  // record is filed as manual, which makes the one_space_plain test in retro_fix() refuse it.
  tok.forced_lang = target;
}

// What the re-decision rules read of the open word and the word before it.
struct OpenReading {
  // The views and references point into tok, analysis and history, so the struct is valid only
  // until one of these changes.
  std::string_view body;  // the open word's keys up to its last letter or digit
  std::string_view text;  // its reading
  float margin;           // how far that reading is ahead of the other language's
  bool korean;            // it reads Korean
  std::size_t previous_slot;
  const Done& previous;
  // Null when the previous word is the first one in the history.
  const Done* before_previous;
};

// Holds for a word begun in English after an English word whose Korean reading is made of whole
// syllables yet is no dictionary word, while its keys are listed as rare English. Needing a word
// before the previous one keeps the rule off at the start of the history.
bool KeySession::rare_english_after_english(const OpenReading& w) const {
  using namespace redecision;
  const std::size_t n = w.body.size();
  return w.korean && tok.start_lang == Lang::English && w.margin < kCloseMargin &&
         n >= kRareEnglishMinKeys && n <= kRareEnglishMaxKeys && !w.previous.korean() &&
         lower_word(w.body) && w.before_previous && cues_.short_context(*w.before_previous) &&
         whole_syllables(w.text) && !lexicons_.lex().ko_dict(w.text) &&
         lexicon::rare_english(lexicons_.pairs(), w.body);
}

// Both readings must be close and both words short: 2 to 3 keys, then 2 to 4. The pair table
// decides: it must give a nonzero entry for the two key strings joined by '/' and zero for the two
// Korean texts joined by a space, so a known Korean pair stays as it is.
bool KeySession::korean_chat_pair_reads_english(const OpenReading& w) const {
  using namespace redecision;
  const Done& p = w.previous;
  const std::size_t n = w.body.size();
  return w.margin < kCloseMargin && p.margin < kPreviousCloseMargin && n >= 2 && n <= 4 &&
         p.keys.size() >= 2 && p.keys.size() <= 3 && lower_word(p.keys) && lower_word(w.body) &&
         !context::korean_modifier(p.text) && whole_syllables(p.text) && whole_syllables(w.text) &&
         lexicon::context_entry(lexicons_.pairs(), p.keys, '/', w.body) != 0 &&
         lexicon::context_entry(lexicons_.pairs(), p.text, ' ', w.text) == 0;
}

// Accepts margins up to the sure limit of 9, wider than the close limit of 4 in the neighbouring
// rules; the broken Korean reading and the lexicon test make up for that.
bool KeySession::stretched_english_after_english(const OpenReading& w) const {
  return !w.previous.korean() && tok.start_lang == Lang::English &&
         w.margin < redecision::kSureMargin && !whole_syllables(w.text) && lower_word(w.body) &&
         context::stretched_english(lexicons_.lex(), w.body);
}

// The body must have exactly four keys, which redecide_open() checks: substr(2, 2) throws on a
// shorter one-key body, and a longer body would be compared only in part. "nono" splits into "no"
// and "no".
bool KeySession::doubled_english_pair(const OpenReading& w) const {
  const auto cost = ko_cost(lexicons_.lex(), w.text);
  // The Korean reading must be in the lexicon and dearer than 13: a stored cost of 104 gives 13.0
  // and fails, 105 gives 13.125 and passes.
  return lower_word(w.body) && w.body.substr(0, 2) == w.body.substr(2, 2) &&
         whole_syllables(w.text) && cost && *cost > redecision::kDoubtfulKoreanCost &&
         decide::common_en_word(lexicons_.lex(), w.body.substr(0, 2)) &&
         decide::en_word_cost(lexicons_.lex(), w.body);
}

bool KeySession::short_korean_after_english_reads_english(const OpenReading& w,
                                                          std::string_view t) const {
  // t is the Korean reading without trailing marks. Modifiers, chat replies and the pronouns 나 and
  // 너 stay Korean even when the keys spell a common English word costing 13 or less.
  const auto en = decide::en_word_cost(lexicons_.lex(), w.body);
  return whole_syllables(t) && !context::korean_modifier(t) && !decide::chat_reply(t) &&
         t != "나" && w.before_previous && t != "너" && cues_.short_context(*w.before_previous) &&
         en && *en <= redecision::kCommonEnglishCost;
}

// Keys that are an English word or a learned one block the rule; what remains must compose to a
// single syllable found in the Korean dictionary.
bool KeySession::korean_noun_after_product_name(const OpenReading& w) const {
  hangul::HBuf buf;
  const auto s = context::single_syllable(w.body, tok.sentence != 0, buf);
  return context::product_noun(w.previous.text).first &&
         !decide::en_word_cost(lexicons_.lex(), w.body) && !learning_.dict().learned(w.body) && s &&
         lexicons_.lex().ko_dict(*s);
}

bool KeySession::short_english_pair_reads_korean(const OpenReading& w) const {
  const Done& p = w.previous;
  // A learned word on either side, or a common English open word, settles the matter for English
  // before any Korean evidence is weighed.
  if (learning_.dict().learned(p.keys) || learning_.dict().learned(w.body) ||
      decide::common_en_word(lexicons_.lex(), w.body))
    return false;
  hangul::HBuf buf;
  const auto s = context::single_syllable(w.body, tok.sentence != 0, buf);
  if (!s || !lexicons_.lex().ko_dict(*s)) return false;
  // A known Korean pair is enough; without it the previous word's keys must form a dictionary
  // syllable as well.
  if (cues_.korean_pair(w.previous_slot, *s)) return true;
  hangul::HBuf pbuf;
  const auto ps_syl = context::single_syllable(p.keys, p.sentence != 0, pbuf);
  if (!ps_syl || !lexicons_.lex().ko_dict(*ps_syl)) return false;
  // A modifier such as a determiner is accepted unless the previous word finishes an English
  // phrase; any other syllable is accepted unless its keys are a common English word.
  return context::korean_modifier(*ps_syl) ? !cues_.finishes_english_phrase(w.previous_slot)
                                           : !decide::common_en_word(lexicons_.lex(), p.keys);
}

bool KeySession::short_korean_pair_reads_english(const OpenReading& w) const {
  const Done& p = w.previous;
  return p.margin < redecision::kPreviousCloseMargin && whole_syllables(p.text) &&
         context::english_complement(p.keys, w.body);
}

// Handles bodies of two or three lower-case keys with a close margin. At most one rule acts,
// because each reanalysis replaces the reading that w describes.
void KeySession::redecide_short_keys(const OpenReading& w) {
  using namespace redecision;
  const std::size_t n = w.body.size();
  if (n < 2 || n > 3 || w.margin >= kCloseMargin || !lower_word(w.body)) return;
  const Done& p = w.previous;
  const std::string_view t = base::utf8::without_trailing_marks(w.text);
  // When this rule does not hold, a Korean word after an English one falls through to the language
  // comparison below and is left alone there.
  if (!p.korean() && w.korean && tok.start_lang == Lang::English &&
      short_korean_after_english_reads_english(w, t)) {
    return reanalyze_toward(Lang::English);
  }
  if (!p.korean() && !w.korean && korean_noun_after_product_name(w))
    return reanalyze_toward(Lang::Korean);
  // The rest look at two short words of one language.
  if (p.korean() != w.korean || p.margin >= kSureMargin || p.keys.size() < 2 || p.keys.size() > 3 ||
      !ascii_letters(p.keys)) {
    return;
  }
  if (!w.korean) {
    if (short_english_pair_reads_korean(w)) reanalyze_toward(Lang::Korean);
    return;
  }
  if (short_korean_pair_reads_english(w)) reanalyze_toward(Lang::English);
}

void KeySession::redecide_open(std::string_view body) {
  // A reading that was switched by hand, already forced, barred from automatic handling or placed
  // after a number is left as it is.
  if (tok.no_auto || tok.toggled || tok.after_number || tok.forced_lang) return;
  // The rules judge one whole word, so a reading with several picks is skipped. These tests also
  // guarantee that picks[0], margins[0] and the last history slot exist when they are read below.
  if (analysis.code || analysis.picks.size() != 1 || analysis.margins.empty() || history.empty())
    return;
  const std::size_t ps = history.last_slot();
  const Done& p = history[ps];
  // The previous word must be followed by exactly one space and carry no trailing marks: after
  // "ok!" its keys differ from their body and nothing is re-decided.
  if (p.separator != " " || p.manual || p.no_auto || p.after_number || p.keys != word_body(p.keys))
    return;
  const OpenReading w{body,
                      analysis.text,
                      analysis.margins[0],
                      !analysis.picks[0].is_en(),
                      ps,
                      p,
                      ps >= 1 ? &history[ps - 1] : nullptr};
  using namespace redecision;

  // From here the first rule that holds wins and ends the re-decision.
  if (rare_english_after_english(w)) return reanalyze_toward(Lang::English);

  bool short_keys_only = false;
  // An English reading under 9 nats ahead is first checked as a slip beside a Korean word; a
  // Korean one after Korean chat is checked as an English pair.
  if (!w.korean && w.margin < kSureMargin) {
    if (cues_.korean_beside_slip(p, body)) return reanalyze_toward(Lang::Korean);
  } else if (w.korean && p.korean() && p.chat) {
    if (korean_chat_pair_reads_english(w)) return reanalyze_toward(Lang::English);
  } else if (!w.korean && w.margin >= kSureMargin && !(p.korean() && p.chat)) {
    short_keys_only = true;
  }
  if (!short_keys_only) {
    if (stretched_english_after_english(w)) return reanalyze_toward(Lang::English);
    // A four-key body with a close margin ends here whether or not the rule holds, as the
    // short-key rules take at most three keys.
    if (body.size() == 4 && w.margin < kCloseMargin) {
      if (doubled_english_pair(w)) reanalyze_toward(Lang::English);
      return;
    }
  }
  redecide_short_keys(w);
}

// --- Savings count -----------------------------------------------------------

void KeySession::count_switches(bool same) {
  // Words whose language was forced, including by redecide_open(), save nothing in this count.
  if (tok.forced_lang || analysis.code || analysis.picks.empty()) return;
  // Keeps a word whose letters are unchanged from being counted a second time.
  if (tok.switch_counted && same) return;
  Lang cur = word_lang();
  std::uint64_t changes = 0;
  // Counts each change of language along the word, starting from the one it was begun in. Begun in
  // Korean with an English pick and then a Korean one, it counts 2; begun in English, 1.
  auto walk = [&](Lang to) {
    if (cur != to) ++changes;
    cur = to;
  };
  for (const decide::Pick p : analysis.picks) {
    // A split pick counts as an English part followed by a Korean part, so on its own it adds 2 to
    // a word begun in Korean and 1 to one begun in English.
    if (p.kind == decide::Pick::Kind::Split) {
      walk(Lang::English);
      walk(Lang::Korean);
    } else {
      walk(lang_of(!p.is_en()));
    }
  }
  usage_.counts().switches_saved += changes;
}

// --- Retroactive fixes of the previous word ----------------------------------

void KeySession::rewrite_previous(Done& p, std::string_view new_text, Lang new_lang) {
  // Replaces the edit already in out by one that reaches back over the previous word. The
  // difference must be taken while p.text still holds the old text.
  const std::uint32_t back = diff_into(p.text, new_text, edit_buf);
  // The 1 is the space between the words, so this relies on a separator of one space. With 2
  // characters to delete from the previous word and an open word of 2 characters in target_buf,
  // back becomes 2 + 1 + 2 = 5.
  out.back = back + 1 + static_cast<std::uint32_t>(nchars(target_buf));
  edit_buf += ' ';
  edit_buf += tok.shown;
  out.text.swap(edit_buf);
  // The word was counted toward learning as English but turns out Korean, so that sighting is
  // taken back. A word without an entry in en_seen is left alone.
  if (!p.korean() && new_lang == Lang::Korean && p.learn_counted && !p.no_learn && !tok.no_learn) {
    const std::string_view body = word_body(p.keys);
    if (auto it = learning_.dict().en_seen.find(body); it != learning_.dict().en_seen.end()) {
      // An entry at 1 is removed instead of being kept at zero, so it takes up no room under the
      // table's cap.
      if (it->second <= 1)
        learning_.dict().en_seen.erase(it);
      else
        --it->second;
      learning_.mark_dirty();
    }
  }
  p.text.assign(new_text);
  p.lang = new_lang;
  ++usage_.counts().retro_fixes;
  out.flags |= kRewrote;
}

// Expects a non-empty history, picks in tok, and a previous word in the other language than the
// open one; retro_fix() checks these first. The weight chooses the lean and also how strictly the
// new reading is tested there. The order of the returns is the priority of the rules.
std::optional<std::uint8_t> KeySession::previous_weight(bool proper_noun) const {
  // Returns 1 for strong, 0 for weak, none to leave the word alone.
  using namespace retro;
  constexpr std::uint8_t strong = 1, weak = 0;
  const std::size_t ps = history.last_slot();
  const Done& p = history[ps];
  const Done* pp = ps >= 1 ? &history[ps - 1] : nullptr;
  const bool open_korean = !tok.picks.back().is_en();
  // Without a word before the previous one, the start of a sentence counts as the boundary.
  const bool after_boundary = boundary_record(pp, open_korean, sentence_start != 0);
  const std::string_view open_body = word_body(tok.keys);
  const float open_margin = tok.margin;
  // A short previous word before a longer open word read beyond doubt.
  const bool short_before_sure =
      p.keys.size() < 3 && tok.keys.size() > 2 && open_margin >= kSureOpenMargin;
  // The last resort: a close previous word before a clear open one is fixed weakly.
  auto weak_when_previous_close = [&]() -> std::optional<std::uint8_t> {
    // Needs both sides: the previous margin under 3 and the open one at least 4. With margins 2
    // and 5 the fix is weak; with 3 and 5 the word stays.
    if (p.margin < kPreviousCloseMargin && open_margin >= kClearOpenMargin) return weak;
    return std::nullopt;
  };
  auto en_word = [&](std::string_view w) {
    return decide::en_word_cost(lexicons_.lex(), w).has_value();
  };

  if (!open_korean) {
    // Previous word Korean, open word English.
    const std::string_view t = without_trailing_non_hangul(p.text);
    // A listed three-key chat abbreviation gives way when its keys and the open word's form a
    // known pair. This must come before the test below that protects chat abbreviations.
    if (p.keys.size() == 3 && p.chat && chat_listed(t) && open_margin >= kClearOpenMargin &&
        lower_word(tok.keys) &&
        lexicon::context_entry(lexicons_.pairs(), p.keys, '/', tok.keys) != 0) {
      return strong;
    }
    if (open_margin >= kClearOpenMargin && en_word(open_body)) {
      const bool interjection =
          p.keys == "Eh" || p.keys == "Ah" || p.keys == "Oh" || p.keys == "Um" || p.keys == "Uh";
      if (interjection) {
        // A capitalised interjection needs a boundary before it, or a word before it that ends in
        // a Korean closing syllable.
        if (after_boundary || (pp && ends_in_closing(pp->text))) return strong;
      } else if (after_boundary && p.start_lang == Lang::English && !p.chat && chat_listed(t)) {
        return strong;
      }
    }
    // Laughs and chat abbreviations not begun in English stay Korean, and this comes ahead of the
    // proper noun rule. One character alone is not protected.
    if (p.start_lang != Lang::English && nchars(t) >= 2 && (chat_listed(t) || only_laughs(t)))
      return std::nullopt;
    if (proper_noun) return strong;
    bool length_rule_applies = true;
    if (whole_syllables(p.text) && lexicons_.lex().ko_dict(p.text)) {
      // A Korean dictionary word is in doubt only if its keys are also an English word.
      if (!en_word(p.keys)) return std::nullopt;
      if (p.chat && (decide::chat_reply(t) || t == "가" || t == "나" || t == "너")) {
        // A capitalised open word after a chat reply leaves the reply Korean; only past this test
        // can a common English open word override it.
        if (!tok.keys.empty() && base::ascii::is_upper(tok.keys[0])) return std::nullopt;
        if (open_margin >= kClearOpenMargin && decide::common_en_word(lexicons_.lex(), tok.keys))
          return strong;
      }
      // In the middle of a phrase a Korean bias keeps the word; without one, the short-word rule
      // below is switched off and just the last resort remains.
      if (!after_boundary) {
        if (pp && cues_.previous_bias_korean(ps - 1, p.text, tok.keys)) return std::nullopt;
        length_rule_applies = false;
      }
    }
    // A close previous word gets the lean of 3.0, one further ahead the lean of 9.5.
    if (length_rule_applies && short_before_sure && after_boundary)
      return p.margin < kPreviousCloseMargin ? weak : strong;
    return weak_when_previous_close();
  }

  // Previous word English, open word Korean.
  if (cues_.korean_pair(ps, tok.shown)) return strong;
  // The words around support reading the previous word in the open word's language.
  bool supported = after_boundary || proper_noun;
  // A word of up to three keys without support gets another chance: it must form a single syllable
  // that fits between the word before it and the open one.
  if (p.keys.size() < 4 && !supported) {
    hangul::HBuf buf;
    const auto s = context::single_syllable(p.keys, p.sentence != 0, buf);
    if (pp && whole_syllables(tok.shown) && cues_.previous_bias_loose(ps - 1) && s)
      supported = cues_.previous_bias_fits(*s, p, tok.shown);
  }
  // Without support, an English word leaning its way by 1 nat or more is kept if it has under
  // three keys or is in the English lexicon; otherwise the last resort may still fix it.
  if (p.margin >= kPreviousLeaningMargin && !supported) {
    if (p.keys.size() < 3 || en_word(p.keys)) return std::nullopt;
    if (proper_noun) return strong;
    return weak_when_previous_close();
  }
  if (!supported)
    return proper_noun ? std::optional<std::uint8_t>(strong) : weak_when_previous_close();
  // A supported short word is fixed when the open word is sure, or when it is a Korean dictionary
  // word with any positive margin. As above, a close margin gets the weak lean and a larger one
  // the strong lean.
  if (short_before_sure ||
      (p.keys.size() <= 3 && lexicons_.lex().ko_dict(tok.shown) && open_margin > 0.0f))
    return p.margin >= kPreviousCloseMargin || proper_noun ? strong : weak;
  // Supported words past this line have at most three keys and stand before an open word of four
  // or more keys that includes something other than lower-case or Shift letters.
  if (p.keys.size() > 3 || tok.keys.size() < 4 || lower_or_shift(tok.keys))
    return proper_noun ? std::optional<std::uint8_t>(strong) : weak_when_previous_close();
  if (proper_noun) return strong;
  if (!en_word(tok.keys)) return p.margin < kPreviousCloseMargin ? weak : strong;
  return weak_when_previous_close();
}

// Runs after apply(), since a rewrite replaces the open word's edit. The first rule that rewrites
// returns kRewrote; 0 tells commit() to try the modifier fix instead.
std::uint8_t KeySession::retro_fix() {
  if (tok.picks.empty() || analysis.code || tok.no_auto || tok.toggled || history.empty()) return 0;
  const std::size_t ps = history.last_slot();
  Done& p = history[ps];
  const Done* pp = ps >= 1 ? &history[ps - 1] : nullptr;
  const bool open_korean = !tok.picks.back().is_en();
  const std::string_view shown = tok.shown;
  hangul::HBuf buf, pbuf;
  auto one_space_plain = [&](const Done& r) {
    // rewrite_previous() deletes and retypes exactly one space, so a record with another separator
    // must not pass. Manual choices and words after numbers stay untouched.
    return r.separator == " " && !r.manual && !r.no_auto && !r.after_number;
  };

  // Proper noun after a possessive: marks the previous word for re-decision.
  bool proper_noun = false;
  if (!open_korean && context::english_noun(shown)) {
    const std::string_view k = p.keys;
    // On the standard two-set layout these keys type 내, 제, 네 and 새. "to" is also an English word,
    // so it counts only when the word was not begun in English.
    const bool possessive =
        k == "so" || k == "wp" || k == "sp" || (k == "to" && p.start_lang != Lang::English);
    if (context::product_noun(shown).first && possessive &&
        (!pp || pp->korean() || ends_sentence(pp->text))) {
      proper_noun = true;
    } else if (!p.korean() && pp && !pp->manual && !pp->no_auto && pp->margin < 9.0f &&
               pp->separator == " " && !learning_.dict().learned(pp->keys) &&
               !cues_.finishes_english_phrase(ps - 1)) {
      // Second form: an owner and an adjective, both still read as English, before an English
      // noun. The keys "so" and "to" give 내 and 새 and so mark the phrase.
      const auto owner = context::single_syllable(pp->keys, pp->sentence != 0, buf);
      const auto adj = context::single_syllable(p.keys, p.sentence != 0, pbuf);
      proper_noun = owner && (*owner == "내" || *owner == "네" || *owner == "제") && adj &&
                    (*adj == "새" || *adj == "옛" || *adj == "헌" || *adj == "첫");
    }
  }

  if (open_korean) {
    // Technical reading: 유에 before 접속 was db에.
    if (!learning_.dict().force(p.keys)) {
      if (const auto tr = context::technical_reading(p, shown)) {
        // The abbreviation is copied from the typed keys and the tail appended: keys "dbdp" read
        // as 유에 give "db" plus "에". If the result equals the present text, the later rules still
        // get their turn.
        std::string fixed(p.keys.substr(0, tr->abbreviation.size()));
        fixed += tr->tail;
        if (fixed != p.text) {
          rewrite_previous(p, fixed, Lang::English);
          return kRewrote;
        }
      }
    }
    // A single letter before 없 or 있 was a jamo.
    const bool single_letter = one_space_plain(p) && p.segments == 1 &&
                               (p.keys == "n" || p.keys == "t") && p.text == p.keys &&
                               !learning_.dict().keep(p.keys) &&
                               (shown.starts_with("없") || shown.starts_with("있")) && pp &&
                               cues_.previous_korean_slip(*pp);
    // On the two-set layout n types ㅜ and t types ㅅ. The word before must itself point to a Korean
    // slip, so that a real single letter is kept.
    if (single_letter) {
      rewrite_previous(p, p.keys == "n" ? "ㅜ" : "ㅅ", Lang::Korean);
      return kRewrote;
    }
    // An English slip between Korean words. Only a single space after it is
    // deleted and typed again.
    if (p.separator == " " && p.start_lang == Lang::English && p.keys.size() >= 2 &&
        p.keys.size() <= 12 && !p.text.empty() && base::ascii::is_lower(p.text[0]) &&
        lower_or_shift(p.keys) && (!pp || pp->korean() || ends_sentence(pp->text)) &&
        !learning_.dict().keep(p.keys) && !learning_.dict().learned(p.keys) &&
        whole_syllables(shown) && lexicons_.lex().ko_dict(shown)) {
      // Korean endings are cut off first, so that for "db에" the lookups below test "db". One sign
      // of English among them is enough to spare the word.
      const std::string_view head = without_trailing_hangul(p.text);
      const Lowered low(head);
      const bool english = decide::en_word_cost(lexicons_.lex(), head) ||
                           (low.ok && decide::english_compound(lexicons_.lex(), low.view())) ||
                           lexicon::rare_english(lexicons_.pairs(), head) ||
                           lexicon::known_plural(lexicons_.pairs(), head) ||
                           learning_.dict().keep(head) || learning_.dict().learned(head);
      if (!english) {
        hangul::compose_into(p.keys, buf);
        const std::string_view comp = buf.str();
        // Keys composing to a real dictionary word are left to the general re-decision below. This
        // path takes the others if they lie near a Korean word, and writes what the keys compose
        // to, not that neighbouring word.
        if (!(whole_syllables(comp) && lexicons_.lex().ko_dict(comp)) &&
            decide::near_ko_word_with_limit(lexicons_.lex(), p.keys, 13.0f)) {
          const std::string fixed(comp);
          rewrite_previous(p, fixed, Lang::Korean);
          return kRewrote;
        }
      }
    }
    // A sentence-start capital read as a Shift letter.
    if (p.sentence == 1 && p.korean() && one_space_plain(p) && p.segments == 1 &&
        p.keys.size() <= 64 && !p.keys.empty() && base::ascii::is_shift_capital(p.keys[0]) &&
        whole_syllables(p.text) && !learning_.dict().force(p.keys)) {
      const std::string_view t = base::utf8::without_trailing_marks(shown);
      // Tried only when the present text forms no known pair with the open word; the replacement
      // must form one and be in the dictionary.
      if (whole_syllables(t) && lexicon::context_entry(lexicons_.pairs(), p.text, ' ', t) == 0) {
        hangul::compose_into(p.keys, buf);
        // If the text is what the keys compose to, the first key is tried in lower case: "Rk"
        // gives 까, "rk" gives 가. If the text already differs from that composition, the
        // composition itself is the candidate.
        if (buf.str() == p.text) {
          char first[64];
          // Fits because the condition above limits the keys to 64, the size of the array.
          p.keys.copy(first, p.keys.size());
          first[0] = static_cast<char>(first[0] - 'A' + 'a');
          hangul::compose_into(std::string_view(first, p.keys.size()), buf);
        }
        const std::string_view comp = buf.str();
        if (comp != p.text && lexicon::context_entry(lexicons_.pairs(), comp, ' ', t) != 0 &&
            lexicons_.lex().ko_dict(comp)) {
          const std::string fixed(comp);
          rewrite_previous(p, fixed, Lang::Korean);
          return kRewrote;
        }
      }
    }
  }

  // Re-decision of a previous word in the other language.
  if (p.korean() == open_korean || !one_space_plain(p) || p.segments != 1 ||
      p.keys != word_body(p.keys) || p.margin >= 9.0f || learning_.dict().learned(p.keys)) {
    // A margin of 9 or more, several segments, trailing marks or a learned word rule out the
    // re-decision.
    return 0;
  }
  const auto weight = previous_weight(proper_noun);
  if (!weight) return 0;
  const Lang target = lang_of(open_korean);
  decide::DecideCtx ctx;
  ctx.lex = &lexicons_.lex();
  ctx.pairs = &lexicons_.pairs();
  ctx.user = &learning_.dict();
  // The strong lean of 9.5 lies above the 9.0 limit just put on the previous margin.
  ctx.lean = {target, *weight ? kStrong : kWeak};
  ctx.around = p.start_lang;
  ctx.complete = 1;
  ctx.cap_start = p.sentence;
  // The result goes to scratch so that analysis keeps describing the open word;
  // fix_modifier_before_latin() still reads it when this method returns 0.
  decide::analyze_with_picks(p.keys, ctx, {}, false, scratch);
  const std::string_view fresh = scratch.text;
  // The lean does not guarantee the target language, so a reading still in the old one, or with
  // unchanged text, is dropped.
  if (static_cast<bool>(scratch.korean) != open_korean || fresh == p.text) return 0;
  // A single character that is not a full syllable is refused as a replacement.
  if (nchars(fresh) == 1 && !hangul::is_syllable(base::utf8::last(fresh))) return 0;
  bool take;
  // A strong lean can push through an unlikely reading, so its result needs backing from a
  // dictionary. The English lookup gets lower-cased text.
  if (*weight) {
    if (target == Lang::English) {
      const Lowered low(fresh);
      take = low.ok && lexicons_.lex().en_dict(low.view()).has_value();
    } else {
      take = lexicons_.lex().ko_dict(fresh) ||
             (proper_noun && !decide::en_word_cost(lexicons_.lex(), p.keys));
    }
  } else {
    // A weak lean toward English is accepted as it comes. Toward Korean the old margin must be
    // under 1.5 or the new text a dictionary word: at margin 2.0 an unlisted word is refused.
    take = target == Lang::English || p.margin < 1.5f || lexicons_.lex().ko_dict(fresh);
  }
  if (!take) return 0;
  const std::string fixed(fresh);
  rewrite_previous(p, fixed, lang_of(scratch.korean));
  return kRewrote;
}

std::uint8_t KeySession::fix_modifier_before_latin() {
  if (tok.picks.empty() || analysis.code || tok.no_auto || tok.toggled || history.size() < 2 ||
      tok.picks.back().is_en())
    return 0;
  // The word to fix stands two before the open one, with the Latin word between; the size test
  // above makes this slot valid.
  const std::size_t slot = history.last_slot() - 1;
  Done& r = history[slot];
  const Done& latin = history[slot + 1];
  hangul::HBuf buf;
  const auto s = cues_.modifier_before_latin(slot, tok.shown, buf);
  if (!s) return 0;
  const std::string fixed(*s);
  const std::uint32_t back = diff_into(r.text, fixed, edit_buf);
  // Deletes back over two spaces and the Latin word, which is then typed again unchanged. With 2
  // characters of the modifier, 3 of the Latin word and 2 of the open one, back is 2 + 1 + 3 + 1 +
  // 2 = 9.
  out.back = back + 1 + static_cast<std::uint32_t>(nchars(latin.text)) + 1 +
             static_cast<std::uint32_t>(nchars(target_buf));
  edit_buf += ' ';
  edit_buf += latin.text;
  edit_buf += ' ';
  edit_buf += tok.shown;
  out.text.swap(edit_buf);
  r.text = fixed;
  r.lang = Lang::Korean;
  ++usage_.counts().retro_fixes;
  out.flags |= kRewrote;
  return kRewrote;
}

// --- Learning of English words -----------------------------------------------

std::uint8_t KeySession::learn(std::string_view body) {
  // The upper limit matches the buffer of Lowered, so the lower-cased view below can be used
  // without testing ok.
  if (body.size() < 3 || body.size() > 64 || !ascii_letters(body)) return 0;
  if (learning_.dict().learned_set.contains(body)) return 0;
  const Lowered low(body);
  if (lexicons_.lex().en_dict(low.view())) return 0;
  // Three letters can just as well be one Korean syllable, as "rkd" is 강; if the dictionary has
  // that syllable, the word is not counted.
  if (body.size() == 3) {
    hangul::HBuf buf;
    const auto s = context::single_syllable(body, tok.sentence != 0, buf);
    if (s && lexicons_.lex().ko_dict(*s)) return 0;
  }
  dict::WordCounts& seen = learning_.dict().en_seen;
  // A full table first loses the words seen once; if that is not enough, entries go from its
  // beginning until there is room for one more. A word already in the table causes no eviction.
  if (seen.size() >= kMaxSeen && !seen.contains(body)) {
    std::erase_if(seen, [](const auto& kv) { return kv.second < 2; });
    while (seen.size() >= kMaxSeen) seen.erase(seen.begin());
  }
  learning_.mark_dirty();
  auto it = seen.find(body);
  if (it == seen.end()) it = seen.emplace(std::string(body), 0).first;
  // Stops at the largest value instead of wrapping to zero.
  if (it->second < UINT32_MAX) ++it->second;
  // Sightings 1 to 3 only count; the fourth moves the word from the seen table to the learned set.
  if (it->second <= 3) return 0;
  learning_.dict().learned_set.emplace(body);
  seen.erase(it);
  ++usage_.counts().learned;
  store_dict(false);
  return kLearned;
}

// --- The commit ----------------------------------------------------------------

const Edit& KeySession::commit(std::string_view separator, bool typed) {
  const Lang lang_before = lang;
  // Kept in a local because tok is cleared before the final language is set.
  const bool toggled = tok.toggled;

  // Prepare the open word.
  if (toggled) {
    // A toggled word is forced to the language it shows, so its reading is not re-decided, and it
    // teaches nothing.
    tok.forced_lang = lang_of(has_hangul(tok.shown));
    tok.no_learn = 1;
    tok.remembered = Remembered{tok.keys, lang};
  } else if (word_lang() == Lang::Korean && tok.forced_lang != Lang::English) {
    // Corrects the keys themselves, so it has to run before the analysis.
    fix_shift_rollover(tok.keys, true, lexicons_.lex());
  }
  analyze_tok(true, false);

  // Judge it by the words before it.
  redecide_open(word_body(tok.keys));

  // Count the language switches it saved.
  const bool same = tok.same_letters();
  // The mark is filed with the word. A forced or code word counts nothing now but keeps its
  // earlier mark if its letters are unchanged.
  std::uint8_t switch_counted = 0;
  if (!tok.forced_lang && !analysis.code) {
    count_switches(same);
    switch_counted = 1;
  } else if (same) {
    switch_counted = tok.switch_counted;
  }
  const std::size_t segments = analysis.picks.size();
  const bool one_english_segment = segments == 1 && analysis.picks[0].is_en();
  const bool korean = analysis.korean;

  // The edit of the open word.
  target_buf.assign(tok.shown);
  apply(typed ? 1 : 0, 0);

  // A retroactive fix of the previous word, else of a modifier before it.
  if (retro_fix() == 0) fix_modifier_before_latin();

  // Learning.
  std::uint8_t learn_counted = 0;
  if (!(tok.learn_counted && same) && !tok.no_auto && !tok.no_learn && !toggled &&
      one_english_segment && !decide::code_like(lexicons_.lex(), tok.keys)) {
    // Set even if learn() turns the word down; rewrite_previous() later needs it to know whether a
    // sighting may have to be taken back.
    learn_counted = 1;
    out.flags |= learn(word_body(tok.keys));
  } else if (same) {
    learn_counted = tok.learn_counted;
  }

  // File the word.
  if (!same) ++usage_.counts().words;
  // Swapping hands the buffers over without copying, so everything that reads tok.keys or
  // tok.shown must come before this, and tok.clear() after it.
  Done rec = take_done();
  rec.keys.swap(tok.keys);
  rec.text.swap(tok.shown);
  rec.separator.assign(separator);
  rec.picks.clear();
  // The picks are stored for words of 65 keys or more; shorter ones file the segment count alone.
  if (rec.keys.size() >= 65) rec.picks.assign(tok.picks.begin(), tok.picks.end());
  rec.segments = segments;
  rec.margin = tok.margin;
  rec.lang = lang_of(korean);
  rec.start_lang = word_lang();
  // Also true for a word forced by redecide_open(), not just for one toggled by hand.
  rec.manual = tok.forced_lang || toggled;
  // Copies the shared marks in one go; the two counting marks come after it so that the copy
  // cannot overwrite them.
  static_cast<WordMarks&>(rec) = tok;
  rec.switch_counted = switch_counted;
  rec.learn_counted = learn_counted;
  history.push_back(std::move(rec));
  // The history holds at most eight words; the oldest record is handed back for reuse.
  if (history.size() > 8) recycle(history.pop_front());
  tok.clear();
  // Typing goes on in the language of the committed word, except after a toggle, which applies to
  // that word alone and restores the language in force before.
  lang = toggled ? lang_before : lang_of(korean);
  bump_stats();
  out.korean = code(lang);
  out.composing = 0;
  return out;
}

}  // namespace drovanel_core::engine
