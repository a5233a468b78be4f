/*
 * Reads recipes and tunings from JSON into plain structs, and forgives bad fields: a missing or
 * mistyped number takes its default, and one out of range is clamped. Recipe parsing fails only
 * when the text is not JSON or its top value is not an object, and Tune::parse answers with
 * defaults even then. The field tables hold the key, member and range of the plain numbers,
 * read_fields walks them, and the read functions add what a table cannot express. The voice code
 * relies on these ranges, for example where it divides by a decay time.
 */
#include "sound/recipe.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "drovanel/base/json.h"
#include "sound/dsp.h"

namespace drovanel_core::sound {

namespace {

using json::J;

// The number rule: a finite JSON number, else the default; then raised to
// lo and lowered to hi.
double clamp_to(double v, double lo, double hi) { return std::min(std::max(v, lo), hi); }

double number_of(const J* v, double def, double lo, double hi) {
  double x = def;
  if (v) {
    if (auto n = v->as_number(); n && std::isfinite(*n)) x = *n;
  }
  // The default is clamped too, so it has to lie inside its own range to come through unchanged.
  return clamp_to(x, lo, hi);
}

double number(const J& obj, std::string_view key, double def, double lo, double hi) {
  return number_of(obj.get(key), def, lo, hi);
}

int integer(const J& obj, std::string_view key, double def, double lo, double hi) {
  // Clamping comes first and keeps the cast within int. The fraction is then dropped: 2.9 reads as
  // 2.
  return static_cast<int>(std::trunc(number(obj, key, def, lo, hi)));
}

bool flag(const J& obj, std::string_view key, bool def) {
  const J* v = obj.get(key);
  if (!v) return def;
  return v->as_bool().value_or(def);
}

// One number field of a record: key, member and range. The default is the
// record's own initial value.
template <class T>
struct Field {
  std::string_view key;
  double T::*member;
  double lo;
  double hi;
};

template <class T, std::size_t N>
void read_fields(const J& obj, const Field<T> (&fields)[N], T& out) {
  // The member's present value serves as the default, so out must be filled in beforehand.
  // Shape::parse uses this to give the wide and release shapes different defaults.
  for (const auto& f : fields) out.*f.member = number(obj, f.key, out.*f.member, f.lo, f.hi);
}

constexpr Field<Shape> kShapeFields[] = {
    {"pitch", &Shape::pitch, 0.25, 4}, {"decay", &Shape::decay, 0.1, 4},
    {"gain", &Shape::gain, 0, 4},      {"body", &Shape::body, 0, 4},
    {"noise", &Shape::noise, 0, 4},    {"noiseTone", &Shape::noise_tone, 0.25, 4},
    {"click", &Shape::click, 0, 4},    {"clickTone", &Shape::click_tone, 0.25, 4},
    {"ring", &Shape::ring, 0, 4},      {"bottom", &Shape::bottom, 0, 4},
    {"rattle", &Shape::rattle, 0, 4},
};

constexpr Field<Classic> kClassicFields[] = {
    {"body", &Classic::body, 20, kMaxHz},
    {"decay", &Classic::decay, 0, 0.3},
    {"level", &Classic::level, 0, 4},
    {"noise", &Classic::noise, 0, 4},
    {"noiseLen", &Classic::noise_len, 0, 0.05},
    {"noiseTone", &Classic::noise_tone, 20, kMaxHz},
    {"click", &Classic::click, 0, 4},
    {"clickTone", &Classic::click_tone, 20, kMaxHz},
    {"ring", &Classic::ring, 0, 4},
    {"ringRatio", &Classic::ring_ratio, 0.1, 16},
    {"chirp", &Classic::chirp, -0.95, 4},
    {"bottom", &Classic::bottom, 0, 80},
    {"bottomLevel", &Classic::bottom_level, 0, 4},
};

// The lower bounds protect the arithmetic in tone(): decay and glideTime are divisors there and
// stay above 0, and a glide of -0.95 still leaves 5 % of the frequency. attack may be 0 because
// tone() tests for it.
constexpr Field<ToneLayer> kToneFields[] = {
    {"freq", &ToneLayer::freq, 20, kMaxHz},
    {"attack", &ToneLayer::attack, 0, 0.05},
    {"decay", &ToneLayer::decay, 0.0005, 0.5},
    {"glide", &ToneLayer::glide, -0.95, 4},
    {"glideTime", &ToneLayer::glide_time, 0.001, 0.4},
};

// len may be 0, in which case the noise starts to decay at once; decay may not, as it is a
// divisor.
constexpr Field<NoiseLayer> kNoiseFields[] = {
    {"tone", &NoiseLayer::tone, 20, kMaxHz},    {"q", &NoiseLayer::q, 0.1, 20},
    {"attack", &NoiseLayer::attack, 0, 0.05},   {"len", &NoiseLayer::len, 0, 0.3},
    {"decay", &NoiseLayer::decay, 0.0003, 0.5},
};

constexpr Field<ClickLayer> kClickFields[] = {
    {"freq", &ClickLayer::freq, 20, kMaxHz},
    {"len", &ClickLayer::len, 0.0003, 0.05},
    {"decay", &ClickLayer::decay, 0.0001, 0.05},
};

// count is missing here because it is an int and the table holds members of type double;
// read_burst reads it.
constexpr Field<BurstLayer> kBurstFields[] = {
    {"tone", &BurstLayer::tone, 20, kMaxHz},
    {"q", &BurstLayer::q, 0.1, 20},
    {"spacing", &BurstLayer::spacing, 0.0005, 0.05},
    {"decay", &BurstLayer::decay, 0.0003, 0.1},
};

// The two switches, release and wide, are read separately in Tune::parse.
constexpr Field<Tune> kTuneFields[] = {
    {"pitch", &Tune::pitch, 0.75, 1.3}, {"decay", &Tune::decay, 0.5, 1.8},
    {"click", &Tune::click, 0, 2},      {"noise", &Tune::noise, 0, 2},
    {"bottom", &Tune::bottom, 0, 2},    {"ring", &Tune::ring, 0, 2.5},
    {"variety", &Tune::variety, 0, 2},  {"stereo", &Tune::stereo, 0, 1.5},
};

// A JSON object with no members reads like a value that is not an object.
const J kEmpty = J(json::Object{});

// Returns a reference into the parsed document or to kEmpty, so the result must not outlive the
// document.
const J& object_or_empty(const J* v) { return v && v->is_object() ? *v : kEmpty; }

Classic read_classic(const J& obj) {
  Classic c;
  read_fields(obj, kClassicFields, c);
  return c;
}

// A filter cutoff is on only when it is given as a finite number.
double cutoff(const J& post, std::string_view key) {
  const J* v = post.get(key);
  if (!v) return 0;
  auto n = v->as_number();
  if (!n || !std::isfinite(*n)) return 0;
  // 0 means off only as a result. A given 0 or -5 is raised to 20 and so turns the filter on at 20
  // Hz.
  return clamp_to(*n, 20, kMaxHz);
}

Post read_post(const J* value) {
  const J& obj = object_or_empty(value);
  Post p;
  p.highpass = cutoff(obj, "highpass");
  p.lowpass = cutoff(obj, "lowpass");
  // The presence of "case" is what counts: if it is there but not an object, the three defaults
  // below still apply, while without it the members keep their initial values.
  if (const J* c = obj.get("case")) {
    const J& cs = object_or_empty(c);
    p.case_freq = number(cs, "freq", 400, 20, kMaxHz);
    p.case_mix = number(cs, "mix", 0.3, 0, 2);
    p.case_q = number(cs, "q", 4, 0.5, 40);
  }
  p.drive = number(obj, "drive", 0, 0, 1);
  return p;
}

std::optional<Part> part_named(const std::string& name) {
  if (name == "body") return Part::body;
  if (name == "noise") return Part::noise;
  if (name == "click") return Part::click;
  if (name == "ring") return Part::ring;
  if (name == "bottom") return Part::bottom;
  if (name == "rattle") return Part::rattle;
  // With an unknown name read_layer keeps the part that goes with the layer's type.
  return std::nullopt;
}

// Element i of a partial array, by the number rule.
double element(const json::Array& a, std::size_t i, double def, double lo, double hi) {
  return number_of(i < a.size() ? &a[i] : nullptr, def, lo, hi);
}

std::vector<Partial> read_partials(const J* value) {
  std::vector<Partial> out;
  const json::Array* list = value ? value->as_array() : nullptr;
  if (!list) return out;
  // The limit counts the entries looked at, not those kept, so an entry that is not an array uses
  // up a place.
  std::size_t examined = std::min(list->size(), kMaxPartials);
  for (std::size_t i = 0; i < examined; ++i) {
    const json::Array* a = (*list)[i].as_array();
    if (!a) continue;
    Partial defaults;
    // Missing elements take their defaults: [2] is a partial of ratio 2 with default gain and
    // decay, and [] is a wholly default one.
    out.push_back({element(*a, 0, defaults.ratio, 0.05, 24), element(*a, 1, defaults.gain, 0, 4),
                   element(*a, 2, defaults.decay, 0.05, 8)});
  }
  return out;
}

ToneLayer read_tone(const J& obj) {
  ToneLayer t;
  read_fields(obj, kToneFields, t);
  t.partials = read_partials(obj.get("partials"));
  return t;
}

NoiseLayer read_noise(const J& obj) {
  NoiseLayer n;
  // Any other filter name leaves the filter NoiseLayer starts with.
  if (const J* f = obj.get("filter"); f && f->as_string()) {
    if (*f->as_string() == "low") n.filter = NoiseFilter::low;
    if (*f->as_string() == "high") n.filter = NoiseFilter::high;
  }
  read_fields(obj, kNoiseFields, n);
  return n;
}

ClickLayer read_click(const J& obj) {
  ClickLayer c;
  read_fields(obj, kClickFields, c);
  return c;
}

BurstLayer read_burst(const J& obj) {
  BurstLayer b;
  read_fields(obj, kBurstFields, b);
  b.count = integer(obj, "count", b.count, 1, 6);
  return b;
}

// The layer of one entry; nothing when the entry has no known type.
std::optional<Layer> read_layer(const J& entry) {
  if (!entry.is_object()) return std::nullopt;
  const J* type = entry.get("type");
  const std::string* name = type ? type->as_string() : nullptr;
  if (!name) return std::nullopt;
  Layer layer;
  if (*name == "tone") {
    layer.voice = read_tone(entry);
    // The type sets a first choice of part, which a valid "part" further down replaces. This is
    // why "part" is read after the type.
    layer.part = Part::body;
  } else if (*name == "noise") {
    layer.voice = read_noise(entry);
    layer.part = Part::noise;
  } else if (*name == "click") {
    layer.voice = read_click(entry);
    layer.part = Part::click;
    // Clicks alone start with a jitter, about 66 samples at 44100 Hz; "jitter" can still replace
    // it.
    layer.jitter = 0.0015;
  } else if (*name == "burst") {
    layer.voice = read_burst(entry);
    layer.part = Part::rattle;
  } else {
    return std::nullopt;
  }
  // A "roles" array replaces the initial roles and frees the layer from the mode's Shape. An empty
  // array, or one with unknown names alone, leaves no role bit set, yet the layer is kept and
  // counts towards the budget.
  if (const json::Array* roles = entry.get("roles") ? entry.get("roles")->as_array() : nullptr) {
    layer.shaped = false;
    layer.roles = 0;
    for (const J& r : *roles) {
      const std::string* s = r.as_string();
      if (!s) continue;
      if (*s == "press") layer.roles |= role_bit(Mode::press);
      if (*s == "wide") layer.roles |= role_bit(Mode::wide);
      if (*s == "release") layer.roles |= role_bit(Mode::release);
    }
  }
  if (const J* p = entry.get("part"); p && p->as_string()) {
    if (auto part = part_named(*p->as_string())) layer.part = *part;
  }
  layer.level = number(entry, "level", layer.level, 0, 4);
  layer.delay = number(entry, "delay", layer.delay, 0, 0.2);
  layer.jitter = number(entry, "jitter", layer.jitter, 0, 0.02);
  return layer;
}

// The first kMaxLayers entries, then cut where the voices would pass the budget.
std::vector<Layer> read_layers(const J* value, bool classic) {
  std::vector<Layer> out;
  const json::Array* list = value ? value->as_array() : nullptr;
  if (!list) return out;
  // The classic voice takes its share of the budget before any layer does.
  int voices = classic ? kClassicVoices : 0;
  std::size_t examined = std::min(list->size(), kMaxLayers);
  for (std::size_t i = 0; i < examined; ++i) {
    auto layer = read_layer((*list)[i]);
    // An entry that cannot be read costs no voices, but it has used one of the kMaxLayers places.
    if (!layer) continue;
    voices += layer->voice_count();
    // Reaching the budget exactly is allowed. The first layer to pass it ends the list, so a
    // smaller one after it is not squeezed in.
    if (voices > kVoiceBudget) break;
    out.push_back(std::move(*layer));
  }
  return out;
}

}  // namespace

int Layer::voice_count() const {
  if (const auto* t = std::get_if<ToneLayer>(&voice)) {
    // The tone's own sine and one voice for each partial: three partials make 4.
    return 1 + static_cast<int>(t->partials.size());
  }
  if (const auto* b = std::get_if<BurstLayer>(&voice)) return b->count;
  return 1;
}

Shape Shape::parse(const json::J* value, const Shape& defaults) {
  // Without a value the defaults come back as they are. A value that is not an object also gives
  // the defaults, but through the clamping of read_fields.
  if (!value) return defaults;
  Shape s = defaults;
  read_fields(object_or_empty(value), kShapeFields, s);
  return s;
}

Shape Recipe::shape(Mode mode) const {
  switch (mode) {
    case Mode::press: break;
    case Mode::wide: return wide;
    case Mode::release: return release_shape;
  }
  // Press has no shape of its own in the recipe, so it gets the neutral Shape that wide and
  // release are set against.
  return Shape{};
}

Result<Recipe, RecipeError> Recipe::parse(std::string_view text) {
  auto value = json::parse(text);
  if (!value) return RecipeError::not_json;
  return from_json(*value);
}

Result<Recipe, RecipeError> Recipe::from_json(const json::J& value) {
  if (!value.is_object()) return RecipeError::not_object;
  Recipe r;
  // A "classic" that is not an object counts as absent, which also changes the voice budget and
  // the release default below.
  if (const J* c = value.get("classic"); c && c->is_object()) r.classic = read_classic(*c);
  // Has to come after classic is read, because its presence decides how many voices are left for
  // layers.
  r.layers = read_layers(value.get("layers"), r.classic.has_value());
  r.post = read_post(value.get("post"));
  // A recipe with a classic voice has a release of 0 unless it asks for one; the others start at
  // 0.4.
  r.release = number(value, "release", r.classic ? 0 : 0.4, 0, 2);
  r.wide = Shape::parse(value.get("wide"), Shape::wide_defaults());
  r.release_shape = Shape::parse(value.get("releaseShape"), Shape::release_defaults());
  r.gain = number(value, "gain", 0.55, 0, 4);
  r.length = number(value, "length", 0, 0, 0.4);
  r.min_synth = integer(value, "minSynth", 1, 0, 1000000);
  return r;
}

Tune Tune::parse(std::string_view text) {
  Tune t;
  auto value = json::parse(text);
  // Text that does not parse is not reported: the caller gets the default tuning.
  if (!value || !value->is_object()) return t;
  read_fields(*value, kTuneFields, t);
  t.release = flag(*value, "release", t.release);
  t.wide = flag(*value, "wide", t.wide);
  return t;
}

Material Material::named(std::string_view name) {
  struct Row {
    std::string_view name;
    Material m;
  };
  static constexpr Row kRows[] = {
      {"resin", {0.96, 1.15, 0.7, 0.55, 0.4}}, {"glass", {1.08, 0.9, 0.8, 1.3, 1.8}},
      {"metal", {1.12, 0.85, 0.9, 1.2, 2.4}},  {"wood", {0.88, 0.95, 1.1, 0.6, 0.3}},
      {"foam", {0.9, 1.3, 0.5, 0.35, 0.2}},    {"pbt", {0.92, 1.1, 0.9, 0.7, 0.6}},
  };
  for (const auto& row : kRows) {
    // The match is exact, including case. An unknown name ends in the default Material below, not
    // in an error.
    if (row.name == name) return row.m;
  }
  return Material{};
}

}  // namespace drovanel_core::sound
