#pragma once
// The sample sentences of data/dev-sample.txt and per-key time reports, for
// the benchmarks.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "drovanel/base/utf8.h"
#include "hangul/hangul.h"

namespace drovanel_bench {

inline std::filesystem::path sample_path() {
  if (const char* root = std::getenv("DROVANEL_SOURCE_DIR"); root && *root)
    return std::filesystem::path(root) / "data/dev-sample.txt";
  return std::filesystem::path(__FILE__).parent_path().parent_path() / "data/dev-sample.txt";
}

// The sentences as written, without their kind.
inline std::vector<std::string> sample_sentences() {
  std::ifstream in(sample_path());
  std::vector<std::string> out;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t tab = line.find('\t');
    out.push_back(tab == std::string::npos ? line : line.substr(tab + 1));
  }
  return out;
}

// The keys of every sentence as typed on the 2-set layout: Korean words
// through their keys, English as it stands, a line feed after each line.
inline std::vector<std::uint32_t> sample_keys() {
  std::vector<std::uint32_t> keys;
  for (const std::string& sentence : sample_sentences()) {
    std::istringstream words(sentence);
    std::string word;
    bool first = true;
    while (words >> word) {
      if (!first) keys.push_back(' ');
      first = false;
      const std::string typed = drovanel_core::hangul::hangul_to_keys(word);
      for (std::size_t i = 0; i < typed.size();) {
        std::size_t len;
        keys.push_back(drovanel_core::base::utf8::decode(typed, i, len));
        i += len;
      }
    }
    keys.push_back('\n');
  }
  return keys;
}

// Reports per-key times (ns) as the median, 99th percentile and maximum.
inline void report_key_times(benchmark::State& state, std::vector<double>& ns) {
  if (ns.empty()) return;
  std::sort(ns.begin(), ns.end());
  const auto at = [&](double q) {
    return ns[static_cast<std::size_t>(q * static_cast<double>(ns.size() - 1))];
  };
  state.counters["median_us"] = at(0.5) / 1000.0;
  state.counters["p99_us"] = at(0.99) / 1000.0;
  state.counters["max_us"] = ns.back() / 1000.0;
  state.SetItemsProcessed(static_cast<std::int64_t>(ns.size()));
}

}  // namespace drovanel_bench
