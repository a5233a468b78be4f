#pragma once
// The engine's small JSON facility: a value type, a lenient reader and the
// string escaper every writer uses. There is no general writer: each text is
// composed from fixed templates with strings passed through esc.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace drovanel_core::base::json {

class J;

using Array = std::vector<J>;
// Keys in byte-wise order, each once.
using Object = std::map<std::string, J, std::less<>>;

class J {
 public:
  enum class Kind : std::uint8_t { Null, Bool, Number, String, Array, Object };

  J() = default;
  J(std::nullptr_t) {}
  J(bool b) : v_(b) {}
  J(double d) : v_(d) {}
  template <std::integral I>
  requires(!std::same_as<I, bool>) J(I n) : v_(static_cast<double>(n)) {}
  J(std::string s) : v_(std::move(s)) {}
  J(std::string_view s) : v_(std::string(s)) {}
  J(const char* s) : v_(std::string(s)) {}
  J(Array a) : v_(std::move(a)) {}
  J(Object o) : v_(std::move(o)) {}

  Kind kind() const { return static_cast<Kind>(v_.index()); }
  bool is_null() const { return kind() == Kind::Null; }
  bool is_bool() const { return kind() == Kind::Bool; }
  bool is_number() const { return kind() == Kind::Number; }
  bool is_string() const { return kind() == Kind::String; }
  bool is_array() const { return kind() == Kind::Array; }
  bool is_object() const { return kind() == Kind::Object; }

  // Typed reads: empty (or nullptr) when the value is of another kind.
  std::optional<bool> as_bool() const;
  std::optional<double> as_number() const;
  const std::string* as_string() const { return std::get_if<std::string>(&v_); }
  std::string* as_string() { return std::get_if<std::string>(&v_); }
  const Array* as_array() const { return std::get_if<Array>(&v_); }
  const Object* as_object() const { return std::get_if<Object>(&v_); }
  Array* as_array() { return std::get_if<Array>(&v_); }
  Object* as_object() { return std::get_if<Object>(&v_); }

  // The member named key of an object; nullptr when this is no object or
  // the key is absent.
  const J* get(std::string_view key) const;
  J* get(std::string_view key);

  bool operator==(const J&) const = default;

 private:
  std::variant<std::monostate, bool, double, std::string, Array, Object> v_;
};

// How deep containers may nest; deeper text does not parse.
inline constexpr int kMaxDepth = 64;

// The value when the whole text is one JSON value with optional white space
// around it; nothing otherwise. Read in place over the bytes: besides the
// value, it needs no memory in proportion to the text.
std::optional<J> parse(std::string_view text);

// The members of the object that is the whole text (white space around it
// allowed), in order, keys decoded and each value as its text; the values
// are read over, not built. False when parse would not read the text as an
// object; f may have seen members before the fault.
bool for_each_member(std::string_view text,
                     const std::function<void(std::string_view key, std::string_view value)>& f);
// The same for the elements of an array.
bool for_each_element(std::string_view text, const std::function<void(std::string_view value)>& f);

// The text as a JSON string literal, quotes included.
std::string esc(std::string_view text);

// Appends esc(text) to out.
void esc_into(std::string_view text, std::string& out);

}  // namespace drovanel_core::base::json
