// Takes arbitrary bytes as user_dict.json and settings.json of a data
// directory and as the documents of account sync, then runs
// drv_sync_changes and drv_sync_apply on them. Every result must be well
// formed, and a file that was a JSON object (or missing) is one afterwards.
#ifndef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
#define FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
#endif

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "drovanel/base/json.h"
#include "drovanel/base/utf8.h"
#include "drovanel/drv.h"

namespace {

namespace json = drovanel_core::base::json;

const std::string& data_dir() {
  static const std::string dir = [] {
    std::string pattern = std::filesystem::temp_directory_path() / "drv-sync-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) std::abort();
    return pattern;
  }();
  return dir;
}

// The file's text; nothing when it is missing.
std::optional<std::string> read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A missing file passes; text that does not parse, or parses to something other than an object,
// does not.
bool object_or_missing(const std::optional<std::string>& text) {
  if (!text) return true;
  const auto v = json::parse(*text);
  return v && v->is_object();
}

// Nothing for a null pointer, invalid UTF-8, malformed JSON or a value that is no object. These
// are the conditions for DRV_STORE_BAD_INPUT, so this also predicts the status of drv_sync_apply.
std::optional<json::J> object_of(const char* text) {
  if (!text || !drovanel_core::base::utf8::valid(text)) return std::nullopt;
  auto v = json::parse(text);
  if (!v || !v->is_object()) return std::nullopt;
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::size_t i = 0;
  auto next = [&]() -> std::uint8_t { return i < size ? data[i++] : 0; };
  // Copies the piece, because the C functions need the terminating NUL that the raw input lacks.
  auto chunk = [&] {
    const std::size_t n = next() | (static_cast<std::size_t>(next()) << 8);
    const std::string t(reinterpret_cast<const char*>(data + i), std::min(n, size - i));
    i += t.size();
    return t;
  };

  const std::string& dir = data_dir();
  std::error_code ec;
  // Without this, a file left by the previous input would stand in for one that this input wants
  // missing.
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
    std::filesystem::remove_all(e, ec);
  }
  const std::string dict_path = dir + "/user_dict.json", settings_path = dir + "/settings.json";
  // Bits 1 and 2 create the two files; bits 4, 8 and 16 turn previous, server and base into NULL;
  // bit 32 prefers the snapshot from drv_sync_changes. So 37 (32 + 4 + 1) writes only
  // user_dict.json, passes no previous document and uses that snapshot.
  const std::uint8_t present = next();
  for (const auto& [bit, path] : {std::pair{1, dict_path}, std::pair{2, settings_path}}) {
    // Read even when the file is not written, so the presence bits do not shift the rest of the
    // input.
    const std::string text = chunk();
    if (present & bit) std::ofstream(path, std::ios::binary) << text;
  }
  const std::string previous = chunk(), server = chunk(), doc = chunk(), base = chunk();
  std::int64_t now = 0;
  // Eight bytes, highest first, cover the whole 64-bit range, negative times included. The shift
  // is done unsigned to avoid signed overflow.
  for (int b = 0; b < 8; ++b)
    now = static_cast<std::int64_t>(static_cast<std::uint64_t>(now) << 8 | next());
  const auto arg = [&](const std::string& s, int bit) {
    return present & bit ? nullptr : s.c_str();
  };

  // Taken before either call, so the comparison at the end covers both.
  const std::optional<std::string> dict_before = read(dict_path),
                                   settings_before = read(settings_path);

  char* out = drv_sync_changes(dir.c_str(), arg(previous, 4), now, arg(server, 8));
  std::optional<std::string> own_base;
  // NULL is a permitted answer; own_base then stays empty and the base from the input is used.
  if (out) {
    const auto v = object_of(out);
    if (!v || v->as_object()->size() != 2) std::abort();
    const json::J* changes = v->get("changes");
    const json::J* snapshot = v->get("base");
    if (!changes || !changes->get("v") || !snapshot || !snapshot->get("words") ||
        !snapshot->get("settings")) {
      std::abort();
    }
    const char* at = std::strstr(out, ",\"base\":");
    if (!at) std::abort();
    // Cuts the snapshot out exactly as it was written: 8 skips the characters of ,"base": and the
    // 1 drops the outer closing brace. From {"changes":{},"base":{"words":{}}} it keeps
    // {"words":{}}. The copy must be made before out is freed.
    own_base.emplace(at + 8, std::strlen(at + 8) - 1);
    drv_string_free(out);
  }

  const char* with_base = present & 32 && own_base ? own_base->c_str() : arg(base, 16);
  const std::int32_t n = drv_sync_apply(dir.c_str(), doc.c_str(), with_base);
  // DRV_STORE_TOO_LARGE lies below this limit and counts as an error here, since a chunk holds at
  // most 65535 bytes.
  if (n < DRV_STORE_NOT_WRITTEN) std::abort();
  // Checked both ways: a bad document must be refused as such, and a good one must not be.
  if ((n == DRV_STORE_BAD_INPUT) != !object_of(doc.c_str())) std::abort();

  const std::optional<std::string> dict_after = read(dict_path),
                                   settings_after = read(settings_path);
  for (const auto& [before, after] :
       {std::pair{&dict_before, &dict_after}, std::pair{&settings_before, &settings_after}}) {
    // A sound or missing file must not become malformed.
    if (object_or_missing(*before) && !object_or_missing(*after)) std::abort();
    // A file that was malformed already may stay so only if untouched: "[1]" may remain "[1]", but
    // not turn into "[2]".
    if (*before != *after && !object_or_missing(*after)) std::abort();
  }
  return 0;
}
