/*
 * Each report is rendered by the object that holds the data; only references are kept here, so
 * those objects must outlive this one.
 */
#include "engine/reports.h"

#include "dict/user_dict.h"
#include "engine/learning_store.h"
#include "engine/lexicon_set.h"
#include "engine/stats.h"
#include "engine/usage_stats.h"

namespace drovanel_core::engine {

std::string Reports::pack_info_json() const { return lexicons_.info_json(); }

std::string Reports::stats_json() const { return usage_.counts().to_json(); }

std::string Reports::user_dict_json() const { return learning_.dict().to_json(); }

}  // namespace drovanel_core::engine
