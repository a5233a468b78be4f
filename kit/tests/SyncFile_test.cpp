/*
 * Checks how the sync state is stored: the exact bytes that save writes, the texts that load
 * accepts, the handling of those it refuses, and the mode of the finished file. Tests that touch
 * the disk use a TempDir of their own, with read_file and write_file working on the raw bytes
 * behind save and load. The last test covers how a clock reading is rounded to milliseconds.
 */
#include "SyncFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "JSONValuePrint.h"
#include "drovanel/testing/temp_dir.h"

namespace DrovanelKit {
namespace {

namespace fs = std::filesystem;
using drovanel_testing::read_file;
using drovanel_testing::write_file;

// The mask also covers the set-user-ID, set-group-ID and sticky bits, so comparing with kOwnerOnly
// rules those out too.
fs::perms mode(const fs::path& p) { return fs::status(p).permissions() & fs::perms::mask; }

constexpr fs::perms kOwnerOnly = fs::perms::owner_read | fs::perms::owner_write;

// The files that load set aside beside sync.json, by content.
std::vector<std::string> setAside(const fs::path& dir) {
  std::vector<std::string> out;
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
    // Matching the prefix alone keeps the tests independent of whatever follows it in the name.
    if (e.path().filename().string().starts_with("sync.json.bad-"))
      out.push_back(read_file(e.path()));
  }
  return out;
}

// Unset members are left out, keys come out sorted whatever their order in the source, and slashes
// are escaped.
TEST(SyncFile, WritesExactBytes) {
  struct Case {
    SyncFile file;
    std::string_view bytes;
  };
  const Case cases[] = {
      {{}, "{}"},
      {{.email = "a@b.example", .provider = "google"},
       R"({"email":"a@b.example","provider":"google"})"},
      {{.shadow =
            JSONValue::parse("{\"words\":{\"keep\":{\"teh\":5,\"\xed\x95\x9c\":-2.5}},\"v\":1,"
                             "\"settings\":{\"theme\":{\"v\":\"dark\",\"t\":7}}}"),
        .email = "u/x@b.example",
        .provider = "apple",
        .last_sync_ms = 1767139200000},
       "{\"email\":\"u\\/x@b.example\",\"last_sync_ms\":1767139200000,\"provider\":\"apple\","
       "\"shadow\":{\"settings\":{\"theme\":{\"t\":7,\"v\":\"dark\"}},\"v\":1,"
       "\"words\":{\"keep\":{\"teh\":5,\"\xed\x95\x9c\":-2.5}}}}"},
  };
  for (const Case& c : cases) {
    drovanel_testing::TempDir dir;
    const fs::path path = fs::path(dir.path()) / "sync.json";
    c.file.save(path);
    EXPECT_EQ(read_file(path), c.bytes);
    EXPECT_EQ(SyncFile::load(path), c.file) << c.bytes;
    // A second save of an equal value gives the same bytes.
    SyncFile::load(path)->save(path);
    EXPECT_EQ(read_file(path), c.bytes);
  }
}

// A null member reads as an unset one, an unknown member is ignored, and 5.0 passes as the integer
// 5. One member of the wrong type refuses the whole file, even if the others are fine. "shadow"
// may be any JSON value, such as an array.
TEST(SyncFile, Reading) {
  struct Case {
    std::string_view text;
    std::optional<SyncFile> loaded;
  };
  const Case cases[] = {
      {"{}", SyncFile{}},
      {R"({"email":null,"provider":"google"})", SyncFile{.provider = "google"}},
      {R"({"shadow":null,"last_sync_ms":null})", SyncFile{}},
      {R"({"last_sync_ms":5.0})", SyncFile{.last_sync_ms = 5}},
      {R"({"shadow":{"v":1.0}})", SyncFile{.shadow = JSONValue(JSONValue::Object{{"v", 1}})}},
      {R"({"shadow":[],"token":"x"})", SyncFile{.shadow = JSONValue(JSONValue::Array{})}},
      {R"({"last_sync_ms":"5"})", std::nullopt},
      {R"({"last_sync_ms":5.5})", std::nullopt},
      {R"({"email":5,"provider":"google"})", std::nullopt},
      {R"({"provider":true})", std::nullopt},
      {"[]", std::nullopt},
      {"not json", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    drovanel_testing::TempDir dir;
    const fs::path path = fs::path(dir.path()) / "sync.json";
    write_file(path, std::string(c.text));
    EXPECT_EQ(SyncFile::load(path), c.loaded) << c.text;
    if (c.loaded) {
      EXPECT_EQ(read_file(path), c.text) << "a file that loads stays";
      EXPECT_TRUE(setAside(dir.path()).empty()) << c.text;
    } else {
      // A refused file is moved rather than deleted: its name becomes free for the next save, and
      // its bytes survive in exactly one file beside it, even when the text is empty.
      EXPECT_FALSE(fs::exists(path)) << c.text;
      EXPECT_EQ(setAside(dir.path()), std::vector<std::string>{std::string(c.text)}) << c.text;
    }
  }
}

// A missing file and a refused one both load as nullopt. The empty directory shows that here
// nothing was created.
TEST(SyncFile, MissingFileLoadsNothingAndSetsNothingAside) {
  drovanel_testing::TempDir dir;
  EXPECT_EQ(SyncFile::load(fs::path(dir.path()) / "sync.json"), std::nullopt);
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

// Loading keeps just the known members, so saving what was loaded drops "extra" and sorts the
// rest.
TEST(SyncFile, ExtraKeyGoneAfterTheNextSave) {
  drovanel_testing::TempDir dir;
  const fs::path path = fs::path(dir.path()) / "sync.json";
  write_file(path, R"({"provider":"google","extra":{"a":1},"email":"a@b.example"})");
  std::optional<SyncFile> file = SyncFile::load(path);
  ASSERT_TRUE(file.has_value());
  file->save(path);
  EXPECT_EQ(read_file(path), R"({"email":"a@b.example","provider":"google"})");
}

TEST(SyncFile, EndsOwnerOnly) {
  drovanel_testing::TempDir dir;
  const SyncFile file{.email = "a@b.example"};
  // Into a directory that does not exist yet.
  const fs::path fresh = fs::path(dir.path()) / "a" / "b" / "sync.json";
  // Both missing parent directories, "a" and "a/b", are created on the way.
  file.save(fresh);
  EXPECT_EQ(read_file(fresh), R"({"email":"a@b.example"})");
  EXPECT_EQ(mode(fresh), kOwnerOnly);

  // Over an older, wider file while nothing is masked.
  const fs::path older = fs::path(dir.path()) / "sync.json";
  write_file(older, "{}");
  fs::permissions(older, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                             fs::perms::others_read);
  // With the mask at 0 the system removes no permission bits, so an owner-only result has to come
  // from save itself. The mask belongs to the whole process and is put back before the checks.
  const mode_t mask = ::umask(0);
  file.save(older);
  ::umask(mask);
  EXPECT_EQ(read_file(older), R"({"email":"a@b.example"})");
  EXPECT_EQ(mode(older), kOwnerOnly);
  // No temporary file is left behind.
  std::vector<fs::path> names;
  for (const fs::directory_entry& e : fs::directory_iterator(dir.path()))
    names.push_back(e.path().filename());
  // The two names are the directory "a" from the first half and sync.json.
  EXPECT_EQ(names.size(), 2u);
}

// JSON has no form for NaN. The save fails without an exception and before the old file is
// touched, so the last good state remains.
TEST(SyncFile, ValueThatCannotBeWrittenWritesNothing) {
  drovanel_testing::TempDir dir;
  const fs::path path = fs::path(dir.path()) / "sync.json";
  write_file(path, R"({"email":"a@b.example"})");
  SyncFile{.shadow = JSONValue(std::nan(""))}.save(path);
  EXPECT_EQ(read_file(path), R"({"email":"a@b.example"})");
}

TEST(SyncFile, EqualityIsTheJSONValues) {
  EXPECT_EQ(SyncFile{.shadow = JSONValue(1)}, SyncFile{.shadow = JSONValue(1.0)});
  EXPECT_NE(SyncFile{.shadow = JSONValue(1)}, SyncFile{});
  EXPECT_NE(SyncFile{.email = "a"}, SyncFile{.provider = "a"});
  // NaN is not equal to itself, and this carries through to the whole file: a comparison with such
  // a shadow reports a difference.
  EXPECT_NE(SyncFile{.shadow = JSONValue(std::nan(""))},
            SyncFile{.shadow = JSONValue(std::nan(""))});
}

// Half a millisecond rounds away from zero on both sides: -1000.5 ms gives -1001, while
// -1000.499999 ms gives -1000.
TEST(SyncFile, NowInMillisecondsHalvesAwayFromZero) {
  using namespace std::chrono;
  struct Case {
    nanoseconds sinceEpoch;
    std::int64_t ms;
  };
  const Case cases[] = {
      {nanoseconds(1'767'139'200'000'499'999), 1'767'139'200'000},
      {nanoseconds(1'767'139'200'000'500'000), 1'767'139'200'001},
      {nanoseconds(-1'000'500'000), -1'001},
      {nanoseconds(-1'000'499'999), -1'000},
      {nanoseconds(0), 0},
  };
  for (const Case& c : cases) {
    const WallClock clock = [&] { return system_clock::time_point(c.sinceEpoch); };
    EXPECT_EQ(syncNowMs(clock), c.ms) << c.sinceEpoch.count();
  }
  const std::int64_t before =
      duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  // The earlier reading is truncated and the later one is rounded, so the result cannot be smaller
  // unless the system clock is set back in between.
  EXPECT_GE(syncNowMs(), before);
}

}  // namespace
}  // namespace DrovanelKit
