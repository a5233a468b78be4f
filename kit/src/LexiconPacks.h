#pragma once
// Finds signed lexicon packs and rules files by their names, newest first,
// and loads the newest ones the engine accepts.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace DrovanelKit {

// What loads pack and rules files: the engine, or a stand-in.
class PackLoader {
 public:
  virtual ~PackLoader() = default;
  // The file's version when accepted, else a negative code.
  virtual std::int32_t loadPack(const std::filesystem::path& at) = 0;
  virtual std::int32_t loadRules(const std::filesystem::path& at) = 0;
};

namespace LexiconPacks {

inline constexpr std::string_view prefix = "drovanel-lexicon-";
inline constexpr std::string_view suffix = ".dvpk";
inline constexpr std::string_view rulesPrefix = "drovanel-rules-";
inline constexpr std::string_view rulesSuffix = ".dvrp";

using Version = std::vector<std::int64_t>;

// The code recorded for a pack whose name disagrees with its signed version
// (the engine's code for a version that disagrees with the header).
inline constexpr std::int32_t versionMismatch = -5;

struct LoadResult {
  std::optional<std::filesystem::path> loaded;   // the pack the engine accepted
  std::optional<std::int32_t> version;           // the engine's result for it
  std::map<std::string, std::int32_t> rejected;  // file name to the engine's code

  bool operator==(const LoadResult&) const = default;
};

// The "packs" folder of the data directory; the install folder of
// downloaded packs and rules. Not created here.
std::filesystem::path userDir();
// The "packs" folder of the installed share folder; nothing when that
// folder is missing.
std::optional<std::filesystem::path> bundledDir();

// The dotted version of a pack file name; nothing for other names.
std::optional<Version> versionParts(std::string_view name);
// The dotted pieces of a version text, empty pieces dropped; a piece that
// is not a decimal integer (optional sign, 64 bits) counts as 0.
Version lenientVersion(std::string_view dotted);
// Position by position, a missing part counting as 0 (1.2 and 1.2.0 are equal).
bool newer(const Version& a, const Version& b);
// The version number a pack signs for a name's version Y.M.D.N
// (Y * 1,000,000 + M * 10,000 + D * 100 + N); nothing for other versions.
std::optional<std::int32_t> signedNumber(const Version& v);
// Every pack file of the folders, newest first; among equal versions the
// earlier folder first.
std::vector<std::filesystem::path> candidates(const std::vector<std::filesystem::path>& dirs);
// The newest rules file; among equal versions the first found.
std::optional<std::filesystem::path> newestRules(const std::vector<std::filesystem::path>& dirs);
// Loads the newest rules file, then packs newest first until one is
// accepted. A pack is accepted only when its signed version is the one its
// name gives, so an older pack renamed to a newer version never wins: one
// whose header disagrees is not even loaded. Without dirs: userDir(), then
// bundledDir().
LoadResult loadNewest(PackLoader& engine,
                      const std::optional<std::vector<std::filesystem::path>>& dirs = std::nullopt);

}  // namespace LexiconPacks

}  // namespace DrovanelKit
