#include "decide/tokens.h"

#include <algorithm>
#include <array>
#include <optional>

#include "decide/cost.h"
#include "decide/segment.h"
#include "drovanel/base/ascii.h"
#include "drovanel/base/utf8.h"
#include "hangul/hangul.h"
#include "lexicon/lexicon.h"

namespace drovanel_core::decide {
namespace {

using base::ascii::is_alnum;
using base::ascii::is_letter;
using base::ascii::is_lower;
using base::ascii::is_upper;

constexpr std::string_view kChatReplies[] = {
    "아", "어", "오", "야", "응", "와", "음",   "예",   "네",   "앗",
    "헉", "악", "흠", "휴", "헐", "냠", "야호", "우와", "아하",
};

constexpr std::string_view kWebSuffixes[] = {
    "com", "net",   "org", "io",   "kr",   "co",   "dev", "app",  "ai",   "me",  "md",  "txt",
    "js",  "ts",    "rs",  "py",   "json", "html", "css", "png",  "jpg",  "pdf", "zip", "sh",
    "go",  "swift", "kt",  "java", "c",    "h",    "yml", "yaml", "toml", "xyz", "gg",  "tv",
    "jp",  "us",    "uk",  "edu",  "gov",  "info", "biz", "ly",   "so",   "to",
};

constexpr char32_t kLaughJamo[] = {0x314B, 0x314E, 0x3160,
                                   0x315C, 0x3161, 0x3147};  // ㅋ ㅎ ㅠ ㅜ ㅡ ㅇ
constexpr char32_t kFaceJamo[] = {0x3160, 0x315C, 0x3161, 0x3147, 0x3145, 0x314E,
                                  0x314B, 0x3157, 0x3141, 0x3142, 0x3137, 0x3163};

bool in(std::string_view set, char c) { return set.find(c) != std::string_view::npos; }

constexpr std::string_view kChatPunct = "!,.;?^~";
constexpr std::string_view kFacePunct = "-.;^_~";
constexpr std::string_view kCodeSymbols = "$<=>[]^`{|}";
constexpr std::string_view kOpening = "\"'(<[{";

bool is_english(const lexicon::Lex& lex, std::string_view run) {
  char buf[kMaxKeys];
  std::string_view low;
  return lower_into(run, buf, low) && lex.en_dict(low).has_value();
}

template <std::size_t N>
bool all_in(const hangul::HBuf& b, const char32_t (&set)[N]) {
  for (std::size_t i = 0; i < b.len;) {
    std::size_t len;
    const char32_t c = base::utf8::decode(b.str(), i, len);
    if (std::find(std::begin(set), std::end(set), c) == std::end(set)) return false;
    i += len;
  }
  return true;
}

bool is_web_suffix(std::string_view lower) {
  return std::find(std::begin(kWebSuffixes), std::end(kWebSuffixes), lower) !=
         std::end(kWebSuffixes);
}

}  // namespace

bool chat_reply(std::string_view text) {
  return std::find(std::begin(kChatReplies), std::end(kChatReplies), text) !=
         std::end(kChatReplies);
}

bool chat_face(std::string_view keys) {
  if (std::all_of(keys.begin(), keys.end(), base::ascii::is_letter)) return false;
  std::size_t runs = 0;
  std::string_view first, last;
  hangul::HBuf buf;
  for (std::size_t i = 0; i < keys.size();) {
    std::size_t j = i;
    if (base::ascii::is_letter(keys[i])) {
      while (j < keys.size() && base::ascii::is_letter(keys[j])) ++j;
      const std::string_view run = keys.substr(i, j - i);
      if (run.size() > 3) return false;
      hangul::compose_into(run, buf);
      if (buf.syllables != 0 || !all_in(buf, kFaceJamo)) return false;
      if (runs++ == 0) first = run;
      last = run;
    } else {
      while (j < keys.size() && !base::ascii::is_letter(keys[j])) {
        if (!in(kFacePunct, keys[j])) return false;
        ++j;
      }
    }
    i = j;
  }
  if (runs >= 2) return first == last;
  return runs == 1 && keys.size() >= 3 && keys.front() == '^' && keys.back() == '^';
}

bool korean_chat_token(const lexicon::Lex& lex, std::string_view keys) {
  if (keys.find_first_of("^~") == std::string_view::npos) return false;
  for (const char c : keys) {
    if (!base::ascii::is_letter(c) && !in(kChatPunct, c)) return false;
  }
  hangul::HBuf buf;
  std::size_t i = 0;
  while (i < keys.size()) {
    while (i < keys.size() && !base::ascii::is_letter(keys[i])) ++i;
    std::size_t j = i;
    while (j < keys.size() && base::ascii::is_letter(keys[j])) ++j;
    if (j == i) break;
    const std::string_view run = keys.substr(i, j - i);
    for (const char c : run) {
      if (base::ascii::is_upper(c) && !base::ascii::is_shift_capital(c)) return false;
    }
    if (is_english(lex, run)) {
      if (run.size() > hangul::kBufChars) return false;
      hangul::compose_into(run, buf);
      if (!lex.ko_dict(buf.str())) return false;
      const bool last_run = std::none_of(keys.begin() + static_cast<std::ptrdiff_t>(j), keys.end(),
                                         base::ascii::is_letter);
      if (last_run) return true;
    }
    i = j;
  }
  return true;
}

bool korean_dot(const lexicon::Lex& lex, std::string_view keys, std::size_t dot) {
  if (dot >= keys.size()) return false;
  std::size_t l = dot;
  while (l > 0 && base::ascii::is_letter(keys[l - 1])) --l;
  std::size_t r = dot + 1;
  while (r < keys.size() && base::ascii::is_letter(keys[r])) ++r;
  const std::string_view left = keys.substr(l, dot - l);
  const std::string_view right = keys.substr(dot + 1, r - dot - 1);
  if (left.size() < 2 || left.size() > 64 || right.empty() || right.size() > 64) return false;

  hangul::HBuf buf;
  hangul::compose_into(left, buf);
  if (!whole_syllables(buf) || is_english(lex, left)) return false;

  hangul::compose_into(right, buf);
  if (buf.syllables == 0 && all_in(buf, kLaughJamo)) return true;
  char low_buf[kMaxKeys];
  std::string_view low;
  lower_into(right, low_buf, low);
  if (right.size() < 5 && is_web_suffix(low)) return false;
  if (lex.en_dict(low)) return true;
  return whole_syllables(buf);
}

bool korean_pieces(const lexicon::Lex& lex, std::string_view text) {
  bool found = false;
  hangul::HBuf buf;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && !base::ascii::is_letter(text[i])) ++i;
    std::size_t j = i;
    while (j < text.size() && base::ascii::is_letter(text[j])) ++j;
    if (j == i) break;
    const std::string_view run = text.substr(i, j - i);
    if (run.size() > hangul::kBufChars) return false;
    hangul::compose_into(run, buf);
    if (!whole_syllables(buf)) return false;
    if (is_english(lex, run)) return false;
    if (lex.ko_dict(buf.str())) found = true;
    i = j;
  }
  return found;
}

