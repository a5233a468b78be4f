#include "FieldClassifier.h"

#include <gtest/gtest.h>

namespace DrovanelKit {
namespace {

using Text = std::optional<std::string_view>;

struct Case {
  Text role, subrole, placeholder, identifier;
  bool secureInput;
  bool secure, noAutoSwitch;
};

TEST(FieldClassifier, ClassifyTable) {
  const Case cases[] = {
      {{}, {}, {}, {}, false, false, false},
      // Secure fields.
      {"AXTextField", "AXSecureTextField", {}, {}, false, true, false},
      {"AXTextField", "AXSearchField", {}, {}, true, true, false},
      {{}, {}, {}, {}, true, true, false},
      {"AXTextField", "axsecuretextfield", {}, {}, false, false, false},
      {"AXSecureTextField", {}, {}, {}, false, false, false},
      {{}, "AXSecureTextField", "Email", {}, false, true, true},
      // E-mail, login and URL fields, any letter case.
      {{}, {}, "Email", {}, false, false, true},
      {{}, {}, "E-mail", {}, false, false, true},
      {{}, {}, "Your E-MAIL address", {}, false, false, true},
      {{}, {}, {}, "loginField", false, false, true},
      {{}, {}, {}, "homeURL", false, false, true},
      {{}, {}, "User Name", {}, false, false, true},
      {{}, {}, "USERNAME", {}, false, false, true},
      {{}, {}, "Website", {}, false, false, true},
      {{}, {}, "이메일을 입력하세요", {}, false, false, true},
      {{}, {}, "배송 주소", {}, false, false, true},
      {{}, {}, "아이디", {}, false, false, true},
      {{}, {}, "Search", {}, false, false, false},
      {{}, {}, "e--mail", {}, false, false, false},
      {{}, {}, "user  name", {}, false, false, false},
      {{}, {}, "", "", false, false, false},
      // The hint is placeholder and identifier joined by one space.
      {{}, {}, "user", "name", false, false, true},
      {{}, {}, "ur", "l", false, false, false},
      {{}, {}, {}, "u", false, false, false},
      {"url", {}, {}, {}, false, false, false},
  };
  for (const Case& c : cases) {
    FieldContext got =
        FieldClassifier::classify(c.role, c.subrole, c.placeholder, c.identifier, c.secureInput);
    FieldContext want{c.secure, c.noAutoSwitch, false};
    EXPECT_EQ(got, want) << c.subrole.value_or("-") << " / " << c.placeholder.value_or("-") << " / "
                         << c.identifier.value_or("-");
  }
}

}  // namespace
}  // namespace DrovanelKit
