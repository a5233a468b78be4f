/*
 * Drives real engines on temporary data folders and compares what they hold in memory, read
 * through probe, with what stats.json and user_dict.json hold on disk. Statistics are batched: a
 * change is pending until the eighth one or a flush writes them, while a dictionary word is
 * written by the operation itself. Both writes need the folder's lock, so a LockHolder kept in an
 * inner scope makes them fail and closing that scope lets the next attempt succeed. The process
 * tests fork children that leave through _exit, and the parent judges them by exit status and by
 * the files they leave. The last test covers packs and signed rules on an engine without a folder.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "drovanel/base/atomic_file.h"
#include "drovanel/base/json.h"
#include "drovanel/testing/lock_holder.h"
#include "drovanel/testing/simulate.h"
#include "drovanel/testing/temp_dir.h"
#include "engine/engine.h"
#include "engine/stats.h"
#include "engine_probe.h"
#include "fixture_engine.h"

namespace e = drovanel_core::engine;
namespace fs = std::filesystem;
using drovanel_core::engine::probe;
using drovanel_test::FixtureLex;
using drovanel_testing::read_file;
using drovanel_testing::TempDir;
using namespace std::chrono_literals;

namespace {

// The trailing space closes the word, so each round finishes exactly one word and makes one change
// to the statistics. The pending counts expected below rest on this one-to-one relation.
void words(e::Engine& eng, int n) {
  for (int i = 0; i < n; ++i) drovanel_testing::simulate(eng, "dkssud ");
}

TEST(EngineStats, EighthChangeWritesTheFile) {
  TempDir tmp;
  auto eng = e::Engine::create(tmp.path());
  words(*eng, 7);
  // Seven changes stay in memory, and creating the engine has not made a file either.
  EXPECT_FALSE(fs::exists(tmp / "stats.json"));
  EXPECT_EQ(probe(*eng).stats_pending(), 7u);
  words(*eng, 1);
  EXPECT_EQ(probe(*eng).stats_pending(), 0u);
  // load_stats reads the folder afresh, so this checks the disk and not the engine's own counters.
  const e::Stats file = e::load_stats(tmp.path());
  EXPECT_EQ(file.words, 8u);
  EXPECT_EQ(file.since, probe(*eng).stats().since);
  // The file is byte for byte what stats_json returns, so a change of format has to reach both.
  EXPECT_EQ(read_file(tmp / "stats.json"), eng->stats_json());
}

TEST(EngineStats, WithoutDataDirectoryNothingIsWritten) {
  auto eng = e::Engine::create(std::string());  // empty counts as none
  words(*eng, 9);
  // The eighth change has no file to go to, so the count is not reset there and runs on to nine.
  EXPECT_EQ(probe(*eng).stats_pending(), 9u);
  EXPECT_EQ(probe(*eng).stats().words, 9u);
  eng->flush();
  // A flush without a folder still clears the pending count, although nothing was stored.
  EXPECT_EQ(probe(*eng).stats_pending(), 0u);
  EXPECT_FALSE(eng->dict_dirty());
}

// A damaged statistics file must not stop the engine from starting: each field is read on its own,
// and whatever cannot be used falls back to a default.
TEST(EngineStats, LenientFileAtStart) {
  struct Case {
    const char* text;
    std::uint64_t words;
    bool since_kept;
  };
  // A count of -3 becomes 0, 12.7 is cut to 12, and the text "4" is not taken as a number, so
  // undos stays 0. A root that is no object, or text that does not parse, gives empty statistics.
  // The second row has no since, so it gets a new one while its word count is kept.
  const Case cases[] = {
      {R"({"words":-3,"since":"2026-01-02T03:04:05Z"})", 0, true},
      {R"({"words":12.7,"undos":"4"})", 12, false},
      {"[1,2,3]", 0, false},
      {"{oops", 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TempDir tmp;
    drovanel_testing::write_file(tmp / "stats.json", c.text);
    auto eng = e::Engine::create(tmp.path());
    EXPECT_EQ(probe(*eng).stats().words, c.words);
    EXPECT_EQ(probe(*eng).stats().undos, 0u);
    if (c.since_kept) {
      EXPECT_EQ(probe(*eng).stats().since, "2026-01-02T03:04:05Z");
    } else {
      // Ten characters of date, a T, eight of time and a Z make 20, which leaves no room for
      // fractions of a second.
      EXPECT_EQ(probe(*eng).stats().since.size(), 20u);  // now, 2026-12-31T08:15:00Z
      EXPECT_EQ(probe(*eng).stats().since.back(), 'Z');
    }
  }
}

// Each engine counts 100 words, which is 12 writes of 8 and 4 left for the flush. The sum reaches
// 200 only if a write adds the engine's own new counts to what the file holds at that moment;
// writing its totals over the file would lose the other engine's words.
TEST(EngineStats, TwoEnginesCountIntoOneFile) {
  TempDir tmp;
  auto a = e::Engine::create(tmp.path());
  auto b = e::Engine::create(tmp.path());
  for (int i = 0; i < 100; ++i) {
    words(*a, 1);
    words(*b, 1);
  }
  a->flush();
  b->flush();
  EXPECT_EQ(e::load_stats(tmp.path()).words, 200u);
  a->flush();  // nothing new: nothing added twice
  EXPECT_EQ(e::load_stats(tmp.path()).words, 200u);
}

TEST(EngineStats, BusyLockKeepsChangesPending) {
  TempDir tmp;
  auto eng = e::Engine::create(tmp.path());
  // The eighth word and the flush each meet the held lock, so a short wait keeps the test quick.
  eng->set_lock_wait(20ms);
  {
    drovanel_testing::LockHolder holder(tmp.path());
    ASSERT_TRUE(holder.held());
    words(*eng, 8);
    // The eighth change tried to write and failed. The counts must stay pending, since clearing
    // them here would lose eight words.
    EXPECT_EQ(probe(*eng).stats_pending(), 8u);
    eng->flush();
    EXPECT_EQ(probe(*eng).stats_pending(), 8u);
    EXPECT_FALSE(fs::exists(tmp / "stats.json"));
  }
  // The ninth change tries again at once instead of waiting for the sixteenth, and writes all nine
  // words.
  words(*eng, 1);
  EXPECT_EQ(probe(*eng).stats_pending(), 0u);
  EXPECT_EQ(e::load_stats(tmp.path()).words, 9u);
}

TEST(EngineStats, DropFlushesPendingCounts) {
  TempDir tmp;
  // The temporary engine is destroyed at the end of this statement, so its last flush has run
  // before the file is read.
  words(*e::Engine::create(tmp.path()), 3);
  EXPECT_EQ(e::load_stats(tmp.path()).words, 3u);
  EXPECT_TRUE(fs::exists(tmp / "user_dict.json"));
}

TEST(EngineDict, UnwrittenWordsStayPendingAndAreReported) {
  TempDir tmp;
  auto eng = e::Engine::create(tmp.path());
  eng->set_lock_wait(10ms);
  // The default exit wait outlasts the 35 s lock of the next test. The holder here is released
  // only after finish returns, so the wait has to be cut short.
  eng->set_exit_wait(20ms);
  {
    drovanel_testing::LockHolder holder(tmp.path());
    ASSERT_TRUE(holder.held());
    eng->keep_word("zqa");
    // The word is in memory but not on disk, and keep_word, flush and finish must all leave that
    // visible to the caller.
    EXPECT_EQ(eng->save_state(), e::SaveState::Pending);
    EXPECT_EQ(eng->flush(), e::SaveState::Pending);
    EXPECT_EQ(eng->finish(), e::SaveState::Pending);
    EXPECT_FALSE(fs::exists(tmp / "user_dict.json"));
  }
  EXPECT_EQ(eng->flush(), e::SaveState::Saved);  // retried
  EXPECT_EQ(eng->save_state(), e::SaveState::Saved);
  // The quotes are part of the search, so a longer word that merely contains zqa does not count.
  EXPECT_NE(read_file(tmp / "user_dict.json").find("\"zqa\""), std::string::npos);
}

// Eight processes each keep three words and exit while another holds the lock
// for 35 s, far longer than a word operation waits: the exit flush waits for it.
TEST(EngineDict, ExitFlushWaitsOutABusyLock) {
  TempDir tmp;
  constexpr int kProcs = 8;
  // The pipe is a starting gate: children block on reading it until the parent holds the lock.
  int start[2];
  ASSERT_EQ(::pipe(start), 0);
  std::vector<pid_t> kids;
  for (int k = 0; k < kProcs; ++k) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      char c;
      if (::read(start[0], &c, 1) != 1) ::_exit(3);
      auto eng = e::Engine::create(tmp.path());
      // Child 0 keeps zqaa, zqab and zqac, child 7 zqha to zqhc. All 24 words differ, so an update
      // overwritten by another process shows up as a missing word.
      for (int w = 0; w < 3; ++w) eng->keep_word(std::string("zq") + char('a' + k) + char('a' + w));
      // Pending proves that the word operations gave up on the lock. Had they waited it out, the
      // exit flush would have had nothing to do and the test would show nothing.
      const bool reported = eng->save_state() == e::SaveState::Pending;
      // _exit runs no destructors, so the engine must be destroyed by hand.
      eng.reset();  // the exit flush
      ::_exit(reported ? 0 : 4);
    }
    kids.push_back(pid);
  }
  {
    // Made after the children, so none of them holds its pipe open.
    drovanel_testing::LockHolder holder(tmp.path());
    ASSERT_TRUE(holder.held());
    // One byte for each child, sent only once the lock is held.
    ASSERT_EQ(::write(start[1], "01234567", kProcs), kProcs);
    std::this_thread::sleep_for(35s);
  }
  for (const pid_t pid : kids) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // Status 3 means the gate could not be read, 4 that the words were not reported as pending. A
    // child ended by a signal fails as well.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  ::close(start[0]);
  ::close(start[1]);
  const std::string file = read_file(tmp / "user_dict.json");
  for (int k = 0; k < kProcs; ++k) {
    for (int w = 0; w < 3; ++w) {
      const std::string word = std::string("zq") + char('a' + k) + char('a' + w);
      EXPECT_NE(file.find('"' + word + '"'), std::string::npos) << word;
    }
  }
}

// Writers killed at random moments: after every kill both files parse, and
// every word whose flush reported it saved is in the dictionary; no
// temporary file outlives the run.
TEST(EngineDict, RandomKillsLoseNoFlushedWord) {
  TempDir tmp;
  constexpr int kKills = 300;
  const auto run_start = fs::file_time_type::clock::now() - 1s;
  std::vector<std::string> flushed;
  std::uint32_t seed = 12345;
  // A generator with a fixed seed, so each run draws the same delays. The unsigned arithmetic
  // wraps at 32 bits, which is well defined.
  const auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  for (int kill = 0; kill < kKills; ++kill) {
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(out[0]);
      auto eng = e::Engine::create(tmp.path());
      // This newline is read on its own by the parent, so it never turns into an empty word in the
      // list.
      if (::write(out[1], "\n", 1) != 1) ::_exit(3);  // ready
      for (int w = 0;; ++w) {
        // The round is part of the word, as in zk12w3, so no later writer can put back a word that
        // an earlier kill lost.
        const std::string word = "zk" + std::to_string(kill) + "w" + std::to_string(w);
        eng->keep_word(word);
        // Counting a word as well gets stats.json rewritten during the run, so kills can hit that
        // file too.
        words(*eng, 1);
        // A word not reported as saved is not sent, and the parent makes no claim about it.
        if (eng->flush() != e::SaveState::Saved) continue;
        const std::string line = word + "\n";
        // The report must follow the flush. Sent earlier, it could name a word that the kill kept
        // off the disk.
        if (::write(out[1], line.data(), line.size()) != static_cast<ssize_t>(line.size()))
          ::_exit(3);
      }
    }
    ::close(out[1]);
    char c = 0;
    ASSERT_EQ(::read(out[0], &c, 1), 1);  // ready
    std::string got;
    // Every other writer is killed only after its first saved word, so that a
    // slow disk still leaves words to check.
    if (kill % 2 == 1) {
      // Reading single bytes stops right after the first line and leaves later ones in the pipe
      // for the loop below.
      while (::read(out[0], &c, 1) == 1) {
        got += c;
        if (c == '\n') break;
      }
    }
    // The delay runs from 0 to 39999 microseconds, so kills fall at different points of the write
    // cycle.
    std::this_thread::sleep_for(std::chrono::microseconds(next() % 40000));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    char buf[4096];
    // Lines sent before the kill are still in the pipe. The loop ends at end of file, which needs
    // both write ends closed: the parent's above and the dead child's.
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) got.append(buf, n);
    ::close(out[0]);
    // Only text that ends in a newline counts as a word. For "zk1w0\nzk1w1\n" the newlines are at
    // 5 and 11, and the pieces start at 0 and 6.
    for (std::size_t at = 0, nl; (nl = got.find('\n', at)) != std::string::npos; at = nl + 1)
      flushed.push_back(got.substr(at, nl - at));
    for (const char* name : {"user_dict.json", "stats.json"}) {
      // An early kill may come before the first write, so a missing file is allowed and a
      // half-written one is not.
      if (!fs::exists(tmp / name)) continue;
      ASSERT_TRUE(drovanel_core::base::json::parse(read_file(tmp / name))) << name << " " << kill;
    }
  }
  // With no reported word the loop below would pass without checking anything.
  ASSERT_FALSE(flushed.empty());
  const std::string file = read_file(tmp / "user_dict.json");
  for (const std::string& word : flushed)
    EXPECT_NE(file.find('"' + word + '"'), std::string::npos) << word;
  for (const auto& entry : fs::directory_iterator(tmp.path())) {
    if (drovanel_core::base::atomic_file::is_temp_name(entry.path().filename().string())) {
      EXPECT_GE(entry.last_write_time(), run_start) << entry.path();
    }
  }
}

// Hostile states of the data folder: the store says which, and nothing in
// the folder is overwritten.
TEST(EngineDict, HostileFolderStatesAreReported) {
  struct Case {
    const char* name;
    std::function<void(const std::string& dir)> make;
    e::SaveState want;
    // Asked after the engine is destroyed, so the exit flush is covered too.
    std::function<bool(const std::string& dir)> intact;
  };
  const auto lock = [](const std::string& d) { return d + "/.lock"; };
  const auto file = [](const std::string& d) { return d + "/user_dict.json"; };
  // The type of the file has to be judged before its content is used. A plain open of a FIFO
  // without a writer would block, and /dev/null would read as an empty dictionary.
  const Case cases[] = {
      {"lock is a link",
       [&](const std::string& d) {
         // The target has content of its own, so writing through the link would show.
         drovanel_testing::write_file(d + "/target", "keep me");
         fs::create_symlink(d + "/target", lock(d));
       },
       e::SaveState::LockRefused,
       [&](const std::string& d) {
         return fs::is_symlink(lock(d)) && read_file(d + "/target") == "keep me";
       }},
      {"lock is a folder", [&](const std::string& d) { fs::create_directory(lock(d)); },
       e::SaveState::LockRefused, [&](const std::string& d) { return fs::is_directory(lock(d)); }},
      {"dictionary is a FIFO", [&](const std::string& d) { ::mkfifo(file(d).c_str(), 0600); },
       e::SaveState::Unreadable, [&](const std::string& d) { return fs::is_fifo(file(d)); }},
      {"dictionary is a folder", [&](const std::string& d) { fs::create_directory(file(d)); },
       e::SaveState::Unreadable, [&](const std::string& d) { return fs::is_directory(file(d)); }},
      {"dictionary is a device",
       [&](const std::string& d) { fs::create_symlink("/dev/null", file(d)); },
       e::SaveState::Unreadable, [&](const std::string& d) { return fs::is_symlink(file(d)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir tmp;
    c.make(tmp.path());
    auto eng = e::Engine::create(tmp.path());
    eng->set_exit_wait(10ms);
    eng->keep_word("zqa");
    EXPECT_EQ(eng->save_state(), c.want);
    // A repeated attempt must give the same reason, not a general failure.
    EXPECT_EQ(eng->flush(), c.want);
    eng.reset();
    EXPECT_TRUE(c.intact(tmp.path()));
  }
  // A read-only data folder, in a child that gives up root so that the mode
  // holds; the word already stored stays.
  {
    TempDir tmp;
    drovanel_testing::write_file(tmp / "user_dict.json", R"({"keep":["zqold"]})");
    // Mode bits do not stop root, so the child needs another user; an ordinary user stays as it
    // is.
    const uid_t user = ::geteuid() == 0 ? 65534 : ::geteuid();
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown(tmp.path().c_str(), user, user), 0);
      ASSERT_EQ(::chown((tmp / "user_dict.json").c_str(), user, user), 0);
      ASSERT_EQ(::chmod(tmp.path().c_str(), 0755), 0);  // the child must reach it
    }
    ASSERT_EQ(::chmod(tmp.path().c_str(), 0555), 0);
    // Giving up root cannot be undone, and the parent still has to restore the mode and read the
    // file.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The group goes first, because after setuid the process may no longer change it.
      if (::geteuid() == 0 && (::setgid(user) != 0 || ::setuid(user) != 0)) ::_exit(5);
      auto eng = e::Engine::create(tmp.path());
      eng->set_exit_wait(10ms);
      eng->keep_word("zqa");
      const e::SaveState state = eng->save_state();
      // A failed save must not cost the session its words: the stored one and the new one both
      // still apply in memory.
      const bool kept = eng->user_dict().keep("zqold") && eng->user_dict().keep("zqa");
      eng.reset();
      ::_exit(state == e::SaveState::Saved ? 6 : kept ? 0 : 7);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // Status 5 means root could not be given up, 6 that a save was claimed, 7 that a word was
    // missing from memory.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ::chmod(tmp.path().c_str(), 0700);
    EXPECT_EQ(read_file(tmp / "user_dict.json"), R"({"keep":["zqold"]})");
  }
  // A data folder that is a file.
  TempDir tmp;
  drovanel_testing::write_file(tmp / "data", "not a folder");
  // Creation still succeeds; the unusable folder is reported only through the save state.
  auto eng = e::Engine::create(tmp / "data");
  eng->keep_word("zqa");
  EXPECT_EQ(eng->save_state(), e::SaveState::NoFolder);
  EXPECT_EQ(eng->finish(), e::SaveState::NoFolder);
  EXPECT_EQ(read_file(tmp / "data"), "not a folder");
}

TEST(EngineDict, WordOperations) {
  TempDir tmp;
  auto eng = e::Engine::create(tmp.path());
  // Planted directly, so that the next call has an automatic entry to remove: the user's explicit
  // choice replaces it.
  probe(*eng).user().auto_force.insert("hello");
  eng->keep_word(" hello ");
  EXPECT_TRUE(probe(*eng).user().keep_set.contains("hello"));
  EXPECT_FALSE(probe(*eng).user().auto_force.contains("hello"));
  eng->keep_word("한국");  // Hangul: its keys are to be converted
  // 한 is typed g k s and 국 r n r. Keeping the Hangul means its keys must be converted, so they go
  // into the force set.
  EXPECT_TRUE(probe(*eng).user().force_set.contains("gksrnr"));
  // A word sits in one of the two sets at a time, so forcing it also takes it out of the keep set.
  eng->force_word("hello");
  EXPECT_TRUE(probe(*eng).user().force_set.contains("hello"));
  EXPECT_FALSE(probe(*eng).user().keep_set.contains("hello"));
  eng->force_word("한국");
  // The mirror case: forcing Hangul asks for its keys to stay as typed.
  EXPECT_TRUE(probe(*eng).user().keep_set.contains("gksrnr"));
  EXPECT_FALSE(probe(*eng).user().force_set.contains("gksrnr"));
  eng->keep_word("   ");  // nothing to keep
  // No flush was called, so equality shows that each operation wrote the file itself.
  EXPECT_EQ(read_file(tmp / "user_dict.json"), eng->user_dict_json());

  // Learned words are stored as Hangul and seen counts under the keys, so forgetting one word has
  // to clear both forms.
  probe(*eng).user().learned_set.insert("한국");
  probe(*eng).user().en_seen["gksrnr"] = 2;
  eng->forget_word("한국");
  EXPECT_FALSE(probe(*eng).user().keep_set.contains("gksrnr"));
  EXPECT_FALSE(probe(*eng).user().learned_set.contains("한국"));
  EXPECT_FALSE(probe(*eng).user().en_seen.contains("gksrnr"));
  EXPECT_FALSE(eng->dict_dirty());
  EXPECT_EQ(read_file(tmp / "user_dict.json"), eng->user_dict_json());
}

TEST(EngineDict, ImportAndStartUp) {
  TempDir tmp;
  drovanel_testing::write_file(tmp / "user_dict.json", R"({"keep":["abc"],"en_seen":{"xyz":2}})");
  auto eng = e::Engine::create(tmp.path());
  EXPECT_TRUE(probe(*eng).user().keep_set.contains("abc"));
  EXPECT_EQ(probe(*eng).user().en_seen.at("xyz"), 2u);
  EXPECT_TRUE(eng->base().keep_set.contains("abc"));

  // Text that parses but is no object fails just like text that does not parse.
  EXPECT_EQ(eng->import_json("[]", false), -1);
  EXPECT_EQ(eng->import_json("{", false), -1);
  // The result counts the two words taken, not the seen count. Forced Hangul is turned round as in
  // force_word, so 한 lands in the keep set as gks.
  EXPECT_EQ(eng->import_json(R"({"force":["qwe","한"],"en_seen":{"q":1}})", false), 2);
  EXPECT_TRUE(probe(*eng).user().force_set.contains("qwe"));
  EXPECT_TRUE(probe(*eng).user().keep_set.contains("gks"));
  EXPECT_FALSE(probe(*eng).user().en_seen.contains("q"));  // counts come only from a file
  EXPECT_NE(read_file(tmp / "user_dict.json").find("qwe"), std::string::npos);

  // With true the word is accepted and counted but stays out of the file.
  EXPECT_EQ(eng->import_json(R"({"learned":["Seoul"]})", true), 1);
  EXPECT_EQ(read_file(tmp / "user_dict.json").find("Seoul"), std::string::npos);  // not stored
}

TEST(EngineLoading, PacksAndRules) {
  auto eng = e::Engine::create(std::nullopt);
  const std::string embedded = eng->pack_info_json();
  EXPECT_NE(embedded.find("\"source\":\"embedded\"}"), std::string::npos);
  // A failed load must leave the lexicon in use as it was, which the unchanged info below
  // confirms.
  EXPECT_EQ(eng->load_pack_with_key("/nonexistent/drovanel-lexicon-1.dvpk",
                                    drovanel_test::fixture_key().public_key),
            -1);
  EXPECT_EQ(eng->pack_info_json(), embedded);

  drovanel_test::load_fixture(
      *eng, FixtureLex().ko("안녕", 40).en("hello", 60).meta("version", "2026123101"));
  EXPECT_EQ(eng->pack_info_json(),
            R"({"version":2026123101,"built":"2026-12-31T00:00:00Z","words_ko":1,"words_en":1,)"
            R"("source":"pack"})");
  EXPECT_EQ(drovanel_testing::simulate(*eng, "dkssud "), "안녕 ");

  TempDir tmp;
  const auto signed_rules = drovanel_tools::sign::sign_rules(
      "version=7\nmin_engine=10400\nbuilt_unix=0\nkeep rkqt\nforce hello\n",
      drovanel_test::fixture_key().seed);
  ASSERT_TRUE(signed_rules.error.empty()) << signed_rules.error;
  const std::string path = tmp / "drovanel-rules-7.dvrp";
  drovanel_testing::write_file(path,
                               std::string(signed_rules.bytes.begin(), signed_rules.bytes.end()));
  // The built-in key does not verify the fixture's signature.
  EXPECT_EQ(eng->load_rules(path), -3);
  // Rules whose signature fails must leave no trace, not even their version.
  EXPECT_EQ(probe(*eng).rules_version(), 0u);
  // Success returns the version from the rules text, here 7, so negative results are free for
  // errors.
  EXPECT_EQ(eng->load_rules_with_key(path, drovanel_test::fixture_key().public_key), 7);
  EXPECT_EQ(probe(*eng).rules_version(), 7u);
  // The rules take effect through the user dictionary's keep and force lookups, not only through
  // the version number.
  EXPECT_TRUE(probe(*eng).user().keep("rkqt"));
  EXPECT_TRUE(probe(*eng).user().force("hello"));
}

}  // namespace
