/*
 * Stores each log line as formatted text, so that tests can search it.
 */
#include "fake/CapturingLogSink.h"

namespace DrovanelPlatform {

void CapturingLogSink::write(const LogLine& line) { lines_.push_back(lineText(line)); }

bool CapturingLogSink::contains(std::string_view text) const {
  for (const std::string& line : lines_) {
    // Case-sensitive, and an empty text matches any stored line.
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

}  // namespace DrovanelPlatform
