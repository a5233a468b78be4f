/*
 * Checks that typing a letter allocates no memory once the engine has seen the same words before.
 * The whole word list is typed twice into one engine, and the allocations of the second pass must
 * come to zero.
 */
#include <gtest/gtest.h>

#include <string>

#include "drovanel/testing/alloc_counter.h"
#include "engine/engine.h"

namespace e = drovanel_core::engine;

namespace {

// 200 letter keys of Korean and English words (the spaces come on top).
constexpr std::string_view kWords[] = {
    "dkssudgktpdy", "gksrmf",    "hello",  "world",        "dhsmf",        "meeting", "auc",
    "tldp",         "tlwkrgody", "review", "qnxkremfuduy", "deploy",       "dlgndp",  "todrls",
    "rjt",          "rkxdkdy",   "slack",  "dp",           "link",         "rhdbgo",  "wntpdy",
    "Notion",       "wjdfl",     "gotj",   "ehldjdy",      "API",          "antj",    "djqepdlxm",
    "gotmqslek",    "test",      "zhem",   "whatek",       "rkatkgkqslek", "ok",
};

TEST(EngineAlloc, LettersAllocateNothingAfterWarmUp) {
  std::size_t letters = 0;
  for (const auto w : kWords) letters += w.size();
  ASSERT_EQ(letters, 200u);

  auto eng = e::Engine::create(std::nullopt);
  auto type = [&] {
    std::size_t allocations = 0;
    for (const auto w : kWords) {
      for (const char k : w) {
        // A new counter for each letter is read right after key_ref, which leaves the space that
        // ends the word outside the count.
        drovanel_testing::AllocCounter counter;
        eng->key_ref(static_cast<unsigned char>(k), k >= 'A' && k <= 'Z' ? e::kKeyShift : 0);
        allocations += counter.count();
      }
      eng->key_ref(' ', 0);  // a commit may allocate
    }
    return allocations;
  };
  // This pass lets buffers grow to the size the words need; its count is dropped.
  type();  // warm-up
  EXPECT_EQ(type(), 0u);
}

}  // namespace
