// The user dictionary's file at size: a keep on a dictionary of 100,000
// words (goal: under 50 ms), the peak memory of reading a 10 MB dictionary
// (goal: at most 4 times the file), and the cost of one more key in a single
// long word (goal: flat in the word's length).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "dict/dict_store.h"
#include "drovanel/testing/temp_dir.h"
#include "engine/engine.h"
#include "engine/learning_store.h"

namespace e = drovanel_core::engine;
namespace fs = std::filesystem;

namespace {

// A user_dict.json of keep words "w0", "w1", ... of about bytes bytes or of
// words words, whichever comes first.
void write_dict(const std::string& dir, std::size_t words, std::size_t bytes) {
  std::string text = R"({"version":1,"keep":[)";
  for (std::size_t i = 0; i < words && text.size() < bytes; ++i) {
    if (i) text += ',';
    text += "\"w" + std::to_string(i) + "abcdefgh\"";
  }
  text += "]}";
  std::ofstream(dir + "/user_dict.json") << text;
}

void BM_KeepOnA100kWordDictionary(benchmark::State& state) {
  drovanel_testing::TempDir dir;
  write_dict(dir.path(), 100'000, SIZE_MAX);
  e::LearningStore store(dir.path());
  int n = 0;
  for (auto _ : state) store.keep_word("zq" + std::to_string(n++ % 64));
  state.counters["words"] = static_cast<double>(store.dict().keep_set.size());
}
BENCHMARK(BM_KeepOnA100kWordDictionary)->Unit(benchmark::kMillisecond);

long max_rss_kib() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// Peak resident memory above what the process had before, over the file's
// size; meaningful on the first run in a fresh process (--benchmark_filter).
void BM_ReadA10MBDictionary(benchmark::State& state) {
  drovanel_testing::TempDir dir;
  write_dict(dir.path(), SIZE_MAX, 10u << 20);
  const auto size = static_cast<double>(fs::file_size(dir.path() + "/user_dict.json"));
  const long before = max_rss_kib();
  for (auto _ : state) {
    drovanel_core::dict::DictStore store(dir.path());
    drovanel_core::dict::UserDict user;
    store.load(user);
    benchmark::DoNotOptimize(user.keep_set.size());
  }
  state.counters["peak_over_size"] = static_cast<double>(max_rss_kib() - before) * 1024.0 / size;
}
BENCHMARK(BM_ReadA10MBDictionary)->Unit(benchmark::kMillisecond)->Iterations(1);

// One more letter at the end of a word already range(0) letters long.
void BM_KeyInALongWord(benchmark::State& state) {
  auto eng = e::Engine::create(std::nullopt);
  const auto length = static_cast<std::size_t>(state.range(0));
  for (std::size_t i = 0; i < length; ++i) eng->key_ref('a' + static_cast<char>(i % 26), 0);
  std::size_t i = length;
  for (auto _ : state) eng->key_ref('a' + static_cast<char>(i++ % 26), 0);
}
BENCHMARK(BM_KeyInALongWord)->Arg(16)->Arg(256)->Arg(4096)->Iterations(200);

}  // namespace
