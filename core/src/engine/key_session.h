#pragma once
// The key session: takes one key at a time, keeps the word under composition
// and the last finished words, asks the decision how the word reads and
// answers every step with an edit. It commits words, fixes earlier ones,
// learns from them and runs the language key and undo.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "decide/analyze.h"
#include "engine/context.h"
#include "engine/edit.h"
#include "engine/lang.h"
#include "hangul/hangul.h"

namespace drovanel_core::lexicon {
class Lex;
}

namespace drovanel_core::engine {

class LexiconSet;
class LearningStore;
class UsageStats;

// Key flags of key_ref.
// The punctuation that ends a word, besides white space.
bool is_closing_mark(std::uint32_t c);

inline constexpr std::uint32_t kKeyShift = 1;
inline constexpr std::uint32_t kKeyCapsLock = 2;
inline constexpr std::uint32_t kKeySecure = 4;
inline constexpr std::uint32_t kKeyNoAuto = 8;
inline constexpr std::uint32_t kKeyAutoShift = 16;
inline constexpr std::uint32_t kKeyNoLearn = 32;

inline constexpr std::uint32_t kBackspace = 8;

// Keys and language that a manual toggle fixed for the open word.
struct Remembered {
  std::string keys;
  Lang lang = Lang::English;
};

// The marks a word keeps from its first key to its record in the history.
struct WordMarks {
  std::uint8_t no_auto = 0;         // key flag 8: no automatic language switch
  std::uint8_t no_learn = 0;        // key flag 32: teaches the dictionary nothing
  std::uint8_t chat = 0;            // starts where chat tokens are likely
  std::uint8_t after_number = 0;    // follows a number and one space
  std::uint8_t switch_counted = 0;  // its language switches were counted
  std::uint8_t learn_counted = 0;   // it was counted for learning
  std::uint8_t sentence = 0;        // 1 starts a sentence, 2 the host capitalised its first key
};

// An open word longer than the decision judges keeps its picks; only the
// tail after a cut that later keys cannot change is rendered again.
struct Frozen {
  std::size_t keys_at = 0;       // the tail's start in keys
  std::size_t shown_at = 0;      // and in shown
  std::size_t chars_before = 0;  // characters of shown before shown_at
  decide::Pick pick;             // the pick of the letter run the tail starts in or after
  std::size_t keys_size = 0;     // sizes after the last frozen key
  std::size_t shown_size = 0;
};

// The word under composition.
struct Tok : WordMarks {
  std::string keys;   // as pressed (capital = Shift), with digits and punctuation typed inside
  std::string shown;  // what the screen shows for the word
  std::vector<decide::Pick> picks;
  std::optional<Remembered> remembered;
  float margin = 0.0f;
  std::uint8_t toggled = 0;  // the language was set by hand
  std::optional<Lang> forced_lang;
  std::optional<Lang> start_lang;
  std::optional<Frozen> frozen;

  Tok();
  bool empty() const { return keys.empty(); }
  void clear();
  // remembered is present and equals keys, both cut after their last letter or digit.
  bool same_letters() const;
};

// One finished word.
struct Done : WordMarks {
  std::string keys;
  std::string text;                 // as rendered
  std::string separator;            // typed after the word, at most 4 characters
  std::vector<decide::Pick> picks;  // kept only for keys of 65 bytes or more
  std::uint64_t segments = 0;
  float margin = 0.0f;
  Lang lang = Lang::English;  // as rendered
  Lang start_lang = Lang::English;
  std::uint8_t manual = 0;  // its language was set by a toggle or an undo

  bool korean() const { return lang == Lang::Korean; }

  // A record with its buffers reserved.
  static Done fresh();
};

// The finished words, oldest first, in a ring of fixed slots.
class History {
 public:
  static constexpr std::size_t kSlots = 9;

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  Done& operator[](std::size_t i) { return slots_[(first_ + i) % kSlots]; }
  const Done& operator[](std::size_t i) const { return slots_[(first_ + i) % kSlots]; }
  Done& back() { return (*this)[count_ - 1]; }
  const Done& back() const { return (*this)[count_ - 1]; }
  // The newest record's slot index.
  std::size_t last_slot() const { return count_ - 1; }

  // The ring must have a free slot.
  void push_back(Done&& d);
  Done pop_back();
  Done pop_front();

 private:
  std::array<Done, kSlots> slots_;
  std::size_t first_ = 0;
  std::size_t count_ = 0;
};

struct OpenReading;

class KeySession {
 public:
  // The session reads the lexicons and teaches the store and the counts.
  KeySession(const LexiconSet& lexicons, LearningStore& learning, UsageStats& usage);
  KeySession(const KeySession&) = delete;
  KeySession& operator=(const KeySession&) = delete;

  // One key: 0 resets, 8 is Backspace, anything else the character typed.
  // The edit stays valid until the next step.
  const Edit& key_ref(std::uint32_t codepoint, std::uint32_t flags);
  // Finishes the open word without a key (a pause or a focus change).
  const Edit& settle_ref();
  // The open word ends in a syllable or jamo still being composed.
  bool composing() const;
  // Drops the open word and the finished words; the language stays.
  void reset();
  // The language the next word starts in.
  Lang language() const { return lang; }
  // Sets it, as the input-method list would; the open word is not re-rendered.
  void set_language(Lang l);

  // Finishes the open word into the history; typed becomes the edit's pass.
  const Edit& commit(std::string_view separator, bool typed);
  // Makes the last finished word the open word again, without an edit.
  void reopen_last();

