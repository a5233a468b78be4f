#include "engine/key_session.h"
#include "engine/learning_store.h"
#include "engine/lexicon_set.h"
#include "engine/stats.h"
#include "engine/usage_stats.h"

#include <algorithm>

#include "decide/cost.h"
#include "decide/tables.h"
#include "decide/tokens.h"
#include "drovanel/base/ascii.h"
#include "drovanel/base/json.h"
#include "drovanel/base/utf8.h"
#include "hangul/hangul.h"
#include "lexicon/lexicon.h"
#include "lexicon/pairs.h"

namespace drovanel_core::engine {

bool is_closing_mark(std::uint32_t c) {
  switch (c) {
    case '!':
    case '"':
    case '\'':
    case ')':
    case ',':
    case '.':
    case ';':
    case '?':
    case 0x2019: return true;
    default: return false;
  }
}
namespace {

constexpr std::size_t kKeysCap = 64;
constexpr std::size_t kTextCap = 192;
constexpr std::size_t kPicksCap = 16;
constexpr std::size_t kSeparatorCap = 8;
constexpr std::size_t kPoolCap = 10;

bool is_boundary(std::uint32_t c) {
  return c == '\t' || c == '\n' || c == ' ' || is_closing_mark(c);
}

bool only_boundaries(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    std::size_t len;
    if (!is_boundary(base::utf8::decode(s, i, len))) return false;
    i += len;
  }
  return true;
}

bool is_jamo_key(std::uint32_t c) { return c >= 0x3131 && c <= 0x318E; }

bool is_letter(char c) { return base::ascii::is_letter(static_cast<unsigned char>(c)); }

decide::Pick language_pick(decide::Pick p) {
  return p.ends_korean() ? decide::Pick::ko() : decide::Pick::en();
}

// Keys rendered run by run: the first letter run with first when the keys
// start with a letter, every other one in first's language; other keys as
// typed.
void render_tail(std::string_view keys, decide::Pick first, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < keys.size();) {
    std::size_t j = i;
    const bool letters = is_letter(keys[i]);
    while (j < keys.size() && is_letter(keys[j]) == letters) ++j;
    if (letters) {
      decide::render_seg_into(keys.substr(i, j - i), i == 0 ? first : language_pick(first), out);
    } else {
      out.append(keys, i, j - i);
    }
    i = j;
  }
}

bool jamo_is(char key, bool (*test)(char32_t)) {
  const auto j = hangul::key_to_jamo(static_cast<unsigned char>(key));
  return j && test(*j);
}

// A cut at k leaves the rendering of the keys before it alone whatever
// follows: a run boundary, any key of an English run, or a consonant that
// starts a syllable (a vowel follows it) in a Korean run.
bool stable_cut(std::string_view keys, std::size_t from, decide::Pick first, std::size_t k) {
  if (!is_letter(keys[k]) || !is_letter(keys[k - 1])) return true;
  const bool in_first = std::all_of(keys.begin() + static_cast<std::ptrdiff_t>(from),
                                    keys.begin() + static_cast<std::ptrdiff_t>(k), is_letter);
  const decide::Pick p = in_first ? first : language_pick(first);
  if (p.is_en()) return true;
  if (in_first && k <= from + p.n) return false;
  return k + 1 < keys.size() && jamo_is(keys[k], hangul::is_consonant) &&
         jamo_is(keys[k + 1], hangul::is_vowel);
}

// Keys after a cut that a new key may still change (the Shift-rollover
// repair reaches two keys back).
constexpr std::size_t kFrozenKeep = 8;
// The tail moves on when it grows past this many keys.
constexpr std::size_t kFrozenTail = 32;

// Count of maximal runs of ASCII letters.
std::size_t letter_runs(std::string_view keys) {
  std::size_t runs = 0;
  bool in = false;
  for (const char c : keys) {
    const bool l = is_letter(c);
    if (l && !in) ++runs;
    in = l;
  }
  return runs;
}

void pop_char(std::string& s) {
  if (!s.empty()) s.resize(base::utf8::last_start(s));
}

