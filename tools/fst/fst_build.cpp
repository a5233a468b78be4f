// fst-build: writes an FST map from lines of key<TAB>value.
//   fst-build [--sort] <input> <output>
// Keys must come in byte order unless --sort is given; values are decimal
// u64. The key is everything before the last TAB of its line.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "drovanel/base/atomic_file.h"
#include "fst_builder.h"

namespace {

using drovanel_tools::fst::Builder;
using drovanel_tools::fst::InsertStatus;

struct Entry {
  std::string_view key;
  std::uint64_t value;
};

std::optional<Entry> parse_line(std::string_view line) {
  const auto tab = line.rfind('\t');
  if (tab == std::string_view::npos) return std::nullopt;
  const std::string_view digits = line.substr(tab + 1);
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
    return std::nullopt;
  return Entry{line.substr(0, tab), value};
}

int fail(const std::string& msg) {
  std::cerr << "fst-build: " << msg << "\n";
  return 1;
}

bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  namespace atomic_file = drovanel_core::base::atomic_file;
  return atomic_file::write_path(
      path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
      atomic_file::kPublicMode);
}

const char* status_text(InsertStatus s) {
  return s == InsertStatus::Duplicate ? "duplicate key" : "key out of byte order";
}

}  // namespace

int main(int argc, char** argv) {
  bool sort = false;
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--sort")
      sort = true;
    else
      paths.emplace_back(a);
  }
  if (paths.size() != 2) {
    std::cerr << "usage: fst-build [--sort] <input> <output>\n";
    return 2;
  }
  std::ifstream in(paths[0], std::ios::binary);
  if (!in) return fail("cannot read " + paths[0]);

  Builder builder;
  std::string line;
  std::size_t line_no = 0;
  std::vector<std::pair<std::string, std::uint64_t>> entries;
  while (std::getline(in, line)) {
    ++line_no;
    const auto e = parse_line(line);
    if (!e) return fail("line " + std::to_string(line_no) + ": expected key<TAB>value");
    if (sort) {
      entries.emplace_back(e->key, e->value);
    } else if (const auto s = builder.insert(e->key, e->value); s != InsertStatus::Ok) {
      return fail("line " + std::to_string(line_no) + ": " + status_text(s));
    }
  }
  if (in.bad()) return fail("cannot read " + paths[0]);
  if (sort) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [key, value] : entries)
      if (const auto s = builder.insert(key, value); s != InsertStatus::Ok)
        return fail(std::string(status_text(s)) + ": " + key);
  }
  if (!write_file(paths[1], builder.finish())) return fail("cannot write " + paths[1]);
  return 0;
}
