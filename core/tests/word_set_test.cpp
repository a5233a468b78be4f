#include "dict/word_set.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

using drovanel_core::dict::WordSet;

namespace {

std::vector<std::string> items(const WordSet& s) { return {s.begin(), s.end()}; }

// Random words in and out of order, one at a time and in bulk, against a
// node set.
TEST(WordSet, AgreesWithANodeSet) {
  std::mt19937 rng(20261231);
  const auto word = [&] {
    std::string w(1 + rng() % 3, 'a');
    for (char& c : w) c = static_cast<char>('a' + rng() % 4);
    return w;
  };
  for (int round = 0; round < 50; ++round) {
    WordSet flat;
    std::set<std::string, std::less<>> model;
    for (int step = 0; step < 200; ++step) {
      const unsigned op = rng() % 5;
      const std::string w = word();
      if (op == 0) {
        const auto [it, added] = flat.insert(w);
        EXPECT_EQ(*it, w);
        EXPECT_EQ(added, model.insert(w).second);
      } else if (op == 1) {
        EXPECT_EQ(flat.erase(w), model.erase(w));
      } else if (op == 2) {
        std::vector<std::string> many;
        for (unsigned i = rng() % 6; i > 0; --i) many.push_back(word());
        model.insert(many.begin(), many.end());
        flat.insert_all(many);
      } else if (op == 3) {
        WordSet gone{word(), word()};
        for (const auto& g : gone) model.erase(g);
        flat.erase_all(gone);
      } else {
        EXPECT_EQ(flat.contains(w), model.contains(w));
        EXPECT_EQ(flat.find(w) != flat.end(), model.contains(w));
      }
      ASSERT_EQ(items(flat), std::vector<std::string>(model.begin(), model.end()))
          << "round " << round << " step " << step;
    }
  }
}

TEST(WordSet, BuiltFromAnyOrder) {
  EXPECT_EQ(items(WordSet{"b", "a", "b", "c", "a"}), (std::vector<std::string>{"a", "b", "c"}));
  const std::vector<std::string> v{"z", "", "y", "z"};
  EXPECT_EQ(items(WordSet(v.begin(), v.end())), (std::vector<std::string>{"", "y", "z"}));
  WordSet s{"a", "b", "c", "d"};
  EXPECT_EQ(erase_if(s, [](const std::string& w) { return w == "b" || w == "d"; }), 2u);
  EXPECT_EQ(s, (WordSet{"c", "a"}));
}

}  // namespace
