/*
 * Drives a typing session key by key and checks the edits it returns, the text being composed, the
 * remembered context and the files it shares with other sessions. Scripts go through type, which
 * turns characters into key events, and show flattens the last result into one comparable string.
 * Time comes from FakeClock, so a poll falls due when a test moves the clock and runs on the next
 * key. Two sessions opened on the same temporary directory exchange words and counts through its
 * files.
 */
#include "session.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "drovanel/base/json.h"
#include "drovanel/testing/alloc_counter.h"
#include "drovanel/testing/lock_holder.h"
#include "drovanel/testing/temp_dir.h"

namespace s = drovanel_desktop::session;
namespace st = drovanel_desktop::store;
using drovanel_testing::read_file;
using drovanel_testing::TempDir;
using drovanel_testing::write_file;
using K = s::KeyKind;
using namespace std::chrono_literals;

namespace {

struct FakeClock {
  std::chrono::steady_clock::time_point now{std::chrono::hours(1000)};
  s::MonotonicClock fn() {
    // The closure points at this clock, so the session sees a change of now at once, and the clock
    // must outlive the session; the tests declare it first.
    return [this] { return now; };
  }
};

std::string show(const s::Result& r) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "del=%u eat=%d end=%d ", r.del, r.eat, r.end);
  // null means that the key gave no text, [] that it gave an empty commit; the expected strings
  // rely on the difference.
  return buf + (r.text ? "[" + *r.text + "]" : std::string("null"));
}

// Script keys: ' ' space, '\n' enter, '\b' backspace, '~' the language key,
// '>' navigation; anything else a character.
K kind_of(char c) {
  switch (c) {
    case ' ': return K::space;
    case '\n': return K::enter;
    case '\b': return K::backspace;
    case '~': return K::toggle;
    case '>': return K::navigation;
    default: return K::character;
  }
}

s::Result type(s::Session& ses, std::string_view script, s::Mode mode = s::Mode::automatic) {
  // Only the result of the last key comes back, and an empty script returns a default Result. Each
  // byte is sent as one character, so scripts must be ASCII.
  s::Result last;
  for (const char c : script) {
    last = ses.key(static_cast<std::uint32_t>(kind_of(c)), static_cast<unsigned char>(c), 0,
                   static_cast<std::int32_t>(mode));
  }
  return last;
}

s::Options options(FakeClock& clock, std::optional<st::Store> store = std::nullopt,
                   std::string app = "app") {
  return {std::move(app), std::move(store), {}, clock.fn()};
}

struct KeyCase {
  const char* script;
  const char* last;  // the result of the last key
  const char* pre;
  const char* ctx;
};

