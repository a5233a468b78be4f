#pragma once
// The general pasteboard: items that each hold data under several types,
// and a count that moves whenever its owner changes.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace DrovanelPlatform {

// The type of plain text, UTF-8.
inline constexpr const char* pasteboardTextType = "UTF8_STRING";

// One item: type -> bytes.
using PasteboardItem = std::map<std::string, std::string>;

class Pasteboard {
 public:
  virtual ~Pasteboard() = default;
  virtual std::int64_t changeCount() = 0;
  // The types each item lists; nothing when the items can't be listed.
  virtual std::optional<std::vector<std::vector<std::string>>> itemTypes() = 0;
  // The data of one item under one type; nothing when it can't be read.
  virtual std::optional<std::string> data(std::size_t item, const std::string& type) = 0;
  // The first item's plain text.
  virtual std::optional<std::string> string() = 0;
  virtual void clear() = 0;
  // Replaces the contents; false when the pasteboard refused.
  virtual bool write(const std::vector<PasteboardItem>& items) = 0;
  // Replaces the contents with one item of plain text.
  virtual bool setString(const std::string& text) = 0;
};

}  // namespace DrovanelPlatform