bool code_like(const lexicon::Lex& lex, std::string_view keys) {
  if (std::none_of(keys.begin(), keys.end(), base::ascii::is_letter)) return false;
  if (keys.find("://") != std::string_view::npos) return true;
  if (keys.size() >= 4 && keys.starts_with("www.")) return true;
  if (keys.find('@') != std::string_view::npos) return true;
  if (keys.size() > 1 && keys[0] == '-' && (base::ascii::is_letter(keys[1]) || keys[1] == '-'))
    return true;

  std::size_t end = keys.size();
  while (end > 0 && !base::ascii::is_alnum(keys[end - 1])) --end;
  const std::string_view core = keys.substr(0, end);
  if (core.find_first_of("/\\") != std::string_view::npos && !korean_pieces(lex, core)) {
    return true;
  }

  std::size_t open = 0;
  while (open < keys.size() && in(kOpening, keys[open])) ++open;
  std::size_t from = 0;
  if (open > 0 && open < core.size() && korean_pieces(lex, core.substr(open))) from = open;
  for (std::size_t i = from; i < core.size(); ++i) {
    const char c = core[i];
    if (in(kCodeSymbols, c)) return true;
    if (c == '~') {
      const bool digit_before = i > 0 && base::ascii::is_digit(core[i - 1]);
      const bool digit_after = i + 1 < core.size() && base::ascii::is_digit(core[i + 1]);
      if (!digit_before && !digit_after) return true;
    }
  }

  if (base::utf8::nchars(keys) < 3) return false;

  for (std::size_t i = 1; i + 1 < core.size(); ++i) {
    const char c = core[i];
    const char a = core[i - 1];
    const char b = core[i + 1];
    if (!base::ascii::is_alnum(a) || !base::ascii::is_alnum(b)) continue;
    if (c == '_') return true;
    if (c != '.' || (base::ascii::is_digit(a) && base::ascii::is_digit(b))) continue;
    if (base::ascii::is_letter(a) && base::ascii::is_letter(b) && korean_dot(lex, keys, i))
      continue;
    std::size_t t = i + 1;
    while (t < core.size() && base::ascii::is_alnum(core[t])) ++t;
    const std::string_view tail = core.substr(i + 1, t - i - 1);
    if (tail.size() < 3) return true;
    if (core.find('.', i + 1) != std::string_view::npos) return true;
    if (tail.size() > 64) continue;
    char low_buf[kMaxKeys];
    std::string_view low;
    lower_into(tail, low_buf, low);
    if (is_web_suffix(low) || lex.en_dict(low)) return true;
  }
  return false;
}