// Splits a compound final into its two consonants.
std::optional<std::pair<char32_t, char32_t>> split_final(char32_t final_jamo) {
  for (char32_t a = 0x3131; a <= 0x314E; ++a) {
    for (char32_t b = 0x3131; b <= 0x314E; ++b) {
      if (hangul::combine_jong(a, b) == final_jamo) return std::make_pair(a, b);
    }
  }
  return std::nullopt;
}

}  // namespace

// --- Tok, Done, History ---------------------------------------------------

Tok::Tok() {
  keys.reserve(kKeysCap);
  shown.reserve(kTextCap);
  picks.reserve(kPicksCap);
}

void Tok::clear() {
  frozen.reset();
  keys.clear();
  shown.clear();
  picks.clear();
  remembered.reset();
  margin = 0.0f;
  static_cast<WordMarks&>(*this) = WordMarks{};
  toggled = 0;
  forced_lang.reset();
  start_lang.reset();
}

bool Tok::same_letters() const {
  return remembered && word_body(keys) == word_body(remembered->keys);
}

Done Done::fresh() {
  Done d;
  d.keys.reserve(kKeysCap);
  d.text.reserve(kTextCap);
  d.separator.reserve(kSeparatorCap);
  return d;
}

void History::push_back(Done&& d) {
  slots_[(first_ + count_) % kSlots] = std::move(d);
  ++count_;
}

Done History::pop_back() {
  --count_;
  return std::move(slots_[(first_ + count_) % kSlots]);
}

Done History::pop_front() {
  Done d = std::move(slots_[first_]);
  first_ = (first_ + 1) % kSlots;
  --count_;
  return d;
}

// --- Construction ----------------------------------------------------------

KeySession::KeySession(const LexiconSet& lexicons, LearningStore& learning, UsageStats& usage)
    : lexicons_(lexicons), learning_(learning), usage_(usage) {
  pool.reserve(kPoolCap);
  for (std::size_t i = 0; i < kPoolCap; ++i) pool.push_back(Done::fresh());
  analysis.text.reserve(kTextCap);
  analysis.picks.reserve(kPicksCap);
  analysis.margins.reserve(kPicksCap);
  scratch.text.reserve(kTextCap);
  scratch.picks.reserve(kPicksCap);
  scratch.margins.reserve(kPicksCap);
  edit_buf.reserve(kTextCap);
  target_buf.reserve(kTextCap);
  out.text.reserve(kTextCap);
}

void KeySession::store_dict(bool force) { learning_.store(force); }

void KeySession::bump_stats() {
  if (usage_.bump() && learning_.dirty()) learning_.store(false);
}

KeySession::Word KeySession::preview_word() const {
  if (!tok.empty()) return {tok.keys, tok.shown, word_lang()};
  if (history.empty()) return {{}, {}, word_lang()};
  return {history.back().keys, history.back().text, word_lang()};
}

// --- Predicates ---------------------------------------------------------------

bool KeySession::at_sentence_start() const {
  if (history.empty()) return sentence_start != 0;
  const Done& last = history.back();
  if (last.separator.find_first_of("\n!.?") != std::string::npos) return true;
  return ends_sentence(last.keys);
}

bool KeySession::chat_start() const {
  if (history.empty()) return sentence_start || after_emoji;
  if (at_sentence_start()) return true;
  const Done& last = history.back();
  if (!last.korean() || last.text.empty()) return false;
  for (std::size_t i = 0; i < last.text.size();) {
    std::size_t len;
    if (!hangul::is_compat_jamo(base::utf8::decode(last.text, i, len))) return false;
    i += len;
  }
  return true;
}

bool KeySession::follows_number() const {
  if (history.empty()) return after_number != 0;
  const Done& last = history.back();
  const std::string_view k = last.keys;
  if (last.separator != " " || k.empty() || !base::ascii::is_digit(k.front()) ||
      !base::ascii::is_digit(k.back()))
    return false;
  return std::all_of(k.begin(), k.end(),
                     [](char c) { return base::ascii::is_digit(c) || c == ',' || c == '.'; });
}

