/*
 * Pins the text a user sees for the SyncError cases and how two errors compare.
 */
#include "SyncError.h"

#include <gtest/gtest.h>

namespace DrovanelKit {
namespace {

TEST(SyncError, MessagesShownToTheUser) {
  struct Case {
    SyncError error;
    // nullopt means there is nothing to show, as after a cancelled sign-in.
    std::optional<std::string_view> message;
  } cases[] = {
      {SyncError::denied("server_error"), "로그인하지 못했어요"},
      {SyncError::server(500, "boom"), "지금은 맞추지 못했어요"},
      {SyncError::unauthorized(), "로그인이 끝났어요. 다시 로그인해 주세요"},
      {SyncError::notConfigured(), "로그인 준비 중이에요"},
      {SyncError::rateLimited(), "잠시 후 다시 해 주세요"},
      {SyncError::offline(), "인터넷 연결을 확인해 주세요"},
      {SyncError::cancelled(), std::nullopt},
      {SyncError::stateMismatch(), "로그인하지 못했어요"},
      {SyncError::badResponse(), "로그인하지 못했어요"},
      {SyncError::localRead(), "지금은 맞추지 못했어요"},
      {SyncError::replaced(), "다른 기기에서 로그인해서 로그아웃됐어요 · 휴대폰·태블릿은 2대까지"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.error.message(), c.message) << static_cast<int>(c.error.kind());
}

// Equality takes in the case, the status and the text, so a differing status (503, 500) or an
// empty text is enough to separate two errors. The last pair shares one user message and must
// still differ.
TEST(SyncError, EqualByCaseAndValues) {
  EXPECT_EQ(SyncError::server(503, "x"), SyncError::server(503, "x"));
  EXPECT_NE(SyncError::server(503, "x"), SyncError::server(500, "x"));
  EXPECT_NE(SyncError::server(503, "x"), SyncError::server(503, ""));
  EXPECT_NE(SyncError::denied("a"), SyncError::denied("b"));
  EXPECT_NE(SyncError::stateMismatch(), SyncError::badResponse());
}

}  // namespace
}  // namespace DrovanelKit
