#include "linux/LibsecretStore.h"

#include <libsecret/secret.h>

namespace DrovanelPlatform {

namespace {

const SecretSchema* schema() {
  static const SecretSchema s = {"app.quillnest.drovanel.Secret",
                                 SECRET_SCHEMA_NONE,
                                 {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                  {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                  {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                 0,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr};
  return &s;
}

}  // namespace

std::optional<std::string> LibsecretStore::read(std::string_view service,
                                                std::string_view account) {
  std::string s(service), a(account);
  GError* error = nullptr;
  gchar* found = secret_password_lookup_sync(schema(), nullptr, &error, "service", s.c_str(),
                                             "account", a.c_str(), nullptr);
  if (error) g_error_free(error);
  if (!found) return std::nullopt;
  std::optional<std::string> out;
  if (g_utf8_validate(found, -1, nullptr)) out = std::string(found);
  secret_password_free(found);
  return out;
}

bool LibsecretStore::save(std::string_view service, std::string_view account,
                          std::string_view secret) {
  std::string s(service), a(account), value(secret);
  if (value.find('\0') != std::string::npos) return false;
  remove(service, account);
  std::string label = "Drovanel " + s;
  GError* error = nullptr;
  gboolean stored = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                               value.c_str(), nullptr, &error, "service", s.c_str(),
                                               "account", a.c_str(), nullptr);
  if (error) g_error_free(error);
  return stored;
}

void LibsecretStore::remove(std::string_view service, std::string_view account) {
  std::string s(service), a(account);
  GError* error = nullptr;
  secret_password_clear_sync(schema(), nullptr, &error, "service", s.c_str(), "account", a.c_str(),
                             nullptr);
  if (error) g_error_free(error);
}

}  // namespace DrovanelPlatform
