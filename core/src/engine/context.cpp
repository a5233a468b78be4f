/*
 * Decides from word lists, the lexicons and the words already finished whether a short run of keys
 * was meant as Korean or as English. The first half is plain functions over one word or a pair of
 * neighbouring words, and they keep no state. ContextCues builds on them, reading the records
 * around a history slot and the session's sentence-start mark without changing either. Its tests
 * refuse unsuitable records first, then settle the rest by a listed match, a distance limit or a
 * sum of scores. A syllable handed back as a view lives in a buffer that the caller must keep
 * alive.
 */
#include "engine/context.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "decide/cost.h"
#include "decide/segment.h"
#include "drovanel/base/ascii.h"
#include "drovanel/base/utf8.h"
#include "engine/key_session.h"
#include "engine/learning_store.h"
#include "engine/lexicon_set.h"
#include "engine/stats.h"
#include "engine/usage_stats.h"
#include "lexicon/lexicon.h"
#include "lexicon/pairs.h"

namespace drovanel_core::engine::context {
namespace {

// Position matters: product_noun returns index / 16 as the group, so apple to sns are group 0,
// phone (index 16) opens group 1 and meeting (index 32) opens group 2. Inserting an entry in the
// middle moves later ones across those borders. Entries must be lower case and at most 8 bytes
// long, as keyboard is, or the lookup cannot find them.
constexpr std::string_view kProductNouns[] = {
    "apple",   "google",   "windows", "android", "galaxy",  "mac",     "macos", "ios",
    "iphone",  "ipad",     "macbook", "pc",      "os",      "id",      "db",    "sns",
    "phone",   "keyboard", "laptop",  "mouse",   "monitor", "tablet",  "app",   "api",
    "url",     "ai",       "sms",     "blog",    "youtube", "account", "email", "mail",
    "meeting", "file",     "server",  "code",    "project", "profile",
};

constexpr std::string_view kModifiers[] = {"내", "네", "제", "이", "그", "저", "새", "헌",
                                           "옛", "몇", "한", "두", "세", "첫", "각"};

// Compared with the whole word, while kNoModifierEndings below is tested against the end of a
// longer one.
constexpr std::string_view kNoModifier[] = {
    "둘",   "셋",   "넷",   "열",   "좀",   "몇",   "하나", "다섯", "여섯", "일곱", "여덟",
    "아홉", "내가", "나는", "네가", "너는", "우리", "그의", "다만", "너무", "이미", "다시",
};
constexpr std::string_view kNoModifierEndings[] = {"네요", "세요", "니다", "하는"};

constexpr std::string_view kNotNounHead[] = {
    "곧",   "지금", "오늘", "내일", "어제", "아까", "먼저", "정말", "사실", "일단",   "다음",
    "이번", "안녕", "물론", "혹시", "그럼", "무슨", "다른", "한글", "영어", "아무튼", "한국어",
};

// Works as a pair with kAuxNext: this list holds the complete syllable, the other the first
// syllable of the word that follows, so 해 before 봤어 matches through 봤.
constexpr std::string_view kAuxVerbs[] = {"해", "돼", "줘", "봐", "가", "와",
                                          "켜", "꺼", "써", "사", "둬"};
constexpr std::string_view kAuxNext[] = {"봐", "봤", "보", "볼", "줘", "주",
                                         "줄", "도", "야", "드", "버"};

constexpr std::string_view kSoComplements[] = {
    "think", "thinks", "thought", "hope", "hoped", "guess", "suppose", "believe",
    "say",   "said",   "if",      "or",   "be",    "is",    "was",     "not",
    "do",    "does",   "did",     "done", "seems", "like",  "afraid",  "always",
};
// Regular -ing and -ed forms need no entry, because english_complement strips those endings.
// Irregular forms such as went, sent and spoken have to be listed themselves.
constexpr std::string_view kToComplements[] = {
    "go",       "goes",    "got",       "going",   "have",    "had",       "has",     "want",
    "wants",    "need",    "hope",      "ought",   "like",    "love",      "try",     "able",
    "how",      "up",      "from",      "not",     "me",      "him",       "her",     "them",
    "it",       "talk",    "belong",    "listen",  "ready",   "glad",      "come",    "came",
    "went",     "send",    "sent",      "return",  "forward", "next",      "back",    "close",
    "refer",    "lead",    "according", "mean",    "intend",  "care",      "deserve", "welcome",
    "happy",    "attend",  "speak",     "spoken",  "read",    "reference", "used",    "supposed",
    "expected", "allowed", "decide",    "promise", "opposed",
};

constexpr std::string_view kObjects[] = {"me",  "it",   "us",   "you", "him",
                                         "her", "them", "this", "that"};
constexpr std::string_view kSoVerbs[] = {"is",   "say",  "was",  "tell", "told", "said",
                                         "take", "feel", "hold", "held", "asked"};
constexpr std::string_view kToVerbs[] = {"to",   "ask",  "want", "need", "tell",  "told",
                                         "give", "gave", "send", "sent", "asked", "expect"};

// Singular forms, because duration removes a trailing s before it looks here.
constexpr std::string_view kDurations[] = {"day", "hour", "week", "year", "month", "minute"};

struct Technical {
  std::string_view abbreviation;
  std::string_view korean;  // how its keys compose
  std::string_view words[11];
};
// No abbreviation here is a prefix of another, so at most one row can match a record and
// technical_reading may give up as soon as that row fails. A new row has to keep this true.
constexpr Technical kTechnical[] = {
    {"db",
     "유",
     {"계정", "로그인", "접속", "연결", "검색", "비밀번호", "서버", "쿼리", "데이터베이스"}},
    {"dm", "으", {"메시지", "보내", "확인"}},
    {"sns",
     "눈",
     {"계정", "로그인", "게시", "공유", "접속", "업로드", "업데이트", "훔쳐보", "비밀번호",
      "메시지", "글"}},
    {"sms", "는", {"인증", "번호", "확인", "보내", "수신", "발송", "메시지"}},
};
// The empty first entry admits the bare abbreviation with no particle after it.
constexpr std::string_view kTechnicalTails[] = {"",   "에", "를", "을", "의",   "와",  "는",
                                                "가", "도", "로", "만", "에서", "에는"};

// Compared whole with no ending stripped, so talking, speaking and listening are entries of their
// own.
constexpr std::string_view kToVerbsOfQuestion[] = {
    "go",    "give",  "gave",  "send",   "sent",   "went",    "talk",     "take",     "took",
    "going", "speak", "refer", "listen", "belong", "talking", "speaking", "listening"};
constexpr std::string_view kQuestionWords[] = {"who",  "whom", "which", "where",
                                               "what", "do",   "does",  "did"};
constexpr std::string_view kOwners[] = {"i", "my", "our", "its", "his", "your", "their"};
constexpr std::string_view kGivenNouns[] = {"end", "way", "mind", "thanks", "attention"};
constexpr std::string_view kGiveVerbs[] = {"giving", "give", "gave", "paid", "put", "pay"};
constexpr std::string_view kModals[] = {"will",  "must",   "were", "could", "would", "might",
                                        "shall", "should", "can",  "may",   "was",   "are"};
constexpr std::string_view kObjectPronouns[] = {"them", "you", "him", "her", "me"};
constexpr std::string_view kWantVerbs[] = {"miss", "like", "hate", "need", "want"};
constexpr std::string_view kNotBeforeSo[] = {"i", "me", "my", "of", "by"};
constexpr std::string_view kSubjectTails[] = {"은", "는", "이", "가"};
constexpr std::string_view kLeadingEnglish[] = {
    "a",  "in", "on", "up",   "the",  "their", "our",  "him",  "her",  "your",  "an",  "my",
    "me", "us", "it", "home", "back", "away",  "down", "over", "with", "ahead", "out", "off"};
// Matched against the whole next word, not its beginning: 더 counts, a longer word that merely
// starts with it does not.
constexpr std::string_view kKoreanGoesOn[] = {"새",   "해",   "애",   "무",   "어떻게", "고",
                                              "야",   "싶어", "기도", "게도", "이야",   "같이",
                                              "함께", "다시", "더",   "꼭",   "잘",     "안"};
constexpr std::string_view kAuxiliaryVerbs[] = {"is", "has", "had", "was", "have", "were", "been"};

template <std::size_t N>
bool one_of(const std::string_view (&list)[N], std::string_view s) {
  return std::find(std::begin(list), std::end(list), s) != std::end(list);
}

// Folds the case of a alone, so b must already be lower case; swapping the arguments would make
// capitals in the typed word fail. Bytes outside A to Z are compared as they are.
bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (x != b[i]) return false;
  }
  return true;
}

