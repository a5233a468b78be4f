#pragma once
// Views as values: an immutable node with children and modifiers. Copying a
// View shares its node. A modifier returns a new View wrapping the old one.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/Geometry.h"
#include "core/Paint.h"

namespace DrovanelUI {

class Canvas;  // the drawing context of the render layer
class View;

enum class FontWeight { regular = 400, medium = 500, semibold = 600, bold = 700, black = 900 };

// A face at an absolute size in points (fractional sizes allowed).
struct Font {
  std::string family = "Pretendard";
  FontWeight weight = FontWeight::regular;
  double size = 13;
};

enum class TextAlignment { leading, center, trailing };

enum class ContentMode { fit, fill };

// The limits of a flexible frame; a missing limit leaves the child's size.
struct FrameLimits {
  std::optional<double> minWidth = {};
  std::optional<double> maxWidth = {};
  std::optional<double> minHeight = {};
  std::optional<double> maxHeight = {};
  Alignment alignment = {};
};

struct Border {
  Paint paint;
  double lineWidth = 1;
};

// Settings that flow down to every text below the node that sets them; the
// nearest setting wins.
struct TextEnvironment {
  std::optional<Font> font = {};
  std::optional<Paint> foreground = {};
  std::optional<std::optional<int>> lineLimit = {};
  std::optional<double> minimumScaleFactor = {};
  std::optional<TextAlignment> alignment = {};
  std::optional<bool> tabularDigits = {};
};

using CanvasDraw = std::function<void(Canvas&, Size)>;

// Traits of an accessibility element, or-ed together.
using AccessibilityTraits = unsigned;
namespace AccessibilityTrait {
inline constexpr AccessibilityTraits button = 1;
inline constexpr AccessibilityTraits header = 2;
inline constexpr AccessibilityTraits selected = 4;
inline constexpr AccessibilityTraits image = 8;
inline constexpr AccessibilityTraits staticText = 16;
}  // namespace AccessibilityTrait

enum class KeyboardShortcut { none, cancelAction, defaultAction };

// opacity: fades; scale: fades and grows from 0.9 about the centre.
enum class TransitionKind { opacity, scale };

namespace node {
struct Text {
  std::string text;
};
struct ShapeFill {
  Shape shape;
  std::optional<Paint> fill;
  std::optional<Border> border;
};
struct Spacer {
  double minLength = 8;
};
struct Stack {
  Axis axis = Axis::vertical;
  double spacing = 0;
  HorizontalAlignment horizontal = HorizontalAlignment::center;
  VerticalAlignment vertical = VerticalAlignment::center;
};
struct Layered {
  Alignment alignment;
};
struct Group {};
struct Frame {
  std::optional<double> width;
  std::optional<double> height;
  Alignment alignment;
};
struct FlexFrame {
  FrameLimits limits;
};
struct Padding {
  EdgeInsets insets;
};
// children: the view, then the layer drawn behind it (background) or over it.
struct Background {
  Alignment alignment;
};
struct Overlay {
  Alignment alignment;
};
struct Opacity {
  double value = 1;
};
struct Clip {};
struct ContentShape {
  Shape shape;
};
struct Shadow {
  Color color;
  double radius = 0;
  Point offset;
};
struct Environment {
  TextEnvironment text;
};
struct AspectRatio {
  std::optional<double> ratio;
  ContentMode mode = ContentMode::fit;
};
struct FixedSize {
  bool horizontal = true;
  bool vertical = true;
};
struct Drawing {
  CanvasDraw draw;
};
struct Accessibility {
  std::optional<std::string> label;
  std::optional<std::string> value;
  AccessibilityTraits traits = 0;
  bool combine = false;  // the subtree reads as one element
  bool hidden = false;   // the subtree is left out
};
struct Identity {
  std::string id;
};
// Something that takes clicks and keyboard shortcuts; its frame, in its hit
// shape, is where a click lands.
struct Control {
  std::function<void()> action;
  bool enabled = true;
  std::string help;  // tooltip, empty for none
  KeyboardShortcut shortcut = KeyboardShortcut::none;
  Shape hitShape;
};
// A one-line text field; takes the width offered and the height of a line.
struct TextField {
  std::string key;  // the field's identity for focus and caret
  std::string text;
  std::string prompt;  // shown while the text is empty
  std::optional<Paint> promptColor;
  std::size_t caret = 0;  // byte offset into text
  bool focused = false;
  std::function<void(std::string)> onChange;
  std::function<void()> onSubmit;
};
// A vertical scroll view: the content at its ideal height, moved up by the
// offset (clamped to the content's overhang), clipped to the view.
struct Scroll {
  std::string key;
  double offset = 0;
};
// A layer that takes all input while it is shown; dismiss closes it.
struct Modal {
  std::function<void()> dismiss;
};
// How an inserted or removed view enters and leaves; progress 1 is at rest.
struct Transition {
  TransitionKind kind = TransitionKind::opacity;
  double progress = 1;
};
}  // namespace node

enum class NodeKind {
  text,
  shape,
  spacer,
  stack,
  layered,
  group,
  frame,
  flexFrame,
  padding,
  background,
  overlay,
  opacity,
  clip,
  contentShape,
  shadow,
  environment,
  aspectRatio,
  fixedSize,
  canvas,
  accessibility,
  identity,
  control,
  textField,
  scroll,
  modal,
  transition
};

using NodeData =
    std::variant<node::Text, node::ShapeFill, node::Spacer, node::Stack, node::Layered, node::Group,
                 node::Frame, node::FlexFrame, node::Padding, node::Background, node::Overlay,
                 node::Opacity, node::Clip, node::ContentShape, node::Shadow, node::Environment,
                 node::AspectRatio, node::FixedSize, node::Drawing, node::Accessibility,
                 node::Identity, node::Control, node::TextField, node::Scroll, node::Modal,
                 node::Transition>;

struct Node {
  NodeData data;
  std::vector<View> children;

