#pragma once
// Three-way merge of user dictionaries: base (as this writer last saw the
// file), mine (in memory) and theirs (the file now).
#include "dict/user_dict.h"

namespace drovanel_core::dict {

// Theirs, plus what mine added since base, less what mine removed.
WordSet merge_set(const WordSet& base, const WordSet& mine, const WordSet& theirs);

// Theirs, plus mine's growth since base, less the keys mine dropped.
WordCounts merge_map(const WordCounts& base, const WordCounts& mine, const WordCounts& theirs);

UserDict merge_dict(const UserDict& base, const UserDict& mine, const UserDict& theirs);
// merge_dict(base, mine, base), for a file that still holds base, without
// a copy of theirs.
UserDict merge_onto_base(const UserDict& base, const UserDict& mine);

// The stored collections are equal (the rules sets are not compared).
bool dict_eq(const UserDict& a, const UserDict& b);

}  // namespace drovanel_core::dict