const CodeKorean::Range* CodeKorean::within(std::size_t begin, std::size_t end) const {
  for (std::size_t i = 0; i < count; ++i)
    if (ranges[i].begin >= begin && ranges[i].begin < end) return &ranges[i];
  return nullptr;
}

namespace {

constexpr std::string_view kClosing = ")]}>\"'`";

// Letter keys that read as one or two suffix words of T (while typing, also
// the start of one).
bool particle_keys(std::string_view keys, bool complete) {
  if (keys.empty() || keys.size() > kMaxKeys) return false;
  if (std::any_of(keys.begin(), keys.end(),
                  [](char c) { return is_upper(c) && !base::ascii::is_shift_capital(c); }))
    return false;
  if (tables::suffix_cost(keys)) return true;
  return !complete && is_lower(keys[0]) && tables::suffix_key_prefix(keys);
}

void add_range(CodeKorean& out, std::size_t begin, std::size_t end) {
  if (begin < end && out.count < CodeKorean::kMax) out.ranges[out.count++] = {begin, end};
}

// Where the particles begin inside the last part of a path or name made of
// letters only: after an English word, unless the whole part is one or
// composes into syllables.
std::optional<std::size_t> particles_after_name(const lexicon::Lex& lex, std::string_view run,
                                                bool complete) {
  if (run.size() < 4 || run.size() > kMaxKeys || is_english(lex, run)) return std::nullopt;
  hangul::HBuf hb;
  hangul::compose_into(run, hb);
  if (whole_syllables(hb)) return std::nullopt;
  char buf[kMaxKeys];
  std::string_view low;
  lower_into(run, buf, low);
  // One of the abbreviations that take particles: server_id가.
  if (abbreviation_with_particle(lex, low.substr(0, 2), run.substr(2))) return 2;
  for (std::size_t k = 3; k + 2 <= run.size(); ++k) {
    const auto w = lex.en_dict(low.substr(0, k));
    if (w && *w <= 14.5f && particle_keys(run.substr(k), complete)) return k;
  }
  return std::nullopt;
}

}  // namespace

