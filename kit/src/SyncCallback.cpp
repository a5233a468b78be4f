#include "SyncCallback.h"

#include <optional>
#include <vector>

#include "drovanel/base/utf8.h"

namespace DrovanelKit {

namespace SyncCallback {

namespace {

struct QueryItem {
  std::string name;
  std::optional<std::string> value;  // nothing for an item without "="
};

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The percent-decoded text; nothing for a broken escape or invalid UTF-8.
std::optional<std::string> decode(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    if (i + 2 >= s.size()) return std::nullopt;
    int hi = hexDigit(s[i + 1]), lo = hexDigit(s[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  if (!drovanel_core::base::utf8::valid(out)) return std::nullopt;
  return out;
}

// An address with a byte that no address holds cannot be split.
bool splittable(std::string_view url) {
  for (unsigned char c : url)
    if (c <= 0x20 || c >= 0x7F) return false;
  return true;
}

std::vector<QueryItem> queryItems(std::string_view url) {
  std::vector<QueryItem> items;
  if (!splittable(url)) return items;
  std::size_t hash = url.find('#');
  std::string_view beforeFragment = url.substr(0, hash);
  std::size_t q = beforeFragment.find('?');
  if (q == std::string_view::npos) return items;
  std::string_view query = beforeFragment.substr(q + 1);
  std::vector<QueryItem> parsed;
  while (true) {
    std::size_t amp = query.find('&');
    std::string_view part = query.substr(0, amp);
    std::size_t eq = part.find('=');
    std::optional<std::string> name = decode(part.substr(0, eq));
    if (!name) return items;
    QueryItem item{*name, std::nullopt};
    if (eq != std::string_view::npos) {
      item.value = decode(part.substr(eq + 1));
      if (!item.value) return items;
    }
    parsed.push_back(std::move(item));
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return parsed;
}

const std::string* first(const std::vector<QueryItem>& items, std::string_view name) {
  for (const QueryItem& item : items)
    if (item.name == name) return item.value ? &*item.value : nullptr;
  return nullptr;
}

}  // namespace

SyncResult<std::string> code(std::string_view url, std::string_view expectedState) {
  std::vector<QueryItem> items = queryItems(url);
  const std::string* state = first(items, "state");
  if (!state || *state != expectedState) return SyncError::stateMismatch();
  if (const std::string* error = first(items, "error")) {
    if (*error == "access_denied" || *error == "user_cancelled_authorize")
      return SyncError::cancelled();
    return SyncError::denied(*error);
  }
  const std::string* found = first(items, "code");
  if (found && !found->empty()) return *found;
  return SyncError::badResponse();
}

}  // namespace SyncCallback

}  // namespace DrovanelKit
