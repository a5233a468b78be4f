/*
 * Builds the immutable view tree: factories make leaves and containers, and modifiers put a new
 * node above the existing one. Since nodes are shared and never edited, a view can be reused in
 * several places. Text settings all go through environment(), and accessibility settings through
 * editAccessibility(), which merges neighbouring calls into one node.
 */
#include "core/View.h"

#include <utility>

namespace DrovanelUI {

namespace {

// The call order becomes the nesting order: v.padding(8).opacity(0.5) is an opacity node holding a
// padding node holding v.
View wrap(NodeData data, const View& child) { return View(std::move(data), {child}); }

// Flattens nested groups recursively and keeps the order: {a, group{b, group{c}}, d} becomes {a,
// b, c, d}. Only a bare group is spliced; one wrapped in a modifier has that modifier's kind and
// stays a single child.
std::vector<View> spliceGroups(std::vector<View> children) {
  bool any = false;
  for (const View& c : children) any = any || c.node().kind() == NodeKind::group;
  if (!any) return children;
  std::vector<View> out;
  for (View& c : children) {
    if (c.node().kind() == NodeKind::group) {
      // The group's node is const and may be shared, so its children are copied rather than moved
      // out.
      for (const View& g : spliceGroups(c.node().children)) out.push_back(g);
    } else {
      out.push_back(std::move(c));
    }
  }
  return out;
}

}  // namespace

View::View() : View(node::Group{}) {}

// Node::kind() casts the variant's index, so the alternatives in NodeData must stay in the same
// order as NodeKind.
View::View(NodeData data, std::vector<View> children)
    : node_(std::make_shared<const Node>(Node{std::move(data), std::move(children)})) {}

View View::padding(EdgeInsets insets) const { return wrap(node::Padding{insets}, *this); }

View View::frame(std::optional<double> width, std::optional<double> height,
                 Alignment alignment) const {
  return wrap(node::Frame{width, height, alignment}, *this);
}

View View::frame(FrameLimits limits) const { return wrap(node::FlexFrame{limits}, *this); }

View View::fixedSize(bool horizontal, bool vertical) const {
  return wrap(node::FixedSize{horizontal, vertical}, *this);
}

View View::aspectRatio(std::optional<double> ratio, ContentMode mode) const {
  return wrap(node::AspectRatio{ratio, mode}, *this);
}

View View::background(View layer, Alignment alignment) const {
  // The modified view is child 0 and the layer child 1, as in overlay(); only the node type tells
  // whether the layer goes behind or in front.
  return View(node::Background{alignment}, {*this, std::move(layer)});
}

View View::overlay(View layer, Alignment alignment) const {
  return View(node::Overlay{alignment}, {*this, std::move(layer)});
}

View View::opacity(double value) const { return wrap(node::Opacity{value}, *this); }
View View::clipped() const { return wrap(node::Clip{}, *this); }
View View::contentShape(Shape s) const { return wrap(node::ContentShape{s}, *this); }

View View::shadow(Color color, double radius, double x, double y) const {
  return wrap(node::Shadow{color, radius, {x, y}}, *this);
}

View View::environment(TextEnvironment env) const {
  return wrap(node::Environment{std::move(env)}, *this);
}

// Each text setter fills one field and leaves the others unset. In text(s).font(a).font(b), a is
// set nearer the text, so a wins.
View View::font(Font f) const { return environment({.font = std::move(f)}); }
View View::foreground(Paint p) const { return environment({.foreground = std::move(p)}); }
// Passing nullopt still fills the outer optional, so it means "no limit" and overrides a limit set
// further up, unlike an unset field.
View View::lineLimit(std::optional<int> lines) const { return environment({.lineLimit = lines}); }
View View::minimumScaleFactor(double factor) const {
  return environment({.minimumScaleFactor = factor});
}
View View::multilineTextAlignment(TextAlignment a) const { return environment({.alignment = a}); }
View View::monospacedDigit() const { return environment({.tabularDigits = true}); }

View View::accessibilityLabel(std::string label) const {
  return editAccessibility([&](node::Accessibility& a) { a.label = std::move(label); });
}

View View::accessibilityValue(std::string value) const {
  return editAccessibility([&](node::Accessibility& a) { a.value = std::move(value); });
}

View View::accessibilityTraits(AccessibilityTraits traits) const {
  // Traits accumulate over calls: button (1) and then selected (4) give 5. Label, value and hidden
  // are replaced instead.
  return editAccessibility([&](node::Accessibility& a) { a.traits |= traits; });
}

View View::accessibilityCombined() const {
  return editAccessibility([](node::Accessibility& a) { a.combine = true; });
}

View View::accessibilityHidden(bool hidden) const {
  return editAccessibility([&](node::Accessibility& a) { a.hidden = hidden; });
}

// Runs edit exactly once on either path, which the label and value setters rely on because their
// lambdas move the string out.
View View::editAccessibility(const std::function<void(node::Accessibility&)>& edit) const {
  if (node_->kind() == NodeKind::accessibility) {  // one element carries all
    node::Accessibility a = node_->as<node::Accessibility>();
    edit(a);
    // The copy takes over the old node's children, so no second accessibility node is stacked. Any
    // other modifier in between makes the next call start a new one.
    return View(std::move(a), node_->children);
  }
  node::Accessibility a;
  edit(a);
  return wrap(std::move(a), *this);
}

// Progress starts at 1, the resting state, so the view is not caught mid-transition.
View View::transition(TransitionKind kind) const { return wrap(node::Transition{kind, 1}, *this); }

View View::id(std::string id) const { return wrap(node::Identity{std::move(id)}, *this); }

View text(std::string s) { return View(node::Text{std::move(s)}); }
View spacer(double minLength) { return View(node::Spacer{minLength}); }

View vStack(std::vector<View> children, double spacing, HorizontalAlignment alignment) {
  // Only the alignment across the axis can be chosen here; the one along it is filled with center,
  // and hStack() does the reverse.
  return View(node::Stack{Axis::vertical, spacing, alignment, VerticalAlignment::center},
              spliceGroups(std::move(children)));
}

View hStack(std::vector<View> children, double spacing, VerticalAlignment alignment) {
  return View(node::Stack{Axis::horizontal, spacing, HorizontalAlignment::center, alignment},
              spliceGroups(std::move(children)));
}

View zStack(std::vector<View> children, Alignment alignment) {
  // Groups are not spliced here, so a group remains one layer with its own children.
  return View(node::Layered{alignment}, std::move(children));
}

View group(std::vector<View> children) { return View(node::Group{}, std::move(children)); }

View shape(Shape s, std::optional<Paint> fill, std::optional<Border> border) {
  return View(node::ShapeFill{s, std::move(fill), std::move(border)});
}

View canvas(CanvasDraw draw) { return View(node::Drawing{std::move(draw)}); }

}  // namespace DrovanelUI
