/*
 * Tests the WAV writer and reader against fixed bytes, against sox and against each other. The
 * writer makes 16-bit mono at 44100 Hz; the reader takes 16-bit mono or stereo from 8000 to 192000
 * Hz, mixes stereo down to one channel and returns nothing for other formats. The helpers append
 * fields and chunks to a byte vector, so a test can build files with odd sizes, orders and formats
 * that a normal writer would not produce. The sox tests work on files in a temporary directory.
 */
#include "sound/wav.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "drovanel/testing/temp_dir.h"
#include "sox.h"

namespace sound = drovanel_core::sound;
using Bytes = std::vector<std::uint8_t>;

namespace {

// RIFF stores the low byte first. Shifting, rather than copying memory, gives that order on any
// host.
void put16(Bytes& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(Bytes& b, std::uint32_t v) {
  put16(b, static_cast<std::uint16_t>(v));
  put16(b, static_cast<std::uint16_t>(v >> 16));
}

// Copies exactly four characters, so a shorter id must be padded with spaces, as in "fmt ".
void tag(Bytes& b, const char* t) { b.insert(b.end(), t, t + 4); }

Bytes header(const char* riff = "RIFF", const char* wave = "WAVE") {
  Bytes b;
  tag(b, riff);
  put32(b, 0);  // not consulted
  tag(b, wave);
  return b;
}

// A chunk; size overrides the body's length in the size field. An odd body
// gets its pad byte.
void chunk(Bytes& b, const char* id, const Bytes& body, std::optional<std::uint32_t> size = {}) {
  tag(b, id);
  put32(b, size.value_or(static_cast<std::uint32_t>(body.size())));
  b.insert(b.end(), body.begin(), body.end());
  // The pad byte is not counted in the size field. With an overridden size none is added, so the
  // bytes end right after the body.
  if (!size && body.size() % 2) b.push_back(0);
}

// Builds the 16-byte form of the chunk, where format 1 is integer PCM. The two derived fields
// follow from the arguments: fmt(2, 48000) gives 192000 bytes a second and 4 bytes a frame.
Bytes fmt(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits = 16,
          std::uint16_t format = 1) {
  Bytes f;
  put16(f, format);
  put16(f, channels);
  put32(f, rate);
  put32(f, rate * channels * bits / 8);
  put16(f, static_cast<std::uint16_t>(channels * bits / 8));
  put16(f, bits);
  return f;
}

Bytes pcm(std::initializer_list<std::int16_t> samples) {
  Bytes d;
  // The cast keeps the two's complement bits, so -200 is stored as 0xFF38.
  for (auto s : samples) put16(d, static_cast<std::uint16_t>(s));
  return d;
}

// The RIFF size counts what follows its own field: 44 - 8 = 36 without samples. Three samples add
// 6 bytes, which makes 42 there and 6 in the data size.
TEST(SoundWav, HeaderBytes) {
  const Bytes empty = {'R',  'I', 'F', 'F', 36, 0, 0,   0,   'W', 'A',  'V',  'E', 'f', 'm',  't',
                       ' ',  16,  0,   0,   0,  1, 0,   1,   0,   0x44, 0xAC, 0,   0,   0x88, 0x58,
                       0x01, 0,   2,   0,   16, 0, 'd', 'a', 't', 'a',  0,    0,   0,   0};
  EXPECT_EQ(sound::wav({}), empty);
  Bytes three = empty;
  three[4] = 42;
  three[40] = 6;
  // The samples 0, 16383 (0x3FFF) and -32767 (0x8001), low byte first.
  for (std::uint8_t b : {0x00, 0x00, 0xFF, 0x3F, 0x01, 0x80}) three.push_back(b);
  const float samples[] = {0.0f, 0.5f, -1.0f};
  EXPECT_EQ(sound::wav(samples), three);
}

TEST(SoundWav, SampleValues) {
  struct Case {
    float x;
    std::int16_t want;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {1.5f, 32767},
      {1.0f, 32767},
      {-1.0f, -32767},
      {-7.0f, -32767},
      {0.5f, 16383},
      {-0.5f, -16383},
      {1e-6f, 0},
      {-0.99999f, -32766},
      {inf, 32767},
      {-inf, -32767},
      {std::numeric_limits<float>::quiet_NaN(), 0},
  };
  for (const auto& c : cases) {
    Bytes b = sound::wav(std::vector<float>{c.x});
    ASSERT_EQ(b.size(), 46u);
    EXPECT_EQ(static_cast<std::int16_t>(b[44] | b[45] << 8), c.want) << c.x;
  }
}

// Quoted for the shell, so a path with spaces stays one word.
const std::string kSox = std::string("'") + DROVANEL_SOX + "'";

void write_file(const std::string& path, const Bytes& b) {
  FILE* f = std::fopen(path.c_str(), "wb");
  // ASSERT returns from this helper only; the calling test carries on.
  ASSERT_TRUE(f);
  std::fwrite(b.data(), 1, b.size(), f);
  std::fclose(f);
}

Bytes read_file(const std::string& path) {
  std::string s = drovanel_testing::read_file(path);
  return {s.begin(), s.end()};
}

TEST(SoundWav, SoxReadsWhatWeWrite) {
  drovanel_testing::TempDir dir;
  for (std::size_t n : {1, 441, 17640}) {
    std::vector<float> x(n);
    for (std::size_t i = 0; i < n; ++i) x[i] = std::sin(0.05f * i) * 0.5f;
    std::string path = dir / "w.wav";
    write_file(path, sound::wav(x));
    std::string info = drovanel_test::command_output(kSox + " --i '" + path + "'");
    // These strings follow the layout of sox's own report, so their spacing matters.
    EXPECT_NE(info.find("Channels       : 1\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Sample Rate    : 44100\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Precision      : 16-bit\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Sample Encoding: 16-bit Signed Integer PCM"), std::string::npos) << info;
    // The leading "= " ties the match to the start of the number; without it, a count of 1 would
    // also be found inside 441.
    EXPECT_NE(info.find("= " + std::to_string(n) + " samples"), std::string::npos) << info;
  }
}

TEST(SoundWav, ReadsSoxFiles) {
  drovanel_testing::TempDir dir;
  struct Case {
    const char* name;
    std::string args;                   // sox output options and effects
    std::optional<std::uint32_t> rate;  // nothing: rejected
    std::size_t samples;
  };
  // The expected counts are frames, not single samples: 0.05 s at 48000 Hz gives 2400 for stereo
  // as well.
  const Case cases[] = {
      {"mono 8 kHz", "-r 8000 -c 1 -b 16 OUT synth 0.1 sine 440", 8000, 800},
      {"stereo 48 kHz", "-r 48000 -c 2 -b 16 OUT synth 0.05 sine 440 sine 660", 48000, 2400},
      {"24-bit", "-r 44100 -c 1 -b 24 OUT synth 0.01 sine 440", std::nullopt, 0},
      {"32-bit float", "-r 44100 -c 1 -e floating-point -b 32 OUT synth 0.01 sine 440",
       std::nullopt, 0},
      {"8-bit", "-r 44100 -c 1 -b 8 OUT synth 0.01 sine 440", std::nullopt, 0},
      {"three channels", "-r 44100 -c 3 -b 16 OUT synth 0.01 sine 440", std::nullopt, 0},
  };
  for (const auto& c : cases) {
    std::string path = dir / "s.wav";
    std::string args = c.args;
    args.replace(args.find("OUT"), 3, "'" + path + "'");
    // -D turns off dithering and -n stands for no input file, since synth makes the sound. Any
    // output from sox fails the test.
    ASSERT_EQ(drovanel_test::command_output(kSox + " -D -n " + args), "") << c.name;
    auto got = sound::read_wav(read_file(path));
    // Has to be an ASSERT: *c.rate is read below once got has a value, so both must agree first.
    ASSERT_EQ(got.has_value(), c.rate.has_value()) << c.name;
    if (!got) continue;
    EXPECT_EQ(got->rate, *c.rate) << c.name;
    EXPECT_EQ(got->samples.size(), c.samples) << c.name;
    float peak = 0;
    for (float v : got->samples) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.5f) << c.name;
    EXPECT_LE(peak, 1.0f) << c.name;
  }
  // Opposite channels cancel.
  std::string path = dir / "o.wav";
  // remix makes the second channel the first one times -1, so the mean of each frame is 0. 0.02 s
  // at 48000 Hz gives the 960 frames.
  ASSERT_EQ(drovanel_test::command_output(kSox + " -D -n -r 48000 -c 2 -b 16 '" + path +
                                          "' synth 0.02 sine 440 vol 0.5 remix 1 1v-1"),
            "");
  auto opposite = sound::read_wav(read_file(path));
  ASSERT_TRUE(opposite);
  EXPECT_EQ(opposite->samples, std::vector<float>(960));
}

TEST(SoundWav, ReadsHandBuiltFiles) {
  const Bytes mono = fmt(1, 22050);
  const Bytes data = pcm({100, -200, 32767, -32768});
  // The reader divides by 32768, so -32768 becomes exactly -1 while 32767 stays just below 1.
  const std::vector<float> samples = {100 / 32768.0f, -200 / 32768.0f, 32767 / 32768.0f, -1.0f};
  struct Case {
    const char* name;
    Bytes bytes;
    std::optional<sound::WavSound> want;
  };
  std::vector<Case> cases;
  auto add = [&](const char* name, Bytes b, std::optional<sound::WavSound> want) {
    cases.push_back({name, std::move(b), std::move(want)});
  };
  const sound::WavSound plain{samples, 22050};
  Bytes b = header();
  chunk(b, "fmt ", mono);
  chunk(b, "data", data);
  add("plain", b, plain);

  // The reader cannot decode data on sight; it has to see the format first, wherever that stands.
  b = header();
  chunk(b, "data", data);
  chunk(b, "fmt ", mono);
  add("data before fmt", b, plain);

  // The three bytes are followed by a pad byte. A reader that did not skip it would look for the
  // next chunk one byte too early and miss the data.
  b = header();
  chunk(b, "fmt ", mono);
  chunk(b, "LIST", {1, 2, 3});
  chunk(b, "data", data);
  add("odd chunk with its pad byte", b, plain);

  // The size claims 1000 bytes but only 8 follow, so the data is cut to what is there.
  b = header();
  chunk(b, "fmt ", mono);
  chunk(b, "data", data, 1000);
  add("data size past the end", b, plain);

  // In 32-bit arithmetic this odd size plus its pad byte comes to 0, so the step past the chunk
  // must not be computed that way.
  b = header();
  chunk(b, "fmt ", mono);
  chunk(b, "data", data);
  chunk(b, "junk", {}, 0xFFFFFFFF);
  add("last size at its largest", b, plain);

  // Three samples are one and a half stereo frames. The half frame is dropped, and the whole one
  // is averaged: (1000 + 3000) / 2 = 2000, over 32768.
  b = header();
  chunk(b, "fmt ", fmt(2, 48000));
  chunk(b, "data", pcm({1000, 3000, -7}));
  add("stereo data of three samples", b,
      sound::WavSound{{(1000 / 32768.0f + 3000 / 32768.0f) * 0.5f}, 48000});

  // Neither the 24-bit format nor the one at 7999 Hz may replace or clear the mono format accepted
  // before them.
  b = header();
  chunk(b, "fmt ", mono);
  chunk(b, "fmt ", fmt(2, 48000, 24));
  chunk(b, "fmt ", fmt(2, 7999));
  chunk(b, "data", data);
  add("later rejected fmt changes nothing", b, plain);

  // Among usable chunks the last one counts, for the format as well as for the data.
  b = header();
  chunk(b, "fmt ", fmt(2, 48000));
  chunk(b, "fmt ", mono);
  chunk(b, "data", pcm({1}));
  chunk(b, "data", data);
  add("later chunks replace earlier", b, plain);

  // The 16-byte chunk has no extension fields, so the extensible tag is accepted on the bit depth
  // alone. 192000 Hz is the highest rate allowed; 192001 is rejected below.
  b = header();
  chunk(b, "fmt ", fmt(1, 192000, 16, 0xFFFE));
  chunk(b, "data", data);
  add("extensible 16-bit at 192 kHz", b, sound::WavSound{samples, 192000});

  b = header();
  chunk(b, "fmt ", fmt(1, 8000));
  chunk(b, "data", {0x10, 0x00, 0x7F});
  add("odd last byte ignored", b, sound::WavSound{{16 / 32768.0f}, 8000});

  Bytes fmt15 = mono;
  fmt15.pop_back();
  struct Rejected {
    const char* name;
    Bytes fmt;
  };
  // Each row breaks one property of an otherwise readable file. The rates 7999 and 192001 lie one
  // step outside the accepted range.
  const Rejected rejected[] = {
      {"fmt of 15 bytes", fmt15},        {"float", fmt(1, 44100, 16, 3)},
      {"three channels", fmt(3, 44100)}, {"no channels", fmt(0, 44100)},
      {"rate 7999", fmt(1, 7999)},       {"rate 192001", fmt(1, 192001)},
      {"8-bit", fmt(1, 44100, 8)},       {"32-bit", fmt(1, 44100, 32)},
  };
  for (const auto& r : rejected) {
    b = header();
    chunk(b, "fmt ", r.fmt);
    chunk(b, "data", data);
    add(r.name, b, std::nullopt);
  }

  b = header();
  chunk(b, "fmt ", mono);
  add("no data", b, std::nullopt);
  b = header();
  chunk(b, "data", data);
  add("no fmt", b, std::nullopt);
  // Data without one complete frame gives nothing, not a sound with no samples; the same holds for
  // half a stereo frame.
  b = header();
  chunk(b, "fmt ", mono);
  chunk(b, "data", {0x01});
  add("no whole sample", b, std::nullopt);
  b = header();
  chunk(b, "fmt ", fmt(2, 44100));
  chunk(b, "data", pcm({5}));
  add("no whole stereo frame", b, std::nullopt);
  b = header("RIFX");
  chunk(b, "fmt ", mono);
  chunk(b, "data", data);
  add("no RIFF", b, std::nullopt);
  b = header("RIFF", "AVI ");
  chunk(b, "fmt ", mono);
  chunk(b, "data", data);
  add("no WAVE", b, std::nullopt);
  // One byte short of the RIFF size and tags that open each file.
  b = header();
  b.pop_back();
  add("11 bytes", b, std::nullopt);
  add("empty", {}, std::nullopt);

  for (const auto& c : cases) EXPECT_EQ(sound::read_wav(c.bytes), c.want) << c.name;
}

TEST(SoundWav, RoundTrip) {
  std::vector<float> x;
  for (int i = -40; i <= 40; ++i) x.push_back(i / 40.0f);
  x.push_back(0.123456f);
  auto back = sound::read_wav(sound::wav(x));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->rate, 44100u);
  ASSERT_EQ(back->samples.size(), x.size());
  for (std::size_t i = 0; i < x.size(); ++i) {
    // Repeats the writer's rounding, since a value does not come back unchanged: it is multiplied
    // by 32767 and divided by 32768, so 1.0 returns as 32767 / 32768.
    auto v = static_cast<std::int16_t>(std::clamp(x[i], -1.0f, 1.0f) * 32767.0f);
    EXPECT_EQ(back->samples[i], v / 32768.0f) << i;
  }
}

}  // namespace
