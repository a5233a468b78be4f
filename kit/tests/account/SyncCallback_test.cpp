/*
 * Checks how the address a sign-in returns to becomes either a code or a SyncError. Each row of a
 * table goes through SyncCallback::code with the expected state "S", and a second test covers an
 * empty expected state. SyncResultPrint.h lets a failed comparison show the error's case and
 * values.
 */
#include "SyncCallback.h"

#include <gtest/gtest.h>

#include "SyncResultPrint.h"

namespace DrovanelKit {
namespace {

// The rows fix the order of the checks: state first, then error, then code. With state=T an
// access_denied still gives stateMismatch, and with state=S an error wins over a code beside it.
// Of a repeated state or code the first one counts.
TEST(SyncCallback, CodeOrError) {
  const std::string S = "S";
  struct Case {
    const char* url;
    // Holds either outcome, so a row can give a plain string or a SyncError.
    SyncResult<std::string> expected;
  } cases[] = {
      {"drovanel://auth?state=S&code=C", std::string("C")},
      {"drovanel://auth?code=C", SyncError::stateMismatch()},
      {"drovanel://auth?state=S&error=access_denied", SyncError::cancelled()},
      {"drovanel://auth?state=S&error=user_cancelled_authorize", SyncError::cancelled()},
      {"drovanel://auth?state=S&error=server_error", SyncError::denied("server_error")},
      {"drovanel://auth?state=S&code=", SyncError::badResponse()},
      {"drovanel://auth?state=S&code", SyncError::badResponse()},
      {"drovanel://auth?state=S", SyncError::badResponse()},
      {"drovanel://auth?state=S&state=T&code=C", std::string("C")},
      {"drovanel://auth?state=T&error=access_denied", SyncError::stateMismatch()},
      {"drovanel://auth?state=S&code=C&code=D", std::string("C")},
      {"drovanel://auth?state=S&code=C&error=access_denied", SyncError::cancelled()},
      // The state and code as sent: percent-decoded, "+" left as it is.
      {"drovanel://auth?state=S&code=a%2Bb%3D", std::string("a+b=")},
      {"drovanel://auth?state=S&code=a+b", std::string("a+b")},
      {"drovanel://auth?state=%53&code=C", std::string("C")},
      {"drovanel://auth?%73tate=S&code=C", std::string("C")},
      {"drovanel://auth?state=S&code=%ED%95%9C", std::string("한")},
      {"drovanel://auth?state=S&code=C#state=T", std::string("C")},
      {"drovanel://auth?state=S&error=access%5Fdenied", SyncError::cancelled()},
      // Nothing to read: no query, a broken escape, a byte no address holds.
      {"drovanel://auth", SyncError::stateMismatch()},
      {"drovanel://auth#state=S&code=C", SyncError::stateMismatch()},
      {"drovanel://auth?state=S&code=%zz", SyncError::stateMismatch()},
      {"drovanel://auth?state=S&code=%4", SyncError::stateMismatch()},
      {"drovanel://auth?state=S&code=%FF", SyncError::stateMismatch()},
      {"drovanel://auth?state=S&code=C D", SyncError::stateMismatch()},
      {"", SyncError::stateMismatch()},
      // Scheme, host and path are not examined.
      {"https://elsewhere.example/x?state=S&code=C", std::string("C")},
  };
  // The address is printed on failure to tell which row broke; the remaining rows still run.
  for (const Case& c : cases) EXPECT_EQ(SyncCallback::code(c.url, S), c.expected) << c.url;
}

TEST(SyncCallback, EmptyExpectedStateNeedsAnEmptyState) {
  EXPECT_EQ(SyncCallback::code("drovanel://auth?state=&code=C", ""), std::string("C"));
  // A bare "state" without "=" is not an empty value, so it does not match even "".
  EXPECT_EQ(SyncCallback::code("drovanel://auth?state&code=C", ""), SyncError::stateMismatch());
}

}  // namespace
}  // namespace DrovanelKit
