#pragma once
// Files over another Files (a temporary folder in tests) that fail one
// chosen step and record the steps taken.
#include <string>
#include <vector>

#include "Files.h"

namespace DrovanelPlatform {

enum class FileStep { none, createDirectories, removeTree, copyTree, exchange, moveNoReplace };

class FailingFiles final : public Files {
 public:
  explicit FailingFiles(Files& inner) : inner_(inner) {}

  void failAt(FileStep step) { fail_ = step; }
  // "copyTree", "exchange", ... in the order they were asked for.
  const std::vector<std::string>& steps() const { return steps_; }

  bool exists(const std::filesystem::path& path) override { return inner_.exists(path); }
  bool createDirectories(const std::filesystem::path& path) override;
  bool removeTree(const std::filesystem::path& path) override;
  bool copyTree(const std::filesystem::path& from, const std::filesystem::path& to) override;
  bool exchange(const std::filesystem::path& a, const std::filesystem::path& b) override;
  bool moveNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) override;
  std::optional<double> changeTime(const std::filesystem::path& path) override {
    return inner_.changeTime(path);
  }
  bool stripQuarantine(const std::filesystem::path& path) override;
  std::optional<std::string> imeVersion(const std::filesystem::path& folder) override {
    return inner_.imeVersion(folder);
  }

 private:
  bool fails(FileStep step, const char* name);

  Files& inner_;
  FileStep fail_ = FileStep::none;
  std::vector<std::string> steps_;
};

}  // namespace DrovanelPlatform
