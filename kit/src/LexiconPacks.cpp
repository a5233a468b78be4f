#include "LexiconPacks.h"

#include <algorithm>
#include <charconv>
#include <compare>
#include <system_error>

#include "drovanel/base/atomic_file.h"
#include "drovanel/base/bytes.h"
#include "drovanel/base/data_dir.h"

namespace DrovanelKit::LexiconPacks {

namespace fs = std::filesystem;
namespace atomic_file = drovanel_core::base::atomic_file;

namespace {

std::optional<std::int64_t> decimal(std::string_view piece) {
  if (piece.starts_with('+')) {
    piece.remove_prefix(1);
    if (piece.empty() || piece.front() < '0' || piece.front() > '9') return std::nullopt;
  }
  std::int64_t v = 0;
  auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), v);
  if (ec != std::errc() || end != piece.data() + piece.size()) return std::nullopt;
  return v;
}

// The middle of name between the two fixed parts, or nothing.
std::optional<std::string_view> middle(std::string_view name, std::string_view pre,
                                       std::string_view suf) {
  if (!name.starts_with(pre) || !name.ends_with(suf)) return std::nullopt;
  if (name.size() < pre.size() + suf.size()) return std::string_view();
  return name.substr(pre.size(), name.size() - pre.size() - suf.size());
}

// Calls f on every non-empty dot-separated piece.
template <typename F>
void forEachPiece(std::string_view s, F f) {
  while (!s.empty()) {
    std::size_t dot = s.find('.');
    std::string_view piece = s.substr(0, dot);
    if (!piece.empty()) f(piece);
    if (dot == std::string_view::npos) break;
    s.remove_prefix(dot + 1);
  }
}

std::strong_ordering compare(const Version& a, const Version& b) {
  for (std::size_t i = 0, n = std::max(a.size(), b.size()); i < n; ++i) {
    std::int64_t x = i < a.size() ? a[i] : 0;
    std::int64_t y = i < b.size() ? b[i] : 0;
    if (x != y) return x <=> y;
  }
  return std::strong_ordering::equal;
}

// The version in a pack file's header, not yet checked against its
// signature; nothing when the file holds no pack header.
std::optional<std::int32_t> headerVersion(const fs::path& file) {
  std::string head;
  if (atomic_file::read_head(file.string(), 16, head) != atomic_file::Read::Ok ||
      head.size() < 16 || !head.starts_with("DVPK")) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(
      drovanel_core::base::bytes::le32(reinterpret_cast<const std::uint8_t*>(head.data()) + 12));
}

// The entry names of a folder in name order; none when it cannot be listed.
std::vector<std::string> listing(const fs::path& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

fs::path userDir() { return drovanel_core::base::data_dir::resolve().path / "packs"; }

std::optional<fs::path> bundledDir() {
  fs::path share(DROVANEL_SHARE_DIR);
  std::error_code ec;
  if (!fs::is_directory(share, ec)) return std::nullopt;
  return share / "packs";
}

std::optional<Version> versionParts(std::string_view name) {
  std::optional<std::string_view> mid = middle(name, prefix, suffix);
  if (!mid) return std::nullopt;
  Version v;
  bool ok = true;
  forEachPiece(*mid, [&](std::string_view piece) {
    std::optional<std::int64_t> n = decimal(piece);
    if (!n)
      ok = false;
    else
      v.push_back(*n);
  });
  if (!ok || v.empty()) return std::nullopt;
  return v;
}

Version lenientVersion(std::string_view dotted) {
  Version v;
  forEachPiece(dotted, [&](std::string_view piece) { v.push_back(decimal(piece).value_or(0)); });
  return v;
}

bool newer(const Version& a, const Version& b) { return compare(a, b) > 0; }

std::optional<std::int32_t> signedNumber(const Version& v) {
  if (v.size() != 4) return std::nullopt;
  const auto in = [](std::int64_t x, std::int64_t lo, std::int64_t hi) {
    return x >= lo && x <= hi;
  };
  if (!in(v[0], 2000, 2100) || !in(v[1], 1, 12) || !in(v[2], 1, 31) || !in(v[3], 1, 99)) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(v[0] * 1'000'000 + v[1] * 10'000 + v[2] * 100 + v[3]);
}

std::vector<fs::path> candidates(const std::vector<fs::path>& dirs) {
  struct Candidate {
    Version version;
    std::size_t folder;
    std::string name;
  };
  std::vector<Candidate> found;
  for (std::size_t i = 0; i < dirs.size(); ++i) {
    for (std::string& name : listing(dirs[i])) {
      if (std::optional<Version> v = versionParts(name)) found.push_back({*v, i, std::move(name)});
    }
  }
  // Equal versions (trailing zero parts aside) keep folder order, then name
  // order, so the ordering stays strict and weak.
  std::sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
    if (auto c = compare(a.version, b.version); c != 0) return c > 0;
    if (a.folder != b.folder) return a.folder < b.folder;
    return a.name < b.name;
  });
  std::vector<fs::path> out;
  out.reserve(found.size());
  for (const Candidate& c : found) out.push_back(dirs[c.folder] / c.name);
  return out;
}

std::optional<fs::path> newestRules(const std::vector<fs::path>& dirs) {
  std::optional<fs::path> best;
  Version bestVersion;
  for (const fs::path& dir : dirs) {
    for (const std::string& name : listing(dir)) {
      std::optional<std::string_view> mid = middle(name, rulesPrefix, rulesSuffix);
      if (!mid) continue;
      Version v;
      forEachPiece(*mid, [&](std::string_view piece) {
        if (std::optional<std::int64_t> n = decimal(piece)) v.push_back(*n);
      });
      if (!best || newer(v, bestVersion)) {
        best = dir / name;
        bestVersion = std::move(v);
      }
    }
  }
  return best;
}

LoadResult loadNewest(PackLoader& engine, const std::optional<std::vector<fs::path>>& dirs) {
  std::vector<fs::path> folders;
  if (dirs) {
    folders = *dirs;
  } else {
    folders.push_back(userDir());
    if (std::optional<fs::path> bundled = bundledDir()) folders.push_back(*bundled);
  }
  LoadResult result;
  if (std::optional<fs::path> rules = newestRules(folders)) engine.loadRules(*rules);
  for (const fs::path& pack : candidates(folders)) {
    const std::optional<std::int32_t> named =
        signedNumber(versionParts(pack.filename().string()).value_or(Version{}));
    const std::optional<std::int32_t> header = headerVersion(pack);
    std::int32_t r = versionMismatch;
    if (named && (!header || *header == *named)) {
      r = engine.loadPack(pack);
      // Accepted, yet signed for another version (the file changed after
      // its header was read): refused all the same.
      if (r > 0 && r != *named) r = versionMismatch;
    }
    if (r > 0) {
      result.loaded = pack;
      result.version = r;
      return result;
    }
    result.rejected[pack.filename().string()] = r;
  }
  return result;
}

}  // namespace DrovanelKit::LexiconPacks
