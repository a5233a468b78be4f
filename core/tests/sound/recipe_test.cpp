/*
 * Feeds JSON fragments to the recipe parser and checks what comes out: the defaults for absent
 * keys, the limits that numbers are cut to, and the entries that are dropped. Most tests are
 * tables whose rows pass through read() or one_layer(); both record a failed parse and hand back a
 * default object, so the remaining rows still run. Inside a JSON object, a wrong type or an
 * excessive number is not an error: the value falls back or is clamped. Failures covers the texts
 * that do give an error. The last two tests cover Tune and Material, whose lookups return a
 * neutral value for unusable input.
 */
#include "sound/recipe.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "drovanel/base/json.h"

namespace sound = drovanel_core::sound;
using sound::Mode;
using sound::Part;
using sound::Recipe;
using sound::Shape;

namespace {

// A failed parse is recorded but does not end the test. The default Recipe stands in for the
// result, because *r may only be used when ok() holds.
Recipe read(const std::string& text) {
  auto r = Recipe::parse(text);
  EXPECT_TRUE(r.ok()) << text;
  return r.ok() ? *r : Recipe{};
}

// The recipe's only layer.
sound::Layer one_layer(const std::string& layer) {
  Recipe r = read(R"({"layers":[)" + layer + "]}");
  // A layer of unknown type is dropped without a parse error, so read() alone would not notice it.
  // This count does.
  EXPECT_EQ(r.layers.size(), 1u) << layer;
  return r.layers.empty() ? sound::Layer{} : r.layers[0];
}

// Joins the copies with commas and leaves no trailing one, so the result can stand inside a JSON
// array: repeat("[2]", 3) gives [2],[2],[2].
std::string repeat(const std::string& item, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += (i ? "," : "") + item;
  return out;
}

TEST(SoundRecipe, EmptyRoot) {
  Recipe r = read("{}");
  EXPECT_FALSE(r.classic);
  EXPECT_TRUE(r.layers.empty());
  EXPECT_EQ(r.post, sound::Post{});
  // This default holds only without a classic section. With one, it is 0, as ClassicSection shows.
  EXPECT_EQ(r.release, 0.4);
  EXPECT_EQ(r.gain, 0.55);
  EXPECT_EQ(r.length, 0);
  EXPECT_EQ(r.min_synth, 1);
  EXPECT_EQ(r.wide, Shape::wide_defaults());
  EXPECT_EQ(r.release_shape, Shape::release_defaults());
  // Press has the neutral Shape, while the other two modes start from their own defaults, as the
  // pitches 0.68 and 1.6 show.
  EXPECT_EQ(r.shape(Mode::press), Shape{});
  EXPECT_EQ(r.shape(Mode::wide).pitch, 0.68);
  EXPECT_EQ(r.shape(Mode::release).pitch, 1.6);
}

// The section counts as present only if its value is an object, even an empty one; a number or an
// array leaves it unset. Its presence also turns the default release from 0.4 into 0. An explicit
// release wins in both cases and is cut to 2 at most.
TEST(SoundRecipe, ClassicSection) {
  struct Case {
    std::string text;
    std::optional<sound::Classic> classic;
    double release;
  };
  sound::Classic clamped;
  // Expected result of the last row: 1e6 is cut to 19845, the ceiling that lowpass also meets in
  // the Post test, -1 is raised to 0, -2 to -0.95, and 100 is cut to 80.
  clamped.body = 19845;
  clamped.decay = 0;
  clamped.ring_ratio = 3.17;  // a string keeps the default
  clamped.chirp = -0.95;
  clamped.bottom = 80;
  const Case cases[] = {
      {R"({"classic":{}})", sound::Classic{}, 0},
      {R"({"classic":3})", std::nullopt, 0.4},
      {R"({"classic":[]})", std::nullopt, 0.4},
      {R"({"classic":{},"release":1.5})", sound::Classic{}, 1.5},
      {R"({"release":9})", std::nullopt, 2},
      {R"({"classic":{"body":1e6,"decay":-1,"ringRatio":"x","chirp":-2,"bottom":100}})", clamped,
       0},
  };
  for (const auto& c : cases) {
    Recipe r = read(c.text);
    EXPECT_EQ(r.classic, c.classic) << c.text;
    EXPECT_EQ(r.release, c.release) << c.text;
  }
}

TEST(SoundRecipe, Post) {
  struct Case {
    std::string post;
    sound::Post want;
  };
  // The six numbers are highpass, lowpass, the freq, q and mix of the case, then drive. A highpass
  // of 0 in the text is raised to 20, so a 0 in the result means that no usable number was given.
  // With true, the case takes 400, 4 and 0.3; an object's own values are clamped, so q 100 becomes
  // 40 and mix -1 becomes 0.
  const Case cases[] = {
      {R"("post":{"highpass":0})", {20, 0, 0, 0, 0, 0}},
      {R"("post":{"highpass":-5,"lowpass":30000})", {20, 19845, 0, 0, 0, 0}},
      {R"("post":{"highpass":"x","lowpass":null})", {}},
      {R"("post":{"case":true})", {0, 0, 400, 4, 0.3, 0}},
      {R"("post":{"case":{"freq":900,"q":100,"mix":-1}})", {0, 0, 900, 40, 0, 0}},
      {R"("post":{"drive":2})", {0, 0, 0, 0, 0, 1}},
      {R"("post":{})", {}},
      {R"("post":7)", {}},
      {R"("other":1)", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read("{" + c.post + "}").post, c.want) << c.post;
  }
}

// A number out of range goes to the nearest limit, but a string goes back to the default: gain 5
// gives 4, while "loud" gives 0.55. minSynth is a whole number, so 2.7 loses its fraction, and it
// stops at 1000000.
TEST(SoundRecipe, RootNumbers) {
  Recipe r = read(R"({"gain":5,"length":0.2,"minSynth":2.7})");
  EXPECT_EQ(r.gain, 4);
  EXPECT_EQ(r.length, 0.2);
  EXPECT_EQ(r.min_synth, 2);
  r = read(R"({"gain":"loud","length":-1,"minSynth":1e9})");
  EXPECT_EQ(r.gain, 0.55);
  EXPECT_EQ(r.length, 0);
  EXPECT_EQ(r.min_synth, 1000000);
}

TEST(SoundRecipe, Shapes) {
  // Fields are read one by one over the defaults of the mode. The string gain therefore keeps the
  // wide default instead of resetting the whole shape, and the empty releaseShape changes nothing.
  Recipe r = read(R"({"wide":{"pitch":10,"gain":"x","rattle":2},"releaseShape":{}})");
  Shape want = Shape::wide_defaults();
  want.pitch = 4;
  want.rattle = 2;
  EXPECT_EQ(r.wide, want);
  EXPECT_EQ(r.release_shape, Shape::release_defaults());

  // Defaults out of range stay as they are without a value, and are clamped
  // with one that is no object.
  Shape odd;
  odd.pitch = 10;
  odd.decay = 0;
  auto number = drovanel_core::base::json::J(1.0);
  // nullptr stands for an absent key. The number below is present but has no fields to read, so
  // each default passes through the clamp itself: pitch 10 becomes 4 and decay 0 becomes 0.1.
  EXPECT_EQ(Shape::parse(nullptr, odd), odd);
  Shape clamped = Shape::parse(&number, odd);
  EXPECT_EQ(clamped.pitch, 4);
  EXPECT_EQ(clamped.decay, 0.1);
}

// The type picks the variant alternative in voice and also the defaults of the common fields. An
// absent part is body for a tone, noise for a noise, click for a click and rattle for a burst, and
// a click has a jitter of 0.0015 where a tone has 0.
TEST(SoundRecipe, LayerTypesAndCommonFields) {
  auto tone = one_layer(R"({"type":"tone"})");
  EXPECT_EQ(tone.voice, sound::Voice(sound::ToneLayer{}));
  EXPECT_EQ(tone.part, Part::body);
  EXPECT_EQ(tone.level, 0.5);
  EXPECT_EQ(tone.delay, 0);
  EXPECT_EQ(tone.jitter, 0);
  auto noise = one_layer(R"({"type":"noise","filter":"low"})");
  EXPECT_EQ(std::get<sound::NoiseLayer>(noise.voice).filter, sound::NoiseFilter::low);
  EXPECT_EQ(noise.part, Part::noise);
  EXPECT_EQ(
      std::get<sound::NoiseLayer>(one_layer(R"({"type":"noise","filter":"high"})").voice).filter,
      sound::NoiseFilter::high);
  // Names are matched with their case, so "Low" is unknown and gives the band filter.
  EXPECT_EQ(
      std::get<sound::NoiseLayer>(one_layer(R"({"type":"noise","filter":"Low"})").voice).filter,
      sound::NoiseFilter::band);
  auto click = one_layer(R"({"type":"click"})");
  EXPECT_EQ(click.voice, sound::Voice(sound::ClickLayer{}));
  EXPECT_EQ(click.part, Part::click);
  EXPECT_EQ(click.jitter, 0.0015);
  auto burst = one_layer(R"({"type":"burst"})");
  EXPECT_EQ(burst.voice, sound::Voice(sound::BurstLayer{}));
  EXPECT_EQ(burst.part, Part::rattle);

  // Valid names are taken as they are and numbers are clamped at both ends: level 9 becomes 4,
  // delay 0.5 becomes 0.2, and freq 5 is raised to 20.
  auto set = one_layer(
      R"({"type":"click","part":"ring","level":9,"delay":0.5,"jitter":-1,"freq":5,"len":1})");
  EXPECT_EQ(set.part, Part::ring);
  EXPECT_EQ(set.level, 4);
  EXPECT_EQ(set.delay, 0.2);
  EXPECT_EQ(set.jitter, 0);
  EXPECT_EQ(std::get<sound::ClickLayer>(set.voice).freq, 20);
  EXPECT_EQ(std::get<sound::ClickLayer>(set.voice).len, 0.05);
  // An unknown or non-string part falls back to the default of the layer's own type, hence noise
  // here and body for the tone.
  EXPECT_EQ(one_layer(R"({"type":"noise","part":"Ring"})").part, Part::noise);
  EXPECT_EQ(one_layer(R"({"type":"tone","part":3})").part, Part::body);

  // Entries without a known type are skipped.
  Recipe r =
      read(R"({"layers":[1,{},{"type":3},{"type":"hum"},{"type":"Tone"},{"type":"burst"}]})");
  ASSERT_EQ(r.layers.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<sound::BurstLayer>(r.layers[0].voice));
  // An object in place of the array is not taken as a single layer; it gives none.
  EXPECT_TRUE(read(R"({"layers":{"type":"tone"}})").layers.empty());
}

// The fraction is cut off and the result kept within 1 to 6, so 2.9 gives 2 and 40 gives 6. The
// quoted 4 is a string, so the default of 3 stays.
TEST(SoundRecipe, BurstCount) {
  struct Case {
    const char* count;
    int want;
  };
  const Case cases[] = {{"2.9", 2}, {"0", 1}, {"-3", 1}, {"6.99", 6}, {"40", 6}, {"\"4\"", 3}};
  for (const auto& c : cases) {
    auto layer = one_layer(std::string(R"({"type":"burst","count":)") + c.count + "}");
    EXPECT_EQ(std::get<sound::BurstLayer>(layer.voice).count, c.want) << c.count;
  }
}

// Each role has one bit: press 1, wide 2, release 4, so wide and release together give 6. Unknown
// entries add nothing and a repeated name sets the same bit again. Without an array, as with no
// key or a plain string, the mask is 7 and shaped is true; any array makes shaped false, and an
// empty one leaves the layer silent in all modes.
TEST(SoundRecipe, Roles) {
  struct Case {
    const char* roles;  // nullptr: no key
    std::uint8_t mask;
    bool shaped;
  };
  const Case cases[] = {
      {nullptr, 7, true},
      {"\"press\"", 7, true},
      {"[]", 0, false},
      {R"(["press"])", 1, false},
      {R"(["wide","release"])", 6, false},
      {R"(["Press",1,null,"release","release"])", 4, false},
  };
  for (const auto& c : cases) {
    std::string text = R"({"type":"noise")";
    if (c.roles) text += std::string(R"(,"roles":)") + c.roles;
    auto layer = one_layer(text + "}");
    EXPECT_EQ(layer.roles, c.mask) << text;
    EXPECT_EQ(layer.shaped, c.shaped) << text;
  }
  auto press_only = one_layer(R"({"type":"noise","roles":["press"]})");
  EXPECT_TRUE(press_only.sounds_in(Mode::press));
  EXPECT_FALSE(press_only.sounds_in(Mode::wide));
  EXPECT_FALSE(press_only.sounds_in(Mode::release));
}

TEST(SoundRecipe, Partials) {
  using sound::Partial;
  struct Case {
    std::string partials;
    std::vector<Partial> want;
  };
  // Missing or non-numeric places take 1, 0.5 and 1. In the last row, [100,-1,0,7] is clamped to
  // 24, 0 and 0.05 and its fourth number is ignored. In the row of seven ones, [5] is the eighth
  // entry and [6] the ninth, so only [5] is kept.
  const Case cases[] = {
      {repeat("[2]", 10), std::vector<Partial>(8, Partial{2, 0.5, 1})},
      {R"([2],"x",[3,1])", {{2, 0.5, 1}, {3, 1, 1}}},
      // Entries that are not arrays count toward the eight.
      {repeat("1", 7) + ",[5],[6]", {{5, 0.5, 1}}},
      {R"([],[100,-1,0,7],["a",null,9])", {{1, 0.5, 1}, {24, 0, 0.05}, {1, 0.5, 8}}},
  };
  for (const auto& c : cases) {
    auto layer = one_layer(R"({"type":"tone","partials":[)" + c.partials + "]}");
    EXPECT_EQ(std::get<sound::ToneLayer>(layer.voice).partials, c.want) << c.partials;
    // The tone itself is one voice and each partial adds another, which the voice budget below
    // relies on.
    EXPECT_EQ(layer.voice_count(), 1 + static_cast<int>(c.want.size()));
  }
  auto not_list = one_layer(R"({"type":"tone","partials":{"0":[2]}})");
  EXPECT_TRUE(std::get<sound::ToneLayer>(not_list.voice).partials.empty());
  // Only tone layers have partials.
  EXPECT_EQ(one_layer(R"({"type":"noise","partials":[[2]]})").voice_count(), 1);
}

// Two limits work together: how many array entries are looked at, and how many voices the kept
// layers may add up to, with the classic section's share counted first.
TEST(SoundRecipe, LayerAndVoiceLimits) {
  const std::string noise = R"({"type":"noise"})";
  // Eight partials and the tone itself make 9 voices, the most a single layer can take.
  const std::string tone9 = R"({"type":"tone","partials":[)" + repeat("[2]", 8) + "]}";
  const std::string burst6 = R"({"type":"burst","count":6})";
  struct Case {
    const char* name;
    bool classic;
    std::string layers;
    std::size_t kept;
  };
  // In the row with burst6, 5 + 54 = 59 voices are in use and the burst would make 65, so it goes;
  // the noise after it would fit at 60 but goes too. In the last row, seven tones make 63 and the
  // noise fills the budget at 64, so all 8 stay.
  const Case cases[] = {
      // Only the first 24 entries are read, skipped ones included.
      {"30 noise", false, repeat(noise, 30), 24},
      {"60 noise with classic", true, repeat(noise, 60), 24},
      {"skipped entries count", false, "1,{}," + repeat(noise, 30), 22},
      // 5 + 6 x 9 + 5 = 64 voices: all kept; one more is dropped.
      {"budget reached", true, repeat(tone9, 6) + "," + repeat(noise, 5), 11},
      {"budget passed", true, repeat(tone9, 6) + "," + repeat(noise, 6), 11},
      // The layer that passes the budget drops every later one, even a small one.
      {"later layers dropped", true, repeat(tone9, 6) + "," + burst6 + "," + noise, 6},
      {"no classic voices", false, repeat(tone9, 7) + "," + noise, 8},
  };
  for (const auto& c : cases) {
    std::string text = std::string("{") + (c.classic ? R"("classic":{},)" : "") + R"("layers":[)" +
                       c.layers + "]}";
    Recipe r = read(text);
    EXPECT_EQ(r.layers.size(), c.kept) << c.name;
    // The sum is worked out again from the kept layers, so the budget is checked apart from the
    // expected count.
    int voices = c.classic ? sound::kClassicVoices : 0;
    for (const auto& l : r.layers) voices += l.voice_count();
    EXPECT_LE(voices, sound::kVoiceBudget) << c.name;
  }
}

// Text that cannot be parsed, such as an unquoted key, is told apart from valid JSON with the
// wrong root. from_json makes the same root check for a value that is already parsed.
TEST(SoundRecipe, Failures) {
  EXPECT_EQ(Recipe::parse("{layers:[]}").error(), sound::RecipeError::not_json);
  EXPECT_EQ(Recipe::parse("").error(), sound::RecipeError::not_json);
  EXPECT_EQ(Recipe::parse("[]").error(), sound::RecipeError::not_object);
  EXPECT_EQ(Recipe::parse("\"classic\"").error(), sound::RecipeError::not_object);
  EXPECT_EQ(Recipe::from_json(drovanel_core::base::json::J(2.0)).error(),
            sound::RecipeError::not_object);
}

TEST(SoundTune, Parse) {
  struct Case {
    const char* text;
    sound::Tune want;
  };
  sound::Tune high;
  high.pitch = 1.3;
  sound::Tune low;
  low.decay = 0.5;
  low.ring = 2.5;
  low.variety = 0;
  low.stereo = 1.5;
  low.wide = false;
  // Tune::parse returns a plain Tune, so broken text gives the defaults and not an error. In the
  // second row each number is clamped, and release keeps its default because 1 is not a boolean.
  const Case cases[] = {
      {R"({"pitch":2})", high},
      {R"({"decay":0,"ring":3,"variety":-1,"stereo":9,"wide":false,"release":1})", low},
      {"pitch=2", {}},
      {"[]", {}},
      {"", {}},
      {R"({"pitch":"high"})", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(sound::Tune::parse(c.text), c.want) << c.text;
}

// Names must match exactly: another case or a trailing space gives the neutral Material, the same
// as "abs". The expected numbers are matched by position, so they depend on the order of
// Material's fields.
TEST(SoundMaterial, Named) {
  EXPECT_EQ(sound::Material::named("resin"), (sound::Material{0.96, 1.15, 0.7, 0.55, 0.4}));
  EXPECT_EQ(sound::Material::named("metal"), (sound::Material{1.12, 0.85, 0.9, 1.2, 2.4}));
  EXPECT_EQ(sound::Material::named("pbt"), (sound::Material{0.92, 1.1, 0.9, 0.7, 0.6}));
  for (const char* neutral : {"Resin", "abs", "", "resin ", "GLASS"}) {
    EXPECT_EQ(sound::Material::named(neutral), sound::Material{}) << neutral;
  }
}

}  // namespace