template <std::size_t N>
bool one_of_ci(const std::string_view (&list)[N], std::string_view s) {
  return std::any_of(std::begin(list), std::end(list),
                     [&](std::string_view e) { return iequals(s, e); });
}

// First Hangul syllable of the text as its UTF-8 bytes, or empty.
std::string_view first_syllable(std::string_view text) {
  // A Hangul syllable takes three bytes in UTF-8, so a shorter text cannot hold one, and the check
  // also keeps decode away from an empty text.
  if (text.size() < 3) return {};
  std::size_t len;
  const char32_t c = base::utf8::decode(text, 0, len);
  return hangul::is_syllable(c) ? text.substr(0, len) : std::string_view{};
}

std::size_t syllable_count(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t len;
    if (hangul::is_syllable(base::utf8::decode(text, i, len))) ++n;
    i += len;
  }
  return n;
}

}  // namespace

std::pair<bool, int> product_noun(std::string_view word) {
  if (word.size() > 8) return {false, 0};
  for (std::size_t i = 0; i < std::size(kProductNouns); ++i) {
    if (iequals(word, kProductNouns[i])) return {true, static_cast<int>(i / 16)};
  }
  return {false, 0};
}

bool english_noun(std::string_view word) {
  // Starts at the second byte, so a capital at the front proves nothing by itself: iPad passes by
  // its inner P, while Seoul has to be found among the product nouns.
  for (std::size_t i = 1; i < word.size(); ++i) {
    if (word[i] >= 'A' && word[i] <= 'Z') return true;
  }
  return product_noun(word).first;
}

