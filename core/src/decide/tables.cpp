#include "decide/tables.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <utility>

#include "hangul/hangul.h"

namespace drovanel_core::decide::tables {
namespace {

struct SuffixGroup {
  float cost;
  std::string_view words;  // space separated
};

constexpr SuffixGroup kSuffixGroups[] = {
    {2.0f, "를 는 에 로"},
    {2.2f, "이 가 을 은 도 에서"},
    {2.4f, "의 으로"},
    {2.6f, "와 과 만 한테 랑 까지 부터 에도 에는"},
    {2.8f,
     "에게 이랑 보다 처럼 예요 이에요 인데 입니다 이지만 에서부터 는요 은요 에서는 해요 "
     "했어 했어요 했는데 해서 하면 했습니다 합니다 해줘 해주세요"},
    {3.0f,
     "나 이나 이야 이고 이면 이라면 으로부터 에선 로는 에서도 로도 라고 이라고 라는 이라는 "
     "하고 해 했다 했음 하는데 할게 할게요 하세요 해봐 하자 하기 중 됐어 됐어요 돼요 됩니다 "
     "팀 님 들"},
    {3.2f,
     "께 야 으로는 으로도 와는 과는 만큼 밖에 마다 라도 이라도 할 했지 함 됨 된 되는 돼 임 인 "
     "인가요 이죠 인지 이라 씨 쪽 건 거 것 들이 들을"},
    {3.4f,
     "에게도 한테도 께서 죠 요 파일 버전 기능 링크 계정 앱 서버 페이지 화면 버튼 코드 에러 "
     "채널 회의 미팅 공유"},
    {3.6f, "이랑은 라 방"},
};

constexpr std::string_view kCounters[] = {
    "개", "장", "번",   "명", "원",   "시",   "분",   "초",   "년", "월", "일",
    "주", "달", "살",   "층", "개월", "시간", "번째", "등",   "위", "권", "병",
    "잔", "대", "마리", "벌", "쪽",   "만",   "천",   "억",   "점", "곳", "건",
    "회", "차", "호",   "줄", "인분", "킬로", "미터", "프로",
};

constexpr std::string_view kChat[] = {
    "ㅇㅇ",   "ㅇㅇㅇ",   "ㄴㄴ",     "ㄴㄴㄴ",   "ㅇㅋ",   "ㅇㅋㅇㅋ", "ㄱㄱ",     "ㄱㄱㄱ",
    "ㄱㅅ",   "ㄱㅅㄱㅅ", "ㅈㅅ",     "ㅈㅅㅈㅅ", "ㅊㅋ",   "ㅊㅋㅊㅋ", "ㅎㅇ",     "ㅎㅇㅎㅇ",
    "ㅂㅇ",   "ㅂㅂ",     "ㅃㅇ",     "ㅃㅃ",     "ㅅㄱ",   "ㄱㄷ",     "ㄱㄷㄱㄷ", "ㅈㅁ",
    "ㅇㄷ",   "ㅇㄸ",     "ㅇㄲ",     "ㅇㄱ",     "ㄴㄱ",   "ㄴㄷ",     "ㅁㅎ",     "ㅁㄹ",
    "ㅁㅇ",   "ㅁㅈ",     "ㅁㅈㅁㅈ", "ㅇㅈ",     "ㄹㅇ",   "ㄱㅊ",     "ㄱㄴ",     "ㄱㄹ",
    "ㅇㄴ",   "ㅇㅎ",     "ㅎㄹ",     "ㄷㄷ",     "ㄷㄷㄷ", "ㅎㄷㄷ",   "ㅉㅉ",     "ㅊㅊ",
    "ㅈㅂ",   "ㄴㅈ",     "ㄲㅈ",     "ㄷㅊ",     "ㅁㅊ",   "ㅈㄹ",     "ㅈㄴ",     "ㅅㅂ",
    "ㅆㅂ",   "ㅂㅅ",     "ㅋㅋ",     "ㅋㅋㅋ",   "ㅎㅎ",   "ㅎㅎㅎ",   "ㅇㅅㅇ",   "ㅇㅁㅇ",
    "ㅇㅂㅇ", "ㅇㅈㄹ",   "ㄱㅇㄷ",   "ㄹㅈㄷ",   "ㄱㅇㅇ", "ㅇㄱㄹㅇ", "ㅂㅂㅂㄱ", "ㅃㅂㅋㅌ",
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

std::vector<std::string> sorted_keys(std::span<const std::string_view> words) {
  std::vector<std::string> keys;
  keys.reserve(words.size());
  for (std::string_view w : words) keys.push_back(hangul::hangul_to_keys(w));
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  return keys;
}

Tables build() {
  Tables t;
  std::vector<std::pair<std::string, float>> pairs;
  for (const SuffixGroup& g : kSuffixGroups) {
    std::string_view rest = g.words;
    while (!rest.empty()) {
      const std::size_t sp = rest.find(' ');
      const std::string_view word = rest.substr(0, sp);
      rest = sp == std::string_view::npos ? std::string_view{} : rest.substr(sp + 1);
      if (word.empty()) continue;
      std::string keys = hangul::hangul_to_keys(word);
      const bool seen =
          std::any_of(pairs.begin(), pairs.end(), [&](const auto& p) { return p.first == keys; });
      if (!seen) pairs.emplace_back(std::move(keys), g.cost);
    }
  }
  std::sort(pairs.begin(), pairs.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& p : pairs) t.max_suffix_len = std::max(t.max_suffix_len, p.first.size());
  t.suffix_words = pairs.size();

  t.counters = sorted_keys(kCounters);
  t.chat = sorted_keys(kChat);

  t.trie.push_back({});
  t.trie_cost.push_back(kNaN);
  for (const auto& [keys, cost] : pairs) {
    std::size_t node = 0;
    for (const char ch : keys) {
      const auto b = static_cast<unsigned char>(ch);
      if (b < 'A' || b > 'z') {
        std::fputs("suffix keys are letters\n", stderr);
        std::abort();
      }
      std::uint16_t& child = t.trie[node][b - 'A'];
      if (child == 0) {
        child = static_cast<std::uint16_t>(t.trie.size());
        t.trie.push_back({});
        t.trie_cost.push_back(kNaN);
      }
      node = t.trie[node][b - 'A'];
    }
    if (std::isnan(t.trie_cost[node])) t.trie_cost[node] = cost;
  }
  return t;
}

// Follows keys from the root; returns the node or 0 with ok = false.
std::size_t walk(const Tables& t, std::string_view keys, std::size_t from, bool& ok) {
  std::size_t node = 0;
  ok = true;
  for (std::size_t i = from; i < keys.size(); ++i) {
    const auto b = static_cast<unsigned char>(keys[i]);
    if (b < 'A' || b > 'z' || t.trie[node][b - 'A'] == 0) {
      ok = false;
      return 0;
    }
    node = t.trie[node][b - 'A'];
  }
  return node;
}

}  // namespace

std::span<const std::string_view> chat_abbreviations() { return kChat; }
std::span<const std::string_view> counter_words() { return kCounters; }

bool Tables::is_chat(std::string_view keys) const {
  return std::binary_search(chat.begin(), chat.end(), keys);
}

bool Tables::is_counter(std::string_view keys) const {
  return std::binary_search(counters.begin(), counters.end(), keys);
}

const Tables& T() {
  static const Tables tables = build();
  return tables;
}

void warm_up() { (void)T(); }

std::optional<float> suffix_cost(std::string_view keys) {
  if (keys.empty()) return std::nullopt;
  const Tables& t = T();
  std::optional<float> best;
  std::size_t node = 0;
  for (std::size_t k = 1; k <= keys.size(); ++k) {
    const auto b = static_cast<unsigned char>(keys[k - 1]);
    if (b < 'A' || b > 'z' || t.trie[node][b - 'A'] == 0) break;
    node = t.trie[node][b - 'A'];
    const float c1 = t.trie_cost[node];
    if (std::isnan(c1)) continue;
    if (k == keys.size()) return c1;
    bool ok;
    const std::size_t end = walk(t, keys, k, ok);
    if (!ok) continue;
    const float c2 = t.trie_cost[end];
    if (std::isnan(c2)) continue;
    const float split = c1 + 0.6f * c2;
    if (!best || split < *best) best = split;
  }
  return best;
}

bool suffix_key_prefix(std::string_view keys) {
  const Tables& t = T();
  bool ok;
  const std::size_t node = walk(t, keys, 0, ok);
  if (!ok) return false;
  const auto& children = t.trie[node];
  return std::any_of(children.begin(), children.end(), [](std::uint16_t c) { return c != 0; });
}

}  // namespace drovanel_core::decide::tables
