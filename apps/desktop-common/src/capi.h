#pragma once
// The drv_ functions' conversions between the session and C.
#include <optional>
#include <string>
#include <string_view>

#include "drovanel/drv.h"
#include "session.h"
#include "store.h"

namespace drovanel_desktop::capi {

// The step's result as the C record; text points into the session's buffer.
DrvOut to_c(const session::Result& r);

// A heap copy without NULs, for the caller to release with drv_string_free.
char* out_string(std::string_view text);

// The text when it is present and UTF-8.
std::optional<std::string_view> text_of(const char* s);
// The text when it is present, UTF-8 and not empty.
std::optional<std::string> nonempty(const char* s);

// The store of a C call: dir when it is a usable name (made when missing),
// else the data directory of the environment.
store::Store store_at(const char* dir);

}  // namespace drovanel_desktop::capi
