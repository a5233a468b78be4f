/*
 * Drives a Mixer through control calls such as play, stop, set_volume and bank_commit, then pulls
 * frames, because queued calls take effect when the mixer renders. A typical test commits clips
 * with commit_rows, plays them, calls run, and compares samples or the voice count with figures
 * worked out in frames at 48 kHz. Sound leaves the limiter kL frames late, so sample checks add
 * kL, while voice counts follow the frames rendered and need no such shift. The last test makes
 * control calls from four threads while a fifth renders.
 */
#include "mixer/mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

#include "drovanel/testing/alloc_counter.h"
#include "fake/FakeAudioOutput.h"
#include "sound/wav.h"

namespace mixer = drovanel_core::mixer;
using mixer::Mixer;

namespace {

constexpr std::uint32_t kRate = 48000;
constexpr std::size_t kL = 48;  // the limiter's look-ahead at 48 kHz
// The volume a new mixer starts with. heard divides by it, so tests that call set_volume compare
// the raw output instead.
constexpr float kVolume = 0.8f;
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct Out {
  std::vector<float> l, r;
};

// Pulls frames through a device callback, as a sound output would.
Out run(Mixer& m, std::size_t frames) {
  // The device is new on each call, but playback state lives in the mixer, so consecutive runs
  // continue the same sound. Several tests use a run of 0 frames just to apply queued commands.
  DrovanelPlatform::FakeAudioOutput device;
  // Left and right are interleaved, so the right channel starts one float later and both advance
  // by 2.
  device.start(kRate, [&](float* lr, std::uint32_t n) { m.render(lr, lr + 1, 2, n); });
  const std::vector<float>& lr = device.pump(static_cast<std::uint32_t>(frames));
  Out o;
  for (std::size_t k = 0; k < frames; ++k) {
    o.l.push_back(lr[2 * k]);
    o.r.push_back(lr[2 * k + 1]);
  }
  return o;
}

std::vector<float> dc(float v, std::size_t n) { return std::vector<float>(n, v); }

// s[i] = i / 4096: the output shows how far a voice has read.
std::vector<float> ramp(std::size_t n) {
  std::vector<float> x(n);
  for (std::size_t i = 0; i < n; ++i) x[i] = static_cast<float>(i) / 4096;
  return x;
}

// What the source sample k frames into a voice sounds as, once the
// look-ahead has passed, at the starting volume.
float heard(const Out& o, std::size_t k, bool right = false) {
  // At 48 kHz heard(o, 10) reads index 58. The result equals the clip's level only while one
  // centred voice sounds below the limiter's reach, and o must hold more than kL + k frames.
  return (right ? o.r : o.l)[kL + k] / kVolume;
}

// Renders frames, with before voices sounding at the end, then two more,
// after which after voices sound.
void expect_voices(Mixer& m, std::size_t frames, std::uint32_t before, std::uint32_t after) {
  // The two extra frames straddle the end point: with a 288-frame fade, the voice still counts
  // after 287 frames and is gone after 289.
  run(m, frames);
  EXPECT_EQ(m.voices(), before);
  run(m, 2);
  EXPECT_EQ(m.voices(), after);
}

// Clips stay pending until the commit at the end. A failed ASSERT_TRUE returns from this helper
// only; the calling test carries on.
void commit_rows(Mixer& m, const std::vector<std::vector<float>>& row0,
                 const std::vector<std::vector<float>>& row1 = {},
                 const std::vector<std::vector<float>>& row2 = {}, std::uint32_t polyphony = 16) {
  for (const auto& c : row0) m.bank_add(0, c, kRate);
  for (const auto& c : row1) m.bank_add(1, c, kRate);
  for (const auto& c : row2) m.bank_add(2, c, kRate);
  m.bank_voices(polyphony);
  ASSERT_TRUE(m.bank_commit());
}

TEST(Mixer, RatesAndLookAhead) {
  // Rates are clamped to 8000..192000 Hz. The look-ahead is one millisecond in whole frames,
  // rounded down: 44100 / 1000 gives 44.
  struct Case {
    std::uint32_t asked;
    float rate;
    std::uint32_t lookahead;
  } cases[] = {{0, 8000, 8}, {1000000, 192000, 192}, {44100, 44100, 44}, {48000, 48000, 48}};
  for (const Case& c : cases) {
    Mixer m(c.asked);
    EXPECT_EQ(m.sample_rate(), c.rate);
    EXPECT_EQ(m.lookahead(), c.lookahead);
  }
}

TEST(Mixer, PlayFindsItsRow) {
  Mixer m(kRate);
  m.play(0, false, 0, 1);
  run(m, 0);
  EXPECT_EQ(m.voices(), 0u);  // nothing committed yet

  commit_rows(m, {dc(0.25f, 4800)});
  // Only row 0 holds clips here. Row 1 falls back to it, while row 2 and the out-of-range row 7
  // start no voice.
  struct Case {
    std::uint8_t row;
    std::uint32_t voices;
  } cases[] = {{1, 1}, {2, 0}, {7, 0}, {0, 1}};
  for (const Case& c : cases) {
    // Stopping and rendering 4800 frames outlasts the fade of the previous case's voice, so the
    // count below belongs to this play alone.
    m.stop();
    run(m, 4800);
    m.play(c.row, false, 0, 1);
    Out o = run(m, kL + 4);
    EXPECT_EQ(m.voices(), c.voices) << int(c.row);
    if (c.voices) {
      EXPECT_FLOAT_EQ(heard(o, 1), 0.25f);
    }
  }

  // With clips in row 2 alone, rows 0 and 1 find nothing to fall back to and stay silent.
  Mixer empty(kRate);
  commit_rows(empty, {}, {}, {dc(0.5f, 4800)});
  empty.play(0, false, 0, 1);
  empty.play(1, false, 0, 1);
  Out quiet = run(empty, 8);
  EXPECT_TRUE(std::all_of(quiet.l.begin(), quiet.l.end(), [](float v) { return v == 0; }));
  EXPECT_EQ(empty.voices(), 0u);
  empty.play(2, false, 0, 1);
  run(empty, 8);
  EXPECT_EQ(empty.voices(), 1u);
}

TEST(Mixer, PicksNeverRepeatTheLastClip) {
  // A row with one clip has to repeat it, so this mixer gives 0.1 each time; with two clips, never
  // repeating means strict alternation.
  Mixer one(kRate);
  commit_rows(one, {dc(0.1f, 100)});
  Mixer two(kRate);
  commit_rows(two, {dc(0.1f, 100), dc(0.2f, 100)});
  float last = 0;
  for (int i = 0; i < 6; ++i) {
    one.play(0, false, 0, 1);
    // The run outlasts the 100-sample clip and the look-ahead, so plays never overlap and frame kL
    // holds the clip's first sample.
    EXPECT_FLOAT_EQ(heard(run(one, kL + 200), 0), 0.1f);
    two.play(0, false, 0, 1);
    float v = heard(run(two, kL + 200), 0);
    EXPECT_NE(v, last);
    last = v;
  }
}

TEST(Mixer, PanAndPitchAreClamped) {
  Mixer m(kRate);
  commit_rows(m, {ramp(4800)});
  // Pan attenuates the far side only: 0.5 halves the left and leaves the right at 1. Pitch is held
  // to 0.5..2. A NaN pan acts as centre and an infinite pitch as 1.
  struct Case {
    float pan, pitch;
    float left, right, step;
  } cases[] = {
      {5, 1, 0, 1, 1},       {-1, 1, 1, 0, 1},   {kNan, 1, 1, 1, 1}, {0.5f, 1, 0.5f, 1, 1},
      {0, 0.1f, 1, 1, 0.5f}, {0, kInf, 1, 1, 1}, {0, 3, 1, 1, 2},
  };
  for (const Case& c : cases) {
    m.stop();
    run(m, 4800);
    m.play(0, false, c.pan, c.pitch);
    Out o = run(m, kL + 20);
    // On a ramp the level tells the read position: at pitch 3, clamped to 2, frame 10 sounds
    // source sample 20, which is 20 / 4096.
    float at10 = 10 * c.step / 4096;
    EXPECT_FLOAT_EQ(heard(o, 10), at10 * c.left) << c.pan << " " << c.pitch;
    EXPECT_FLOAT_EQ(heard(o, 10, true), at10 * c.right) << c.pan << " " << c.pitch;
  }
}

TEST(Mixer, VolumeGlidesToItsTarget) {
  // Targets are clamped to 0..1, and NaN leaves the starting 0.8 in place.
  struct Case {
    float asked, target;
  } cases[] = {{kNan, 0.8f}, {2, 1}, {-1, 0}, {0.5f, 0.5f}};
  for (const Case& c : cases) {
    Mixer m(kRate);
    commit_rows(m, {dc(0.5f, 48000)});
    m.play(0, false, 0, 1);
    m.set_volume(c.asked);
    Out o = run(m, kL + 1000);
    float v = kVolume;
    for (std::size_t k = 0; k < 1000; ++k) {
      // The gain moves 0.2% of the remaining distance per frame, before the look-ahead delay. For
      // a target of 1 the first frame has 0.8 + 0.2 * 0.002 = 0.8004, so the output is 0.4002.
      v += (c.target - v) * 0.002f;
      ASSERT_FLOAT_EQ(o.l[kL + k], 0.5f * v) << c.asked << " frame " << k;
    }
  }
}

TEST(Mixer, StealingFadesTheOldestVoice) {
  // Each case plays one voice more than the limit allows. Polyphony is clamped to 1..16, so 0
  // behaves as 1 and 40 as 16.
  struct Case {
    std::uint32_t polyphony;
    int plays;
    std::size_t fade_frames;  // 40 ms below 16 voices, 6 ms at 16
  } cases[] = {{1, 2, 1920}, {0, 2, 1920}, {4, 5, 1920}, {16, 17, 288}, {40, 17, 288}};
  for (const Case& c : cases) {
    Mixer m(kRate);
    commit_rows(m, {dc(0.01f, 48000)}, {}, {}, c.polyphony);
    for (int i = 0; i < c.plays; ++i) {
      m.play(0, false, 0, 1);
      run(m, 10);
    }
    std::uint32_t all = static_cast<std::uint32_t>(c.plays);
    EXPECT_EQ(m.voices(), all) << c.polyphony;
    SCOPED_TRACE(c.polyphony);
    // Ten frames of the fade have already passed: 10 + 1909 = 1919 of 1920, so the stolen voice
    // still counts until the two extra frames.
    expect_voices(m, c.fade_frames - 11, all, all - 1);
  }
}

TEST(Mixer, ExclusivePlaysChokeEachOther) {
  Mixer m(kRate);
  commit_rows(m, {dc(0.2f, 48000)});
  m.play(0, true, 0, 1);
  Out o = run(m, kL + 10);
  // An exclusive voice sounds at 0.7 of its clip's level.
  EXPECT_FLOAT_EQ(heard(o, 0), 0.2f * 0.7f);
  // The ordinary voice is not choked, so it and the second exclusive voice are the two that
  // remain.
  m.play(0, false, 0, 1);
  m.play(0, true, 0, 1);
  // The first exclusive voice fades over 12 ms: 576 frames.
  expect_voices(m, 575, 3, 2);
}

TEST(Mixer, ClipsEndAtTheirLastSample) {
  Mixer m(kRate);
  commit_rows(m, {{0.5f, 0.5f}});
  m.play(0, false, 0, 1);
  // Commands apply and the count is published even without frames.
  EXPECT_EQ(m.render(nullptr, nullptr, 1, 0), 1u);
  EXPECT_EQ(m.voices(), 1u);
  // The clip has two samples: the voice still counts after the first frame and ends with the
  // second, although the look-ahead has yet to let its sound out.
  std::vector<float> l(1), r(1);
  m.render(l.data(), r.data(), 1, 1);
  EXPECT_EQ(m.voices(), 1u);
  m.render(l.data(), r.data(), 1, 1);
  EXPECT_EQ(m.voices(), 0u);

  // An 8 kHz WAV of 2 s keeps 1.5 s.
  Mixer slow(8000);
  std::vector<float> two_s = dc(0.1f, 16000);
  std::vector<std::uint8_t> bytes = drovanel_core::sound::wav(two_s);
  // The writer's header says 44100 Hz; this clip is at 8000.
  const std::uint32_t rate = 8000, byte_rate = 16000;
  std::memcpy(bytes.data() + 24, &rate, 4);
  std::memcpy(bytes.data() + 28, &byte_rate, 4);
  EXPECT_EQ(slow.bank_add_wav(0, bytes), 1u);
  EXPECT_EQ(slow.bank_add_wav(0, std::vector<std::uint8_t>{1, 2, 3}), std::nullopt);
  ASSERT_TRUE(slow.bank_commit());
  slow.play(0, false, 0, 1);
  // 1.5 s at 8000 Hz is 12000 frames, so the voice counts at 11998 and is gone at 12000.
  expect_voices(slow, 11998, 1, 0);
}

TEST(Mixer, BankAddChecksItsClips) {
  Mixer m(kRate);
  // A clip needs at least two samples and a rate of 8000 Hz or more. A refused clip leaves the
  // row's count, which bank_add returns, as it was.
  struct Case {
    std::vector<float> samples;
    float rate;
    std::size_t count;
  } cases[] = {
      {{0.1f}, 48000, 0},
      {{0.1f, 0.2f}, 7999, 0},
      {{0.1f, 0.2f}, kNan, 0},
      {{0.1f, 0.2f}, 8000, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(m.bank_add(0, c.samples, c.rate), c.count);
  for (int i = 1; i < 70; ++i) m.bank_add(1, {{0.1f, 0.2f}}, 8000);
  // A row holds at most 64 clips; the adds beyond that leave the count at 64.
  EXPECT_EQ(m.bank_add(1, {{0.1f, 0.2f}}, 8000), 64u);
  // Values are cleaned: NaN to 0, the rest into -1..1.
  Mixer clean(kRate);
  clean.bank_add(0, {{kNan, 3, -kInf, 0.5f, 0.5f}}, kRate);
  ASSERT_TRUE(clean.bank_commit());
  clean.set_volume(1);
  clean.play(0, false, 0, 1);
  Out o = run(clean, kL + 4);
  // Frame kL carries the clip's first sample, the NaN, which must come out as exactly 0.
  EXPECT_EQ(o.l[kL], 0);
}

TEST(Mixer, RecipeBanks) {
  Mixer m(kRate);
  EXPECT_EQ(m.bank_add_recipe(R"({"classic": {}, "release": 0.3})", std::nullopt, std::nullopt),
            19u);
  EXPECT_EQ(m.bank_add_recipe(R"({"classic": {}})", "{\"wide\": false}", "wood"), 13u);
  EXPECT_EQ(m.bank_add_recipe("[]", std::nullopt, std::nullopt), std::nullopt);
  EXPECT_EQ(m.bank_add_recipe("{", std::nullopt, std::nullopt), std::nullopt);
  ASSERT_TRUE(m.bank_commit());
  // The rows add up to both accepted recipes, 16 + 10 + 6 = 19 + 13, so the two malformed ones
  // added nothing.
  EXPECT_EQ(m.count(0), 16u);
  EXPECT_EQ(m.count(1), 10u);
  EXPECT_EQ(m.count(2), 6u);
}

TEST(Mixer, LimiterHoldsFullScaleBursts) {
  Mixer m(kRate);
  commit_rows(m, {dc(1, 4800)});
  m.set_volume(1);
  // Four full-scale voices sum to 4, which the limiter brings down to settle near 0.89. The clip
  // outlasts the run, so the last frame is still under load.
  for (int i = 0; i < 4; ++i) m.play(0, false, 0, 1);
  Out o = run(m, 4000);
  for (std::size_t k = 0; k < kL; ++k) EXPECT_EQ(o.l[k], 0) << k;
  float top = *std::max_element(o.l.begin(), o.l.end());
  EXPECT_LE(top, 1);
  EXPECT_GT(o.l[kL], 0);
  EXPECT_NEAR(o.l[3999], 0.89f, 0.005f);
  EXPECT_EQ(o.l, o.r);
}

TEST(Mixer, StopFadesEveryVoice) {
  Mixer m(kRate);
  commit_rows(m, {dc(0.1f, 48000)});
  for (int i = 0; i < 3; ++i) m.play(0, i == 1, 0, 1);
  run(m, 10);
  m.stop();
  // The 6 ms fade is 288 frames counted from the stop, and it applies to the exclusive and
  // ordinary voices alike.
  expect_voices(m, 287, 3, 0);
}

TEST(Mixer, NewBankFadesTheOldOne) {
  Mixer m(kRate);
  commit_rows(m, {dc(0.1f, 48000)});
  m.play(0, false, 0, 1);
  run(m, 10);
  commit_rows(m, {dc(0.3f, 48000)});
  m.play(0, false, 0, 1);
  // Committing a new bank fades voices of the old one over 288 frames, while the voice played from
  // the new bank sounds on.
  expect_voices(m, 287, 2, 1);
}

TEST(Mixer, RefusedCommitKeepsThePendingBank) {
  Mixer m(kRate);
  commit_rows(m, {dc(0.1f, 100)});
  run(m, 0);
  // With no render to drain them, 1024 commands fill the queue, so the commit below has no room.
  for (int i = 0; i < 1024; ++i) m.stop();
  m.bank_add(0, dc(0.2f, 100), kRate);
  m.bank_add(0, dc(0.3f, 100), kRate);
  EXPECT_FALSE(m.bank_commit());
  EXPECT_EQ(m.count(0), 1u);
  run(m, 0);
  // The clips were not added again: the refused commit left both pending, and count goes on
  // reporting the committed bank until this one succeeds.
  EXPECT_TRUE(m.bank_commit());
  EXPECT_EQ(m.count(0), 2u);
}

TEST(Mixer, ManyCommitsBetweenRendersLoseNoBank) {
  Mixer m(kRate);
  int accepted = 0;
  for (int i = 0; i < 40; ++i) {
    m.bank_add(0, dc(0.1f, 4800), kRate);
    if (m.bank_commit()) ++accepted;
  }
  // Without a render, 21 commits fit. Clips from the 19 refused ones stay pending and go into the
  // next accepted bank.
  EXPECT_EQ(accepted, 21);
  m.play(0, false, 0, 1);
  run(m, 1000);
  // The 20 older banks are handed back, then freed by the next control call.
  m.bank_add(0, dc(0.1f, 4800), kRate);
  EXPECT_TRUE(m.bank_commit());
  for (int round = 0; round < 30; ++round) {
    for (int i = 0; i < 5; ++i) {
      m.bank_add(0, dc(0.1f, 4800), kRate);
      m.play(0, false, 0, 1);
      EXPECT_TRUE(m.bank_commit()) << round;
    }
    // 600 frames outlast the 288-frame fade, so voices on replaced banks finish and release them.
    // The 150 commits of this loop far exceed the 21 that fit at once, so they pass only if banks
    // keep coming back.
    run(m, 600);
  }
}

TEST(Mixer, OverwritesAFadingVoiceWhenAllSlotsAreBusy) {
  Mixer m(kRate);
  commit_rows(m, {dc(0.01f, 48000)});
  // The 33 plays are applied in one render. Plays 17 to 32 each set the oldest voice fading, which
  // fills all 32 slots, so the last one must take the slot of a fading voice.
  for (int i = 0; i < 33; ++i) m.play(0, false, 0, 1);
  run(m, 256);
  EXPECT_EQ(m.voices(), 32u);
  run(m, 512);  // the 6 ms fades are over
  // Sixteen sound on: the newest fifteen of the first 32 and the 33rd.
  EXPECT_EQ(m.voices(), 16u);
}

TEST(Mixer, RenderAllocatesNothingAfterWarmUp) {
  Mixer m(kRate);
  m.bank_add_recipe(R"({"classic": {}, "release": 0.3})", std::nullopt, std::nullopt);
  ASSERT_TRUE(m.bank_commit());
  std::vector<float> buf(2 * 1024);
  m.render(buf.data(), buf.data() + 1, 2, 1024);
  drovanel_testing::AllocCounter counter;
  for (int round = 0; round < 30; ++round) {
    m.play(static_cast<std::uint8_t>(round % 3), round % 4 == 0, 0.3f, 1.1f);
    if (round % 7 == 0) {
      m.bank_add(0, dc(0.2f, 2000), kRate);
      ASSERT_TRUE(m.bank_commit());
    }
    if (round % 5 == 0) m.set_volume(0.5f);
    if (round % 11 == 0) m.stop();
    // Control calls may allocate, so the count restarts after them and covers just the two
    // renders, one of them with no frames.
    counter.reset();
    m.render(buf.data(), buf.data() + 1, 2, 1024);
    m.render(buf.data(), buf.data() + 1, 2, 0);
    EXPECT_EQ(counter.count(), 0u) << round;
  }
}

// Four control threads and the audio thread; ThreadSanitizer watches.
TEST(Mixer, ControlThreadsAndRenderThread) {
#if defined(__SANITIZE_THREAD__)
  const auto duration = std::chrono::seconds(10);
#else
  const auto duration = std::chrono::seconds(1);
#endif
  Mixer m(kRate);
  commit_rows(m, {dc(0.1f, 2400), dc(0.2f, 2400)}, {dc(0.3f, 2400)});
  std::atomic<bool> done{false};
  std::thread audio([&] {
    std::vector<float> buf(2 * 256);
    while (!done.load()) {
      m.render(buf.data(), buf.data() + 1, 2, 256);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  std::vector<std::thread> controls;
  for (int t = 0; t < 4; ++t) {
    controls.emplace_back([&, t] {
      std::uint32_t seen = 0;
      for (int i = 0; !done.load(); ++i) {
        // The offset t puts the threads at different steps of the cycle, so different calls meet
        // at the same time.
        switch ((i + t) % 6) {
          // Here i + t is a multiple of 6, so each thread keeps one row and one flag: thread 1 has
          // i = 5, 11, 17, giving row 2 and not exclusive.
          case 0: m.play(static_cast<std::uint8_t>(i % 3), i % 2 == 0, 0, 1); break;
          case 1: m.set_volume(0.5f + 0.1f * t); break;
          case 2: m.bank_add(static_cast<std::uint8_t>(i % 3), dc(0.1f, 480), kRate); break;
          case 3: m.bank_commit(); break;
          case 4: seen += m.voices() + m.count(0); break;
          case 5:
            // i % 60 == 5 implies i % 6 == 5, which fits this case only for t = 0, so thread 0
            // alone stops the voices, once in 60 steps.
            if (i % 60 == 5) m.stop();
            break;
        }
        if (i % 16 == 0) std::this_thread::sleep_for(std::chrono::microseconds(50));
      }
      // Using the sum keeps the reads of voices and count from being discarded.
      EXPECT_LT(seen, 1u << 31);
    });
  }
  std::this_thread::sleep_for(duration);
  done = true;
  for (auto& c : controls) c.join();
  audio.join();
}

}  // namespace
