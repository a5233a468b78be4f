// The update client against a test update server on 127.0.0.1, with files
// signed by a throwaway key and loaded by the engine with that key.
#include "EngineUpdates.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "UpdateServer.h"
#include "drovanel/testing/temp_dir.h"
#include "engine/engine.h"
#include "fake/ManualLoop.h"
#include "fake/MemoryUserDefaults.h"
#include "fake/VirtualClock.h"
#include "fixture_lex.h"
#include "linux/CurlHttp.h"
#include "sign.h"

namespace DrovanelKit {
namespace {

namespace fs = std::filesystem;
using drovanel_core::engine::Engine;
using drovanel_test::UpdateServer;
using DrovanelPlatform::ManualLoop;
using DrovanelPlatform::MemoryUserDefaults;
using DrovanelPlatform::VirtualClock;
using Note = std::optional<std::string>;

// One key pair for the whole run, made on first use. The signed files and the validators in Env
// have to use the same one, or good files would be refused.
const drovanel_tools::sign::KeyPair& publisher() {
  static const auto k = drovanel_tools::sign::generate();
  return k;
}
// A proper key pair that Env's validators do not use: files signed with it are well formed and
// fail on the key alone.
const drovanel_tools::sign::KeyPair& stranger() {
  static const auto k = drovanel_tools::sign::generate();
  return k;
}

const std::string V = "2026.12.1.2";
const std::string W = "2026.12.31.1";
// Built from V and W, which must stay above: constants of one source file are initialised in the
// order they are written.
const std::string rulesName = "drovanel-rules-" + V + ".dvrp";
const std::string packName = "drovanel-lexicon-" + W + ".dvpk";

std::string text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

std::string signedRules(const drovanel_tools::sign::KeyPair& key) {
  auto out = drovanel_tools::sign::sign_rules("version=7\nmin_engine=0\nbuilt_unix=0\nkeep rkqt\n",
                                              key.seed);
  // EXPECT rather than ASSERT, because the fatal form returns without a value and works only in
  // void functions.
  EXPECT_TRUE(out.error.empty()) << out.error;
  return text(out.bytes);
}

std::string signedPack(const drovanel_tools::sign::KeyPair& key) {
  const auto payload = drovanel_test::FixtureLex()
                           .ko("안녕", 40)
                           .en("hello", 60)
                           .meta("version", "2026123101")
                           .payload();
  auto out = drovanel_tools::sign::sign_pack(payload, key.seed);
  EXPECT_TRUE(out.error.empty()) << out.error;
  return text(out.bytes);
}

const std::string& goodRules() {
  // Signed once and kept, so the digest in rulesEntry() and the bytes given to setFile come from
  // the same string.
  static const std::string s = signedRules(publisher());
  return s;
}
const std::string& goodPack() {
  static const std::string s = signedPack(publisher());
  return s;
}

// Changes one member of a copy, which lets a scenario spoil a single field of an otherwise good
// entry. v must be an object, as the result of object() is used unchecked.
JSONValue with(JSONValue v, const std::string& key, JSONValue value) {
  (*v.object())[key] = std::move(value);
  return v;
}

JSONValue rulesEntry() { return UpdateServer::entry(V, rulesName, goodRules()); }
JSONValue packEntry() { return UpdateServer::entry(W, packName, goodPack()); }

// An absent argument leaves its member out altogether instead of writing null. latest goes in only
// together with a pack, and by default it names the version of packEntry().
JSONValue manifest(std::optional<JSONValue> rules, std::optional<JSONValue> pack,
                   std::string latest = W) {
  JSONValue::Object m;
  if (rules) m["rules"] = *rules;
  if (pack) {
    m["latest"] = JSONValue(latest);
    m["packs"] = JSONValue(JSONValue::Array{*pack});
  }
  return JSONValue(std::move(m));
}

// One client, its loop, server and folder; the validation is the engine
// with the test key.
struct Env {
  // Members are built in the order written and destroyed in reverse. updates is made from server,
  // dir, defaults, clock and loop, so it has to come after them and goes before them.
  VirtualClock clock;
  ManualLoop loop{clock};
  MemoryUserDefaults defaults;
  UpdateServer server;
  drovanel_testing::TempDir tmp;
  fs::path dir = fs::path(tmp.path()) / "packs";
  std::unique_ptr<Engine> engine = Engine::create(std::nullopt);
  // Time and loop are under the test's control, but the transfers are real ones through curl to
  // the loopback server.
  std::unique_ptr<EngineUpdates> updates = std::make_unique<EngineUpdates>(
      server.base(), dir, [] { return std::make_unique<DrovanelPlatform::CurlHttp>(nullptr); },
      defaults, clock, loop);
  std::thread::id mainThread = std::this_thread::get_id();
  int offMain = 0;  // closures that ran on another thread
  int dones = 0;

