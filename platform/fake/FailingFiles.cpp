/*
 * Passes file operations on to another Files, noting the name of each changing step and failing
 * the chosen one.
 */
#include "fake/FailingFiles.h"

namespace DrovanelPlatform {

// Records the step before deciding, so a step that fails is listed too. The choice stays in force
// until failAt() changes it; with FileStep::none no step is made to fail.
bool FailingFiles::fails(FileStep step, const char* name) {
  steps_.emplace_back(name);
  return fail_ == step;
}

bool FailingFiles::createDirectories(const std::filesystem::path& path) {
  // The && skips inner_ when the step is to fail, so the real files stay untouched.
  return !fails(FileStep::createDirectories, "createDirectories") && inner_.createDirectories(path);
}

bool FailingFiles::removeTree(const std::filesystem::path& path) {
  return !fails(FileStep::removeTree, "removeTree") && inner_.removeTree(path);
}

bool FailingFiles::copyTree(const std::filesystem::path& from, const std::filesystem::path& to) {
  return !fails(FileStep::copyTree, "copyTree") && inner_.copyTree(from, to);
}

bool FailingFiles::exchange(const std::filesystem::path& a, const std::filesystem::path& b) {
  return !fails(FileStep::exchange, "exchange") && inner_.exchange(a, b);
}

bool FailingFiles::moveNoReplace(const std::filesystem::path& from,
                                 const std::filesystem::path& to) {
  return !fails(FileStep::moveNoReplace, "moveNoReplace") && inner_.moveNoReplace(from, to);
}

bool FailingFiles::stripQuarantine(const std::filesystem::path& path) {
  // Has no FileStep value, so it is recorded but can fail only through inner_.
  steps_.emplace_back("stripQuarantine");
  return inner_.stripQuarantine(path);
}

}  // namespace DrovanelPlatform
