#pragma once
// Whole-token shapes the per-segment decision must not judge alone: chat
// replies and jamo faces, Korean chat tokens, a dot between Korean words,
// Korean words between symbols, and code-like tokens (URLs, paths, options,
// identifiers).
#include <cstddef>
#include <string_view>

namespace drovanel_core::lexicon {
class Lex;
}

namespace drovanel_core::decide {

// The text is exactly one of the short Korean chat replies.
bool chat_reply(std::string_view text);

// The keys form a jamo emoticon such as b_b (ㅠ_ㅠ) or ^d^.
bool chat_face(std::string_view keys);

// The keys form a Korean chat token with ^ or ~, such as gkgk^^.
bool korean_chat_token(const lexicon::Lex& lex, std::string_view keys);

// The dot at byte index dot separates Korean text and is not part of a
// domain or file name.
bool korean_dot(const lexicon::Lex& lex, std::string_view keys, std::size_t dot);

// Every letter run composes into whole syllables that are no English word,
// and at least one is a Korean word.
bool korean_pieces(const lexicon::Lex& lex, std::string_view text);

// The token is shaped like a URL, e-mail address, path, file or domain name,
// command-line option or identifier.
bool code_like(const lexicon::Lex& lex, std::string_view keys);

// The Korean inside a code-like token, as byte ranges of letter keys: words
// inside brackets that korean_pieces reads as Korean, and particles typed
// right after a closing bracket or quote, a file name's suffix or a path's
// last component ([확인]을, "README.md"를, /etc/hosts는). Everything else of
// the token stays as typed; URLs, e-mail addresses and options keep all of it.
struct CodeKorean {
  static constexpr std::size_t kMax = 8;
  struct Range {
    std::size_t begin = 0, end = 0;
  };
  Range ranges[kMax];
  std::size_t count = 0;

  // The Korean range that begins inside [begin, end), if any.
  const Range* within(std::size_t begin, std::size_t end) const;
};
CodeKorean code_korean(const lexicon::Lex& lex, std::string_view keys, bool complete);

}  // namespace drovanel_core::decide
