#pragma once
// The address on which the browser returns from the sign-in: its state is
// checked and its authorization code taken out.
#include <string>
#include <string_view>

#include "SyncError.h"

namespace DrovanelKit {

namespace SyncCallback {

// The "code" of the query, or stateMismatch, cancelled, denied or
// badResponse. Values are percent-decoded; "+" stays a plus sign. The
// scheme, host and path are not looked at.
SyncResult<std::string> code(std::string_view url, std::string_view expectedState);

}  // namespace SyncCallback

}  // namespace DrovanelKit