  EngineUpdates::Validate rules() {
    // The closure keeps a pointer to this Env, so the Env must outlive the check. The loader is
    // given the publisher's public key, which is what makes a stranger's file fail.
    return [this](const fs::path& p) {
      if (std::this_thread::get_id() != mainThread) ++offMain;
      return engine->load_rules_with_key(p.string(), publisher().public_key);
    };
  }
  EngineUpdates::Validate pack() {
    return [this](const fs::path& p) {
      if (std::this_thread::get_id() != mainThread) ++offMain;
      return engine->load_pack_with_key(p.string(), publisher().public_key);
    };
  }

  // Starts a check; nothing when none started. Else runs the loop until
  // its done and gives the note.
  std::optional<Note> check(bool force = true) {
    // Two levels of optional: the outer one is empty when no check ran, the inner one when a check
    // ended with nothing installed.
    std::optional<Note> note;
    updates->checkIfDue(force, rules(), pack(), [this, &note](Note n) {
      if (std::this_thread::get_id() != mainThread) ++offMain;
      // A check must already count as ended when its done runs, so that done could start the next
      // one.
      EXPECT_FALSE(updates->running());
      ++dones;
      note = std::move(n);
      loop.quit();
    });
    // Not running right after the call means the check was held back. This relies on done coming
    // later through the loop, not from inside checkIfDue.
    if (!updates->running()) return std::nullopt;
    loop.run();
    // Runs what is still queued after the quit, so a second call of done would show up in dones.
    loop.runUntilIdle();
    return note;
  }

  std::vector<std::string> files() const {
    std::vector<std::string> names;
    std::error_code ec;
    // The error code form makes a folder that was not created yet read as an empty list instead of
    // throwing.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
      names.push_back(it->path().filename().string());
    // Directory order is unspecified; sorting lets the tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
  }

