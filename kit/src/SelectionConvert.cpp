#include "SelectionConvert.h"

#include "drovanel/base/json.h"
#include "drovanel/base/utf8.h"

namespace DrovanelKit::SelectionConvert {

namespace {

namespace utf8 = drovanel_core::base::utf8;

bool isBlank(std::string_view text) {
  for (std::size_t i = 0, len = 0; i < text.size(); i += len) {
    if (!utf8::is_white_space(utf8::decode(text, i, len))) return false;
  }
  return true;
}

std::optional<std::string> changed(std::string r, const std::string& text) {
  if (r.empty() || r == text) return std::nullopt;
  return r;
}

}  // namespace

std::optional<std::string> result(const std::string& text, HanEngine& engine) {
  if (isBlank(text)) return std::nullopt;
  if (auto r = changed(engine.convert(text, 0), text)) return r;
  return changed(engine.convert(text, hangulShare(text) >= 0.5 ? 2 : 1), text);
}

double hangulShare(std::string_view text) {
  std::size_t hangul = 0;
  std::size_t latin = 0;
  for (std::size_t i = 0, len = 0; i < text.size(); i += len) {
    char32_t c = utf8::decode(text, i, len);
    if ((c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x3131 && c <= 0x318E)) {
      ++hangul;
    } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      ++latin;
    }
  }
  if (hangul + latin == 0) return 0;
  return static_cast<double>(hangul) / static_cast<double>(hangul + latin);
}

}  // namespace DrovanelKit::SelectionConvert
