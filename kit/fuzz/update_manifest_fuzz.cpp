// Reads arbitrary bytes as an update manifest. Every entry's name check
// must only pass plain file names of the right form, and the version
// helpers must take whatever the entries hold.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "EngineUpdates.h"

using DrovanelKit::EngineUpdates;

namespace {

void checkName(const std::string& url, std::string_view prefix, std::string_view ext) {
  if (!EngineUpdates::acceptedName(url, prefix, ext)) return;
  const bool plain = std::all_of(url.begin(), url.end(), [](unsigned char c) {
    return c > 0x20 && c < 0x7f && c != '/' && c != '\\' && c != '%';
  });
  if (!plain || !url.starts_with(prefix) || !url.ends_with(ext) || url == "." || url == "..")
    std::abort();
}

void checkEntry(const EngineUpdates::Manifest::Entry& e) {
  checkName(e.url, "drovanel-rules-", ".dvrp");
  checkName(e.url, "drovanel-lexicon-", ".dvpk");
  const std::string v = EngineUpdates::version(e.url, "drovanel-lexicon-", ".dvpk");
  if (v.size() > e.url.size()) std::abort();
  // A version is never newer than itself.
  if (EngineUpdates::newer(e.version, e.version)) std::abort();
  EngineUpdates::newer(e.version, v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto manifest = EngineUpdates::Manifest::decode(text);
  if (!manifest) return 0;
  if (manifest->rules) checkEntry(*manifest->rules);
  for (const auto& e : manifest->packs) checkEntry(e);
  if (manifest->latest) EngineUpdates::newer(*manifest->latest, std::nullopt);
  return 0;
}