bool korean_modifier(std::string_view text) { return one_of(kModifiers, text); }

// Acceptance is the default: a word is refused for being listed or for its ending, as 하세요 is
// through 세요, and an unknown word passes.
bool accepts_modifier(std::string_view text) {
  if (one_of(kNoModifier, text)) return false;
  if (syllable_count(text) >= 2) {
    for (std::string_view e : kNoModifierEndings) {
      if (text.ends_with(e)) return false;
    }
  }
  return true;
}

// Takes a text for a noun when the Korean dictionary also knows it with 의 attached. A final 야 or 아
// is removed for a second try, so 친구야 is looked up as 친구의.
bool nominal_head(const lexicon::Lex& lex, std::string_view text) {
  if (!accepts_modifier(text) || one_of(kNotNounHead, text)) return false;
  char buf[64];
  const std::string_view ui = "의";
  auto holds_with_ui = [&](std::string_view stem) {
    // The three bytes of 의 leave room for a stem of 61 bytes; a longer one counts as not found
    // rather than being cut.
    if (stem.size() + ui.size() > sizeof buf) return false;
    stem.copy(buf, stem.size());
    ui.copy(buf + stem.size(), ui.size());
    return lex.ko_dict(std::string_view(buf, stem.size() + ui.size()));
  };
  if (holds_with_ui(text)) return true;
  for (std::string_view end : {std::string_view("야"), std::string_view("아")}) {
    if (text.size() > end.size() && text.ends_with(end)) {
      return holds_with_ui(text.substr(0, text.size() - end.size()));
    }
  }
  return false;
}

// The result is a view into buf, so it holds until buf is composed into again. Anything but two or
// three ASCII letters that form exactly one complete syllable gives none: to yields 새, while keys
// that leave a loose letter are refused.
std::optional<std::string_view> single_syllable(std::string_view keys, bool lower_first,
                                                hangul::HBuf& buf) {
  if (keys.size() < 2 || keys.size() > 3) return std::nullopt;
  bool all_caps = true;
  char k[3];
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const char c = keys[i];
    const bool upper = base::ascii::is_upper(c);
    if (!upper && !base::ascii::is_lower(c)) return std::nullopt;
    all_caps = all_caps && upper;
    k[i] = c;
  }
  // Tested on the keys as typed, before lower_first is applied, so TO stays an English capital
  // form even at a sentence start, while To can still become to.
  if (all_caps) return std::nullopt;
  if (lower_first) k[0] = base::ascii::to_lower(k[0]);
  hangul::compose_into(std::string_view(k, keys.size()), buf);
  if (buf.count != 1 || buf.syllables != 1) return std::nullopt;
  return buf.str();
}

bool korean_auxiliary(std::string_view syllable, std::string_view next) {
  return one_of(kAuxVerbs, syllable) && one_of(kAuxNext, first_syllable(next));
}

