#include "linux/SystemDecode.h"

#include <charconv>
#include <cstring>

namespace DrovanelPlatform::SystemDecode {

namespace {

template <typename T>
bool number(std::string_view s, T& out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  size_t start = 0;
  while (true) {
    size_t i = s.find(sep, start);
    out.push_back(
        s.substr(start, i == std::string_view::npos ? std::string_view::npos : i - start));
    if (i == std::string_view::npos) return out;
    start = i + 1;
  }
}

std::string unescape(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s.substr(i, 4) == "\\x2d") {
      out += '-';
      i += 3;
    } else {
      out += s[i];
    }
  }
  return out;
}

}  // namespace

std::optional<ProcStat> procStat(std::string_view text) {
  // "pid (name) state ppid ..."; the name ends at the last ")".
  size_t open = text.find(" (");
  size_t close = text.rfind(')');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open + 2)
    return std::nullopt;
  ProcStat st;
  if (!number(text.substr(0, open), st.pid)) return std::nullopt;
  st.name = std::string(text.substr(open + 2, close - open - 2));
  std::string_view rest = text.substr(close + 1);
  while (!rest.empty() && (rest.back() == '\n' || rest.back() == ' ')) rest.remove_suffix(1);
  if (rest.empty() || rest[0] != ' ') return std::nullopt;
  auto fields = split(rest.substr(1), ' ');
  // Fields after the name start at field 3 (state); starttime is field 22.
  if (fields.size() < 20 || fields[0].size() != 1) return std::nullopt;
  st.state = fields[0][0];
  if (!number(fields[1], st.ppid) || !number(fields[19], st.startTicks)) return std::nullopt;
  return st;
}

std::optional<std::string> cgroupAppID(std::string_view text) {
  for (auto line : split(text, '\n')) {
    if (!line.starts_with("0::")) continue;
    std::string_view unit = line.substr(line.rfind('/') + 1);
    if (!unit.starts_with("app-")) return std::nullopt;
    unit.remove_prefix(4);
    bool scope = unit.ends_with(".scope");
    if (scope) {
      unit.remove_suffix(6);
    } else if (unit.ends_with(".service")) {
      unit.remove_suffix(8);
      if (size_t at = unit.find('@'); at != std::string_view::npos) unit = unit.substr(0, at);
    } else {
      return std::nullopt;
    }
    auto parts = split(unit, '-');
    // A scope ends in its random part; a launcher may come first.
    if (scope) {
      if (parts.size() < 2) return std::nullopt;
      parts.pop_back();
    }
    if (parts.size() >= 2) parts.erase(parts.begin());
    if (parts.size() != 1 || parts[0].empty()) return std::nullopt;
    return unescape(parts[0]);
  }
  return std::nullopt;
}

std::optional<std::uint64_t> firstLong(const Property& p) {
  if (p.format != 32 || p.items < 1 || p.data.size() < sizeof(long)) return std::nullopt;
  unsigned long v;
  std::memcpy(&v, p.data.data(), sizeof v);
  return static_cast<std::uint32_t>(v);
}

std::optional<std::string> text(const Property& p) {
  if (p.format != 8) return std::nullopt;
  size_t n = std::min<size_t>(p.items, p.data.size());
  std::string s(reinterpret_cast<const char*>(p.data.data()), n);
  while (!s.empty() && s.back() == '\0') s.pop_back();
  return s;
}

std::optional<std::string> wmClass(const Property& p) {
  auto all = text(p);
  if (!all) return std::nullopt;
  auto names = split(*all, '\0');
  std::string_view name = names.size() >= 2 && !names[1].empty() ? names[1] : names[0];
  if (name.empty()) return std::nullopt;
  return std::string(name);
}

}  // namespace DrovanelPlatform::SystemDecode