bool KeySession::clearly_en(std::string_view keys, bool sentence_start_) const {
  const auto first = std::find_if(keys.begin(), keys.end(), base::ascii::is_alnum);
  if (first == keys.end()) return false;
  const auto last = std::find_if(keys.rbegin(), keys.rend(), base::ascii::is_alnum).base();
  const std::string_view w(&*first, static_cast<std::size_t>(last - first));
  if (std::any_of(w.begin(), w.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
    return false;
  if (decide::code_like(lexicons_.lex(), w) || learning_.dict().keep(w) ||
      learning_.dict().learned(w))
    return true;
  if (!std::all_of(w.begin(), w.end(), base::ascii::is_letter)) return false;
  for (std::size_t i = sentence_start_ ? 1 : 0; i < w.size(); ++i) {
    if (base::ascii::is_upper(w[i]) && !base::ascii::is_shift_capital(w[i])) return true;
  }
  if (w.size() == 1) return false;
  if (std::all_of(w.begin(), w.end(), base::ascii::is_upper)) return true;
  if (w.size() > 64) return false;
  char buf[64];
  for (std::size_t i = 0; i < w.size(); ++i) buf[i] = base::ascii::to_lower(w[i]);
  const auto c = lexicons_.lex().en_dict(std::string_view(buf, w.size()));
  return c && *c <= 8.0f;
}

void fix_shift_rollover(std::string& keys, bool at_end, const lexicon::Lex& lex) {
  if (keys.size() < (at_end ? 2u : 3u)) return;
  const std::size_t cand = at_end ? keys.size() - 1 : keys.size() - 2;
  if (cand >= 2 && base::ascii::is_upper(keys[cand - 2])) return;
  if (std::string_view("EQRTW").find(keys[cand - 1]) == std::string_view::npos) return;
  if (std::string_view("BHIJKLMNUY").find(keys[cand]) == std::string_view::npos) return;
  if (!at_end && cand == 1) {
    const char three[3] = {base::ascii::to_lower(keys[0]), base::ascii::to_lower(keys[1]),
                           base::ascii::to_lower(keys[2])};
    if (lex.en_has_prefix(std::string_view(three, 3))) return;
  }
  keys[cand] = base::ascii::to_lower(keys[cand]);
}

bool korean_goes_on(const lexicon::Lex& lex, std::string_view text) {
  if (text.empty()) return false;
  const std::size_t last_at = base::utf8::last_start(text);
  const char32_t last = base::utf8::last(text);
  if (hangul::is_syllable(last) && lex.ko_has_prefix(text)) return true;

  std::string head(text.substr(0, last_at));
  char32_t moved;
  if (hangul::is_syllable(last)) {
    const hangul::Parts p = hangul::decompose(last);
    if (p.final_jamo == hangul::kEmpty) return false;
    char32_t kept = hangul::kEmpty;
    moved = p.final_jamo;
    if (const auto pair = split_final(p.final_jamo)) {
      kept = pair->first;
      moved = pair->second;
    }
    base::utf8::append(head, hangul::syllable(p.initial, p.medial, kept));
  } else {
    moved = last;
  }
  if (!hangul::cho_idx(moved) || !lex.ko_has_prefix(head)) return false;
  const std::size_t at = head.size();
  for (char32_t v = 0x314F; v <= 0x3163; ++v) {
    for (std::uint32_t f = 0; f < 28; ++f) {
      char32_t final_jamo = hangul::kEmpty;
      if (f > 0) {
        // The compatibility jamo whose final index is f.
        final_jamo = 0;
        for (char32_t c = 0x3131; c <= 0x314E && !final_jamo; ++c) {
          if (hangul::jong_idx(c) == f) final_jamo = c;
        }
        if (!final_jamo) continue;
      }
      head.resize(at);
      base::utf8::append(head, hangul::syllable(moved, v, final_jamo));
      if (lex.ko_has_prefix(head)) return true;
    }
  }
  return false;
}

// --- Analysis and edit ----------------------------------------------------

decide::DecideCtx KeySession::tok_ctx(bool closing) const {
  decide::DecideCtx ctx;
  ctx.lex = &lexicons_.lex();
  ctx.pairs = &lexicons_.pairs();
  ctx.user = &learning_.dict();
  ctx.around = tok.same_letters() ? tok.remembered->lang : word_lang();
  ctx.complete = closing;
  ctx.fixed = tok.no_auto;
  ctx.lone_base = tok.chat;
  ctx.after_number = tok.after_number;
  ctx.forced = tok.forced_lang;
  ctx.cap_start = tok.sentence;
  return ctx;
}

void KeySession::analyze_tok(bool closing, bool keep_picks) {
  decide::DecideCtx ctx = tok_ctx(closing);
  if (!tok.picks.empty() && tok.picks.size() == letter_runs(tok.keys)) ctx.prev = tok.picks.back();
  decide::analyze_with_picks(tok.keys, ctx, tok.picks, keep_picks && !closing, analysis);
}

void KeySession::apply(std::uint8_t pass, std::uint8_t flags) {
  tok.frozen.reset();
  const std::uint32_t back = diff_into(tok.shown, analysis.text, edit_buf);
  tok.shown.swap(analysis.text);
  tok.picks.swap(analysis.picks);
  tok.margin = 99.0f;
  for (const float m : analysis.margins) tok.margin = std::min(tok.margin, m);
  out.text.swap(edit_buf);
  out.back = back;
  out.pass = pass;
  out.korean = tok.empty() || tok.picks.empty() ? code(lang) : (tok.picks.back().is_en() ? 0 : 1);
  out.composing = composing();
  out.flags = flags;
}

bool KeySession::composing() const {
  if (tok.keys.empty() || !is_letter(tok.keys.back())) return false;
  if (tok.picks.empty() || tok.picks.back().is_en() || tok.shown.empty()) return false;
  const char32_t c = base::utf8::last(tok.shown);
  return is_jamo_key(c) || hangul::is_syllable(c);
}

const Edit& KeySession::answer(std::uint32_t back, std::uint8_t pass) {
  out.text.clear();
  out.back = back;
  out.pass = pass;
  out.korean = code(lang);
  out.composing = 0;
  out.flags = 0;
  return out;
}

const Edit& KeySession::pass_answer() { return answer(0, 1); }

// --- Recycling and reset ----------------------------------------------------

Done KeySession::take_done() {
  if (pool.empty()) return Done::fresh();
  Done d = std::move(pool.back());
  pool.pop_back();
  return d;
}

void KeySession::recycle(Done&& d) {
  if (pool.size() <= 9) pool.push_back(std::move(d));
}

void KeySession::set_language(Lang l) {
  lang = l;
  open_toggled = 0;
}

void KeySession::reset() {
  settled = settled_korean = 0;
  after_space = 0;
  toggle_mark = 0;
  backspace_mark.reset();
  tok.clear();
  while (!history.empty()) recycle(history.pop_back());
  open_toggled = 0;
  sentence_start = 1;
  after_emoji = 0;
  after_number = 0;
}

void KeySession::reopen_last() {
  if (history.empty()) return;
  Done d = history.pop_back();
  tok.clear();
  tok.keys.swap(d.keys);
  tok.shown.swap(d.text);
  tok.picks.insert(tok.picks.end(), d.picks.begin(), d.picks.end());
  tok.margin = d.margin;
  tok.start_lang = d.start_lang;
  static_cast<WordMarks&>(tok) = d;
  if (d.manual) tok.forced_lang = d.lang;
  tok.remembered = Remembered{tok.keys, d.segments == 0 ? d.start_lang : d.lang};
  recycle(std::move(d));
  analyze_tok(false, true);
}

// --- The key path -------------------------------------------------------------

const Edit& KeySession::key_ref(std::uint32_t c, std::uint32_t flags) {
  open_toggled = 0;
  const std::optional<std::size_t> mark = backspace_mark;
  const bool was_after_space = after_space, was_settled = settled,
             was_settled_korean = settled_korean;
  backspace_mark.reset();
  after_space = toggle_mark = settled = settled_korean = 0;
  if (flags & kKeyAutoShift) host_caps = 1;

  if ((flags & kKeySecure) || c == 0) {
    reset();
    return pass_answer();
  }
  if (!base::utf8::is_scalar(c)) return pass_answer();
  if (flags & kKeyNoLearn) {
    tok.no_learn = 1;
    if (!history.empty()) history.back().no_learn = 1;
  }
  if (c == kBackspace) return backspace(mark);
  if ((flags & kKeyNoAuto) && !tok.empty()) tok.no_auto = 1;
  if (is_boundary(c)) return boundary(c, was_settled, was_settled_korean, was_after_space);
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
    reset();
    return pass_answer();
  }
  if (was_settled && tok.empty() && base::ascii::is_letter(c) && !history.empty() &&
      history.back().separator.empty()) {
    reopen_last();
  }
  if (tok.empty()) {
    std::uint8_t sentence;
    if (!(flags & (kKeyAutoShift | kKeyCapsLock)))
      sentence = !host_caps && lang == Lang::English && at_sentence_start() ? 1 : 0;
    else
      sentence = (flags & kKeyCapsLock) ? 0 : 2;
    const bool chat = chat_start(), number = follows_number();
    tok.clear();
    tok.chat = chat;
    tok.after_number = number;
    tok.start_lang = lang;
    tok.no_auto = (flags & kKeyNoAuto) ? 1 : 0;
    tok.no_learn = (flags & kKeyNoLearn) ? 1 : 0;
    tok.sentence = sentence;
  }
  if ((flags & kKeyCapsLock) && base::ascii::is_letter(c) && !tok.forced_lang)
    tok.forced_lang = Lang::English;
  const bool hangul_key = is_jamo_key(c) || hangul::is_syllable(c);
  if (c >= 0x80 && !hangul_key) {
    reset();
    sentence_start = 0;
    after_emoji = emoji_part(c);
    return pass_answer();
  }
  tok.toggled = 0;
  const std::size_t keys_before = tok.keys.size();
  const bool frozen = keys_before > decide::kMaxKeys && frozen_tail();
  if (hangul_key) {
    hangul::push_hangul_keys(c, tok.keys);
  } else {
    tok.keys.push_back(static_cast<char>(c));
    if (base::ascii::is_lower(c) && tok.forced_lang != Lang::English &&
        !(tok.no_auto && tok.start_lang == Lang::English)) {
      fix_shift_rollover(tok.keys, false, lexicons_.lex());
    }
  }
  std::size_t n;
  if (frozen) {
    n = apply_frozen(keys_before);
  } else {
    analyze_tok(false, false);
    apply(0, 0);
    n = nchars(tok.shown);
  }
  backspace_mark = n == 0 ? 0 : n - 1;
  return out;
}

bool KeySession::frozen_tail() {
  std::optional<Frozen>& f = tok.frozen;
  const std::string_view keys = tok.keys;
  if (f && (f->keys_size != keys.size() || f->shown_size != tok.shown.size())) f.reset();
  if (!f) {
    // The tail starts at the last run, letters or not.
    if (tok.picks.empty() || tok.picks.size() != letter_runs(keys)) return false;
    std::size_t at = keys.size();
    const bool letters = is_letter(keys.back());
    while (at > 0 && is_letter(keys[at - 1]) == letters) --at;
    render_tail(keys.substr(at), tok.picks.back(), target_buf);
    if (!std::string_view(tok.shown).ends_with(target_buf)) return false;
    const std::size_t shown_at = tok.shown.size() - target_buf.size();
    f = Frozen{at,
               shown_at,
               nchars(std::string_view(tok.shown).substr(0, shown_at)),
               tok.picks.back(),
               keys.size(),
               tok.shown.size()};
  }
  render_tail(keys.substr(f->keys_at), f->pick, target_buf);
  if (std::string_view(tok.shown).substr(f->shown_at) != target_buf) {
    f.reset();
    return false;
  }
  return true;
}

std::size_t KeySession::apply_frozen(std::size_t keys_before) {
  Frozen& f = *tok.frozen;
  const std::string_view keys = tok.keys;
  // A letter after other keys begins a segment in the word's language.
  if (is_letter(keys[keys_before]) && !is_letter(keys[keys_before - 1]))
    tok.picks.push_back(language_pick(tok.picks.back()));
  std::string& tail = analysis.text;
  render_tail(keys.substr(f.keys_at), f.pick, tail);
  out.back = diff_into(target_buf, tail, out.text);
  tok.shown.resize(f.shown_at);
  tok.shown += tail;
  std::size_t tail_chars = nchars(tail);
  if (keys.size() - f.keys_at > kFrozenTail) {
    for (std::size_t k = keys.size() - kFrozenKeep; k > f.keys_at; --k) {
      if (!stable_cut(keys, f.keys_at, f.pick, k)) continue;
      // Past the cut every run renders in the word's language.
      const decide::Pick first = language_pick(f.pick);
      render_tail(keys.substr(f.keys_at, k - f.keys_at), f.pick, edit_buf);
      render_tail(keys.substr(k), first, target_buf);
      const std::string_view t = tail;
      if (!t.starts_with(edit_buf) || t.substr(edit_buf.size()) != target_buf) break;
      const std::size_t head_chars = nchars(edit_buf);
      f.chars_before += head_chars;
      tail_chars -= head_chars;
      f.shown_at += edit_buf.size();
      f.keys_at = k;
      f.pick = first;
      break;
    }
  }
  f.keys_size = keys.size();
  f.shown_size = tok.shown.size();
  out.pass = 0;
  out.korean = tok.picks.back().is_en() ? 0 : 1;
  out.composing = composing();
  out.flags = 0;
  return f.chars_before + tail_chars;
}

const Edit& KeySession::boundary(std::uint32_t c, bool was_settled, bool was_settled_korean,
                                 bool was_after_space) {
  if (was_settled && was_settled_korean && tok.empty() && !history.empty() &&
      history.back().separator.empty()) {
    reopen_last();
  }
  if (tok.empty()) {
    if (history.empty()) return pass_answer();
    Done& last = history.back();
    if (only_boundaries(last.separator) && nchars(last.separator) < 4) {
      base::utf8::append(last.separator, static_cast<char32_t>(c));
      after_space = was_after_space;
      return pass_answer();
    }
    const bool start = c == '\n' || c == '!' || c == '.' || c == '?' || at_sentence_start();
    reset();
    sentence_start = start;
    return pass_answer();
  }
  if (c == ' ' || c == '\t' || c == '\n') {
    const char sep = static_cast<char>(c);
    commit(std::string_view(&sep, 1), true);
    after_space = 1;
    return out;
  }
  if (tok.toggled) {
    base::utf8::append(tok.keys, static_cast<char32_t>(c));
    base::utf8::append(tok.shown, static_cast<char32_t>(c));
    return pass_answer();
  }
  if (word_lang() == Lang::Korean && tok.forced_lang != Lang::English)
    fix_shift_rollover(tok.keys, true, lexicons_.lex());
  analyze_tok(true, false);
  apply(1, 0);
  base::utf8::append(tok.keys, static_cast<char32_t>(c));
  base::utf8::append(tok.shown, static_cast<char32_t>(c));
  return out;
}

const Edit& KeySession::backspace(std::optional<std::size_t> mark) {
  while (tok.empty()) {
    if (history.empty()) return pass_answer();
    std::string& sep = history.back().separator;
    const std::size_t n = nchars(sep);
    if (n == 1) {
      reopen_last();
      return pass_answer();
    }
    if (n >= 2) {
      pop_char(sep);
      return pass_answer();
    }
    reopen_last();
  }

  const std::size_t n = nchars(tok.shown);
  if (mark && n >= 1 && *mark == n - 1) {
    // The word is unchanged since its last key: take back one key.
    char32_t before_last = 0;
    if (n >= 2)
      before_last = base::utf8::last(
          std::string_view(tok.shown).substr(0, base::utf8::last_start(tok.shown)));
    pop_char(tok.keys);
    if (tok.keys.empty()) {
      tok.clear();
      return answer(static_cast<std::uint32_t>(n), 0);
    }
    analyze_tok(false, false);
    apply(0, 0);
    const std::size_t m = nchars(tok.shown);
    if (m > n - 1 || (n >= 2 && m == n - 1 && base::utf8::last(tok.shown) != before_last))
      backspace_mark = m - 1;
    return out;
  }

  // The word changed since its last key: take back one shown character.
  if (n < 2) {
    tok.clear();
    return answer(static_cast<std::uint32_t>(n), 0);
  }
  target_buf.assign(tok.shown, 0, base::utf8::last_start(tok.shown));
  while (!tok.keys.empty()) {
    pop_char(tok.keys);
    if (tok.keys.empty()) break;
    analyze_tok(false, false);
    if (nchars(analysis.text) < n) break;
  }
  if (tok.keys.empty()) {
    tok.clear();
    return answer(static_cast<std::uint32_t>(n), 0);
  }
  bool target_hangul = false;
  for (std::size_t i = 0; i < target_buf.size();) {
    std::size_t len;
    if (hangul::is_hangul_char(base::utf8::decode(target_buf, i, len))) target_hangul = true;
    i += len;
  }
  if (analysis.text != target_buf && target_hangul) {
    tok.keys.clear();
    for (std::size_t i = 0; i < target_buf.size();) {
      std::size_t len;
      const char32_t ch = base::utf8::decode(target_buf, i, len);
      if (hangul::is_hangul_char(ch))
        hangul::push_hangul_keys(ch, tok.keys);
      else
        tok.keys.append(target_buf, i, len);
      i += len;
    }
    analyze_tok(false, false);
  }
  apply(0, 0);
  return out;
}

// --- Settle ----------------------------------------------------------------------

const Edit& KeySession::settle_ref() {
  if (tok.empty()) return answer(0, 0);
  bool goes_on = false;
  if (!tok.toggled && !tok.forced_lang && !tok.no_auto && word_lang() == Lang::Korean) {
    fix_shift_rollover(tok.keys, true, lexicons_.lex());
    analyze_tok(true, false);
    const bool all_en = std::all_of(analysis.picks.begin(), analysis.picks.end(),
                                    [](decide::Pick p) { return p.is_en(); });
    if (!analysis.code && !analysis.picks.empty() && all_en) {
      decide::DecideCtx ctx;
      ctx.lex = &lexicons_.lex();
      ctx.pairs = &lexicons_.pairs();
      ctx.user = &learning_.dict();
      ctx.around = Lang::Korean;
      ctx.complete = 1;
      ctx.fixed = tok.no_auto;
      ctx.lone_base = tok.chat;
      ctx.after_number = tok.after_number;
      ctx.forced = Lang::Korean;
      ctx.cap_start = tok.sentence;
      decide::analyze_with_picks(tok.keys, ctx, {}, false, scratch);
      const std::string_view ko = scratch.text;
      const std::string_view before = ko.substr(0, ko.empty() ? 0 : base::utf8::last_start(ko));
      const char32_t last = base::utf8::last(ko);
      const bool closed_syllable = hangul::is_syllable(last) &&
                                   hangul::decompose(last).final_jamo != hangul::kEmpty &&
                                   whole_syllables(ko);
      const bool open_consonant =
          hangul::is_consonant(last) && (before.empty() || whole_syllables(before));
      goes_on = (closed_syllable || open_consonant) && !clearly_en(tok.keys, tok.sentence != 0) &&
                korean_goes_on(lexicons_.lex(), ko);
    }
  }
  if (goes_on) tok.forced_lang = Lang::Korean;
  commit(std::string_view(), false);
  if (goes_on) {
    history.back().manual = 0;
    settled_korean = 1;
  }
  settled = 1;
  return out;
}

}  // namespace drovanel_core::engine