  // The language key: re-renders the open word or the word just finished in
  // the other language, or only switches the language. is_double is the
  // second press of a double press. The edit stays valid until the next step.
  const Edit& toggle_ref(bool is_double);
  // The language key on the open word.
  const Edit& toggle_open_word();
  // Takes back the last automatic conversion of the open or the last
  // finished word.
  Edit undo();
  // Records one correction of the word with these keys (to_korean: the
  // correction made it Korean; cap: its sentence state). kLearned when a
  // word newly entered auto_keep or auto_force, else 0.
  std::uint8_t count_undo(std::string_view keys, bool to_korean, std::uint8_t cap, bool no_compose);
  // The keys read as English beyond reasonable doubt.
  bool plausible_en(std::string_view keys) const;
  // Re-seeds the session from the text before the caret: context flags, and
  // the word the caret stands after as the open word.
  void set_context(std::string_view text);

  // The word a preview describes: the open word, else the last finished one.
  struct Word {
    std::string_view keys;
    std::string_view shown;
    Lang lang;
  };
  Word preview_word() const;

  // Predicates on the last finished word, or on the flags without one.
  bool at_sentence_start() const;
  bool chat_start() const;
  bool follows_number() const;
  // The keys read as English beyond doubt.
  bool clearly_en(std::string_view keys, bool sentence_start) const;

 private:
  friend struct EngineProbe;  // tests

  const LexiconSet& lexicons_;
  LearningStore& learning_;
  UsageStats& usage_;

  // Session state, driven only through the operations above.
  std::optional<std::size_t> backspace_mark;
  Tok tok;
  History history;
  std::vector<Done> pool;
  decide::Analysis analysis;
  decide::Analysis scratch;  // second readings: settle, re-decisions
  std::string edit_buf;
  std::string target_buf;
  Edit out;
  Lang lang = Lang::English;
  std::uint8_t open_toggled = 0;
  std::uint8_t sentence_start = 1;
  std::uint8_t after_emoji = 0;
  std::uint8_t after_number = 0;
  std::uint8_t settled = 0;
  std::uint8_t settled_korean = 0;
  std::uint8_t after_space = 0;
  std::uint8_t toggle_mark = 0;
  std::uint8_t host_caps = 0;
  // Reads history, the lexicons, the learned words and sentence_start.
  ContextCues cues_{history, lexicons_, learning_, sentence_start};

  // The language of the open word: start_lang, else lang.
  Lang word_lang() const { return tok.start_lang.value_or(lang); }
  // The analysis context of the open word.
  decide::DecideCtx tok_ctx(bool closing) const;
  // Decides keys into analysis.
  void analyze_tok(bool closing, bool keep_picks);
  // The edit from shown to the new rendering; moves the rendering into shown.
  void apply(std::uint8_t pass, std::uint8_t flags);
  // Past the longest word the decision judges: the frozen tail of the open
  // word, rendered into target_buf, or false when the word must be analysed
  // whole. Then apply_frozen renders the tail with the new key.
  bool frozen_tail();
  std::size_t apply_frozen(std::size_t keys_before);
  const Edit& pass_answer();
  const Edit& answer(std::uint32_t back, std::uint8_t pass);
  const Edit& backspace(std::optional<std::size_t> mark);
  const Edit& boundary(std::uint32_t c, bool was_settled, bool was_settled_korean,
                       bool was_after_space);
  void bump_stats();

  Done take_done();
  void recycle(Done&& d);

  // Commit steps.
  void redecide_open(std::string_view body);
  // The context rules of the re-decision, in the order they apply; each
  // names what it detects, and a hit re-reads the open word.
  bool rare_english_after_english(const OpenReading& w) const;
  bool korean_chat_pair_reads_english(const OpenReading& w) const;
  bool stretched_english_after_english(const OpenReading& w) const;
  bool doubled_english_pair(const OpenReading& w) const;
  void redecide_short_keys(const OpenReading& w);
  bool short_korean_after_english_reads_english(const OpenReading& w, std::string_view t) const;
  bool korean_noun_after_product_name(const OpenReading& w) const;
  bool short_english_pair_reads_korean(const OpenReading& w) const;
  bool short_korean_pair_reads_english(const OpenReading& w) const;
  void reanalyze_toward(Lang target);
  void count_switches(bool same);
  std::uint8_t retro_fix();
  std::optional<std::uint8_t> previous_weight(bool proper_noun) const;
  void rewrite_previous(Done& p, std::string_view new_text, Lang new_lang);
  // Rewrites the word before the previous one as a Korean modifier when the
  // open Korean word settles it; returns kRewrote or 0.
  std::uint8_t fix_modifier_before_latin();
  std::uint8_t learn(std::string_view body);
  void store_dict(bool force);
};

// The Shift-rollover repair: a double consonant followed by a capital vowel
// key lowers that vowel.
void fix_shift_rollover(std::string& keys, bool at_end, const lexicon::Lex& lex);
// Some Korean word can still begin with the text.
bool korean_goes_on(const lexicon::Lex& lex, std::string_view text);

// Text tests of word commit.
// At least one character, every one an ASCII letter.
bool ascii_letters(std::string_view s);
// Every character a lower-case letter or one of E O P Q R T W.
bool lower_or_shift(std::string_view s);
bool ends_sentence(std::string_view text);
bool whole_syllables(std::string_view text);
std::string_view word_body(std::string_view text);

}  // namespace drovanel_core::engine
