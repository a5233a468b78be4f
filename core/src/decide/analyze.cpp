/*
 * Decides for each letter run of a typed token whether it is meant as English or Korean, and
 * renders the token accordingly. analyze_with_picks does the work: it first settles what holds for
 * the whole token (a set language, chat, code, a lone word), then walks the runs from left to
 * right, copying non-letters and choosing a Pick for each letter run. Each pick steers the next
 * run through prev_seg_ko. Runs without a token-wide answer go to decide_segment, and stable_pick
 * then damps changes while the last run is still being typed. The other entry points wrap this,
 * except explain, which scores its keys directly as one segment.
 */
#include "decide/analyze.h"

#include <charconv>
#include <cstdio>

#include "decide/cost.h"
#include "decide/segment.h"
#include "decide/tokens.h"
#include "drovanel/base/ascii.h"
#include "drovanel/base/utf8.h"
#include "hangul/hangul.h"
#include "lexicon/lexicon.h"

namespace drovanel_core::decide {
namespace {

// Short input is composed in a stack buffer; only keys longer than kBufChars take the path that
// builds a separate result.
void compose_append(std::string_view keys, std::string& out) {
  if (keys.size() <= hangul::kBufChars) {
    hangul::HBuf buf;
    hangul::compose_into(keys, buf);
    out.append(buf.str());
  } else {
    out.append(hangul::compose(keys).text);
  }
}

}  // namespace

void render_seg_into(std::string_view keys, Pick pick, std::string& out) {
  switch (pick.kind) {
    case Pick::Kind::En: out.append(keys); return;
    case Pick::Kind::Ko: compose_append(keys, out); return;
    case Pick::Kind::Split: {
      // Clamped because substr throws when the start lies past the end; a cut beyond the keys
      // leaves everything as typed.
      const std::size_t n = pick.n < keys.size() ? pick.n : keys.size();
      out.append(keys.substr(0, n));
      compose_append(keys.substr(n), out);
      return;
    }
    case Pick::Kind::KoL: {
      if (!keys.empty() && keys[0] >= 'A' && keys[0] <= 'Z') {
        char first[hangul::kBufChars + 1];
        // keys is non-empty here, so n == 0 can only mean that it does not fit the stack buffer
        // and has to be lowered in a string instead.
        const std::size_t n = keys.size() <= hangul::kBufChars ? keys.size() : 0;
        if (n > 0) {
          keys.copy(first, n);
          first[0] = static_cast<char>(first[0] - 'A' + 'a');
          compose_append(std::string_view(first, n), out);
        } else {
          std::string lowered(keys);
          lowered[0] = static_cast<char>(lowered[0] - 'A' + 'a');
          compose_append(lowered, out);
        }
        return;
      }
      compose_append(keys, out);
      return;
    }
  }
}

std::string render_seg(std::string_view keys, Pick pick) {
  std::string out;
  render_seg_into(keys, pick, out);
  return out;
}

// Changes a leading ASCII capital only; other text, the empty string included, comes back as it
// is.
std::string lower_first(std::string_view text) {
  std::string out(text);
  if (!out.empty() && out[0] >= 'A' && out[0] <= 'Z')
    out[0] = static_cast<char>(out[0] - 'A' + 'a');
  return out;
}

}  // namespace drovanel_core::decide

