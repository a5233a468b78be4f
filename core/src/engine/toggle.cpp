// Language toggle and undo: the language key re-renders the open word or the
// word just finished in the other language, or only switches the language;
// undo takes back the last automatic conversion. Both teach the user
// dictionary through count_undo.
#include <algorithm>
#include <limits>

#include "decide/cost.h"
#include "decide/segment.h"
#include "decide/tokens.h"
#include "drovanel/base/ascii.h"
#include "engine/convert.h"
#include "engine/key_session.h"
#include "engine/learning_store.h"
#include "engine/lexicon_set.h"
#include "engine/stats.h"
#include "engine/usage_stats.h"
#include "hangul/hangul.h"
#include "lexicon/lexicon.h"

namespace drovanel_core::engine {
namespace {

constexpr std::size_t kMaxCounted = 256;
constexpr std::size_t kMaxCountedKeys = 64;

// The keys from their first to their last ASCII letter or digit.
std::string_view alnum_span(std::string_view keys) {
  const auto first = std::find_if(keys.begin(), keys.end(), base::ascii::is_alnum);
  if (first == keys.end()) return {};
  const auto last = std::find_if(keys.rbegin(), keys.rend(), base::ascii::is_alnum).base();
  return {&*first, static_cast<std::size_t>(last - first)};
}

// The keys without trailing ! " ' ) , . ; ? and U+2019.
std::string_view strip_closing(std::string_view k) {
  for (;;) {
    if (k.ends_with("\u2019")) {
      k.remove_suffix(3);
    } else if (!k.empty() &&
               std::string_view("!\"'),.;?").find(k.back()) != std::string_view::npos) {
      k.remove_suffix(1);
    } else {
      return k;
    }
  }
}

std::string lowered(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = base::ascii::to_lower(c);
  return out;
}

// keys decided with the language forced.
void decide_forced(const lexicon::Lex* lex, const dict::UserDict& user, std::string_view keys,
                   Lang language, bool complete, std::uint8_t cap, decide::Analysis& out) {
  decide::DecideCtx ctx;
  ctx.lex = lex;
  ctx.user = &user;
  ctx.around = language;
  ctx.complete = complete;
  ctx.forced = language;
  ctx.cap_start = cap;
  decide::analyze_with_picks(keys, ctx, {}, false, out);
}

// The shown reading of a word that the decision moved away from its start
// language looks right, so that the language key only switches the language.
bool looks_right(const KeySession& e, const lexicon::Lex& lex, const Done& l,
                 std::string_view start_reading) {
  if (l.start_lang == Lang::English) return clean_korean(l.text) && !e.plausible_en(l.keys);
  if (!e.plausible_en(l.keys)) return false;
  const bool shift_capitals_only = std::none_of(l.keys.begin(), l.keys.end(), [](char c) {
    return base::ascii::is_upper(c) && !base::ascii::is_shift_capital(c);
  });
  if (!shift_capitals_only || !clean_korean(start_reading)) return true;
  const auto cost = decide::en_word_cost(lex, alnum_span(l.keys));
  return cost && *cost <= 13.0f && !lex.ko_dict(start_reading);
}

// Rewrites the last finished word and its separator on screen from its text
// to text; the edit goes into out.
void rewrite_last(Edit& out, const Done& l, std::string_view text, Lang lang, std::uint8_t flags) {
  std::string old_text = l.text + l.separator;
  std::string new_text(text);
  new_text += l.separator;
  out.back = diff_into(old_text, new_text, out.text);
  out.pass = 0;
  out.korean = code(lang);
  out.composing = 0;
  out.flags = flags;
}

}  // namespace

// --- Learning from corrections ------------------------------------------------

std::uint8_t KeySession::count_undo(std::string_view keys, bool to_korean, std::uint8_t cap,
                                    bool no_compose) {
  ++usage_.counts().undos;
  bump_stats();
  std::string k(strip_closing(keys));
  if (k.empty() || k.size() > kMaxCountedKeys ||
      std::none_of(k.begin(), k.end(), base::ascii::is_letter))
    return 0;
  const bool keyish = std::all_of(k.begin(), k.end(), [](char c) {
    return base::ascii::is_alnum(c) ||
           std::string_view("!,.;?^~").find(c) != std::string_view::npos;
  });
  if (!keyish) return 0;
  if (cap == 2) k[0] = base::ascii::to_lower(k[0]);
  // An explicit choice of the user is not counted.
  if (learning_.dict().keep_set.contains(k) || learning_.dict().force_set.contains(k)) return 0;

  const bool removed =
      (to_korean ? learning_.dict().auto_keep : learning_.dict().auto_force).erase(k) > 0;
  std::string composed;
  if (!no_compose) {
    hangul::Composed c = hangul::compose(k);
    if (!c.open && !c.text.empty()) {
      if (removed) store_dict(false);
      return 0;
    }
    composed = std::move(c.text);
  }
  // An English word made Korean is learned on its second correction.
  if (to_korean && !no_compose && !removed && decide::en_word_cost(lexicons_.lex(), k) &&
      !lexicons_.lex().ko_dict(composed)) {
    auto it = learning_.dict().undo_counts.find(k);
    if (it == learning_.dict().undo_counts.end()) {
      if (learning_.dict().undo_counts.size() >= kMaxCounted)
        learning_.dict().undo_counts.erase(learning_.dict().undo_counts.begin());
      it = learning_.dict().undo_counts.emplace(k, 0).first;
    }
    const std::uint32_t before = it->second;
    if (it->second < std::numeric_limits<std::uint32_t>::max()) ++it->second;
    if (before == 0) {
      store_dict(false);
      return 0;
    }
  }
  learning_.dict().undo_counts.erase(k);
  if (removed) {
    store_dict(false);
    return 0;
  }
  if (!(to_korean ? learning_.dict().auto_force : learning_.dict().auto_keep).insert(k).second) {
    store_dict(false);
    return 0;
  }
  ++usage_.counts().learned;
  store_dict(false);
  return kLearned;
}

bool KeySession::plausible_en(std::string_view keys) const {
  const std::string_view span = alnum_span(keys);
  if (span.empty() || std::any_of(span.begin(), span.end(),
                                  [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
    return false;
  if (decide::code_like(lexicons_.lex(), keys) || learning_.dict().keep(span) ||
      learning_.dict().learned(span))
    return true;
  if (!std::all_of(span.begin(), span.end(), base::ascii::is_letter)) return false;
  const std::string low = lowered(span);
  if (lexicons_.lex().en_dict(low) || decide::english_compound(lexicons_.lex(), low)) return true;
  if (span.size() == 1) return false;
  return std::all_of(span.begin(), span.end(), base::ascii::is_upper);
}

// --- Undo --------------------------------------------------------------------------

Edit KeySession::undo() {
  const auto unchanged = [this] {
    answer(0, 0);
    out.composing = composing();
    return out;
  };
  if (!tok.empty()) {
    if (tok.forced_lang || tok.no_auto || tok.toggled) return unchanged();
    const Lang shown_lang = tok.picks.empty() ? lang : lang_of(!tok.picks.back().is_en());
    const Lang target = other(shown_lang);
    decide_forced(&lexicons_.lex(), learning_.dict(), tok.keys, target, false, tok.sentence,
                  scratch);
    if (scratch.text == tok.shown) return unchanged();
    const std::uint8_t flags = count_undo(tok.keys, target == Lang::Korean, tok.sentence, true);
    lang = target;
    tok.forced_lang = target;
    backspace_mark.reset();
    analyze_tok(false, false);
    apply(0, flags);
    out.korean = code(target);
    out.composing = 0;
    return out;
  }
  if (history.empty()) return unchanged();
  Done& l = history.back();
  // Only a word the decision moved away from its start language, and only once.
  if (l.manual || l.lang == l.start_lang) return unchanged();
  const Lang target = other(l.lang);
  decide_forced(&lexicons_.lex(), learning_.dict(), l.keys, target, true, l.sentence, scratch);
  if (scratch.text == l.text) return unchanged();
  const std::string fresh = scratch.text;
  const std::uint8_t flags = count_undo(l.keys, target == Lang::Korean, l.sentence, true);
  lang = target;
  rewrite_last(out, l, fresh, target, flags);
  l.text = fresh;
  l.lang = target;
  l.manual = 1;
  return out;
}

// --- The language key --------------------------------------------------------------

const Edit& KeySession::toggle_open_word() {
  const auto finish = [this](Lang new_lang) -> const Edit& {
    commit(std::string_view(), false);
    lang = new_lang;
    open_toggled = 1;
    out.korean = code(new_lang);
    out.composing = 0;
    return out;
  };
  // A second press commits the word as it stands and switches back.
  if (tok.toggled) return finish(other(lang));

  const Lang w = word_lang();
  decide_forced(&lexicons_.lex(), learning_.dict(), tok.keys, w, true, tok.sentence, scratch);
  const bool r1_shown = scratch.text == tok.shown;
  const bool shown_korean = tok.picks.empty() ? lang == Lang::Korean : !tok.picks.back().is_en();

  // A Korean word shown right: the press finishes it and switches to English.
  if (!tok.forced_lang && r1_shown && w == Lang::Korean && shown_korean) {
    bool done = bare_jamo(tok.shown);
    if (!done && whole_syllables(tok.shown)) {
      const auto cost = decide::en_word_cost(lexicons_.lex(), tok.keys);
      done = !(cost && *cost <= 8.0f);
    }
    if (done) {
      tok.forced_lang = Lang::Korean;
      return finish(Lang::English);
    }
  }

  Lang target;
  if (!tok.forced_lang)
    target = r1_shown ? other(lang_of(shown_korean)) : w;
  else
    target = other(*tok.forced_lang);

  decide_forced(&lexicons_.lex(), learning_.dict(), tok.keys, target, false, tok.sentence, scratch);
  std::uint8_t flags = 0;
  if (scratch.text != tok.shown) {
    flags = kUndoCounted;
    const std::string span(alnum_span(tok.keys));
    bool count = !tok.no_auto && !tok.no_learn;
    // A Korean reading of an English word the decision had shown as English
    // is the user's one-off choice, not a correction.
    if (count && target == Lang::Korean && (tok.forced_lang || r1_shown) &&
        decide::en_word_cost(lexicons_.lex(), span)) {
      count = false;
    }
    if (count) flags |= count_undo(span, target == Lang::Korean, tok.sentence, false);
  }
  tok.forced_lang = target;
  tok.toggled = 1;
  lang = target;
  analyze_tok(false, false);
  apply(0, flags);
  out.korean = code(target);
  return out;
}

const Edit& KeySession::toggle_ref(bool is_double) {
  const bool was_settled = settled, was_after_space = after_space, marked = toggle_mark,
             flipped = open_toggled;
  settled = after_space = toggle_mark = open_toggled = 0;
  backspace_mark.reset();
  const auto flip_only = [this]() -> const Edit& {
    lang = other(lang);
    open_toggled = 1;
    return answer(0, 0);
  };

  // The second press of a double press after a rewrite changes nothing.
  if (marked && is_double) {
    answer(0, 0);
    out.composing = composing();
    return out;
  }
  const bool open = !tok.empty();
  Done* l = open || history.empty() ? nullptr : &history.back();

  // The word just finished was moved away from its start language and reads
  // right as shown: the press only switches the language.
  if (!is_double && l &&
      ((was_settled && l->separator.empty()) || (was_after_space && !l->separator.empty())) &&
      !l->manual && l->start_lang != l->lang) {
    decide_forced(&lexicons_.lex(), learning_.dict(), l->keys, l->start_lang, true, l->sentence,
                  scratch);
    if (scratch.text != l->text && looks_right(*this, lexicons_.lex(), *l, scratch.text))
      return flip_only();
  }

  // Right after a settle the word opens again and is toggled.
  if (was_settled && l && l->separator.empty() && !l->manual) {
    reopen_last();
    const Edit& ed = toggle_open_word();
    if (ed.flags & kUndoCounted) toggle_mark = 1;
    return ed;
  }

  // Right after a space, a word left English in Korean mode becomes Korean.
  if (!is_double && was_after_space && l && !l->korean() && l->start_lang == Lang::Korean &&
      !l->manual) {
    decide_forced(&lexicons_.lex(), learning_.dict(), l->keys, Lang::Korean, true, l->sentence,
                  scratch);
    if (scratch.text == l->text) return flip_only();
    const std::string fresh = scratch.text;
    std::uint8_t flags = kUndoCounted;
    if (!l->no_auto && !l->no_learn) flags |= count_undo(l->keys, true, l->sentence, false);
    rewrite_last(out, *l, fresh, Lang::Korean, flags);
    l->text = fresh;
    l->lang = Lang::Korean;
    l->manual = 1;
    lang = Lang::Korean;
    toggle_mark = 1;
    return out;
  }

  if (open) {
    const Edit& ed = toggle_open_word();
    if (ed.flags & kUndoCounted) toggle_mark = 1;
    return ed;
  }
  if (!is_double) return flip_only();

  // A double press with no word open: the first press's switch is taken back
  // and the last word is rewritten in the other language.
  if (flipped) lang = other(lang);
  if (!l) return flip_only();
  decide_forced(&lexicons_.lex(), learning_.dict(), l->keys, l->start_lang, true, l->sentence,
                scratch);
  const bool moved = scratch.text != l->text;
  const Lang target = !l->manual && moved ? l->start_lang : other(l->lang);
  decide_forced(&lexicons_.lex(), learning_.dict(), l->keys, target, true, l->sentence, scratch);
  const std::string fresh = scratch.text;
  std::uint8_t flags = 0;
  if (!l->no_auto && !l->no_learn && fresh != l->text) {
    flags = kUndoCounted;
    if (moved) {
      flags |= count_undo(l->keys, target == Lang::Korean, l->sentence, false);
    } else {
      ++usage_.counts().undos;
      bump_stats();
      std::string k(strip_closing(l->keys));
      if (l->sentence == 2 && !k.empty()) k[0] = base::ascii::to_lower(k[0]);
      const bool ascii = std::all_of(k.begin(), k.end(),
                                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
      if (ascii &&
          (target == Lang::Korean ? learning_.dict().auto_keep : learning_.dict().auto_force)
                  .erase(k) > 0)
        store_dict(false);
    }
  }
  rewrite_last(out, *l, fresh, target, flags);
  l->text = fresh;
  l->lang = target;
  l->manual = 1;
  lang = target;
  return out;
}

}  // namespace drovanel_core::engine
