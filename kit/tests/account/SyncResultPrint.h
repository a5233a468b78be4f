#pragma once
// Test failures show a SyncError by its case and values.
#include <ostream>

#include "SyncError.h"

namespace DrovanelKit {

inline void PrintTo(const SyncError& e, std::ostream* os) {
  *os << "SyncError(" << static_cast<int>(e.kind()) << ", " << e.status() << ", \"" << e.text()
      << "\")";
}

template <class T>
void PrintTo(const SyncResult<T>& r, std::ostream* os) {
  if (r.ok()) {
    *os << "ok(" << testing::PrintToString(r.value()) << ")";
  } else {
    PrintTo(r.error(), os);
  }
}

inline std::ostream& operator<<(std::ostream& os, std::monostate) { return os << "done"; }

}  // namespace DrovanelKit
