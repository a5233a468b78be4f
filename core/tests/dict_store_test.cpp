/*
 * Runs DictStore against real files in a temporary directory. load fills the live dictionary and
 * remembers it as base; store_dict later merges the live changes since base with what the file
 * holds by then, writes the result if needed, and leaves live and base equal to it. A store that
 * cannot lock or read leaves the dictionary dirty for another try, and malformed content is set
 * aside under a .bad- name. The last test lets two processes store at once to show that neither
 * loses its change.
 */
#include "dict/dict_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "dict/dict_merge.h"
#include "drovanel/base/json.h"
#include "drovanel/testing/lock_holder.h"
#include "drovanel/testing/temp_dir.h"
#include "user_dict_text.h"

namespace fs = std::filesystem;
using drovanel_core::dict::dict_eq;
using drovanel_core::dict::DictStore;
using drovanel_core::dict::UserDict;
using drovanel_testing::LockHolder;
using drovanel_testing::read_file;
using drovanel_testing::TempDir;

using drovanel_test::dict;
using drovanel_test::kEmptyDictText;

namespace {

// Directory order is unspecified, so the names are sorted. Their number parts have a fixed width,
// which makes text order the same as number order, with the lowest number first.
std::vector<std::string> bad_names(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::string n = e.path().filename();
    if (n.starts_with("user_dict.json.bad-")) out.push_back(n);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The members depend on their order: dir is built from tmp and file from dir. The nested data/dir
// does not exist at first; a test creates it, through put or directly, or leaves that to the
// store.
class DictStoreTest : public testing::Test {
 protected:
  TempDir tmp;
  std::string dir = tmp / "data/dir";
  std::string file = dir + "/user_dict.json";

  void put(const std::string& text) {
    fs::create_directories(dir);
    drovanel_testing::write_file(file, text);
  }
};

TEST_F(DictStoreTest, NoDataDirectoryWritesNothing) {
  // A missing path and an empty one both mean no storage. Stores then do nothing and do not report
  // dirty, since no later try could succeed, while write_file returns false.
  for (std::optional<std::string> none :
       {std::optional<std::string>(), std::optional<std::string>("")}) {
    DictStore store(none);
    UserDict live = dict(R"({"keep":["a"]})");
    store.load(live);
    store.store_dict(live, true);
    store.store_dict(live, false);
    EXPECT_FALSE(store.dict_dirty());
    EXPECT_FALSE(store.write_file("stats.json", "{}"));
    EXPECT_FALSE(store.data_dir());
  }
  EXPECT_TRUE(fs::is_empty(tmp.path()));
}

TEST_F(DictStoreTest, MissingFileIsCreatedWithTheDictionary) {
  DictStore store(dir);
  UserDict live;
  store.load(live);
  // Nothing has changed and the store is not forced, yet a missing file is still written,
  // directories included.
  store.store_dict(live, false);
  EXPECT_EQ(read_file(file), kEmptyDictText);
  EXPECT_FALSE(store.dict_dirty());

  live.keep_set.insert("gksrnr");
  // Rules live in memory only: the stored text below has no trace of this one, but the merge must
  // hand it back in live.
  live.rules_keep.insert("rule");
  store.store_dict(live, true);
  EXPECT_EQ(read_file(file), dict(R"({"keep":["gksrnr"]})").to_json());
  EXPECT_TRUE(dict_eq(store.base(), live));
  EXPECT_EQ(live.rules_keep, (drovanel_core::dict::WordSet{"rule"}));
}

TEST_F(DictStoreTest, MergesWithWhatOtherWritersStored) {
  put(R"({"keep":["mine_old"],"en_seen":{"e":1}})");
  DictStore store(dir);
  UserDict live;
  store.load(live);
  EXPECT_TRUE(dict_eq(live, dict(R"({"keep":["mine_old"],"en_seen":{"e":1}})")));
  // Meanwhile another writer adds a word and counts once more.
  put(R"({"keep":["mine_old","theirs"],"en_seen":{"e":2}})");
  live.force_set.insert("forced");
  // The live count rose by 2 since base, from 1 to 3, and the file now says 2, so the merged count
  // is 2 + 2 = 4.
  live.en_seen["e"] = 3;
  store.store_dict(live, false);
  UserDict want = dict(R"({"keep":["mine_old","theirs"],"force":["forced"],"en_seen":{"e":4}})");
  EXPECT_EQ(read_file(file), want.to_json());
  EXPECT_TRUE(dict_eq(live, want));
  EXPECT_TRUE(dict_eq(store.base(), want));
  EXPECT_FALSE(store.dict_dirty());
}

TEST_F(DictStoreTest, AFileStillHoldingWhatWasReadKeepsTheMergeRules) {
  put(R"({"keep":["a"],"en_seen":{"e":5}})");
  DictStore store(dir);
  UserDict live;
  store.load(live);
  live.en_seen["e"] = 1;  // a lower count leaves the file's
  live.keep_set.insert("b");
  store.store_dict(live, true);
  const UserDict want = dict(R"({"keep":["a","b"],"en_seen":{"e":5}})");
  EXPECT_EQ(read_file(file), want.to_json());
  EXPECT_TRUE(dict_eq(live, want));
  // Then another writer replaces the file by one of the same size.
  const std::string theirs = dict(R"({"keep":["a","c"],"en_seen":{"e":5}})").to_json();
  // Equal sizes matter here: a store that judged the file unchanged by its size would miss this
  // replacement and write b back over c.
  ASSERT_EQ(theirs.size(), want.to_json().size());
  put(theirs);
  // Base is now a and b, the file holds a and c, and live holds a, b and d. So b goes because the
  // other writer dropped it, c comes from the file and d from here.
  live.keep_set.insert("d");
  store.store_dict(live, true);
  EXPECT_EQ(read_file(file), dict(R"({"keep":["a","c","d"],"en_seen":{"e":5}})").to_json());
}

TEST_F(DictStoreTest, FileEqualToTheResultIsNotRewritten) {
  // The spacing differs from what to_json writes, but the content is the same. Even a dirty,
  // forced store must compare contents and leave the user's own layout alone.
  const std::string spaced = "{ \"keep\" : [ \"a\" ] , \"version\" : 1 }\n";
  put(spaced);
  DictStore store(dir);
  UserDict live;
  store.load(live);
  store.mark_dirty();
  store.store_dict(live, true);
  EXPECT_EQ(read_file(file), spaced);
  EXPECT_FALSE(store.dict_dirty());
}

TEST_F(DictStoreTest, LoadIgnoresUnreadableFiles) {
  // These are valid JSON that is no object, a stray byte before an object, a cut-off object and an
  // empty file. load leaves live empty and does not touch the file; setting it aside is left to
  // store_dict.
  for (std::string text : {"[]", "\xff{}", "{", ""}) {
    SCOPED_TRACE(text);
    put(text);
    DictStore store(dir);
    UserDict live;
    store.load(live);
    EXPECT_TRUE(dict_eq(live, UserDict()));
    EXPECT_EQ(read_file(file), text);
  }
  // A Hangul word listed under keep is read as a forced key word: 한 is typed g, k, s, so it
  // arrives in force as gks.
  put(R"({"undo_counts":{"u":2},"keep":["한"]})");
  DictStore store(dir);
  UserDict live;
  store.load(live);
  EXPECT_TRUE(dict_eq(live, dict(R"({"undo_counts":{"u":2},"force":["gks"]})")));
  EXPECT_TRUE(dict_eq(store.base(), live));
}

TEST_F(DictStoreTest, UnreadableFileIsSetAsideAndOnlyTenAreKept) {
  std::vector<std::string> old;
  // This makes eleven names, numbered 1600000010 to 1600000020. With the file set aside by the
  // store there are twelve, so the two lowest must go: old[2] becomes the first and old[10] the
  // ninth, just before the new one.
  for (int i = 0; i < 11; ++i) {
    old.push_back("user_dict.json.bad-16000000" + std::to_string(10 + i) + ".000000001");
  }
  const std::string bad_texts[] = {"[]", "\xff\xfe", "{\"keep\":", "null", "  "};
  for (const auto& text : bad_texts) {
    SCOPED_TRACE(text);
    // Each round starts from the same eleven files, otherwise leftovers of the round before would
    // shift the positions checked below.
    fs::remove_all(tmp.path());
    fs::create_directories(dir);
    for (const auto& n : old) drovanel_testing::write_file(dir + "/" + n, n);
    put(text);
    DictStore store(dir);
    UserDict live = dict(R"({"learned":["Seoul"]})");
    store.store_dict(live, false);
    EXPECT_EQ(read_file(file), live.to_json());
    EXPECT_FALSE(store.dict_dirty());
    auto bad = bad_names(dir);
    ASSERT_EQ(bad.size(), 10u);
    EXPECT_EQ(bad[0], old[2]);
    EXPECT_EQ(bad[8], old[10]);
    EXPECT_EQ(read_file(dir + "/" + bad[9]), text);  // the file just set aside
    EXPECT_EQ(bad[9].size(), std::string("user_dict.json.bad-").size() + 10 + 1 + 9);
  }
}

// One byte a Latin-1 editor wrote loses only the entry that holds it: the
// rest are read at start and stored, the original is set aside.
TEST_F(DictStoreTest, MalformedUtf8KeepsEveryValidEntry) {
  std::string text = R"({"keep":[)";
  for (int i = 0; i < 500; ++i) text += (i ? ",\"" : "\"") + ("w" + std::to_string(i)) + '"';
  // Each bad byte opens a multi-byte sequence that the next character does not continue. One
  // spoils a keep word and the other an en_seen key, so w0 to w499, gks and ok remain.
  text += ",\"caf\xe9\"],\"force\":[\"gks\"],\"en_seen\":{\"na\xefve\":2,\"ok\":1}}";
  put(text);
  DictStore store(dir);
  UserDict live;
  store.load(live);
  EXPECT_EQ(live.keep_set.size(), 500u);
  EXPECT_TRUE(live.force_set.contains("gks"));
  EXPECT_EQ(live.en_seen.size(), 1u);
  EXPECT_EQ(read_file(file), text);  // reading changes nothing
  live.keep_set.insert("new");
  store.store_dict(live, true);
  EXPECT_FALSE(store.dict_dirty());
  UserDict again = dict(read_file(file).c_str());
  EXPECT_EQ(again.keep_set.size(), 501u);
  EXPECT_TRUE(again.keep_set.contains("w499"));
  EXPECT_TRUE(again.force_set.contains("gks"));
  EXPECT_EQ(again.en_seen.size(), 1u);
  const auto bad = bad_names(dir);
  ASSERT_EQ(bad.size(), 1u);
  EXPECT_EQ(read_file(dir + "/" + bad[0]), text);
  // A store that changes nothing after a salvage still writes the file.
  put(text);
  DictStore other(dir);
  UserDict mine;
  // Nothing was loaded and mine is empty, so the merge result equals what was salvaged. The file
  // must be replaced all the same, because its bytes are still malformed.
  other.store_dict(mine, true);
  EXPECT_EQ(dict(read_file(file).c_str()).keep_set.size(), 500u);
  EXPECT_EQ(bad_names(dir).size(), 2u);
}

TEST_F(DictStoreTest, WriteFileReplacesAtomically) {
  DictStore store(dir);
  EXPECT_TRUE(store.write_file("stats.json", "{\"words\":1}"));
  EXPECT_TRUE(store.write_file("stats.json", "{\"words\":2}"));
  EXPECT_EQ(read_file(dir + "/stats.json"), "{\"words\":2}");
  // The name would resolve to data/escape, outside the data directory, so it is refused and no
  // file appears there.
  EXPECT_FALSE(store.write_file("../escape", "x"));
  EXPECT_FALSE(fs::exists(tmp / "data/escape"));
}

TEST_F(DictStoreTest, FailedReadLeavesEverythingDirty) {
  fs::create_directories(file);  // a directory where the file belongs
  DictStore store(dir);
  UserDict live = dict(R"({"keep":["a"]})");
  // A failed read differs from a missing or malformed file: the content is unknown, so the store
  // must neither overwrite nor set aside what is there, and base stays as it was.
  store.store_dict(live, true);
  EXPECT_TRUE(store.dict_dirty());
  EXPECT_TRUE(dict_eq(store.base(), UserDict()));
  EXPECT_TRUE(fs::is_directory(file));

  drovanel_testing::write_file(tmp / "plain", "");
  // Here the data directory itself is a plain file, so nothing can be stored below it.
  DictStore on_file(tmp / "plain");
  on_file.store_dict(live, true);
  EXPECT_TRUE(on_file.dict_dirty());
}

TEST_F(DictStoreTest, BusyLockLeavesTheDictionaryDirty) {
  fs::create_directories(dir);
  DictStore store(dir);
  store.set_lock_wait(std::chrono::milliseconds(50));
  UserDict live = dict(R"({"keep":["a"]})");
  {
    LockHolder holder(dir);
    ASSERT_TRUE(holder.held());
    store.store_dict(live, false);  // key path: at once
    EXPECT_TRUE(store.dict_dirty());
    EXPECT_FALSE(fs::exists(file));
    store.store_dict(live, true);  // explicit: after the bounded wait
    EXPECT_TRUE(store.dict_dirty());
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(dict_eq(store.base(), UserDict()));
  }
  // The lock is free again, and even an unforced store now writes the change that the two failed
  // ones left pending.
  store.store_dict(live, false);
  EXPECT_FALSE(store.dict_dirty());
  EXPECT_EQ(read_file(file), live.to_json());
}

TEST_F(DictStoreTest, ForcedStoreWaitsForTheHolder) {
  fs::create_directories(dir);
  DictStore store(dir);
  // The limit is far above the 20 ms after which the holder lets go, so the store has to succeed
  // by waiting and not run into its time limit.
  store.set_lock_wait(std::chrono::seconds(30));
  UserDict live = dict(R"({"keep":["a"]})");
  LockHolder holder(dir);
  ASSERT_TRUE(holder.held());
  holder.release_later(std::chrono::milliseconds(20));
  store.store_dict(live, true);
  EXPECT_FALSE(store.dict_dirty());
  EXPECT_EQ(read_file(file), live.to_json());
}

// Two processes store different words at the same moment; both words must
// reach the file.
TEST_F(DictStoreTest, ConcurrentStoresFromTwoProcessesKeepBothWords) {
  fs::create_directories(dir);
  for (int round = 0; round < 100; ++round) {
    // Through ready each child reports with one byte that it has loaded. Nothing is ever written
    // to go: closing its last write end ends both children's reads together, which starts their
    // stores at about the same time.
    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    pid_t kids[2];
    for (int k = 0; k < 2; ++k) {
      kids[k] = ::fork();
      ASSERT_GE(kids[k], 0);
      // The child closes its own copy of the write end, or its read on go would never end. It
      // leaves through _exit so that it does not run the parent's test teardown.
      if (kids[k] == 0) {
        ::close(go[1]);
        DictStore store(dir);
        UserDict live;
        store.load(live);
        // Both have read the file before either stores.
        char c = 1;
        if (::write(ready[1], &c, 1) != 1) ::_exit(2);
        (void)::read(go[0], &c, 1);
        live.keep_set.insert(std::string(k == 0 ? "a" : "b") + std::to_string(round));
        // Both children count up from the same base. The one that stores second finds the other's
        // count in the file and adds its own 1, so a round adds 2 and 100 rounds give 200.
        live.en_seen["shared"] += 1;
        store.store_dict(live, true);
        ::_exit(store.dict_dirty() ? 1 : 0);
      }
    }
    ::close(ready[1]);
    ::close(go[0]);
    char c[2];
    // The parent waits for one byte from each child. It has closed its own write end of ready, so
    // children that die early end the read instead of blocking it.
    ASSERT_EQ(::read(ready[0], c, 1) + ::read(ready[0], c + 1, 1), 2);
    ::close(ready[0]);
    ::close(go[1]);
    for (pid_t kid : kids) {
      int status = 0;
      ASSERT_EQ(::waitpid(kid, &status, 0), kid);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
    }
  }
  UserDict got;
  DictStore(dir).load(got);
  EXPECT_EQ(got.keep_set.size(), 200u);
  for (int round = 0; round < 100; ++round) {
    EXPECT_TRUE(got.keep_set.contains("a" + std::to_string(round))) << round;
    EXPECT_TRUE(got.keep_set.contains("b" + std::to_string(round))) << round;
  }
  EXPECT_EQ(got.en_seen["shared"], 200u);
  // No set-aside file may exist: one would mean that a store had read the other's file half
  // written.
  EXPECT_TRUE(bad_names(dir).empty());
}

}  // namespace
