/*
 * Parses desktop entry text into keys and values, picks localised values, and quotes arguments for
 * an Exec line. parse goes line by line and skips what it cannot use, so one bad line does not
 * lose the rest of the file. Values are unescaped when stored, and lookups return them ready for
 * use.
 */
#include "linux/DesktopEntry.h"

#include <vector>

#include "drovanel/base/utf8.h"

namespace DrovanelPlatform::DesktopEntry {

namespace {

constexpr std::string_view mainGroup = "Desktop Entry";

std::string_view trimSpaces(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  // The '\r' is dropped too, so files with CRLF line ends parse the same.
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
    s.remove_suffix(1);
  }
  return s;
}

bool validKey(std::string_view key) {
  // Splits "Name[ko]" into "Name" and "ko]"; without a bracket the whole key is the name.
  const std::size_t open = key.find('[');
  const std::string_view name = key.substr(0, open);
  if (name.empty()) return false;
  for (char c : name) {
    const bool ok =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    if (!ok) return false;
  }
  if (open == std::string_view::npos) return true;
  const std::string_view locale = key.substr(open + 1);
  // Needs at least one character and a single closing bracket at the end: "Name[]" and "Name[a]b"
  // are refused.
  return locale.size() >= 2 && locale.back() == ']' &&
         locale.find_first_of("[]") == locale.size() - 1;
}

std::string unescape(std::string_view v) {
  std::string out;
  out.reserve(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) {
    // A lone backslash at the end has nothing to escape and stays.
    if (v[i] != '\\' || i + 1 == v.size()) {
      out += v[i];
      continue;
    }
    switch (v[i + 1]) {
      case 's': out += ' '; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case '\\': out += '\\'; break;
      default: out += v.substr(i, 2); break;  // a list's "\;" and the like stay
    }
    ++i;
  }
  return out;
}

}  // namespace

std::optional<std::string> Entry::value(std::string_view key) const {
  auto it = keys_.find(key);
  return it == keys_.end() ? std::nullopt : std::optional<std::string>(it->second);
}

std::optional<std::string> Entry::localized(std::string_view key, std::string_view locale) const {
  // lang_COUNTRY.ENCODING@MODIFIER; the encoding never takes part.
  std::string_view modifier;
  // The modifier is cut off first, as it follows the encoding and would be lost with it. It keeps
  // its '@' so that it can be appended directly.
  if (std::size_t at = locale.find('@'); at != std::string_view::npos) {
    modifier = locale.substr(at);
    locale = locale.substr(0, at);
  }
  if (std::size_t dot = locale.find('.'); dot != std::string_view::npos) {
    locale = locale.substr(0, dot);
  }
  const std::string_view lang = locale.substr(0, locale.find('_'));
  std::vector<std::string> tries;
  // From the most to the least specific: "sr_RS.UTF-8@latin" tries sr_RS@latin, sr_RS, sr@latin
  // and sr, then the plain key. C and POSIX go straight to the plain key.
  if (!lang.empty() && locale != "C" && locale != "POSIX") {
    if (!modifier.empty()) tries.push_back(std::string(locale) + std::string(modifier));
    tries.push_back(std::string(locale));
    if (lang != locale) {
      if (!modifier.empty()) tries.push_back(std::string(lang) + std::string(modifier));
      tries.push_back(std::string(lang));
    }
  }
  for (const std::string& t : tries) {
    if (auto v = value(std::string(key) + "[" + t + "]")) return v;
  }
  return value(key);
}

std::optional<Entry> parse(std::string_view text) {
  std::optional<Entry> entry;
  bool inMain = false;
  bool seenMain = false;
  while (!text.empty()) {
    const std::size_t eol = text.find('\n');
    const std::string_view line = trimSpaces(text.substr(0, eol));
    text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      // A '[' line without its closing bracket still ends the current group, so the keys after it
      // are not taken for the main one.
      const bool header = line.back() == ']';
      // Only the first "Desktop Entry" group counts.
      inMain = header && !seenMain && line.substr(1, line.size() - 2) == mainGroup;
      if (inMain) {
        seenMain = true;
        entry.emplace();
      }
      continue;
    }
    // Past this line entry holds a value, because inMain is set only together with emplace.
    if (!inMain) continue;
    // Split at the first '=', so a value may contain more of them.
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view key = trimSpaces(line.substr(0, eq));
    const std::string_view raw = trimSpaces(line.substr(eq + 1));
    if (!validKey(key) || !drovanel_core::base::utf8::valid(raw)) continue;
    entry->set(std::string(key), unescape(raw));
  }
  return entry;
}

// Two layers of escaping are undone by the reader, first the string's and then the quotes'. A '$'
// is therefore written as two backslashes and '$', and one backslash as four. '%' is doubled
// because a single one starts a field code. Control characters give nothing.
std::optional<std::string> execArgument(std::string_view arg) {
  std::string out = "\"";
  for (char c : arg) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return std::nullopt;
    switch (c) {
      // Escaped inside the quotes, then the backslash again as a string.
      case '"': out += "\\\\\""; break;
      case '`': out += "\\\\`"; break;
      case '$': out += "\\\\$"; break;
      case '\\': out += "\\\\\\\\"; break;
      case '%': out += "%%"; break;
      default: out += c; break;
    }
  }
  out += '"';
  return out;
}

}  // namespace DrovanelPlatform::DesktopEntry
