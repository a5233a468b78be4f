#pragma once
// Whole-token decision: cuts the keys into letter segments and the runs
// between them, decides each segment and renders the token.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "decide/lang.h"
#include "decide/pick.h"
#include "decide/user_view.h"

namespace drovanel_core::lexicon {
class Lex;
}

namespace drovanel_core::fst {
class FstMap;
}

namespace drovanel_core::decide {

// Leaning a decision toward a language (the re-decisions of word commit):
//   lean    the preferred language and the nats added to the other one's cost;
//   around  the language around; the first segment's Korean lean (1.6 nats
//           against the other language) follows it.
// Toward English with weight w: lean {English, w}, around English (for the
// strong weight, "preferred pick En with weight 9.5, Korean-language input
// off"). Toward Korean with weight w: lean {Korean, w}, around Korean; with
// no preferred pick (weight 0): no lean, around Korean.
// Only a lean that is not toward English lets a single capital before Korean
// split off.
struct DecideCtx {
  std::optional<Pick> prev;  // last segment's pick of the previous analysis
  Lean lean{};               // no lean unless set (see above)
  const lexicon::Lex* lex = nullptr;
  const fst::FstMap* pairs = nullptr;  // the word pairs; nullptr: the built-in map
  const UserView* user = nullptr;      // nullptr counts as no user
  Lang around = Lang::English;         // the current language
  std::uint8_t complete = 0;           // the token is finished
  std::uint8_t fixed = 0;              // the token's language is fixed to around
  std::uint8_t lone_base = 0;          // added to the lone-word value
  std::uint8_t after_number = 0;       // the token follows a number
  std::optional<Lang> forced;          // the token's language, set by the user
  std::uint8_t cap_start = 0;          // 2 enables dropping Shift on the first key
};

struct Analysis {
  std::string text;
  std::vector<Pick> picks;
  std::vector<float> margins;
  std::uint8_t korean = 0;
  std::uint8_t code = 0;

  void clear() {
    text.clear();
    picks.clear();
    margins.clear();
    korean = 0;
    code = 0;
  }
};

// Decides and renders one token into out (its buffers are reused: after the
// first calls nothing is allocated). previous holds the picks of an earlier
// analysis of the same token, one per letter segment; with reuse they are
// kept (margin 0.0). A null ctx.lex means the built-in lexicon, a null
// ctx.user no user.
void analyze_with_picks(std::string_view keys, const DecideCtx& ctx, std::span<const Pick> previous,
                        bool reuse, Analysis& out);
Analysis analyze(std::string_view keys, const DecideCtx& ctx);
void analyze_into(std::string_view keys, const DecideCtx& ctx, Analysis& out);

// The rendered text of a finished token in the language around.
std::string convert_token(const lexicon::Lex& lex, std::string_view keys, Lang around,
                          const UserView& user);

std::string render_seg(std::string_view keys, Pick pick);
void render_seg_into(std::string_view keys, Pick pick, std::string& out);
std::string lower_first(std::string_view text);

// One line: keys, en=, ko=, pick=, margin=, ko_text=, en_dict=, ko_dict=.
std::string explain(const lexicon::Lex& lex, std::string_view keys, Lang around);

}  // namespace drovanel_core::decide
