/*
 * Checks the log at two moments: static assertions fix which argument types a call accepts, and
 * the tests then compare finished lines. Text gets into a line as a literal or wrapped in Public,
 * while numbers and bools go in bare. The first two tests read the lines back from a capturing
 * sink, the last from a file put in place of stderr.
 */
#include "Log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "drovanel/testing/temp_dir.h"
#include "fake/CapturingLogSink.h"

namespace DrovanelPlatform {
namespace {

// What a call of the log accepts, checked at compile time.
template <class T>
concept Loggable = requires(Log& log, const T& v) {
  // Only asks whether the call compiles. A rejection has to come from the signature or its
  // constraints: a static_assert in the body of notice would not turn the concept false.
  log.notice("value {}", v);
};

static_assert(Loggable<int>);
static_assert(Loggable<std::uint8_t> == false, "a byte may be a typed character");
static_assert(Loggable<unsigned>);
static_assert(Loggable<std::int64_t>);
static_assert(Loggable<double>);
static_assert(Loggable<bool>);
static_assert(Loggable<Public>);
// The three string forms are refused bare; the same text is accepted as Public{...}, so logging
// run-time text takes a visible decision at the call.
static_assert(!Loggable<std::string>);
static_assert(!Loggable<std::string_view>);
static_assert(!Loggable<const char*>);
static_assert(!Loggable<char>);
static_assert(!Loggable<char32_t>);
static_assert(!Loggable<char16_t>);

// The fixed text must be a literal, not a string made at run time.
template <class S>
concept UsableAsText = requires(Log& log, S s) {
  log.notice(s);
};

static_assert(!UsableAsText<std::string>);
static_assert(!UsableAsText<std::string_view>);
static_assert(!UsableAsText<const char*>);

TEST(Log, FormatsOneLinePerCall) {
  CapturingLogSink sink;
  Log log("app.quillnest.drovanel.ime", "keys", sink);
  log.notice("bundle replaced on disk (running build {}): quitting", Public{"20261231.1"});
  log.debug("key kind={} app={} eat={} del={} ok={} ratio={}", 3, Public{"org.gnome.gedit"},
            std::uint16_t{1}, 4u, false, 0.5);
  log.error("retro delete {} not applied (anchor {})", 3u, std::int64_t{-1});
  // An ASSERT, since the indexing below would read past the end if a line were missing.
  ASSERT_EQ(sink.lines().size(), 3u);
  EXPECT_EQ(sink.lines()[0],
            "app.quillnest.drovanel.ime[keys] default: "
            "bundle replaced on disk (running build 20261231.1): quitting");
  // The arguments fill the braces from left to right: Public gives its bare text without quotes,
  // false prints as a word and 0.5 without trailing zeros.
  EXPECT_EQ(sink.lines()[1],
            "app.quillnest.drovanel.ime[keys] debug: "
            "key kind=3 app=org.gnome.gedit eat=1 del=4 ok=false ratio=0.5");
  EXPECT_EQ(sink.lines()[2],
            "app.quillnest.drovanel.ime[keys] error: retro delete 3 not applied (anchor -1)");
  EXPECT_TRUE(sink.contains("gedit"));
  EXPECT_FALSE(sink.contains("gedit2"));
}

TEST(Log, DebugLinesOnlyWhenTheSinkWantsThem) {
  CapturingLogSink sink(false);
  Log log("s", "c", sink);
  log.debug("hidden {}", 1);
  log.notice("shown");
  ASSERT_EQ(sink.lines().size(), 1u);
  EXPECT_EQ(sink.lines()[0], "s[c] default: shown");
}

TEST(Log, StderrSinkWritesWholeLines) {
  drovanel_testing::TempDir dir;
  const std::string path = dir / "stderr";
  // Keeps the real stderr reachable while descriptor 2 points at the file; the second dup2 puts it
  // back before the file is read.
  const int saved = ::dup(STDERR_FILENO);
  const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(file, 0);
  ::dup2(file, STDERR_FILENO);
  ::close(file);
  StderrLogSink sink(false);
  Log log("app.quillnest.drovanel.ime", "keys", sink);
  log.notice("composition ended by the client (app {})", Public{"org.gnome.gedit"});
  log.debug("hidden");
  log.error("no session bus (error {})", 2);
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);
  // Compares the whole file, so the refused debug call must not leave even an empty line.
  EXPECT_EQ(drovanel_testing::read_file(path),
            "app.quillnest.drovanel.ime[keys] default: composition ended by the client "
            "(app org.gnome.gedit)\n"
            "app.quillnest.drovanel.ime[keys] error: no session bus (error 2)\n");
}

}  // namespace
}  // namespace DrovanelPlatform
