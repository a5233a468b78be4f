#pragma once
// Selection controls: a row of pills, a small segmented control and a
// toggle. They keep no state: they read a binding and write it, when
// clicked, inside their spring, so the look follows the bound value.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/Host.h"
#include "core/State.h"
#include "core/View.h"

namespace Drovanel {

using DrovanelUI::Binding;
using DrovanelUI::BuildContext;
using DrovanelUI::View;

namespace selection {
// The parts that do not depend on the option type.
View pill(const std::string& title, bool selected, double height, std::function<void()> action,
          std::size_t identity);
View miniSegment(const std::string& title, bool selected, std::function<void()> action,
                 std::size_t identity);
View pillRow(std::vector<View> pills);
View miniRow(std::vector<View> segments);
// Runs write inside a spring of response and damping fraction on host.
std::function<void()> animated(DrovanelUI::ViewHost& host, double response, double dampingFraction,
                               std::function<void()> write);

// One view per option, made by make(title, selected, action, hash of the
// value); the action writes the option's value inside the spring.
template <typename T, typename Make>
std::vector<View> perOption(const std::vector<std::pair<T, std::string>>& options,
                            const Binding<T>& selection, DrovanelUI::ViewHost& host,
                            double response, double dampingFraction, const Make& make) {
  std::vector<View> views;
  const T current = selection.get();
  for (const auto& [value, title] : options) {
    views.push_back(make(title, value == current,
                         animated(host, response, dampingFraction,
                                  [selection, value = value] { selection.set(value); }),
                         std::hash<T>()(value)));
  }
  return views;
}
}  // namespace selection

// Pills sharing the offered width; the chosen one filled, the others on the
// track (or glass). T needs equality and std::hash; an option's value is its
// identity. A click writes the binding, also when its option is chosen.
template <typename T>
struct PillSegment {
  std::vector<std::pair<T, std::string>> options;
  Binding<T> selection;
  double height = 38;

  View body(BuildContext& ctx) const {
    const double h = height;
    return selection::pillRow(selection::perOption(
        options, selection, ctx.host(), 0.3, 0.8,
        [h](const std::string& title, bool selected, std::function<void()> action,
            std::size_t identity) {
          return selection::pill(title, selected, h, std::move(action), identity);
        }));
  }
};

// Segments as wide as their titles in one capsule track (or glass).
template <typename T>
struct MiniSegment {
  std::vector<std::pair<T, std::string>> options;
  Binding<T> selection;

  View body(BuildContext& ctx) const {
    return selection::miniRow(
        selection::perOption(options, selection, ctx.host(), 0.28, 0.85, selection::miniSegment));
  }
};

// A 44 × 26 switch; its accessibility value reads "켬" or "끔".
struct SoftToggle {
  Binding<bool> isOn;

  View body(BuildContext& ctx) const;
};

}  // namespace Drovanel
