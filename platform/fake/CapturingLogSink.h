#pragma once
// A log sink for tests: keeps every line, debug lines included.
#include <string>
#include <string_view>
#include <vector>

#include "Log.h"

namespace DrovanelPlatform {

class CapturingLogSink final : public LogSink {
 public:
  explicit CapturingLogSink(bool debug = true) : debug_(debug) {}
  bool wantsDebug() const override { return debug_; }
  void write(const LogLine& line) override;

  // Every line as the stderr sink writes it, without the newline.
  const std::vector<std::string>& lines() const { return lines_; }
  // Some line holds text (in its subsystem, category or message).
  bool contains(std::string_view text) const;

 private:
  bool debug_;
  std::vector<std::string> lines_;
};

}  // namespace DrovanelPlatform
