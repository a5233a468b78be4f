// The fst-build program, run on small input files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "fst/fst.h"

namespace fs = std::filesystem;
namespace core = drovanel_core::fst;

namespace {

class FstBuildProgram : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("fst_build_test." + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs fst-build on the text; returns its exit status.
  int run(const std::string& text, const std::string& flags) {
    std::ofstream(dir_ / "in.tsv", std::ios::binary) << text;
    fs::remove(dir_ / "out.fst");
    const std::string cmd = std::string(FST_BUILD_PROGRAM) + " " + flags + " '" +
                            (dir_ / "in.tsv").string() + "' '" + (dir_ / "out.fst").string() +
                            "' 2>/dev/null";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::vector<std::uint8_t> output() {
    std::ifstream f(dir_ / "out.fst", std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
  }

  fs::path dir_;
};

TEST_F(FstBuildProgram, BuildsOrRejectsInput) {
  struct Case {
    const char* name;
    std::string text;
    const char* flags;
    int exit;
    std::vector<std::pair<std::string, std::uint64_t>> keys;
  };
  const Case cases[] = {
      {"sorted",
       "apple\t3\nbanana\t18446744073709551615\ncherry\t0\n",
       "",
       0,
       {{"apple", 3}, {"banana", 18446744073709551615u}, {"cherry", 0}}},
      {"no final newline", "a\t1\nb\t2", "", 0, {{"a", 1}, {"b", 2}}},
      {"key with a tab, empty key", "\t5\nx\ty\t6\n", "", 0, {{"", 5}, {"x\ty", 6}}},
      {"unsorted with --sort",
       "pear\t1\napple\t2\n\xED\x95\x9C\t3\n",
       "--sort",
       0,
       {{"apple", 2}, {"pear", 1}, {"\xED\x95\x9C", 3}}},
      {"empty input", "", "", 0, {}},
      {"unsorted", "pear\t1\napple\t2\n", "", 1, {}},
      {"duplicate", "a\t1\na\t2\n", "", 1, {}},
      {"duplicate with --sort", "b\t1\na\t1\nb\t2\n", "--sort", 1, {}},
      {"no value", "apple\n", "", 1, {}},
      {"value not a number", "apple\t12x\n", "", 1, {}},
      {"value too large", "apple\t18446744073709551616\n", "", 1, {}},
      {"carriage return", "apple\t1\r\n", "", 1, {}},
      {"a third path", "a\t1\n", "extra", 2, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(run(c.text, c.flags), c.exit);
    if (c.exit != 0) {
      EXPECT_FALSE(fs::exists(dir_ / "out.fst"));
      continue;
    }
    const auto bytes = output();
    const auto m = core::FstMap::open(bytes);
    ASSERT_TRUE(m.ok());
    EXPECT_TRUE(m->verify().ok());
    EXPECT_EQ(m->key_count(), c.keys.size());
    for (const auto& [k, v] : c.keys) EXPECT_EQ(m->get(k), std::optional<std::uint64_t>(v)) << k;
  }
}

}  // namespace
