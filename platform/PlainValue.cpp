#include "PlainValue.h"

namespace DrovanelPlatform {

namespace {

template <class T>
std::optional<T> valueOf(const PlainMap& map, std::string_view key) {
  auto it = map.find(key);
  if (it == map.end()) return std::nullopt;
  if (const T* v = std::get_if<T>(&it->second)) return *v;
  return std::nullopt;
}

}  // namespace

std::optional<bool> boolValue(const PlainMap& map, std::string_view key) {
  return valueOf<bool>(map, key);
}

std::optional<double> numberValue(const PlainMap& map, std::string_view key) {
  return valueOf<double>(map, key);
}

std::optional<std::string> stringValue(const PlainMap& map, std::string_view key) {
  return valueOf<std::string>(map, key);
}

}  // namespace DrovanelPlatform