// Needs one letter three times in a row, then shrinks each run to a single character and looks the
// result up: yesss becomes yes. Doubled letters shrink as well, and the result must keep three
// characters, so soooo ends as so and is refused.
bool stretched_english(const lexicon::Lex& lex, std::string_view keys) {
  if (keys.size() < 3 || keys.size() > 64) return false;
  bool tripled = false;
  for (std::size_t i = 2; i < keys.size(); ++i) {
    // The three must agree in case, while the copy below is lowered for the lookup. The limit of
    // 64 keys above matches buf, which can therefore never overflow.
    const char c = keys[i];
    if (base::ascii::is_letter(c) && keys[i - 1] == c && keys[i - 2] == c) tripled = true;
  }
  if (!tripled) return false;
  char buf[64];
  std::size_t n = 0;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (i > 0 && keys[i] == keys[i - 1]) continue;
    buf[n++] = base::ascii::to_lower(keys[i]);
  }
  return n >= 3 && lex.en_dict(std::string_view(buf, n)).has_value();
}

// Tries the previous word as it stands, then without -ing or -ed, then with a lost final e
// restored. For wanted the stem want is listed; hoping leaves hop, which matches hope because that
// entry is one letter longer and ends in e. Here next must be lower case, while previous may be in
// either case.
bool english_complement(std::string_view previous, std::string_view next) {
  auto listed = [&](std::string_view w) {
    if (next == "so") return one_of_ci(kSoComplements, w);
    return one_of_ci(kToComplements, w);
  };
  if (next != "so" && next != "to") return false;
  if (listed(previous)) return true;
  for (std::string_view ending : {std::string_view("ing"), std::string_view("ed")}) {
    // Skips a word that is no longer than the ending, which also keeps the substr offset from
    // wrapping below zero.
    if (previous.size() <= ending.size() ||
        !iequals(previous.substr(previous.size() - ending.size()), ending)) {
      continue;
    }
    const std::string_view stem = previous.substr(0, previous.size() - ending.size());
    if (listed(stem)) return true;
    // An entry without its final e: hoping, hoped for hope.
    const auto& list_so = kSoComplements;
    const auto& list_to = kToComplements;
    auto drops_e = [&](std::string_view e) {
      return e.size() == stem.size() + 1 && e.back() == 'e' &&
             iequals(stem, e.substr(0, stem.size()));
    };
    if (next == "so" ? std::any_of(std::begin(list_so), std::end(list_so), drops_e)
                     : std::any_of(std::begin(list_to), std::end(list_to), drops_e)) {
      return true;
    }
  }
  return false;
}

// Covers verb, object and next word, as in told me to. Unlike english_complement it compares case
// exactly, so a capitalised verb or object does not match.
bool object_complement(std::string_view verb, std::string_view object, std::string_view next) {
  if (!one_of(kObjects, object)) return false;
  if (next == "so") return one_of(kSoVerbs, verb);
  if (next == "to") return one_of(kToVerbs, verb);
  return false;
}

bool duration(std::string_view word) {
  while (word.ends_with('s')) word.remove_suffix(1);
  return one_of(kDurations, word);
}

// Accepts the record whether its text shows the abbreviation or the Korean its keys compose to.
// With keys starting in db and the text 유에, removing 유 leaves the listed tail 에, and a next word
// starting with 계정 then gives db and 에. The tail is a view into record.text and must not outlive
// or survive a change of it.
std::optional<TechnicalReading> technical_reading(const Done& record, std::string_view text) {
  if (record.separator != " " || record.manual || record.no_auto || record.after_number ||
      record.segments != 1) {
    return std::nullopt;
  }
  for (const Technical& t : kTechnical) {
    if (!record.keys.starts_with(t.abbreviation)) continue;
    std::string_view rest = record.text;
    if (rest.starts_with(t.abbreviation))
      rest.remove_prefix(t.abbreviation.size());
    else if (rest.starts_with(t.korean))
      rest.remove_prefix(t.korean.size());
    else
      return std::nullopt;
    if (!one_of(kTechnicalTails, rest)) return std::nullopt;
    bool follows = std::any_of(std::begin(t.words), std::end(t.words), [&](std::string_view w) {
      // An unfilled slot is an empty view, and starts_with is true for that. Without the check db,
      // which fills 9 of its 11 slots, would accept any next word.
      return !w.empty() && text.starts_with(w);
    });
    follows = follows || (t.abbreviation == "sns" && rest == "에" && text.starts_with("사진"));
    if (!follows) return std::nullopt;
    return TechnicalReading{t.abbreviation, rest};
  }
  return std::nullopt;
}

}  // namespace drovanel_core::engine::context

