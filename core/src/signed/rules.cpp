/*
 * Turns the bytes of a signed rules file into a Rules value, or into a Refused with the code of
 * the first check that failed. load reads the file and hands it to verify, which parses the
 * header, checks the signature and then calls check_content, so on this path the payload text is
 * parsed only after the signature check has passed. The text parser works on views into the
 * caller's buffer and copies just the words it stores.
 */
#include "signed/rules.h"

#include <limits>

#include "drovanel/base/utf8.h"

namespace drovanel_core::rules {

using pack::Refused;
using pack::Result;

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

// The next white-space separated word of s, taken off its front.
std::string_view next_word(std::string_view& s) {
  s = trim(s);
  std::size_t n = 0;
  while (n < s.size() && !is_space(s[n])) ++n;
  std::string_view w = s.substr(0, n);
  s.remove_prefix(n);
  return w;
}

bool is_rule_word(std::string_view w) {
  if (w.empty() || w.size() > 64) return false;
  for (char c : w) {
    const auto b = static_cast<unsigned char>(c);
    // Printable ASCII without the space. The bytes of a non-ASCII UTF-8 letter are all above 126,
    // so such a word makes its line malformed, while a '#' comment may hold it.
    if (b < 33 || b > 126) return false;
  }
  return true;
}

// A setting line; false when a known key's value does not parse.
bool apply_setting(std::string_view line, std::size_t eq, Rules& r, bool& has_version) {
  // Splits at the first '='. Unknown keys are accepted and ignored, and a repeated key overwrites
  // the earlier value.
  const std::string_view key = trim(line.substr(0, eq));
  const std::string_view value = trim(line.substr(eq + 1));
  if (key == "version" || key == "min_engine") {
    const auto v = pack::parse_u64(value);
    // Without the range test the cast would wrap: 4294967297 would be stored as 1.
    if (!v || *v > std::numeric_limits<std::uint32_t>::max()) return false;
    if (key == "version") {
      r.version = static_cast<std::uint32_t>(*v);
      has_version = true;
    } else {
      r.min_engine = static_cast<std::uint32_t>(*v);
    }
  } else if (key == "built_unix") {
    const auto v = pack::parse_u64(value);
    if (!v) return false;
    r.built_unix = *v;
  }
  return true;
}

// A word line: exactly "force" or "keep" and one word.
bool apply_word(std::string_view line, Rules& r) {
  const std::string_view command = next_word(line);
  const std::string_view word = next_word(line);
  if (!trim(line).empty() || !is_rule_word(word)) return false;
  if (command == "force") {
    r.force.emplace(word);
  } else if (command == "keep") {
    r.keep.emplace(word);
  } else {
    return false;
  }
  return true;
}

}  // namespace

Result<Rules> parse_payload(std::string_view text) {
  if (!base::utf8::valid(text)) return Refused{pack::kBadPayload};
  Rules r;
  bool has_version = false;
  while (!text.empty()) {
    const std::size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    // Without a final line feed lf is npos: the substr above takes the rest and the whole text is
    // removed, which ends the loop.
    text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
    if (lf != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    // The comment is cut before '=' is looked for, so "keep c#" reads as "keep c" and "# a=b" as
    // an empty line.
    line = trim(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    const std::size_t eq = line.find('=');
    const bool good = eq != std::string_view::npos ? apply_setting(line, eq, r, has_version)
                                                   : apply_word(line, r);
    if (!good) return Refused{pack::kBadPayload};
  }
  if (!has_version || r.version == 0) return Refused{pack::kBadPayload};
  return r;
}

Result<pack::SignedFileHeader> parse_header(std::span<const std::uint8_t> bytes) {
  if (bytes.size() > kMaxRulesSize) return Refused{pack::kMalformed};
  return pack::parse_signed_header(bytes, "DVRP");
}

Result<Rules> check_content(const pack::SignedFileHeader& header,
                            std::span<const std::uint8_t> payload) {
  // Comes first so that a file for a newer engine is reported as such even when its payload does
  // not parse here.
  if (!pack::engine_can_read(header)) return Refused{pack::kNeedsNewerEngine};
  auto r = parse_payload({reinterpret_cast<const char*>(payload.data()), payload.size()});
  if (!r) return r;
  // The sign is tested before the cast because -1 would become 4294967295, which a payload can
  // state as its version.
  const bool same = header.version >= 0 &&
                    r->version == static_cast<std::uint32_t>(header.version) &&
                    r->min_engine == header.min_engine && r->built_unix == header.built_unix;
  if (!same) return Refused{pack::kBadPayload};
  return r;
}

Result<Rules> verify(std::span<const std::uint8_t> bytes, const signature::PublicKey& key) {
  auto h = parse_header(bytes);
  if (!h) return Refused{h.code()};
  if (!pack::signature_valid(*h, bytes, key)) return Refused{pack::kBadSignature};
  return check_content(*h, pack::payload_of(bytes));
}

Result<Rules> load(const std::string& path, const signature::PublicKey& key) {
  auto bytes = pack::read_file(path, 0, kMaxRulesSize, false);
  if (!bytes) return Refused{bytes.code()};
  return verify(bytes->bytes(), key);
}

}  // namespace drovanel_core::rules
