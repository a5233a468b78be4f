#pragma once
// Tests of a real Secret Service run only inside keyring-session.sh, which
// names its mode ("keyring" or "none") in DROVANEL_KEYRING_SESSION.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace drovanel_test {

inline bool inKeyringSession(const char* mode) {
  const char* m = std::getenv("DROVANEL_KEYRING_SESSION");
  return m && std::string(m) == mode;
}

#define DROVANEL_REQUIRE_KEYRING_SESSION(mode) \
  if (!drovanel_test::inKeyringSession(mode))  \
  GTEST_SKIP() << "runs only inside keyring-session.sh " << (mode)

// Every file under the temporary home of the session.
inline std::vector<std::string> filesUnderHome() {
  std::vector<std::string> out;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(std::getenv("HOME"), ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    out.push_back(it->path().string());
  return out;
}

}  // namespace drovanel_test
