/*
 * Reads the companion's settings, picks the pack folder and broadcasts the language. settings()
 * passes two gates before it parses: the age of the last look, then the file's modification time.
 * fromJSON starts from the defaults and replaces a field only when its value has the expected
 * type, so one bad value leaves the others readable.
 */
#include "Shared.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

#include "drovanel/base/data_dir.h"
#include "drovanel/base/json.h"

namespace DrovanelIME {

namespace json = drovanel_core::base::json;
namespace fs = std::filesystem;

bool Shared::Settings::automatic(std::string_view bundleID) const {
  return enabled && !policy.isDisabled(bundleID);
}

namespace {

// A missing key or a value of another type leaves out as it was, which in fromJSON is the default.
void readBool(const json::J& obj, std::string_view key, bool& out) {
  if (const json::J* v = obj.get(key)) {
    if (std::optional<bool> b = v->as_bool()) out = *b;
  }
}

// An array of strings only; one entry of another kind spoils the array.
void readSet(const json::J& obj, std::string_view key, std::set<std::string, std::less<>>& out) {
  const json::J* v = obj.get(key);
  const json::Array* items = v ? v->as_array() : nullptr;
  if (!items) return;
  // Collected aside, so a bad entry leaves out untouched; an empty array does replace it.
  std::set<std::string, std::less<>> set;
  for (const json::J& item : *items) {
    const std::string* s = item.as_string();
    if (!s) return;
    set.insert(*s);
  }
  out = std::move(set);
}

std::optional<std::int64_t> mtimeOf(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  // The 64-bit operand keeps the product of seconds and 1000000000 from being computed in a
  // narrower type.
  return std::int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
}

}  // namespace

Shared::Settings Shared::Settings::fromJSON(std::string_view text) {
  Settings s;
  const std::optional<json::J> doc = json::parse(text);
  if (!doc || !doc->is_object()) return s;
  readBool(*doc, "enabled", s.enabled);
  if (const json::J* v = doc->get("toggleKey")) {
    if (const std::string* t = v->as_string()) s.toggleKey = *t;
  }
  readBool(*doc, "fastSwitch", s.fastSwitch);
  readBool(*doc, "routeF18", s.routeF18);
  readSet(*doc, "userDisabledApps", s.policy.userDisabled);
  readSet(*doc, "userEnabledDefaultOff", s.policy.userEnabledOverrides);
  return s;
}

Shared::Shared(const DrovanelPlatform::Clock& clock, DrovanelPlatform::NotificationBus& bus,
               const DrovanelPlatform::SecureInput& secure,
               const DrovanelPlatform::BundleInfo& bundle, std::string dataDir)
    : clock_(clock),
      bus_(bus),
      secure_(secure),
      bundle_(bundle),
      dataDir_(std::move(dataDir)),
      launchBuild_(bundle.version()) {
  std::error_code ec;
  fs::create_directories(dataDir_, ec);  // a failure leaves the path in use
}

std::string Shared::defaultDataDir() {
  return drovanel_core::base::data_dir::resolve().path.string();
}

const std::string& Shared::packDir() {
  if (packDir_) return *packDir_;
  const fs::path own = fs::path(dataDir_) / "packs";
  std::error_code ec;
  // With ec a missing folder ends the loop instead of throwing, and the choice falls through to
  // the program's folder.
  for (fs::directory_iterator it(own, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().filename().string().ends_with(".dvpk")) return *(packDir_ = own.string());
  }
  if (!bundle_.resourceDir().empty()) {
    return *(packDir_ = (fs::path(bundle_.resourceDir()) / "packs").string());
  }
  return *(packDir_ = own.string());
}

const Shared::Settings& Shared::settings() {
  const double now = clock_.uptime();
  // A look at 10.0 answers the calls until just before 11.0.
  if (cachedAt_ && now - *cachedAt_ < cacheSeconds) return cached_;
  // Set before the file is looked at, so a missing file is not searched for on every call.
  cachedAt_ = now;
  const std::string path = (fs::path(dataDir_) / "settings.json").string();
  ++attributeReads_;
  const std::optional<std::int64_t> mtime = mtimeOf(path);
  // Two empty times are equal: without a file from the start, the defaults in cached_ stand
  // unparsed. A file that disappears later differs from the recorded time, and the failed open
  // below brings the defaults back.
  if (mtime == cachedMtime_) return cached_;
  cachedMtime_ = mtime;
  ++parses_;
  std::ifstream in(path, std::ios::binary);
  cached_ =
      in ? Settings::fromJSON(std::string(std::istreambuf_iterator<char>(in), {})) : Settings();
  return cached_;
}

void Shared::publishLang(std::uint8_t lang) {
  // Stored before the post, so an observer running inside it would read the new language.
  activeLanguage_ = lang;
  bus_.post(langNote, DrovanelPlatform::NotificationInfo{{"ko", lang == 1}});
}

bool Shared::replacedOnDisk() const {
  return diskBuildDiffers(launchBuild_, bundle_.versionOnDisk());
}

bool Shared::diskBuildDiffers(const std::optional<std::string>& loaded,
                              const std::optional<std::string>& onDisk) {
  return loaded && onDisk && *loaded != *onDisk;
}

}  // namespace DrovanelIME