namespace drovanel_core::engine {
namespace {

// The word lists above.
using namespace context;

template <std::size_t N>
bool listed_ci(const std::string_view (&list)[N], std::string_view s) {
  return std::any_of(std::begin(list), std::end(list),
                     [&](std::string_view e) { return iequals(s, e); });
}

// Tuning of the rules below, per rule. Costs are in the lexicon's units
// (an eighth of a stored cost step); scores are the word-pair map's.

// A short English record beside a slip of a Korean word.
namespace slip {
// Also read by modifier_before_latin, so a change here moves both rules.
constexpr float kCloseMargin = 9.0f;           // the record's reading was a close call below this
constexpr float kNearKoreanAfterWord = 13.0f;  // the open word's distance to a Korean word
constexpr float kMaxSyllableCost = 10.0f;      // the open word's syllable is a common one
constexpr float kNearKorean = 10.0f;           // the record's distance to a Korean word
}  // namespace slip

// A one- or two-syllable Korean reading of the previous keys, weighed
// against their English reading from the words around.
namespace pair_score {
// Measured against kKoreanLead: with no other evidence a modifier before a noun head wins, since
// 32 > 0 + 16, but a subject tail alone does not, since 16 > 0 + 16 is false.
constexpr std::int64_t kModifierBeforeNoun = 32;
constexpr std::int64_t kModifierBeforeSubject = 16;
constexpr std::int64_t kObjectComplement = 64;
constexpr std::int64_t kToAfterDuration = 32;
constexpr std::int64_t kSoAfterVerb = 64;
constexpr std::int64_t kNotBeforeSo = 16;
constexpr std::int64_t kAfterPronounOrWant = 16;
constexpr std::int64_t kEnglishComplement = 32;
constexpr std::int64_t kFinishesPhrase = 32;
constexpr std::int64_t kKoreanLead = 16;  // Korean wins only by more than this
}  // namespace pair_score

// The previous Korean word pulls the next keys towards Korean.
namespace korean_bias {
// The cap limits what length alone can do against an English opening: 13 + 4 for a joined word - 8
// gives 9 and stays under the threshold, while a known pair gives 13 + 8 - 8 = 13 and passes.
constexpr std::size_t kMaxLength = 13;  // letters of the previous word counted
constexpr int kPair = 8;                // the two words are a known pair
constexpr int kJoinedWord = 4;          // joined they make one dictionary word
constexpr int kGoesOn = 6;              // the next syllable carries a Korean sentence on
constexpr int kLeadingEnglish = 8;      // the open keys start English words
// A two-letter previous word that forms a known pair just reaches this, 2 + 8 = 10. With no other
// cue the previous word needs ten letters.
constexpr int kThreshold = 10;
constexpr float kFitMargin = 1.0f;  // a clear English loss of the record
}  // namespace korean_bias

// An English record with one space after it.
bool english_spaced(const Done& r) { return !r.korean() && r.separator == " "; }
// ... whose keys are ASCII letters only.
bool plain_english(const Done& r) { return english_spaced(r) && ascii_letters(r.keys); }

}  // namespace

bool ContextCues::short_context(const Done& r) const {
  return english_spaced(r) && !ends_sentence(r.keys);
}

bool ContextCues::previous_korean_slip(const Done& r) const {
  if (!r.korean() || r.separator != " " || r.text.empty()) return false;
  const char32_t c = base::utf8::last(r.text);
  // Unicode orders the syllables in blocks of 28, one for each final consonant or none, and
  // remainder 8 is a final ㄹ. For 할 the offset is 10592 = 378 * 28 + 8, so it matches.
  return hangul::is_syllable(c) && (c - hangul::kSyllableFirst) % 28 == 8;
}

// Looks for two neighbours that are both weak as English, in two shapes. Either the record
// composes to a dictionary syllable and the open keys lie near a Korean word, or the open keys are
// a common syllable and the record lies near a Korean word. A learned word on either side, or a
// record that is an English word, rules both out.
bool ContextCues::korean_beside_slip(const Done& r, std::string_view keys) const {
  if (r.korean() || r.keys.size() < 2 || r.keys.size() > 3 || r.segments != 1 ||
      r.margin >= slip::kCloseMargin)
    return false;
  if (keys.size() < 2 || keys.size() > 8) return false;
  if (learning_.dict().learned(r.keys) || learning_.dict().learned(keys)) return false;
  if (decide::en_word_cost(lexicons_.lex(), r.keys) || !lower_or_shift(keys)) return false;
  hangul::HBuf buf;
  // Once the record composes to a known syllable this branch gives the final answer and the second
  // shape is not tried, which is why buf can be reused below.
  if (const auto s = context::single_syllable(r.keys, r.sentence != 0, buf);
      s && lexicons_.lex().ko_dict(*s)) {
    return keys.size() >= 3 && !decide::en_word_cost(lexicons_.lex(), keys) &&
           decide::near_ko_word_with_limit(lexicons_.lex(), keys, slip::kNearKoreanAfterWord);
  }
  const bool lower3 =
      r.keys.size() == 3 && std::all_of(r.keys.begin(), r.keys.end(), base::ascii::is_lower);
  if (!lower3) return false;
  const auto s = context::single_syllable(keys, false, buf);
  if (!s) return false;
  const auto cost = lexicons_.lex().korean().get(*s);
  // The lexicon stores costs in eighths, so a stored 80 becomes 10.0 and passes while 81 becomes
  // 10.125 and fails.
  if (!cost || static_cast<float>(*cost) * 0.125f > slip::kMaxSyllableCost ||
      decide::common_en_word(lexicons_.lex(), keys))
    return false;
  return decide::near_ko_word_with_limit(lexicons_.lex(), r.keys, slip::kNearKorean);
}

// Walks back from to and wants a listed verb nearer to it than the question word. In who did you
// talk to, talk sets verb_seen, you is passed over and did then answers true. A record that is not
// letters followed by one space ends the walk, so the search stays inside one plain English
// stretch.
bool ContextCues::question_to(std::size_t slot) const {
  if (slot >= history_.size() || history_[slot].keys != "to") return false;
  bool verb_seen = false;
  for (std::size_t i = slot; i-- > 0;) {
    const Done& r = history_[i];
    if (!plain_english(r)) break;
    if (verb_seen && listed_ci(kQuestionWords, r.keys)) return true;
    if (listed_ci(kToVerbsOfQuestion, r.keys)) verb_seen = true;
  }
  return false;
}

// Tells whether the word before so or to leads into it, by a known pair, a listed complement or
// owner, or an object after its verb. The zero check comes first because slot - 1 is read below.
bool ContextCues::finishes_english_phrase(std::size_t slot) const {
  if (slot == 0 || slot >= history_.size()) return false;
  const std::string_view next = history_[slot].keys;
  if (next != "so" && next != "to") return false;
  const Done& w = history_[slot - 1];
  if (!plain_english(w)) return false;
  const std::string_view word = w.keys;
  if (lexicon::context_entry(lexicons_.pairs(), word, ' ', next) != 0) return true;
  if (context::english_complement(word, next) || listed_ci(kOwners, word)) return true;
  if (slot >= 2 && plain_english(history_[slot - 2]) &&
      context::object_complement(history_[slot - 2].keys, word, next)) {
    return true;
  }
  if (next == "to" && !context::duration(word) && listed_ci(kGivenNouns, word)) {
    // Starts at slot - 2, the word before the noun, and allows words between: paid attention to
    // and give your attention to both match.
    for (std::size_t i = slot - 1; i-- > 0;) {
      if (!plain_english(history_[i])) break;
      if (listed_ci(kGiveVerbs, history_[i].keys)) return true;
    }
  }
  return false;
}

// Composes the record's keys as Korean and asks whether that reading belongs before text. For keys
// that are not a common English word any entry in the pair map is enough; otherwise both readings
// collect scores from the words around, and a tie or a narrow lead goes to English.
bool ContextCues::korean_pair(std::size_t slot, std::string_view text) const {
  if (slot >= history_.size()) return false;
  const Done& r = history_[slot];
  const std::string_view t = base::utf8::without_trailing_marks(text);
  if (t.empty() || !whole_syllables(t)) return false;
  const std::string_view keys = r.keys;
  if (keys.size() < 2 || keys.size() > 4 ||
      std::all_of(keys.begin(), keys.end(), base::ascii::is_upper)) {
    return false;
  }
  char k[4];
  keys.copy(k, keys.size());
  const bool shift_first = std::string_view("EOPQRTW").find(k[0]) != std::string_view::npos;
  // Lowering a first capital can change the syllable, because the shifted keys in shift_first type
  // a different Korean letter. With sentence at 1, So becomes so but To keeps its T; with sentence
  // at 2 both are lowered. The length test above keeps the keys within k.
  if (k[0] >= 'A' && k[0] <= 'Z' && (r.sentence == 2 || (r.sentence == 1 && !shift_first)))
    k[0] = static_cast<char>(k[0] - 'A' + 'a');
  const std::string_view lowered(k, keys.size());
  if (!lower_or_shift(lowered)) return false;
  hangul::HBuf buf;
  hangul::compose_into(lowered, buf);
  const std::string_view comp = buf.str();
  if (!whole_syllables(comp) || !lexicons_.lex().ko_dict(comp)) return false;
  const std::uint64_t korean = lexicon::context_entry(lexicons_.pairs(), comp, ' ', t);
  if (!decide::common_en_word(lexicons_.lex(), keys)) return korean != 0;

  // The keys are a common English word too: weigh the English reading.
  std::string_view w1, w2;
  // w2 is filled only behind a usable w1, so the two are adjacent English words or w2 is empty.
  // The tests below rely on that when they read w2 and w1 as a phrase.
  if (slot >= 1 && english_spaced(history_[slot - 1])) {
    w1 = history_[slot - 1].text;
    if (slot >= 2 && english_spaced(history_[slot - 2])) w2 = history_[slot - 2].text;
  }
  const std::uint64_t english =
      w1.empty() ? 0 : lexicon::context_entry(lexicons_.pairs(), w1, ' ', keys);
  // Stands before the refusals below, so for these two syllables a known Korean pair with no
  // English one wins even where a modal or a question comes earlier.
  if ((comp == "애" || comp == "해") && korean != 0 && english == 0) return true;
  // Shapes that only an English phrase takes.
  if (question_to(slot) || listed_ci(kModals, w2)) return false;
  if (!w2.empty() && lexicon::context_entry(lexicons_.pairs(), w2, '.', w1) != 0) return false;

  std::int64_t k_score = static_cast<std::int64_t>(korean);
  std::int64_t e_score = static_cast<std::int64_t>(english);
  if (context::korean_modifier(comp)) {
    // This bonus and the next can both apply, giving 32 + 16 = 48. The size test on the tail keeps
    // a bare particle such as 이 from counting as a word with a subject ending.
    if (context::nominal_head(lexicons_.lex(), t)) k_score += pair_score::kModifierBeforeNoun;
    if (std::any_of(std::begin(kSubjectTails), std::end(kSubjectTails),
                    [&](std::string_view e) { return t.size() > e.size() && t.ends_with(e); })) {
      k_score += pair_score::kModifierBeforeSubject;
    }
  }
  if (!w2.empty() && context::object_complement(w2, w1, keys))
    e_score += pair_score::kObjectComplement;
  if (keys == "to" && context::duration(w1)) e_score += pair_score::kToAfterDuration;
  if (keys == "so") {
    if (iequals(w1, "told") || iequals(w1, "afraid") || (iequals(w1, "do") && !w2.empty()))
      e_score += pair_score::kSoAfterVerb;
    // me is in this list and in kObjectPronouns, so before so it adds 16 to both sides and cancels
    // out, leaving the other evidence to decide.
    if (listed_ci(kNotBeforeSo, w1)) k_score += pair_score::kNotBeforeSo;
  }
  if (listed_ci(kObjectPronouns, w1) || listed_ci(kWantVerbs, w1))
    e_score += pair_score::kAfterPronounOrWant;
  if (!w1.empty() && context::english_complement(w1, keys))
    e_score += pair_score::kEnglishComplement;
  // Overlaps with the bonuses above on purpose of the sum: want before to earns 16 + 32 + 32 = 80
  // on top of its map entry, so Korean would need more than 96.
  if (keys == "to" && finishes_english_phrase(slot)) e_score += pair_score::kFinishesPhrase;
  return k_score > e_score + pair_score::kKoreanLead;
}

// Recovers a Korean modifier that came out as a short English word before a Latin one. Here the
// record must be a known English word, the opposite of korean_beside_slip, so the surroundings
// have to prove the Korean reading: where the sentence starts, what precedes it, and an open word
// found in the Korean dictionary.
std::optional<std::string_view> ContextCues::modifier_before_latin(std::size_t slot,
                                                                   std::string_view text,
                                                                   hangul::HBuf& buf) const {
  if (slot + 1 >= history_.size()) return std::nullopt;
  const Done& r = history_[slot];
  const Done& latin = history_[slot + 1];
  const auto plain = [](const Done& d) {
    return !d.korean() && d.separator == " " && !d.manual && !d.no_auto && !d.after_number &&
           d.segments == 1 && d.text == d.keys;
  };
  // The Latin word may hold digits but needs at least one letter, so mp3 qualifies and 2024 does
  // not.
  if (!plain(r) || !plain(latin) || r.margin >= slip::kCloseMargin || r.keys.size() < 2 ||
      r.keys.size() > 3 || !std::all_of(r.keys.begin(), r.keys.end(), base::ascii::is_lower) ||
      !std::all_of(latin.keys.begin(), latin.keys.end(), base::ascii::is_alnum) ||
      !std::any_of(latin.keys.begin(), latin.keys.end(), base::ascii::is_letter))
    return std::nullopt;
  if (learning_.dict().learned(r.keys) || learning_.dict().keep(r.keys) ||
      !decide::en_word_cost(lexicons_.lex(), r.keys))
    return std::nullopt;
  // The sentence around is Korean: it starts here or follows Korean, and
  // the open word is a Korean word.
  if (slot > 0) {
    const Done& before = history_[slot - 1];
    // Either a line break after the earlier record or keys that end a sentence make this slot a
    // start. At slot 0 there is no earlier record, and the session's own mark decides instead.
    const bool starts =
        before.separator.find('\n') != std::string::npos || ends_sentence(before.keys);
    if (!starts && !(before.korean() && before.separator == " ")) return std::nullopt;
  } else if (!sentence_start_) {
    return std::nullopt;
  }
  const std::string_view t = base::utf8::without_trailing_marks(text);
  if (!whole_syllables(t) || !lexicons_.lex().ko_dict(t)) return std::nullopt;
  // No English phrase the two make.
  if (lexicon::context_entry(lexicons_.pairs(), r.keys, ' ', latin.keys) != 0 ||
      finishes_english_phrase(slot))
    return std::nullopt;
  const auto s = context::single_syllable(r.keys, r.sentence != 0, buf);
  if (!s || !context::korean_modifier(*s) || !lexicons_.lex().ko_dict(*s)) return std::nullopt;
  return s;
}

// Adds up points starting from the length of the previous word. With a two-letter word, 2 + 8 for
// a known pair reaches 10 and reads Korean; if the open keys are it, the sum drops to 2 and does
// not.
bool ContextCues::previous_bias_korean(std::size_t slot, std::string_view next,
                                       std::string_view open) const {
  if (slot >= history_.size()) return false;
  const Done& r = history_[slot];
  if (!r.korean() || r.separator != " " || !whole_syllables(r.text)) return false;
  int bias = static_cast<int>(std::min<std::size_t>(nchars(r.text), korean_bias::kMaxLength));
  if (lexicon::context_entry(lexicons_.pairs(), r.text, ' ', next) != 0) bias += korean_bias::kPair;
  std::size_t len = 0;
  // Joins only the first syllable of next to the previous word, not all of it. The condition also
  // sets len, which the size check and the copy into joined depend on, so its order has to stay.
  if (!next.empty() && hangul::is_syllable(base::utf8::decode(next, 0, len)) &&
      r.text.size() + len <= 64) {
    char joined[64];
    r.text.copy(joined, r.text.size());
    next.copy(joined + r.text.size(), len);
    if (lexicons_.lex().ko_dict(std::string_view(joined, r.text.size() + len)))
      bias += korean_bias::kJoinedWord;
  }
  if (context::one_of(kKoreanGoesOn, next)) bias += korean_bias::kGoesOn;
  if (listed_ci(kLeadingEnglish, open)) bias -= korean_bias::kLeadingEnglish;
  return bias >= korean_bias::kThreshold;
}

bool ContextCues::previous_bias_loose(std::size_t slot) const {
  if (slot >= history_.size()) return false;
  const Done& r = history_[slot];
  return english_spaced(r) && !finishes_english_phrase(slot) && !listed_ci(kAuxiliaryVerbs, r.keys);
}

// Any one of three grounds is enough: a modifier before a word that accepts one, an auxiliary
// pair, or a record that is no English word and whose margin is at least 1.
bool ContextCues::previous_bias_fits(std::string_view syllable, const Done& r,
                                     std::string_view next) const {
  if (context::korean_modifier(syllable) && context::accepts_modifier(next)) return true;
  if (context::korean_auxiliary(syllable, next)) return true;
  return r.margin >= korean_bias::kFitMargin && !decide::en_word_cost(lexicons_.lex(), r.keys);
}

}  // namespace drovanel_core::engine
