#pragma once
// The words page of the settings window: one list of the user dictionary at
// a time, a row per word with its remove button, and the sheet that adds a
// word to the keep or the force list.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "SettingsModel.h"
#include "controls/Cards.h"
#include "core/Host.h"
#include "design/Lucide.h"

namespace Drovanel {

// What the page shows for one kind of word.
struct WordKind {
  std::string label;  // of its pill
  std::vector<std::string> DrovanelKit::DrovEngine::UserDict::*list;
  std::string caption;
  Lucide emptyIcon;
  std::string emptyExample;
  bool addable;    // the add button is enabled
  bool converted;  // rows show the model's preview of the word
};

// Kinds 0 (keep), 1 (force) and 2 (learned), in pill order.
const std::array<WordKind, 3>& wordKinds();
// Kind 0 for a value outside 0 to 2.
const WordKind& wordKind(int kind);

// The word and, when converted holds text, a chevron and that text; the x
// button runs remove at once.
struct WordRow {
  std::string word;
  std::optional<std::string> converted;
  std::function<void()> remove;

  View body() const;
  operator View() const { return body(); }
};

class WordsPane {
 public:
  // kindBox: the kind shown; addBox: whether the add-word sheet shows. None
  // gives the pane a box of its own (kind 0, closed at first), kept while
  // the pane is shown.
  explicit WordsPane(SettingsModel& model, Box<int>* kindBox = nullptr,
                     Box<bool>* addBox = nullptr);

  // The shown kind's list as the dictionary gives it, and its caption.
  const std::vector<std::string>& words(DrovanelUI::BuildContext& ctx) const;
  const std::string& caption(DrovanelUI::BuildContext& ctx) const;

  View body(DrovanelUI::BuildContext& ctx) const;
  // window with the add-word sheet over it while the sheet is open. The
  // owner of the window puts it there, so that the sheet covers the window.
  View presentingSheet(DrovanelUI::BuildContext& ctx, View window) const;

 private:
  Box<int>& kind(DrovanelUI::BuildContext& ctx) const;
  Box<bool>& adding(DrovanelUI::BuildContext& ctx) const;

  SettingsModel& model_;
  Box<int>* kindBox_;
  Box<bool>* addBox_;
};

}  // namespace Drovanel
