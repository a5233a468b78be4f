#pragma once
// User dictionaries written as their file text, for tests.
#include <gtest/gtest.h>

#include "dict/user_dict.h"
#include "drovanel/base/json.h"

namespace drovanel_test {

inline constexpr const char* kEmptyDictText =
    R"({"version":1,"keep":[],"force":[],"learned":[],"undo_counts":{},"en_seen":{},)"
    R"("auto_keep":[],"auto_force":[]})";

// The dictionary that reads from text as from a file (counts included).
inline drovanel_core::dict::UserDict dict(const char* text) {
  drovanel_core::dict::UserDict d;
  auto v = drovanel_core::base::json::parse(text);
  EXPECT_TRUE(v && v->is_object()) << text;
  if (v) d.import(*v, true);
  return d;
}

}  // namespace drovanel_test
