#include "SyncError.h"

namespace DrovanelKit {

std::optional<std::string_view> SyncError::message() const {
  switch (kind_) {
    case Kind::denied:
    case Kind::stateMismatch:
    case Kind::badResponse: return "로그인하지 못했어요";
    case Kind::server:
    case Kind::localRead: return "지금은 맞추지 못했어요";
    case Kind::unauthorized: return "로그인이 끝났어요. 다시 로그인해 주세요";
    case Kind::notConfigured: return "로그인 준비 중이에요";
    case Kind::rateLimited: return "잠시 후 다시 해 주세요";
    case Kind::offline: return "인터넷 연결을 확인해 주세요";
    case Kind::cancelled: return std::nullopt;
    case Kind::replaced: return "다른 기기에서 로그인해서 로그아웃됐어요 · 휴대폰·태블릿은 2대까지";
  }
  return std::nullopt;
}

}  // namespace DrovanelKit
