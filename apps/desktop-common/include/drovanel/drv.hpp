// C++ ownership for the handles and heap texts of drv.h.
#pragma once

#include <memory>
#include <string>

#include "drovanel/drv.h"

namespace drovanel::drv {

struct SessionFree {
  void operator()(DrvSession* s) const noexcept { drv_session_free(s); }
};
struct StringFree {
  void operator()(char* t) const noexcept { drv_string_free(t); }
};

// A session freed (after its final flush) when it goes out of scope.
using SessionPtr = std::unique_ptr<DrvSession, SessionFree>;
using StringPtr = std::unique_ptr<char, StringFree>;

inline SessionPtr make_session(const char* app_id, const char* data_dir = nullptr,
                               const char* pack_dir = nullptr) {
  return SessionPtr(drv_session_new(app_id, data_dir, pack_dir));
}

// The heap text as a string (empty for NULL), released.
inline std::string take(char* text) {
  StringPtr owned(text);
  return owned ? std::string(owned.get()) : std::string();
}

}  // namespace drovanel::drv