namespace drovanel_core::decide {
namespace {

constexpr std::string_view kLoneTail = "!,.;?^~";
constexpr std::string_view kTrailing = "!'),.;?";
constexpr std::string_view kRightSingleQuote = "\xE2\x80\x99";
constexpr std::string_view kUnitWords[] = {"mm", "cm", "km", "kg", "mg",  "ml",  "gb",
                                           "mb", "kb", "tb", "hz", "fps", "mah", "ms",
                                           "px", "pt", "cc", "ea", "am",  "pm"};

bool in(std::string_view set, char c) { return set.find(c) != std::string_view::npos; }

bool is_unit(std::string_view keys) {
  // The longest unit word has three letters, so this early exit loses no match.
  if (keys.size() > 15) return false;
  char buf[kMaxKeys];
  std::string_view low;
  if (!lower_into(keys, buf, low)) return false;
  return std::find(std::begin(kUnitWords), std::end(kUnitWords), low) != std::end(kUnitWords);
}

// The keys without trailing punctuation a word may carry.
std::string_view strip_trailing(std::string_view keys) {
  // Loops because marks can be stacked in any order: "cats'!)" is cut back to "cats". The
  // typographic quote is three bytes long and needs its own test.
  for (;;) {
    if (!keys.empty() && in(kTrailing, keys.back())) {
      keys.remove_suffix(1);
    } else if (keys.ends_with(kRightSingleQuote)) {
      keys.remove_suffix(kRightSingleQuote.size());
    } else {
      return keys;
    }
  }
}

// What the user's words say about the token's language, if anything.
std::optional<Lang> user_language(std::string_view keys, const DecideCtx& ctx,
                                  const UserView& user) {
  if (keys.empty() || user.is_empty()) return std::nullopt;
  const std::string_view body = strip_trailing(keys);
  if (body.empty()) return std::nullopt;
  // The exact spelling is tried first, and keep wins over force when both match. Only then, with
  // cap_start 2, is a leading capital lowered and both tried again, in the same order.
  if (user.keep(body)) return Lang::English;
  if (user.force(body)) return Lang::Korean;
  if (body.size() <= kMaxKeys && ctx.cap_start == 2 && base::ascii::is_upper(body[0])) {
    char buf[kMaxKeys];
    body.copy(buf, body.size());
    buf[0] = base::ascii::to_lower(buf[0]);
    const std::string_view low(buf, body.size());
    if (user.keep(low)) return Lang::English;
    if (user.force(low)) return Lang::Korean;
  }
  return std::nullopt;
}

// True when the Korean scan walked all the keys and composed something. Keys longer than kMaxKeys
// are never scanned.
bool ko_word_start(const lexicon::Lex& lex, std::string_view keys) {
  if (keys.size() > kMaxKeys) return false;
  KoScan scan;
  ko_scan_into(lex, keys, scan);
  return scan.buf.len > 0 && scan.walked_all;
}

// The last key is a consonant and the keys before it compose into whole syllables.
bool trailing_onset(std::string_view keys) {
  if (keys.size() < 2 || keys.size() > kMaxKeys) return false;
  const auto j = hangul::key_to_jamo(static_cast<unsigned char>(keys.back()));
  if (!j || !hangul::is_consonant(*j)) return false;
  hangul::HBuf buf;
  hangul::compose_into(keys.substr(0, keys.size() - 1), buf);
  return hangul::whole_syllables(buf);
}

Pick language_pick(bool korean) { return korean ? Pick::ko() : Pick::en(); }

// The word still being typed keeps its language against small changes.
Pick stable_pick(const lexicon::Lex& lex, std::string_view keys, const DecideCtx& ctx, Pick decided,
                 float margin) {
  // Without an earlier pick the language around stands in for it.
  const bool prev_ko = ctx.prev ? ctx.prev->ends_korean() : ctx.around == Lang::Korean;
  // An earlier KoL is kept as KoL, so the first key does not jump back to its shifted reading
  // while the word grows.
  const Pick prev_lang =
      prev_ko ? (ctx.prev && ctx.prev->kind == Pick::Kind::KoL ? Pick::ko_l() : Pick::ko())
              : Pick::en();
  // Both parts are needed: two keys with margin 5.0 are strong, while six keys with 4.9 or one key
  // with any margin are not.
  const bool strong = keys.size() >= 2 && margin >= 5.0f;
  char buf[kMaxKeys];
  std::string_view low;
  const bool lowered = lower_into(keys, buf, low);
  // Moving from English to Korean amid Korean text is made easier: if no English word starts with
  // these keys, a possible Korean word start is enough even with a weak margin. Otherwise only a
  // strong decision gets through.
  if (ctx.around == Lang::Korean && !prev_ko && !decided.is_en()) {
    if (!lowered || !lex.en_has_prefix(low)) {
      if (ko_word_start(lex, keys)) return decided;
      return strong ? decided : Pick::en();
    }
  }
  // The ending language is unchanged, but the new pick is returned since its form may differ, such
  // as a split instead of plain Korean.
  if (decided.ends_korean() == prev_ko) return decided;
  if (!strong) return prev_lang;
  // From here on the decision is strong. A change to Korean is accepted at once; a change to
  // English has further tests to pass.
  if (!decided.is_en()) return decided;
  if (lowered && common_en_word(lex, low)) return decided;
  // The keys may still grow into a Korean word, so Korean is kept unless the keys already form a
  // common English word, which the line above has let through.
  if (trailing_onset(keys) || ko_word_start(lex, keys)) return prev_lang;
  return decided;
}

}  // namespace

void analyze_with_picks(std::string_view keys, const DecideCtx& ctx, std::span<const Pick> previous,
                        bool reuse, Analysis& out) {
  out.clear();
  const NoUser no_user;
  const UserView& user = ctx.user ? *ctx.user : no_user;
  const lexicon::Lex& lex = ctx.lex ? *ctx.lex : lexicon::Lex::embedded();
  const std::size_t size = keys.size();

  // Counts the letter runs up front, because the loop below must know which segment is the last
  // one.
  std::size_t words = 0;
  for (std::size_t i = 0; i < size; ++i)
    if (base::ascii::is_letter(keys[i]) && (i == 0 || !base::ascii::is_letter(keys[i - 1])))
      ++words;

  // Order of authority: the forced language, then the fixed one, then the user's own words. If any
  // of them answers, the chat and code checks are skipped.
  std::optional<Lang> lang = ctx.forced;
  if (!lang) lang = ctx.fixed ? ctx.around : user_language(keys, ctx, user);
  bool chat = false;
  CodeKorean code_ko;
  if (!lang) {
    chat = chat_face(keys) || (ctx.around == Lang::Korean && korean_chat_token(lex, keys));
    // Chat is tested first and rules out code, so at most one of the two token-wide readings
    // holds.
    if (!chat) out.code = code_like(lex, keys) ? 1 : 0;
    if (out.code) code_ko = code_korean(lex, keys, ctx.complete != 0);
  }

  std::uint8_t lone = 0;
  // Set only for a single letter run that opens the token and is followed by nothing but kLoneTail
  // marks: "ok!!" gives lone_base + 1, "ok2" stays 0.
  if (words == 1 && size > 0 && base::ascii::is_letter(keys[0])) {
    std::size_t i = 0;
    while (i < size && base::ascii::is_letter(keys[i])) ++i;
    bool tail_ok = true;
    for (; i < size; ++i) tail_ok = tail_ok && in(kLoneTail, keys[i]);
    if (tail_ok) lone = static_cast<std::uint8_t>(ctx.lone_base + 1);
  }

  std::size_t seg = 0;
  bool prev_seg_ko = ctx.around == Lang::Korean;
  bool have_prev_seg = false;
  bool last_en_near_digit = false;
  bool last_unit = false;
  for (std::size_t i = 0; i < size;) {
    std::size_t j = i;
    // Copied unchanged and given no pick, so seg counts letter runs only and indexes previous and
    // out.picks alike.
    if (!base::ascii::is_letter(keys[i])) {
      while (j < size && !base::ascii::is_letter(keys[j])) ++j;
      out.text.append(keys.substr(i, j - i));
      i = j;
      continue;
    }
    while (j < size && base::ascii::is_letter(keys[j])) ++j;
    const std::string_view s = keys.substr(i, j - i);
    const bool first = i == 0;
    const bool last_seg = seg + 1 == words;
    const char before = i > 0 ? keys[i - 1] : '\0';
    const char after = j < size ? keys[j] : '\0';
    Pick pick = Pick::en();
    // Stays at 99 for picks that follow from a rule instead of a score.
    float margin = 99.0f;
    bool unit = false;
    bool decided = false;

    if (reuse && seg < previous.size()) {
      pick = previous[seg];
      // The split must fall inside the segment: with n 3 and three keys no Korean part would be
      // left, so the segment is taken as English.
      if (pick.kind == Pick::Kind::Split && pick.n >= s.size()) pick = Pick::en();
      margin = 0.0f;
    } else if (lang) {
      pick = Pick::en();
      if (lang == Lang::Korean)
        pick = first && ctx.cap_start == 2 && base::ascii::is_shift_capital(s[0]) ? Pick::ko_l()
                                                                                  : Pick::ko();
    } else if (out.code) {
      pick = Pick::en();
      // Positions in the range count from the start of the token, a split from the start of the
      // segment: a segment at 4 with a range beginning at 6 gives split(2). The end of the range
      // is not used, so the rest of the segment is rendered as Korean.
      if (const CodeKorean::Range* r = code_ko.within(i, j))
        pick = r->begin == i ? Pick::ko() : Pick::split(r->begin - i);
    } else if (lone && ctx.after_number && is_unit(s) && !(!user.is_empty() && user.force(s))) {
      // After a number a unit word stays English, unless the user has forced it to Korean.
      pick = Pick::en();
      margin = 0.0f;
      unit = true;
    } else if (chat) {
      pick = language_pick(ctx.around == Lang::Korean);
    } else if (s.size() > kMaxKeys) {
      // Too long to score. An earlier pick for this segment is used even without reuse, then
      // ctx.prev for the last segment, then the language before it.
      if (seg < previous.size())
        pick = previous[seg];
      else if (last_seg && ctx.prev)
        pick = *ctx.prev;
      else
        pick = language_pick(have_prev_seg ? prev_seg_ko : ctx.around == Lang::Korean);
    } else {
      bool rest_chat = true;
      for (std::size_t k = j; k < size && rest_chat; ++k) rest_chat = in(kLoneTail, keys[k]);
      // Position 2 marks a last segment right after a sentence mark that follows Korean. In
      // "aa.bb~", with "aa" picked as Korean, "bb" gets 2; without that it would get lone, which
      // is 0 for two runs.
      const bool sentence_mark = before == '!' || before == '.' || before == '?';
      const std::uint8_t position =
          last_seg && have_prev_seg && prev_seg_ko && sentence_mark && rest_chat ? 2 : lone;
      // Any key after the segment finishes it, even in an unfinished token, so only a run at the
      // very end can reach stable_pick.
      const bool complete = j < size || ctx.complete;
      const SegCtx sc{
          .lex = &lex,
          .pairs = ctx.pairs,
          .lean = ctx.lean,
          .initial_mode = first ? ctx.cap_start : std::uint8_t{0},
          .position = position,
          .lean_ko = have_prev_seg ? prev_seg_ko : ctx.around == Lang::Korean,
          .complete = complete,
          .after_digit = base::ascii::is_digit(before),
          .suffix_reading = have_prev_seg && !prev_seg_ko && in(")]}\"'", before),
          .before_digit = base::ascii::is_digit(after),
          .single_key_mode = std::uint8_t{after == '2'},
      };
      const SegResult r = decide_segment(s, sc, user);
      pick = r.pick;
      margin = r.margin;
      decided = true;
      if (!complete) pick = stable_pick(lex, s, ctx, pick, margin);
    }

    render_seg_into(s, pick, out.text);
    out.picks.push_back(pick);
    out.margins.push_back(margin);
    have_prev_seg = true;
    prev_seg_ko = pick.ends_korean();
    // Counts scored English only; a segment that is English because of a set language, code or
    // chat does not qualify.
    last_en_near_digit =
        decided && pick.is_en() && (base::ascii::is_digit(before) || base::ascii::is_digit(after));
    last_unit = unit;
    ++seg;
    i = j;
  }

  if (out.picks.empty()) {
    const bool around_ko = ctx.around == Lang::Korean;
    // Without letters there is no pick to go by, so the result follows Hangul in the text or the
    // language around.
    out.korean = (size > 0 && hangul::has_hangul(out.text)) || around_ko ? 1 : 0;
  } else {
    const bool ko_end = out.picks.back().ends_korean();
    // In Korean surroundings, English touching a digit or a unit after a number does not switch
    // the language: a scored "km" in "3km" still leaves korean at 1.
    out.korean =
        ko_end || (ctx.around == Lang::Korean && (last_en_near_digit || last_unit)) ? 1 : 0;
  }
}

// Passes no earlier picks, so for an over-long last segment ctx.prev is the only memory of the
// previous analysis.
void analyze_into(std::string_view keys, const DecideCtx& ctx, Analysis& out) {
  analyze_with_picks(keys, ctx, {}, false, out);
}

Analysis analyze(std::string_view keys, const DecideCtx& ctx) {
  Analysis out;
  analyze_into(keys, ctx, out);
  return out;
}

std::string convert_token(const lexicon::Lex& lex, std::string_view keys, Lang around,
                          const UserView& user) {
  DecideCtx ctx;
  ctx.lex = &lex;
  ctx.user = &user;
  ctx.around = around;
  // Marks the token as finished, which keeps stable_pick out: the result depends on the keys and
  // context, not on typing history.
  ctx.complete = 1;
  Analysis out;
  analyze_into(keys, ctx, out);
  return std::move(out.text);
}

namespace {

// An optional cost as Some(7.5), Some(11.0) or None.
void append_optional(std::string& out, std::optional<float> v) {
  if (!v) {
    out += "None";
    return;
  }
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, *v);
  std::string_view num(buf, static_cast<std::size_t>(r.ptr - buf));
  out += "Some(";
  out += num;
  // Whole numbers come out of to_chars without a point, so 11 becomes "11.0". The "n" in the
  // search keeps inf and nan from getting a ".0".
  if (num.find_first_of(".eEn") == std::string_view::npos) out += ".0";
  out += ")";
}

void append_fixed(std::string& out, const char* label, float v) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%s%.2f", label, static_cast<double>(v));
  out += buf;
}

}  // namespace

// Shows the raw decision: the keys are not cut into runs, no user words apply and no stabilising
// takes place.
std::string explain(const lexicon::Lex& lex, std::string_view keys, Lang around) {
  const NoUser none;
  const SegCtx ctx{.lex = &lex, .lean_ko = around == Lang::Korean, .complete = true};
  const SegResult r = decide_segment(keys, ctx, none);
  std::string out(keys);
  append_fixed(out, " en=", r.en);
  append_fixed(out, " ko=", r.ko);
  out += " pick=";
  out += r.pick.debug();
  append_fixed(out, " margin=", r.margin);
  out += " ko_text=";
  out += hangul::compose(keys).text;
  out += " en_dict=";
  append_optional(out, en_word_cost(lex, keys));
  out += " ko_dict=";
  std::optional<float> ko_dict;
  // Keys longer than kMaxKeys are not scanned and print None, just like keys without a dictionary
  // entry.
  if (keys.size() <= kMaxKeys) {
    KoScan scan;
    ko_scan_into(lex, keys, scan);
    if (scan.found) ko_dict = scan.lex_cost;
  }
  append_optional(out, ko_dict);
  return out;
}

}  // namespace drovanel_core::decide
