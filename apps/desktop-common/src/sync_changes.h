#pragma once
// What a desktop front end posts to the account server: the changes since
// the last merged document, and the local snapshot the merge is judged by.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "store.h"
#include "sync.h"

namespace drovanel_desktop::sync {

// The larger of now and the old stamp's magnitude (truncated, saturated at
// the int64 range, NaN as 0) plus 1, saturated: always later than old.
std::int64_t next_stamp(std::int64_t now, double old);

// {"changes": ..., "base": ...} from the data directory's state against the
// previous merged document (absent or unparsable: null) at now; server is
// read on a first sync only. Nothing when user_dict.json or settings.json
// cannot be read (a missing settings.json reads as the defaults).
std::optional<std::string> changes(const store::Store& store,
                                   std::optional<std::string_view> previous, std::int64_t now,
                                   std::optional<std::string_view> server);

}  // namespace drovanel_desktop::sync
