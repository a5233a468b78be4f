#pragma once
// Buttons and small views: a circular icon button, full-width filled and
// tinted buttons, a key-cap chip, step dots and a vertical scroller. None
// of them keeps state or animates.
#include <functional>
#include <optional>
#include <string>

#include "core/Host.h"
#include "core/View.h"
#include "design/Lucide.h"

namespace Drovanel {

using DrovanelUI::BuildContext;
using DrovanelUI::View;

// A circle of size points with the icon at 0.44 × size; help is its tooltip
// and accessibility label. A disabled button runs no action.
struct CircleButton {
  Lucide icon;
  double size = 36;
  std::string help = {};
  std::function<void()> action = {};
  bool enabled = true;

  View body() const;
  operator View() const { return body(); }
};

// A 46-high indigo capsule filling the offered width, icon 8 before the title.
// shortcut: defaultAction makes Return press it.
struct PrimaryButton {
  std::string title;
  std::optional<Lucide> icon = {};
  std::function<void()> action = {};
  DrovanelUI::KeyboardShortcut shortcut = DrovanelUI::KeyboardShortcut::none;

  View body() const;
  operator View() const { return body(); }
};

// A 46-high capsule in the soft indigo filling the offered width; shortcut
// is the key that presses it (Escape for cancelAction).
struct SoftButton {
  std::string title;
  std::function<void()> action = {};
  DrovanelUI::KeyboardShortcut shortcut = DrovanelUI::KeyboardShortcut::none;

  View body() const;
  operator View() const { return body(); }
};

// A key name on a 24-high key-cap chip.
struct KbdChip {
  std::string text;

  View body() const;
  operator View() const { return body(); }
};

// count dots, the one at index long and indigo; none when count is 0.
struct ProgressDots {
  int count = 0;
  int index = 0;

  View body() const;
  operator View() const { return body(); }
};

// A vertical scroll view of content; while RenderMode::offscreen is set, the
// content drawn from the top and cut at the offered height instead.
struct Scroller {
  std::function<View()> content;

  // key: the scroll view's identity, which keeps its offset.
  View body(BuildContext& ctx, const std::string& key = "scroller") const;
};

}  // namespace Drovanel