CodeKorean code_korean(const lexicon::Lex& lex, std::string_view keys, bool complete) {
  CodeKorean out;
  // A Korean word that starts the token right before an opening bracket, as
  // in 파일(/.psqlrc)을 or 않은(http://).
  std::size_t lead = 0;
  while (lead < keys.size() && is_letter(keys[lead])) ++lead;
  if (lead > 0 && lead < keys.size() && (keys[lead] == '(' || keys[lead] == '[') &&
      korean_pieces(lex, keys.substr(0, lead)))
    add_range(out, 0, lead);
  if (keys.find("://") != std::string_view::npos || keys.starts_with("www.") ||
      keys.find('@') != std::string_view::npos || keys.starts_with('-'))
    return out;
  std::size_t end = keys.size();
  while (end > 0 && !is_alnum(keys[end - 1])) --end;
  const std::string_view core = keys.substr(0, end);

  // Words inside brackets (the opening one may lie in an earlier token).
  for (std::size_t c = 0; c < keys.size(); ++c) {
    const char close = keys[c];
    if (close != ']' && close != ')') continue;
    const char open = close == ']' ? '[' : '(';
    std::size_t o = c;
    while (o > 0 && keys[o - 1] != open && keys[o - 1] != close) --o;
    const std::string_view inner = keys.substr(o, c - o);
    if (std::any_of(inner.begin(), inner.end(), is_letter) && korean_pieces(lex, inner)) {
      for (std::size_t i = o; i < c;) {
        std::size_t j = i;
        while (j < c && is_letter(keys[j])) ++j;
        add_range(out, i, j);
        i = j == i ? i + 1 : j;
      }
    }
  }

  // Particles after a closing bracket or quote: at the end, or before a
  // bracketed alternative as in "$1"이(가).
  for (std::size_t i = 1; i < core.size(); ++i) {
    if (!is_letter(core[i]) || !in(kClosing, core[i - 1])) continue;
    std::size_t j = i;
    while (j < core.size() && is_letter(core[j])) ++j;
    if ((j == core.size() || core[j] == '(') && particle_keys(core.substr(i, j - i), complete) &&
        !out.within(i, j))
      add_range(out, i, j);
  }

  // The last letter run: after a file name's suffix or a path's last component.
  std::size_t r = end;
  while (r > 0 && is_letter(keys[r - 1])) --r;
  if (r == end || r == 0 || out.within(r, end)) return out;
  const std::string_view run = core.substr(r);
  if (keys[r - 1] == '.' && r >= 2 && is_alnum(keys[r - 2])) {
    char buf[kMaxKeys];
    std::string_view low;
    if (!lower_into(run, buf, low)) return out;
    std::size_t best = 0;
    for (const std::string_view s : kWebSuffixes) {
      if (s.size() > best && s.size() < low.size() && low.starts_with(s) &&
          particle_keys(run.substr(s.size()), complete))
        best = s.size();
    }
    if (best > 0) {
      add_range(out, r + best, end);
    } else if (const auto k = particles_after_name(lex, run, complete)) {
      add_range(out, r + *k, end);  // a dotted name's last part: org.gnome.preferences의
    }
    return out;
  }
  // An identifier in capitals followed by particles in lower case: TLS_CERT를.
  std::size_t caps = r;
  while (caps < end && is_upper(keys[caps])) ++caps;
  if (caps - r >= 2 && caps < end && is_lower(keys[caps]) &&
      particle_keys(core.substr(caps), complete)) {
    add_range(out, caps, end);
    return out;
  }
  // The last part of a snake_case name: start_tls를, install_token이.
  if (keys[r - 1] == '_' && r >= 2 && is_alnum(keys[r - 2])) {
    if (const auto k = particles_after_name(lex, run, complete)) add_range(out, r + *k, end);
    return out;
  }
  const std::size_t slash = core.find_last_of("/\\");
  if (slash == std::string_view::npos || slash >= r) return out;
  if (slash + 1 < r) {
    if (particle_keys(run, complete)) add_range(out, r, end);
  } else if (const auto k = particles_after_name(lex, run, complete)) {
    add_range(out, r + *k, end);
  }
  return out;
}

}  // namespace drovanel_core::decide
