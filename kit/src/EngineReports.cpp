#include "EngineReports.h"

#include "JsonRead.h"
#include "drovanel/base/json.h"

namespace DrovanelKit {

namespace {

using drovanel_core::base::json::J;

// Reads the members of an object strictly: a required member must be there
// with its type; an optional one may be absent or null. Any mismatch fails
// the whole reading.
class StrictReader {
 public:
  explicit StrictReader(const J& object) : object_(object) {}

  bool ok() const { return ok_; }

  std::int64_t integer(std::string_view key) { return optionalInteger(key, true).value_or(0); }
  std::string string(std::string_view key) { return optionalString(key, true).value_or(""); }

  std::optional<std::int64_t> optionalInteger(std::string_view key, bool required = false) {
    const J* v = member(key, required);
    if (!v) return std::nullopt;
    std::optional<std::int64_t> n = JsonRead::integer(*v);
    if (!n) ok_ = false;
    return n;
  }

  std::optional<std::string> optionalString(std::string_view key, bool required = false) {
    const J* v = member(key, required);
    if (!v) return std::nullopt;
    const std::string* s = v->as_string();
    if (!s) {
      ok_ = false;
      return std::nullopt;
    }
    return *s;
  }

 private:
  const J* member(std::string_view key, bool required) {
    const J* v = object_.get(key);
    if (!v || v->is_null()) {
      if (required) ok_ = false;
      return nullptr;
    }
    return v;
  }

  const J& object_;
  bool ok_ = true;
};

// The value fill reads from the text's object; nothing when the text is no
// object or any member failed. Members are read in the order of the braces.
template <typename T, typename Fill>
std::optional<T> decodeObject(std::string_view json, Fill fill) {
  std::optional<J> v = drovanel_core::base::json::parse(json);
  if (!v || !v->is_object()) return std::nullopt;
  StrictReader r(*v);
  T out = fill(r);
  if (!r.ok()) return std::nullopt;
  return out;
}

std::vector<std::string> wordList(const J& object, std::string_view key) {
  std::vector<std::string> out;
  const J* member = object.get(key);
  const drovanel_core::base::json::Array* items = member ? member->as_array() : nullptr;
  if (!items) return out;
  for (const J& item : *items) {
    if (const std::string* s = item.as_string()) {
      out.push_back(*s);
    } else if (const J* keys = item.get("keys"); keys && keys->as_string()) {
      out.push_back(*keys->as_string());
    }
  }
  return out;
}

}  // namespace

std::string PackInfo::label(std::int64_t v) {
  if (v < 1) return "-";
  if (v < 1'000'000'000) return std::to_string(v);
  return std::to_string(v / 1'000'000) + "." + std::to_string(v / 10'000 % 100) + "." +
         std::to_string(v / 100 % 100) + "." + std::to_string(v % 100);
}

std::optional<PackInfo> PackInfo::decode(std::string_view json) {
  return decodeObject<PackInfo>(json, [](StrictReader& r) {
    return PackInfo{r.integer("version"), r.optionalString("built"), r.integer("words_ko"),
                    r.integer("words_en"), r.string("source")};
  });
}

std::optional<EngineStats> EngineStats::decode(std::string_view json) {
  return decodeObject<EngineStats>(json, [](StrictReader& r) {
    return EngineStats{r.integer("switches_saved"),  r.integer("retro_fixes"),
                       r.integer("undos"),           r.optionalInteger("words"),
                       r.optionalInteger("learned"), r.optionalString("since")};
  });
}

EngineUserDict EngineUserDict::parse(std::string_view json) {
  std::optional<J> v = drovanel_core::base::json::parse(json);
  if (!v || !v->is_object()) return {};
  return {wordList(*v, "keep"), wordList(*v, "force"), wordList(*v, "learned")};
}

}  // namespace DrovanelKit
