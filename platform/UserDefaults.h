#pragma once
// A program's small store of numbers, strings and bools by key, kept in
// $XDG_CONFIG_HOME/drovanel/<program>.json (else ~/.config/drovanel).
#include <optional>
#include <string>
#include <string_view>

#include "PlainValue.h"

namespace DrovanelPlatform {

struct JsonFileRead;

class UserDefaults {
 public:
  virtual ~UserDefaults() = default;

  // Absent when missing or of another kind.
  std::optional<double> number(std::string_view key) const { return numberValue(values_, key); }
  std::optional<std::string> string(std::string_view key) const {
    return stringValue(values_, key);
  }
  std::optional<bool> boolean(std::string_view key) const { return boolValue(values_, key); }

  // The value holds at once; false when it did not reach the disk (a later
  // change writes it again). A number that is not finite is refused.
  bool setNumber(std::string_view key, double value);
  bool setString(std::string_view key, std::string value);
  bool setBool(std::string_view key, bool value);
  bool remove(std::string_view key);

 protected:
  explicit UserDefaults(PlainMap values) : values_(std::move(values)) {}
  virtual bool store(const PlainMap& values) = 0;

 private:
  bool put(std::string_view key, PlainValue value);

  PlainMap values_;
};

// The defaults of one program in a file. Reading is lenient: a missing
// file is empty, values of other kinds are dropped. A file that cannot be
// read or parsed is never overwritten: the first change sets it aside
// (name.bad-…) and writes a new one.
class FileUserDefaults final : public UserDefaults {
 public:
  FileUserDefaults(std::string dir, std::string program);

  const std::string& dir() const { return dir_; }
  const std::string& fileName() const { return fileName_; }

 private:
  FileUserDefaults(std::string dir, std::string fileName, JsonFileRead&& read);
  bool store(const PlainMap& values) override;

  std::string dir_;
  std::string fileName_;
  bool unreadable_;
};

// $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config; none
// without either.
std::optional<std::string> configHomeFromEnvironment();

// "drovanel" in configHomeFromEnvironment().
std::optional<std::string> userDefaultsDirFromEnvironment();

}  // namespace DrovanelPlatform
