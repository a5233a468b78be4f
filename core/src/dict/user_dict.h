#pragma once
// What the user taught the engine, and its user_dict.json text.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "decide/user_view.h"
#include "dict/word_set.h"
#include "drovanel/base/json.h"

namespace drovanel_core::dict {

using WordCounts = std::map<std::string, std::uint32_t, std::less<>>;

struct ImportLists;

class UserDict final : public decide::UserView {
 public:
  // Key strings to leave as typed / always to convert. (The view answers
  // keep() and force() take the names keep and force.)
  WordSet keep_set;
  WordSet force_set;
  // English words trusted as English.
  WordSet learned_set;
  WordCounts undo_counts;
  WordCounts en_seen;
  // The engine's own verdicts.
  WordSet auto_keep;
  WordSet auto_force;
  // From the loaded rules file; never stored.
  WordSet rules_keep;
  WordSet rules_force;

  // Adds the lists of a JSON object; counts are read only from a file.
  // Returns the number of list entries taken.
  std::int32_t import(const base::json::J& json, bool from_file);
  // The same from the text of a JSON object, read over in place; -1 when
  // the text is no JSON object.
  std::int32_t import_text(std::string_view text, bool from_file);

  // One line, no spaces: the user_dict.json text.
  std::string to_json() const;

  UserDict clone() const { return *this; }

  bool keep(std::string_view keys) const override;
  bool force(std::string_view keys) const override;
  bool learned(std::string_view word) const override;
  bool is_empty() const override;

 private:
  std::int32_t take(ImportLists&& lists, bool from_file);
};

}  // namespace drovanel_core::dict