TEST(Session, KeyRoadMirrorsTheComposition) {
  // pre is the marked text and ctx the committed text before it; both are checked with the result
  // because later edits build on them. In the last case seven backspaces outnumber the five
  // letters of tkfkd, so the final one reaches committed text: the key is eaten and del=1 asks for
  // one character to be removed.
  const KeyCase cases[] = {
      // letters stay marked
      {"dkssud", "del=0 eat=1 end=0 [안녕]", "안녕", ""},
      // a passed space commits with the space
      {"dkssud ", "del=0 eat=1 end=1 [안녕 ]", "", "안녕 "},
      // a comma joins the mark
      {"dkssud,", "del=0 eat=1 end=0 [안녕,]", "안녕,", ""},
      // a backspace that empties gives an empty commit
      {"dkssud\b\b\b\b", "del=0 eat=1 end=1 []", "", ""},
      // enter commits and passes
      {"dkssud\n", "del=0 eat=0 end=1 [안녕]", "", "안녕\n"},
      // a passed backspace takes a character off ctx
      {"dkssud \b", "del=0 eat=0 end=0 null", "", "안녕"},
      // deletions beyond the composition reach the committed text
      {"dkssud wprk tkfkd\b\b\b\b\b\b\b", "del=1 eat=1 end=1 []", "", "안녕 제"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    FakeClock clock;
    s::Session ses(options(clock));
    EXPECT_EQ(show(type(ses, c.script)), c.last);
    EXPECT_EQ(ses.pre(), c.pre);
    EXPECT_EQ(ses.ctx(), c.ctx);
  }
}

TEST(Session, CtxKeepsTheLast64Characters) {
  FakeClock clock;
  s::Session ses(options(clock));
  // A round adds three characters in seven UTF-8 bytes, so 30 rounds give 90 characters, more than
  // are kept. The limit counts characters, not bytes.
  for (int i = 0; i < 30; ++i) type(ses, "dkssud ");
  EXPECT_EQ(drovanel_core::base::utf8::nchars(ses.ctx()), s::kCtxChars);
  EXPECT_TRUE(ses.ctx().ends_with("안녕 안녕 "));
}

TEST(Session, DoubleToggleOnlyWhenArmedAndWithinTheWindow) {
  struct Case {
    const char* before;
    std::chrono::milliseconds gap;
    int presses;
    const char* last;
  };
  // The finished word arms the double press, and the second toggle replaces all six characters,
  // space included, with the same keys read as Korean. A third press finds nothing armed and acts
  // as a single one.
  const Case cases[] = {
      {"hello ", 0ms, 2, "del=6 eat=1 end=1 [ㅗ디ㅣㅐ ]"},  // double
      {"hello ", 0ms, 3, "del=0 eat=1 end=0 null"},         // a third press is single
      {"hello ", 500ms, 2, "del=0 eat=1 end=0 null"},       // outside the window
      {"", 0ms, 2, "del=0 eat=1 end=0 null"},               // nothing armed it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " presses " + std::to_string(c.presses));
    FakeClock clock;
    s::Session ses(options(clock));
    type(ses, c.before);
    s::Result r;
    for (int i = 0; i < c.presses; ++i) {
      if (i) clock.now += c.gap;
      r = type(ses, "~");
    }
    EXPECT_EQ(show(r), c.last);
  }
}

TEST(Session, ContextStepResetsOnlyOnADifferentText) {
  FakeClock clock;
  s::Session ses(options(clock));
  type(ses, "hello ");
  ses.context("We said hello ");  // ends with ctx: consistent
  EXPECT_EQ(ses.ctx(), "hello ");
  ses.context("elsewhere ");
  EXPECT_EQ(ses.ctx(), "elsewhere ");
  type(ses, "dkssud");
  // With 안녕 still marked the outside text is not taken, so neither ctx nor pre moves.
  ses.context("ignored while composing");
  EXPECT_EQ(ses.ctx(), "elsewhere ");
  EXPECT_EQ(ses.pre(), "안녕");
}

TEST(Session, ManualWordFinishedByNavigationStaysAsTyped) {
  FakeClock clock;
  s::Session ses(options(clock));
  ASSERT_EQ(ses.lang(), 0);
  EXPECT_EQ(show(type(ses, "dkssud", s::Mode::manual)), "del=0 eat=1 end=0 [dkssud]");
  // type falls back to automatic for this key, so the word keeps the mode its letters were typed
  // in, not that of the key that ends it.
  EXPECT_EQ(show(type(ses, ">")), "del=0 eat=0 end=1 [dkssud]");
  // The same keys in automatic mode become Korean.
  EXPECT_EQ(show(type(ses, "dkssud>")), "del=0 eat=0 end=1 [안녕]");
}

TEST(Session, ResetModeAndIgnoredKinds) {
  FakeClock clock;
  s::Session ses(options(clock));
  type(ses, "hello dkssud");
  const auto ignored = ses.key(255, 'a', 0, 0);
  EXPECT_EQ(show(ignored), "del=0 eat=0 end=0 null");
  EXPECT_EQ(ses.pre(), "안녕");
  EXPECT_EQ(ses.ctx(), "hello ");
  // Read after typing, because automatic switching may have changed the language. Mode 2 drops the
  // composition and the context, and the toggle sent in the same call must not act.
  const std::uint8_t lang = ses.lang();
  EXPECT_EQ(show(ses.key(static_cast<std::uint32_t>(K::toggle), 0, 0, 2)),
            "del=0 eat=0 end=0 null");
  EXPECT_EQ(ses.lang(), lang);
  EXPECT_EQ(ses.pre(), "");
  EXPECT_EQ(ses.ctx(), "");
}

TEST(Session, LettersAllocateNothingAfterWarmUp) {
  constexpr std::string_view kWords[] = {"dkssudgktpdy", "gksrmf", "hello",  "world",  "dhsmf",
                                         "meeting",      "tldp",   "review", "Notion", "gotj"};
  FakeClock clock;
  s::Session ses(options(clock));
  auto run = [&] {
    std::size_t allocations = 0;
    for (const auto w : kWords) {
      for (const char k : w) {
        // One counter lives for one letter key, so the space that follows the word stays out of
        // the sum.
        drovanel_testing::AllocCounter counter;
        ses.key(0, static_cast<unsigned char>(k), k >= 'A' && k <= 'Z' ? s::kModShift : 0, 0);
        allocations += counter.count();
      }
      ses.key(static_cast<std::uint32_t>(K::space), ' ', 0, 0);  // a commit may allocate
    }
    return allocations;
  };
  // The first pass lets buffers grow to what these words need; the second types the same words, so
  // any count above zero is an allocation that warming up does not remove.
  run();  // warm-up
  EXPECT_EQ(run(), 0u);
}

// --- Files ------------------------------------------------------------------

std::uint64_t file_words(const TempDir& dir) {
  const auto v = drovanel_core::base::json::parse(read_file(dir / "stats.json"));
  // Gives 0 when the text does not parse or has no words entry, so a missing count shows up as a
  // failed comparison.
  return v && v->get("words") ? static_cast<std::uint64_t>(*v->get("words")->as_number()) : 0;
}

TEST(Session, TwoSessionsAddTheirStatistics) {
  TempDir dir;
  FakeClock clock;
  s::Session a(options(clock, st::Store::open_dir(dir.path())));
  s::Session b(options(clock, st::Store::open_dir(dir.path())));
  for (int i = 0; i < 9; ++i) type(a, "dkssud ");
  EXPECT_FALSE(std::filesystem::exists(dir / "stats.json"));  // no write on a key
  clock.now += s::kPollInterval;
  type(a, "d");
  EXPECT_EQ(file_words(dir), 9u);  // the poll writes after more than 7 words
  for (int i = 0; i < 3; ++i) type(b, "hello ");
  clock.now += s::kPollInterval;
  type(b, "d");
  EXPECT_EQ(file_words(dir), 9u);  // three words wait for the flush
  // The d left composing joins the first hello, so these five spaces finish five words and bring b
  // to eight. The clock has not moved since the last poll, so the write after world comes from the
  // navigation key: 9 + 9 = 18.
  for (int i = 0; i < 5; ++i) type(b, "hello ");
  type(b, "world>");  // finishing the ninth word by navigation writes
  EXPECT_EQ(file_words(dir), 18u);
  b.flush();
  a.flush();
  // The sessions add their unwritten counts to the total in the file; writing their own totals
  // over it would lose the other's words.
  EXPECT_EQ(file_words(dir), a.engine().stats().words + b.engine().stats().words);
  a.flush();  // nothing new: nothing added twice
  EXPECT_EQ(file_words(dir), a.engine().stats().words + b.engine().stats().words);
}

TEST(Session, OneSessionsWordReachesTheOtherAtItsNextPoll) {
  TempDir dir;
  FakeClock clock;
  s::Session a(options(clock, st::Store::open_dir(dir.path())));
  s::Session b(options(clock, st::Store::open_dir(dir.path())));
  // The space commits 안녕, and the double toggle takes it back: three characters are deleted and
  // the typed letters put in their place.
  const s::Result r = type(a, "dkssud ~~");
  ASSERT_EQ(show(r), "del=3 eat=1 end=1 [dkssud ]");
  ASSERT_NE(r.flags & 6, 0);  // the double toggle taught the dictionary
  ASSERT_FALSE(a.dict_pending());
  const auto file = st::Store::open_dir(dir.path()).try_dict();
  ASSERT_TRUE(file && file->auto_keep.contains("dkssud"));
  EXPECT_EQ(st::Store::open_dir(dir.path()).stats().undos, 0u);  // not on the key
  // 1400 ms falls short of the poll interval and 1500 ms reaches it, so b picks the word up on its
  // second key.
  clock.now += 1400ms;
  type(b, "a");
  EXPECT_FALSE(b.engine().user_dict().auto_keep.contains("dkssud"));  // no poll yet
  clock.now += 100ms;
  type(b, "b");
  EXPECT_TRUE(b.engine().user_dict().auto_keep.contains("dkssud"));
  type(a, "a");
  EXPECT_EQ(st::Store::open_dir(dir.path()).stats().undos, 1u);  // a counted undo at the poll
}

TEST(Session, UnparsableUserDictKeepsItsBytesAndTypingGoesOn) {
  TempDir dir;
  const std::string junk = "{\"keep\": [\"unterminated";
  write_file(dir / "user_dict.json", junk);
  FakeClock clock;
  s::Session ses(options(clock, st::Store::open_dir(dir.path())));
  type(ses, "dkssud ~~");
  EXPECT_TRUE(ses.dict_pending());
  // Long enough for another poll, which still cannot read the file. The lesson stays pending,
  // because writing it would replace bytes that may hold the user's words.
  clock.now += 2s;
  // Typing goes on with the lesson kept in the session.
  EXPECT_EQ(show(type(ses, "dkssud")), "del=0 eat=1 end=0 [dkssud]");
  ses.flush();
  EXPECT_EQ(read_file(dir / "user_dict.json"), junk);
  EXPECT_TRUE(ses.dict_pending());
}

TEST(Session, SetAutoKeepsTheCompanionsKeys) {
  TempDir dir;
  write_file(dir / "settings.json",
             "{\"enabled\": true, \"toggleKey\": \"rightCommand\", \"theme\": 2,\n"
             " \"userDisabledApps\": [\"com.example.a\"]}\n");
  FakeClock clock;
  s::Session ses(options(clock, st::Store::open_dir(dir.path()), "Notepad.exe"));
  ASSERT_TRUE(ses.auto_on());
  ses.set_auto(false);
  EXPECT_FALSE(ses.auto_on());
  // toggleKey and userDisabledApps are not written by the desktop, and the call did not concern
  // theme, so all of them must come back unchanged.
  const auto v = drovanel_core::base::json::parse(read_file(dir / "settings.json"));
  ASSERT_TRUE(v && v->is_object());
  EXPECT_EQ(*v->get("toggleKey")->as_string(), "rightCommand");
  EXPECT_EQ(*v->get("enabled")->as_bool(), true);
  EXPECT_EQ(*v->get("userDisabledApps"),
            drovanel_core::base::json::J(drovanel_core::base::json::Array{"com.example.a"}));
  EXPECT_EQ(*v->get("theme")->as_number(), 2);
  EXPECT_EQ(ses.settings().off_apps, std::vector<std::string>{"notepad.exe"});
  ses.set_auto(true);
  EXPECT_TRUE(ses.auto_on());
  EXPECT_TRUE(st::Settings::from_json(read_file(dir / "settings.json")).off_apps.empty());
}

TEST(Session, BusyLockLeavesTheWritesPendingUntilAPoll) {
  TempDir dir;
  FakeClock clock;
  s::Session ses(options(clock, st::Store::open_dir(dir.path()), "notepad.exe"));
  type(ses, "hello world ");
  {
    drovanel_testing::LockHolder holder(dir.path());
    ASSERT_TRUE(holder.held());
    const auto t0 = std::chrono::steady_clock::now();
    ses.set_auto(false);  // waits a bounded time, then keeps the change
    ses.flush();
    // set_auto and flush may each wait once for the lock, hence twice kLockWait, plus a second of
    // slack for a slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 2 * drovanel_desktop::files::kLockWait + 1s);
    EXPECT_FALSE(ses.auto_on());
    EXPECT_TRUE(ses.settings_pending());
    EXPECT_TRUE(ses.stats_pending());
    EXPECT_FALSE(std::filesystem::exists(dir / "settings.json"));
  }
  // The holder is gone by now, so the next poll can write. It also writes the two words left by
  // the failed flush, though a poll otherwise waits for more than seven.
  clock.now += s::kPollInterval;
  type(ses, "a");
  EXPECT_FALSE(ses.settings_pending());
  EXPECT_FALSE(ses.stats_pending());
  EXPECT_EQ(st::Settings::from_json(read_file(dir / "settings.json")).off_apps,
            std::vector<std::string>{"notepad.exe"});
  EXPECT_EQ(file_words(dir), 2u);
}

TEST(Session, ABogusPackLeavesTheBuiltInLexicon) {
  TempDir dir;
  std::filesystem::create_directories(dir / "packs");
  // The name is well formed and carries a high version, so it is the content that gets the pack
  // refused; the session must still start and convert.
  write_file(dir / "packs/drovanel-lexicon-2999.1.1.1.dvpk", "not a pack");
  FakeClock clock;
  s::Session ses(options(clock, st::Store::open_dir(dir.path())));
  EXPECT_NE(ses.engine().pack_info_json().find("\"source\":\"embedded\""), std::string::npos);
  EXPECT_EQ(show(type(ses, "dkssud")), "del=0 eat=1 end=0 [안녕]");
}

}  // namespace
