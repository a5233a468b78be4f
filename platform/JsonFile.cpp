#include "JsonFile.h"

#include <charconv>
#include <cmath>

#include "drovanel/base/atomic_file.h"
#include "drovanel/base/json.h"

namespace DrovanelPlatform {

namespace json = drovanel_core::base::json;
namespace atomic_file = drovanel_core::base::atomic_file;

JsonFileRead readJsonFile(const std::string& path) {
  std::string text;
  switch (atomic_file::read(path, text)) {
    case atomic_file::Read::Missing: return {JsonFileState::missing, {}};
    case atomic_file::Read::Failed:
    case atomic_file::Read::TooLarge: return {JsonFileState::unreadable, {}};
    case atomic_file::Read::Ok: break;
  }
  std::optional<json::J> v = json::parse(text);
  const json::Object* object = v ? v->as_object() : nullptr;
  if (!object) return {JsonFileState::unreadable, {}};
  JsonFileRead out{JsonFileState::object, {}};
  for (const auto& [key, value] : *object) {
    if (std::optional<bool> b = value.as_bool()) {
      out.values.emplace(key, *b);
    } else if (std::optional<double> d = value.as_number()) {
      out.values.emplace(key, *d);
    } else if (const std::string* s = value.as_string()) {
      out.values.emplace(key, *s);
    }
  }
  return out;
}

std::string jsonFileText(const PlainMap& values) {
  std::string out = "{";
  bool first = true;
  for (const auto& [key, value] : values) {
    out += first ? "\n  " : ",\n  ";
    first = false;
    json::esc_into(key, out);
    out += ": ";
    if (const bool* b = std::get_if<bool>(&value)) {
      out += *b ? "true" : "false";
    } else if (const double* d = std::get_if<double>(&value)) {
      char buf[32];
      auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::isfinite(*d) ? *d : 0.0);
      out.append(buf, end);
    } else {
      json::esc_into(std::get<std::string>(value), out);
    }
  }
  out += first ? "}\n" : "\n}\n";
  return out;
}

bool writeFileAtomically(const std::string& dir, std::string_view name, std::string_view text) {
  return atomic_file::write(dir, name, text);
}

bool setFileAside(const std::string& dir, std::string_view name) {
  return atomic_file::set_aside(dir, name);
}

}  // namespace DrovanelPlatform
