// drovanel sound render, run as a user would, checked with sox.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "drovanel/testing/temp_dir.h"
#include "sound/level.h"
#include "sound/render.h"
#include "sound/wav.h"
#include "sox.h"

namespace sound = drovanel_core::sound;
using drovanel_test::command_output;

namespace {

// Used twice: written to disk for the program and passed as is to render_json, so both sides start
// from the same text. The release kind needs the "release" entry; a recipe without it is one of
// the failure cases below.
constexpr const char* kRecipe = R"({"classic": {"body": 240, "noise": 0.6}, "release": 0.35,
  "layers": [{"type": "burst", "tone": 3000, "count": 2, "level": 0.3, "part": "noise"}]})";

// The temporary stream is closed at the end of the statement, so the text is on disk before a
// command that reads it starts.
void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// A file that cannot be opened gives an empty vector, which then fails the comparison with the
// expected bytes.
std::vector<std::uint8_t> bytes_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Gives the program's exit status, or -1 when it did not exit normally, so a crash can pass
// neither for success (0) nor for a reported failure (2). The shell splits args, so paths in it
// carry their own single quotes.
int cli(const std::string& args) {
  std::string cmd = std::string("'") + DROVANEL_CLI + "' " + args + " >/dev/null 2>&1";
  int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DrovanelSound, RenderWritesTheSoundAsWav) {
  drovanel_testing::TempDir dir;
  write(dir / "r.json", kRecipe);
  write(dir / "t.json", R"({"pitch": 1.2, "decay": 0.8})");
  // Each case pairs command-line options with the arguments render_json needs for the same sound:
  // "wide" is kind 1, "release" is kind 2, and no option at all means kind 0, variant 0.
  struct Case {
    std::string args;
    std::uint8_t kind;
    std::uint32_t variant;
    bool tuned;
    std::optional<std::string> material;
  } cases[] = {
      {"", 0, 0, false, std::nullopt},
      {"--kind wide --variant 3", 1, 3, false, std::nullopt},
      {"--kind release --tune '" + dir / "t.json" + "' --material wood", 2, 0, true, "wood"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    std::string out = dir / "o.wav";
    // ASSERT rather than EXPECT: the checks below read the file and mean nothing without it.
    ASSERT_EQ(cli("sound render '" + dir / "r.json" + "' -o '" + out + "' " + c.args), 0);
    std::optional<std::string_view> tune;
    if (c.tuned) tune = R"({"pitch": 1.2, "decay": 0.8})";
    std::vector<float> want = *sound::render_json(kRecipe, c.kind, c.variant, tune, c.material);
    // Byte equality shows that the program and the library agree; the sox checks below then read
    // the file with an independent decoder, which catches a mistake both would share.
    EXPECT_EQ(bytes_of(out), sound::wav(want));

    std::string info = command_output(std::string("'") + DROVANEL_SOX + "' --i '" + out + "'");
    EXPECT_NE(info.find("Channels       : 1\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Sample Rate    : 44100\n"), std::string::npos) << info;
    // The leading "= " keeps a count from matching the tail of a longer one, as 4410 would in
    // "14410 samples".
    EXPECT_NE(info.find("= " + std::to_string(want.size()) + " samples"), std::string::npos);
    auto stats = drovanel_test::sox_stats(DROVANEL_SOX, out);
    sound::Metrics m = sound::metrics(want);
    EXPECT_NEAR(stats["Length s"] * 1000, m.duration_ms, 1);
    // The peak is the larger distance from zero on either side: a maximum of 0.4 and a minimum of
    // -0.5 give 0.5.
    EXPECT_NEAR(std::max(stats["Max level"], -stats["Min level"]), m.peak, 1e-4);
    EXPECT_NEAR(stats["RMS lev dB"], m.rms_db, 0.02);
  }
}

TEST(DrovanelSound, FailuresWriteNoFile) {
  drovanel_testing::TempDir dir;
  write(dir / "r.json", kRecipe);
  write(dir / "bad.json", "{\"classic\": ");
  // Well-formed JSON, but not an object, unlike the truncated text above it.
  write(dir / "list.json", "[1, 2]");
  write(dir / "norelease.json", R"({"classic": {}})");
  write(dir / "binary.json", "\xff\xfe{}");
  const std::string out = dir / "o.wav";
  const std::string cases[] = {
      "sound render '" + dir / "bad.json" + "' -o '" + out + "'",
      "sound render '" + dir / "list.json" + "' -o '" + out + "'",
      "sound render '" + dir / "binary.json" + "' -o '" + out + "'",
      "sound render '" + dir / "missing.json" + "' -o '" + out + "'",
      "sound render '" + dir / "norelease.json" + "' -o '" + out + "' --kind release",
      "sound render '" + dir / "r.json" + "' -o '" + out + "' --kind loud",
      "sound render '" + dir / "r.json" + "' -o '" + out + "' --variant -1",
      "sound render '" + dir / "r.json" + "' -o '" + out + "' --tune '" + dir / "missing" + "'",
      "sound render '" + dir / "r.json" + "'",
      "sound render '" + dir / "r.json" + "' -o '" + dir / "no/such/dir/o.wav" + "' --kind",
      "sound mix '" + dir / "r.json" + "'",
      "sound",
  };
  for (const std::string& args : cases) {
    // Exactly 2 is required, so a crash (-1 from cli) or a program the shell cannot find (127)
    // does not count as a proper failure.
    EXPECT_EQ(cli(args), 2) << args;
    EXPECT_FALSE(std::filesystem::exists(out)) << args;
  }
  // A failed render leaves an earlier file as it was.
  write(out, "earlier");
  // Must come after the loop, which relies on the output file not existing yet.
  EXPECT_EQ(cli("sound render '" + dir / "bad.json" + "' -o '" + out + "'"), 2);
  EXPECT_EQ(bytes_of(out), (std::vector<std::uint8_t>{'e', 'a', 'r', 'l', 'i', 'e', 'r'}));
}

TEST(DrovanelSound, PlayWithoutASoundServerFails) {
  drovanel_testing::TempDir dir;
  write(dir / "r.json", kRecipe);
  // A server address of its own that nobody serves: never the user's.
  ::setenv("PULSE_SERVER", ("unix:" + dir / "none").c_str(), 1);
  // The recipe is valid and the child process inherits PULSE_SERVER, so the failure comes from
  // playing and not from reading the file.
  EXPECT_EQ(cli("sound play '" + dir / "r.json" + "' --keys ab"), 2);
  ::unsetenv("PULSE_SERVER");
  EXPECT_EQ(cli("sound play '" + dir / "bad.json" + "'"), 2);
}

}  // namespace
