#pragma once
// The layout layer of the design system: the card surface, titled card
// groups, setting rows with their dividers and chevrons, and the box views
// keep their own small state in.
#include <functional>
#include <optional>
#include <string>

#include "core/State.h"
#include "core/View.h"
#include "design/Lucide.h"
#include "design/Tokens.h"

namespace Drovanel {

using DrovanelUI::View;

// One published value: v() reads it, set() assigns and announces, equal
// values too; construction announces nothing. A view owns its box through
// the host's state (ctx.state<T>(key)) for its identity.
template <typename T>
using Box = DrovanelUI::Box<T>;

// The card surface behind view: a continuous rounded rectangle in K3::card(),
// the upper half of its rim, and a near and a far shadow. No size of its own.
View card(const View& view, double radius = 22);

struct GroupTitle {
  std::string text;

  View body() const;
  operator View() const { return body(); }
};

// An optional title over a card holding content's views stacked without
// spacing.
struct CardGroup {
  std::optional<std::string> title;
  std::function<View()> content;

  View body() const;
  operator View() const { return body(); }
};

// Icon tile, title with an optional subtitle, and a trailing view pushed to
// the trailing edge; 56 high unless the content is taller.
struct SettingRow {
  Lucide icon;
  std::string title;
  std::optional<std::string> subtitle = {};
  Color tile = K3::indigoSoft();
  Color tint = K3::indigo();
  std::function<View()> trailing = [] { return View(); };

  View body() const;
  operator View() const { return body(); }
};

// The hairline between rows, starting inset points from the leading edge.
struct RowDivider {
  double inset = 58;

  View body() const;
  operator View() const { return body(); }
};

// An optional value in tabular digits before a right chevron.
struct Chevron {
  std::optional<std::string> value = {};

  View body() const;
  operator View() const { return body(); }
};

}  // namespace Drovanel
