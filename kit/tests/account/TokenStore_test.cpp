/*
 * Runs one set of token promises against both an in-memory store and the real keyring, then checks
 * what happens when no secret service is there. The shared check needs a store with no token for
 * the service at its start, and removes its own token at its end.
 */
#include "TokenStore.h"

#include <gtest/gtest.h>

#include "KeyringSession.h"
#include "fake/MapSecretStore.h"
#include "linux/LibsecretStore.h"

namespace DrovanelKit {
namespace {

constexpr const char* service = "app.quillnest.drovanel.test.sync";

// What the token store promises, on any secret store.
void checkKeepsOneToken(DrovanelPlatform::SecretStore& secrets) {
  TokenStore tokens(secrets, service);
  EXPECT_EQ(tokens.account(), "session");
  EXPECT_EQ(tokens.read(), std::nullopt);
  // Removing when nothing is saved must do no harm.
  tokens.remove();
  EXPECT_EQ(tokens.read(), std::nullopt);
  ASSERT_TRUE(tokens.save("first"));
  // A second save replaces the first instead of failing or adding to it.
  ASSERT_TRUE(tokens.save("second"));
  EXPECT_EQ(tokens.read(), "second");
  // Another account name under the same service does not see this token.
  EXPECT_EQ(TokenStore(secrets, service, "other").read(), std::nullopt);
  tokens.remove();
  EXPECT_EQ(tokens.read(), std::nullopt);
}

TEST(TokenStore, OnTheMap) {
  DrovanelPlatform::MapSecretStore secrets;
  checkKeepsOneToken(secrets);
  TokenStore(secrets, service).save("a");
  TokenStore(secrets, service).save("b");
  // Separate TokenStore objects with the same service and account share one item.
  EXPECT_EQ(secrets.items().size(), 1u);
}

TEST(TokenStore, OnTheMapWithoutASecretService) {
  DrovanelPlatform::MapSecretStore secrets;
  secrets.available = false;
  TokenStore tokens(secrets, service);
  EXPECT_FALSE(tokens.save("token"));
  EXPECT_EQ(tokens.read(), std::nullopt);
}

TEST(TokenStore, OnGnomeKeyring) {
  DROVANEL_REQUIRE_KEYRING_SESSION("keyring");
  DrovanelPlatform::LibsecretStore secrets;
  checkKeepsOneToken(secrets);
}

TEST(TokenStore, WithoutASecretServiceNoFileAppears) {
  DROVANEL_REQUIRE_KEYRING_SESSION("none");
  // Listed before the store is made, so a file left by its construction would show too.
  std::vector<std::string> before = drovanel_test::filesUnderHome();
  DrovanelPlatform::LibsecretStore secrets;
  TokenStore tokens(secrets, service);
  EXPECT_FALSE(tokens.save("token"));
  EXPECT_EQ(tokens.read(), std::nullopt);
  EXPECT_EQ(drovanel_test::filesUnderHome(), before);
}

}  // namespace
}  // namespace DrovanelKit
