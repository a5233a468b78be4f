/*
 * Finds the newest lexicon pack that will load. File names become single comparable numbers, and
 * the store's candidates are tried in turn until the engine accepts one or the versions stop being
 * newer than the one it has.
 */
#include "pack_choice.h"

#include <array>
#include <limits>

#include "lexicon/lexicon.h"
#include "signed/publisher_key.h"
#include "store.h"

namespace drovanel_desktop::session {

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// Digits only: an empty part, a sign or a space gives nothing.
std::optional<std::int64_t> decimal(std::string_view s) {
  if (s.empty()) return std::nullopt;
  std::int64_t v = 0;
  for (const char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    const int d = c - '0';
    // Tested before multiplying, because signed overflow would be undefined.
    if (v > (kMax - d) / 10) return std::nullopt;
    v = v * 10 + d;
  }
  return v;
}

}  // namespace

std::optional<std::int64_t> pack_version(std::string_view path) {
  if (const auto cut = path.find_last_of("/\\"); cut != std::string_view::npos) {
    path.remove_prefix(cut + 1);
  }
  const std::string_view prefix = store::kPackPrefix, suffix = store::kPackSuffix;
  // The length test keeps the subtraction below from wrapping when prefix and suffix would overlap
  // in a short name.
  if (path.size() < 22 || !path.starts_with(prefix) || !path.ends_with(suffix)) {
    return std::nullopt;
  }
  std::string_view version =
      path.substr(prefix.size(), path.size() - prefix.size() - suffix.size());
  constexpr std::array<std::int64_t, 4> kScale = {1'000'000, 10'000, 100, 1};
  std::int64_t v = 0;
  for (std::size_t i = 0; i < kScale.size(); ++i) {
    const auto dot = version.find('.');
    // The first three parts need a dot after them and the last must have none, so 1.2.3 and
    // 1.2.3.4.5 are both refused.
    if ((i + 1 < kScale.size()) == (dot == std::string_view::npos)) return std::nullopt;
    const auto n = decimal(version.substr(0, dot));
    if (!n || *n > (kMax - v) / kScale[i]) return std::nullopt;
    v += *n * kScale[i];
    version.remove_prefix(dot == std::string_view::npos ? version.size() : dot + 1);
  }
  return v;
}

std::optional<std::string> load_newest(const std::vector<std::string>& candidates,
                                       std::int64_t loaded,
                                       const std::function<int(const std::string&)>& load) {
  for (const std::string& path : candidates) {
    const auto v = pack_version(path);
    if (!v) continue;
    // Stopping here relies on the newest-first order; in an unsorted list a newer pack further
    // down would be missed.
    if (*v <= loaded) break;
    if (load(path) > 0) return path;
  }
  return std::nullopt;
}

void load_newest_pack(drovanel_core::engine::Engine& engine, const store::Store& store,
                      const std::vector<std::string>& extra_dirs) {
  const std::vector<std::string> candidates =
      store.versioned_files(extra_dirs, store::kPackPrefix, store::kPackSuffix);
  load_newest(candidates, engine.lexicon().version(), [&engine](const std::string& path) {
    return engine.load_pack_with_key(path, drovanel_core::pack::publisher_key());
  });
}

}  // namespace drovanel_desktop::session
