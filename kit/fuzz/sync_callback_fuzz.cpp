// SyncCallback::code on an address from outside: the first byte gives the
// length of the expected state, the bytes after it the state, the rest the
// address. Every result is a non-empty code or one of the callback's errors.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "SyncCallback.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using DrovanelKit::SyncError;
  if (size == 0) return 0;
  std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  std::size_t stateLength = std::min<std::size_t>(data[0], input.size());
  std::string_view state = input.substr(0, stateLength);
  std::string_view url = input.substr(stateLength);

  DrovanelKit::SyncResult<std::string> result = DrovanelKit::SyncCallback::code(url, state);
  if (result.ok()) {
    if (result.value().empty()) std::abort();
    return 0;
  }
  switch (result.error().kind()) {
    case SyncError::Kind::stateMismatch:
    case SyncError::Kind::cancelled:
    case SyncError::Kind::badResponse:
      if (!result.error().text().empty()) std::abort();
      return 0;
    case SyncError::Kind::denied: return 0;
    default: std::abort();
  }
}
