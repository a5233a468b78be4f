#pragma once
// A pasteboard in memory. Every change moves the count; types can be made
// unreadable, and another app can write.
#include <set>

#include "Pasteboard.h"

namespace DrovanelPlatform {

class FakePasteboard final : public Pasteboard {
 public:
  std::vector<PasteboardItem> items;
  std::int64_t count = 1;
  std::set<std::string> unreadable;
  bool listable = true;
  // Changes made through this interface (not by otherWrites).
  int ownChanges = 0;

  // Another application takes the pasteboard.
  void otherWrites(std::vector<PasteboardItem> contents);

  std::int64_t changeCount() override { return count; }
  std::optional<std::vector<std::vector<std::string>>> itemTypes() override;
  std::optional<std::string> data(std::size_t item, const std::string& type) override;
  std::optional<std::string> string() override;
  void clear() override;
  bool write(const std::vector<PasteboardItem>& contents) override;
  bool setString(const std::string& text) override;
};

}  // namespace DrovanelPlatform
