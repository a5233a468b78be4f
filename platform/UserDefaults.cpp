/*
 * Keeps a program's settings in memory and writes the whole map out through store() on each
 * change. The file-backed kind reads its JSON file once, when constructed, and replaces it
 * atomically afterwards.
 */
#include "UserDefaults.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "JsonFile.h"

namespace DrovanelPlatform {

bool UserDefaults::put(std::string_view key, PlainValue value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), std::move(value));
  } else {
    it->second = std::move(value);
  }
  // The map has already changed, so a failed write leaves the new value in memory for the next
  // store() to write.
  return store(values_);
}

bool UserDefaults::setNumber(std::string_view key, double value) {
  // Refused before put(), so neither the map nor the file changes.
  if (!std::isfinite(value)) return false;
  return put(key, value);
}

bool UserDefaults::setString(std::string_view key, std::string value) {
  return put(key, std::move(value));
}

bool UserDefaults::setBool(std::string_view key, bool value) { return put(key, value); }

bool UserDefaults::remove(std::string_view key) {
  auto it = values_.find(key);
  // An absent key counts as removed, and nothing is written.
  if (it == values_.end()) return true;
  values_.erase(it);
  return store(values_);
}

FileUserDefaults::FileUserDefaults(std::string dir, std::string program)
    : FileUserDefaults(dir, program + ".json", readJsonFile(dir + "/" + program + ".json")) {}

FileUserDefaults::FileUserDefaults(std::string dir, std::string fileName, JsonFileRead&& read)
    : UserDefaults(std::move(read.values)),
      dir_(std::move(dir)),
      fileName_(std::move(fileName)),
      unreadable_(read.state == JsonFileState::unreadable) {}

bool FileUserDefaults::store(const PlainMap& values) {
  if (unreadable_) {
    // If setting aside fails, unreadable_ stays true: the old file is not overwritten and the next
    // change tries again.
    if (!setFileAside(dir_, fileName_)) return false;
    unreadable_ = false;
  }
  return writeFileAtomically(dir_, fileName_, jsonFileText(values));
}

std::optional<std::string> configHomeFromEnvironment() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // A relative or empty value is ignored and HOME is used instead.
  if (xdg && xdg[0] == '/') return std::string(xdg);
  const char* home = std::getenv("HOME");
  if (home && *home) return std::string(home) + "/.config";
  return std::nullopt;
}

std::optional<std::string> userDefaultsDirFromEnvironment() {
  std::optional<std::string> config = configHomeFromEnvironment();
  return config ? std::optional<std::string>(*config + "/drovanel") : std::nullopt;
}

}  // namespace DrovanelPlatform
