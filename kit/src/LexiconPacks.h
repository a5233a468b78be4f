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
// Position by position, a missing part counting as 0 (1.2 and 1.2.0 are equal).
bool newer(const Version& a, const Version& b);
// Every pack file of the folders, newest first; among equal versions the
// earlier folder first.
std::vector<std::filesystem::path> candidates(const std::vector<std::filesystem::path>& dirs);
// The newest rules file; among equal versions the first found.
std::optional<std::filesystem::path> newestRules(const std::vector<std::filesystem::path>& dirs);
// Loads the newest rules file, then packs newest first until one is
// accepted. Without dirs: userDir(), then bundledDir().
LoadResult loadNewest(PackLoader& engine,
                      const std::optional<std::vector<std::filesystem::path>>& dirs = std::nullopt);

}  // namespace LexiconPacks

}  // namespace DrovanelKit
