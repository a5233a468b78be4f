#include "settings_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <thread>

#include "files.h"

namespace drovanel_desktop::store {

namespace json = drovanel_core::base::json;

namespace {

// Integers below this magnitude are written as plain digits.
constexpr double kDigitsBelow = 9e15;

void number_into(double d, std::string& out, JsonLayout layout) {
  if (!std::isfinite(d)) {
    if (layout == JsonLayout::compact || std::isnan(d))
      out += "null";
    else
      out += d < 0 ? "-1e999" : "1e999";  // reads back as the infinity
    return;
  }
  char buf[64];
  const auto r = std::trunc(d) == d && std::fabs(d) < kDigitsBelow
                     ? std::to_chars(buf, buf + sizeof buf, static_cast<std::int64_t>(d))
                     : std::to_chars(buf, buf + sizeof buf, d);
  out.append(buf, r.ptr);
}

}  // namespace

void value_into(const json::J& v, std::string& out, JsonLayout layout) {
  const std::string_view comma = layout == JsonLayout::spaced ? ", " : ",";
  const std::string_view colon = layout == JsonLayout::spaced ? ": " : ":";
  switch (v.kind()) {
    case json::J::Kind::Null: out += "null"; break;
    case json::J::Kind::Bool: out += *v.as_bool() ? "true" : "false"; break;
    case json::J::Kind::Number: number_into(*v.as_number(), out, layout); break;
    case json::J::Kind::String: json::esc_into(*v.as_string(), out); break;
    case json::J::Kind::Array: {
      out += '[';
      bool first = true;
      for (const json::J& e : *v.as_array()) {
        if (!first) out += comma;
        first = false;
        value_into(e, out, layout);
      }
      out += ']';
      break;
    }
    case json::J::Kind::Object: {
      out += '{';
      bool first = true;
      for (const auto& [k, e] : *v.as_object()) {
        if (!first) out += comma;
        first = false;
        json::esc_into(k, out);
        out += colon;
        value_into(e, out, layout);
      }
      out += '}';
      break;
    }
  }
}

std::string inline_value(const json::J& value) {
  std::string out;
  value_into(value, out, JsonLayout::spaced);
  return out;
}

std::string pretty_object(const std::vector<Member>& members) {
  std::string out = "{\n";
  for (std::size_t i = 0; i < members.size(); ++i) {
    out += "  ";
    json::esc_into(members[i].key, out);
    out += ": ";
    out += members[i].value;
    out += i + 1 < members.size() ? ",\n" : "\n";
  }
  out += "}\n";
  return out;
}

std::optional<Written> update_own_keys(
    const std::string& dir, std::string_view name,
    const std::function<std::vector<Member>(const json::J*)>& own, KeyOrder order,
    std::chrono::milliseconds wait, bool retry) {
  const files::Lock lock = files::lock(dir, wait);
  if (!lock) return std::nullopt;
  std::string text;
  std::optional<json::J> file;
  switch (files::read(files::join(dir, name), text)) {
    case files::Read::missing: break;
    case files::Read::failed: return std::nullopt;
    case files::Read::ok:
      file = json::parse(text);
      if (!file || !file->is_object()) {
        file.reset();
        if (!files::set_aside(dir, name)) return std::nullopt;
      }
  }
  std::vector<Member> members = own(file ? &*file : nullptr);
  if (file) {
    const std::size_t own_count = members.size();
    for (const auto& member : *file->as_object()) {
      const auto own_end = members.begin() + static_cast<std::ptrdiff_t>(own_count);
      const bool mine = std::any_of(members.begin(), own_end,
                                    [&](const Member& m) { return m.key == member.first; });
      if (!mine) members.push_back({member.first, inline_value(member.second)});
    }
  }
  if (order == KeyOrder::sorted) {
    std::stable_sort(members.begin(), members.end(),
                     [](const Member& a, const Member& b) { return a.key < b.key; });
  }
  std::string out = pretty_object(members);
  bool ok = files::write(dir, name, out);
  if (!ok && retry) {
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
    ok = files::write(dir, name, out);
  }
  if (!ok) return std::nullopt;
  return Written{std::move(out), files::mtime(files::join(dir, name))};
}

}  // namespace drovanel_desktop::store