  NodeKind kind() const { return static_cast<NodeKind>(data.index()); }
  template <typename T>
  const T& as() const {
    return std::get<T>(data);
  }
};

class View {
 public:
  View();  // an empty group: no size, draws nothing
  View(NodeData data, std::vector<View> children = {});

  const Node& node() const { return *node_; }

  View padding(EdgeInsets insets) const;
  View padding(double all) const { return padding(EdgeInsets::all(all)); }
  View frame(std::optional<double> width, std::optional<double> height,
             Alignment alignment = Alignment::center()) const;
  View frame(FrameLimits limits) const;
  View fixedSize(bool horizontal = true, bool vertical = true) const;
  View aspectRatio(std::optional<double> ratio, ContentMode mode = ContentMode::fit) const;
  View background(View layer, Alignment alignment = Alignment::center()) const;
  View overlay(View layer, Alignment alignment = Alignment::center()) const;
  View opacity(double value) const;
  View clipped() const;
  View contentShape(Shape shape) const;
  View shadow(Color color, double radius, double x = 0, double y = 0) const;

  View environment(TextEnvironment env) const;
  View font(Font f) const;
  View foreground(Paint p) const;
  View lineLimit(std::optional<int> lines) const;
  View minimumScaleFactor(double factor) const;
  View multilineTextAlignment(TextAlignment a) const;
  View monospacedDigit() const;

  View accessibilityLabel(std::string label) const;
  View accessibilityValue(std::string value) const;
  View accessibilityTraits(AccessibilityTraits traits) const;
  // The subtree reads as one element with the labels of its texts.
  View accessibilityCombined() const;
  View accessibilityHidden(bool hidden = true) const;
  View id(std::string id) const;

  // How the view enters and leaves when it is inserted or removed inside an
  // animation.
  View transition(TransitionKind kind) const;

 private:
  View editAccessibility(const std::function<void(node::Accessibility&)>& edit) const;
  std::shared_ptr<const Node> node_;
};

View text(std::string s);
View spacer(double minLength = 8);
// Groups inside a stack are spliced into it.
View vStack(std::vector<View> children, double spacing = 0,
            HorizontalAlignment alignment = HorizontalAlignment::center);
View hStack(std::vector<View> children, double spacing = 0,
            VerticalAlignment alignment = VerticalAlignment::center);
View zStack(std::vector<View> children, Alignment alignment = Alignment::center());
View group(std::vector<View> children);
// A shape that takes the size offered, filled and/or with a border stroked
// inside its edge.
View shape(Shape s, std::optional<Paint> fill, std::optional<Border> border = std::nullopt);
inline View fill(Shape s, Paint p) { return shape(s, std::move(p)); }
inline View strokeBorder(Shape s, Paint p, double lineWidth) {
  return shape(s, std::nullopt, Border{std::move(p), lineWidth});
}
// A canvas that takes the size offered and draws with draw(canvas, size).
View canvas(CanvasDraw draw);

}  // namespace DrovanelUI
