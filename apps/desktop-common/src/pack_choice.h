#pragma once
// Which lexicon pack of the folders a session loads.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "store.h"

namespace drovanel_desktop::session {

// a × 1,000,000 + b × 10,000 + c × 100 + d for a file named
// drovanel-lexicon-a.b.c.d.dvpk (after its last '/' or '\\'); nothing for
// any other form or when the value does not fit in 63 bits.
std::optional<std::int64_t> pack_version(std::string_view path);

// Goes down the candidates, newest first: names without a version are
// skipped, the walk stops at the first version not above loaded, and at the
// first file that load accepts (a positive result). The file loaded.
std::optional<std::string> load_newest(const std::vector<std::string>& candidates,
                                       std::int64_t loaded,
                                       const std::function<int(const std::string&)>& load);

// Loads into the engine the newest signed pack of the store's "packs" folder
// and the extra directories that is newer than the one it has.
void load_newest_pack(drovanel_core::engine::Engine& engine, const store::Store& store,
                      const std::vector<std::string>& extra_dirs);

}  // namespace drovanel_desktop::session
