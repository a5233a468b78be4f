#pragma once
// Running sox and other commands from tests.
#include <cstdio>
#include <map>
#include <string>

namespace drovanel_test {

// What a shell command writes to standard output and error.
inline std::string command_output(const std::string& cmd) {
  std::string out;
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  pclose(p);
  return out;
}

// sox's statistics of a file, by name ("Length s", "Max level", ...).
inline std::map<std::string, double> sox_stats(const std::string& sox, const std::string& path) {
  std::map<std::string, double> out;
  std::string text = command_output("'" + sox + "' '" + path + "' -n stats");
  for (std::size_t at = 0; at < text.size();) {
    std::size_t nl = text.find('\n', at);
    std::string s = text.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
    at = nl == std::string::npos ? text.size() : nl + 1;
    auto end = s.find_last_of("0123456789");
    auto start = s.find_last_of(' ', end);
    if (end == std::string::npos || start == std::string::npos) continue;
    std::string name = s.substr(0, s.find_last_not_of(' ', start) + 1);
    out[name] = std::stod(s.substr(start + 1));
  }
  return out;
}

}  // namespace drovanel_test
