/*
 * Drives the C interface for key sounds and compares it with the C++ renderer behind it. The
 * DvSound tests render one recipe into a caller's buffer through the helper frames() and check the
 * status, the samples and the refusal to write into too small a buffer. The DvMixer tests fill a
 * bank, commit it, then play and render: rows become countable, and sounds playable, after the
 * commit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "drovanel/dv.h"
#include "sound/render.h"
#include "sound/wav.h"

namespace {

constexpr const char* kRecipe = R"({"classic": {"body": 220}, "release": 0.4})";
// Fills each buffer before a render, so a sample the call left alone can be told from one it
// wrote.
constexpr float kSentinel = 7;

// Renders into a buffer of the largest size and cuts it to the count returned. A status below zero
// gives an empty vector, so a test that must tell a refusal from a sound of no frames passes
// status.
std::vector<float> frames(const char* recipe, std::uint8_t kind, const char* tuning = nullptr,
                          const char* material = nullptr, std::int32_t* status = nullptr) {
  std::vector<float> out(dv_sound_max_frames(), kSentinel);
  std::int32_t n = dv_sound_render(recipe, kind, 3, tuning, material, out.data(),
                                   static_cast<std::uint32_t>(out.size()));
  if (status) *status = n;
  out.resize(std::max(n, 0));
  return out;
}

TEST(DvSound, RenderResults) {
  // Expected statuses are frame counts or the error code. At 44100 frames a second a length of 0.4
  // gives 0.4 × 44100 = 17640, which is also the largest count. Zero frames is a valid result and
  // not an error.
  struct Case {
    const char* recipe;
    std::uint8_t kind;
    std::int32_t status;
  } cases[] = {
      {nullptr, 0, DV_SOUND_BAD_RECIPE},
      {"\xff{}", 0, DV_SOUND_BAD_RECIPE},
      {"[1]", 0, DV_SOUND_BAD_RECIPE},
      {"{", 0, DV_SOUND_BAD_RECIPE},
      {"{}", 0, 1323},
      {R"({"length": 0.4})", 1, 17640},
      {R"({"classic": {}})", 2, 0},
      {R"({"classic": {}, "release": 0.3})", 2, 3969},
  };
  for (const Case& c : cases) {
    std::int32_t status = 0;
    frames(c.recipe, c.kind, nullptr, nullptr, &status);
    EXPECT_EQ(status, c.status) << (c.recipe ? c.recipe : "NULL");
  }
  EXPECT_EQ(dv_sound_max_frames(), 17640u);
  EXPECT_EQ(dv_sound_version(), 1u);
}

TEST(DvSound, MatchesRenderJson) {
  // The vectors are compared sample for sample, so a tuning or material lost on the way through
  // the C interface would show.
  std::vector<float> want =
      *drovanel_core::sound::render_json(kRecipe, 1, 3, "{\"pitch\": 1.2}", "glass");
  EXPECT_EQ(frames(kRecipe, 1, "{\"pitch\": 1.2}", "glass"), want);
  // Kinds other than 1 and 2 are presses; texts that are not UTF-8 are absent.
  EXPECT_EQ(frames(kRecipe, 200), frames(kRecipe, 0));
  EXPECT_EQ(frames(kRecipe, 0, "\xff", "\xfe"), frames(kRecipe, 0));
}

TEST(DvSound, NoRoomWritesNothing) {
  std::int32_t n = 0;
  std::size_t len = frames(kRecipe, 0, nullptr, nullptr, &n).size();
  // Must hold before len - 1 is used below: with a length of 0 the subtraction would wrap to a
  // huge capacity.
  ASSERT_GT(n, 0);
  std::vector<float> out(len, kSentinel);
  EXPECT_EQ(dv_sound_render(kRecipe, 0, 3, nullptr, nullptr, out.data(),
                            static_cast<std::uint32_t>(len - 1)),
            DV_SOUND_NO_ROOM);
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == kSentinel; }));
  // A capacity of 20000 exceeds the 17640 maximum, so the refusal here comes from the null buffer
  // alone.
  EXPECT_EQ(dv_sound_render(kRecipe, 0, 3, nullptr, nullptr, nullptr, 20000), DV_SOUND_NO_ROOM);
  EXPECT_EQ(
      dv_sound_render(kRecipe, 0, 3, nullptr, nullptr, out.data(), static_cast<std::uint32_t>(len)),
      n);
}

TEST(DvMixer, NullHandlesAndPointers) {
  std::uint8_t wav[4] = {};
  float buf[8] = {};
  EXPECT_EQ(dv_mixer_bank_add_recipe(nullptr, "{}", nullptr, nullptr), -1);
  EXPECT_EQ(dv_mixer_bank_add_wav(nullptr, 0, wav, 4), -1);
  EXPECT_EQ(dv_mixer_bank_commit(nullptr), -1);
  EXPECT_EQ(dv_mixer_bank_count(nullptr, 0), 0u);
  EXPECT_EQ(dv_mixer_voices(nullptr), 0u);
  EXPECT_EQ(dv_mixer_render(nullptr, buf, buf, 4), 0u);
  EXPECT_EQ(dv_mixer_render_interleaved(nullptr, buf, 4), 0u);
  // These calls return nothing; the test passes when each one comes back from a null handle.
  dv_mixer_bank_voices(nullptr, 3);
  dv_mixer_bank_clear(nullptr);
  dv_mixer_play(nullptr, 0, 0, 0, 1);
  dv_mixer_stop(nullptr);
  dv_mixer_set_volume(nullptr, 1);
  dv_mixer_free(nullptr);

  DVMixer* m = dv_mixer_new(48000);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(dv_mixer_bank_add_recipe(m, nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(dv_mixer_bank_add_recipe(m, "\xff", nullptr, nullptr), -1);
  EXPECT_EQ(dv_mixer_bank_add_recipe(m, "[]", nullptr, nullptr), -1);
  EXPECT_EQ(dv_mixer_bank_add_wav(m, 0, nullptr, 4), -1);
  EXPECT_EQ(dv_mixer_bank_add_wav(m, 0, wav, 4), -1);
  EXPECT_EQ(dv_mixer_render(m, nullptr, buf, 4), 0u);
  dv_mixer_free(m);
}

TEST(DvMixer, BankRowsAndCommit) {
  DVMixer* m = dv_mixer_new(44100);
  EXPECT_EQ(dv_mixer_bank_add_recipe(m, kRecipe, "\xff", "\xff"), 19);
  std::vector<float> clip(200, 0.25f);
  std::vector<std::uint8_t> wav = drovanel_core::sound::wav(clip);
  EXPECT_EQ(dv_mixer_bank_add_wav(m, 9, wav.data(), static_cast<std::uint32_t>(wav.size())), 7);
  // Added rows stay uncounted until the commit. The recipe's 19 rows and the one clip then make 8
  // + 5 + 7 = 20 over the three kinds.
  EXPECT_EQ(dv_mixer_bank_count(m, 0), 0u);
  EXPECT_EQ(dv_mixer_bank_commit(m), 0);
  EXPECT_EQ(dv_mixer_bank_count(m, 0), 8u);
  EXPECT_EQ(dv_mixer_bank_count(m, 1), 5u);
  EXPECT_EQ(dv_mixer_bank_count(m, 2), 7u);
  EXPECT_EQ(dv_mixer_bank_count(m, 200), 7u);
  // Nothing renders while these 1024 stops are sent, and the commit after them is refused. The
  // render of zero frames below has to come before the next commit, which then succeeds.
  for (int i = 0; i < 1024; ++i) dv_mixer_stop(m);
  EXPECT_EQ(dv_mixer_bank_commit(m), -1);

  // Only the lowest bit of the exclusive flag counts: 2 plays at full gain.
  float left[64], right[64];
  dv_mixer_bank_clear(m);
  dv_mixer_bank_add_wav(m, 0, wav.data(), static_cast<std::uint32_t>(wav.size()));
  dv_mixer_render(m, left, right, 0);
  EXPECT_EQ(dv_mixer_bank_commit(m), 0);
  dv_mixer_play(m, 0, 2, 0, 1);
  EXPECT_EQ(dv_mixer_render(m, left, right, 64), 1u);
  // The clip holds 0.25 throughout and comes out scaled by 0.8, so left[50] should be about 0.2.
  EXPECT_NEAR(left[50] / 0.8f, 0.25f, 1e-4);
  float lr[128];
  dv_mixer_play(m, 0, 3, -1, 1);
  dv_mixer_render_interleaved(m, lr, 64);
  // The 200-frame clip outlasts two blocks of 64 frames, so the voice of the first play still
  // counts beside the second.
  EXPECT_EQ(dv_mixer_voices(m), 2u);
  dv_mixer_free(m);
}

}  // namespace
