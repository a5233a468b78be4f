#pragma once
// The small values that notifications, user defaults and program info
// hold: a bool, a number or a string, by key.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace DrovanelPlatform {

using PlainValue = std::variant<bool, double, std::string>;
using PlainMap = std::map<std::string, PlainValue, std::less<>>;

// The value of key when it is of that kind; none when absent or of another.
std::optional<bool> boolValue(const PlainMap& map, std::string_view key);
std::optional<double> numberValue(const PlainMap& map, std::string_view key);
std::optional<std::string> stringValue(const PlainMap& map, std::string_view key);

}  // namespace DrovanelPlatform
