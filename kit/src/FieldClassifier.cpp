#include "FieldClassifier.h"

#include <array>
#include <string>

namespace DrovanelKit::FieldClassifier {

namespace {

// The words of e-mail, login and URL fields, every optional letter spelt
// out. Letters match in either case (ASCII); UTF-8 needles can only match
// on whole characters.
constexpr std::array<std::string_view, 10> kEmailLike{"email",    "e-mail",    "이메일", "아이디",
                                                      "username", "user name", "login",  "url",
                                                      "주소",     "website"};

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool containsIgnoringCase(std::string_view text, std::string_view needle) {
  if (needle.size() > text.size()) return false;
  for (std::size_t i = 0; i + needle.size() <= text.size(); ++i) {
    std::size_t j = 0;
    while (j < needle.size() && lowerAscii(text[i + j]) == needle[j]) ++j;
    if (j == needle.size()) return true;
  }
  return false;
}

bool emailLike(std::string_view hint) {
  for (std::string_view word : kEmailLike) {
    if (containsIgnoringCase(hint, word)) return true;
  }
  return false;
}

}  // namespace

FieldContext classify(std::optional<std::string_view> role, std::optional<std::string_view> subrole,
                      std::optional<std::string_view> placeholder,
                      std::optional<std::string_view> identifier, bool secureInput) {
  FieldContext ctx;
  ctx.secure = secureInput || subrole == "AXSecureTextField";
  std::string hint;
  if (placeholder) hint = *placeholder;
  if (identifier) {
    if (placeholder) hint += ' ';
    hint += *identifier;
  }
  ctx.noAutoSwitch = !hint.empty() && emailLike(hint);
  return ctx;
}

}  // namespace DrovanelKit::FieldClassifier
