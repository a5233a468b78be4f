#pragma once
// The companion's JSON value: the sync document, the account server's
// bodies and the sync state file. Integers and doubles compare numerically;
// doubles are compared at three decimals through rounded().
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace DrovanelKit {

class JSONValue;

// Types with a JSON form: jsonValue() writes one, fromJSONValue reads one.
template <class T>
concept HasJSONForm = requires(const T& t, const JSONValue& v) {
  { t.jsonValue() } -> std::same_as<JSONValue>;
  { T::fromJSONValue(v) } -> std::same_as<std::optional<T>>;
};

class JSONValue {
 public:
  enum class Kind : std::uint8_t { boolean, integer, real, string, array, object, null };
  using Array = std::vector<JSONValue>;
  // Keys in byte order, each once.
  using Object = std::map<std::string, JSONValue, std::less<>>;

  // Containers nest at most this deep in a text that parses.
  static constexpr int maxDepth = 64;

  JSONValue() = default;  // null
  JSONValue(std::nullptr_t) {}
  JSONValue(bool b) : v_(b) {}
  JSONValue(std::int64_t n) : v_(n) {}
  JSONValue(int n) : v_(std::int64_t{n}) {}
  JSONValue(double d) : v_(d) {}
  JSONValue(std::string s) : v_(std::move(s)) {}
  JSONValue(std::string_view s) : v_(std::string(s)) {}
  JSONValue(const char* s) : v_(std::string(s)) {}
  JSONValue(Array a) : v_(std::move(a)) {}
  JSONValue(Object o) : v_(std::move(o)) {}

  Kind kind() const { return static_cast<Kind>(v_.index()); }
  bool isNull() const { return kind() == Kind::null; }

  std::optional<bool> boolean() const;
  // An integer; a whole double of magnitude below 9e15 as well.
  std::optional<std::int64_t> int64() const;
  // A double, or an integer converted.
  std::optional<double> number() const;
  const std::string* string() const { return std::get_if<std::string>(&v_); }
  const Array* array() const { return std::get_if<Array>(&v_); }
  const Object* object() const { return std::get_if<Object>(&v_); }
  Array* array() { return std::get_if<Array>(&v_); }
  Object* object() { return std::get_if<Object>(&v_); }

  // The member of an object; nullptr for a missing key or any other case.
  const JSONValue* operator[](std::string_view key) const;

  // One JSON value with optional white space around it; nothing for
  // anything else, including invalid UTF-8, a lone surrogate escape, a
  // number beyond the double range or nesting deeper than maxDepth. A
  // number without fraction or exponent that fits 64 bits is an integer;
  // a repeated key keeps its last value.
  static std::optional<JSONValue> parse(std::string_view text);
  static std::optional<JSONValue> parse(std::span<const std::uint8_t> bytes);

  // Compact JSON, keys sorted at every depth; "null" when the value holds
  // a double that is not finite.
  std::string data() const;
  // data(), which is always valid UTF-8.
  std::string description() const { return data(); }
  // As data(), nothing instead of "null" for a value that cannot be written.
  std::optional<std::string> encode() const;

  // Every double rounded to three decimals, halves away from zero; a
  // double whose thousandfold is not finite stays as it is.
  JSONValue rounded() const;
  bool same(const JSONValue& other) const { return rounded() == other.rounded(); }

  template <HasJSONForm T>
  static std::optional<JSONValue> from(const T& value) {
    std::optional<std::string> text = value.jsonValue().encode();
    return text ? parse(*text) : std::nullopt;
  }
  template <HasJSONForm T>
  std::optional<T> decode() const {
    std::optional<JSONValue> back = parse(data());
    return back ? T::fromJSONValue(*back) : std::nullopt;
  }

  // Numbers compare as doubles in any pairing, so NaN equals nothing;
  // other cases compare by payload.
  friend bool operator==(const JSONValue& a, const JSONValue& b);

 private:
  std::variant<bool, std::int64_t, double, std::string, Array, Object, std::monostate> v_ =
      std::monostate{};
};

}  // namespace DrovanelKit
