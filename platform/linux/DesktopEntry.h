#pragma once
// Desktop entry files (.desktop): the keys of their "Desktop Entry" group,
// the localised form of a key, and the quoting of an Exec argument.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace DrovanelPlatform::DesktopEntry {

// The largest desktop file read; a larger one is passed over.
inline constexpr std::size_t maxFileSize = 1u << 20;

class Entry {
 public:
  // The value of key exactly as written (with its "[locale]" if any);
  // none when absent.
  std::optional<std::string> value(std::string_view key) const;
  // key in the language of locale ("ko_KR.UTF-8@mod": ko_KR@mod, ko_KR,
  // ko@mod, ko), else key itself.
  std::optional<std::string> localized(std::string_view key, std::string_view locale) const;
  // A boolean key that reads "true".
  bool isTrue(std::string_view key) const { return value(key) == "true"; }

  void set(std::string key, std::string value) { keys_.emplace(std::move(key), std::move(value)); }

 private:
  std::map<std::string, std::string, std::less<>> keys_;
};

// The "Desktop Entry" group of text, its values unescaped (\s \n \t \r \\);
// the first of repeated keys holds. Lines that are neither comments, group
// headers nor key=value, and values that are not UTF-8, are passed over.
// None when the text has no such group.
std::optional<Entry> parse(std::string_view text);

// arg as one argument of an Exec value: quoted, with the quoting and
// string escapes and "%" doubled. None for an argument holding a control
// character, which no Exec value can carry.
std::optional<std::string> execArgument(std::string_view arg);

}  // namespace DrovanelPlatform::DesktopEntry
