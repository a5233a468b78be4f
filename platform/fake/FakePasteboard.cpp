#include "fake/FakePasteboard.h"

namespace DrovanelPlatform {

void FakePasteboard::otherWrites(std::vector<PasteboardItem> contents) {
  items = std::move(contents);
  ++count;
}

std::optional<std::vector<std::vector<std::string>>> FakePasteboard::itemTypes() {
  if (!listable) return std::nullopt;
  std::vector<std::vector<std::string>> out;
  for (auto& item : items) {
    auto& types = out.emplace_back();
    for (auto& [type, bytes] : item) types.push_back(type);
  }
  return out;
}

std::optional<std::string> FakePasteboard::data(std::size_t item, const std::string& type) {
  if (item >= items.size() || unreadable.contains(type)) return std::nullopt;
  auto it = items[item].find(type);
  if (it == items[item].end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> FakePasteboard::string() { return data(0, pasteboardTextType); }

void FakePasteboard::clear() {
  items.clear();
  ++count;
  ++ownChanges;
}

bool FakePasteboard::write(const std::vector<PasteboardItem>& contents) {
  items = contents;
  ++count;
  ++ownChanges;
  return true;
}

bool FakePasteboard::setString(const std::string& text) {
  return write({{{pasteboardTextType, text}}});
}

}  // namespace DrovanelPlatform
