#pragma once
// What every controller of the process shares: the paths handed to new
// sessions, the companion's settings behind a one-second cache, the last
// published language and its broadcast, the secure-field test and the
// build the process was started from. One per process, main thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "AppPolicy.h"
#include "BundleInfo.h"
#include "Clock.h"
#include "NotificationBus.h"
#include "SecureInput.h"

namespace DrovanelIME {

class Shared {
 public:
  static constexpr std::string_view sourceID = "app.quillnest.inputmethod.drovanel";
  static constexpr std::string_view langNote = "app.quillnest.drovanel.ime-lang";
  static constexpr std::string_view settingsChangedNote = "app.quillnest.drovanel.settings-changed";
  // How long settings() trusts its cache without looking at the file.
  static constexpr double cacheSeconds = 1.0;

  // The input method's reading of the companion's settings.json.
  struct Settings {
    bool enabled = true;
    std::string toggleKey = "capsLock";
    bool fastSwitch = false;
    bool routeF18 = false;
    DrovanelKit::AppPolicy policy;

    // Automatic switching is on in this application.
    bool automatic(std::string_view bundleID) const;
    // The keys of a JSON object text, each only in its expected form;
    // anything unreadable gives the defaults.
    static Settings fromJSON(std::string_view text);
    bool operator==(const Settings&) const = default;
  };

  // dataDir as the sessions get it (see defaultDataDir); the rest lives as
  // long as this.
  Shared(const DrovanelPlatform::Clock& clock, DrovanelPlatform::NotificationBus& bus,
         const DrovanelPlatform::SecureInput& secure, const DrovanelPlatform::BundleInfo& bundle,
         std::string dataDir);

  // The system's data directory by the desktop library's rule, created.
  static std::string defaultDataDir();

  const std::string& dataDir() const { return dataDir_; }
  // dataDir/packs when it holds a pack, else the program's own "packs"
  // folder; decided on first use.
  const std::string& packDir();

  // The current settings, valid until the next call.
  const Settings& settings();
  // The next settings() looks at the file again.
  void settingsChanged() { cachedAt_.reset(); }

  // Remembers lang and tells the companion: {"ko": lang == Korean}.
  void publishLang(std::uint8_t lang);
  std::optional<std::uint8_t> activeLanguage() const { return activeLanguage_; }

  bool isSecureField() const { return secure_.enabled(); }

  // The build at launch, and whether the installed one differs now.
  const std::optional<std::string>& launchBuild() const { return launchBuild_; }
  bool replacedOnDisk() const;
  // False without a loaded build or a build on disk.
  static bool diskBuildDiffers(const std::optional<std::string>& loaded,
                               const std::optional<std::string>& onDisk);

  // Probes: how often the file's time was read and its text parsed.
  int attributeReads() const { return attributeReads_; }
  int parses() const { return parses_; }

 private:
  const DrovanelPlatform::Clock& clock_;
  DrovanelPlatform::NotificationBus& bus_;
  const DrovanelPlatform::SecureInput& secure_;
  const DrovanelPlatform::BundleInfo& bundle_;
  std::string dataDir_;
  std::optional<std::string> packDir_;
  std::optional<std::uint8_t> activeLanguage_;
  Settings cached_;
  std::optional<double> cachedAt_;
  std::optional<std::int64_t> cachedMtime_;  // ns
  std::optional<std::string> launchBuild_;
  int attributeReads_ = 0;
  int parses_ = 0;
};

}  // namespace DrovanelIME