  void install(const std::string& name, const std::string& bytes) {
    fs::create_directories(dir);
    drovanel_testing::write_file((dir / name).string(), bytes);
  }
};

// Versions compare number by number between the dots, not as text. "2026.01.05.01" and
// "2026.1.5.1" are both 2026, 1, 5, 1, so neither is newer; "1.10" beats "1.9" because 10 > 9. A
// missing part counts as 0, as does one that is no number, so "1.0" is not newer than "1" nor
// "beta" than "0". With no current version anything is newer, even an empty string.
TEST(EngineUpdates, VersionOrder) {
  struct Case {
    const char* candidate;
    std::optional<std::string_view> current;
    bool newer;
  };
  const Case cases[] = {
      {"2026.1.5.2", "2026.1.5.1", true},
      {"2026.01.05.01", "2026.1.5.1", false},
      {"1.10", "1.9", true},
      {"1.0", "1", false},
      {"beta", "0", false},
      {"1", std::nullopt, true},
      {"1..2", "1.2", false},
      {"+2", "1", true},
      {"-1", "0", false},
      {"0", "-1", true},
      {"1.-2", "1", false},
      {"12345678901234567890", "0", false},  // beyond 64 bits: 0
      {"1.12345678901234567890", "1", false},
      {"", "0", false},
      {"", std::nullopt, true},
      {"0.1", "", true},
      {"", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.candidate) + " than " + std::string(c.current.value_or("(none)")));
    EXPECT_EQ(EngineUpdates::newer(c.candidate, c.current), c.newer);
  }
}

// The folder is dropped, then as many characters as the prefix and the extension have are cut from
// the two ends. "abcdef" without 2 and 2 leaves "cd"; "short" has 5 characters, fewer than the 15
// and 5 to cut, and gives an empty version.
TEST(EngineUpdates, VersionOfName) {
  struct Case {
    const char* file;
    std::string_view prefix, ext;
    const char* version;
  };
  const Case cases[] = {
      {"/x/drovanel-rules-2026.12.01.02.dvrp", "drovanel-rules-", ".dvrp", "2026.12.01.02"},
      {"drovanel-lexicon-2026.1.1.dvpk", "drovanel-lexicon-", ".dvpk", "2026.1.1"},
      {"drovanel-rules-.dvrp", "drovanel-rules-", ".dvrp", ""},
      {"short", "drovanel-rules-", ".dvrp", ""},
      {"", "drovanel-rules-", ".dvrp", ""},
      {"abcdef", "ab", "ef", "cd"},  // the name is not checked here
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(EngineUpdates::version(c.file, c.prefix, c.ext), c.version);
  }
}

// The url of an entry becomes a file name in the packs folder, so it has to be a plain name.
// Between prefix and extension the cases accept letters, digits, '.', '-' and '_', or nothing at
// all; separators, blanks, control characters, '%' and non-ASCII bytes are refused.
TEST(EngineUpdates, AcceptedNames) {
  struct Case {
    // A std::string, because one case holds a NUL that would end a C string. Its length is given
    // as 24: 17 characters of prefix, the "1", the NUL and 5 of extension.
    std::string url;
    bool accepted;
  };
  const Case cases[] = {
      {"drovanel-lexicon-2026.1.1.dvpk", true},
      {"drovanel-lexicon-2026_1-beta.dvpk", true},
      {"drovanel-lexicon-.dvpk", true},
      {"../drovanel-lexicon-1.dvpk", false},
      {"drovanel-lexicon-1/../../x.dvpk", false},
      {"drovanel-lexicon-1.dvpk.bak", false},
      {"drovanel-lexicon-1.zip", false},
      {"Drovanel-lexicon-1.dvpk", false},
      {std::string("drovanel-lexicon-1\0.dvpk", 24), false},
      {"drovanel-lexicon-1\n.dvpk", false},
      {"drovanel-lexicon-1\x7f.dvpk", false},
      {"drovanel-lexicon-1 2.dvpk", false},
      {"drovanel-lexicon-1%2f.dvpk", false},
      {"drovanel-lexicon-\xed\x95\x9c.dvpk", false},
      {"drovanel-lexicon-1\\x.dvpk", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(EngineUpdates::acceptedName(c.url, "drovanel-lexicon-", ".dvpk"), c.accepted);
  }
}

// A null member reads like an absent one for latest, packs, rules and size, and unknown members
// are ignored. One member of a wrong type, or an entry without version, url or sha256, makes the
// whole manifest unusable, not just that entry.
TEST(EngineUpdates, ManifestDecoding) {
  struct Case {
    const char* text;
    bool usable;
  };
  const char* e = R"({"version":"1","url":"u","sha256":"ab"})";
  // Kept in a variable of its own because the table stores only its c_str(), which must stay valid
  // until the loop is over.
  const std::string withE = std::string(R"({"rules":)") + e + "}";
  const Case cases[] = {
      {"{}", true},
      {R"({"latest":null,"packs":null,"rules":null,"other":[1]})", true},
      {withE.c_str(), true},
      {R"({"rules":{"version":"1","url":"u","sha256":"ab","size":null}})", true},
      {R"({"rules":{"version":"1","url":"u","sha256":"ab","size":12}})", true},
      {"[]", false},
      {"", false},
      {R"({"latest":5})", false},
      {R"({"packs":{}})", false},
      {R"({"packs":[null]})", false},
      {R"({"rules":[]})", false},
      {R"({"rules":{"url":"u","sha256":"ab"}})", false},
      {R"({"rules":{"version":1,"url":"u","sha256":"ab"}})", false},
      {R"({"rules":{"version":"1","url":"u","sha256":null}})", false},
      {R"({"rules":{"version":"1","url":"u","sha256":"ab","size":"12"}})", false},
      {R"({"rules":{"version":"1","url":"u","sha256":"ab","size":12.5}})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(EngineUpdates::Manifest::decode(c.text).has_value(), c.usable);
  }
  auto m = EngineUpdates::Manifest::decode(
      R"({"latest":"2","packs":[{"version":"2","url":"a","sha256":"AB","size":3}],)"
      R"("rules":{"version":"1","url":"b","sha256":"cd"}})");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->latest, "2");
  // Decoding keeps the digest as written, "AB" here; letter case is dealt with when a download is
  // compared.
  EXPECT_EQ(m->packs, (std::vector<EngineUpdates::Manifest::Entry>{{"2", "a", "AB", 3}}));
  EXPECT_EQ(m->rules, (EngineUpdates::Manifest::Entry{"1", "b", "cd", std::nullopt}));
}

// Plain http is accepted for the loopback server of the tests but not for another host, and ftp
// not even on loopback. A refused base is silently replaced by the default one.
TEST(EngineUpdates, BaseMustBeAllowed) {
  Env env;
  EXPECT_EQ(env.updates->base(), env.server.base());
  EXPECT_EQ(EngineUpdates::defaultBase(), "https://updates.drovanel.invalid/engine/v1/");
  for (const char* refused : {"http://example.com/engine/v1/", "ftp://127.0.0.1/", "nonsense"}) {
    // The HTTP factory may be empty here, as no check is started on this object.
    EngineUpdates u(refused, env.dir, nullptr, env.defaults, env.clock, env.loop);
    EXPECT_EQ(u.base(), EngineUpdates::defaultBase()) << refused;
  }
}

// Six hours are 21600 seconds, and the check is due only when more than that has passed: 21600
// holds it off, 21601 does not. A stored time in the future or one that is not a number counts as
// due; otherwise a wrong clock could block checks for a long time.
TEST(EngineUpdates, Gate) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    std::optional<double> ago;  // stored time before now; nothing: absent
    bool force;
    bool checks;
  };
  const Case cases[] = {
      {"no stored time", std::nullopt, false, true},
      {"within six hours", 100, false, false},
      {"exactly six hours", 21600, false, false},
      {"just over six hours", 21601, false, true},
      {"force within six hours", 100, true, true},
      {"stored time in the future", -1000, false, true},
      {"stored time not a number", nan, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Env env;
    env.server.setManifestText("{}");
    // updates was already built on defaults, so the stored time is assigned into that same object.
    // An ago of -1000 gives a time 1000 seconds ahead of now.
    if (c.ago) env.defaults = MemoryUserDefaults({{"engineUpdateAt", env.clock.now() - *c.ago}});
    std::optional<Note> note = env.check(c.force);
    EXPECT_EQ(note.has_value(), c.checks);
    EXPECT_EQ(env.server.requests().size(), c.checks ? 1u : 0u);
    if (!c.checks) continue;
    // "{}" is a usable manifest with nothing to install: no note, yet the time is stamped.
    EXPECT_EQ(*note, std::nullopt);
    EXPECT_EQ(env.defaults.number("engineUpdateAt"), env.clock.now());
    // The stamp now holds off the next check.
    env.clock.advance(DrovanelPlatform::Duration(60));
    // Only 60 of the 21600 seconds have passed, so without force no request goes out and done is
    // not called again.
    EXPECT_FALSE(env.check(false).has_value());
    EXPECT_EQ(env.server.requests().size(), 1u);
    EXPECT_EQ(env.dones, 1);
  }
}

TEST(EngineUpdates, CallDuringCheckReturnsWithoutDone) {
  Env env;
  env.server.setManifestText("{}");
  env.server.setReply("manifest.json", {.delay = std::chrono::milliseconds(50)});
  int second = 0;
  // A value no check gives, so that an empty note from done differs from done never having run.
  Note first = "unset";
  env.updates->checkIfDue(false, env.rules(), env.pack(), [&](Note n) {
    first = n;
    env.loop.quit();
  });
  ASSERT_TRUE(env.updates->running());
  // force skips the wait of six hours but not a check under way: this call is dropped, and its
  // done with it, rather than queued.
  env.updates->checkIfDue(true, env.rules(), env.pack(), [&](Note) { ++second; });
  env.loop.run();
  env.loop.runUntilIdle();
  EXPECT_EQ(first, std::nullopt);
  EXPECT_EQ(second, 0);
  EXPECT_FALSE(env.updates->running());
  EXPECT_EQ(env.server.requests(), std::vector<std::string>{"manifest.json"});
  // Once the check has ended, force starts another.
  EXPECT_TRUE(env.check(true).has_value());
  EXPECT_EQ(env.server.requests().size(), 2u);
}

// One full check: setup prepares the server and folder, the other members say what must be seen
// afterwards. From the cases, stamped follows the manifest: a usable one sets the time even if a
// download fails later, an unusable one leaves it unset so that the next check is not held off.
struct Scenario {
  const char* name;
  std::function<void(Env&)> setup;
  Note note;
  bool stamped;
  // asked is in request order, rules before pack; files is sorted by name, which puts the lexicon
  // first.
  std::vector<std::string> asked;
  std::vector<std::string> files;
};

// Far below what reading a body at the limit would take off the wire.
constexpr std::size_t cutOff = EngineUpdates::packLimit / 4;

// Used only to compute the digest and size of an entry; the body itself is made by the server as
// it sends.
std::string zeros64MiB() { return std::string(EngineUpdates::packLimit, '\0'); }

TEST(EngineUpdates, Scenarios) {
  const std::string m = "manifest.json";
  const std::string altered = [] {
    std::string p = goodPack();
    // Flips a single bit at the end, which keeps the length.
    p[p.size() - 1] ^= 1;
    return p;
  }();
  const Scenario scenarios[] = {
      {"manifest 304",
       [](Env& e) { e.server.setReply("manifest.json", {.status = 304}); },
       std::nullopt,
       false,
       {m},
       {}},
      {"manifest 500",
       [](Env& e) {
         // The body is a good manifest, so the status alone must stop the check.
         e.server.setManifest(manifest(rulesEntry(), packEntry()));
         e.server.setReply("manifest.json", {.status = 500});
       },
       std::nullopt,
       false,
       {m},
       {}},
      {"manifest not JSON",
       [](Env& e) { e.server.setManifestText(R"({"latest": )"); },
       std::nullopt,
       false,
       {m},
       {}},
      {"manifest member of another type",
       [](Env& e) {
         // The rules entry is good, but latest is a number, and that spoils the whole manifest:
         // not even the rules are asked for.
         e.server.setManifest(with(manifest(rulesEntry(), packEntry()), "latest", JSONValue(5)));
       },
       std::nullopt,
       false,
       {m},
       {}},
      {"manifest of 1,048,576 bytes",
       [](Env& e) {
         std::string t = manifest(rulesEntry(), packEntry()).data();
         // Trailing spaces keep the JSON valid, so only the length can refuse it. Reaching the
         // limit already counts as too long; the next scenario is one byte shorter and passes.
         t.resize(EngineUpdates::manifestLimit, ' ');
         e.server.setManifestText(t);
         e.server.setFile(rulesName, goodRules());
       },
       std::nullopt,
       false,
       {m},
       {}},
      {"manifest of 1,048,575 bytes",
       [](Env& e) {
         std::string t = manifest(rulesEntry(), std::nullopt).data();
         t.resize(EngineUpdates::manifestLimit - 1, ' ');
         e.server.setManifestText(t);
         e.server.setFile(rulesName, goodRules());
       },
       "rules " + V,
       true,
       {m, rulesName},
       {rulesName}},
      {"latest matching no entry",
       [](Env& e) {
         // Only the pack that latest names is wanted. No entry has 2027.1.1.1, so nothing is
         // downloaded, though one is listed.
         e.server.setManifest(manifest(std::nullopt, packEntry(), "2027.1.1.1"));
         e.server.setFile(packName, goodPack());
       },
       std::nullopt,
       true,
       {m},
       {}},
      {"url with a slash",
       [](Env& e) {
         // The bad name is refused before any download: the manifest stays the only request here
         // and in the next two scenarios.
         e.server.setManifest(
             manifest(std::nullopt, with(packEntry(), "url", JSONValue("sub/" + packName))));
       },
       std::nullopt,
       true,
       {m},
       {}},
      {"url with another extension",
       [](Env& e) {
         e.server.setManifest(
             manifest(std::nullopt, with(packEntry(), "url", JSONValue(packName + ".bak"))));
       },
       std::nullopt,
       true,
       {m},
       {}},
      {"url with a NUL",
       [](Env& e) {
         std::string url = "drovanel-lexicon-" + W + std::string(1, '\0') + ".dvpk";
         e.server.setManifest(manifest(std::nullopt, with(packEntry(), "url", JSONValue(url))));
       },
       std::nullopt,
       true,
       {m},
       {}},
      {"upper-case digest",
       [](Env& e) {
         JSONValue entry = packEntry();
         std::string hex = *entry["sha256"]->string();
         // The server's entry writes lower case, so this checks that the comparison ignores the
         // case of the hex digits.
         std::transform(hex.begin(), hex.end(), hex.begin(), ::toupper);
         e.server.setManifest(manifest(std::nullopt, with(entry, "sha256", JSONValue(hex))));
         e.server.setFile(packName, goodPack());
       },
       "lexicon " + W,
       true,
       {m, packName},
       {packName}},
      {"digest of other bytes",
       [](Env& e) {
         // The entry describes the one byte "x", so the served pack disagrees in digest and size.
         // It is downloaded, then thrown away.
         e.server.setManifest(manifest(std::nullopt, UpdateServer::entry(W, packName, "x")));
         e.server.setFile(packName, goodPack());
       },
       std::nullopt,
       true,
       {m, packName},
       {}},
      {"size one byte short",
       [](Env& e) {
         // The digest is right and only the size is off by one: both have to match when a size is
         // given.
         JSONValue entry =
             with(packEntry(), "size", JSONValue(static_cast<std::int64_t>(goodPack().size() - 1)));
         e.server.setManifest(manifest(std::nullopt, entry));
         e.server.setFile(packName, goodPack());
       },
       std::nullopt,
       true,
       {m, packName},
       {}},
      {"pack of exactly 67,108,864 bytes after accepted rules",
       [](Env& e) {
         // Digest and size in the entry fit the body, so the limit is the only ground for refusing
         // it. The rules installed before it stay.
         e.server.setManifest(
             manifest(rulesEntry(), UpdateServer::entry(W, packName, zeros64MiB())));
         e.server.setFile(rulesName, goodRules());
         e.server.setReply(packName,
                           {.body = UpdateServer::Body::sized, .size = EngineUpdates::packLimit});
       },
       "rules " + V,
       true,
       {m, rulesName, packName},
       {rulesName}},
      {"endless rules body cut off, pack still taken",
       [](Env& e) {
         e.server.setManifest(manifest(rulesEntry(), packEntry()));
         e.server.setFile(packName, goodPack());
         // A body that grows past the limit costs only its own file; the check goes on to the
         // pack.
         e.server.setReply(rulesName, {.body = UpdateServer::Body::endless});
       },
       "lexicon " + W,
       true,
       {m, rulesName, packName},
       {packName}},
      {"rules 404, pack still taken",
       [](Env& e) {
         // No rules file is set, so the server answers 404. That is an answer, and the check goes
         // on, unlike the broken connection in the next scenario.
         e.server.setManifest(manifest(rulesEntry(), packEntry()));
         e.server.setFile(packName, goodPack());
       },
       "lexicon " + W,
       true,
       {m, rulesName, packName},
       {packName}},
      {"dropped rules download ends the check",
       [](Env& e) {
         e.server.setManifest(manifest(rulesEntry(), packEntry()));
         e.server.setFile(rulesName, goodRules());
         e.server.setFile(packName, goodPack());
         // The transfer itself fails here, and that ends the check: the pack is not asked for,
         // although it is available.
         e.server.setReply(rulesName, {.body = UpdateServer::Body::dropped});
       },
       std::nullopt,
       true,
       {m, rulesName},
       {}},
      {"pack signed by another key",
       [](Env& e) {
         const std::string foreign = signedPack(stranger());
         // The entry is made from the foreign bytes, so digest and size fit and only the signature
         // can refuse the pack.
         e.server.setManifest(manifest(rulesEntry(), UpdateServer::entry(W, packName, foreign)));
         e.server.setFile(rulesName, goodRules());
         e.server.setFile(packName, foreign);
       },
       "rules " + V,
       true,
       {m, rulesName, packName},
       {rulesName}},
      {"pack altered after signing",
       [altered](Env& e) {
         // As the digest is that of the altered bytes, the download looks intact and the flipped
         // bit is left for the validation to find.
         e.server.setManifest(manifest(rulesEntry(), UpdateServer::entry(W, packName, altered)));
         e.server.setFile(rulesName, goodRules());
         e.server.setFile(packName, altered);
       },
       "rules " + V,
       true,
       {m, rulesName, packName},
       {rulesName}},
      {"rules signed by another key",
       [](Env& e) {
         const std::string foreign = signedRules(stranger());
         e.server.setManifest(manifest(UpdateServer::entry(V, rulesName, foreign), packEntry()));
         e.server.setFile(rulesName, foreign);
         e.server.setFile(packName, goodPack());
       },
       "lexicon " + W,
       true,
       {m, rulesName, packName},
       {packName}},
      {"both accepted",
       [](Env& e) {
         e.server.setManifest(manifest(rulesEntry(), packEntry()));
         e.server.setFile(rulesName, goodRules());
         e.server.setFile(packName, goodPack());
       },
       "rules " + V + ", lexicon " + W,
       true,
       {m, rulesName, packName},
       {packName, rulesName}},
      {"nothing new",
       [](Env& e) {
         e.server.setManifest(manifest(rulesEntry(), packEntry()));
         // The names carry the same versions as the entries, and that is what counts: the contents
         // are not even valid files, yet nothing is downloaded and they stay.
         e.install(rulesName, "installed");
         e.install(packName, "installed");
       },
       std::nullopt,
       true,
       {m},
       {packName, rulesName}},
      {"folder in the way of the rules ends the check",
       [](Env& e) {
         // The name says 1, the entry 2: the installed folder reads as older.
         const std::string name = "drovanel-rules-1.dvrp";
         e.server.setManifest(manifest(UpdateServer::entry("2", name, goodRules()), packEntry()));
         e.server.setFile(name, goodRules());
         e.server.setFile(packName, goodPack());
         // With something inside, the folder can be neither replaced by a file nor removed as an
         // empty one. Failing to store a file ends the check, so the pack is not asked for.
         fs::create_directories(e.dir / name / "inside");
       },
       std::nullopt,
       true,
       {m, "drovanel-rules-1.dvrp"},
       {"drovanel-rules-1.dvrp"}},
  };
  for (const Scenario& s : scenarios) {
    SCOPED_TRACE(s.name);
    // A new server, folder and set of defaults each time, so no scenario sees what another left.
    Env env;
    s.setup(env);
    std::optional<Note> note = env.check();
    // Fatal, as the next line dereferences note.
    ASSERT_TRUE(note.has_value());
    EXPECT_EQ(*note, s.note);
    EXPECT_EQ(env.defaults.number("engineUpdateAt").has_value(), s.stamped);
    EXPECT_EQ(env.server.requests(), s.asked);
    EXPECT_EQ(env.files(), s.files);  // no temporary file is left either
    EXPECT_EQ(env.dones, 1);
    EXPECT_EQ(env.offMain, 0);
    // Bodies at the limit are not read to their end.
    EXPECT_LT(env.server.sent(packName), cutOff);
    EXPECT_LT(env.server.sent(rulesName), cutOff);
  }
}

TEST(EngineUpdates, InstalledFileIsReplacedWhole) {
  Env env;
  const std::string name = "drovanel-rules-1.dvrp";
  env.install(name, "old rules");
  // The installed name reads as version 1 and the entry says 2, so the same file name is fetched
  // again and has to be replaced.
  env.server.setManifest(manifest(UpdateServer::entry("2", name, goodRules()), std::nullopt));
  env.server.setFile(name, goodRules());
  // Opened before the update, the descriptor stays with the old file even after its name points to
  // a new one. Writing over the old file in place would show through it.
  const int fd = ::open((env.dir / name).c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(env.check(), Note("rules 2"));
  // A reader that had the file open still sees all of the old one.
  char buf[64] = {};
  // "old rules" has 9 bytes; the rest of buf is zero and ends the string below.
  EXPECT_EQ(::pread(fd, buf, sizeof buf, 0), 9);
  EXPECT_EQ(std::string(buf), "old rules");
  ::close(fd);
  EXPECT_EQ(drovanel_testing::read_file((env.dir / name).string()), goodRules());
  // Read and write for the owner only, with no rights for group or others.
  EXPECT_EQ(fs::status(env.dir / name).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(env.files(), std::vector<std::string>{name});
}

TEST(EngineUpdates, DestroyedMidDownload) {
  Env env;
  env.server.setManifest(manifest(rulesEntry(), packEntry()));
  env.server.setFile(rulesName, goodRules());
  env.server.setFile(packName, goodPack());
  env.server.setReply(packName, {.body = UpdateServer::Body::stalled});
  env.server.onStall([&] {
    // The stall is reported on a server thread, while updates belongs to the loop's thread, so its
    // destruction is posted there.
    env.loop.post([&] {
      env.updates.reset();
      env.loop.quit();
    });
  });
  int dones = 0;
  env.updates->checkIfDue(true, env.rules(), env.pack(), [&](Note) { ++dones; });
  env.loop.run();
  env.loop.runUntilIdle();
  EXPECT_EQ(env.updates, nullptr);
  EXPECT_EQ(dones, 0);
  // The rules were complete before the pack stalled and stay installed; the partial pack leaves no
  // file behind.
  EXPECT_EQ(env.files(), std::vector<std::string>{rulesName});
}

TEST(EngineUpdates, DestroyedDuringValidation) {
  Env env;
  env.server.setManifest(manifest(std::nullopt, packEntry()));
  env.server.setFile(packName, goodPack());
  int dones = 0;
  bool present = false;
  // The validator destroys the very object that is calling it, so EngineUpdates must not touch its
  // own members once the call returns.
  env.updates->checkIfDue(
      true, env.rules(),
      [&](const fs::path& file) {
        // Shows that the file is on disk when it is validated, and that the validator ran at all.
        present = fs::exists(file);
        env.updates.reset();
        env.loop.quit();
        // A verdict is still returned, but the object that would act on it is gone.
        return 1;
      },
      [&](Note) { ++dones; });
  env.loop.run();
  env.loop.runUntilIdle();
  EXPECT_TRUE(present);
  EXPECT_EQ(dones, 0);
  // A file whose verdict never arrived is not kept.
  EXPECT_TRUE(env.files().empty());
}

}  // namespace
}  // namespace DrovanelKit
