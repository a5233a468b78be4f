#pragma once
// Keeps the engine's rules file and lexicon pack current: at most every six
// hours a manifest from the update server, then the newer files, checked
// for size and digest, written into the packs folder atomically and kept
// only when the caller's validation (the engine, which checks the
// signature) accepts them. Main thread only; the check itself runs on a
// thread of its own.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Clock.h"
#include "Http.h"
#include "TaskQueue.h"
#include "UserDefaults.h"

namespace DrovanelKit {

class EngineUpdates {
 public:
  struct Manifest {
    struct Entry {
      std::string version;
      std::string url;  // a file name, resolved beneath the base
      std::string sha256;
      std::optional<std::int64_t> size;
      bool operator==(const Entry&) const = default;
    };

    std::optional<std::string> latest;
    std::vector<Entry> packs;
    std::optional<Entry> rules;

    // Nothing when the text is not a JSON object, a member has another
    // type or an entry lacks a required member; null counts as absent.
    static std::optional<Manifest> decode(std::string_view body);
  };

  // The engine's verdict on an installed file: 1 or more accepts it.
  using Validate = std::function<std::int32_t(const std::filesystem::path&)>;
  // What was installed and accepted, nothing when nothing was.
  using Done = std::function<void(std::optional<std::string>)>;
  // A fresh HTTP client; every check has its own.
  using MakeHttp = std::function<std::unique_ptr<DrovanelPlatform::Http>()>;

  static constexpr std::string_view lastKey = "engineUpdateAt";
  static constexpr double every = 21600;  // seconds
  static constexpr std::chrono::milliseconds requestTimeout{20000};
  // Bodies must stay below these.
  static constexpr std::size_t manifestLimit = 1048576;
  static constexpr std::size_t rulesLimit = 1048576;
  static constexpr std::size_t packLimit = 67108864;

  // https, the update server's host (a build option), path /engine/v1/.
  static const std::string& defaultBase();

  // A base that SyncAPI::allowedBase refuses is replaced by defaultBase.
  // dir is the install folder (LexiconPacks::userDir for the companion);
  // defaults, clock and main must outlive the object.
  EngineUpdates(std::string base, std::filesystem::path dir, MakeHttp makeHttp,
                DrovanelPlatform::UserDefaults& defaults, const DrovanelPlatform::Clock& clock,
                DrovanelPlatform::TaskQueue& main);
  // Cancels a running check and waits for its thread; its done never runs.
  ~EngineUpdates();
  EngineUpdates(const EngineUpdates&) = delete;
  EngineUpdates& operator=(const EngineUpdates&) = delete;

  const std::string& base() const { return base_; }
  const std::filesystem::path& dir() const { return dir_; }
  // From the start of a check until its end is handled on the main loop.
  bool running() const { return running_; }

  // Starts a check unless one runs or, without force, the last manifest is
  // not older than every. The closures and done run on the main loop; done
  // once per started check, after running is false again.
  void checkIfDue(bool force, Validate validateRules, Validate validatePack, Done done);

  // The name of file without as many characters as prefix and ext have.
  static std::string version(const std::filesystem::path& file, std::string_view prefix,
                             std::string_view ext);
  // Dotted versions, position by position; a piece that is not an integer
  // counts as 0. Anything is newer than no version.
  static bool newer(std::string_view candidate, std::optional<std::string_view> current);
  // Whether a manifest's "url" may be fetched and installed: prefix, then
  // letters, digits, ".", "-" and "_" only, ending in ext.
  static bool acceptedName(std::string_view url, std::string_view prefix, std::string_view ext);

 private:
  struct Check;

  std::string base_;
  std::filesystem::path dir_;
  MakeHttp makeHttp_;
  DrovanelPlatform::UserDefaults& defaults_;
  const DrovanelPlatform::Clock& clock_;
  DrovanelPlatform::TaskQueue& main_;
  bool running_ = false;
  std::shared_ptr<Check> check_;
  std::thread worker_;
};

}  // namespace DrovanelKit
