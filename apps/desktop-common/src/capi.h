#pragma once
// The drv_ functions' conversions between the session and C.
#include <string_view>

#include "drovanel/drv.h"
#include "session.h"

namespace drovanel_desktop::capi {

// The step's result as the C record; text points into the session's buffer.
DrvOut to_c(const session::Result& r);

// A heap copy without NULs, for the caller to release with drv_string_free.
char* out_string(std::string_view text);

}  // namespace drovanel_desktop::capi
