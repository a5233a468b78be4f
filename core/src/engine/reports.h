#pragma once
// The JSON texts the engine reports: the lexicon pack in use, the usage
// statistics and the user dictionary.
#include <string>

namespace drovanel_core::engine {

class LexiconSet;
class LearningStore;
class UsageStats;

class Reports {
 public:
  Reports(const LexiconSet& lexicons, const LearningStore& learning, const UsageStats& usage)
      : lexicons_(lexicons), learning_(learning), usage_(usage) {}

  std::string pack_info_json() const;
  std::string stats_json() const;
  std::string user_dict_json() const;

 private:
  const LexiconSet& lexicons_;
  const LearningStore& learning_;
  const UsageStats& usage_;
};

}  // namespace drovanel_core::engine
