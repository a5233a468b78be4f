#pragma once
// The companion's typed wrapper over the engine's C interface.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "EngineReports.h"
#include "HanEngine.h"
#include "LexiconPacks.h"
#include "drovanel/dv.h"

namespace DrovanelKit {

static_assert(KeyFlags::shift.rawValue == DV_KEY_SHIFT &&
              KeyFlags::capsLock.rawValue == DV_KEY_CAPS_LOCK &&
              KeyFlags::secureField.rawValue == DV_KEY_SECURE_FIELD &&
              KeyFlags::noAutoSwitch.rawValue == DV_KEY_NO_AUTO_SWITCH &&
              KeyFlags::autoShift.rawValue == DV_KEY_AUTO_SHIFT);

// Owns one engine handle for its whole life. Main thread only.
class DrovEngine final : public HanEngine, public PackLoader {
 public:
  using Stats = EngineStats;
  using UserDict = EngineUserDict;

  // Without a directory the engine reads and writes no files; a directory
  // is created first when missing.
  explicit DrovEngine(const std::optional<std::filesystem::path>& userDataDir = std::nullopt);
  // Flushes statistics and the user dictionary, then frees the handle.
  ~DrovEngine() override;
  DrovEngine(const DrovEngine&) = delete;
  DrovEngine& operator=(const DrovEngine&) = delete;

  static std::string version();

  bool isKorean() const override;
  void setIsKorean(bool korean) override;
  EngineEdit key(std::uint32_t codepoint, KeyFlags flags) override;
  EngineEdit toggle(bool isDouble) override;
  EngineEdit settle();
  void reset() override;
  void flush() override;
  void setContext(const std::string& text) override;
  std::string convert(const std::string& text, std::uint8_t mode) override;

  void keepWord(const std::string& word);
  void forceWord(const std::string& word);
  void forgetWord(const std::string& word);
  std::string userDictJSON();
  std::string statsJSON();
  std::string packInfoJSON();
  // The import's count of entries taken, or -1.
  std::int32_t importUserDict(const std::string& json);

  // The file's version when accepted, else the engine's negative code.
  std::int32_t loadPack(const std::filesystem::path& at) override;
  std::int32_t loadRules(const std::filesystem::path& at) override;

  std::optional<PackInfo> packInfo();
  std::optional<Stats> stats();
  UserDict userDict();
  static UserDict parseUserDict(std::string_view text) { return EngineUserDict::parse(text); }

 private:
  DVEngine* ptr_;
};

}  // namespace DrovanelKit
