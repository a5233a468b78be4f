/*
 * Exercises the store against a real Secret Service and again in a session without one; each test
 * is skipped unless the session has the mode it names. Items are also counted through libsecret
 * directly, past the store, because a read returns one value and would not show a duplicate.
 */
#include "linux/LibsecretStore.h"

#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include "KeyringSession.h"

namespace DrovanelPlatform {
namespace {

// Items with these attributes, whatever their schema.
int itemCount(const char* service, const char* account) {
  // A table made this way has no destroy functions, so it only borrows the strings and the unref
  // leaves them alone.
  GHashTable* attrs = g_hash_table_new(g_str_hash, g_str_equal);
  g_hash_table_insert(attrs, const_cast<char*>("service"), const_cast<char*>(service));
  g_hash_table_insert(attrs, const_cast<char*>("account"), const_cast<char*>(account));
  GError* error = nullptr;
  // Without SECRET_SEARCH_ALL only the first match comes back and a duplicate would go uncounted.
  // A failed search gives a null list, which counts as 0.
  GList* items =
      secret_service_search_sync(nullptr, nullptr, attrs, SECRET_SEARCH_ALL, nullptr, &error);
  g_hash_table_unref(attrs);
  if (error) g_error_free(error);
  int n = static_cast<int>(g_list_length(items));
  g_list_free_full(items, g_object_unref);
  return n;
}

TEST(LibsecretStore, KeepsOneItemPerServiceAndAccount) {
  DROVANEL_REQUIRE_KEYRING_SESSION("keyring");
  LibsecretStore store;
  EXPECT_EQ(store.read("svc.test", "session"), std::nullopt);
  store.remove("svc.test", "session");  // nothing there: nothing happens

  ASSERT_TRUE(store.save("svc.test", "session", "first"));
  ASSERT_TRUE(store.save("svc.test", "session", "second 토큰"));
  EXPECT_EQ(itemCount("svc.test", "session"), 1);
  EXPECT_EQ(store.read("svc.test", "session"), "second 토큰");

  ASSERT_TRUE(store.save("svc.test", "other", "apart"));
  ASSERT_TRUE(store.save("svc.other", "session", "apart too"));
  store.remove("svc.test", "session");
  EXPECT_EQ(store.read("svc.test", "session"), std::nullopt);
  EXPECT_EQ(itemCount("svc.test", "session"), 0);
  EXPECT_EQ(store.read("svc.test", "other"), "apart");
  EXPECT_EQ(store.read("svc.other", "session"), "apart too");
}

TEST(LibsecretStore, WithoutASecretServiceNothingIsKept) {
  DROVANEL_REQUIRE_KEYRING_SESSION("none");
  // The paths are listed before the store exists, so a secret written to a new file under the home
  // instead would show up as a difference.
  std::vector<std::string> before = drovanel_test::filesUnderHome();
  LibsecretStore store;
  EXPECT_FALSE(store.save("svc.test", "session", "token"));
  EXPECT_EQ(store.read("svc.test", "session"), std::nullopt);
  store.remove("svc.test", "session");
  EXPECT_EQ(drovanel_test::filesUnderHome(), before);
}

}  // namespace
}  // namespace DrovanelPlatform
