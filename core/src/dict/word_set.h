#pragma once
// A set of words kept sorted in one array: a word costs its string and no
// tree node, so a large dictionary takes a fraction of a node set's memory.
// One word is added or removed in linear time; many at once go through
// insert_all and erase_all.
#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace drovanel_core::dict {

class WordSet {
 public:
  using value_type = std::string;
  using const_iterator = std::vector<std::string>::const_iterator;
  using iterator = const_iterator;

  WordSet() = default;
  WordSet(std::initializer_list<std::string> words) : WordSet(words.begin(), words.end()) {}
  explicit WordSet(std::vector<std::string> words) { insert_all(std::move(words)); }
  template <std::input_iterator It>
  WordSet(It first, It last) {
    insert_all(std::vector<std::string>(first, last));
  }

  const_iterator begin() const { return words_.begin(); }
  const_iterator end() const { return words_.end(); }
  std::size_t size() const { return words_.size(); }
  bool empty() const { return words_.empty(); }
  void clear() { words_.clear(); }

  const_iterator find(std::string_view w) const {
    const auto it = lower(w);
    return it != words_.end() && *it == w ? it : words_.end();
  }
  bool contains(std::string_view w) const { return find(w) != words_.end(); }
  std::size_t count(std::string_view w) const { return contains(w) ? 1 : 0; }

  std::pair<const_iterator, bool> insert(std::string w) {
    // Words that come in order (a file, a merge) are appended.
    if (words_.empty() || words_.back() < w) {
      words_.push_back(std::move(w));
      return {std::prev(words_.end()), true};
    }
    const auto it = lower(w);
    if (*it == w) return {it, false};
    return {words_.insert(it, std::move(w)), true};
  }
  template <class... Args>
  std::pair<const_iterator, bool> emplace(Args&&... args) {
    return insert(std::string(std::forward<Args>(args)...));
  }

  std::size_t erase(std::string_view w) {
    const auto it = find(w);
    if (it == words_.end()) return 0;
    words_.erase(it);
    return 1;
  }
  const_iterator erase(const_iterator it) { return words_.erase(it); }

  // Adds every word of words, in any order, in one pass.
  void insert_all(std::vector<std::string> words) {
    if (!std::is_sorted(words.begin(), words.end())) std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    if (words_.empty()) {
      words_ = std::move(words);
      return;
    }
    std::vector<std::string> out;
    out.reserve(words_.size() + words.size());
    std::set_union(std::make_move_iterator(words_.begin()), std::make_move_iterator(words_.end()),
                   std::make_move_iterator(words.begin()), std::make_move_iterator(words.end()),
                   std::back_inserter(out));
    words_ = std::move(out);
  }
  void insert_all(WordSet other) { insert_all(std::move(other.words_)); }
  // Removes every word of other in one pass.
  void erase_all(const WordSet& other) {
    if (other.empty() || empty()) return;
    std::erase_if(words_, [&](const std::string& w) { return other.contains(w); });
  }
  template <class Pred>
  friend std::size_t erase_if(WordSet& s, Pred pred) {
    return std::erase_if(s.words_, pred);
  }

  friend bool operator==(const WordSet&, const WordSet&) = default;

 private:
  std::vector<std::string>::iterator lower(std::string_view w) {
    return std::lower_bound(words_.begin(), words_.end(), w, std::less<>());
  }
  const_iterator lower(std::string_view w) const {
    return std::lower_bound(words_.begin(), words_.end(), w, std::less<>());
  }

  std::vector<std::string> words_;
};

}  // namespace drovanel_core::dict
