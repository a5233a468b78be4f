/*
 * Checks that the five app tables share no ID, that each holds both programs and .desktop files,
 * and that no name is empty.
 */
#include "LinuxApps.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace DrovanelPlatform::LinuxApps {
namespace {

TEST(LinuxApps, TablesAreDisjointAndEachKindHasBothForms) {
  std::size_t total = 0;
  std::set<std::string> ids;
  for (const Table* t :
       {&drawingAnd3D(), &remoteAndVM(), &games(), &terminalsAndEditors(), &launchers()}) {
    bool program = false;
    bool desktopFile = false;
    for (const auto& [id, name] : *t) {
      (id.ends_with(".desktop") ? desktopFile : program) = true;
      ids.insert(id);
      EXPECT_FALSE(name.empty()) << id;
    }
    EXPECT_TRUE(program && desktopFile);
    total += t->size();
  }
  // The set drops repeats, so the counts match only when no ID occurs twice.
  EXPECT_EQ(ids.size(), total);
}

}  // namespace
}  // namespace DrovanelPlatform::LinuxApps
