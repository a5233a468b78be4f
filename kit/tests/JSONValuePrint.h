#pragma once
// Test failures show a JSONValue as its JSON text.
#include <ostream>

#include "JSONValue.h"

namespace DrovanelKit {

inline void PrintTo(const JSONValue& v, std::ostream* os) { *os << v.data(); }

}  // namespace DrovanelKit
